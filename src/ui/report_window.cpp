/*
 * Shows the contest report's email before sending and drives the send. FormActivate has the
 * session prepare the mail, unless a send is under way, and render() copies the session's
 * ReportMail and Cabrillo check into the widgets; the recipient field writes straight back into
 * the session. Button_envoiClick checks for errors, finds or asks for the SMTP password, starts
 * the send and disables the button. The completion callback is queued onto the application's
 * thread, where showSendOutcome restores the cursor and button, tells the SecretStore how the
 * password fared, shows the messages and closes the window. Cancel and closing the window both end
 * a send in progress.
 */
#include "ui/report_window.h"

#include "app/contest_session.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/input_file.h"
#include "setup/station_form.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vu {

namespace {

// Builds a sunken, read-only-looking field whose text can still be selected and copied with the
// mouse.
QLabel* panel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ReportWindow::ReportWindow(ContestSession& session, const StationForm& station, Dialogs& dialogs,
                           SecretStore& secrets, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_station(station), m_dialogs(dialogs),
      m_passwords(secrets) {
    setObjectName(QStringLiteral("TForm_infoCR"));
    setWindowTitle(QStringLiteral("Envoi Compte Rendu"));
    Label_titre = new QLabel(QStringLiteral("ENVOI DU COMPTE RENDU"), this);
    QFont heading = Label_titre->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    Label_titre->setFont(heading);
    Memo_verification = new QPlainTextEdit(this);
    Memo_verification->setObjectName(QStringLiteral("Memo_verification"));
    Memo_verification->setReadOnly(true);
    Memo_verification->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_verification->setMaximumHeight(120);
    // Stays hidden until render finds check findings to show.
    Memo_verification->hide();
    Panel_de = panel(this, "Panel_de");
    Edit_AD_Destinataire = new QLineEdit(this);
    Edit_AD_Destinataire->setObjectName(QStringLiteral("Edit_AD_Destinataire"));
    Label_erreur = new QLabel(QStringLiteral("Erreur email, corrigez"), this);
    Label_erreur->setObjectName(QStringLiteral("Label_erreur"));
    QPalette red = Label_erreur->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label_erreur->setPalette(red);
    // Stays hidden until render sees the session reject the recipient text.
    Label_erreur->hide();
    Panel_CC = panel(this, "Panel_CC");
    Panel_objet = panel(this, "Panel_objet");
    Panel_PJ = panel(this, "Panel_PJ");
    Image1 = new QToolButton(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    Image1->setAutoRaise(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Button_envoi = new QPushButton(QStringLiteral("Envoi de l'email"), this);
    Button_envoi->setObjectName(QStringLiteral("Button_envoi"));
    BitBtn_annuler = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtn_annuler->setObjectName(QStringLiteral("BitBtn_annuler"));

    auto* recipient = new QHBoxLayout;
    recipient->addWidget(Edit_AD_Destinataire, 1);
    recipient->addWidget(Label_erreur);
    auto* attachment = new QHBoxLayout;
    attachment->addWidget(Panel_PJ, 1);
    attachment->addWidget(Image1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("De"), Panel_de);
    form->addRow(QStringLiteral("A"), recipient);
    form->addRow(QStringLiteral("CC"), Panel_CC);
    form->addRow(QStringLiteral("Objet"), Panel_objet);
    form->addRow(QStringLiteral("Pièce jointe"), attachment);
    form->addRow(QStringLiteral("Message"), Memo1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_envoi);
    buttons->addWidget(BitBtn_annuler);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_titre, 0, Qt::AlignHCenter);
    layout->addWidget(Memo_verification);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(750, 535);

    // textEdited fires only on the operator's typing, so render's own setText on this field does
    // not loop back into setReportRecipients.
    connect(Edit_AD_Destinataire, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_session.setReportRecipients(text);
        render();
    });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1Click(); });
    connect(Button_envoi, &QPushButton::clicked, this, [this] { Button_envoiClick(); });
    // During a send, Cancel ends it (the outcome then closes the window).
    connect(BitBtn_annuler, &QPushButton::clicked, this, [this] {
        if (m_session.reportMail().sending()) {
            m_session.cancelReportMail();
        } else {
            close();
        }
    });
}

