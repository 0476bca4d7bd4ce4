#include "scoring/check_partial.h"

#include <gtest/gtest.h>

namespace vu {
namespace {

struct Logged {
    const char* band;
    const char* call;
    const char* member;
    const char* firstName;
};

// A log of these lines and a roster of these members.
struct Fixture {
    Fixture(std::initializer_list<Logged> lines, const char* rosterText) {
        table.setRowCount(static_cast<int>(lines.size()) + 2);
        int row = 1;
        for (const Logged& l : lines) {
            table.setCell(Col::Band, row, QString::fromLatin1(l.band));
            table.setCell(Col::Call, row, QString::fromLatin1(l.call));
            table.setCell(Col::Member, row, QString::fromLatin1(l.member));
            table.setCell(Col::FirstName, row, QString::fromUtf8(l.firstName));
            ++row;
        }
        roster.load(QByteArray(rosterText));
    }
    // The matches, one text each: call, number, first name, bands, and "DUPE" when marked.
    QStringList matches(const char* typed, const char* band, int limit = 8) const {
        QStringList out;
        for (const PartialMatch& m : checkPartial(table, roster, QString::fromLatin1(typed),
                                                  QString::fromLatin1(band), limit)) {
            out << QStringList{m.call, m.number, m.firstName, m.bands.join(QLatin1Char('+')),
                               m.dupe ? QStringLiteral("DUPE") : QString()}
                       .join(QLatin1Char(' '))
                       .trimmed();
        }
        return out;
    }
    LogTable table;
    RosterIndex roster;
};

const char kRoster[] = "Indicatif,Numero,Prenom,Adhesion\r\n"
                       "D4ERI,17,\xC9ric,2001\r\n" // the roster is Windows-1252

                       "DL1ERI,230,Kurt,1999\r\n"
                       "F5ERIX,41,Marc,2010\r\n"
                       "ERI1A,9,Ana,2015\r\n"
                       "G3XYZ,88,John,1990\r\n";

TEST(CheckPartial, LogAndRosterMatchesComeBestFirstWithTheirBandsAndTheDupe) {
    const Fixture f({{"40", "DL1ERI", "230", "Kurt"},
                     {"20", "DL1ERI", "230", "Kurt"},
                     {"40", "K1ER", "NM", ""},
                     {"80", "ERI1A/P", "9", "Ana"}},
                    kRoster);
    struct Case {
        const char* typed;
        const char* band;
        QStringList expected;
    };
    const Case cases[] = {
        // Under three characters only the log is searched.
        {"ER", "40", {"ERI1A/P 9 Ana 80", "K1ER NM  40 DUPE", "DL1ERI 230 Kurt 40+20 DUPE"}},
        // The call itself first, then the calls it begins, shorter first; the roster's members
        // not in the log have no band; a logged call is not repeated from the roster.
        {"eri1a ", "20", {"ERI1A 9 Ana", "ERI1A/P 9 Ana 80"}},
        {"ERI",
         "20",
         {"ERI1A 9 Ana", "ERI1A/P 9 Ana 80", "D4ERI 17 Éric", "DL1ERI 230 Kurt 40+20 DUPE",
          "F5ERIX 41 Marc"}},
        {"XYZ", "10", {"G3XYZ 88 John"}},
        {"E", "40", {}},
        {"", "40", {}},
        {"QQQ", "40", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.matches(c.typed, c.band), c.expected)
            << c.typed << ": " << f.matches(c.typed, c.band).join(u'|').toStdString();
    }
}

TEST(CheckPartial, TheLimitKeepsTheBestMatches) {
    const Fixture f({{"40", "DL1ERI", "230", "Kurt"}}, kRoster);
    EXPECT_EQ(f.matches("ERI", "40", 2), (QStringList{"ERI1A 9 Ana", "D4ERI 17 Éric"}));
    EXPECT_EQ(f.matches("ERI", "40", 0), QStringList{});
}

} // namespace
} // namespace vu
