/*
 * MainWindow is driven directly, with no program windows and no platform check, through
 * test::ScriptedDialogs, which records errors, messages and questions and answers the questions
 * from a list. The fixture starts the application in a temporary directory at 10:00 on a fixed
 * day, creates the contest file, sets real time and builds the window. It then runs one activation
 * and one timer tick. Tests type into Edit_saisie or press keys in the grid, then compare table
 * cells, labels and the records read back from the contest file.
 */
#include "app/application.h"
#include "contest_log/log_format.h"
#include "support/controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "ui/band_selector.h"
#include "ui/main_window.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace vu {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // The contest file is created before the window exists. The activation and the first tick then
    // happen in that order, so every test starts from the same state.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        app.startUp();
        test::setContestFile(app, m_dir.filePath(QStringLiteral("Files/LOG.QRP")));
        test::changeStation(app, [](StationIdentity& s) {
            s.operatorCall = QStringLiteral("D4ERI");
            s.stationCall = QStringLiteral("D4ERI");
        });
        app.session().contestFile().createNew(app.session().clock().localNow());
        app.session().clock().setRealTime();
        window = std::make_unique<MainWindow>(
            app.session(), app.texts(), MainLabels{app.stationForm(), app.fileNaming()}, dialogs);
        window->FormActivate();
        Timer1Tick();
    }

    // Invoking timeout directly runs one tick synchronously at the fixed time, whether or not the
    // real timer is active.
    void Timer1Tick() {
        QMetaObject::invokeMethod(test::control<QTimer>(*window, "Timer1"), "timeout",
                                  Qt::DirectConnection);
    }

    void type(const QString& text) {
        QTest::keyClicks(test::control<QLineEdit>(*window, "Edit_saisie"), text);
    }
    void enter() {
        QTest::keyClick(test::control<QLineEdit>(*window, "Edit_saisie"), Qt::Key_Return);
    }
    void gridKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(test::control<LogGridView>(*window, "Grille_log"), key, mods);
    }

    // Reads the line records back from the contest file, so a check sees what was actually
    // written, not just the table.
    std::vector<Record> records() { return test::lineRecords(app.session().contestFile().path()); }

    // Declared before app, which takes its path and the time pointer at construction. The window
    // is declared last, so it is destroyed before the session it uses.
    QTemporaryDir m_dir;
    test::FixedTime time{QDateTime(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC)};
    Application app{{m_dir.path(), &time, false, {}}};
    test::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, TypingALineAndEnterStoresItAndOpensAFreshEntryRow) {
    // Letters are upper-cased as they are typed. On Enter, 5 becomes the report sent, 559, and O
    // the category QRO.
    type(QStringLiteral("f5abc 5 o"));
    EXPECT_EQ(test::control<QLineEdit>(*window, "Edit_saisie")->text(),
              QStringLiteral("F5ABC 5 O"));
    enter();
    const LogTable& table = app.session().table();
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.cell(Col::Call, 1), QStringLiteral("F5ABC"));
    EXPECT_EQ(table.cell(Col::Time, 1), QStringLiteral("10:00"));
    EXPECT_EQ(table.cell(Col::RstSent, 1), QStringLiteral("559"));
    EXPECT_EQ(table.cell(Col::Category, 1), QStringLiteral("QRO"));
    EXPECT_TRUE(test::control<QLineEdit>(*window, "Edit_saisie")->text().isEmpty());
    EXPECT_TRUE(test::control<QLabel>(*window, "Label_erreur")->text().isEmpty());
    // The grid shows one row fewer than the table holds. After one QSO its second row, index 1, is
    // current as the new entry row.
    EXPECT_EQ(test::control<LogGridView>(*window, "Grille_log")->model()->rowCount(), 2);
    EXPECT_EQ(test::control<LogGridView>(*window, "Grille_log")->currentIndex().row(), 1);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].call, QStringLiteral("F5ABC"));
}

