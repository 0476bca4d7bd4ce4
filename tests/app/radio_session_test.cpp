// The radio's rules without a window: which band the dial selects, what the function keys send,
// Esc and the speed keys, on a real rigctld's dummy rig heard through a recording relay.
#include "app/radio_session.h"
#include "platform/ini_file.h"
#include "platform/rig_control.h"
#include "support/rigctld.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

namespace vu {
namespace {

class RadioSessionTest : public test::SessionTest {
protected:
    RadioSessionTest() : SessionTest(QDateTime(QDate(2024, 1, 20), QTime(14, 0), Qt::UTC)) {}

    void SetUp() override {
        file.createNew(clock.localNow());
        session().loadLog();
        session().radio().attach(&setup);
    }

    ContestSession& session() { return contest.session; }
    RadioSession& radio() { return contest.session.radio(); }
    int band() { return session().lines().bandIndex(); }

    // The radio on, reaching the rig at `address`; true once a frequency was read.
    bool turnOn(const QString& address, bool cutNumbers = false) {
        RadioSettings s;
        s.enabled = true;
        s.model = kRigModelNetRigctl;
        s.port = address;
        s.wpm = 26;
        s.cutNumbers = cutNumbers;
        setup.apply(s);
        return test::waitFor([&] { return radio().hasReading(); }, 10000);
    }
    // Waits until the dial reads `hz`, then follows it.
    bool follow(double hz) {
        EXPECT_TRUE(test::waitFor([&] { return radio().status().hz == hz; }, 10000)) << hz;
        return radio().followDial();
    }

    QString settingsPath() const { return contest.folder() + QStringLiteral("/Varurav_UDA.ini"); }
    RadioSetup setup{station, settingsPath()};
};

TEST_F(RadioSessionTest, WithoutARadioOnNoKeyIsTheRadiosAndTheBandStays) {
    const int keys[] = {Qt::Key_F1, Qt::Key_F8, Qt::Key_Escape, Qt::Key_PageUp, Qt::Key_PageDown};
    for (const bool attached : {false, true}) { // none attached (the command-line tool), or off
        radio().attach(attached ? &setup : nullptr);
        for (const int key : keys) {
            EXPECT_FALSE(radio().isRadioKey(key, Qt::NoModifier)) << key << " " << attached;
        }
        EXPECT_FALSE(radio().on());
        EXPECT_EQ(radio().link() != nullptr, attached);
        EXPECT_FALSE(radio().hasReading());
        EXPECT_FALSE(radio().followDial());
        EXPECT_EQ(band(), 1);
    }
    EXPECT_FALSE(IniFile(settingsPath()).lines().contains(QStringLiteral("[Radio]")));
}

TEST_F(RadioSessionTest, TheFunctionKeysEscAndTheSpeedKeysAreTheRadiosWithoutModifiers) {
    test::Rigctld rigctld;
    test::RigRecorder recorder(rigctld.port());
    ASSERT_TRUE(turnOn(recorder.address()));
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool radios;
    };
    const Case cases[] = {
        {Qt::Key_F1, Qt::NoModifier, true},     {Qt::Key_F8, Qt::NoModifier, true},
        {Qt::Key_F9, Qt::NoModifier, false},    {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_PageUp, Qt::NoModifier, true}, {Qt::Key_PageDown, Qt::KeypadModifier, true},
        {Qt::Key_F1, Qt::AltModifier, false}, // the band keys
        {Qt::Key_F2, Qt::ShiftModifier, false}, {Qt::Key_F3, Qt::ControlModifier, false},
        {Qt::Key_F4, Qt::MetaModifier, false},  {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},     {Qt::Key_Up, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(radio().isRadioKey(c.key, c.modifiers), c.radios)
            << c.key << " " << c.modifiers.toInt();
    }
}

TEST_F(RadioSessionTest, AFunctionKeySendsItsMessageEscStopsAndThePageKeysStepTheSpeed) {
    test::Rigctld rigctld;
    test::RigRecorder recorder(rigctld.port());
    ASSERT_TRUE(turnOn(recorder.address(), true));
    const QString entry = QStringLiteral("F5ABC");
    radio().pressKey(Qt::Key_F1, entry);
    radio().pressKey(Qt::Key_F2, entry);
    radio().sendFunctionKey(4, entry); // F5
    EXPECT_TRUE(test::waitFor([&] { return recorder.morse().size() == 3; }, 10000));
    EXPECT_EQ(recorder.morse(), (QStringList{"CQ VUZ D4ERI D4ERI TEST", "F5ABC 5NN", "F5ABC"}));

    radio().pressKey(Qt::Key_Escape, entry);
    EXPECT_TRUE(test::waitFor([&] { return recorder.stops() == 1; }, 10000));

    struct Step {
        int key;
        int wpm;
    };
    const Step steps[] = {{Qt::Key_PageUp, 28}, {Qt::Key_PageUp, 30}, {Qt::Key_PageDown, 28}};
    for (const Step& step : steps) {
        radio().pressKey(step.key, entry);
        EXPECT_EQ(radio().wpm(), step.wpm);
        EXPECT_EQ(setup.settings().wpm, step.wpm);
    }
    EXPECT_TRUE(test::waitFor(
        [&] { return !recorder.speeds().empty() && recorder.speeds().back() == 28; }, 10000));
    EXPECT_EQ(
        IniFile(settingsPath()).readInteger(QStringLiteral("Radio"), QStringLiteral("WPM"), 0), 28);
    EXPECT_EQ(recorder.morse().size(), 3); // the speed keys send no text
}

TEST_F(RadioSessionTest, TheDialSelectsABandWhenItEntersOneAndTheOperatorsChoiceStaysMeanwhile) {
    test::Rigctld rigctld;
    ASSERT_TRUE(rigctld.setFrequency(14'025'000));
    ASSERT_TRUE(turnOn(rigctld.address()));
    EXPECT_TRUE(follow(14'025'000));
    EXPECT_EQ(band(), 2);
    EXPECT_FALSE(radio().followDial()); // the same dial: nothing to do
    EXPECT_TRUE(radio().inContestBand());

    ASSERT_TRUE(rigctld.setFrequency(3'560'000));
    EXPECT_TRUE(follow(3'560'000));
    EXPECT_EQ(band(), 0);

    // Out of the contest bands: the band stays.
    ASSERT_TRUE(rigctld.setFrequency(10'116'000));
    EXPECT_FALSE(follow(10'116'000));
    EXPECT_FALSE(radio().inContestBand());
    EXPECT_EQ(band(), 0);

    // The operator picks a band by hand while the dial rests in another: it stays.
    ASSERT_TRUE(rigctld.setFrequency(7'020'000));
    EXPECT_TRUE(follow(7'020'000));
    session().selectBand(2);
    EXPECT_FALSE(radio().followDial());
    EXPECT_EQ(band(), 2);

    // A reload forgets the dial: its band is taken again at the next reading.
    session().loadLog();
    EXPECT_TRUE(radio().followDial());
    EXPECT_EQ(band(), 1);

    // A lost rig selects nothing; found again, its band is taken.
    session().selectBand(3);
    rigctld.stop();
    ASSERT_TRUE(test::waitFor([&] { return radio().status().link == Radio::Link::Lost; }, 10000));
    EXPECT_FALSE(radio().hasReading());
    EXPECT_FALSE(radio().followDial());
    rigctld.start();
    ASSERT_TRUE(rigctld.setFrequency(7'030'000));
    EXPECT_TRUE(follow(7'030'000)); // the band under the dial before the loss, taken again
    EXPECT_EQ(band(), 1);
}

} // namespace
} // namespace vu
