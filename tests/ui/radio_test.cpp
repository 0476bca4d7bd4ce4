// The radio seen from the windows: the band follows a real rigctld's dial, the function keys send
// their messages (heard by a recording relay in front of the rigctld), and with no radio set up
// the keys do what they did before.
#include "app/application.h"
#include "platform/ini_file.h"
#include "platform/rig_control.h"
#include "support/controls.h"
#include "support/rigctld.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "ui/band_selector.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/radio_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace vu {
namespace {

using test::waitFor;

// Each test gets a fresh program folder in a temporary directory, an offline application for
// station D4ERI with a new contest file, and the program's windows built on scripted dialogs, so
// any message or error box is recorded rather than shown.
class RadioWindowsTest : public ::testing::Test {
protected:
    // The steps follow one order: the folder is laid before the application starts, the station is
    // set before the contest file, and the log exists before the windows are built and the main
    // window is activated.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        test::layShippedProgramFolder(m_folder);
        app = test::startOffline(m_folder, time);
        test::changeStation(*app, [](StationIdentity& s) {
            s.operatorCall = QStringLiteral("D4ERI");
            s.stationCall = QStringLiteral("D4ERI");
        });
        test::setContestFile(*app, m_folder + QStringLiteral("/Files/LOG.QRP"));
        // The log is created at the application's clock time, which is the fixed time handed to
        // startOffline.
        app->session().contestFile().createNew(app->session().clock().localNow());
        // The windows take `dialogs`, so the later checks that no box appeared read
        // dialogs.messages and dialogs.errors.
        windows = std::make_unique<ProgramWindows>(*app, dialogs);
        main().FormActivate();
    }

    MainWindow& main() { return windows->main(); }
    QLabel* label(const char* name) { return test::control<QLabel>(main(), name); }
    // The settings file is read back directly to see whether a [Radio] section or its WPM key was
    // written.
    QString settingsPath() const { return m_folder + QStringLiteral("/Varurav_UDA.ini"); }

    // The radio window filled in as the operator would, then OK.
    void setRadioUp(const QString& port, bool cutNumbers = false) {
        // render() fills the window before its fields are set, and the search text then narrows
        // the model list.
        RadioWindow& radio = windows->radio();
        radio.render();
        radio.Edit_recherche->setText(QStringLiteral("NET rigctl"));
        // findData gives -1 when the search has filtered the NET rigctl model out, which the
        // assertion catches before the index is used.
        const int net = radio.ComboBox_modele->findData(kRigModelNetRigctl);
        ASSERT_GE(net, 0);
        radio.ComboBox_modele->setCurrentIndex(net);
        radio.Edit_port->setText(port);
        radio.CheckBox_radio->setChecked(true);
        radio.CheckBox_chiffres_courts->setChecked(cutNumbers);
        // The CutNumbersAndTheSpeedKeys test counts on this 26 wpm, both on the label and as the
        // base for the PageUp and PageDown steps.
        radio.SpinBox_wpm->setValue(26);
        QTest::mouseClick(radio.Button_ok, Qt::LeftButton);
    }

    // Keys go to the entry line, so they pass through the same handler as the operator's typing.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(test::control<QLineEdit>(main(), "Edit_saisie"), k, mods);
    }

    // From the dial tests below, column 0 holds 3.56 MHz, 1 holds 7.02 MHz, 2 holds 14.025 MHz and
    // 3 holds 21.03 MHz.
    bool bandIs(int column) { return app->session().lines().bandIndex() == column; }

    QTemporaryDir m_dir;
    QString m_folder = m_dir.filePath(QStringLiteral("program"));
    test::FixedTime time{QDateTime(QDate(2024, 1, 20), QTime(14, 0), Qt::UTC)};
    test::ScriptedDialogs dialogs;
    std::unique_ptr<Application> app;
    std::unique_ptr<ProgramWindows> windows;
};

