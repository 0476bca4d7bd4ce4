/*
 * Tests the country table: buildCountryListText turns a prefix file in the cty_wt.dat layout into
 * DXCC.CSV text, one line per alias prefix giving alias, entity, DXCC prefix, continent and ADIF
 * number, plus the list of DXCC prefixes. CountryTable builds that file in a program folder with
 * buildCountryList and answers callsign lookups from it. Lookups reread DXCC.CSV when it changes
 * on disk, file names are found in any case, and an existing list stays in use when no country
 * file is there. A missing country file is fetched from a local HTTPS server only when
 * buildCountryList gets true, and countryFileProblem rejects downloads that are not a whole
 * country file.
 */
#include "platform/errors.h"
#include "scoring/country_table.h"
#include "support/https_server.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace vu {
namespace {

// The four comment lines that open a country file; a file of only these gives no country.
const QByteArray kHeader = "#\r\n# RELEASE test\r\n# based on test\r\n#\r\n";

// Splits on CR LF and drops the empty piece after the final CR LF, so n lines give n entries and
// an empty text gives none.
QStringList listLines(const QByteArray& text) {
    QStringList lines = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// A program folder holding the given country file.
class CountryFolder {
public:
    // With no file given the folder stays empty; the name can be changed to test that file names
    // are found in any case.
    explicit CountryFolder(const std::optional<QByteArray>& countryFile = std::nullopt,
                           const QString& name = "cty_wt.dat") {
        EXPECT_TRUE(m_dir.isValid());
        if (countryFile) {
            test::writeFile(m_dir.filePath(name), *countryFile);
        }
    }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    // Removed with its contents when the CountryFolder is destroyed.
    QTemporaryDir m_dir;
};

TEST(CountryList, CutsRecordsIntoOneLinePerAliasPrefix) {
    // A record is an entity line of colon-separated fields ending in the prime prefix, then alias
    // items separated by commas and closed by ';'; the "# ADIF n" line before it gives the ADIF
    // number.
    const QByteArray file = kHeader +
                            "# ADIF 291\r\n"
                            "United States:  05:  08:  NA:  37.53:  91.67:  5.0:  K:\r\n"
                            "    AA,K(4)[7],VE(14),\r\n"
                            "    =D4ERI,N;\r\n"
                            "# ADIF 1\r\n"
                            "Canada:  05:  09:  NA:  44.35:  78.75:  5.0:  VE:\r\n"
                            "    VE,VO;\r\n"
                            "# ADIF 390\r\n"
                            "Asiatic Turkey:  20:  39:  AS:  39.18:  -35.65:  -2.0:  *TA1:\r\n"
                            "    ;\r\n"
                            "trailing text with no end";
    // CR LF and LF-only line ends must give the same result.
    for (const QByteArray& variant : {file, test::withLf(file)}) {
        const CountryList list = buildCountryListText(variant);
        // Lines keep record order. Zone overrides in () and [] are cut, the '=' exact-call item
        // gives no line, and the '*' before TA1 is dropped. The empty alias list still gives a
        // line keyed by the prime prefix, and the trailing text with no ';' gives nothing.
        EXPECT_EQ(listLines(list.text), (QStringList{
                                            "AA,United States,K,NA,291",
                                            "K,United States,K,NA,291",
                                            "VE,United States,K,NA,291",
                                            "N,United States,K,NA,291",
                                            "VE,Canada,VE,NA,1",
                                            "VO,Canada,VE,NA,1",
                                            "TA1,Asiatic Turkey,TA1,AS,390",
                                        }));
        EXPECT_EQ(list.dxccPrefixes, (QStringList{"K", "VE", "TA1"}));
        // The last line is ended by CR LF as well.
        EXPECT_TRUE(list.text.endsWith("\r\n"));
    }
}

TEST(CountryList, AliasItemRules) {
    struct Case {
        QByteArray item;
        QString key; // empty: no line
    };
    // Overrides in () and [] go wherever they sit, blanks are trimmed, <> stays part of the key,
    // '=' items give no line, and an item left empty falls back to the prime prefix XP. In "Q)R(1"
    // the stray ')' and the unclosed "(1" go, leaving QR.
    const Case cases[] = {
        {"K(4)[7]", "K"}, {"VE(14)", "VE"},  {"W[6]", "W"},      {"AB(5)[12]", "AB"},
        {"=D4ERI", ""},   {"=D4ERI(4)", ""}, {"  3B6  ", "3B6"}, {"XY<1/2>", "XY<1/2>"},
        {"", "XP"},       {"(4)", "XP"},     {"Q)R(1", "QR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // Each item is the sole alias of a record with prime prefix XP and ADIF number 7.
        const QByteArray file = kHeader +
                                "# ADIF 7\r\nSomewhere:  1:  2:  EU:  0:  0:  0:  XP:\r\n    " +
                                c.item + ";\r\n";
        const QStringList lines = listLines(buildCountryListText(file).text);
        if (c.key.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty());
        } else {
            EXPECT_EQ(lines, QStringList{c.key + ",Somewhere,XP,EU,7"});
        }
    }
}

TEST(CountryList, TheRealFileGivesItsKnownCounts) {
    // Counts from the fixture: 7196 alias lines over 323 DXCC entities, the first in file order
    // being 1A.
    const CountryList list = buildCountryListText(test::readFile(test::fixture("cty_wt.dat")));
    const QStringList lines = listLines(list.text);
    EXPECT_EQ(lines.size(), 7196);
    EXPECT_EQ(list.dxccPrefixes.size(), 323);
    EXPECT_EQ(lines.first(), "1A,Sov Mil Order of Malta,1A,EU,246");
    EXPECT_EQ(list.dxccPrefixes.first(), "1A");
    for (const QString& line : lines) {
        // A trailing comma would mean a record without its ADIF number.
        EXPECT_FALSE(line.endsWith(',')) << line.toStdString(); // every ADIF number is there
    }
}

// The published layout carries comment lines inside alias lists, and a file edited on Linux
// has LF line ends: both give the list of the clean CR LF file.
TEST(CountryList, CommentLinesAndLineEndsChangeNothing) {
    const QByteArray clean = buildCountryListText(test::readFile(test::fixture("cty_wt.dat"))).text;
    // The same data laid out with comment lines inside alias lists.
    const QByteArray verbatim = test::readFile(test::fixture("cty_wt_verbatim.dat"));
    EXPECT_EQ(buildCountryListText(verbatim).text, clean);
    EXPECT_EQ(buildCountryListText(test::withLf(verbatim)).text, clean);
    EXPECT_EQ(buildCountryListText(test::withLf(test::readFile(test::fixture("cty_wt.dat")))).text,
              clean);

    // A comment holding the list's own separators cuts nothing either.
    const QByteArray file = kHeader + "# ADIF 4\r\n"
                                      "# a comment: before the entity line\r\n"
                                      "Agalega:  39:  53:  AF:  -10.45:  -56.67:  -4.0:  3B6:\r\n"
                                      "# Agalega Islands, north; and south\r\n"
                                      "    3B6,\r\n"
                                      "  # St. Brandon: Cargados\r\n"
                                      "    3B7;\r\n";
    EXPECT_EQ(listLines(buildCountryListText(file).text),
              (QStringList{"3B6,Agalega,3B6,AF,4", "3B7,Agalega,3B6,AF,4"}));
}

TEST(CountryTable, BuildsTheListFileAndAnswersFromIt) {
    CountryFolder folder(test::readFile(test::fixture("cty_wt.dat")));
    CountryTable table(folder.path());
    // Nothing is loaded until buildCountryList runs.
    EXPECT_TRUE(table.dxccPrefixes().isEmpty());
    // false forbids a download; the country file is already in the folder.
    table.buildCountryList(false);
    EXPECT_EQ(table.dxccPrefixes().size(), 323);
    // The list is written as DXCC.CSV beside the country file.
    EXPECT_EQ(table.countryListPath(), folder.filePath("DXCC.CSV"));
    EXPECT_EQ(test::readFile(folder.filePath("DXCC.CSV")),
              buildCountryListText(test::readFile(test::fixture("cty_wt.dat"))).text);

    struct Case {
        QString call;
        QString dxcc;
        QString continent;
        QString adif;
    };
    // A suffix after '/' is ignored, a prefix before it is used instead of the call's own, and
    // lowercase calls are found too.
    const Case cases[] = {
        {"D4ERI", "D4", "AF", "409"},
        {"D4ERI/P", "D4", "AF", "409"},
        {"DL/D4ERI", "DL", "EU", "230"},
        {"dl1abc", "DL", "EU", "230"},
        {"F5ABC", "F", "EU", "227"},
        {"9M2XYZ", "9M2", "AS", "299"},
        // Prefixes that P1 to P4 cannot reach: 3B8 tries 3B and 3 only.
        {"3B8CF", "3B8", "AF", "165"},
        {"3D2AB", "3D2", "OC", "176"},
        // An entity whose name holds a comma keeps its own fields.
        {"FT4JA", "FT/j", "AF", "124"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.toStdString());
        const CountryResult& r = table.lookUpCountry(c.call);
        EXPECT_EQ(r.dxccPrefix, c.dxcc);
        EXPECT_EQ(r.continent, c.continent);
        EXPECT_EQ(r.adif, c.adif);
    }
    EXPECT_EQ(table.lookUpCountry("FT4JA").entity, "Juan de Nova, Europa");
    // findPrefix looks up one key exactly, without trying shorter candidates: 3B8 is a key, 3B is
    // not.
    EXPECT_EQ(table.findPrefix("3B8"), (CountryResult{"3B8", "Mauritius", "3B8", "AF", "165"}));
    EXPECT_FALSE(table.findPrefix("3B").found());
    EXPECT_FALSE(table.findPrefix("dl").found()); // keys are compared exactly
}

TEST(CountryTable, CandidatesAreTriedInTheirFixedOrderAndTheFirstLineWins) {
    CountryFolder folder;
    // A hand-made list: D has two lines so the first can be seen to win, and the line without a
    // comma must not stop the lines after it from being found.
    test::writeFile(folder.filePath("DXCC.CSV"), "D4E,Entity E,DE,AF,1\r\n"
                                                 "D4,Entity 4,D4X,AF,2\r\n"
                                                 "D,Entity D,DX,EU,3\r\n"
                                                 "D,Second D,DY,EU,4\r\n"
                                                 "no comma on this line\r\n"
                                                 "VP2E,Anguilla,VP2E,NA,12\r\n"
                                                 "VP2,Wrong,VP2,NA,13\r\n"
                                                 "3B8,Mauritius,3B8,AF,165\r\n"
                                                 "3,Three,3X,AF,5\r\n"
                                                 "Q,Blank entity,,EU,6\r\n"
                                                 "4J1,Far,4J1,OC,7\r\n");
    CountryTable table(folder.path());
    struct Case {
        QString call;
        QString dxcc;
    };
    const Case cases[] = {
        {"D4ERI", "DE"},                     // P1 D4E
        {"D4ABC", "D4X"},                    // P2 D4
        {"D9ABC", "DX"},                     // P3 D, first of the two lines
        {"VP2EAB", "VP2E"}, {"3B8AB", "3X"}, // P3 "3" is found: the longest prefix is never asked
        {"4J1AB", "4J1"},                    // 4J, 4J, 4, 4 find nothing: the longest prefix does
        {"ZZ1AB", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.toStdString());
        EXPECT_EQ(table.lookUpCountry(c.call).dxccPrefix, c.dxcc);
    }
    // P4 found a line without a DXCC prefix and nothing else matched: that line is the answer.
    EXPECT_EQ(table.lookUpCountry("Q").entity, "Blank entity");
    // The blank-entity line was returned, but with its empty DXCC prefix lastResult() does not
    // count as found.
    EXPECT_FALSE(table.lastResult().found());
}

TEST(CountryTable, NoLookupForAnEmptyCallsignOrOneBeginningWithASlash) {
    CountryFolder folder(test::readFile(test::fixture("cty_wt.dat")));
    CountryTable table(folder.path());
    table.buildCountryList(false);
    // A good lookup first, so the previous result can be seen to survive the calls below.
    ASSERT_EQ(table.lookUpCountry("D4ERI").dxccPrefix, "D4");
    for (const QString call : {"", "/P", "/"}) {
        // An empty call or one starting with '/' does no lookup and returns the previous result,
        // D4 here, while the index itself finds nothing for it.
        EXPECT_EQ(table.lookUpCountry(call).dxccPrefix, "D4");
        EXPECT_FALSE(table.index().lookUp(call).has_value());
    }
}

TEST(CountryTable, ListChangesOnDiskAreSeenAtTheNextLookup) {
    CountryFolder folder(test::readFile(test::fixture("cty_wt.dat")));
    CountryTable table(folder.path());
    table.buildCountryList(false);
    ASSERT_EQ(table.lookUpCountry("F5ABC").continent, "EU");

    // Rewritten behind the table's back; the next lookup reads the new content without a rebuild.
    test::writeFile(folder.filePath("DXCC.CSV"), "F,Elsewhere,F,OC,1\r\n");
    EXPECT_EQ(table.lookUpCountry("F5ABC").continent, "OC");
    ASSERT_TRUE(QFile::remove(folder.filePath("DXCC.CSV")));
    EXPECT_FALSE(table.lookUpCountry("F5ABC").found());
    // With the file gone, lookups find nothing and the index holds no lines.
    EXPECT_EQ(table.index().lineCount(), 0);

    // LF-only line ends in the list are read too.
    test::writeFile(folder.filePath("DXCC.CSV"), "F,France,F,EU,227\n");
    // The folder stays searchable while the file is made write-only for its owner.
    ASSERT_TRUE(QFile::setPermissions(
        folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ExeGroup | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("DXCC.CSV"), QFileDevice::WriteOwner));
    {
        test::AsUnprivilegedUser unprivileged;
        // An unreadable list throws IoError instead of giving an empty answer.
        EXPECT_THROW((void)table.lookUpCountry("F5ABC"), IoError);
    }
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("DXCC.CSV"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Once readable again, the same table answers without being rebuilt.
    EXPECT_EQ(table.lookUpCountry("F5ABC").dxccPrefix, "F");
}

TEST(CountryTable, FileNamesAreFoundWhateverTheirCase) {
    // The country file is stored as CTY_WT.DAT, and an older list as dxcc.csv.
    CountryFolder folder(test::readFile(test::fixture("cty_wt.dat")), "CTY_WT.DAT");
    test::writeFile(folder.filePath("dxcc.csv"), "old\r\n");
    CountryTable table(folder.path());
    table.buildCountryList(false);
    EXPECT_EQ(table.dxccPrefixes().size(), 323);
    // The build used CTY_WT.DAT and overwrote dxcc.csv instead of adding a DXCC.CSV beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList{"CTY_WT.DAT", "dxcc.csv"}));
    EXPECT_EQ(table.lookUpCountry("D4ERI").dxccPrefix, "D4");
}

TEST(CountryTable, WithoutACountryFileTheOldListStaysInUse) {
    CountryFolder folder;
    test::writeFile(folder.filePath("DXCC.CSV"), "F,France,F,EU,227\r\n");
    CountryTable table(folder.path());
    table.buildCountryList(false);
    // With no country file no prefixes are built, and the existing DXCC.CSV is left byte for byte
    // and still answers.
    EXPECT_TRUE(table.dxccPrefixes().isEmpty());
    EXPECT_EQ(test::readFile(folder.filePath("DXCC.CSV")), "F,France,F,EU,227\r\n");
    EXPECT_EQ(table.lookUpCountry("F5ABC").dxccPrefix, "F");

    // The temporary CountryFolder is destroyed at the end of this line, so the table's folder
    // holds neither file.
    CountryTable none(CountryFolder().path());
    none.buildCountryList(false);
    EXPECT_FALSE(none.lookUpCountry("F5ABC").found());
}

TEST(CountryTable, AMissingCountryFileIsFetchedOnlyWhenAllowed) {
    test::LocalHttpsServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    server.serve("/cty/cty_wt.dat", test::readFile(test::fixture("cty_wt.dat")));
    // Points the country file address at the local server.
    ReferenceSources sources = server.sources();

    CountryFolder offline;
    CountryTable notAllowed(offline.path());
    notAllowed.setSources(sources);
    // false forbids the fetch, so nothing is written to the empty folder.
    notAllowed.buildCountryList(false);
    EXPECT_FALSE(QFileInfo::exists(offline.filePath("cty_wt.dat")));

    CountryFolder folder;
    CountryTable table(folder.path());
    table.setSources(sources);
    table.buildCountryList(true);
    EXPECT_EQ(test::readFile(folder.filePath("cty_wt.dat")),
              test::readFile(test::fixture("cty_wt.dat")));
    EXPECT_EQ(table.dxccPrefixes().size(), 323);
    // downloadCountryFile returns false when the file is already present.
    EXPECT_FALSE(table.downloadCountryFile()); // present: not fetched again

    // A path the server does not serve: the fetch fails, no prefixes are built and no file at all
    // is left in the folder.
    sources.countryFileServer = server.url() + "/nothing-here";
    CountryFolder failing;
    CountryTable unlucky(failing.path());
    unlucky.setSources(sources);
    unlucky.buildCountryList(true);
    EXPECT_TRUE(unlucky.dxccPrefixes().isEmpty());
    EXPECT_EQ(QDir(failing.path()).entryList(QDir::Files), QStringList{});
}

TEST(CountryTable, BadCountryFilesGiveEmptyResultsWithoutACrash) {
    const QByteArray real = test::readFile(test::fixture("cty_wt.dat"));
    // damagedFiles derives damaged variants from the real file and adds the four listed here; the
    // flag tells whether some lines must still answer.
    const std::vector<test::DamagedFile> cases =
        test::damagedFiles(real, 42, 'A',
                           {
                               {"header only", kHeader, false},
                               {"very long alias item",
                                kHeader + "# ADIF 1\r\nX:  1:  2:  EU:  0:  0:  0:  XP:\r\n" +
                                    QByteArray(1 << 20, 'B') + ";\r\n",
                                true},
                               {"no semicolon", QByteArray(real).replace(';', ' '), false},
                               {"no colon", QByteArray(real).replace(':', ' '), false},
                           });
    for (const test::DamagedFile& c : cases) {
        for (const QByteArray& file : {c.bytes, test::withLf(c.bytes)}) {
            SCOPED_TRACE(c.what);
            CountryFolder folder(file);
            CountryTable table(folder.path());
            bool reported = false;
            // An AppError is allowed, but it must leave the table usable for the lookups below.
            try {
                table.buildCountryList(false);
            } catch (const AppError&) {
                reported = true; // the file gives no country, or records run into others
            }
            // Cases named "binary" are spared the checks on the error and on the empty index.
            if (!c.someLinesAnswer && QByteArrayView(c.what) != "binary") {
                EXPECT_TRUE(reported);
            }
            if (c.someLinesAnswer) {
                EXPECT_GT(table.index().lineCount(), 0);
            } else if (QByteArrayView(c.what) != "binary") {
                EXPECT_EQ(table.index().lineCount(), 0);
                EXPECT_TRUE(table.dxccPrefixes().isEmpty());
            }
            // Lookups of odd calls, among them a 100000-character one, must return whatever the
            // build left.
            for (const QString& call : QStringList{"D4ERI", "1A", "", "/", QString(100000, u'X')}) {
                (void)table.lookUpCountry(call);
            }
            if (!c.someLinesAnswer && QByteArrayView(c.what) != "binary") {
                EXPECT_FALSE(table.lookUpCountry("D4ERI").found());
            }
        }
    }
}

} // namespace
} // namespace vu

namespace vu {
namespace {

// A download that is not the country file (a web page, a cut file, a tiny one) must not
// replace it.
TEST(CountryFileBody, OnlyAWholeCountryFilePasses) {
    const QByteArray file = test::readFile(test::fixture("cty_wt.dat"));
    // The ';' that closes the last record, searched for from a few bytes before the end.
    const qsizetype lastRecord = file.lastIndexOf(';', file.size() - 4);
    struct Case {
        const char* what;
        QByteArray body;
        bool passes;
    };
    // A passing body gives an empty message and every failing one the same message; a clean cut
    // after a record still fails, so the whole file is needed.
    const Case cases[] = {
        {"the country file", file, true},
        {"LF line ends", test::withLf(file), true},
        {"cut inside its last record", file.left(file.size() - 10), false},
        {"cut after a record",
         file.left(file.size() / 2).left(file.left(file.size() / 2).lastIndexOf(';') + 1), false},
        {"cut just before the last ';'", file.left(lastRecord + 1) + "\r\n    ZR8", false},
        {"web page", "<html><body>Moved</body></html>\r\n", false},
        {"NUL bytes", file + QByteArray(4, '\0'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(countryFileProblem(c.body),
                  c.passes ? QString()
                           : QStringLiteral("Le fichier reçu n'est pas une liste des pays"));
    }
}

} // namespace
} // namespace vu
