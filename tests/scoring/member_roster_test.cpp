/*
 * Checks how MemberRoster reads the club roster from the Fichiers_BD folder of a program folder
 * and answers callsign lookups, and how baseCallsign trims a callsign to the part that is looked
 * up. It also checks that the roster follows changes to the file on disk without a new
 * MemberRoster, and that an update downloaded from a local HTTPS server replaces the roster only
 * when the body passes rosterBodyProblem. RosterFolder gives each test its own temporary program
 * folder, and MemberRoster is built on that folder's path. A roster that cannot be read throws
 * IoError, while damaged contents only turn callsigns into non-members.
 */
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "scoring/member_roster.h"
#include "support/https_server.h"
#include "support/test_support.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace vu {
namespace {

// A program folder whose roster folder holds the given roster.
class RosterFolder {
public:
    explicit RosterFolder(const std::optional<QByteArray>& roster = std::nullopt,
                          const QString& name = "VUZ_adar_2021.csv") {
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_TRUE(QDir(m_dir.path()).mkpath("Fichiers_BD"));
        if (roster) {
            write(*roster, name);
        }
    }
    // Writing again overwrites the file, which lets a test change the roster under a live
    // MemberRoster; another name writes a second file beside the first.
    void write(const QByteArray& roster, const QString& name = "VUZ_adar_2021.csv") const {
        test::writeFile(m_dir.filePath("Fichiers_BD/" + name), roster);
    }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    // Always the default name, whatever name write was given.
    [[nodiscard]] QString rosterFile() const {
        return m_dir.filePath("Fichiers_BD/VUZ_adar_2021.csv");
    }

private:
    QTemporaryDir m_dir;
};

// A default-constructed result is what a lookup must give for a callsign not in the roster; the
// separator test below expects such a lookup's number to read "NM".
const MemberResult kNonMember;

TEST(BaseCallsign, DropsPortableSuffixesAndCountryPrefixes) {
    // The rows after D4ERI/PM pin down the less usual forms as the function handles them now: a
    // suffix outside the dropped set or in lower case, a single-letter prefix and a trailing slash
    // do not yield the operator's callsign.
    const std::pair<QString, QString> cases[] = {
        {"D4ERI", "D4ERI"},
        {"D4ERI/P", "D4ERI"},
        {"DL/D4ERI", "D4ERI"},
        {"DL/D4ERI/P", "D4ERI"},
        {"D4ERI/QRP", "D4ERI"},
        {"D4ERI/MM", "D4ERI"},
        {"D4ERI/A", "D4ERI"},
        {"D4ERI/PM", "D4ERI"},
        {"D4ERI/7", "7"},
        {"DL/D4ERI/7", "D4ERI/7"},
        {"F/N1ABC", "F"},
        {"d4eri/p", "p"},
        {"", ""},
        {"/", ""},
        {"D4ERI/", ""},
    };
    for (const auto& [call, base] : cases) {
        EXPECT_EQ(baseCallsign(call), base) << call.toStdString();
    }
}

TEST(MemberRoster, LooksCallsignsUpWithTheFieldRules) {
    // Bytes outside ASCII are expected to read as Windows-1252, so \xC9 and \x9A must come back as
    // the letters in the expected first names.
    const QByteArray roster = "Indicatif,Numero,Prenom,Adhesion\r\n"
                              "D4ERI,12,\xC9ric,2001\r\n"
                              "F5ABC,34,Jean\r\n"
                              "F6XYZ,56\r\n"
                              " DL1AA , 78 , Hans ,x\r\n"
                              "f4low,90,Low,x\r\n"
                              "D4ERI,99,Second,x\r\n"
                              "\r\n"
                              ",5,Nobody,x\r\n"
                              "G4ABC,7,Tom\x9A,x\r\n";
    // Each roster is tried with CRLF and with LF line ends, and the answers must not differ.
    for (const QByteArray& bytes : {roster, test::withLf(roster)}) {
        RosterFolder folder(bytes);
        MemberRoster members(folder.path());
        // A lookup matches as though the call were trimmed, upper-cased and cut by baseCallsign,
        // against the roster's trimmed first field, which is not upper-cased, so "f4low" and the
        // header's "Indicatif" are never found. The first of two D4ERI lines wins. A field counts
        // only when a separator follows it, so F5ABC loses its name and F6XYZ its number. The
        // returned callsign keeps the roster's spaces, while the number and the name are trimmed.
        const std::pair<QString, MemberResult> cases[] = {
            {"D4ERI", {"D4ERI", "12", QString::fromUtf8("Éric")}},
            {"D4ERI/P", {"D4ERI", "12", QString::fromUtf8("Éric")}},
            {"DL/D4ERI", {"D4ERI", "12", QString::fromUtf8("Éric")}},
            {"d4eri/QRP", {"D4ERI", "12", QString::fromUtf8("Éric")}},
            {" D4ERI ", {"D4ERI", "12", QString::fromUtf8("Éric")}},
            {"F5ABC", {"F5ABC", "34", ""}}, // no separator after the first name
            {"F6XYZ", {"F6XYZ", "", ""}},   // a member without a number is no "NM"
            {"DL1AA", {" DL1AA ", "78", "Hans"}},
            {"G4ABC", {"G4ABC", "7", QString::fromUtf8("Tomš")}},
            {"F4LOW", kNonMember},     // a roster callsign in lower case never matches
            {"Indicatif", kNonMember}, // the header is no member
            {"X1XXX", kNonMember},
            {"", kNonMember},
            {"D4ERI/", kNonMember}, // nothing left of the callsign: nobody
        };
        for (const auto& [call, expected] : cases) {
            EXPECT_EQ(members.lookUpMember(call), expected) << call.toStdString();
        }
    }
}

// The separator starts as a comma and turns to a semicolon at the first line holding one, that
// line included, then stays so. In the third roster F6XYZ's later comma line no longer splits and
// its call is not found; in the sixth, "7,8" is one field.
TEST(MemberRoster, TheSeparatorTurnsToSemicolonForGood) {
    struct Case {
        QByteArray roster;
        QString call;
        QString number;
    };
    const Case cases[] = {
        {"D4ERI;12;Eric;x\r\nF5ABC;34;Jean;x\r\n", "D4ERI", "12"},
        {"D4ERI;12;Eric;x\r\nF5ABC;34;Jean;x\r\n", "F5ABC", "34"},
        {"D4ERI,12,Eric,x\r\nF5ABC;34;Jean;x\r\nF6XYZ,56,Paul,x\r\n", "D4ERI", "12"},
        {"D4ERI,12,Eric,x\r\nF5ABC;34;Jean;x\r\nF6XYZ,56,Paul,x\r\n", "F5ABC", "34"},
        {"D4ERI,12,Eric,x\r\nF5ABC;34;Jean;x\r\nF6XYZ,56,Paul,x\r\n", "F6XYZ", "NM"},
        {"D4ERI,12,Eric,x\r\nF5ABC;34;Jean;x\r\nG4ABC;7,8;Ann;x\r\n", "G4ABC", "7,8"},
        // A blank line holds nothing and leaves the separator alone.
        {"D4ERI,12,Eric,x\r\n\r\n   \r\nF6XYZ,56,Paul,x\r\n", "F6XYZ", "56"},
    };
    for (const Case& c : cases) {
        RosterFolder folder(c.roster);
        MemberRoster members(folder.path());
        EXPECT_EQ(members.lookUpMember(c.call).number, c.number)
            << c.roster.toStdString() << c.call.toStdString();
    }
}

TEST(MemberRoster, TheRealRosterAndItsChangesOnDisk) {
    // The sample fixture yields 1501 index entries, the header line being one of them.
    RosterFolder folder(test::readFile(test::fixture("roster_sample.csv")));
    MemberRoster members(folder.path());
    EXPECT_EQ(members.lookUpMember("D8ADO/P"), (MemberResult{"D8ADO", "1", "Club"}));
    EXPECT_EQ(members.lookUpMember("9A7EXT").firstName, QString::fromUtf8("Tomáš"));
    EXPECT_EQ(members.index().size(), 1501); // the header line is read like any other

    // The same MemberRoster must give the new number at once, so the roster follows the file on
    // disk without being rebuilt.
    folder.write("D8ADO,2,Other,x\r\n");
    EXPECT_EQ(members.lookUpMember("D8ADO").number, "2");
    // With the file gone, exists, lookups and the file date all fall back to nothing rather than
    // to the last roster read.
    ASSERT_TRUE(QFile::remove(folder.rosterFile()));
    EXPECT_FALSE(members.exists());
    EXPECT_EQ(members.lookUpMember("D8ADO"), kNonMember);
    EXPECT_TRUE(members.fileDateText().isEmpty());

    // Whatever the case of its name on disk.
    folder.write("D8ADO,3,Club,x\r\n", "vuz_ADAR_2021.CSV");
    // The file is found under any letter case of its name, and rosterPath then gives the name as
    // it is on disk; its date is today's because the file was just written.
    EXPECT_EQ(members.lookUpMember("D8ADO").number, "3");
    EXPECT_TRUE(members.rosterPath().endsWith("/Fichiers_BD/vuz_ADAR_2021.CSV"));
    EXPECT_EQ(members.fileDateText(), QDate::currentDate().toString("dd/MM/yyyy"));
}

TEST(MemberRoster, AnUnreadableRosterIsAFileError) {
    RosterFolder folder("D8ADO,1,Club,x\r\n");
    // The program folder and Fichiers_BD keep only execute rights for group and others, and the
    // roster becomes write-only for its owner. Once the test runs as an unprivileged user the file
    // is there but cannot be read, and the lookup must throw IoError rather than answer
    // non-member.
    for (const QString& dir : {folder.path(), folder.path() + "/Fichiers_BD"}) {
        ASSERT_TRUE(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                   QFileDevice::ExeOther));
    }
    ASSERT_TRUE(QFile::setPermissions(folder.rosterFile(), QFileDevice::WriteOwner));
    MemberRoster members(folder.path());
    test::AsUnprivilegedUser nobody;
    EXPECT_THROW((void)members.lookUpMember("D8ADO"), IoError);
}