// What is typed shows the logged calls that hold it, with their bands and the dupe, and the rate
// follows every stored QSO (both QSOs in the clock's minute: 120 an hour).
TEST_F(MainWindowTest, CheckPartialAndTheRateFollowTheEntryLine) {
    const auto* partial = test::control<QLabel>(*window, "Label_partiel");
    const auto* rate = test::control<QLabel>(*window, "Label_cadence");
    EXPECT_EQ(rate->text(), QStringLiteral("Cadence = 0/h   60 min = 0"));
    type(QStringLiteral("F5ABC 5 7"));
    enter();
    type(QStringLiteral("DL1ABC"));
    enter();
    // Two QSOs stored in the same minute of the fixed clock count as 120 an hour, and both are in
    // the last 60 minutes.
    EXPECT_EQ(rate->text(), QStringLiteral("Cadence = 120/h   60 min = 2"));
    const QString band = app.session().lines().currentBand();
    type(QStringLiteral("A"));
    EXPECT_TRUE(partial->text().isEmpty()); // one character is not enough
    // With three characters, ABC matches both calls, each shown with its band and as a dupe. One
    // more character matching neither empties the text.
    type(QStringLiteral("BC"));
    EXPECT_EQ(partial->text(), QStringLiteral("F5ABC NM %1 DUPE   DL1ABC NM %1 DUPE").arg(band));
    type(QStringLiteral("X"));
    EXPECT_TRUE(partial->text().isEmpty());
}

TEST_F(MainWindowTest, ARefusedLineKeepsItsTextAndSelectsToken2) {
    // X in second position is refused with code 22. The line stays as typed and the faulty token
    // is selected for retyping.
    type(QStringLiteral("F5ABC X"));
    enter();
    EXPECT_EQ(test::control<QLineEdit>(*window, "Edit_saisie")->text(), QStringLiteral("F5ABC X"));
    EXPECT_EQ(test::control<QLabel>(*window, "Label_erreur")->text(),
              QStringLiteral("Erreur de saisie 22"));
    EXPECT_EQ(test::control<QLineEdit>(*window, "Edit_saisie")->selectedText(),
              QStringLiteral("X"));
    EXPECT_EQ(app.session().table().rowCount(), 2);
}

TEST_F(MainWindowTest, ARefusalWithCode23LeavesNoSelectionOfAnEarlierCode22) {
    type(QStringLiteral("F5ABC X"));
    enter();
    ASSERT_EQ(test::control<QLineEdit>(*window, "Edit_saisie")->selectedText(),
              QStringLiteral("X"));
    // A four-token line gives code 23. It must clear the selection left by code 22, while the
    // label keeps the earlier message.
    test::control<QLineEdit>(*window, "Edit_saisie")->setText(QStringLiteral("F5ABC 5 7 AB"));
    test::control<QLineEdit>(*window, "Edit_saisie")->setCursorPosition(3);
    enter();
    EXPECT_EQ(app.session().entryPanel().entryError(), 23);
    EXPECT_FALSE(test::control<QLineEdit>(*window, "Edit_saisie")->hasSelectedText());
    EXPECT_EQ(test::control<QLabel>(*window, "Label_erreur")->text(),
              QStringLiteral("Erreur de saisie 22")); // kept
}

TEST_F(MainWindowTest, FailingBackupsShowARedTextUntilOneSucceeds) {
    const QString volume = m_dir.filePath(QStringLiteral("volume"));
    app.session().setBackupVolume(volume); // not there yet
    // Each tick is 61 s after the one before, so every tick falls in a new minute and attempts a
    // backup.
    const auto tickAfter = [&](int seconds) {
        time.set(time.now().addSecs(seconds));
        Timer1Tick();
    };
    tickAfter(61);
    // The first failure opens one error box and shows the red label. Later failures only keep the
    // label, and the first success hides it.
    ASSERT_EQ(dialogs.errors.size(), 1); // one box, the first time
    EXPECT_TRUE(test::control<QLabel>(*window, "Label_sauvegarde")->isVisibleTo(window.get()));
    EXPECT_EQ(test::control<QLabel>(*window, "Label_sauvegarde")->text(),
              QStringLiteral("Sauvegarde impossible"));
    tickAfter(61);
    EXPECT_EQ(dialogs.errors.size(), 1); // then the red text alone
    EXPECT_TRUE(test::control<QLabel>(*window, "Label_sauvegarde")->isVisibleTo(window.get()));
    ASSERT_TRUE(QDir().mkpath(volume));
    tickAfter(61);
    EXPECT_FALSE(test::control<QLabel>(*window, "Label_sauvegarde")->isVisibleTo(window.get()));
}

