/*
 * Runs the main window's commands on an Application started in a temporary program folder, with a
 * fixed clock at 10:00 UTC on 1 June 2024 and the network off. SetUp copies the country fixture,
 * fills and accepts the station form, names the log LOG and stores three lines through the entry
 * panel. Tests then open other logs, clear, quit, back up, settle corrections, write a Cabrillo
 * report and cancel the station window. They check the table, the settings file Varurav_UDA.ini,
 * the log file and its copies on disk.
 */
#include "app/application.h"
#include "contest_log/record_file.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vu {
namespace {

// The main window's commands on a started program with a log of three QSOs.
class MainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_volume.isValid());
        // The country file is put into the program folder before startUp runs.
        ASSERT_TRUE(QFile::copy(test::fixture("cty_wt.dat"), m_dir.filePath("cty_wt.dat")));
        app.startUp();
        // The operator is typed and its field left before the station is accepted.
        app.stationForm().setEditOp(QStringLiteral("D4ERI"));
        app.stationForm().editOpExit();
        app.acceptStation();
        // The naming window is opened on the clock's local date and confirmed with the name LOG,
        // which the later tests see as Files/LOG.QRP.
        app.fileNaming().activate(app.session().clock().localNow().date());
        app.fileNaming().setEditNomFichier(QStringLiteral("LOG"));
        app.confirmFileNaming();
        for (const char* call : {"F5AAA", "DL1BBB", "G4CCC"}) {
            // A tick before each call sets the entry row's time before Enter stores it.
            app.session().clock().tick(app.session().table());
            app.session().setEntryText(QString::fromLatin1(call));
            ASSERT_EQ(app.session().pressEnter(), EntryPanel::EnterOutcome::Stored);
        }
    }

    // m_dir is the program folder and m_volume the backup volume. app is declared after them and
    // after time because it is built from their path and address.
    QTemporaryDir m_dir;
    QTemporaryDir m_volume;
    test::FixedTime time{QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC)};
    Application app{{m_dir.path(), &time, false, {}}};
};

TEST_F(MainCommandsTest, OpeningALogSavesItsNameAtOnceAndLoadsIt) {
    const QString other = m_dir.filePath("Files/OTHER.QRP");
    // A header record followed by one 20 m line.
    QByteArray bytes(kRecordSize, '\0');
    bytes += encodeRecord(test::lineRecord("EA3XYZ", "20", {2024, 6, 1}, {9, 0}, "NM", "QRO"));
    test::writeFile(other, bytes);
    // openLog loads the file and also saves its name and folder to the settings at once, and the
    // naming window's name follows.
    app.session().openLog(other);
    // Header row, one line and the entry row: 3 rows.
    EXPECT_EQ(app.session().table().rowCount(), 3);
    EXPECT_EQ(app.session().table().cell(Col::Call, 1), QStringLiteral("EA3XYZ"));
    EXPECT_TRUE(app.session().scoreLabel().startsWith(QStringLiteral("Score = ")));
    IniFile ini(m_dir.filePath("Varurav_UDA.ini"));
    EXPECT_EQ(ini.readString("VGlobales", "NOM_FICHIER", {}), QStringLiteral("OTHER.QRP"));
    EXPECT_EQ(ini.readString("VGlobales", "CHEMIN_FICHIER", {}), m_dir.filePath("Files"));
    EXPECT_EQ(app.fileNaming().editNomFichier(), QStringLiteral("OTHER.QRP"));
}

// A log another program writes into is refused: the window keeps its own file, and logging goes on
// into it.
TEST_F(MainCommandsTest, OpeningALogAnotherProgramWritesIntoKeepsTheCurrentOne) {
    const QString mine = app.session().contestFile().path();
    const QString other = m_dir.filePath("Files/OTHER.QRP");
    test::writeFile(other, QByteArray(kRecordSize, '\0'));
    StationIdentity station;
    LogTable table;
    // This second ContestFile loads OTHER.QRP first, acting as the other program, so the session's
    // openLog must throw.
    ContestFile tool(table, station);
    tool.setLocation(m_dir.filePath("Files"), QStringLiteral("OTHER.QRP"));
    tool.load();
    try {
        app.session().openLog(other);
        ADD_FAILURE() << "opened a file another program writes into";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "Le fichier " + other + " est ouvert par un autre programme");
    }
    // The session keeps its own file, and NOM_FICHIER was never written.
    EXPECT_EQ(app.session().contestFile().path(), mine);
    EXPECT_EQ(IniFile(m_dir.filePath("Varurav_UDA.ini")).readString("VGlobales", "NOM_FICHIER", {}),
              QString());
    app.session().clock().tick(app.session().table());
    app.session().setEntryText(QStringLiteral("EA3XYZ"));
    ASSERT_EQ(app.session().pressEnter(), EntryPanel::EnterOutcome::Stored);
    EXPECT_EQ(test::recordCalls(mine), (QStringList{"F5AAA", "DL1BBB", "G4CCC", "EA3XYZ"}));
    // And the tool cannot write into the window's file.
    ContestFile second(table, station);
    // The exclusion works both ways: a new ContestFile cannot load the file the session holds.
    second.setLocation(m_dir.filePath("Files"), QFileInfo(mine).fileName());
    EXPECT_THROW(second.load(), AppError);
}

