#include "app/application.h"
#include "platform/secret_store.h"
#include "support/scripted_dialogs.h"
#include "support/smtp_sink.h"
#include "support/test_support.h"
#include "ui/report_window.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vu {
namespace {

// Starts `app` on a program folder laid in `folder` for the station D4ERI, to the main window
// with a new contest file, and points the report mail at `sink` (the send ends within
// `sendLimitMs`), with this login.
void startToTheReportMail(Application& app, const QString& folder, const test::SmtpSink& sink,
                          int sendLimitMs, const QString& login = {}) {
    test::layProgramFolder(
        folder, {"[VGlobales]", "OPERATOR=D4ERI", "[OP]", "NAME=Jean", "email=d4eri@orange.fr"});
    test::layReferenceData(folder);
    app.startUp();
    app.acceptStation();
    test::setContestFile(app, folder + "/Files/LOG.QRP");
    app.session().contestFile().createNew(app.session().clock().localNow());
    app.activateMain();
    app.session().setReportMailOptions({QString::fromLatin1(kCommitteeAddress), 2000, sendLimitMs});
    app.stationForm().setEditSmtp("127.0.0.1");
    app.stationForm().setEditPort(QString::number(sink.port()));
    if (!login.isEmpty()) {
        app.stationForm().setEditLogin(login);
    }
}

// A server that takes the whole report and never answers its end: the window stays alive
// (its timers run), Cancel ends the send at once, and without Cancel the send ends within its
// one limit saying the report may have arrived.
class ReportWindowSend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_GT(sink.port(), 0);
        startToTheReportMail(app, m_dir.path(), sink, 3000);
        window = std::make_unique<ReportWindow>(app.session(), app.stationForm(), dialogs,
                                                app.secretStore());
        window->show();
        window->FormActivate();
    }

    QTemporaryDir m_dir;
    test::FixedTime time{QDateTime(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC)};
    Application app{{m_dir.path(), &time, false, {}}};
    test::ScriptedDialogs dialogs;
    test::SmtpSink sink{{"--stall-data"}};
    std::unique_ptr<ReportWindow> window;
};

TEST_F(ReportWindowSend, TheWindowGoesOnDuringASendAndCancelEndsIt) {
    QTest::mouseClick(window->Button_envoi, Qt::LeftButton);
    ASSERT_TRUE(app.session().reportMail().sending());
    EXPECT_FALSE(sink.message(1).isEmpty()); // the server has the whole message
    // The window thread is free: a timer of its own fires while the send waits.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    EXPECT_TRUE(test::waitFor([&] { return ticks >= 3; }, 1000));
    EXPECT_TRUE(app.session().reportMail().sending());
    EXPECT_TRUE(app.session().clock().tickEnabled()); // the clock and the backups go on

    QElapsedTimer cancelled;
    cancelled.start();
    QTest::mouseClick(window->BitBtn_annuler, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !window->isVisible(); }, 2500));
    EXPECT_LT(cancelled.elapsed(), 2500);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("Envoi annulé"));
}

TEST_F(ReportWindowSend, AnUnansweredEndOfMessageEndsWithinTheLimitAndMayHaveArrived) {
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(window->Button_envoi, Qt::LeftButton);
    ASSERT_TRUE(test::waitFor([&] { return !window->isVisible(); }, 10000));
    // The one limit (3 s here) bounds the whole exchange, the wait for the answer included.
    EXPECT_LT(timer.elapsed(), 3000 + 1500);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("il est peut-être arrivé")))
        << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty()); // no "not sent" after it
}

