#include "reports/mail_passwords.h"

#include <gtest/gtest.h>

namespace vu {
namespace {

const QString kServer = QStringLiteral("smtp.example.org");
const QString kLogin = QStringLiteral("d4eri");

struct StoreCase {
    const char* name;
    bool available;
};

// Typed, taken by the server, refused: what this run and the next one know, with a secret
// store that can be reached and with none.
TEST(MailPasswords, ATakenPasswordIsKeptInTheStoreAndForTheRunARefusedOneNowhere) {
    for (const StoreCase& c : {StoreCase{"store", true}, StoreCase{"no store", false}}) {
        SCOPED_TRACE(c.name);
        MemorySecretStore store(c.available);
        MailPasswords run(store);
        EXPECT_FALSE(run.known(kServer, kLogin).has_value()); // ask

        run.typed(kServer, kLogin, QStringLiteral("s3cret"));
        EXPECT_EQ(run.known(kServer, kLogin), QStringLiteral("s3cret"));
        EXPECT_TRUE(store.items().empty()); // not before the server took it
        // Another login, or the login on another server, is asked for.
        EXPECT_FALSE(run.known(kServer, QStringLiteral("d4eri-club")).has_value());
        EXPECT_FALSE(run.known(QStringLiteral("smtp.other.org"), kLogin).has_value());

        run.accepted(kServer, kLogin, QStringLiteral("s3cret"));
        EXPECT_EQ(run.known(kServer, kLogin), QStringLiteral("s3cret"));
        MailPasswords nextRun(store);
        if (c.available) {
            EXPECT_EQ(nextRun.known(kServer, kLogin), QStringLiteral("s3cret"));
        } else {
            EXPECT_FALSE(nextRun.known(kServer, kLogin).has_value()); // typed once per run
        }

        run.refused(kServer, kLogin);
        EXPECT_FALSE(run.known(kServer, kLogin).has_value());
        EXPECT_FALSE(MailPasswords(store).known(kServer, kLogin).has_value());
        EXPECT_TRUE(store.items().empty());
    }
}

// A password found in the store is used without asking; its refusal clears it.
TEST(MailPasswords, TheStoredPasswordIsUsedAndARefusalClearsIt) {
    MemorySecretStore store;
    ASSERT_TRUE(store.store(kServer, kLogin, QStringLiteral("old")));
    MailPasswords run(store);
    EXPECT_EQ(run.known(kServer, kLogin), QStringLiteral("old"));
    run.refused(kServer, kLogin);
    EXPECT_FALSE(run.known(kServer, kLogin).has_value());
    EXPECT_TRUE(store.items().empty());
}

} // namespace
} // namespace vu
