// The windows on a real X desktop (Xvfb with a window manager): activation, focus, modal boxes,
// dialogs and the grid's editor behave there as the operator sees them, which the offscreen
// platform does not show.
#include "app/application.h"
#include "contest_log/record_file.h"
#include "support/controls.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "ui/dialogs.h"
#include "ui/examples_window.h"
#include "ui/file_naming_window.h"
#include "ui/log_grid_delegate.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/report_window.h"
#include "ui/station_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace vu {
namespace {

using test::waitFor;

// True only when the platform's focus window is this widget's native window. The first check keeps
// a widget with no native window from matching a null focus window, since windowHandle() would
// also be null.
bool hasFocus(QWidget* window) {
    return QGuiApplication::focusWindow() != nullptr &&
           QGuiApplication::focusWindow() == window->windowHandle();
}

// Answers every modal box or dialog of the program once the window manager has given it the
// keyboard, as an operator would, and remembers what each said.
class BoxAnswerer {
public:
    // What to do with a box; the default presses Enter on its focused button.
    std::function<void(QWidget* box)> answer = [](QWidget*) {
        // poll checks that a focus widget exists before calling answer, so this Return always has
        // a target.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    // Text of each box answered, in the order answered: a message box's text, or the window title
    // of any other dialog. Tests wait on its size to know that a box came and was answered.
    QStringList texts;

    // Polling starts at construction and runs only while the event loop runs, so the answerer must
    // exist before the action that opens a box. The lambda captures this; the QTimer member makes
    // the class non-copyable, which keeps that pointer valid.
    BoxAnswerer() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

private:
    // A box is answered once, and only after the window manager has given it the keyboard and a
    // focus widget exists. Answering sooner would send the key to a window that cannot take it
    // yet.
    void poll() {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || box == m_answered || !hasFocus(box) ||
            QApplication::focusWidget() == nullptr) {
            return;
        }
        // Marked before answer runs. Key clicks inside answer can process events and call poll
        // again, and this skips the same box. As a QPointer it becomes null when the box is
        // destroyed, so a later box cannot be mistaken for it.
        m_answered = box;
        const auto* message = qobject_cast<QMessageBox*>(box);
        // qobject_cast gives null for dialogs that are not QMessageBox, such as file dialogs;
        // their title is kept instead.
        texts << (message != nullptr ? message->text() : box->windowTitle());
        answer(box);
    }

    QTimer m_timer;
    QPointer<QWidget> m_answered;
};

// Each test gets its own program folder in a fresh temporary directory and an Application started
// offline on the fixed clock. Windows exist only after a test calls startWindows or startOnLog.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs the real X server that scripts/test starts";
        }
        // m_folder is derived from m_dir, so nothing below is meaningful if the temporary
        // directory could not be made.
        ASSERT_TRUE(m_dir.isValid());
        test::layShippedProgramFolder(m_folder);
        app = test::startOffline(m_folder, time);
    }

    // The windows get the real QtDialogs, so every box is a genuine modal widget that a
    // BoxAnswerer must answer, or the test blocks inside it.
    void startWindows() { windows = std::make_unique<ProgramWindows>(*app, dialogs); }

    // The main window on a fresh log, as the file naming window's OK leaves it.
    MainWindow& startOnLog() {
        // The operator call, contest file, file name and folder are all set before the windows
        // exist. The naming window's close button then leaves the main window on that log. The
        // returned reference stays valid while windows lives.
        app->stationForm().setEditOp(QStringLiteral("D4ERI"));
        test::setContestFile(*app, m_folder + QStringLiteral("/Files/LOG.QRP"));
        app->fileNaming().setEditNomFichier(QStringLiteral("LOG"));
        app->fileNaming().setEditChemin(m_folder + QStringLiteral("/Files"));
        startWindows();
        windows->fileNaming().show();
        QTest::mouseClick(windows->fileNaming().BitBtn_fichier_close, Qt::LeftButton);
        MainWindow& main = windows->main();
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // returns a reference; a failure is recorded and the test goes on.
        EXPECT_TRUE(waitFor([&] { return hasFocus(&main); }));
        return main;
    }

    // Typing the line and pressing Return is how the operator stores one QSO from the entry field.
    void log(MainWindow& main, const QString& line) {
        QTest::keyClicks(test::control<QLineEdit>(main, "Edit_saisie"), line);
        QTest::keyClick(test::control<QLineEdit>(main, "Edit_saisie"), Qt::Key_Return);
    }

    // Where a cell of the log grid is, in the viewport (table row).
    static QPoint cellAt(MainWindow& main, int col, int tableRow) {
        // Table rows count from 1 and model rows from 0. For example, cellAt(main, 3, 2) is the
        // centre of model index (1, 3), in viewport coordinates as mouse clicks on the viewport
        // need them.
        return test::control<LogGridView>(main, "Grille_log")
            ->visualRect(
                test::control<LogGridView>(main, "Grille_log")->model()->index(tableRow - 1, col))
            .center();
    }

    // The event loop runs a while longer: what was to follow a box has happened by then.
    static void settle() { QTest::qWait(400); }

    // Declared before m_folder, because members are built in declaration order and m_folder's
    // initializer reads m_dir's path.
    QTemporaryDir m_dir;
    QString m_folder = m_dir.filePath(QStringLiteral("program"));
    // A fixed clock: tests move it with time.set, so that each direct Timer1 tick falls in the
    // minute they choose.
    test::FixedTime time{QDateTime(QDate(2024, 1, 20), QTime(14, 0), Qt::UTC)};
    QtDialogs dialogs;
    // Declared before windows, so windows, which are built on *app, are destroyed first.
    std::unique_ptr<Application> app;
    std::unique_ptr<ProgramWindows> windows;
};

