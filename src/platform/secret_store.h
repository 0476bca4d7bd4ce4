#pragma once

#include <QString>
#include <map>
#include <optional>
#include <utility>

namespace vu {

// What a look-up in a secret store found.
struct SecretLookup {
    bool available = true;           // false: no store could be reached (nothing is kept)
    std::optional<QString> password; // none kept for these attributes
};

// Where the window program keeps the SMTP password of a login on a server, out of every file
// of its own. The desktop's secret store in the program, one in memory in the tests.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    [[nodiscard]] virtual SecretLookup lookup(const QString& server, const QString& login) = 0;
    // Keeps the password; false when no store could be reached or it refused.
    virtual bool store(const QString& server, const QString& login, const QString& password) = 0;
    // Forgets the password; false when no store could be reached or it refused.
    virtual bool clear(const QString& server, const QString& login) = 0;
};

// The schema of the program's items in the desktop's secret store; attributes "server" and
// "login".
inline constexpr char kSecretSchemaName[] = "org.varurav_uda.SmtpPassword";

// The desktop's secret store (the Secret Service over D-Bus, through libsecret). Without a
// session bus or a secret service, look-ups say unavailable and nothing is kept. The calls wait
// for the service; a locked collection may make it ask the operator to unlock it.
class DesktopSecretStore : public SecretStore {
public:
    [[nodiscard]] SecretLookup lookup(const QString& server, const QString& login) override;
    bool store(const QString& server, const QString& login, const QString& password) override;
    bool clear(const QString& server, const QString& login) override;
};

// A store in memory; `available` false makes it a store that cannot be reached.
class MemorySecretStore : public SecretStore {
public:
    explicit MemorySecretStore(bool available = true) : m_available(available) {}
    [[nodiscard]] SecretLookup lookup(const QString& server, const QString& login) override;
    bool store(const QString& server, const QString& login, const QString& password) override;
    bool clear(const QString& server, const QString& login) override;
    [[nodiscard]] const std::map<std::pair<QString, QString>, QString>& items() const {
        return m_items;
    }

private:
    bool m_available;
    std::map<std::pair<QString, QString>, QString> m_items;
};

} // namespace vu
