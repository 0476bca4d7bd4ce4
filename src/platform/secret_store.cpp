/*
 * Keeps an SMTP password per server and login, either in the desktop's secret service through
 * libsecret's blocking calls or in a map in memory. Both stores answer the same three calls. A
 * look-up tells a store that cannot be reached (available false) apart from one that keeps nothing
 * for the pair (no password). The desktop calls share one schema, and each call's error is freed
 * by ErrorHolder.
 */
#include "platform/secret_store.h"

#include <libsecret/secret.h>

namespace vu {

namespace {

const SecretSchema* schema() {
    // Built on the first call only; every call gets the same address.
    static const SecretSchema built = [] {
        // Zero-initialised, so the slots after "login" stay empty and end the attribute list.
        SecretSchema s{};
        s.name = kSecretSchemaName;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"server", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"login", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &built;
}

// Frees a GError on every way out.
struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() {
        if (error != nullptr) {
            g_error_free(error);
        }
    }
};

} // namespace

SecretLookup DesktopSecretStore::lookup(const QString& server, const QString& login) {
    const QByteArray s = server.toUtf8();
    const QByteArray l = login.toUtf8();
    ErrorHolder e;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &e.error, "server", s.constData(),
                                               "login", l.constData(), nullptr);
    // A failed call counts as an unreachable store, not as a missing password.
    if (e.error != nullptr) {
        return {false, std::nullopt};
    }
    if (found == nullptr) {
        return {true, std::nullopt};
    }
    // Copied before the library's string is released.
    QString password = QString::fromUtf8(found);
    secret_password_free(found);
    return {true, std::move(password)};
}

bool DesktopSecretStore::store(const QString& server, const QString& login,
                               const QString& password) {
    const QByteArray s = server.toUtf8();
    const QByteArray l = login.toUtf8();
    const QByteArray p = password.toUtf8();
    // The label the keyring shows, e.g. login "a" on "smtp.x" gives "VARURAV_UDA : a sur smtp.x".
    const QByteArray label = QStringLiteral("VARURAV_UDA : %1 sur %2").arg(login, server).toUtf8();
    ErrorHolder e;
    const gboolean stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.constData(), p.constData(), nullptr, &e.error,
        "server", s.constData(), "login", l.constData(), nullptr);
    // The call's result and the absence of an error must both hold for a success.
    return stored != FALSE && e.error == nullptr;
}

bool DesktopSecretStore::clear(const QString& server, const QString& login) {
    const QByteArray s = server.toUtf8();
    const QByteArray l = login.toUtf8();
    ErrorHolder e;
    secret_password_clear_sync(schema(), nullptr, &e.error, "server", s.constData(), "login",
                               l.constData(), nullptr);
    // FALSE without an error only says there was nothing to remove.
    return e.error == nullptr;
}

SecretLookup MemorySecretStore::lookup(const QString& server, const QString& login) {
    if (!m_available) {
        return {false, std::nullopt};
    }
    const auto it = m_items.find({server, login});
    if (it == m_items.end()) {
        return {true, std::nullopt};
    }
    return {true, it->second};
}

bool MemorySecretStore::store(const QString& server, const QString& login,
                              const QString& password) {
    if (!m_available) {
        return false;
    }
    // Storing the same pair again replaces its password.
    m_items[{server, login}] = password;
    return true;
}

bool MemorySecretStore::clear(const QString& server, const QString& login) {
    if (!m_available) {
        return false;
    }
    // Clearing a pair that is not kept still succeeds, as with the desktop store.
    m_items.erase({server, login});
    return true;
}

} // namespace vu