TEST(MemberRoster, BadRostersGiveNonMembersWithoutACrash) {
    const QByteArray real = test::readFile(test::fixture("roster_sample.csv"));
    // A roster whose lines answer gives its first member.
    const std::vector<test::DamagedFile> cases = test::damagedFiles(
        real, 7, 'D',
        {
            {"very long field", "D8ADO,1," + QByteArray(1 << 20, 'x') + ",x\r\n", true},
            {"no separator", QByteArray(real).replace(',', ' '), false},
        });
    // Each damaged roster is tried with both line ends. Whether D8ADO still gives number 1 must
    // match someLinesAnswer: a line with a 1 MiB field still answers, while a roster with every
    // comma turned to a space has no field left.
    for (const test::DamagedFile& c : cases) {
        for (const QByteArray& roster : {c.bytes, test::withLf(c.bytes)}) {
            SCOPED_TRACE(c.what);
            RosterFolder folder(roster);
            MemberRoster members(folder.path());
            EXPECT_EQ(members.lookUpMember("D8ADO").number == "1", c.someLinesAnswer);
            // The answers are dropped; only running these lookups matters: an empty call, a lone
            // slash, an unknown call and one of 100000 characters.
            for (const QString& call : QStringList{"", "/", "RU6SQZ", QString(100000, u'D')}) {
                (void)members.lookUpMember(call);
            }
        }
    }
}