TEST_F(DesktopTest, FirstStartAsksForTheCallsignOnceAndTheOperatorCanTypeIt) {
    // On a first start the station is empty. One box asking for the callsign is expected; Enter
    // answers it and the keyboard lands in the station window. settle then checks that the box
    // does not come back, and lowercase typing shows up in upper case in Edit_op.
    BoxAnswerer boxes;
    startWindows();
    windows->start();
    StationWindow& station = windows->station();
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1 && hasFocus(&station); }));
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("Saisissez votre CALL")));
    settle();
    EXPECT_EQ(boxes.texts.size(), 1) << "the message came back";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("f1isa"));
    EXPECT_EQ(station.Edit_op->text(), QStringLiteral("F1ISA"));
}

// Opened during a contest, the station window's "Annuler" (right after OK in the keyboard order)
// discards what was typed and goes back to the contest; Enter in a field presses OK.
TEST_F(DesktopTest, TheStationWindowsAnnulerGoesBackToTheContestAndEnterPressesOk) {
    MainWindow& main = startOnLog();
    log(main, QStringLiteral("F5AAA"));
    bool quit = false;
    QObject::connect(windows.get(), &ProgramWindows::quitRequested, [&quit] { quit = true; });
    StationWindow& station = windows->station();
    // The keyboard order checked here is Button_quit, then BitBtn1, which the comment above calls
    // OK, then Annuler.
    EXPECT_EQ(station.Button_quit->nextInFocusChain(), station.BitBtn1);

    test::control<QAction>(main, "Accesficheinfos1")->trigger();
    ASSERT_TRUE(waitFor([&] { return hasFocus(&station); }));
    station.Edit_nom->setFocus();
    QTest::keyClicks(station.Edit_nom, QStringLiteral("Someone"));
    // BitBtn1 is Annuler: the name typed must not reach the station form, and the window hides
    // without asking the program to quit.
    QTest::mouseClick(station.BitBtn1, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return hasFocus(&main); }));
    EXPECT_FALSE(quit);
    EXPECT_FALSE(station.isVisible());
    EXPECT_TRUE(app->stationForm().editNom().isEmpty());
    log(main, QStringLiteral("F5BBB"));
    // The second stored call proves that logging goes on normally after coming back from the
    // station window.
    EXPECT_EQ(test::recordCalls(app->session().contestFile().path()).at(1),
              QStringLiteral("F5BBB"));

    test::control<QAction>(main, "Accesficheinfos1")->trigger();
    ASSERT_TRUE(waitFor([&] { return hasFocus(&station); }));
    station.Edit_nom->setFocus();
    QTest::keyClicks(station.Edit_nom, QStringLiteral("Jean"));
    // Return inside a field acts as OK: the typed name reaches the station identity and the file
    // naming window takes the keyboard next.
    QTest::keyClick(station.Edit_nom, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return hasFocus(&windows->fileNaming()); }));
    EXPECT_EQ(app->station().operatorName, QStringLiteral("Jean"));
    EXPECT_FALSE(quit);
}