TEST_F(RadioWindowsTest, WithNoRadioSetUpTheKeysDoWhatTheyDidAndNothingIsShown) {
    EXPECT_FALSE(app->radio().link().enabled());
    EXPECT_FALSE(label("Label_frequence")->isVisibleTo(&main()));
    EXPECT_FALSE(label("Label_radio")->isVisibleTo(&main()));
    // The text is typed first so the test can show that none of the keys below cleared or changed
    // it.
    QTest::keyClicks(test::control<QLineEdit>(main(), "Edit_saisie"), QStringLiteral("F5ABC"));
    const int band = app->session().lines().bandIndex();
    for (const Qt::Key k :
         {Qt::Key_F1, Qt::Key_F2, Qt::Key_F8, Qt::Key_Escape, Qt::Key_PageUp, Qt::Key_PageDown}) {
        key(k);
    }
    EXPECT_EQ(test::control<QLineEdit>(main(), "Edit_saisie")->text(), QStringLiteral("F5ABC"));
    EXPECT_EQ(app->session().lines().bandIndex(), band);
    // Alt+F2 still moves the band up one column when no radio is set up.
    key(Qt::Key_F2, Qt::AltModifier); // the band keys keep their meaning
    EXPECT_EQ(app->session().lines().bandIndex(), band + 1);
    // The settings file learns of no radio.
    const auto radioSection = [&] {
        return IniFile(settingsPath()).lines().contains(QStringLiteral("[Radio]"));
    };
    // The section is checked both before and after a full save, so neither the start-up nor
    // saveSettings writes it.
    EXPECT_FALSE(radioSection());
    app->saveSettings();
    EXPECT_FALSE(radioSection());
}

TEST_F(RadioWindowsTest, TheFunctionKeysSendTheirMessagesAndEscStopsThem) {
    test::Rigctld rigctld;
    // The recorder sits between the application and rigctld, and the application is given the
    // recorder's address so every message and stop passes through it.
    test::RigRecorder recorder(rigctld.port());
    setRadioUp(recorder.address());
    // A frequency reading shows the link has reached the rig before any key is pressed.
    ASSERT_TRUE(waitFor([&] { return app->radio().link().status().hz.has_value(); }, 5000));
    // The call is typed in lower case, and the entry and the sent report both come out in upper
    // case.
    QTest::keyClicks(test::control<QLineEdit>(main(), "Edit_saisie"), QStringLiteral("f5abc 579"));

    struct Case {
        Qt::Key key;
        const char* sent;
    };
    // F2 sends the typed call and report, F5 the call alone, and F1, F3 and F4 put in the station
    // call D4ERI.
    const Case cases[] = {
        {Qt::Key_F1, "CQ VUZ D4ERI D4ERI TEST"},
        {Qt::Key_F2, "F5ABC 579"},
        {Qt::Key_F3, "TU D4ERI"},
        {Qt::Key_F4, "D4ERI"},
        {Qt::Key_F5, "F5ABC"},
        {Qt::Key_F6, "?"},
        {Qt::Key_F7, "AGN"},
        {Qt::Key_F8, "QRL?"},
    };
    QStringList expected;
    // Each key waits for its own message before the next is pressed, so the recorded order must
    // match the table; the streamed text names the message that timed out.
    for (const Case& c : cases) {
        key(c.key);
        expected << QString::fromLatin1(c.sent);
        EXPECT_TRUE(waitFor([&] { return recorder.morse().size() == expected.size(); }, 10000))
            << c.sent;
    }
    EXPECT_EQ(recorder.morse(), expected);
    EXPECT_EQ(test::control<QLineEdit>(main(), "Edit_saisie")->text(),
              QStringLiteral("F5ABC 579")); // the entry stays

    key(Qt::Key_Escape);
    // Esc reaches the rig as one stop, counted by the recorder.
    EXPECT_TRUE(waitFor([&] { return recorder.stops() == 1; }, 10000));

    // Shift, Ctrl and Alt with a function key send nothing: Alt+F1 is the band key.
    const int band = app->session().lines().bandIndex();
    key(Qt::Key_F1, Qt::AltModifier);
    // std::max covers a band already at column 0, which stays there.
    EXPECT_EQ(app->session().lines().bandIndex(), std::max(0, band - 1));
    key(Qt::Key_F3, Qt::ShiftModifier);
    // The recorder keeps messages in order, so an exact match with only D4ERI added shows Shift+F3
    // sent nothing.
    key(Qt::Key_F4); // a marker that the ones before were handled
    expected << QStringLiteral("D4ERI");
    EXPECT_TRUE(waitFor([&] { return recorder.morse().size() == expected.size(); }, 10000));
    EXPECT_EQ(recorder.morse(), expected);
}

