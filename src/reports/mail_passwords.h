#pragma once

#include "platform/secret_store.h"

#include <QString>
#include <map>
#include <optional>
#include <utility>

namespace vu {

// The SMTP passwords of the report mail: kept in the secret store once the server took them,
// and for the run besides (so a send that failed for another reason does not ask again, and
// without a reachable store the operator types it once per run). Never written to a file.
class MailPasswords {
public:
    explicit MailPasswords(SecretStore& store) : m_store(store) {}

    // The password to send with for `login` on `server`: the stored one, else the one typed
    // during the run; none: ask the operator.
    [[nodiscard]] std::optional<QString> known(const QString& server, const QString& login);
    // The operator typed it: kept for the run.
    void typed(const QString& server, const QString& login, const QString& password);
    // The server took it: kept in the store too.
    void accepted(const QString& server, const QString& login, const QString& password);
    // The server refused it: forgotten everywhere, so the next send asks.
    void refused(const QString& server, const QString& login);

private:
    SecretStore& m_store;
    std::map<std::pair<QString, QString>, QString> m_run;
};

} // namespace vu