TEST_F(DesktopTest, ATimeCellClickedShowsItsMessageOnceAndNoBackupRunsMeanwhile) {
    BoxAnswerer boxes;
    // The backup volume exists before the windows start, so the first tick can write a backup into
    // it.
    const QString volume = m_dir.filePath(QStringLiteral("volume"));
    ASSERT_TRUE(QDir().mkpath(volume));
    app->session().setBackupVolume(volume);
    MainWindow& main = startOnLog();
    for (const char* call : {"F5AAA", "F5BBB", "F5CCC"}) {
        log(main, QString::fromLatin1(call));
    }
    // The table holds two rows more than the stored QSOs; the main window tests show the same,
    // with 3 rows after one QSO.
    ASSERT_EQ(app->session().table().rowCount(), 5);
    // Invoking the timer's timeout directly runs one tick synchronously under the fixed clock,
    // instead of waiting for the real timer. This first tick writes one backup file.
    QMetaObject::invokeMethod(test::control<QTimer>(main, "Timer1"), "timeout",
                              Qt::DirectConnection);
    const auto backups = [&] { return QDir(volume).entryList(QDir::Files).size(); };
    ASSERT_EQ(backups(), 1);

    // While the message is open, a tick a minute later does nothing.
    boxes.answer = [&](QWidget* box) {
        // Two minutes later, this tick would make a backup if nothing held it back, so the count
        // staying at 1 shows that the open box blocks it.
        time.set(time.now().addSecs(120));
        QMetaObject::invokeMethod(test::control<QTimer>(main, "Timer1"), "timeout",
                                  Qt::DirectConnection);
        EXPECT_EQ(backups(), 1) << "a backup ran inside the message box";
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTest::mouseClick(test::control<LogGridView>(main, "Grille_log")->viewport(), Qt::LeftButton,
                      {}, cellAt(main, 3, 2));
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1 && hasFocus(&main); }));
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Pour modifier une QTR")));
    settle();
    EXPECT_EQ(boxes.texts.size(), 1) << "the message came back";

    // The next tick backs up the whole log.
    QMetaObject::invokeMethod(test::control<QTimer>(main, "Timer1"), "timeout",
                              Qt::DirectConnection);
    // Once the box is closed, a tick at the same advanced time does back up. The last file in name
    // order is taken as the newest backup, and its first three calls must be the whole log.
    ASSERT_EQ(backups(), 2);
    const QStringList files = QDir(volume).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(test::recordCalls(volume + u'/' + files.last()).mid(0, 3),
              (QStringList{"F5AAA", "F5BBB", "F5CCC"}));
}

