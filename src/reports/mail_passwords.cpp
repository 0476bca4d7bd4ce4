/*
 * Answers which SMTP password to send with for a server and login, preferring the secret store's
 * over the one held in memory for the run; typed and accepted passwords enter the run map, and a
 * refusal removes the pair from both the map and the store.
 */
#include "reports/mail_passwords.h"

namespace vu {

std::optional<QString> MailPasswords::known(const QString& server, const QString& login) {
    // The store is asked first, so a stored password wins over one typed later in the run.
    SecretLookup found = m_store.lookup(server, login);
    if (found.password) {
        return found.password;
    }
    const auto it = m_run.find({server, login});
    if (it != m_run.end()) {
        return it->second;
    }
    return std::nullopt;
}

void MailPasswords::typed(const QString& server, const QString& login, const QString& password) {
    m_run[{server, login}] = password;
}

void MailPasswords::accepted(const QString& server, const QString& login, const QString& password) {
    m_run[{server, login}] = password;
    m_store.store(server, login, password); // unreachable: kept for the run only
}

void MailPasswords::refused(const QString& server, const QString& login) {
    m_run.erase({server, login});
    m_store.clear(server, login);
}

} // namespace vu
