/*
 * Holds the station window's field texts and applies the rules that typing into them would run.
 * The operator call looks up a roster number and a country, the station call sets the DXCC and
 * continent, and the address fills the SMTP server, port and security from the SMTP list file.
 * These rules write straight into the shared StationIdentity and StationMail. keep snapshots those
 * values together with the fields, cancel restores the snapshot, and accept drops it. Creation
 * goes create, rosterUpdateDone, then buildCountryList. Backup choices index a list of "Aucun",
 * the volumes, an optional chosen folder and a choose-folder item.
 */
#include "setup/station_form.h"

#include "contest_log/contest_terms.h"
#include "contest_log/log_table.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/input_file.h"
#include "platform/version.h"
#include "scoring/country_table.h"
#include "scoring/member_roster.h"
#include "setup/languages.h"

#include <QDir>
#include <QFileInfo>

namespace vu {

namespace {

const QString kRosterName = QStringLiteral("VUZ_adar_2021.csv");

// The part of an address between the "@" and the next "."; empty when no "." follows.
QString mailDomain(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    const qsizetype dot = address.indexOf(u'.', at + 1);
    return dot < 0 ? QString() : address.mid(at + 1, dot - at - 1);
}

// Sets a field's text; true when it changed, which is when its change rule runs.
bool changeText(QString& field, const QString& text) {
    // Equal text returns false so that the caller's rule does not run. Setting the same text twice
    // therefore runs the rule once.
    if (text == field) {
        return false;
    }
    field = text;
    return true;
}

} // namespace

StationForm::StationForm(StationIdentity& station, StationMail& mail, LogTable& table,
                         CountryTable& countries, MemberRoster& roster, const LanguageTexts& texts,
                         QString programFolder)
    : m_station(station), m_mail(mail), m_table(table), m_countries(countries), m_roster(roster),
      m_texts(texts), m_programFolder(std::move(programFolder)) {}

RosterDecision StationForm::create(const QString& version, QDate today,
                                   const QList<BackupVolume>& volumes) {
    m_caption = programCaption(version, today);
    // mkpath also succeeds when the folder already exists, so creation can run on every start.
    for (const char* name : {"Files", "Lng", "Fichiers_BD"}) {
        QDir(m_programFolder).mkpath(QString::fromLatin1(name));
    }
    m_volumes = volumes;
    m_backupIndex = -1;
    m_infoInternetVisible = false;
    // A missing roster gives rosterMissing with no question. An existing roster gives a question
    // built from its file date.
    if (!m_roster.exists()) {
        return {true, {}};
    }
    return {false, QStringLiteral("Votre base de données des membres date du ") +
                       m_roster.fileDateText() +
                       QStringLiteral("\n\nVoulez-vous mettre à jour le fichier ?")};
}

void StationForm::rosterUpdateDone(RosterOutcome outcome, const QString& updateInfo) {
    // The operator learns whether the roster in use is fresh or an old one.
    if (!updateInfo.isEmpty()) {
        m_labelInfoInternet = updateInfo;
        m_infoInternetVisible = true;
    }
    switch (outcome) {
    case RosterOutcome::UpdatedMissing:
        m_labelBdZir = QStringLiteral("BD ZIR :") + kRosterName;
        break;
    case RosterOutcome::UpdatedOnYes:
        m_labelBdZir = QStringLiteral("BD Membres : ") + kRosterName;
        break;
    case RosterOutcome::KeptOnNo:
        break;
    }
    // The date label is refreshed for every outcome. After KeptOnNo, the roster label keeps its
    // earlier text.
    m_labelDateBd = QStringLiteral("Date du fichier : ") + m_roster.fileDateText();
}

void StationForm::reportStartUpError(const QString& text) {
    // The error is appended after " - " only when the line is already shown and holds text.
    // Otherwise it replaces the line, including the initial "Internet" placeholder.
    if (m_infoInternetVisible && !m_labelInfoInternet.isEmpty()) {
        m_labelInfoInternet += QStringLiteral(" - ") + text;
    } else {
        m_labelInfoInternet = text;
    }
    m_infoInternetVisible = true;
}

void StationForm::buildCountryList(bool allowDownload) {
    try {
        m_countries.buildCountryList(allowDownload);
    } catch (const AppError& e) {
        // The info line tells the operator that the scoring's countries are not to be trusted.
        reportStartUpError(e.message());
        // Even on failure, the DXCC items are rebuilt from whatever the table now holds and the
        // index is recomputed for the current text. The error is then rethrown to the caller.
        m_dxccItems = m_countries.dxccPrefixes();
        m_dxccIndex = m_dxccItems.indexOf(m_dxccText);
        throw;
    }
    m_dxccItems = m_countries.dxccPrefixes();
    m_dxccIndex = m_dxccItems.indexOf(m_dxccText);
}

QString StationForm::activate() {
    QString prompt;
    // The prompt is built only while the operator field is empty; otherwise an empty string is
    // returned.
    if (m_editOp.isEmpty()) {
        prompt = QStringLiteral("___________    Saisissez votre CALL et Choisissez votre catégorie "
                                "(QRP ou QRO)    ____________");
    }
    // The category is taken from the box on every activation, even when the box has not changed.
    m_station.category = categoryOf(m_qrp);
    m_mainCategoryLabel = m_station.category;
    return prompt;
}

StationOk StationForm::accept() {
    m_station.operatorName = m_editNom;
    m_station.operatorCall = m_editOp.trimmed();
    // A missing operator call refuses before any mail value is touched, but the operator name has
    // already been copied.
    if (m_station.operatorCall.isEmpty()) {
        return {false, m_texts.message(MessageText::InfoManquante)};
    }
    m_station.clubNumber = m_editNZRB;
    m_station.stationCall = m_editStation.trimmed();
    if (m_station.stationCall.isEmpty()) {
        // An empty station field falls back to the operator call.
        m_station.stationCall = m_station.operatorCall;
    }
    m_station.dxcc = m_dxccText;
    m_mail.email = m_editEmail.trimmed();
    m_mail.smtpServer = m_editSmtp;
    m_mail.smtpPort = m_editPort;
    m_mail.smtpSecurity = m_smtpSecurity;
    m_mail.smtpLogin = m_editLogin;
    // Mail servers take only ASCII addresses: an accented one gives a message without a sender
    // that one server refuses and another loses.
    for (const QChar c : m_mail.email) {
        // The mail values were copied above, so this refusal, and the one below, leaves them set
        // in m_mail.
        if (c.unicode() > 0x7F) {
            return {false, QStringLiteral("Votre adresse Email contient des lettres accentuées ou "
                                          "d'autres caractères non ASCII\nLes serveurs de "
                                          "messagerie la refusent : corrigez-la ou bien "
                                          "effacez-la")};
        }
    }
    // An address without a server is refused, while a server without an address is accepted.
    if (!m_mail.email.isEmpty() && m_mail.smtpServer.isEmpty()) {
        return {false,
                QStringLiteral(
                    "Votre adresse Email ne permet pas de déterminer votre SMTP ainsi que "
                    "votre Port\nVeuillez les fournir ou bien effacer votre adresse Email\n\n"
                    " Si vous ne possédez pas ces éléments, vous devrez envoyer votre compte "
                    "rendu avec votre propre gestionaire d'Email")};
    }
    m_kept.reset(); // what OK accepted is the state to come back to
    return {true, {}};
}

void StationForm::keep() {
    if (m_kept) {
        return; // the window is still open on the state it opened on
    }
    // The snapshot covers the fields, the shared station and mail values, the backup choice and
    // the main window's labels.
    m_kept =
        Kept{m_station,          m_mail,        m_editOp,      m_editNZRB,     m_editStation,
             m_dxccText,         m_dxccIndex,   m_qrp,         m_editNom,      m_editAD1,
             m_editCity,         m_editZipCode, m_editEmail,   m_editSmtp,     m_editPort,
             m_smtpSecurity,     m_editLogin,   m_backupIndex, m_backupFolder, m_mainStationLabel,
             m_mainCategoryLabel};
}

bool StationForm::cancel() {
    if (!m_kept) {
        return false;
    }
    const Kept& k = *m_kept;
    m_station = k.station;
    m_mail = k.mail;
    m_editOp = k.editOp;
    m_editNZRB = k.editNZRB;
    m_editStation = k.editStation;
    m_dxccText = k.dxccText;
    m_dxccIndex = k.dxccIndex;
    m_qrp = k.qrp;
    // The declaration labels follow the restored box directly; the category comes back with the
    // restored station.
    m_declarationVisible = k.qrp;
    m_editNom = k.editNom;
    m_editAD1 = k.editAD1;
    m_editCity = k.editCity;
    m_editZipCode = k.editZipCode;
    m_editEmail = k.editEmail;
    m_editSmtp = k.editSmtp;
    m_editPort = k.editPort;
    m_smtpSecurity = k.smtpSecurity;
    m_editLogin = k.editLogin;
    m_backupIndex = k.backupIndex;
    m_backupFolder = k.backupFolder;
    m_mainStationLabel = k.mainStationLabel;
    m_mainCategoryLabel = k.mainCategoryLabel;
    // Dropping the snapshot lets the next keep() take a fresh one.
    m_kept.reset();
    return true;
}

void StationForm::setEditOp(const QString& text) {
    // The text is capitalised before the comparison, so lower-case text equal to the current field
    // does not run the rule.
    if (changeText(m_editOp, text.toUpper())) {
        editOpChange();
    }
}

void StationForm::editOpChange() {
    // A call of three characters or fewer only clears the number. The station field and the DXCC
    // stay as they were.
    if (m_editOp.size() <= 3) {
        m_editNZRB.clear();
        return;
    }
    const QString number = m_roster.lookUpMember(m_editOp).number;
    const CountryResult& country = m_countries.lookUpCountry(m_editOp);
    if (!country.found()) {
        // A call with no country clears the DXCC. A country whose prefix is not in the list leaves
        // the selection unchanged.
        selectDxcc(-1);
    } else if (const qsizetype i = m_dxccItems.indexOf(country.dxccPrefix); i >= 0) {
        selectDxcc(static_cast<int>(i));
    }
    m_editNZRB = number;
    // This runs the station rule whenever the station field held something else.
    setEditStation(m_editOp);
}

void StationForm::editOpExit() {
    const QString call = m_editOp.trimmed();
    // Leaving with the same trimmed call does nothing. Any other call, including an empty one,
    // clears the log and calls the hook.
    if (call == m_station.operatorCall) {
        return;
    }
    m_station.operatorCall = call;
    m_table.clearLog();
    if (m_newLogHook) {
        m_newLogHook();
    }
}

void StationForm::setEditStation(const QString& text) {
    if (changeText(m_editStation, text.toUpper())) {
        editStationChange();
    }
}

void StationForm::editStationChange() {
    // For a short call the identity is not touched here; editStationExit still copies the text
    // when the field is left.
    if (m_editStation.size() <= 3) {
        return;
    }
    const CountryResult& country = m_countries.lookUpCountry(m_editStation);
    // The DXCC and continent are set from the lookup even when it found nothing. selectDxcc then
    // gets -1 for a prefix that is not in the list and clears the field.
    m_station.dxcc = country.dxccPrefix;
    m_station.continent = country.continent;
    selectDxcc(static_cast<int>(m_dxccItems.indexOf(m_station.dxcc)));
    m_station.stationCall = m_editStation;
    m_mainStationLabel = m_editStation;
}

void StationForm::editStationExit() {
    m_station.stationCall = m_editStation;
}

void StationForm::selectDxcc(int index) {
    // Any index outside the list, -1 included, clears both the index and the text.
    if (index < 0 || index >= m_dxccItems.size()) {
        m_dxccIndex = -1;
        m_dxccText.clear();
        return;
    }
    m_dxccIndex = index;
    m_dxccText = m_dxccItems.at(index);
}

void StationForm::setDxccText(const QString& text) {
    m_dxccText = text.toUpper();
    // Text that is not in the list is kept with index -1.
    m_dxccIndex = static_cast<int>(m_dxccItems.indexOf(m_dxccText));
}

void StationForm::setQrpChecked(bool checked) {
    // The rule runs only on a real change, so setting the current state does nothing.
    if (checked != m_qrp) {
        m_qrp = checked;
        checkBoxQrpClick();
    }
}

void StationForm::checkBoxQrpClick() {
    m_declarationVisible = m_qrp;
    m_station.category = categoryOf(m_qrp);
    m_mainCategoryLabel = m_station.category;
}

QStringList StationForm::securityItems() {
    return {QStringLiteral("Aucune"), QStringLiteral("STARTTLS"), QStringLiteral("TLS")};
}

QString StationForm::smtpListPath() const {
    return m_programFolder + QStringLiteral("/SMTP.csv");
}

void StationForm::setEditEmail(const QString& text) {
    const QString old = m_editEmail;
    if (changeText(m_editEmail, text)) {
        editEmailChange(old);
    }
}

void StationForm::editEmailChange(const QString& oldAddress) {
    // A server or port counts as given when either field holds text, whether it was typed or taken
    // from the list.
    const bool typed = !m_editSmtp.isEmpty() || !m_editPort.isEmpty();
    if (typed && m_editEmail.contains(u'@') && mailDomain(m_editEmail) == mailDomain(oldAddress)) {
        m_mail.email = m_editEmail; // the same provider: the server he gave stays
        return;
    }
    // Otherwise everything is cleared before the lookup, so an address that matches no line leaves
    // the server, port and security empty.
    m_editSmtp.clear();
    m_editPort.clear();
    m_listSmtp.clear();
    m_listPort.clear();
    m_smtpSecurity = m_listSecurity = SmtpSecurity::None;
    if (!m_editEmail.contains(u'@')) {
        return;
    }
    const QString domain = mailDomain(m_editEmail);
    // The whole list is decoded from CP1252. Its first line is skipped because the loop starts at
    // index 1. A read failure throws here, after the server fields were cleared but before
    // m_mail.email changes.
    const QStringList lines =
        fromCp1252(readWholeFile(smtpListPath(), kTextFileLimit)).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        // This handles files with CRLF line endings.
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QStringList fields = line.split(u';');
        // The domain must match the first field exactly, case included.
        if (fields.at(0) != domain) {
            continue;
        }
        // value() gives an empty string for a missing field. A line without a security field gets
        // the security that smtpSecurityOfPort gives for its port.
        m_listSmtp = fields.value(1);
        m_listPort = fields.value(2).trimmed();
        m_listSecurity = smtpSecurityFromName(fields.value(3), smtpSecurityOfPort(m_listPort));
        m_editSmtp = m_listSmtp;
        m_editPort = m_listPort;
        m_smtpSecurity = m_listSecurity;
        // The first matching line wins.
        break;
    }
    // The mail address is updated even when no line matched.
    m_mail.email = m_editEmail;
}