TEST_F(RadioWindowsTest, CutNumbersAndTheSpeedKeys) {
    test::Rigctld rigctld;
    test::RigRecorder recorder(rigctld.port());
    // The second argument ticks the cut-numbers box.
    setRadioUp(recorder.address(), true);
    ASSERT_TRUE(waitFor([&] { return app->radio().link().status().hz.has_value(); }, 5000));
    EXPECT_EQ(label("Label_vitesse_cw")->text(), QStringLiteral("26 wpm"));
    QTest::keyClicks(test::control<QLineEdit>(main(), "Edit_saisie"), QStringLiteral("F5ABC"));
    key(Qt::Key_F2);
    // With no report typed, the report is 599 (as the desktop test shows) and cut numbers send
    // each 9 as N, giving "F5ABC 5NN".
    EXPECT_TRUE(waitFor([&] { return recorder.morse() == QStringList{"F5ABC 5NN"}; }, 10000))
        << recorder.morse().join(u'|').toStdString();

    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    key(Qt::Key_PageDown);
    // Two steps up and one down leave a net change of two wpm, taking 26 to 28.
    EXPECT_EQ(label("Label_vitesse_cw")->text(), QStringLiteral("28 wpm"));
    // The new speed also reaches the rig, as the last speed the recorder saw.
    EXPECT_TRUE(waitFor(
        [&] { return !recorder.speeds().empty() && recorder.speeds().back() == 28; }, 10000));
    // The speed is written to the settings file at once, with no call to saveSettings.
    EXPECT_EQ(
        IniFile(settingsPath()).readInteger(QStringLiteral("Radio"), QStringLiteral("WPM"), 0), 28);
    // A save of the whole settings file keeps the radio section.
    app->saveSettings();
    // Reading the radio section back after the full save gives exactly the settings held in
    // memory.
    EXPECT_EQ(readRadioSettings(settingsPath()), app->radio().settings());
}

