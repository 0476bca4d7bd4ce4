#include "platform/secret_store.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vu {
namespace {

// Attributes no real account has, so a run on a desktop leaves its own items alone.
const QString kServer = QStringLiteral("smtp.keyring-test.invalid");
const QString kLogin = QStringLiteral("d4eri");
const QString kOtherLogin = QStringLiteral("d4eri-club");

// Against a real secret service. scripts/test runs these under tests/support/with-keyring
// (a private bus with gnome-keyring); without one they are skipped, unless the wrapper
// started one and it cannot be reached.
class DesktopSecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!store.lookup(kServer, kLogin).available) {
            if (qEnvironmentVariableIsSet("VARURAV_KEYRING")) {
                FAIL() << "with-keyring started a secret service, but it cannot be reached";
            }
            GTEST_SKIP() << "no secret service on the session bus (tests/support/with-keyring "
                            "starts one)";
        }
        forget();
    }
    void TearDown() override { forget(); }
    void forget() {
        store.clear(kServer, kLogin);
        store.clear(kServer, kOtherLogin);
        store.clear(kServer + QStringLiteral(".other"), kLogin);
    }

    DesktopSecretStore store;
};

TEST_F(DesktopSecretStoreTest, KeepsReplacesAndForgetsThePasswordOfALoginOnAServer) {
    const SecretLookup none = store.lookup(kServer, kLogin);
    EXPECT_TRUE(none.available);
    EXPECT_FALSE(none.password.has_value());

    const QString password = QStringLiteral("s3cret é €");
    ASSERT_TRUE(store.store(kServer, kLogin, password));
    EXPECT_EQ(store.lookup(kServer, kLogin).password, password);
    // Another login on the server, the login on another server: nothing kept for them.
    EXPECT_FALSE(store.lookup(kServer, kOtherLogin).password.has_value());
    EXPECT_FALSE(store.lookup(kServer + QStringLiteral(".other"), kLogin).password.has_value());
    // A new instance (the next run) finds it.
    EXPECT_EQ(DesktopSecretStore().lookup(kServer, kLogin).password, password);

    ASSERT_TRUE(store.store(kServer, kLogin, QStringLiteral("n3w")));
    EXPECT_EQ(store.lookup(kServer, kLogin).password, QStringLiteral("n3w"));
    ASSERT_TRUE(store.store(kServer, kOtherLogin, QStringLiteral("club")));

    EXPECT_TRUE(store.clear(kServer, kLogin));
    EXPECT_FALSE(store.lookup(kServer, kLogin).password.has_value());
    EXPECT_TRUE(store.clear(kServer, kLogin)); // nothing left to remove is no failure
    EXPECT_EQ(store.lookup(kServer, kOtherLogin).password, QStringLiteral("club"));
}

// Without a session bus the store says it cannot be reached, and keeps nothing; it does not
// fail. The session bus is chosen once per process, so this runs in a child of its own.
TEST(DesktopSecretStore, WithoutASessionBusItIsUnavailable) {
    if (qEnvironmentVariableIsSet("VARURAV_SECRET_CHILD")) {
        DesktopSecretStore store;
        const SecretLookup found = store.lookup(kServer, kLogin);
        EXPECT_FALSE(found.available);
        EXPECT_FALSE(found.password.has_value());
        EXPECT_FALSE(store.store(kServer, kLogin, QStringLiteral("s3cret")));
        EXPECT_FALSE(store.clear(kServer, kLogin));
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARURAV_SECRET_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    env.remove(QStringLiteral("DISPLAY")); // no bus started on demand for an X session
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=DesktopSecretStore.WithoutASessionBusItIsUnavailable")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(MemorySecretStore, KeepsPerServerAndLoginAndAnUnavailableOneKeepsNothing) {
    MemorySecretStore store;
    ASSERT_TRUE(store.store(kServer, kLogin, QStringLiteral("a")));
    EXPECT_EQ(store.lookup(kServer, kLogin).password, QStringLiteral("a"));
    EXPECT_FALSE(store.lookup(kServer, kOtherLogin).password.has_value());
    EXPECT_TRUE(store.clear(kServer, kLogin));
    EXPECT_TRUE(store.items().empty());

    MemorySecretStore unavailable(false);
    EXPECT_FALSE(unavailable.store(kServer, kLogin, QStringLiteral("a")));
    EXPECT_FALSE(unavailable.lookup(kServer, kLogin).available);
    EXPECT_TRUE(unavailable.items().empty());
}

} // namespace
} // namespace vu
