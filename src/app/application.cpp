/*
 * Builds the program's parts in dependency order and runs their start-up so every front end starts
 * the same way. The constructor wires the parts through shared references and hooks: session,
 * station form, file naming, settings and radio. startUp then creates the station window, decides
 * on a roster update, builds the country list, loads the radio and settings, and clears leftover
 * temporary files.
 */
#include "app/application.h"

#include "platform/backup_volumes.h"
#include "platform/durable_file.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/version.h"
#include "reports/adif.h"
#include "reports/cabrillo.h"

#include <QDir>
#include <exception>
#include <functional>

namespace vu {

namespace {

// Returns the caller's time source when one is given; otherwise it creates a system one and keeps
// it in `owned` (m_systemTime), which lives as long as the application.
const TimeSource& timeSourceOf(const ApplicationOptions& options,
                               std::unique_ptr<SystemTimeSource>& owned) {
    if (options.timeSource != nullptr) {
        return *options.timeSource;
    }
    owned = std::make_unique<SystemTimeSource>();
    return *owned;
}

} // namespace

// Members are built in their header declaration order, not this list's order. m_systemTime comes
// before m_session, so timeSourceOf can fill it. m_session comes before m_stationForm,
// m_fileNaming and m_settings, which take its table and contest file. m_settings comes before
// m_radio, which takes its path.
Application::Application(ApplicationOptions options)
    : m_options(std::move(options)), m_programFolder(QDir::cleanPath(m_options.programFolder)),
      m_countries(m_programFolder), m_roster(m_programFolder),
      m_session(m_station, m_mail, m_countries, m_roster, m_texts,
                timeSourceOf(m_options, m_systemTime), filesFolder()),
      m_stationForm(m_station, m_mail, m_session.table(), m_countries, m_roster, m_texts,
                    m_programFolder),
      m_fileNaming(m_station, m_session.table(), m_session.contestFile(), filesFolder()),
      m_settings(m_programFolder, {m_layout, m_station, m_session.contestFile(), m_stationForm,
                                   m_fileNaming, m_session.table(), m_texts, m_session.clock()}),
      m_radio(m_station, m_settings.path()) {
    // Without a given store, an in-memory one is made, so secretStore() always has an object to
    // dereference.
    if (!m_options.secretStore) {
        m_options.secretStore = std::make_shared<MemorySecretStore>(false);
    }
    m_session.radio().attach(&m_radio);
    // The first hook gives the report writers' station values, the second shows the opened file's
    // name then saves the settings, and the third only saves them.
    m_session.setHooks({[this] { return reportStation(); },
                        [this] {
                            m_fileNaming.showOpenedFile();
                            saveSettings();
                        },
                        [this] { saveSettings(); }});
    m_stationForm.setNewLogHook([this] { m_fileNaming.forgetFileName(); });
    m_countries.setFallbackFile(m_options.shippedCountryFile.isEmpty()
                                    ? shippedFilePath(QStringLiteral("Secours/cty_wt.dat"))
                                    : m_options.shippedCountryFile);
}

Application::~Application() = default;

void Application::startUp() {
    ignoreFileSizeSignal();
    const RosterDecision roster = m_stationForm.create(
        programVersion(), m_session.clock().localNow().date(), backupVolumes(mountedVolumes()));
    // The outcome stays KeptOnNo unless an update runs. A missing roster is fetched without
    // asking; otherwise an update needs the network allowed and a Yes answer, and a null askYesNo
    // counts as No.
    RosterOutcome outcome = RosterOutcome::KeptOnNo;
    if (roster.rosterMissing) {
        updateRoster();
        outcome = RosterOutcome::UpdatedMissing;
    } else if (m_options.allowNetwork && m_options.askYesNo &&
               m_options.askYesNo(roster.question)) {
        updateRoster();
        outcome = RosterOutcome::UpdatedOnYes;
    }
    m_stationForm.rosterUpdateDone(outcome, m_rosterUpdate.infoText);
    // A country-list AppError is kept for the first window instead of stopping start-up; other
    // exceptions still propagate.
    try {
        m_stationForm.buildCountryList(m_options.allowNetwork);
    } catch (const AppError& e) {
        m_startUpErrors << e.message();
    }
    // Scores made without the country table or the roster are wrong: the operator is told.
    for (const QString& warning : m_session.referenceWarnings()) {
        m_stationForm.reportStartUpError(warning);
    }
    // Cleared after the settings load, which names the contest folder; a load that fails still
    // leaves the folders known.
    const auto clearLeftovers = [this] {
        for (const QString& folder :
             {m_programFolder, filesFolder(), QDir::cleanPath(m_session.contestFile().folder())}) {
            removeLeftoverTempFiles(folder);
        }
    };
    m_radio.load();
    try {
        // When the settings load throws, leftovers are cleared in whatever folders are known, then
        // the error is rethrown.
        m_settings.load();
    } catch (...) {
        clearLeftovers();
        throw;
    }
    clearLeftovers();
    m_session.setBackupVolume(m_stationForm.backupRoot()); // a folder chosen in an earlier run
}

void Application::setReferenceSources(const ReferenceSources& sources) {
    m_countries.setSources(sources);
    m_roster.setSources(sources);
}

void Application::updateRoster() {
    if (!m_options.allowNetwork) {
        return;
    }
    if (m_waitNotice) {
        m_waitNotice(true);
    }
    // The notice closes also when the update fails with an error.
    try {
        m_rosterUpdate = m_roster.updateRoster();
    } catch (...) {
        if (m_waitNotice) {
            m_waitNotice(false);
        }
        throw;
    }
    if (m_waitNotice) {
        m_waitNotice(false);
    }
}

QString Application::activateStation() {
    if (m_session.contestFile().isOpen()) {
        m_stationForm.keep();
    }
    return m_stationForm.activate();
}

bool Application::cancelStation() {
    if (!m_stationForm.cancel()) {
        return false;
    }
    // A new operator typed meanwhile had the file name proposed again: the log stays the open one.
    m_fileNaming.setFileName(m_session.contestFile().fileName());
    m_session.setBackupVolume(m_stationForm.backupRoot());
    return true;
}

void Application::acceptStation() {
    (void)activateStation(); // its prompt is for the window
    const StationOk ok = m_stationForm.accept();
    // A refused OK is turned into an AppError carrying the form's message.
    if (!ok.accepted) {
        throw AppError(ok.message);
    }
}

void Application::confirmFileNaming() {
    // Order matters: the file naming is confirmed with local time, the session is told the file is
    // open, the log is reloaded and rescored, and only then does the clock switch to real time.
    m_fileNaming.confirm(m_session.clock().localNow());
    m_session.contestFileOpened();
    activateMain();
    m_session.clock().setRealTime();
}

void Application::chooseLanguage(int index) {
    m_texts.setLanguage(index);
    m_settings.loadLanguage();
}

void Application::saveSettings() {
    if (m_layoutSource) {
        m_layoutSource(m_layout);
    }
    m_settings.save(programVersion());
}

ReportStation Application::reportStation() const {
    // Calls, club, category, email and accepted name come from the station settings; the other
    // fields are read from the station form's fields as they stand now.
    ReportStation r;
    r.stationCall = m_station.stationCall;
    r.operatorCall = m_station.operatorCall;
    r.clubNumber = m_station.clubNumber;
    r.category = m_station.category;
    r.email = m_mail.email;
    r.clubTyped = m_stationForm.editNZRB();
    r.name = m_stationForm.editNom();
    r.acceptedName = m_station.operatorName;
    r.street = m_stationForm.editAD1();
    r.city = m_stationForm.editCity();
    r.zipCode = m_stationForm.editZipCode();
    r.emailTyped = m_stationForm.editEmail();
    r.qrpTicked = m_stationForm.qrpChecked();
    return r;
}

} // namespace vu