TEST_F(DesktopTest, TypingIntoAGridCellKeepsEveryCharacterThroughTheTicks) {
    MainWindow& main = startOnLog();
    log(main, QStringLiteral("F5AAA"));
    log(main, QStringLiteral("F5BBB"));
    QTest::mouseClick(test::control<LogGridView>(main, "Grille_log")->viewport(), Qt::LeftButton,
                      {}, cellAt(main, 6, 1));
    ASSERT_TRUE(
        waitFor([&] { return test::control<LogGridView>(main, "Grille_log")->hasFocus(); }));
    // Every keystroke is followed by a tick a minute later. A tick that reset the open editor
    // would lose a digit, so the cell must end with all three.
    for (const char key : {'5', '7', '9'}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        time.set(time.now().addSecs(61)); // the entry row's time changes at each tick
        QMetaObject::invokeMethod(test::control<QTimer>(main, "Timer1"), "timeout",
                                  Qt::DirectConnection);
    }
    EXPECT_EQ(app->session().table().cell(Col::RstRcvd, 1), QStringLiteral("579"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QByteArray bytes = test::readFile(app->session().contestFile().path());
    ASSERT_GE(bytes.size(), 2 * kRecordSize);
    EXPECT_EQ(decodeRecord(bytes.constData() + kRecordSize).rstRcvd, QStringLiteral("579"));
}

TEST_F(DesktopTest, AfterEnterTheGridEditorIsOpenAndTheKeyboardStaysInTheEntryField) {
    MainWindow& main = startOnLog();
    log(main, QStringLiteral("F5AAA"));
    // The cast relies on the grid's delegate being a LogGridDelegate, the only way to see the
    // editor it keeps open.
    auto* delegate = static_cast<LogGridDelegate*>(
        test::control<LogGridView>(main, "Grille_log")->itemDelegate());
    ASSERT_TRUE(waitFor(
        [&] { return delegate->openEditor() != nullptr && delegate->openEditor()->isVisible(); }));
    // currentIndex is 0-based and entryRow 1-based, hence the +1: the editor opens on the entry
    // row.
    EXPECT_EQ(test::control<LogGridView>(main, "Grille_log")->currentIndex().row() + 1,
              app->session().table().entryRow());
    settle();
    // After settle, the open editor still must not take the keyboard from the entry field, or the
    // next call typed would go into the grid.
    EXPECT_EQ(QApplication::focusWidget(), test::control<QLineEdit>(main, "Edit_saisie"));
    EXPECT_TRUE(delegate->openEditor()->isVisible());
    log(main, QStringLiteral("F5BBB")); // the next QSO goes in as usual
    EXPECT_EQ(app->session().table().cell(Col::Call, 2), QStringLiteral("F5BBB"));
}

TEST_F(DesktopTest, ComingBackFromAnotherProgramKeepsACorrectionNotYetValidated) {
    MainWindow& main = startOnLog();
    log(main, QStringLiteral("F5AAA"));
    QTest::mouseClick(test::control<LogGridView>(main, "Grille_log")->viewport(), Qt::LeftButton,
                      {}, cellAt(main, 5, 1));
    for (const char key : {'3', '3', '9'}) {
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    // The correction is typed but not validated: the table holds it and the file does not yet.
    ASSERT_EQ(app->session().table().cell(Col::RstSent, 1), QStringLiteral("339"));

    QProcess other;
    // xmessage runs under the instance name "other" so that xdotool can find it. windowactivate
    // with --sync waits until the window manager has activated it, after which this program has no
    // focus window.
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("other"),
                                             QStringLiteral("another program")});
    ASSERT_TRUE(other.waitForStarted());
    QProcess::execute(QStringLiteral("xdotool"),
                      {"search", "--sync", "--classname", "other", "windowactivate", "--sync"});
    ASSERT_TRUE(waitFor([] { return QGuiApplication::focusWindow() == nullptr; }));
    // Coming back the way an operator would: the window is activated again and must regain the
    // keyboard.
    main.activateWindow();
    ASSERT_TRUE(waitFor([&] { return hasFocus(&main); }));
    settle();
    // The other program is killed only after the main window has had its activation and settle, so
    // its exit cannot interfere with what was checked.
    other.kill();
    other.waitForFinished();

    EXPECT_EQ(app->session().table().cell(Col::RstSent, 1), QStringLiteral("339"))
        << "the log was reloaded";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QByteArray bytes = test::readFile(app->session().contestFile().path());
    EXPECT_EQ(decodeRecord(bytes.constData() + kRecordSize).rstSent, QStringLiteral("339"));
}

TEST_F(DesktopTest, AFailedStoreLeavesTheLineInTheEntryRowAfterTheErrorBox) {
    BoxAnswerer boxes;
    MainWindow& main = startOnLog();
    log(main, QStringLiteral("F5AAA"));
    // Removing the log's folder after one good QSO makes the next store fail, and the error box is
    // answered with Enter.
    ASSERT_TRUE(QDir(m_folder + QStringLiteral("/Files")).removeRecursively());
    log(main, QStringLiteral("F5BBB 5 7"));
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1 && hasFocus(&main); }));
    settle();
    // The refused line must survive the box, both in the entry field and in the table's entry row,
    // so the operator can retry without retyping.
    EXPECT_EQ(test::control<QLineEdit>(main, "Edit_saisie")->text(), QStringLiteral("F5BBB 5 7"));
    EXPECT_EQ(app->session().table().cell(Col::Call, app->session().table().entryRow()),
              QStringLiteral("F5BBB"));
}

