/*
 * Drives the program's real windows with Qt Test clicks, key presses and menu actions, then reads
 * back titles, labels, grid layout, window flags and states. Each test gets a fresh WindowsTest: a
 * temporary program folder holding the language files and a country data file, an Application
 * started over that folder with a fixed clock, and a ProgramWindows built over that app and the
 * scripted dialogs. The scripted dialogs take preset answers and folder choices and record the
 * questions, messages and errors shown, which the tests then inspect. The files must be in place
 * before startUp, and the windows are built only after it.
 */
#include "app/application.h"
#include "support/controls.h"
#include "support/scripted_dialogs.h"
#include "support/smtp_sink.h"
#include "support/test_support.h"
#include "ui/examples_window.h"
#include "ui/file_naming_window.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/report_window.h"
#include "ui/station_window.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vu {
namespace {

// Holds one test's program folder, clock, application, dialogs and windows; gtest builds a new one
// for every test, so no state carries between tests.
class WindowsTest : public ::testing::Test {
protected:
    // Any failed ASSERT here stops the test before the application starts.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Lng")));
        const QDir lang(QStringLiteral(VARURAV_SOURCE_DIR "/lang"));
        // Every .ini file in the source lang folder is copied into Lng, so each test can switch
        // language and may delete a file without touching the sources.
        for (const QString& name : lang.entryList({"*.ini"}, QDir::Files)) {
            ASSERT_TRUE(QFile::copy(lang.filePath(name), m_dir.filePath("Lng/" + name)));
        }
        ASSERT_TRUE(QFile::copy(test::fixture("cty_wt.dat"), m_dir.filePath("cty_wt.dat")));
        app.startUp();
        // Built after startUp because the windows take the started app.
        windows = std::make_unique<ProgramWindows>(app, dialogs);
    }

    QTemporaryDir m_dir;
    // A fixed instant, so anything the windows show from the clock is the same on every run.
    test::FixedTime time{QDateTime(QDate(2024, 1, 20), QTime(14, 0), Qt::UTC)};
    // Takes m_dir's path and the address of time, so both must be constructed first; declaring
    // them above app guarantees that.
    Application app{{m_dir.path(), &time, false, {}}};
    test::ScriptedDialogs dialogs;
    // Held through a pointer so it can be created in SetUp, after startUp, not when the fixture is
    // constructed.
    std::unique_ptr<ProgramWindows> windows;
};

TEST_F(WindowsTest, TheExamplesWindowShowsItsCardAndIsNeverDuplicated) {
    ExamplesWindow& examples = windows->examples();
    EXPECT_FALSE(examples.isVisible());
    // The button is clicked twice. The window must still be visible afterwards, so the second
    // click neither hides it nor opens another copy.
    QTest::mouseClick(test::control<QToolButton>(windows->main(), "SpeedButton_aide_saisie"),
                      Qt::LeftButton);
    QTest::mouseClick(test::control<QToolButton>(windows->main(), "SpeedButton_aide_saisie"),
                      Qt::LeftButton);
    EXPECT_TRUE(examples.isVisible());
    EXPECT_EQ(examples.windowTitle(), QStringLiteral("Saisie rapide, exemples"));
    QTableWidget* grid = examples.Grille_infos;
    ASSERT_EQ(grid->rowCount(), 8);
    ASSERT_EQ(grid->columnCount(), 6);
    // Expected pixel widths, in column order.
    const int widths[6] = {200, 35, 80, 50, 50, 80};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(grid->columnWidth(c), widths[c]);
    }
    // Row 7 is the last of the 8 rows. Texts are compared exactly, leading blanks included.
    EXPECT_EQ(grid->item(7, 0)->text(), QStringLiteral("   D4ERI/P   229   359   O"));
    EXPECT_EQ(grid->item(7, 1)->text(), QStringLiteral("--->"));
    EXPECT_EQ(grid->item(7, 5)->text(), QStringLiteral("  QRO"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("   Saisie"));
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), QStringLiteral(" Catégorie"));
    // No edit triggers, so cells cannot be edited by clicking or typing.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QTest::mouseClick(examples.BitBtn_OK, Qt::LeftButton);
    EXPECT_FALSE(examples.isVisible());
    // Escape and Enter close it as well.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // Shown again on each pass because the previous key closed it.
        examples.show();
        QTest::keyClick(&examples, key);
        EXPECT_FALSE(examples.isVisible());
    }
}

