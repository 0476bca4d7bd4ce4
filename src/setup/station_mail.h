#pragma once

#include "platform/smtp_security.h"

#include <QString>

namespace vu {

// The station's address and mail server as the station window's OK took them (the report mail
// sends with them); not in the settings file, whose values the station form's fields hold.
struct StationMail {
    QString email; // station e-mail address
    QString smtpServer;
    QString smtpPort;
    SmtpSecurity smtpSecurity = SmtpSecurity::None;
    QString smtpLogin; // empty: the server is used without authentication
};

} // namespace vu
