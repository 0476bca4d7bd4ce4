/*
 * Tests the ADIF export at three levels: adifFile returns the whole byte array, adifLines returns
 * the same text split into lines (eight header lines, then one line per record), and writeAdifFile
 * writes the file into a folder under a name derived from the contest file. The tests pass the
 * program version in as a string. FakeCountries hands the export a CountryLookup closure that
 * records every callsign it is asked about, so a test can check both the country fields written
 * and which rows caused a lookup. Every record line starts with the station fields in kMine, and
 * most expectations are exact bytes.
 */
#include "reports/adif.h"

#include "platform/errors.h"
#include "platform/version.h"
#include "support/adif_reader.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace vu {
namespace {

using test::logTableOf;

// The report station with a name typed but not accepted: the file gives the accepted one.
ReportStation d4eri() {
    // Every expected MY_NAME below comes from the accepted name, never from this one, so any
    // record showing "typed, not accepted" would mean the export read the wrong field.
    ReportStation s = test::reportStation();
    s.name = QStringLiteral("typed, not accepted");
    return s;
}

// A country table of two entries that remembers what it was asked.
struct FakeCountries {
    // Lookups match the exact key only. Any other callsign gets a default CountryResult, which
    // writes COUNTRY, DXCC and CONT with length 0. The reader test edits the entity member to
    // change what COUNTRY says.
    std::map<QString, CountryResult> entries = {
        {"D8ADO", {"D8", "Franceland", "F", "EU", "227"}},
        {"DL1ABC", {"DL", "Germanland", "DL", "EU", "230"}},
    };
    QStringList asked;