// A folder of the operator's own can take the backups: chosen from the list, listed, and used.
TEST_F(WindowsTest, TheBackupListOffersAFolderOfTheOperatorsChoice) {
    StationWindow& station = windows->station();
    QComboBox* list = station.combobox_save;
    // At least two entries: some folder entries and the choice entry, which must be last.
    ASSERT_GE(list->count(), 2);
    EXPECT_EQ(list->itemText(list->count() - 1), QStringLiteral("Choisir un dossier…"));
    QTemporaryDir backups;
    // Choosing the last entry opens the folder dialog, which takes the next entry from
    // dialogs.folders.
    dialogs.folders = {QString()}; // cancelled: nothing changes
    list->setCurrentIndex(list->count() - 1);
    // After a cancel, the list is left with no current item.
    EXPECT_EQ(list->currentIndex(), -1);
    dialogs.folders = {backups.path()};
    list->setCurrentIndex(list->count() - 1);
    // The chosen folder shows as its path followed by " Dossier" and becomes the station form's
    // backup root.
    EXPECT_EQ(list->currentText(), backups.path() + " Dossier");
    EXPECT_EQ(app.stationForm().backupRoot(), backups.path());
    // The choice entry stays last, so another folder can be chosen later.
    EXPECT_EQ(list->itemText(list->count() - 1), QStringLiteral("Choisir un dossier…"));
}

// The file naming window has no buttons in its title bar: OK is its only way on.
TEST_F(WindowsTest, TheFileNamingWindowHasNoTitleBarButtons) {
    FileNamingWindow& naming = windows->fileNaming();
    const Qt::WindowFlags flags = naming.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // A window manager that shows the buttons anyway: they do nothing.
    naming.show();
    // close() returns false when the window refuses to close, and it stays visible.
    EXPECT_FALSE(naming.close());
    EXPECT_TRUE(naming.isVisible());
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        naming.setWindowState(state);
        // Waited for, because the state change goes through the window system; the window must end
        // up back in no state after both minimize and maximize.
        EXPECT_TRUE(test::waitFor([&] { return naming.windowState() == Qt::WindowNoState; }));
    }
}

TEST_F(WindowsTest, TheLanguageMenuSwitchesEveryTextAtOnce) {
    MainWindow& main = windows->main();
    EXPECT_EQ(test::control<QMenu>(main, "Langues1")->title(), QStringLiteral("Langues"));
    // One action changes texts in several windows: the main menu and label, the log grid header,
    // and the examples window's title and header.
    test::control<QAction>(main, "Italien1")->trigger();
    EXPECT_EQ(test::control<QMenu>(main, "Langues1")->title(), QStringLiteral("Lingue"));
    EXPECT_EQ(test::control<QLabel>(main, "Label_temps")->text(), QStringLiteral("Tempo reale"));
    EXPECT_EQ(test::control<LogGridView>(main, "Grille_log")
                  ->model()
                  ->headerData(4, Qt::Horizontal)
                  .toString(),
              QStringLiteral("Nominativo"));
    EXPECT_EQ(windows->examples().windowTitle(), QStringLiteral("Inserimento rapido, esempi"));
    EXPECT_EQ(windows->examples().Grille_infos->horizontalHeaderItem(4)->text(),
              QStringLiteral("   RST ric."));
    test::control<QAction>(main, "Anglais1")->trigger();
    EXPECT_EQ(test::control<QMenu>(main, "Langues1")->title(), QStringLiteral("Languages"));
    // Switching language also reaches the station window.
    EXPECT_EQ(windows->station().Label_station->text(), QStringLiteral("Station on the air"));
    // In deferred-time mode a new language still shows its real-time text in the mode label.
    QTest::mouseClick(test::control<QToolButton>(main, "SpeedButton_temps_differe"),
                      Qt::LeftButton);
    test::control<QAction>(main, "Franais1")->trigger();
    EXPECT_EQ(test::control<QMenu>(main, "Langues1")->title(), QStringLiteral("Langues"));
    // Compared with the app's own message text, not a literal, so the check follows whatever the
    // French file holds.
    EXPECT_EQ(test::control<QLabel>(main, "Label_temps")->text(),
              app.texts().message(MessageText::TpsReel));
}