namespace {
const QString kFolderKind = QStringLiteral("Dossier");
} // namespace

QStringList StationForm::backupItems() const {
    QStringList items{QStringLiteral("Aucun")};
    for (const BackupVolume& v : m_volumes) {
        items << v.text();
    }
    if (!m_backupFolder.isEmpty()) {
        items << BackupVolume{m_backupFolder, kFolderKind}.text();
    }
    items << QStringLiteral("Choisir un dossier…");
    return items;
}

void StationForm::selectBackup(int index) {
    // With a chosen folder the last valid index is volumes + 1, otherwise volumes. Example: with 2
    // volumes and no folder, 0..2 are kept, while 3, the choose-folder item, gives -1.
    const int folder = m_backupFolder.isEmpty() ? 0 : 1;
    m_backupIndex = index >= 0 && index <= m_volumes.size() + folder ? index : -1;
}

void StationForm::setBackupFolder(const QString& folder) {
    // An empty or missing folder is ignored, and any earlier choice is kept.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return;
    }
    m_backupFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The folder's row comes after "Aucun" and the volumes, so its index is volumes + 1.
    m_backupIndex = static_cast<int>(m_volumes.size()) + 1;
}

QString StationForm::backupRoot() const {
    // Indexes 1..n map to volumes 0..n-1. Index n+1 is the chosen folder. 0 ("Aucun") and -1 give
    // an empty string.
    if (m_backupIndex >= 1 && m_backupIndex <= m_volumes.size()) {
        return m_volumes.at(m_backupIndex - 1).rootPath;
    }
    return m_backupIndex == m_volumes.size() + 1 ? m_backupFolder : QString();
}

QString StationForm::helpFilePath() const {
    const QString base =
        m_programFolder + (m_texts.language() == 1 ? QStringLiteral("/VARURAV_UDA_FR")
                                                   : QStringLiteral("/VARURAV_UDA_EN"));
    const QString compiled = base + QStringLiteral(".chm");
    // The .chm file is preferred when it exists; otherwise the .html path is returned without
    // being checked.
    return QFileInfo::exists(compiled) ? compiled : base + QStringLiteral(".html");
}

} // namespace vu