    // The closure captures this, so the FakeCountries must outlive every call made through it;
    // each test keeps it as a local for that reason. Misses are recorded too, so asked counts
    // lookups, not hits.
    CountryLookup lookUp() {
        return [this](const QString& call) {
            asked << call;
            const auto it = entries.find(call);
            return it == entries.end() ? CountryResult{} : it->second;
        };
    }
};

// MY_EMAIL's length of 18 is the 17 characters of the address plus one trailing space that belongs
// to the value, as the reader test confirms. A second space then separates it from the next tag.
// TX_PWR is 5 for this QRP station.
const QString kMine =
    QStringLiteral("<MY_NAME:12>Helene Dupre <OPERATOR:5>D4ERI <MY_STATION:7>D4ERI/P <TX_PWR:1>5 "
                   "<MY_STREET:15>1 rue des Lilas <MY_CITY:4>Lyon <MY_POSTAL_CODE:5>69001 "
                   "<MY_EMAIL:18>d4eri@example.org  ");

// The second row has only a number, so it yields neither a record nor a lookup. The name "Zoé"
// becomes "Zoe" with length 3. Band 40 gives FREQ 7 and band 20 gives 14. 15/01/2024 becomes
// 20240115. The numeric exchange 45 adds SRX, while "NM" gets only SRX_STRING.
TEST(Adif, WholeFileByteForByte) {
    const LogTable table = logTableOf({
        {"1", "40", "15/01/2024", "08:05", "D8ADO", "599", "599", "45", "QRP", "Zoé"},
        {"2"}, // a blank line gives no record
        {"3", "20", "16/01/2024", "23:59", "DL1ABC", "229", "339", "NM", "QRO"},
    });
    FakeCountries countries;
    const QByteArray expected =
        "VARURAV_UDA ADIF export\r\n"
        "<ADIF_VER:5>3.1.3\r\n"
        "<PROGRAMID:11>VARURAV_UDA\r\n"
        "<PROGRAMVERSION:7>7.1.1.0\r\n"
        "<APP_ZIR_CATEGORY:3>QRP\r\n"
        "<CONTEST_ID:16>ZARIZEVU DEZ-EDU\r\n"
        "<EOH>\r\n"
        "\r\n"
        "<MY_NAME:12>Helene Dupre <OPERATOR:5>D4ERI <MY_STATION:7>D4ERI/P <TX_PWR:1>5 "
        "<MY_STREET:15>1 rue des Lilas <MY_CITY:4>Lyon <MY_POSTAL_CODE:5>69001 "
        "<MY_EMAIL:18>d4eri@example.org  <CALL:5>D8ADO <COUNTRY:10>Franceland <DXCC:3>227 "
        "<CONT:2>EU <QSO_DATE:8>20240115 <TIME_ON:4>0805 <MODE:2>CW <BAND:3>40M <FREQ:1>7 "
        "<RST_SENT:3>599 <RST_RCVD:3>599 <NAME:3>Zoe <APP_LOGGER32_USER_1:2>45 <SRX:2>45 "
        "<SRX_STRING:2>45 <EOR>\r\n"
        "<MY_NAME:12>Helene Dupre <OPERATOR:5>D4ERI <MY_STATION:7>D4ERI/P <TX_PWR:1>5 "
        "<MY_STREET:15>1 rue des Lilas <MY_CITY:4>Lyon <MY_POSTAL_CODE:5>69001 "
        "<MY_EMAIL:18>d4eri@example.org  <CALL:6>DL1ABC <COUNTRY:10>Germanland <DXCC:3>230 "
        "<CONT:2>EU <QSO_DATE:8>20240116 <TIME_ON:4>2359 <MODE:2>CW <BAND:3>20M <FREQ:2>14 "
        "<RST_SENT:3>229 <RST_RCVD:3>339 <APP_LOGGER32_USER_1:2>NM <SRX_STRING:2>NM <EOR>\r\n";
    EXPECT_EQ(adifFile(table, d4eri(), "7.1.1.0", countries.lookUp()), expected);
    // Lookups happen in row order, once per record, and the blank row is skipped.
    EXPECT_EQ(countries.asked, (QStringList{"D8ADO", "DL1ABC"}));
}

// With no rows, the output stops after the blank line that follows EOH. The QRO category in the
// header shows that the header reads station.category.
TEST(Adif, NewLogGivesTheHeaderOnly) {
    FakeCountries countries;
    ReportStation station = d4eri();
    station.category = QStringLiteral("QRO");
    EXPECT_EQ(adifFile(LogTable(), station, "7.1.1.0", countries.lookUp()),
              QByteArray("VARURAV_UDA ADIF export\r\n<ADIF_VER:5>3.1.3\r\n"
                         "<PROGRAMID:11>VARURAV_UDA\r\n"
                         "<PROGRAMVERSION:7>7.1.1.0\r\n<APP_ZIR_CATEGORY:3>QRO\r\n"
                         "<CONTEST_ID:16>ZARIZEVU DEZ-EDU\r\n<EOH>\r\n\r\n"));
}

TEST(Adif, RecordFields) {
    struct Case {
        QStringList row;
        QString qso; // the record after the station's fields
    };
    const Case cases[] = {
        // Not a member: "NM" is the received exchange, and no number for SRX.
        {{"1", "80", "15/01/2024", "08:05", "D8ADO", "599", "599", "NM", "QRO"},
         "<CALL:5>D8ADO <COUNTRY:10>Franceland <DXCC:3>227 <CONT:2>EU <QSO_DATE:8>20240115 "
         "<TIME_ON:4>0805 <MODE:2>CW <BAND:3>80M <FREQ:3>3.5 <RST_SENT:3>599 <RST_RCVD:3>599 "
         "<APP_LOGGER32_USER_1:2>NM <SRX_STRING:2>NM <EOR>"},
        // No member number: neither SRX nor SRX_STRING; empty reports.
        {{"1", "15", "15/01/2024", "08:05", "D8ADO", "", "", ""},
         "<CALL:5>D8ADO <COUNTRY:10>Franceland <DXCC:3>227 <CONT:2>EU <QSO_DATE:8>20240115 "
         "<TIME_ON:4>0805 <MODE:2>CW <BAND:3>15M <FREQ:2>21 <RST_SENT:0> <RST_RCVD:0> <EOR>"},
        // A band the contest does not have: a lone blank for FREQ. The "*" of a number stays,
        // and makes it no integer for SRX.
        {{"1", "160", "15/01/2024", "08:05", "D8ADO", "599", "599", "*45"},
         "<CALL:5>D8ADO <COUNTRY:10>Franceland <DXCC:3>227 <CONT:2>EU <QSO_DATE:8>20240115 "
         "<TIME_ON:4>0805 <MODE:2>CW <BAND:4>160M  <RST_SENT:3>599 <RST_RCVD:3>599 "
         "<APP_LOGGER32_USER_1:3>*45 <SRX_STRING:3>*45 <EOR>"},
        {{"1", "", "15/01/2024", "08:05", "D8ADO", "599", "599", "NM"},
         "<CALL:5>D8ADO <COUNTRY:10>Franceland <DXCC:3>227 <CONT:2>EU <QSO_DATE:8>20240115 "
         "<TIME_ON:4>0805 <MODE:2>CW <BAND:1>M  <RST_SENT:3>599 <RST_RCVD:3>599 "
         "<APP_LOGGER32_USER_1:2>NM <SRX_STRING:2>NM <EOR>"},
        // The callsign is trimmed, and looked up trimmed; short date and time cells are
        // written at full width; names are transliterated, and their lengths counted after.
        {{"1", "10", "5/1/24", "8:5", "  DL1ABC ", "5", "9", "12", "QRP", "Łukasz"},
         "<CALL:6>DL1ABC <COUNTRY:10>Germanland <DXCC:3>230 <CONT:2>EU <QSO_DATE:8>20240105 "
         "<TIME_ON:4>0805 <MODE:2>CW <BAND:3>10M <FREQ:2>28 <RST_SENT:1>5 <RST_RCVD:1>9 "
         "<NAME:6>Lukasz <APP_LOGGER32_USER_1:2>12 <SRX:2>12 <SRX_STRING:2>12 <EOR>"},
        {{"1", "10", "15/01/2024", "08:05", "DL1ABC", "599", "599", "007", "QRP", "Jürgen Groß"},
         "<CALL:6>DL1ABC <COUNTRY:10>Germanland <DXCC:3>230 <CONT:2>EU <QSO_DATE:8>20240115 "
         "<TIME_ON:4>0805 <MODE:2>CW <BAND:3>10M <FREQ:2>28 <RST_SENT:3>599 <RST_RCVD:3>599 "
         "<NAME:12>Jurgen Gross <APP_LOGGER32_USER_1:3>007 <SRX:3>007 <SRX_STRING:3>007 <EOR>"},
        // A callsign the table cannot place gives empty country fields.
        {{"1", "20", "15/01/2024", "08:05", "XX9XX", "599", "599", "NM"},
         "<CALL:5>XX9XX <COUNTRY:0> <DXCC:0> <CONT:0> <QSO_DATE:8>20240115 <TIME_ON:4>0805 "
         "<MODE:2>CW <BAND:3>20M <FREQ:2>14 <RST_SENT:3>599 <RST_RCVD:3>599 "
         "<APP_LOGGER32_USER_1:2>NM <SRX_STRING:2>NM <EOR>"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh fake, so asked starts empty every time.
        FakeCountries countries;
        const QStringList lines =
            adifLines(logTableOf({c.row}), d4eri(), "7.1.1.0", countries.lookUp());
        // One row gives 9 lines: header text, ADIF_VER, PROGRAMID, PROGRAMVERSION,
        // APP_ZIR_CATEGORY, CONTEST_ID, EOH and the blank line, so the record sits at index 8.
        ASSERT_EQ(lines.size(), 9);
        // The streamed row identifies which case failed.
        EXPECT_EQ(lines[8], kMine + c.qso) << c.row.join(u'|').toStdString();
    }
}

// QRO raises TX_PWR from kMine's 5 to 100, so the length changes from 1 to 3. The header line at
// index 4 carries the category.
TEST(Adif, QroStationSendsOneHundredWatts) {
    ReportStation station = d4eri();
    station.category = QStringLiteral("QRO");
    FakeCountries countries;
    const QStringList lines =
        adifLines(logTableOf({{"1", "40", "15/01/2024", "08:05", "D8ADO", "", "", "NM"}}), station,
                  "7.1.1.0", countries.lookUp());
    EXPECT_EQ(lines[4], QStringLiteral("<APP_ZIR_CATEGORY:3>QRO"));
    EXPECT_TRUE(lines[8].contains(QStringLiteral(" <TX_PWR:3>100 <MY_STREET:")));
}

TEST(Adif, CallsignTheTableTakesNoLookupForGetsNoCountry) {
    // The table keeps its previous answer for such a callsign; the record must not carry it.
    FakeCountries countries;
    const QStringList lines =
        adifLines(logTableOf({{"1", "40", "15/01/2024", "08:05", "D8ADO", "", "", "NM"},
                              {"2", "40", "15/01/2024", "08:06", "/P", "", "", "NM"},
                              {"3", "40", "15/01/2024", "08:07", "   ", "", "", "NM"}}),
                  d4eri(), "7.1.1.0", countries.lookUp());
    // 8 header lines plus 3 records give 11 lines. Indices 9 and 10 are the "/P" row and the
    // blank-callsign row.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[9].contains(
        QStringLiteral("<CALL:2>/P <COUNTRY:0> <DXCC:0> <CONT:0> <QSO_DATE:8>20240115 ")));
    EXPECT_TRUE(lines[10].contains(
        QStringLiteral("<CALL:0> <COUNTRY:0> <DXCC:0> <CONT:0> <QSO_DATE:8>20240115 ")));
    // Only the first row reached the lookup, so "/P" and a callsign that trims to empty are never
    // looked up.
    EXPECT_EQ(countries.asked, QStringList{"D8ADO"});
}