TEST_F(MainCommandsTest, ANewLogKeepsOnlyTheHeaderTwice) {
    EXPECT_TRUE(app.session().hasLogLines());
    // clearLog leaves a table of header row and entry row, and a file of exactly two identical
    // header records.
    app.session().clearLog();
    EXPECT_EQ(app.session().table().rowCount(), 2);
    const QByteArray bytes = test::readFile(app.session().contestFile().path());
    ASSERT_EQ(bytes.size(), 2 * kRecordSize);
    EXPECT_EQ(bytes.left(kRecordSize), bytes.mid(kRecordSize));
    app.activateMain();
    EXPECT_FALSE(app.session().hasLogLines());
}

// The commands that wait for the operator's answers stop the tick while they ask and start it
// again however they end.
TEST_F(MainCommandsTest, TheNewLogAndMailCommandsStopTheTickWhileTheyAsk) {
    ContestSession& session = app.session();
    const ContestClock& clock = session.clock();
    ASSERT_TRUE(clock.tickEnabled());
    struct Case {
        const char* answer; // "no", "fails", "yes"
        bool linesAfter;
    };
    // The answer no keeps the lines. The answer fails throws out of newLog and also keeps them.
    // The answer yes clears them. The tick is back on in all three cases.
    const Case cases[] = {{"no", true}, {"fails", true}, {"yes", false}};
    for (const Case& c : cases) {
        int asked = 0;
        const auto confirm = [&] {
            ++asked;
            EXPECT_FALSE(clock.tickEnabled()) << c.answer;
            if (std::string(c.answer) == "fails") {
                throw AppError(QStringLiteral("the box failed"));
            }
            return std::string(c.answer) == "yes";
        };
        if (std::string(c.answer) == "fails") {
            EXPECT_THROW(session.newLog(confirm), AppError);
        } else {
            session.newLog(confirm);
        }
        EXPECT_EQ(asked, 1) << c.answer;
        EXPECT_TRUE(clock.tickEnabled()) << c.answer;
        EXPECT_EQ(session.hasLogLines(), c.linesAfter) << c.answer;
    }
    // An empty log asks nothing.
    session.newLog([] {
        ADD_FAILURE() << "asked on an empty log";
        return true;
    });
    EXPECT_TRUE(clock.tickEnabled());

    // The mail button: refused while no mail can be sent, else a pending correction is settled.
    QStringList refusals;
    // Receives the refusal text, which must be shown while the tick is stopped.
    const auto refused = [&](const QString& text) {
        EXPECT_FALSE(clock.tickEnabled());
        refusals << text;
    };
    const auto noQuestion = [] {
        ADD_FAILURE() << "asked with nothing pending";
        return true;
    };
    // No mail settings yet: mailWanted returns false and reports the refusal once without asking
    // anything.
    EXPECT_FALSE(session.mailWanted(noQuestion, refused));
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.at(0), session.mailButtonRefusal());
    EXPECT_TRUE(clock.tickEnabled());

    test::writeFile(m_dir.filePath("SMTP.csv"), ""); // no provider known: nothing filled in
    // With an email address, server and port accepted, mail is possible, and with nothing pending
    // mailWanted returns true without asking.
    app.stationForm().setEditEmail(QStringLiteral("d4eri@example.org"));
    app.stationForm().setEditSmtp(QStringLiteral("smtp.example.org"));
    app.stationForm().setEditPort(QStringLiteral("25"));
    app.acceptStation();
    EXPECT_TRUE(session.mailWanted(noQuestion, refused));
    session.setEntryText(QStringLiteral("F5ABC"));
    ASSERT_EQ(session.pressEnter(), EntryPanel::EnterOutcome::Stored);
    session.table().setCell(Col::Call, 1, QStringLiteral("F5ABD")); // typed, no Enter
    int asked = 0;
    // With F5ABD typed over row 1, mailWanted asks once. The yes answer stores the correction, so
    // the file's first line becomes F5ABD, and no refusal is added.
    EXPECT_TRUE(session.mailWanted(
        [&] {
            ++asked;
            EXPECT_FALSE(clock.tickEnabled());
            return true;
        },
        refused));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_FALSE(session.hasPendingCorrections());
    EXPECT_EQ(test::recordCalls(session.contestFile().path()).at(0), QStringLiteral("F5ABD"));
    EXPECT_TRUE(clock.tickEnabled());
}

