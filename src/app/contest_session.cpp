/*
 * Runs the log's commands over a session that owns the log table, its contest file, the clock, the
 * scorer and the helpers built on them. The constructor hands each helper the shared table, file
 * and clock, so the members' declaration order matters. Loading goes through LogLines, which reads
 * the contest file into the table and rescores it; m_takeLastBand carries from an opening or
 * clearing to the next load whether the band of the log's last line is taken. Reports are written
 * from the table, and a report whose path is the open contest file is refused. Commands that wait
 * for the operator stop the tick with a TickStopped guard; tick() runs the clock and then the
 * backup check.
 */
#include "app/contest_session.h"

#include "contest_log/quick_entry.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/version.h"
#include "reports/adif.h"
#include "reports/cabrillo.h"
#include "setup/file_naming.h"

namespace vu {

namespace {

// The tick stops while a command waits for the operator's answers, and runs again after it
// ended, however it ended.
class TickStopped {
public:
    // The destructor turns the tick on whatever its state was before the guard, including when the
    // guarded command ends by an exception.
    explicit TickStopped(ContestClock& clock) : m_clock(clock) { m_clock.setTickEnabled(false); }
    ~TickStopped() { m_clock.setTickEnabled(true); }
    // Copying is refused so that each guard turns the tick on exactly once.
    TickStopped(const TickStopped&) = delete;
    TickStopped& operator=(const TickStopped&) = delete;

private:
    ContestClock& m_clock;
};

} // namespace

// Members are built in their declaration order, so m_table and m_clock exist before the file,
// scorer and helpers that take them. m_startDate is the local date at construction, which the main
// caption shows.
ContestSession::ContestSession(const StationIdentity& station, const StationMail& mail,
                               CountryTable& countries, MemberRoster& roster,
                               const LanguageTexts& texts, const TimeSource& time,
                               QString filesFolder)
    : m_station(station), m_mail(mail), m_countries(countries), m_roster(roster), m_texts(texts),
      m_filesFolder(std::move(filesFolder)), m_clock(time), m_file(m_table, station),
      m_scorer(countries, station), m_lines(m_table, m_file, m_clock, roster, m_scorer),
      m_entryPanel(m_table, m_clock, m_lines), m_gridEditing(m_table, m_file, m_clock, m_lines),
      m_backups(m_file), m_radio(m_lines), m_startDate(m_clock.localNow().date()) {}

void ContestSession::loadLog() {
    // The radio forgets its dial reading, so its next reading sets the band again.
    m_radio.forgetDial();
    m_lines.load(m_takeLastBand);
    // Reset after the load: later activations keep the operator's band until a file is opened or
    // the log cleared.
    m_takeLastBand = false;
    // Turns the tick back on after activateReportMail left it off.
    m_clock.setTickEnabled(true);
}

void ContestSession::openLog(const QString& path) {
    // A file another program writes into is refused before anything changes: the log on screen
    // and its file stay the current ones.
    FileNamingForm::checkContestFileExtension(path);
    // The location moves first so that the hook below sees the new folder and name.
    m_file.setLocation(FileLocation::ofPath(path));
    if (m_hooks.contestFileChosen) {
        m_hooks.contestFileChosen();
    }
    {
        // The batch's scope ends here, so the clearing is finished before the log is loaded from
        // the new file.
        LogTable::Batch batch(m_table);
        m_table.clearLog();
        m_scorer.resetTotals();
    }
    // The band of the new file's last line is taken at once, so the flag is reset.
    m_lines.load(true);
    m_takeLastBand = false;
}

void ContestSession::clearLog() {
    // The next loadLog takes the band of the last line.
    m_takeLastBand = true;
    m_table.clearLog();
    // The contest file is rewritten with only its header, stamped with local time.
    m_file.createCleared(m_clock.localNow());
}

void ContestSession::newLog(const std::function<bool()>& confirmClear) {
    const TickStopped stopped(m_clock);
    // confirmClear is asked only when the log holds lines; an empty log is left as it is.
    if (hasLogLines() && confirmClear()) {
        clearLog();
    }
}

void ContestSession::quit() {
    // A settings file that cannot be written must not cost the quit copy of the log: every step
    // runs, and the first failure is reported.
    EveryStep steps;
    if (m_hooks.saveSettings) {
        // Without a saveSettings hook the settings step is skipped; closing and the quit copy
        // still run.
        steps.run(m_hooks.saveSettings);
    }
    steps.run([this] { m_file.close(); });
    steps.run([this] { m_backups.quitCopy(m_clock.localNow()); });
    // Raises the first failure only after all steps ran.
    steps.finish();
}

bool ContestSession::hasPendingCorrections() const {
    // Scans the logged rows, from row 1 up to but not including the entry row.
    for (int k = 1; k < m_table.entryRow(); ++k) {
        if (m_file.isPending(k)) {
            return true;
        }
    }
    return false;
}

QString ContestSession::pendingCorrectionQuestion() {
    return QStringLiteral("Valider la correction en cours ?");
}

void ContestSession::settleCorrections(bool validate) {
    if (validate) {
        // Each pending logged row is validated as Enter would do it.
        for (int k = 1; k < m_table.entryRow(); ++k) {
            if (m_file.isPending(k)) {
                m_gridEditing.validateRow(k);
            }
        }
    }
    // What could not be validated (a line whose callsign was erased) is dropped.
    if (hasPendingCorrections()) {
        // Reloading from the contest file drops what is still pending; false keeps the operator's
        // band.
        m_lines.load(false);
    }
}

void ContestSession::settlePendingCorrections(const std::function<bool()>& validate) {
    if (hasPendingCorrections()) {
        // validate is asked only when a correction is pending.
        settleCorrections(validate());
    }
}

ReportStation ContestSession::reportStation() const {
    // Without a hook the reports get a default-built ReportStation.
    return m_hooks.reportStation ? m_hooks.reportStation() : ReportStation{};
}

void ContestSession::checkNotContestFile(const QString& reportPath) const {
    // Runs before anything is written, so the open contest file is never replaced by a report.
    if (isSameFile(reportPath, m_file.path())) {
        throw AppError(QStringLiteral("Le compte rendu %1 écraserait le fichier de concours "
                                      "ouvert : il n'a pas été écrit")
                           .arg(reportPath));
    }
}

QString ContestSession::writeCabrillo() {
    // The path checked is built from the Files folder and the Cabrillo name derived from the
    // contest file's name, as the writer below builds it.
    checkNotContestFile(m_filesFolder + QLatin1Char('/') + cabrilloFileName(m_file.fileName()));
    const ReportStation station = reportStation();
    // The path is kept as the report mail's attachment, and the check is made with the same
    // station values the file was written from.
    m_cabrilloPath = writeCabrilloFile(m_table, station, m_filesFolder, m_file.fileName());
    m_reportCheck = checkCabrillo(m_table, station, programVersion());
    return m_cabrilloPath;
}

CabrilloCheck ContestSession::checkReport() const {
    return checkCabrillo(m_table, reportStation(), programVersion());
}

QString ContestSession::writeAdif() {
    // Unlike the Cabrillo file, the ADIF file goes into the contest file's folder.
    checkNotContestFile(FileLocation{m_file.folder(), adifFileName(m_file.fileName())}.path());
    return writeAdifFile(m_table, reportStation(), m_countries, m_file.folder(), m_file.fileName());
}

QString ContestSession::writeReports() {
    // An AppError from the Cabrillo file ends the command before the ADIF file is written.
    writeCabrillo();
    writeAdif();
    return QStringLiteral("CABRILLO (*.CBR) + ADIF (*.ADI) ") +
           m_texts.message(MessageText::FichierSauve);
}

QStringList ContestSession::referenceWarnings() {
    QStringList warnings;
    // Takes a callable, so a table that throws while being read counts as empty.
    const auto empty = [](const auto& size) {
        try {
            return size() == 0;
        } catch (const AppError&) {
            return true; // unreadable: as good as missing
        }
    };
    if (empty([this] { return m_countries.index().lineCount(); })) {
        warnings << QString::fromUtf8(kNoCountryListText);
    }
    if (empty([this] { return m_roster.index().size(); })) {
        warnings << QString::fromUtf8(kNoRosterText);
    }
    return warnings;
}

QString ContestSession::mailButtonRefusal() const {
    return ReportMail::refusalToOpen(m_mail.email, m_mail.smtpServer, m_mail.smtpPort);
}

bool ContestSession::mailWanted(const std::function<bool()>& validate,
                                const std::function<void(const QString&)>& refused) {
    const TickStopped stopped(m_clock);
    // A refusal is shown before any pending correction is settled, and the window does not open.
    const QString refusal = mailButtonRefusal();
    if (!refusal.isEmpty()) {
        refused(refusal);
        return false;
    }
    settlePendingCorrections(validate);
    return true;
}

QString ContestSession::activateReportMail() {
    // The tick stays off while the window is used; sendReportMail or the next loadLog turns it on
    // again.
    m_clock.setTickEnabled(false);
    // The Cabrillo file is written anew, so the attachment matches the log as it is now.
    writeCabrillo();
    return m_reportMail.compose(
        {m_mail.email, m_station.operatorCall, m_cabrilloPath, m_clock.localNow()});
}

SendOutcome ContestSession::sendReportMail(const QString& smtpServer, const QString& port) {
    m_clock.setTickEnabled(false);
    // The send blocks here with the tick off.
    SendOutcome outcome = m_reportMail.send(smtpServer, port);
    m_clock.setTickEnabled(true);
    return outcome;
}

void ContestSession::startReportMail(const QString& smtpServer, const QString& port,
                                     std::function<void(const SendOutcome&)> done) {
    // The tick goes on: a send that takes its time must not stop the clock or the backups.
    m_clock.setTickEnabled(true);
    m_reportMail.sendInBackground(smtpServer, port, std::move(done));
}

std::vector<PartialMatch> ContestSession::partialMatches() {
    const QString call = parseQuickEntry(m_entryPanel.entryText()).call;
    // The fallback: an empty roster index shared by every call.
    static const RosterIndex kNoRoster;
    const RosterIndex* roster = &kNoRoster;
    // Calls shorter than kRosterPartialMinimum and an absent roster search the log only.
    if (call.size() >= kRosterPartialMinimum && m_roster.exists()) {
        try {
            roster = &m_roster.index();
        } catch (const AppError&) {
            // The roster's own failure is told where it is read for the scoring.
        }
    }
    return checkPartial(m_table, *roster, call, m_lines.currentBand());
}

OperatingRate ContestSession::rate() const {
    return operatingRate(m_table, m_clock.utcNow());
}

QString ContestSession::mainCaption() const {
    return programCaption(programVersion(), m_startDate) + QStringLiteral("    Station : ") +
           m_station.stationCall;
}

QString ContestSession::tick() {
    // An invalid time from the clock means no backup check this second, and nothing is shown.
    const QDateTime t = m_clock.tick(m_table);
    if (!t.isValid()) {
        return {};
    }
    return m_backups.check(t, m_backupVolume, m_file.fileName()).errorToShow;
}

} // namespace vu