// Without the country table and the roster every score is wrong: the status bar says so until
// they are there.
TEST_F(MainWindowTest, AMissingCountryTableOrRosterIsSaidInTheStatusBar) {
    EXPECT_TRUE(test::control<QLabel>(*window, "Label_listes")->isVisibleTo(window.get()));
    EXPECT_EQ(test::control<QLabel>(*window, "Label_listes")->text(),
              QString::fromUtf8("Pas de liste des pays : les points des QSO hors continent sont "
                                "faux - Pas de liste des membres : tous les QSO sont comptés NM"));
    // Once the reference data is laid out and the country list is rebuilt, the label goes away at
    // the next keystroke in the entry line.
    test::layReferenceData(m_dir.path());
    app.countries().buildCountryList(false);
    type(QStringLiteral("F5ABC"));
    EXPECT_FALSE(test::control<QLabel>(*window, "Label_listes")->isVisibleTo(window.get()));
}

TEST_F(MainWindowTest, DupePanelFollowsTypingAndBandKeysStopAtTheEnds) {
    type(QStringLiteral("F4ZX"));
    enter();
    type(QStringLiteral("F4Z"));
    EXPECT_TRUE(test::control<QLabel>(*window, "Panel_dupe")->isHidden());
    // The panel appears only once the whole logged call F4ZX is typed: F4Z alone leaves it hidden.
    // Alt+W clears the line and hides it again.
    type(QStringLiteral("X"));
    EXPECT_FALSE(test::control<QLabel>(*window, "Panel_dupe")->isHidden());
    QTest::keyClick(test::control<QLineEdit>(*window, "Edit_saisie"), Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(test::control<QLineEdit>(*window, "Edit_saisie")->text().isEmpty());
    EXPECT_TRUE(test::control<QLabel>(*window, "Panel_dupe")->isHidden());

    // Three Alt+F1 presses stop at the first band, index 0 (80), and six Alt+F2 presses stop at
    // the last, index 4 (10). Extra presses beyond either end change nothing, and the entry row's
    // band follows.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(test::control<QLineEdit>(*window, "Edit_saisie"), Qt::Key_F1,
                        Qt::AltModifier);
    }
    EXPECT_EQ(test::control<BandSelector>(*window, "Grille_band")->selected(), 0);
    EXPECT_EQ(app.session().lines().currentBand(), QStringLiteral("80"));
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(test::control<QLineEdit>(*window, "Edit_saisie"), Qt::Key_F2,
                        Qt::AltModifier);
    }
    EXPECT_EQ(test::control<BandSelector>(*window, "Grille_band")->selected(), 4);
    EXPECT_EQ(app.session().table().cell(Col::Band, app.session().table().entryRow()),
              QStringLiteral("10"));
}