TEST_F(MainCommandsTest, QuitSavesTheSettingsAndLeavesAQuitCopy) {
    // Language 4 is saved to LNG in the Langue section on quit. The log is also copied to its own
    // path plus _Mem, with an empty fourth record after the three lines.
    app.chooseLanguage(4);
    app.session().quit();
    EXPECT_EQ(IniFile(m_dir.filePath("Varurav_UDA.ini")).readInteger("Langue", "LNG", 0), 4);
    EXPECT_EQ(test::recordCalls(app.session().contestFile().path() + QStringLiteral("_Mem")),
              (QStringList{"F5AAA", "DL1BBB", "G4CCC", ""}));
}

TEST_F(MainCommandsTest, TheHelpFileFollowsTheLanguageAndPrefersCompiledHelp) {
    struct Case {
        int language;
        const char* guide; // without extension
    };
    const Case cases[] = {
        {1, "VARURAV_UDA_FR"}, {2, "VARURAV_UDA_EN"}, {3, "VARURAV_UDA_EN"}, {4, "VARURAV_UDA_EN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        app.chooseLanguage(c.language);
        const QString base = m_dir.filePath(QString::fromLatin1(c.guide));
        EXPECT_EQ(app.stationForm().helpFilePath(), base + ".html");
        // A .chm next to the guide takes over from the .html, and removing it brings back the
        // .html for the next language.
        test::writeFile(base + ".chm", "ITSF");
        EXPECT_EQ(app.stationForm().helpFilePath(), base + ".chm");
        ASSERT_TRUE(QFile::remove(base + ".chm"));
    }
}

TEST_F(MainCommandsTest, TicksBackUpOnlyInRealTimeToTheChosenVolume) {
    app.session().setBackupVolume(m_volume.path());
    // In deferred time, five ticks 61 seconds apart write no backup.
    app.session().clock().setDeferredTime();
    for (int minute = 0; minute < 5; ++minute) {
        time.set(time.now().addSecs(61));
        EXPECT_TRUE(app.session().tick().isEmpty());
    }
    EXPECT_TRUE(QDir(m_volume.path()).entryList(QDir::Files).isEmpty());

    app.session().clock().setRealTime();
    // Back in real time, three ticks 61 seconds apart write the numbered backups _01 to _03. The
    // last one holds the three lines and an empty fourth record.
    for (int minute = 0; minute < 3; ++minute) {
        time.set(time.now().addSecs(61));
        EXPECT_TRUE(app.session().tick().isEmpty());
    }
    EXPECT_EQ(QDir(m_volume.path()).entryList(QDir::Files),
              (QStringList{"LOG.QRP_01.sav", "LOG.QRP_02.sav", "LOG.QRP_03.sav"}));
    EXPECT_EQ(test::recordCalls(m_volume.filePath("LOG.QRP_03.sav")),
              (QStringList{"F5AAA", "DL1BBB", "G4CCC", ""}));
}

// The band the operator chose stays through every activation of the main window; only a newly
// opened or cleared log takes the band of its last line.
TEST_F(MainCommandsTest, TheOperatorsBandStaysUntilAnotherLogIsOpened) {
    ContestSession& session = app.session();
    EXPECT_EQ(session.lines().currentBand(), QStringLiteral("40")); // the log's lines' band
    // Index 4 is 10 m, and the two reloads below leave it unchanged.
    session.selectBand(4);
    session.loadLog(); // a box or the examples window closed over the main window
    session.loadLog();
    EXPECT_EQ(session.lines().currentBand(), QStringLiteral("10"));
    EXPECT_EQ(session.table().cell(Col::Band, session.table().entryRow()), QStringLiteral("10"));
    session.setEntryText(QStringLiteral("HA5XX"));
    ASSERT_EQ(session.pressEnter(), EntryPanel::EnterOutcome::Stored);
    // Record 3 is the fourth line, stored on the chosen 10 m.
    EXPECT_EQ(test::lineRecords(session.contestFile().path()).at(3).band, QStringLiteral("10"));

    const QString other = m_dir.filePath("Files/OTHER.QRP");
    QByteArray bytes(kRecordSize, '\0');
    bytes += encodeRecord(test::lineRecord("EA3XYZ", "20", {2024, 6, 1}, {9, 0}, "NM", "QRO"));
    test::writeFile(other, bytes);
    // The newly opened log takes 20 from its last line.
    session.openLog(other);
    EXPECT_EQ(session.lines().currentBand(), QStringLiteral("20"));
    session.selectBand(0);
    // Confirming the naming window counts as opening a log: the band goes from the selected band 0
    // back to the last line's 20.
    app.confirmFileNaming(); // the file naming window's OK
    EXPECT_EQ(session.lines().currentBand(), QStringLiteral("20"));
}

// A report is written from the log as stored: a correction typed but not validated is validated
// or dropped first, and reaches neither a report nor a backup before.
TEST_F(MainCommandsTest, APendingCorrectionIsValidatedOrDroppedBeforeAReport) {
    ContestSession& session = app.session();
    LogTable& table = session.table();
    EXPECT_FALSE(session.hasPendingCorrections());
    table.setCell(Col::Call, 2, QStringLiteral("HA5")); // typed over DL1BBB, no Enter
    EXPECT_TRUE(session.hasPendingCorrections());
    session.setBackupVolume(m_volume.path());
    // A real-time tick a minute later backs up the stored DL1BBB, not the typed HA5.
    time.set(time.now().addSecs(61));
    EXPECT_TRUE(session.tick().isEmpty());
    EXPECT_EQ(test::recordCalls(m_volume.filePath("LOG.QRP_01.sav")).at(1),
              QStringLiteral("DL1BBB"));

    // false drops the correction, so row 2 shows DL1BBB again and the Cabrillo report has no HA5.
    session.settleCorrections(false);
    EXPECT_FALSE(session.hasPendingCorrections());
    EXPECT_EQ(table.cell(Col::Call, 2), QStringLiteral("DL1BBB"));
    EXPECT_FALSE(test::readFile(session.writeCabrillo()).contains("HA5"));

    // true stores the 579 of row 3 (file record 2), but an erased call is put back, so row 1 shows
    // F5AAA again.
    table.setCell(Col::RstRcvd, 3, QStringLiteral("579"));
    table.setCell(Col::Call, 1, QString()); // an erased callsign cannot be validated
    session.settleCorrections(true);
    EXPECT_FALSE(session.hasPendingCorrections());
    EXPECT_EQ(test::lineRecords(session.contestFile().path()).at(2).rstRcvd, QStringLiteral("579"));
    EXPECT_EQ(table.cell(Col::Call, 1), QStringLiteral("F5AAA"));
    EXPECT_TRUE(test::readFile(session.writeCabrillo()).contains("G4CCC"));
}

// "Annuler" of the station window opened on a contest discards its changes and goes back; at the
// first start (nothing open) it ends the program.
TEST_F(MainCommandsTest, CancellingTheStationWindowOnAContestDiscardsItsChanges) {
    StationForm& form = app.stationForm();
    (void)app.activateStation();
    form.setEditOp(QStringLiteral("F6XYZ"));
    form.editOpExit(); // a new operator empties the log on screen
    form.setEditNom(QStringLiteral("Someone"));
    // It returns true because the accepted station is still kept: the operator, the empty name and
    // LOG.QRP are restored.
    EXPECT_TRUE(app.cancelStation());
    EXPECT_EQ(form.editOp(), QStringLiteral("D4ERI"));
    EXPECT_TRUE(form.editNom().isEmpty());
    EXPECT_EQ(app.station().operatorCall, QStringLiteral("D4ERI"));
    EXPECT_EQ(app.fileNaming().fileName(), QStringLiteral("LOG.QRP"));
    EXPECT_EQ(app.session().contestFile().fileName(), QStringLiteral("LOG.QRP"));
    // Back in the main window, both the file and the table still hold G4CCC, so the log emptied on
    // screen was not saved.
    app.activateMain();
    EXPECT_EQ(test::recordCalls(app.session().contestFile().path()).at(2), QStringLiteral("G4CCC"));
    EXPECT_EQ(app.session().table().cell(Col::Call, 3), QStringLiteral("G4CCC"));
    EXPECT_FALSE(app.cancelStation()); // nothing kept any more

    test::FixedTime firstTime{QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::UTC)};
    QTemporaryDir fresh;
    // A fresh program folder with nothing open: cancelling returns false.
    Application first{{fresh.path(), &firstTime, false, {}}};
    first.startUp();
    (void)first.activateStation();
    EXPECT_FALSE(first.cancelStation());
}

} // namespace
} // namespace vu
