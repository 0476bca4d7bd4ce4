/*
 * Checks the radio layer without the session: message macros expanded from the station, the typed
 * entry and the report, the follower that picks a band only when the dial enters one, the list of
 * rig models, and a Radio driven against a real rigctld dummy rig. The rigctld tests call
 * configure and then poll status() with waitFor until a link state or frequency shows, because
 * readings arrive asynchronously. A RigRecorder relay between the radio and rigctld counts the
 * texts, stops and speeds the radio sends. The last test bounds how long destroying a Radio takes
 * while it is still opening a rig.
 */
#include "app/radio.h"
#include "platform/rig_control.h"
#include "support/rigctld.h"
#include "support/test_support.h"

#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vu {
namespace {

// Each case gives a message, the typed entry, whether numbers are cut, and the text expected. For
// example, "{CALL} {RST}" with "F5ABC 509" cut gives "F5ABC 5TN": the call is the entry's first
// word and the report's 0 and 9 are sent as T and N.
TEST(RadioMessages, MacrosTakeTheStationTheTypedCallAndTheReportSent) {
    struct Case {
        const char* message;
        const char* entry;
        bool cut;
        const char* sent;
    };
    const Case cases[] = {
        {"CQ VUZ {MYCALL} {MYCALL} TEST", "", false, "CQ VUZ D4ERI D4ERI TEST"},
        {"{CALL} {RST}", "f5abc", false, "F5ABC 599"},
        {"{CALL} {RST}", "F5ABC 579 559", false, "F5ABC 579"},
        {"{CALL} {RST}", "F5ABC 5", false, "F5ABC 559"}, // one digit: the entry's own report
        {"{CALL} {RST}", "F5ABC 599", true, "F5ABC 5NN"},
        {"{CALL} {RST}", "F5ABC 509", true, "F5ABC 5TN"},
        {"{CALL} {RST}", "  F5ABC  ", false, "F5ABC 599"},
        {"{CALL} {RST}", "", false, "599"},              // nothing typed yet
        {"{CALL} {RST}", "F5ABC X", false, "F5ABC 599"}, // a refused report: the default
        {"TU {MYCALL}", "F5ABC", false, "TU D4ERI"},
        {"qrl?", "", false, "QRL?"},
        {"{CALL}", "F5ABC\nQ\r\\stop", false, "F5ABC"}, // a line break ends nothing
        {"A\tB{CALL}\x01", "", false, "A B"},
        {"{UNKNOWN} AGN", "", false, "UNKNOWN AGN"},
        {"", "F5ABC", false, ""},
    };
    for (const Case& c : cases) {
        // Latin-1 keeps the tab, the control byte and the line breaks of the cases as they are, so
        // the expansion's handling of them is what is tested.
        const MessageValues values{QStringLiteral("D4ERI"), QString::fromLatin1(c.entry), c.cut};
        EXPECT_EQ(expandMessage(QString::fromLatin1(c.message), values), QLatin1String(c.sent))
            << c.message << " / " << c.entry;
    }
}

// follow() returns a band only when it differs from the last reading's band; an out-of-band
// reading (nullopt) clears that memory, so re-entering band 1 selects it again, and reset() does
// the same after a loss.
TEST(RadioBandFollower, ABandIsSelectedWhenTheDialEntersItNotAtEveryReading) {
    BandFollower follower;
    EXPECT_EQ(follower.follow(1), 1);            // the first reading
    EXPECT_EQ(follower.follow(1), std::nullopt); // the operator may pick another band by hand
    EXPECT_EQ(follower.follow(std::nullopt), std::nullopt); // out of the bands: nothing
    EXPECT_EQ(follower.follow(1), 1);                       // back into the band
    EXPECT_EQ(follower.follow(2), 2);
    follower.reset();
    EXPECT_EQ(follower.follow(2), 2); // found again after a loss
}

// The list comes from Hamlib; the size bound only checks that the full list was read, not a fixed
// count.
TEST(RigModels, HamlibsListHoldsTheNetworkClientAndTheDummy) {
    const std::vector<RigModel>& models = rigModels();
    const auto has = [&](int id) {
        return std::any_of(models.begin(), models.end(),
                           [id](const RigModel& m) { return m.id == id; });
    };
    EXPECT_GT(models.size(), 100u);
    EXPECT_TRUE(has(kRigModelDummy));
    EXPECT_TRUE(has(kRigModelNetRigctl));
}

// Enabled settings for the network rigctl client; the address is "host:port" as the tests build
// it.
RadioSettings networkRig(const QString& address, int wpm = 24) {
    RadioSettings s;
    s.enabled = true;
    s.model = kRigModelNetRigctl;
    s.port = address;
    s.wpm = wpm;
    return s;
}

// Shorter timing than the program's own, so that the tests seeing a rig lost or found again finish
// quickly.
const RadioTiming kQuick{std::chrono::milliseconds(100), std::chrono::milliseconds(300), 500};

// Requiring Connected as well as the frequency keeps a reading from before a loss from passing.
bool hzIs(const Radio& radio, double hz) {
    const Radio::Status status = radio.status();
    return status.link == Radio::Link::Connected && status.hz == hz;
}

// The same Radio finds the restarted rigctld on its own; nothing is configured again after the
// stop.
TEST(RadioWithRigctld, TheFrequencyFollowsTheDialAndALostRigIsFoundAgain) {
    test::Rigctld rigctld;
    ASSERT_TRUE(rigctld.setFrequency(7'025'000));
    Radio radio; // the program's own timing: a reading every half second
    radio.configure(networkRig(rigctld.address()));
    EXPECT_TRUE(test::waitFor([&] { return hzIs(radio, 7'025'000); }, 10000));
    ASSERT_TRUE(rigctld.setFrequency(14'030'000));
    EXPECT_TRUE(test::waitFor([&] { return hzIs(radio, 14'030'000); }, 5000));

    rigctld.stop();
    EXPECT_TRUE(test::waitFor([&] { return radio.status().link == Radio::Link::Lost; }, 10000));
    EXPECT_FALSE(radio.status().error.isEmpty());
    // hz is optional: this checks that a lost rig has no frequency at all, not a zero one.
    EXPECT_FALSE(radio.status().hz);

    rigctld.start();
    ASSERT_TRUE(rigctld.setFrequency(21'040'000));
    EXPECT_TRUE(test::waitFor([&] { return hzIs(radio, 21'040'000); }, 10000));
}

// A free loopback port has nobody listening, so opening fails and the link goes Lost; default
// settings are disabled and bring it to Off.
TEST(RadioWithRigctld, NobodyListeningIsLostAndTurningTheRadioOffStopsTrying) {
    Radio radio(kQuick);
    radio.configure(networkRig(QStringLiteral("127.0.0.1:%1").arg(test::freeLoopbackPort())));
    EXPECT_TRUE(test::waitFor([&] { return radio.status().link == Radio::Link::Lost; }, 10000));
    RadioSettings off;
    radio.configure(off);
    EXPECT_TRUE(test::waitFor([&] { return radio.status().link == Radio::Link::Off; }, 10000));
    EXPECT_FALSE(radio.enabled());
}

// The recorder relays to rigctld and keeps each text, each stop and each speed it sees.
TEST(RadioWithRigctld, TheRecorderHearsTheTextsTheStopAndTheSpeeds) {
    test::Rigctld rigctld;
    test::RigRecorder recorder(rigctld.port());
    Radio radio(kQuick);
    radio.configure(networkRig(recorder.address(), 28));
    ASSERT_TRUE(test::waitFor([&] { return radio.status().hz.has_value(); }, 10000));
    radio.send(QStringLiteral("CQ VUZ D4ERI D4ERI TEST"));
    radio.send(QStringLiteral("F5ABC 5NN"));
    EXPECT_TRUE(test::waitFor([&] { return recorder.morse().size() == 2; }, 10000));
    EXPECT_EQ(recorder.morse(), QStringList({QStringLiteral("CQ VUZ D4ERI D4ERI TEST"),
                                             QStringLiteral("F5ABC 5NN")}));
    radio.stopSending();
    EXPECT_TRUE(test::waitFor([&] { return recorder.stops() == 1; }, 10000));
    radio.setKeyerSpeed(30);
    EXPECT_TRUE(test::waitFor([&] { return recorder.speeds().size() == 2; }, 10000));
    // The recorder's raw lines are printed on failure so that the order of commands can be read.
    EXPECT_EQ(recorder.speeds(), (std::vector<int>{28, 30})) // at opening, then the new one
        << recorder.lines().join(u'|').toStdString();
}

// Texts sent while off or lost must be dropped, so the recorder must hear only "TU" once a rig
// answers.
TEST(RadioWithRigctld, NothingIsQueuedWhileTheRigIsAway) {
    Radio radio(kQuick);
    radio.send(QStringLiteral("CQ")); // off
    radio.stopSending();
    radio.configure(networkRig(QStringLiteral("127.0.0.1:%1").arg(test::freeLoopbackPort())));
    ASSERT_TRUE(test::waitFor([&] { return radio.status().link == Radio::Link::Lost; }, 10000));
    radio.send(QStringLiteral("CQ")); // lost: dropped, never sent late
    test::Rigctld rigctld;
    test::RigRecorder recorder(rigctld.port());
    radio.configure(networkRig(recorder.address()));
    ASSERT_TRUE(test::waitFor([&] { return radio.status().hz.has_value(); }, 10000));
    radio.send(QStringLiteral("TU"));
    EXPECT_TRUE(test::waitFor([&] { return !recorder.morse().isEmpty(); }, 10000));
    EXPECT_EQ(recorder.morse(), QStringList{QStringLiteral("TU")});
}

TEST(RadioWithRigctld, QuittingDoesNotWaitForARigThatNeverAnswers) {
    // A listener that takes connections and never says a word: opening the rig waits for its
    // whole time-out, here a minute.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 lets the system pick a free port, read back with getsockname; the listener
    // accepts connections and never answers.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size), 0);

    // A one-minute open time-out, far longer than the twenty seconds allowed for quitting below.
    auto radio = std::make_unique<Radio>(
        RadioTiming{std::chrono::milliseconds(500), std::chrono::milliseconds(2000), 60000});
    radio->configure(networkRig(QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port))));
    ASSERT_TRUE(
        test::waitFor([&] { return radio->status().link == Radio::Link::Connecting; }, 10000));
    // Destroying the Radio on another thread lets the test bound how long the destruction blocks.
    auto quitting = std::async(std::launch::async, [&radio] { radio.reset(); });
    EXPECT_EQ(quitting.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the program waited for the rig";
    // Waits for the destruction to end even after a failed expectation, before the silent socket
    // is closed.
    quitting.wait();
    ::close(silent);
}

} // namespace
} // namespace vu