// What a reader that follows the ADIF rules makes of the file: the header as a header, every
// record's fields as written, every value printable ASCII.
TEST(Adif, AStandardReaderReadsTheHeaderAndEveryField) {
    // Accented names, city and entity test that the export transliterates every value to ASCII.
    const LogTable table = logTableOf({
        {"1", "40", "15/01/2024", "08:05", "D8ADO", "599", "579", "45", "QRP", "Jérôme"},
        {"2", "20", "15/01/2024", "08:06", "DL1ABC", "559", "599", "NM", "QRO", "Lefèvre"},
    });
    ReportStation station = d4eri();
    station.acceptedName = QStringLiteral("Frédérique Lefèvre");
    station.city = QStringLiteral("Saint-Étienne");
    FakeCountries countries;
    // Réunion should come out as Reunion, showing that COUNTRY takes the lookup's entity after
    // transliteration.
    countries.entries["D8ADO"].entity = QStringLiteral("Réunion");
    const QByteArray bytes = adifFile(table, station, "7.1.1.0", countries.lookUp());
    // A UTF-8 byte of 0x80 or above fails the 32..126 range whether char is signed (negative) or
    // unsigned (above 126). The same holds for other control bytes.
    for (const char c : bytes) {
        EXPECT_TRUE((c >= 32 && c <= 126) || c == '\r' || c == '\n') << int(c);
    }

    const test::AdifRead read = test::readAdi(bytes);
    ASSERT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    EXPECT_TRUE(read.hasHeader);
    // headerText is the free text before the first tag, including its CRLF.
    EXPECT_EQ(read.headerText, "VARURAV_UDA ADIF export\r\n");
    EXPECT_EQ(test::adifValue(read.header, "ADIF_VER"), "3.1.3");
    EXPECT_EQ(test::adifValue(read.header, "PROGRAMID"), "VARURAV_UDA");
    EXPECT_EQ(test::adifValue(read.header, "PROGRAMVERSION"), "7.1.1.0");
    ASSERT_EQ(read.records.size(), 2u);
    const test::AdifRead::Fields mine = {
        {"MY_NAME", "Frederique Lefevre"}, {"OPERATOR", "D4ERI"},
        {"MY_STATION", "D4ERI/P"},         {"TX_PWR", "5"},
        {"MY_STREET", "1 rue des Lilas"},  {"MY_CITY", "Saint-Etienne"},
        {"MY_POSTAL_CODE", "69001"},       {"MY_EMAIL", "d4eri@example.org "},
    };
    test::AdifRead::Fields first = mine;
    first.insert(first.end(), {{"CALL", "D8ADO"},
                               {"COUNTRY", "Reunion"},
                               {"DXCC", "227"},
                               {"CONT", "EU"},
                               {"QSO_DATE", "20240115"},
                               {"TIME_ON", "0805"},
                               {"MODE", "CW"},
                               {"BAND", "40M"},
                               {"FREQ", "7"},
                               {"RST_SENT", "599"},
                               {"RST_RCVD", "579"},
                               {"NAME", "Jerome"},
                               {"APP_LOGGER32_USER_1", "45"},
                               {"SRX", "45"},
                               {"SRX_STRING", "45"}});
    EXPECT_EQ(read.records[0], first);
    test::AdifRead::Fields second = mine;
    second.insert(second.end(), {{"CALL", "DL1ABC"},
                                 {"COUNTRY", "Germanland"},
                                 {"DXCC", "230"},
                                 {"CONT", "EU"},
                                 {"QSO_DATE", "20240115"},
                                 {"TIME_ON", "0806"},
                                 {"MODE", "CW"},
                                 {"BAND", "20M"},
                                 {"FREQ", "14"},
                                 {"RST_SENT", "559"},
                                 {"RST_RCVD", "599"},
                                 {"NAME", "Lefevre"},
                                 {"APP_LOGGER32_USER_1", "NM"},
                                 {"SRX_STRING", "NM"}});
    EXPECT_EQ(read.records[1], second);

    // The reader is strict where it matters: a file that begins with "<" has no header, and
    // its header fields fold into the first record.
    const test::AdifRead headless = test::readAdi("<ADIF_VER:5>3.1.3 <EOH>\r\n<CALL:2>F6 <EOR>");
    EXPECT_FALSE(headless.hasHeader);
    EXPECT_FALSE(headless.problem.isEmpty());
}