TEST_F(DesktopTest, TheRightClickMenuActsOnTheLineClicked) {
    BoxAnswerer boxes;
    boxes.answer = [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }; // No
    MainWindow& main = startOnLog();
    for (const char* call : {"F5AAA", "F5BBB", "F5CCC"}) {
        log(main, QString::fromLatin1(call));
    }
    QTest::mouseClick(test::control<LogGridView>(main, "Grille_log")->viewport(), Qt::LeftButton,
                      {}, cellAt(main, 4, 2));
    // A right-click on line 1 and its menu, whichever line is current.
    const auto popUpOnLine1 = [&] {
        const QPoint row1 = cellAt(main, 6, 1);
        // QTest mouse events produce no context-menu event, so one is sent explicitly between the
        // press and the release, as a real right click would deliver them.
        QTest::mousePress(test::control<LogGridView>(main, "Grille_log")->viewport(),
                          Qt::RightButton, {}, row1);
        QContextMenuEvent menuEvent(
            QContextMenuEvent::Mouse, row1,
            test::control<LogGridView>(main, "Grille_log")->viewport()->mapToGlobal(row1));
        QApplication::sendEvent(test::control<LogGridView>(main, "Grille_log")->viewport(),
                                &menuEvent);
        QTest::mouseRelease(test::control<LogGridView>(main, "Grille_log")->viewport(),
                            Qt::RightButton, {}, row1);
        // An ASSERT inside this lambda returns only from the lambda, so a failure here is recorded
        // but the test body goes on.
        ASSERT_TRUE(waitFor([&] { return test::control<QMenu>(main, "PopupMenu1")->isVisible(); }));
        EXPECT_EQ(test::control<LogGridView>(main, "Grille_log")->currentIndex().row() + 1, 1);
        test::control<QMenu>(main, "PopupMenu1")->close();
    };
    popUpOnLine1();
    test::control<QAction>(main, "Effacercetteligne1")->trigger();
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1 && hasFocus(&main); }));
    EXPECT_EQ(boxes.texts[0], QStringLiteral("Confirmez la suppression de la ligne 1"));
    settle(); // the activation that follows the box takes the current cell to the entry row
    popUpOnLine1();
    test::control<QAction>(main, "Insrerunelignevide1")->trigger();
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 2; }));
    EXPECT_EQ(boxes.texts[1], QStringLiteral("Confirmez l'insertion d'une ligne avant la ligne 1"));
    EXPECT_EQ(test::recordCalls(app->session().contestFile().path()).at(0),
              QStringLiteral("F5AAA")); // both answered No
}

// After a correction validated in the grid the next call typed goes to the entry line, and
// Escape in the grid's editor gives the cell back what it held.
TEST_F(DesktopTest, AfterAGridCorrectionTheKeyboardIsInTheEntryLineAndEscapeUndoesAnEdit) {
    MainWindow& main = startOnLog();
    for (const char* call : {"F5AAA", "F5BBB", "F5CCC"}) {
        log(main, QString::fromLatin1(call));
    }
    QTest::mouseClick(test::control<LogGridView>(main, "Grille_log")->viewport(), Qt::LeftButton,
                      {}, cellAt(main, 6, 1));
    ASSERT_TRUE(waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("579"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        return QApplication::focusWidget() == test::control<QLineEdit>(main, "Edit_saisie");
    }));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), test::control<QLineEdit>(main, "Edit_saisie"));
    log(main, QStringLiteral("HA5AA"));
    const QStringList calls = test::recordCalls(app->session().contestFile().path());
    // HA5AA becomes the fourth record, so the validated correction did not divert the next call
    // typed.
    EXPECT_EQ(calls.mid(0, 4), (QStringList{"F5AAA", "F5BBB", "F5CCC", "HA5AA"}));
    EXPECT_EQ(test::lineRecords(app->session().contestFile().path())[0].rstRcvd,
              QStringLiteral("579"));

    QTest::mouseClick(test::control<LogGridView>(main, "Grille_log")->viewport(), Qt::LeftButton,
                      {}, cellAt(main, 4, 2));
    ASSERT_TRUE(waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    // Each character typed in the editor reaches the table at once, so XX is seen before
    // validation. Escape must then restore F5BBB and leave nothing pending.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XX"));
    ASSERT_EQ(app->session().table().cell(Col::Call, 2), QStringLiteral("XX"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(app->session().table().cell(Col::Call, 2), QStringLiteral("F5BBB"));
    EXPECT_FALSE(app->session().hasPendingCorrections());

    // The time-mode buttons take no focus: the keyboard goes back to the entry line.
    QTest::mouseClick(test::control<LogGridView>(main, "Grille_log")->viewport(), Qt::LeftButton,
                      {}, cellAt(main, 5, 2));
    QTest::mouseClick(test::control<QToolButton>(main, "SpeedButton_temps_reel"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), test::control<QLineEdit>(main, "Edit_saisie"));
}

// In deferred time one click into the time editor and the digits typed set the time.
TEST_F(DesktopTest, TheDeferredTimeEditorsTakeDigitsAfterOneClick) {
    BoxAnswerer boxes; // the deferred-time notice
    MainWindow& main = startOnLog();
    // Switching to deferred time opens a notice. It is answered with Enter and the keyboard must
    // come back to the main window before the editor is used.
    QTest::mouseClick(test::control<QToolButton>(main, "SpeedButton_temps_differe"),
                      Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1 && hasFocus(&main); }));
    settle();
    QTimeEdit* editor = test::control<QTimeEdit>(main, "DateTimePicker_time");
    ASSERT_TRUE(editor->isEnabled());
    // Where a click lands: the editor's line.
    auto* line = editor->findChild<QLineEdit*>();
    // Four pixels from the left edge and halfway down lands on the first section of the time text.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
    ASSERT_TRUE(waitFor([&] { return editor->hasFocus(); }));
    // The part under the mouse is selected, ready to be typed over.
    ASSERT_TRUE(waitFor([&] { return line->hasSelectedText(); }));
    // With the first section selected, the four digits fill hours and minutes: 0742 gives 07:42,
    // in the editor and in the session clock's picker time.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0742"));
    EXPECT_EQ(editor->time(), QTime(7, 42));
    EXPECT_EQ(app->session().clock().pickerTime(), QTime(7, 42));
}