TEST_F(MainWindowTest, DeferredTimeArrowsStepAndEntriesTakeConsecutiveMinutes) {
    // Deferred time enables the picker and stops Timer1. Up followed by Down brings the time back
    // to 10:00.
    QTest::mouseClick(test::control<QToolButton>(*window, "SpeedButton_temps_differe"),
                      Qt::LeftButton);
    EXPECT_TRUE(test::control<QTimeEdit>(*window, "DateTimePicker_time")->isEnabled());
    EXPECT_FALSE(test::control<QTimer>(*window, "Timer1")->isActive());
    QTest::keyClick(test::control<QLineEdit>(*window, "Edit_saisie"), Qt::Key_Up);
    QTest::keyClick(test::control<QLineEdit>(*window, "Edit_saisie"), Qt::Key_Down);
    EXPECT_EQ(test::control<QTimeEdit>(*window, "DateTimePicker_time")->time(), QTime(10, 0));
    // Each QSO stored in deferred time moves the picker one minute on: 10:00, 10:01, 10:02,
    // leaving 10:03 for the next one.
    for (const char* call : {"F5AAA", "F5BBB", "F5CCC"}) {
        type(QString::fromLatin1(call));
        enter();
    }
    EXPECT_EQ(app.session().table().cell(Col::Time, 1), QStringLiteral("10:00"));
    EXPECT_EQ(app.session().table().cell(Col::Time, 2), QStringLiteral("10:01"));
    EXPECT_EQ(app.session().table().cell(Col::Time, 3), QStringLiteral("10:02"));
    EXPECT_EQ(test::control<QTimeEdit>(*window, "DateTimePicker_time")->time(), QTime(10, 3));

    QTest::mouseClick(test::control<QToolButton>(*window, "SpeedButton_temps_reel"),
                      Qt::LeftButton);
    // Back in real time, the picker is disabled and Timer1 restarts. Up is then consumed without
    // changing the picker.
    EXPECT_FALSE(test::control<QTimeEdit>(*window, "DateTimePicker_time")->isEnabled());
    EXPECT_TRUE(test::control<QTimer>(*window, "Timer1")->isActive());
    QTest::keyClick(test::control<QLineEdit>(*window, "Edit_saisie"),
                    Qt::Key_Up); // consumed, nothing else
    EXPECT_EQ(test::control<QTimeEdit>(*window, "DateTimePicker_time")->time(), QTime(10, 3));
}

TEST_F(MainWindowTest, GridKeysCompleteARowSetTheCategoryAndStoreOnEnter) {
    for (const char* call : {"F5AAA", "F5BBB"}) {
        type(QString::fromLatin1(call));
        enter();
    }
    // The file is read before the grid key, to show that a category typed in the grid writes
    // nothing until Enter.
    const QByteArray before = test::readFile(app.session().contestFile().path());
    LogTable& table = app.session().table();
    // "o" in column 8 of line 1: QRO at once, the file untouched.
    test::control<LogGridView>(*window, "Grille_log")
        ->setCurrentIndex(test::control<LogGridView>(*window, "Grille_log")->model()->index(0, 8));
    gridKey(Qt::Key_O);
    EXPECT_EQ(table.cell(Col::Category, 1), QStringLiteral("QRO"));
    EXPECT_EQ(test::readFile(app.session().contestFile().path()), before);
    // Enter on the edited row rewrites its record and moves to column 4 of the next row.
    gridKey(Qt::Key_Return);
    EXPECT_EQ(records()[0].category, QStringLiteral("QRO"));
    EXPECT_EQ(test::control<LogGridView>(*window, "Grille_log")->currentIndex().row(), 1);
    EXPECT_EQ(test::control<LogGridView>(*window, "Grille_log")->currentIndex().column(), 4);

    // Space in column 4 of the entry row completes it.
    table.setCell(Col::Call, 3, QStringLiteral("G3XYZ"));
    test::control<LogGridView>(*window, "Grille_log")
        ->setCurrentIndex(test::control<LogGridView>(*window, "Grille_log")->model()->index(2, 4));
    gridKey(Qt::Key_Space);
    EXPECT_EQ(table.cell(Col::RstSent, 3), QStringLiteral("599"));
    EXPECT_EQ(table.cell(Col::Category, 3), QStringLiteral("QRP"));
    EXPECT_EQ(test::control<LogGridView>(*window, "Grille_log")->currentIndex().column(), 5);
}