// The activation action registered by ProgramWindows. It prepares the mail afresh each time the
// window is brought forward.
void ReportWindow::FormActivate() {
    if (m_session.reportMail().sending()) {
        return; // the message being sent stays as it is
    }
    runHandler(
        m_dialogs,
        [this] {
            // The Cabrillo path is taken after activation, so the attachment button opens the file
            // that this mail carries.
            const QString notice = m_session.activateReportMail();
            m_cabrilloPath = m_session.cabrilloPath();
            render();
            if (!notice.isEmpty()) {
                m_dialogs.message(notice);
            }
        },
        [this] { render(); });
}

void ReportWindow::setCancelText(const QString& text) {
    BitBtn_annuler->setText(text);
}

void ReportWindow::Image1Click() {
    // The Cabrillo file is plain text: shown as such, whatever the desktop would open a ".CBR"
    // file with.
    runHandler(m_dialogs, [this] {
        // Does nothing before any mail has been prepared.
        if (m_cabrilloPath.isEmpty()) {
            return;
        }
        // Reads the file with kContestFileLimit as its limit; runHandler passes a failure to the
        // program's boxes.
        const QByteArray bytes = readWholeFile(m_cabrilloPath, kContestFileLimit);
        // The preview is created on first use and reused afterwards. It is parented to this window
        // but flagged as its own top-level window.
        if (m_preview == nullptr) {
            m_preview = new QPlainTextEdit(this);
            m_preview->setWindowFlag(Qt::Window);
            m_preview->setObjectName(QStringLiteral("Cabrillo_preview"));
            m_preview->setReadOnly(true);
            m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
            m_preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            m_preview->resize(760, 480);
        }
        m_preview->setWindowTitle(QFileInfo(m_cabrilloPath).fileName());
        // The file's bytes are decoded as Windows-1252 text.
        m_preview->setPlainText(fromCp1252(bytes));
        m_preview->show();
        m_preview->raise();
        m_preview->activateWindow();
    });
}

// Called after activation, after each recipient keystroke and after an activation failure, so it
// only mirrors session state.
void ReportWindow::render() {
    const ReportMail& mail = m_session.reportMail();
    Panel_de->setText(mail.message().from);
    // Compared first because setText moves the cursor to the end, which would jump the caret while
    // the operator is typing.
    if (Edit_AD_Destinataire->text() != mail.recipientText()) {
        Edit_AD_Destinataire->setText(mail.recipientText());
    }
    Label_erreur->setVisible(mail.recipientRejected());
    Panel_CC->setText(mail.message().cc);
    Panel_objet->setText(mail.message().subject);
    Panel_PJ->setText(mail.attachmentLabel());
    const QString body = mail.bodyLines().join(u'\n');
    // Replaced only on change, so an unchanged body keeps its scroll position on each keystroke's
    // render.
    if (Memo1->toPlainText() != body) {
        Memo1->setPlainText(body);
    }
    const CabrilloCheck& check = m_session.reportCheck();
    const QString findings = check.lines().join(u'\n');
    if (Memo_verification->toPlainText() != findings) {
        Memo_verification->setPlainText(findings);
    }
    // Red while the check has errors, otherwise the application's normal text colour, so the
    // colour returns to normal once the errors are gone.
    QPalette palette = Memo_verification->palette();
    palette.setColor(QPalette::Text, check.hasErrors()
                                         ? QColor(Qt::red)
                                         : QApplication::palette(this).color(QPalette::Text));
    Memo_verification->setPalette(palette);
    // Hidden when the check has nothing to report.
    Memo_verification->setVisible(!check.empty());
}