TEST_F(RadioWindowsTest, TheBandFollowsTheDialAndALostRigIsShownAndFoundAgain) {
    test::Rigctld rigctld;
    // The dial is set before the radio is set up, so the first reading already falls in the 20 m
    // column.
    ASSERT_TRUE(rigctld.setFrequency(14'025'000));
    setRadioUp(rigctld.address());
    ASSERT_TRUE(waitFor([&] { return bandIs(2); }, 10000));
    EXPECT_EQ(test::control<BandSelector>(main(), "Grille_band")->selected(), 2);
    // 14,025,000 Hz is shown in kHz with one decimal, as "14025.0 kHz".
    EXPECT_EQ(label("Label_frequence")->text(), QStringLiteral("14025.0 kHz"));

    ASSERT_TRUE(rigctld.setFrequency(3'560'000));
    EXPECT_TRUE(waitFor([&] { return bandIs(0); }, 5000));

    // Out of the contest bands: the band stays, the frequency turns red.
    ASSERT_TRUE(rigctld.setFrequency(10'116'000));
    // The wait is on the label, because a band that stays put gives nothing to wait for; only
    // after the label shows 10116.0 kHz is the band checked.
    EXPECT_TRUE(waitFor(
        [&] { return label("Label_frequence")->text() == QStringLiteral("10116.0 kHz"); }, 5000));
    EXPECT_TRUE(bandIs(0));
    EXPECT_EQ(label("Label_frequence")->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The operator may still pick a band by hand while the dial rests.
    ASSERT_TRUE(rigctld.setFrequency(7'020'000));
    ASSERT_TRUE(waitFor([&] { return bandIs(1); }, 5000));
    // The hand-picked band moves from column 1 to column 2 while the dial stays at 7.02 MHz.
    key(Qt::Key_F2, Qt::AltModifier);
    EXPECT_TRUE(bandIs(2));
    QTest::qWait(700); // a reading or more on the same dial: the band he picked stays
    EXPECT_TRUE(bandIs(2));

    rigctld.stop();
    // The link keeps trying after rigctld stops, and the loss shows only in the radio label.
    EXPECT_TRUE(waitFor(
        [&] { return label("Label_radio")->text() == QStringLiteral("Radio : pas de réponse"); },
        10000));
    EXPECT_TRUE(dialogs.messages.isEmpty() && dialogs.errors.isEmpty()); // no box
    // Logging goes on meanwhile.
    QTest::keyClicks(test::control<QLineEdit>(main(), "Edit_saisie"), QStringLiteral("F5ABC"));
    key(Qt::Key_Return);
    // The contact is written to the log while the rig is silent.
    ASSERT_EQ(test::recordCalls(app->session().contestFile().path()), QStringList{"F5ABC"});

    rigctld.start();
    ASSERT_TRUE(rigctld.setFrequency(21'030'000));
    EXPECT_TRUE(waitFor([&] { return bandIs(3); }, 10000));
    // Once the rig answers again, the radio label is emptied.
    EXPECT_TRUE(label("Label_radio")->text().isEmpty());

    // Coming back to the main window reloads the log, which takes the band of its last line (20);
    // with the radio on, the dial's band is taken again at once.
    main().FormActivate();
    EXPECT_TRUE(bandIs(3));
}

TEST_F(RadioWindowsTest, TheRadioWindowSpeaksTheChosenLanguageAndFindsModels) {
    // Language 2 gives the English texts checked below.
    app->chooseLanguage(2);
    RadioWindow& radio = windows->radio();
    EXPECT_EQ(radio.windowTitle(), QStringLiteral("Radio"));
    EXPECT_EQ(radio.CheckBox_radio->text(), QStringLiteral("Radio on"));
    EXPECT_EQ(radio.Label_modele->text(), QStringLiteral("Model"));
    EXPECT_EQ(test::control<QAction>(main(), "Radio1")->text(), QStringLiteral("Radio"));
    radio.render();
    radio.Edit_recherche->setText(QStringLiteral("dummy"));
    ASSERT_GE(radio.ComboBox_modele->count(), 1);
    for (int i = 0; i < radio.ComboBox_modele->count(); ++i) {
        const QString item = radio.ComboBox_modele->itemText(i);
        // An item without "dummy" is allowed only when it is the model currently set, which stays
        // listed so the current choice can still be shown.
        EXPECT_TRUE(item.contains(QStringLiteral("dummy"), Qt::CaseInsensitive) ||
                    radio.ComboBox_modele->itemData(i).toInt() == app->radio().settings().model)
            << item.toStdString();
    }
    // Cancel forgets what was typed.
    radio.Edit_port->setText(QStringLiteral("/dev/ttyUSB9"));
    QTest::mouseClick(radio.Button_annuler, Qt::LeftButton);
    // Cancel leaves the settings at their default port, and a fresh render shows that port again
    // rather than the typed one.
    EXPECT_EQ(app->radio().settings().port, RadioSettings{}.port);
    radio.render();
    EXPECT_EQ(radio.Edit_port->text(), RadioSettings{}.port);
}

// On the real X server: the radio set up from the "Fichiers" menu, then CQ with F1, the report
// with F2, Esc, and the contact logged with Enter, the band following the dial.
TEST_F(RadioWindowsTest, OnTheDesktopAnOperatorSetsTheRadioUpAndWorksAStation) {
    // Real focus and real windows are needed here, so other platforms skip the test.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs the real X server that scripts/test starts";
    }
    // focused compares the window that has keyboard focus with the widget's own native window.
    const auto focused = [](QWidget* w) {
        return QGuiApplication::focusWindow() != nullptr &&
               QGuiApplication::focusWindow() == w->windowHandle();
    };
    test::Rigctld rigctld;
    test::RigRecorder recorder(rigctld.port());
    ASSERT_TRUE(rigctld.setFrequency(7'012'000));
    // The main window must hold focus before its menu action is triggered.
    windows->activation().bringForward(&main());
    ASSERT_TRUE(waitFor([&] { return focused(&main()); }));

    test::control<QAction>(main(), "Radio1")->trigger();
    RadioWindow& radio = windows->radio();
    ASSERT_TRUE(waitFor([&] { return focused(&radio); }));
    radio.Edit_recherche->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NET rigctl"));
    radio.ComboBox_modele->setCurrentIndex(radio.ComboBox_modele->findData(kRigModelNetRigctl));
    // Selecting all first lets the typed address replace the port already in the field.
    radio.Edit_port->selectAll();
    radio.Edit_port->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), recorder.address());
    radio.CheckBox_radio->setFocus();
    // Space on the focused checkbox ticks it, as an operator would with the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(radio.CheckBox_radio->isChecked());
    QTest::mouseClick(radio.Button_ok, Qt::LeftButton);
    // The key clicks below go to whatever widget has focus, so they rely on focus returning to the
    // entry line after OK.
    ASSERT_TRUE(waitFor([&] {
        return focused(&main()) && test::control<QLineEdit>(main(), "Edit_saisie")->hasFocus();
    }));
    ASSERT_TRUE(waitFor(
        [&] { return label("Label_frequence")->text() == QStringLiteral("7012.0 kHz"); }, 5000))
        << app->radio().link().status().error.toStdString();
    EXPECT_TRUE(bandIs(1));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_TRUE(waitFor([&] { return recorder.morse().size() == 1; }, 10000));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("f5abc"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(waitFor([&] { return recorder.morse().size() == 2; }, 10000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return recorder.stops() == 1; }, 10000));
    // Cut numbers are off here, so the default report goes out as 599.
    EXPECT_EQ(recorder.morse(), (QStringList{"CQ VUZ D4ERI D4ERI TEST", "F5ABC 599"}));

    // The dial moves to 14.012 MHz before Return, and the logged line shows band "20", the band at
    // the moment of logging.
    ASSERT_TRUE(rigctld.setFrequency(14'012'000));
    ASSERT_TRUE(waitFor([&] { return bandIs(2); }, 5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const std::vector<Record> lines = test::lineRecords(app->session().contestFile().path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].call, QStringLiteral("F5ABC"));
    EXPECT_EQ(lines[0].band, QStringLiteral("20"));
}

} // namespace
} // namespace vu