// With a login the send asks for the password, once for the run; a cancelled prompt sends
// nothing. (The server here offers no authentication, so the message goes all the same.)
TEST(ReportWindowPassword, ThePasswordIsAskedOnceAndACancelSendsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::SmtpSink sink;
    ASSERT_GT(sink.port(), 0);
    test::FixedTime time{QDateTime(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC)};
    Application app{{dir.path(), &time, false, {}}};
    startToTheReportMail(app, dir.path(), sink, 10000, QStringLiteral("d4eri"));
    test::ScriptedDialogs dialogs;
    ReportWindow window(app.session(), app.stationForm(), dialogs, app.secretStore());
    const auto send = [&] {
        window.show();
        window.FormActivate();
        QTest::mouseClick(window.Button_envoi, Qt::LeftButton);
    };

    send(); // no password given: nothing goes
    EXPECT_EQ(dialogs.passwordPrompts, QStringList{"Mot de passe de d4eri sur 127.0.0.1"});
    EXPECT_FALSE(app.session().reportMail().sending());
    EXPECT_TRUE(window.isVisible());

    dialogs.passwords = {QStringLiteral("s3cret")};
    send();
    ASSERT_TRUE(test::waitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_EQ(app.session().reportMail().account().password, QStringLiteral("s3cret"));
    send(); // kept for the run
    ASSERT_TRUE(test::waitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_EQ(dialogs.passwordPrompts.size(), 2);
    EXPECT_FALSE(sink.message(2).isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

// A server that takes mail only from "d4eri" with "s3cret" (over the plain connection here):
// the password comes from the secret store or is asked at the send; a refused one is cleared
// from the store and the run, so the next send asks.
class ReportWindowSecrets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_GT(sink.port(), 0);
        startToTheReportMail(app, m_dir.path(), sink, 10000, QStringLiteral("d4eri"));
    }

    // One send through `window`, to its outcome (the window closes).
    void send(ReportWindow& window) {
        window.show();
        window.FormActivate();
        QTest::mouseClick(window.Button_envoi, Qt::LeftButton);
        ASSERT_TRUE(test::waitFor([&] { return !window.isVisible(); }, 10000));
    }

    QTemporaryDir m_dir;
    test::FixedTime time{QDateTime(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC)};
    Application app{{m_dir.path(), &time, false, {}}};
    test::ScriptedDialogs dialogs;
    test::SmtpSink sink{{"--auth", "d4eri", "s3cret", "--clear-auth"}};
    const QString prompt = QStringLiteral("Mot de passe de d4eri sur 127.0.0.1");
    const QString refused = QStringLiteral("Authentification refusée par le serveur");
};

TEST_F(ReportWindowSecrets, AStoredPasswordGoesUnaskedARefusedOneIsClearedAndATakenOneStored) {
    MemorySecretStore store;
    ASSERT_TRUE(store.store("127.0.0.1", "d4eri", "changed-since"));
    ReportWindow window(app.session(), app.stationForm(), dialogs, store);

    send(window); // the stored password, refused
    EXPECT_TRUE(dialogs.passwordPrompts.isEmpty());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(refused)) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(store.items().empty());

    dialogs.passwords = {QStringLiteral("s3cret")};
    send(window); // asked, taken, stored
    EXPECT_EQ(dialogs.passwordPrompts, QStringList{prompt});
    EXPECT_EQ(sink.message(1).value("login").toString(), "d4eri");
    EXPECT_EQ(store.lookup("127.0.0.1", "d4eri").password, QStringLiteral("s3cret"));

    // The next run finds it in the store.
    ReportWindow nextRun(app.session(), app.stationForm(), dialogs, store);
    send(nextRun);
    EXPECT_EQ(dialogs.passwordPrompts.size(), 1);
    EXPECT_FALSE(sink.message(2).isEmpty());
    EXPECT_EQ(dialogs.errors.size(), 1);
}

TEST_F(ReportWindowSecrets, WithoutASecretServiceThePasswordIsAskedOncePerRunAndAgainWhenRefused) {
    MemorySecretStore unavailable(false);
    ReportWindow window(app.session(), app.stationForm(), dialogs, unavailable);

    dialogs.passwords = {QStringLiteral("guess")};
    send(window);
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(refused)) << dialogs.errors[0].toStdString();

    dialogs.passwords = {QStringLiteral("s3cret")};
    send(window); // asked again after the refusal
    send(window); // kept for the run
    EXPECT_EQ(dialogs.passwordPrompts, (QStringList{prompt, prompt}));
    EXPECT_FALSE(sink.message(2).isEmpty());
    EXPECT_EQ(dialogs.errors.size(), 1);

    // The next run asks again: nothing was kept anywhere.
    ReportWindow nextRun(app.session(), app.stationForm(), dialogs, unavailable);
    dialogs.passwords = {QStringLiteral("s3cret")};
    send(nextRun);
    EXPECT_EQ(dialogs.passwordPrompts.size(), 3);
    EXPECT_FALSE(sink.message(3).isEmpty());
    EXPECT_EQ(dialogs.errors.size(), 1);
}

} // namespace
} // namespace vu