TEST(Adif, FileGoesBesideTheContestFileAndAnUnreadableCellWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // CountryTable is built over the freshly made temporary folder. The expected bytes use a
    // lookup that places nothing, so this table is expected to place no callsign.
    CountryTable countries(dir.path());
    const LogTable good =
        logTableOf({{"1", "40", "15/01/2024", "08:05", "D8ADO", "599", "599", "NM"}});
    const QString path = writeAdifFile(good, d4eri(), countries, dir.path(), "MYLOG.QRP");
    // The contest file "MYLOG.QRP" gives "MYLOG.ADI" in the same folder.
    EXPECT_EQ(path, dir.filePath("MYLOG.ADI"));
    const QByteArray written = test::readFile(path);
    EXPECT_EQ(written, adifFile(good, d4eri(), programVersion(),
                                [](const QString&) { return CountryResult{}; }));

    // 31 February is not a valid date, so the second row cannot be converted.
    const LogTable bad =
        logTableOf({{"1", "40", "15/01/2024", "08:05", "D8ADO", "599", "599", "NM"},
                    {"2", "40", "31/02/2024", "08:05", "F6ABC", "599", "599", "NM"}});
    try {
        (void)writeAdifFile(bad, d4eri(), countries, dir.path(), "MYLOG.QRP");
        FAIL() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Ligne 2 : '31/02/2024' n'est pas une date correcte"));
    }
    // The earlier export stays whole rather than cut at the bad row.
    EXPECT_EQ(test::readFile(path), written);
}

} // namespace
} // namespace vu