TEST_F(DesktopTest, EveryBoxSpeaksTheInterfaceLanguage) {
    QStringList buttons;
    BoxAnswerer boxes;
    // The static_cast counts on every box in this test being a QMessageBox; both come from the
    // delete action, which asks a question. Escape answers No, so the log is left unchanged.
    boxes.answer = [&](QWidget* box) {
        for (const QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons()) {
            buttons << b->text();
        }
        QTest::keyClick(box, Qt::Key_Escape);
    };
    MainWindow& main = startOnLog();
    log(main, QStringLiteral("F5AAA"));
    test::control<QAction>(main, "Effacercetteligne1")->trigger();
    // The first box appears in the default interface language, with French button texts.
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1; }));
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Oui")) &&
                buttons.contains(QStringLiteral("&Non")))
        << buttons.join(u' ').toStdString();
    buttons.clear();
    // After the language action, the same question must come with English buttons, and a window
    // not yet shown, the report window, must already read Cancel.
    test::control<QAction>(main, "Anglais1")->trigger();
    test::control<QAction>(main, "Effacercetteligne1")->trigger();
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 2; }));
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Yes")) && buttons.contains(QStringLiteral("&No")))
        << buttons.join(u' ').toStdString();
    EXPECT_EQ(windows->report().findChild<QPushButton*>(QStringLiteral("BitBtn_annuler"))->text(),
              QStringLiteral("Cancel"));
}