void ReportWindow::Button_envoiClick() {
    // The send runs on a worker: the window, the clock and the backups go on, and Cancel ends it.
    runHandler(m_dialogs, [this] {
        // A report the committee's robot would refuse goes only when the operator says so.
        if (m_session.reportCheck().hasErrors() &&
            !m_dialogs.ask(sendDespiteErrorsQuestion(), Dialogs::Icon::Warning)) {
            return;
        }
        // Starts with an empty password; it is filled in only when a login is set.
        MailAccount account{m_station.smtpSecurity(), m_station.editLogin(), {}, {}};
        const QString server = m_station.editSmtp();
        // Without a login, no password is looked up or asked for.
        if (!account.login.isEmpty()) {
            // A known password is used as it stands. A typed one is handed to the store with
            // typed() now, and accepted or refused once the outcome is known.
            std::optional<QString> password = m_passwords.known(server, account.login);
            if (!password) {
                password = m_dialogs.askPassword(
                    QStringLiteral("Mot de passe de %1 sur %2").arg(account.login, server));
                if (!password) {
                    return; // nothing sent
                }
                m_passwords.typed(server, account.login, *password);
            }
            account.password = *password;
        }
        // Kept for showSendOutcome, which reports to the store after the send has finished.
        m_sendServer = server;
        m_sendLogin = account.login;
        m_sendPassword = account.password;
        m_session.setReportAccount(account);
        Button_envoi->setEnabled(false);
        // This busy cursor is undone by restoreOverrideCursor in showSendOutcome.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        // The callback holds a QPointer, so if the window has been destroyed before the outcome
        // arrives, nothing is called on it.
        const QPointer<ReportWindow> self(this);
        m_session.startReportMail(m_station.editSmtp(), m_station.editPort(),
                                  [self](const SendOutcome& outcome) {
                                      // The callback may arrive off the GUI thread. Queuing it on
                                      // qApp runs showSendOutcome on the application's thread,
                                      // with the outcome captured by value.
                                      QMetaObject::invokeMethod(
                                          qApp,
                                          [self, outcome] {
                                              if (self) {
                                                  self->showSendOutcome(outcome);
                                              }
                                          },
                                          Qt::QueuedConnection);
                                  });
    });
}

// Undoes what Button_envoiClick set up: the override cursor, the disabled button and the password
// held for the store.
void ReportWindow::showSendOutcome(const SendOutcome& outcome) {
    QApplication::restoreOverrideCursor();
    Button_envoi->setEnabled(true);
    // The store hears about the password only when a login was used. A failure other than a
    // refused login leaves its entry as it was.
    if (!m_sendLogin.isEmpty()) {
        if (outcome.sent) {
            m_passwords.accepted(m_sendServer, m_sendLogin, m_sendPassword);
        } else if (outcome.loginRefused) {
            m_passwords.refused(m_sendServer, m_sendLogin); // asked again at the next send
        }
    }
    // The password is kept no longer than the send that needed it.
    m_sendPassword.clear();
    // When the mail was not sent, the first message is shown as an error and any others as plain
    // messages. For example, not sent with two messages gives an error box, then a message box.
    runHandler(m_dialogs, [this, &outcome] {
        for (qsizetype i = 0; i < outcome.messages.size(); ++i) {
            if (i == 0 && !outcome.sent) {
                m_dialogs.error(outcome.messages[i]);
            } else {
                m_dialogs.message(outcome.messages[i]);
            }
        }
        // The window closes once every message has been shown, whether or not the mail was sent.
        close();
    });
}

void ReportWindow::closeEvent(QCloseEvent* event) {
    // This also runs when showSendOutcome closes the window after the send has finished.
    m_session.cancelReportMail(); // a send in progress ends; its outcome is still shown
    QWidget::closeEvent(event);
}

} // namespace vu