class RosterUpdateTest : public ::testing::Test {
protected:
    // Each test gets a fresh local HTTPS server. Its sources point the roster update at it, and a
    // test can swap clubServer for another address.
    void SetUp() override {
        ASSERT_TRUE(m_server.start()) << m_server.error().toStdString();
        m_sources = m_server.sources();
    }

    test::LocalHttpsServer m_server;
    ReferenceSources m_sources;
};

TEST_F(RosterUpdateTest, ASuccessfulUpdateReplacesTheRosterInUse) {
    // The update is expected to fetch /Concours/VUZ_adar_2021.csv below the club server; this copy
    // adds D4ERI to the roster on disk.
    m_server.serve("/Concours/VUZ_adar_2021.csv", "D8ADO,1,Club,x\r\nD4ERI,12,Eric,x\r\n");
    RosterFolder folder("D8ADO,1,Club,x\r\n");
    MemberRoster members(folder.path());
    members.setSources(m_sources);
    ASSERT_EQ(members.lookUpMember("D4ERI"), kNonMember);

    EXPECT_TRUE(members.checkInternetConnection());
    const RosterUpdate update = members.updateRoster();
    EXPECT_EQ(update.outcome, RosterUpdate::Outcome::Updated);
    EXPECT_EQ(update.infoText, QString::fromUtf8("Mise à jour réussie"));
    EXPECT_EQ(update.dateText, "Date MAJ fichier : " + QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_FALSE(update.showNoDatabase);
    // The new member is found right after the update, without a new MemberRoster.
    EXPECT_EQ(members.lookUpMember("D4ERI").number, "12");
}

TEST_F(RosterUpdateTest, AFailedUpdateKeepsTheOldRoster) {
    const QByteArray old = "D8ADO,1,Club,x\r\n";
    struct Case {
        const char* what;
        QString server;
        RosterUpdate::Outcome outcome;
        QString text;
    };
    // The four cases are a path the server lacks, a URL that refuses the connection, a 200 answer
    // holding HTML, and the full sample roster cut off by a closed connection with no length
    // given. Only the refused connection counts as having no Internet and sets showNoDatabase.
    const Case cases[] = {
        {"missing on the server", m_server.url(), RosterUpdate::Outcome::Failed,
         QString::fromUtf8("La MAJ a échoué; vous utilisez une ancienne base de données")},
        {"no server", test::refusingUrl(), RosterUpdate::Outcome::NoConnection,
         " Pas de connexion Internet"},
        // A 200 answer carrying a web page, or half the roster cut when the connection closed.
        {"a web page", m_server.url() + "/page", RosterUpdate::Outcome::Failed,
         QString::fromUtf8("Le fichier reçu n'est pas une liste de membres")},
        {"cut without a length", m_server.url() + "/cut/full", RosterUpdate::Outcome::Failed,
         QString::fromUtf8("La MAJ a échoué; vous utilisez une ancienne base de données")},
    };
    // The /page and /full prefixes make the server answer the roster path with other bodies; per
    // the case list, /cut/full serves the /full body cut short.
    m_server.serve("/page/Concours/VUZ_adar_2021.csv",
                   "<!DOCTYPE html>\r\n<html><body>Maintenance</body></html>\r\n");
    m_server.serve("/full/Concours/VUZ_adar_2021.csv",
                   test::readFile(test::fixture("roster_sample.csv")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RosterFolder folder(old);
        MemberRoster members(folder.path());
        ReferenceSources sources = m_sources;
        sources.clubServer = c.server;
        members.setSources(sources);
        const RosterUpdate update = members.updateRoster();
        EXPECT_EQ(update.outcome, c.outcome);
        EXPECT_EQ(update.infoText, c.text);
        EXPECT_TRUE(update.dateText.isEmpty());
        EXPECT_EQ(update.showNoDatabase, c.outcome == RosterUpdate::Outcome::NoConnection);
        // The file on disk keeps its old bytes, and the loaded roster still answers from them.
        EXPECT_EQ(test::readFile(folder.rosterFile()), old);
        EXPECT_EQ(members.lookUpMember("D8ADO").number, "1");
    }
}

} // namespace
} // namespace vu