TEST_F(WindowsTest, TheMainWindowsLabelsFollowTheirWindowsRulesAndTheClocksMode) {
    StationWindow& station = windows->station();
    QTest::keyClicks(station.Edit_op, "d4eri");
    // The expected label below implies that the station field already holds the operator call in
    // capitals; end(false) moves the cursor past it so "/P " is appended.
    station.Edit_station->end(false);
    QTest::keyClicks(station.Edit_station, "/P ");
    MainWindow& main = windows->main();
    // The station label shows the station field as typed; the OK's trimmed value stays out of it.
    EXPECT_EQ(test::control<QLabel>(main, "Label_station")->text(), QStringLiteral("D4ERI/P "));
    QTest::mouseClick(station.Button_quit, Qt::LeftButton);
    // Pressing OK leaves the label exactly as typed, trailing blank included.
    EXPECT_EQ(test::control<QLabel>(main, "Label_station")->text(), QStringLiteral("D4ERI/P "));
    EXPECT_EQ(test::control<QLabel>(main, "Label_categorie")->text(), app.station().category);

    // The file label as typed in the file naming window, blanks and all.
    FileNamingWindow& naming = windows->fileNaming();
    // Cleared first so the typed text replaces the field's default.
    naming.Edit_nom_fichier->clear();
    QTest::keyClicks(naming.Edit_nom_fichier, "  ZIV_URU_TEST  ");
    QTest::mouseClick(naming.BitBtn_fichier_close, Qt::LeftButton);
    EXPECT_EQ(test::control<QLabel>(main, "Label_nomfichier")->text(),
              QStringLiteral("  ZIV_URU_TEST  "));

    // Deferred time, then back round the road: real time again, and the label says so.
    QTest::mouseClick(test::control<QToolButton>(main, "SpeedButton_temps_differe"),
                      Qt::LeftButton);
    // The mode label switches to the deferred-time text.
    EXPECT_EQ(test::control<QLabel>(main, "Label_temps")->text(),
              app.texts().message(MessageText::TpsDiffere));
    // SpeedButton1, the station OK, then the file naming close, in that order, lead back to real
    // time.
    QTest::mouseClick(test::control<QToolButton>(main, "SpeedButton1"), Qt::LeftButton);
    QTest::mouseClick(station.Button_quit, Qt::LeftButton);
    QTest::mouseClick(naming.BitBtn_fichier_close, Qt::LeftButton);
    EXPECT_TRUE(app.session().clock().isRealTime());
    EXPECT_EQ(test::control<QLabel>(main, "Label_temps")->text(),
              app.texts().message(MessageText::TpsReel));
}

TEST_F(WindowsTest, WithoutAViewerTheHelpButtonSaysWhereTheGuideIs) {
    const QByteArray path = qgetenv("PATH");
    // PATH points at a folder that does not exist, so no viewer program can be found.
    qputenv("PATH", m_dir.filePath("no-programs-here").toLocal8Bit());
    QTest::mouseClick(test::control<QToolButton>(windows->main(), "SpeedButton_help"),
                      Qt::LeftButton);
    // Restored before the ASSERT below, so an early return from a failed assertion cannot leave
    // PATH changed.
    qputenv("PATH", path);
    // The message may come after the click returns; this waits up to 5 seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 5000));
    EXPECT_TRUE(dialogs.messages.last().startsWith(QStringLiteral("Aucun programme")));
    // The message ends with the help file's path.
    EXPECT_TRUE(dialogs.messages.last().endsWith(app.stationForm().helpFilePath()));
}

