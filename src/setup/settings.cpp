/*
 * Reads and writes the program folder's INI file. load pushes each stored value into the objects
 * that SettingsTargets refers to: window placements, the contest file location, the station form,
 * the log grid and the language. save reads the same objects back into the same sections and keys.
 * During load, station values go through the station form's setters so that their change rules run
 * as typing would. Calls that may fail run through steps, so the values after a failure still
 * load. save writes some SMTP and backup keys only when they hold a value or already exist in the
 * file.
 */
#include "setup/settings.h"

#include "contest_log/contest_clock.h"
#include "contest_log/contest_file.h"
#include "contest_log/contest_terms.h"
#include "contest_log/log_table.h"
#include "contest_log/station_identity.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "setup/file_naming.h"
#include "setup/languages.h"
#include "setup/station_form.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <functional>

namespace vu {

namespace {

const QString kWindows = QStringLiteral("Windows");
const QString kGlobals = QStringLiteral("VGlobales");
const QString kOp = QStringLiteral("OP");
const QString kGrid = QStringLiteral("Grille_log");
const QString kLanguage = QStringLiteral("Langue");
const QString kSmtp = QStringLiteral("SMTP");
const QString kBackup = QStringLiteral("Sauvegarde");

// Key of one window value: "F" + window number + W, T, L or H.
QString windowKey(int window, char what) {
    // The window index starts at 0 but the key numbers start at 1: window 0's width is "F1W" and
    // window 4's height is "F5H".
    return QStringLiteral("F%1%2").arg(window + 1).arg(QLatin1Char(what));
}

} // namespace

int ScreenLayout::columnWidth(int column) const {
    // A negative column, or any column past the stored widths, gets kDefaultColumnWidth (80). This
    // lets save ask for every grid column even when columnWidths is shorter.
    return column >= 0 && column < static_cast<int>(columnWidths.size()) ? columnWidths[column]
                                                                         : kDefaultColumnWidth;
}

SettingsFile::SettingsFile(QString programFolder, SettingsTargets targets)
    : m_programFolder(std::move(programFolder)), m_t(targets) {}

QString SettingsFile::path() const {
    return m_programFolder + QStringLiteral("/Varurav_UDA.ini");
}

void SettingsFile::load() {
    // The clock's tick is switched off before any value is applied; nothing in load switches it
    // back on.
    m_t.clock.setTickEnabled(false);
    const IniFile ini(path());
    const auto text = [&ini](const QString& section, const char* key, const QString& def = {}) {
        return ini.readString(section, QString::fromLatin1(key), def);
    };

    // A default-built ScreenLayout gives each missing key its fallback: 950×600 at left 510, top
    // 240 for the main window, and 750×535 at left 375, top 240 for the others.
    const ScreenLayout defaults;
    for (int w = 0; w < kAppWindows; ++w) {
        WindowPlacement& p = m_t.layout.windows.at(w);
        const WindowPlacement& d = defaults.windows.at(w);
        p.width = ini.readInteger(kWindows, windowKey(w, 'W'), d.width);
        p.top = ini.readInteger(kWindows, windowKey(w, 'T'), d.top);
        p.left = ini.readInteger(kWindows, windowKey(w, 'L'), d.left);
        p.height = ini.readInteger(kWindows, windowKey(w, 'H'), d.height);
    }

    const FileLocation stored{text(kGlobals, "CHEMIN_FICHIER"), text(kGlobals, "NOM_FICHIER")};
    // A stored folder that is not an existing directory (empty or deleted) is replaced by the
    // program folder's "Files" subfolder. The stored file name is kept either way.
    const QString folder = QFileInfo(stored.folder).isDir()
                               ? stored.folder
                               : m_programFolder + QStringLiteral("/Files");
    m_t.contestFile.setLocation(folder, stored.name);
    m_t.fileNaming.setEditChemin(folder);
    m_t.fileNaming.setFileName(stored.name);
    m_t.fileNaming.setEditNomFichier(stored.name);

    // Starts from the current identity, so any field the file does not hold (the continent, the
    // operator name) keeps what the station already had.
    StationIdentity st = m_t.station;
    st.locator = text(kGlobals, "MY_LOCATOR");
    st.operatorCall = text(kGlobals, "OPERATOR");
    st.dxcc = text(kGlobals, "MY_DXCC");
    st.stationCall = text(kGlobals, "MY_STATION");
    st.clubNumber = text(kGlobals, "MY_NRZRB");
    st.category = text(kGlobals, "MY_CATEGORIE", qrpCategory());
    m_t.stationForm.restore(st);

    // The fields' change rules run as typing would, consulting the roster and country table.
    const QString storedStation = st.stationCall;
    EveryStep steps; // a value that fails leaves the ones after it to arrive
    // The box is checked exactly when the stored category equals qrpCategory(). Any other text,
    // including the default, leaves it clear.
    steps.run([&] { m_t.stationForm.setQrpChecked(st.category == qrpCategory()); });
    steps.run([&] { m_t.stationForm.setEditOp(st.operatorCall); });
    // This runs after the operator field because that field's rule copies the operator call into
    // the station field when the call is longer than three characters. Setting the stored station
    // afterwards puts the stored call back.
    steps.run([&] { m_t.stationForm.setEditStation(storedStation); });
    StationForm& form = m_t.stationForm;
    form.setEditNom(text(kOp, "NAME"));
    form.setEditAD1(text(kOp, "AD1"));
    form.setEditCity(text(kOp, "AD2"));
    form.setEditZipCode(text(kOp, "AD3"));
    // This comes before the SMTP keys below because the e-mail rule fills the server, port and
    // security from the SMTP list. It can also throw when the list cannot be read.
    steps.run([&] { form.setEditEmail(text(kOp, "email")); });
    form.setBackupFolder(text(kBackup, "DOSSIER"));
    // A server and port the operator gave are kept over what the SMTP list proposes.
    if (const QString server = text(kSmtp, "SERVER"); !server.isEmpty()) {
        form.setEditSmtp(server);
        form.setEditPort(text(kSmtp, "PORT"));
    }
    if (const QString security = text(kSmtp, "SECURITY"); !security.isEmpty()) {
        // The security the e-mail rule just chose is passed as the second argument to
        // smtpSecurityFromName.
        form.setSmtpSecurity(smtpSecurityFromName(security, form.smtpSecurity()));
    }
    form.setEditLogin(text(kSmtp, "LOGIN"));

    LogTable& table = m_t.table;
    // The stored count is clamped to kLogColumns..kMaxColumns. A missing or smaller count gives
    // kLogColumns, and 300 gives 255.
    const int columns = std::clamp(ini.readInteger(kGrid, QStringLiteral("Colcount"), kLogColumns),
                                   kLogColumns, kMaxColumns);
    {
        LogTable::Batch batch(table);
        table.setColumnCount(columns);
        for (int c = 0; c < columns; ++c) {
            // Row 0 holds the column titles, read from the keys "Col0", "Col1" and so on.
            table.setCell(c, 0, ini.readString(kGrid, QStringLiteral("Col%1").arg(c)));
        }
        // The widths are rebuilt to exactly the column count, so widths stored for columns beyond
        // it are dropped.
        m_t.layout.columnWidths.assign(columns, ScreenLayout::kDefaultColumnWidth);
        for (int c = 0; c < columns; ++c) {
            m_t.layout.columnWidths[c] = ini.readInteger(kGrid, QStringLiteral("ColWidth%1").arg(c),
                                                         ScreenLayout::kDefaultColumnWidth);
        }
        // The grid is left with two rows: the title row and one more.
        table.setRowCount(2);
    }

    const int language = ini.readInteger(kLanguage, QStringLiteral("LNG"), 1);
    // A missing language index, or one outside 1..kLanguageCount, becomes 1.
    m_t.texts.setLanguage(language >= 1 && language <= kLanguageCount ? language : 1);
    steps.run([&] { loadLanguage(); });
    // The file's read error is put after every value has been applied, so a damaged file still
    // leaves each value at its default or stored value. finish then raises the first failure that
    // was recorded.
    steps.run([&] { ini.raiseReadError(); }); // defaults in force, the file kept as it is
    steps.finish();
}

void SettingsFile::loadLanguage() {
    // The language file is chosen by the index set during load, so this must follow setLanguage.
    // It also rewrites the grid's titles in the table.
    m_t.texts.load(languageFilePath(m_programFolder, m_t.texts.language()), m_t.table);
}

void SettingsFile::save(const QString& version) const {
    IniFile ini(path());
    const auto put = [&ini](const QString& section, const char* key, const QString& value) {
        ini.writeString(section, QString::fromLatin1(key), value);
    };
    // The version goes under "Header"/"Org"; load never reads it back.
    put(QStringLiteral("Header"), "Org", version);

    for (int w = 0; w < kAppWindows; ++w) {
        const WindowPlacement& p = m_t.layout.windows.at(w);
        ini.writeInteger(kWindows, windowKey(w, 'W'), p.width);
        ini.writeInteger(kWindows, windowKey(w, 'T'), p.top);
        ini.writeInteger(kWindows, windowKey(w, 'L'), p.left);
        ini.writeInteger(kWindows, windowKey(w, 'H'), p.height);
    }

    const StationIdentity& st = m_t.station;
    // The folder and name come from the contest file, not from the file naming form that load also
    // filled.
    put(kGlobals, "CHEMIN_FICHIER", m_t.contestFile.folder());
    put(kGlobals, "NOM_FICHIER", m_t.contestFile.fileName());
    put(kGlobals, "MY_LOCATOR", st.locator);
    put(kGlobals, "OPERATOR", st.operatorCall);
    put(kGlobals, "MY_DXCC", st.dxcc);
    put(kGlobals, "MY_STATION", st.stationCall);
    put(kGlobals, "MY_NRZRB", st.clubNumber);
    // The category is written from the QRP box, not from the station identity, so the next load
    // rebuilds the box from it.
    put(kGlobals, "MY_CATEGORIE", categoryOf(m_t.stationForm.qrpChecked()));

    const StationForm& form = m_t.stationForm;
    put(kOp, "NAME", form.editNom());
    put(kOp, "AD1", form.editAD1());
    put(kOp, "AD2", form.editCity());
    put(kOp, "AD3", form.editZipCode());
    put(kOp, "email", form.editEmail());

    // The grid's column count at save time decides how many titles and widths are written.
    // columnWidth supplies 80 for any column beyond the stored widths.
    const int columns = m_t.table.columnCount();
    ini.writeInteger(kGrid, QStringLiteral("Colcount"), columns);
    for (int c = 0; c < columns; ++c) {
        ini.writeString(kGrid, QStringLiteral("Col%1").arg(c), m_t.table.cell(c, 0));
    }
    for (int c = 0; c < columns; ++c) {
        ini.writeInteger(kGrid, QStringLiteral("ColWidth%1").arg(c), m_t.layout.columnWidth(c));
    }

    ini.writeInteger(kLanguage, QStringLiteral("LNG"), m_t.texts.language());

    // A server or port the operator typed is kept; one the SMTP list gives is found again.
    if (form.smtpTyped() || !ini.readString(kSmtp, QStringLiteral("SERVER")).isEmpty()) {
        put(kSmtp, "SERVER", form.smtpTyped() ? form.editSmtp() : QString());
        put(kSmtp, "PORT", form.smtpTyped() ? form.editPort() : QString());
    }
    // The same for the security; the login whenever there is one. The password never.
    const bool securityChosen = form.smtpSecurity() != form.listSecurity();
    if (securityChosen || !ini.readString(kSmtp, QStringLiteral("SECURITY")).isEmpty()) {
        put(kSmtp, "SECURITY", securityChosen ? smtpSecurityName(form.smtpSecurity()) : QString());
    }
    // Once a login has been stored, clearing the field overwrites it with an empty value instead
    // of leaving the old one in the file.
    if (!form.editLogin().isEmpty() || !ini.readString(kSmtp, QStringLiteral("LOGIN")).isEmpty()) {
        put(kSmtp, "LOGIN", form.editLogin());
    }

    // The backup folder the operator chose, once he chose one.
    if (!form.backupFolder().isEmpty() ||
        !ini.readString(kBackup, QStringLiteral("DOSSIER")).isEmpty()) {
        put(kBackup, "DOSSIER", form.backupFolder());
    }
    ini.save();
}

} // namespace vu