namespace vu {
namespace {

// A download that is not the roster (a web page, garbage, half a line) must not replace it.
TEST(RosterBody, OnlyARosterWithItsColumnsAndAMemberPasses) {
    const QByteArray roster = test::readFile(test::fixture("roster_sample.csv"));
    struct Case {
        const char* what;
        QByteArray body;
        bool passes;
    };
    // A body passes only with at least one member line and no line lacking the roster's columns. A
    // header alone, a short line, random bytes and a tail of NUL bytes all fail.
    const Case cases[] = {
        {"the sample roster", roster, true},
        {"semicolons, one member", "D4ERI;12;Eric;2001\r\n", true},
        {"web page", "<!DOCTYPE html>\r\n<html><body>Erreur 404, page absente</body></html>\r\n",
         false},
        {"title line only", "Indicatif,Numero,Prenom,Adhesion\r\n", false},
        {"a line without its columns", "D4ERI,12,Eric,2001\r\nF5AAA\r\n", false},
        {"binary", test::randomBytes(4096, 7), false},
        {"NUL bytes", QByteArray("D4ERI,12,Eric,2001\r\n") + QByteArray(10, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty QString means no problem; otherwise the text is the same one the failed update
        // shows for a web page.
        EXPECT_EQ(rosterBodyProblem(c.body),
                  c.passes ? QString()
                           : QStringLiteral("Le fichier reçu n'est pas une liste de membres"));
    }
}

} // namespace
} // namespace vu