TEST_F(WindowsTest, TheCabrilloPreviewShowsTheFileAsPlainText) {
    test::changeStation(app, [](StationIdentity& s) {
        s.operatorCall = QStringLiteral("D4ERI");
        s.stationCall = QStringLiteral("D4ERI");
    });
    test::setContestFile(app, m_dir.filePath("Files/LOG.QRP"));
    const QString cabrillo = app.session().writeCabrillo();
    // Called directly to run the window's activation step before the image is clicked to open the
    // preview.
    windows->report().FormActivate();
    QTest::mouseClick(windows->report().Image1, Qt::LeftButton);
    auto* preview =
        windows->report().findChild<QPlainTextEdit*>(QStringLiteral("Cabrillo_preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->isReadOnly());
    // The preview must begin with the Cabrillo 3.0 header line.
    EXPECT_TRUE(preview->toPlainText().startsWith(QStringLiteral("START-OF-LOG: 3.0")));
    // On failure, every recorded error is printed.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// The findings of the check stand above the message; a report with an error goes only after the
// operator said so, asked once per send.
TEST_F(WindowsTest, TheReportWindowShowsTheFindingsAndAsksBeforeSendingAnError) {
    test::SmtpSink sink;
    // A port of zero means the sink is not listening, so the test stops here.
    ASSERT_NE(sink.port(), 0);
    app.session().setReportMailOptions({QStringLiteral("checker@example.org"), 5000, 20000});
    test::changeStation(app, [](StationIdentity& s) {
        s.operatorCall = QStringLiteral("D4ERI");
        s.stationCall = QStringLiteral("D4ERI");
        s.clubNumber = QStringLiteral("12");
    });
    StationMail mail = app.stationMail();
    mail.email = QStringLiteral("d4eri@example.org");
    // The edited copy is written back, so the station has an e-mail address while its other mail
    // fields stay as they were.
    app.stationForm().restoreMail(mail);
    app.stationForm().setEditAD1(QStringLiteral("1 rue des Lilas"));
    // The send goes to the local sink's port on the loopback address.
    app.stationForm().setEditSmtp(QStringLiteral("127.0.0.1"));
    app.stationForm().setEditPort(QString::number(sink.port()));
    test::setContestFile(app, m_dir.filePath("Files/LOG.QRP"));
    ReportWindow& report = windows->report();
    report.show();

    // No name: an error.
    report.FormActivate();
    EXPECT_TRUE(report.Memo_verification->isVisible());
    // No name has been set, so the check reports NAME as an error.
    EXPECT_EQ(report.Memo_verification->toPlainText(), "error: NAME is empty");
    // The confirmation question is answered No.
    dialogs.answers = {false};
    QTest::mouseClick(report.Button_envoi, Qt::LeftButton);
    EXPECT_EQ(dialogs.questions,
              QStringList{"Le compte rendu contient des erreurs. Envoyer quand même ?"});
    // A refused send shows no message, the window stays open, and the sink receives nothing.
    EXPECT_TRUE(dialogs.messages.isEmpty()); // nothing sent, nothing failed
    EXPECT_TRUE(report.isVisible());
    EXPECT_EQ(sink.messageCount(), 0);

    dialogs.answers = {true};
    QTest::mouseClick(report.Button_envoi, Qt::LeftButton);
    // A second question is recorded: the confirmation is asked again on each send, not remembered.
    EXPECT_EQ(dialogs.questions.size(), 2);
    // After one accepted send, the sink holds message 1; the second send below gives message 2.
    EXPECT_FALSE(sink.message(1).isEmpty());
    // The window hides only when the send's worker finishes, so this is waited for.
    EXPECT_TRUE(test::waitFor([&] { return !report.isVisible(); })); // the send's worker ended
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();

    // A warning only: shown, and the send asks nothing.
    app.stationForm().setEditNom(QStringLiteral("Éric"));
    app.stationForm().setEditAD1(QString());
    report.show();
    report.FormActivate();
    EXPECT_EQ(report.Memo_verification->toPlainText(), "warning: ADDRESS is empty");
    QTest::mouseClick(report.Button_envoi, Qt::LeftButton);
    // Still two questions: a report with only warnings is sent without asking.
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_FALSE(sink.message(2).isEmpty());
    EXPECT_TRUE(test::waitFor([&] { return !report.isVisible(); }));

    // Nothing to say: the findings are out of the way.
    app.stationForm().setEditAD1(QStringLiteral("1 rue des Lilas"));
    report.show();
    report.FormActivate();
    // With no findings, the findings box is hidden.
    EXPECT_FALSE(report.Memo_verification->isVisible());
}

TEST_F(WindowsTest, AMissingLanguageFileGivesQuestionMarksAndTheExamplesDefaults) {
    // Removes the file that the English entry loads.
    ASSERT_TRUE(QFile::remove(m_dir.filePath("Lng/F_EN_ZUZUDER.ini")));
    MainWindow& main = windows->main();
    test::control<QAction>(main, "Anglais1")->trigger();
    EXPECT_EQ(test::control<QMenu>(main, "Langues1")->title(), QStringLiteral("??"));
    EXPECT_EQ(test::control<LogGridView>(main, "Grille_log")
                  ->model()
                  ->headerData(4, Qt::Horizontal)
                  .toString(),
              QStringLiteral("??"));
    // The examples window keeps its built-in French title and headers.
    EXPECT_EQ(windows->examples().windowTitle(), QStringLiteral("Saisie rapide, exemples"));
    EXPECT_EQ(windows->examples().Grille_infos->horizontalHeaderItem(0)->text(),
              QStringLiteral("   Saisie"));
}

} // namespace
} // namespace vu