TEST_F(MainWindowTest, TimeColumnShowsItsMessageAndIsNotEditable) {
    type(QStringLiteral("F5AAA"));
    enter();
    // A time cell the program makes current shows nothing; one the operator clicks shows the
    // message once.
    test::control<LogGridView>(*window, "Grille_log")
        ->setCurrentIndex(test::control<LogGridView>(*window, "Grille_log")->model()->index(0, 3));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Column 4 is made current first, so the click below lands on a time cell that is not already
    // current.
    test::control<LogGridView>(*window, "Grille_log")
        ->setCurrentIndex(test::control<LogGridView>(*window, "Grille_log")->model()->index(0, 4));
    const QRect cell =
        test::control<LogGridView>(*window, "Grille_log")
            ->visualRect(test::control<LogGridView>(*window, "Grille_log")->model()->index(1, 3));
    QTest::mouseClick(test::control<LogGridView>(*window, "Grille_log")->viewport(), Qt::LeftButton,
                      {}, cell.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Pour modifier une QTR")));
    // Whatever is clicked, the model never flags a time cell as editable.
    EXPECT_FALSE(
        test::control<LogGridView>(*window, "Grille_log")
            ->model()
            ->flags(test::control<LogGridView>(*window, "Grille_log")->model()->index(0, 3)) &
        Qt::ItemIsEditable);
}

TEST_F(MainWindowTest, DeleteAndInsertAskFirstAndKeepABackup) {
    for (const char* call : {"F5AAA", "F5BBB", "F5CCC"}) {
        type(QString::fromLatin1(call));
        enter();
    }
    test::control<LogGridView>(*window, "Grille_log")
        ->setCurrentIndex(test::control<LogGridView>(*window, "Grille_log")->model()->index(1, 4));
    dialogs.answers = {false};
    test::control<QAction>(*window, "Effacercetteligne1")->trigger();
    EXPECT_EQ(app.session().table().cell(Col::Call, 2), QStringLiteral("F5BBB"));
    dialogs.answers = {true};
    gridKey(Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(dialogs.questions.last(), QStringLiteral("Confirmez la suppression de la ligne 2"));
    EXPECT_EQ(app.session().table().cell(Col::Call, 2), QStringLiteral("F5CCC"));
    EXPECT_EQ(records().size(), 2u);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("Files/LOG.BAK"))));

    test::control<LogGridView>(*window, "Grille_log")
        ->setCurrentIndex(test::control<LogGridView>(*window, "Grille_log")->model()->index(0, 4));
    dialogs.answers = {true};
    test::control<QAction>(*window, "Insrerunelignevide1")->trigger();
    EXPECT_TRUE(app.session().table().cell(Col::Call, 1).isEmpty());
    EXPECT_EQ(app.session().table().cell(Col::Call, 2), QStringLiteral("F5AAA"));
    EXPECT_TRUE(records()[0].isBlank());
}

TEST_F(MainWindowTest, ActivationReloadsTheFileAndGivesTheSameScore) {
    for (const char* call : {"F5AAA", "F5BBB"}) {
        type(QString::fromLatin1(call));
        enter();
    }
    const QString score = test::control<QLabel>(*window, "Label_score")->text();
    // setCell changes only the table. FormActivate reloads from the file, so the unvalidated
    // EDITED is lost and the score is the same as before.
    app.session().table().setCell(Col::Call, 1, QStringLiteral("EDITED")); // not validated
    window->FormActivate();
    EXPECT_EQ(app.session().table().cell(Col::Call, 1), QStringLiteral("F5AAA"));
    EXPECT_EQ(test::control<QLabel>(*window, "Label_score")->text(), score);
    // The title holds the program name and version, the session's local date in the system's short
    // format, and the station call.
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Duruvero VED UVE, V:7.1.1.0 (%1)    Station : D4ERI")
                  .arg(QLocale::system().toString(app.session().clock().localNow().date(),
                                                  QLocale::ShortFormat)));
    // The same start date as the station window's title.
    EXPECT_TRUE(window->windowTitle().startsWith(app.stationForm().caption()));
}

} // namespace
} // namespace vu