TEST_F(DesktopTest, AFilePickedWithFichierIsOpenedAsPickedAndTheFolderDialogReactivates) {
    // A rotating backup to take up the log from.
    const QString sav = m_folder + QStringLiteral("/Files/LOG.QRP_01.sav");
    app->stationForm().setEditOp(QStringLiteral("D4ERI"));
    startWindows();
    FileNamingWindow& naming = windows->fileNaming();
    // The naming window is brought forward through the program's activation helper, not by
    // startOnLog, so no log is chosen yet.
    windows->activation().bringForward(&naming);
    ASSERT_TRUE(waitFor([&] { return hasFocus(&naming); }));

    // The folder dialog, cancelled: its closing activates the window, which shows the name in
    // memory again instead of what was typed.
    BoxAnswerer boxes;
    boxes.answer = [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); };
    const QString proposed = naming.Edit_nom_fichier->text();
    // The proposed name has a fixed prefix, enough to show it is the program's proposal and not a
    // stored file name.
    ASSERT_TRUE(proposed.startsWith(QStringLiteral("ZIV_URU_2024@")));
    naming.Edit_nom_fichier->setText(QStringLiteral("TYPED"));
    QTest::mouseClick(naming.Button_emplacement, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 1 && hasFocus(&naming); }));
    // The window's activation after the cancelled dialog brings back the name held in memory,
    // replacing TYPED.
    ASSERT_TRUE(waitFor([&] { return naming.Edit_nom_fichier->text() != "TYPED"; }));
    EXPECT_EQ(naming.Edit_nom_fichier->text(), proposed);

    // The file-open dialog: the picked name stays, extension and all.
    test::setContestFile(*app, sav);
    // The backup path is made the contest file and created, so the file exists for the file dialog
    // to open.
    app->session().contestFile().createNew(app->session().clock().localNow());
    boxes.answer = [&](QWidget*) {
        // The full path typed into the dialog's name field and Return pick the file without
        // browsing.
        QTest::keyClicks(QApplication::focusWidget(), sav); // typed into the name field
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    QTest::mouseClick(naming.Button_nom_fichier, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return boxes.texts.size() == 2 && hasFocus(&naming); }));
    settle();
    // Only the file name is shown, with its .sav extension, and closing the window makes that
    // exact path the contest file.
    EXPECT_EQ(naming.Edit_nom_fichier->text(), QStringLiteral("LOG.QRP_01.sav"));
    QTest::mouseClick(naming.BitBtn_fichier_close, Qt::LeftButton);
    EXPECT_EQ(app->session().contestFile().path(), sav);
}

} // namespace
} // namespace vu

namespace vu {
namespace {

// Every window inside the available area of the screen, whatever its size: the stored or
// default place is moved in and a window too large is shrunk. Run at several screen sizes by
// scripts/test.
class ScreenFitTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScreenFitTest, EveryWindowLiesInsideTheScreen) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs the real X server that scripts/test starts";
    }
    // True moves every stored window place to 2500,1400, beyond the smaller screens, so each
    // window has to be moved back inside.
    const bool beyond = GetParam(); // places stored on a larger or second screen now gone
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("program"));
    test::layShippedProgramFolder(folder);
    test::FixedTime time(QDateTime(QDate(2024, 1, 20), QTime(14, 0), Qt::UTC));
    // Each run builds its own Application in a temporary program folder, so stored places never
    // leak between the two parameter values.
    Application app({folder, &time, false, {}});
    app.startUp();
    const ScreenLayout defaults;
    if (beyond) {
        for (int w = 0; w < kAppWindows; ++w) {
            app.layout().windows[w].left = 2500;
            app.layout().windows[w].top = 1400;
        }
    }
    test::ScriptedDialogs dialogs;
    ProgramWindows windows(app, dialogs);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only a screen of at least 1600x1200 is assumed to hold every default place and size
    // unchanged.
    const bool roomy = area.width() >= 1600 && area.height() >= 1200;
    const std::pair<QWidget*, AppWindow> all[] = {{&windows.main(), AppWindow::Main},
                                                  {&windows.station(), AppWindow::Station},
                                                  {&windows.fileNaming(), AppWindow::FileNaming},
                                                  {&windows.examples(), AppWindow::Examples},
                                                  {&windows.report(), AppWindow::ReportMail}};
    for (const auto& [window, which] : all) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        // Once the window manager has framed it.
        ASSERT_TRUE(waitFor([&] { return window->frameGeometry() != window->geometry(); }));
        QTest::qWait(100);
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << "frame " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height()
            << " outside " << area.width() << "x" << area.height();
        // On a roomy screen with default places, nothing may be moved or resized: position and
        // size must equal the defaults exactly.
        if (roomy && !beyond) {
            const WindowPlacement& p = defaults.windows[static_cast<int>(which)];
            EXPECT_EQ(window->pos(), QPoint(p.left, p.top)) << "moved on a screen that holds it";
            EXPECT_EQ(window->size(), QSize(p.width, p.height));
        }
        // Each window is hidden before the next is shown, so only one is on screen at a time.
        window->hide();
    }
}

// testing::Bool() runs the test twice, first with defaults (false), then with places beyond the
// screen (true).
INSTANTIATE_TEST_SUITE_P(StoredOrDefault, ScreenFitTest, ::testing::Bool());

} // namespace
} // namespace vu
