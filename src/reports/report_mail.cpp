/*
 * Builds the report mail to the committee and sends it over SMTP, either on the calling thread or
 * on a worker thread. compose resets the message, addresses it to the committee address, attaches
 * the Cabrillo file when it exists and writes subject and body; setRecipientText may then replace
 * the To address. sendMessage checks the port and the recipient before calling sendMail, and turns
 * its result or exceptions into the message boxes to show. sendInBackground gives the worker
 * copies of the message, options and account, and shares the cancel and sending flags with it
 * through shared pointers; the destructor cancels and joins that worker.
 */
#include "reports/report_mail.h"

#include "platform/curl_support.h"
#include "platform/errors.h"
#include "reports/email_address.h"

#include <QFileInfo>
#include <QLocale>
#include <optional>

namespace vu {

namespace {

// Shown by compose when the committee address is rejected, and by sendMessage when the message has
// no To address.
const QString kCommitteeRejected =
    QStringLiteral("    L'adresse du destinataire (le correcteur) ne semble pas valide, corrigez");
// Follows the error text in every failure outcome except a mail whose delivery is unconfirmed.
const QString kNotSent = QStringLiteral("         L'envoi n'a pas pu se faire           ");

// The port text as a TCP port number; nothing when it is not a whole number from 1 to 65535.
std::optional<int> portNumber(const QString& text) {
    // Blanks around the number are allowed; an empty text passes the loop, then toInt fails and
    // gives nothing.
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed) {
        // Only ASCII digits pass, so a sign is refused too: " 587 " gives 587, "+25", "-1" and
        // "70000" give nothing.
        if (!c.isDigit() || c.unicode() > 0x7F) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const int port = trimmed.toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

} // namespace

ReportMail::ReportMail(ReportMailOptions options) : m_options(std::move(options)) {}

QString ReportMail::refusalToOpen(const QString& stationEmail, const QString& smtp,
                                  const QString& port) {
    // Only the port's emptiness is checked here; whether it is a valid number is checked when
    // sending.
    if (isValidEmailAddress(stationEmail) && !smtp.isEmpty() && !port.isEmpty()) {
        return {};
    }
    return QStringLiteral("Les données fournies (EMail, SMTP, Port) ne permettent pas d'envoyer "
                          "votre compte rendu\n\rUtilisez votre propre gestionaire d'emails");
}

QString ReportMail::compose(const ReportMailInputs& inputs) {
    // The message and the rejected flag are reset, but the recipient text survives from the last
    // composition, which decides whether the rule below runs.
    m_recipientRejected = false;
    m_message = {};
    m_message.from = inputs.stationEmail;
    m_message.replyTo = inputs.stationEmail;
    // Putting the committee address into the field runs the rule only when the text changes.
    if (m_recipientText != m_options.committeeAddress) {
        setRecipientText(m_options.committeeAddress);
    }
    QString box;
    if (isValidEmailAddress(m_options.committeeAddress)) {
        m_message.to = m_options.committeeAddress;
    } else {
        // The To address stays empty after the reset, so sending is refused until the operator
        // types an accepted address.
        box = kCommitteeRejected;
    }
    m_message.cc = inputs.stationEmail;
    m_message.date = inputs.localNow;
    // The file is attached only when it exists, while the label below shows its name in every
    // case.
    if (QFileInfo::exists(inputs.cabrilloPath)) {
        m_message.attachmentPath = inputs.cabrilloPath;
    }
    m_attachmentLabel = QString(8, u' ') + QFileInfo(inputs.cabrilloPath).fileName();
    m_message.subject = QStringLiteral("ZIV_URU_") + inputs.operatorCall;
    m_bodyLines = {
        QStringLiteral(" Fichiers compte rendu du duruvero VED UVE     ") +
            QLocale::system().toString(inputs.localNow.date(), QLocale::ShortFormat),
        QStringLiteral("73 de ") + inputs.operatorCall,
    };
    // The body lines are joined with CRLF, the line end mail text uses.
    m_message.body = m_bodyLines.join(QStringLiteral("\r\n"));
    return box;
}

void ReportMail::setRecipientText(const QString& text) {
    m_recipientText = text;
    m_recipientRejected = !isValidEmailAddress(text);
    if (!m_recipientRejected) {
        m_message.to = text;
    }
}

SendOutcome ReportMail::send(const QString& serverText, const QString& portText,
                             const std::atomic<bool>* cancel) const {
    // Runs on the calling thread with the members as they are now; the cancel flag is the
    // caller's, not this object's.
    return sendMessage(m_message, m_options, m_account, serverText, portText, cancel);
}

SendOutcome ReportMail::sendMessage(const MailMessage& message, const ReportMailOptions& options,
                                    const MailAccount& account, const QString& serverText,
                                    const QString& portText, const std::atomic<bool>* cancel) {
    // The port is checked first, so a bad port is reported even when the recipient is missing too.
    const std::optional<int> port = portNumber(portText);
    if (!port) {
        return {false,
                {QStringLiteral("Le port SMTP \"%1\" n'est pas un nombre entier de 1 à 65535")
                     .arg(portText),
                 kNotSent}};
    }
    // Without an accepted recipient the report would reach only the copy address.
    if (message.to.isEmpty()) {
        return {false, {kCommitteeRejected, kNotSent}};
    }
    SendReport report;
    try {
        report = sendMail({serverText, *port, options.connectTimeoutMs, options.timeoutMs}, account,
                          message, cancel);
    } catch (const MailUnconfirmed& e) {
        return {false, {e.message()}}; // not "not sent": it may well have arrived
    } catch (const LoginRefused& e) {
        // Only this failure sets loginRefused, telling the caller the password was refused.
        return {false, {e.message(), kNotSent}, true};
    } catch (const AppError& e) {
        return {false, {e.message(), kNotSent}};
    }
    // Copy addresses the server refused do not make the send fail; each adds one more message
    // after the success text.
    SendOutcome outcome{
        true,
        {QStringLiteral("         Vos fichiers compte rendus ont été envoyés au  correcteur")}};
    for (const QString& refused : report.refused) {
        // The operator's own copy: the committee has the report all the same.
        outcome.messages << QStringLiteral("La copie n'a pas été acceptée par le serveur : ") +
                                refused;
    }
    return outcome;
}

ReportMail::~ReportMail() {
    // The worker sees the cancel flag and returns from sendMessage, so the join below does not
    // wait for the full time-out.
    cancelSend();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool ReportMail::sending() const {
    return m_sending->load();
}

void ReportMail::cancelSend() {
    m_cancel->store(true);
}

void ReportMail::sendInBackground(const QString& serverText, const QString& portText,
                                  std::function<void(const SendOutcome&)> done) {
    // A call while a send runs starts nothing and never calls `done`.
    if (sending()) {
        return;
    }
    if (m_worker.joinable()) {
        // Assigning a new thread to a std::thread that is still joinable would call
        // std::terminate, so the finished worker is joined first.
        m_worker.join(); // the last one has ended: its outcome was handed over
    }
    (void)curlReady(); // the library is set up on this thread, before any worker uses it
    // Cleared before starting, so a cancelSend from an earlier send does not end this one at once.
    m_cancel->store(false);
    // Set here on the calling thread, not in the worker, so a second call before the worker starts
    // is already refused.
    m_sending->store(true);
    // The worker works on its own copies: the window may change the message meanwhile.
    m_worker = std::thread([message = m_message, options = m_options, account = m_account,
                            serverText, portText, cancel = m_cancel, sendingFlag = m_sending,
                            done = std::move(done)] {
        SendOutcome outcome;
        try {
            outcome = sendMessage(message, options, account, serverText, portText, cancel.get());
        } catch (const std::exception& e) {
            // An exception leaving the thread would end the program; turning it into a failure
            // outcome also lets the flag clear and `done` run.
            outcome = {false, {QString::fromUtf8(e.what()), kNotSent}};
        }
        // Cleared before `done` runs, so sending() is already false when the outcome is handed
        // over.
        sendingFlag->store(false);
        if (done) {
            done(outcome);
        }
    });
}

} // namespace vu
