/*
 * Stamps, scores, stores and loads the log's lines in the shared table, holding the selected band
 * and the dupe flag the entry line shows. stampQso gives a line the current band, the clock's date
 * and time and the roster's data; restampQso keeps a logged line's band and time unless asked to
 * retime; both score the line and return its dupe flag. storeQso writes a row to the contest file
 * and then scores it; load reads the file into the table, refills first names and rescores
 * everything.
 */
#include "app/log_lines.h"

#include "contest_log/contest_terms.h"

#include <algorithm>

namespace vu {

LogLines::LogLines(LogTable& table, ContestFile& file, ContestClock& clock, MemberRoster& roster,
                   Scorer& scorer)
    : m_table(table), m_file(file), m_clock(clock), m_roster(roster), m_scorer(scorer) {}

bool LogLines::scoreLine(int row) {
    m_scorer.scoreLine(m_table, row);
    // Returns the board's dupe flag for this line without changing m_dupeShown.
    return m_scorer.board().dupeShown;
}

void LogLines::rescoreAll() {
    m_scorer.computeTotalScore(m_table);
    m_dupeShown = m_scorer.board().dupeShown;
}

void LogLines::selectBand(int column) {
    // An out-of-range column is clamped: a negative one gives the first band, one past the end the
    // last. The entry row's band cell follows.
    m_bandIndex = std::clamp(column, 0, kBandCount - 1);
    m_table.setCell(Col::Band, m_table.entryRow(), currentBand());
}

bool LogLines::stampQso(int r) {
    LogTable::Batch batch(m_table);
    m_table.setCell(Col::Number, r, QString::number(r));
    m_table.setCell(Col::Band, r, currentBand());
    m_table.setCell(Col::Date, r, m_clock.logDate());
    m_table.setCell(Col::Time, r, m_clock.logTime());
    fillFromRoster(r);
    return scoreLine(r);
}

bool LogLines::restampQso(int r, bool retime) {
    LogTable::Batch batch(m_table);
    m_table.setCell(Col::Number, r, QString::number(r));
    if (m_table.cell(Col::Band, r).isEmpty()) {
        m_table.setCell(Col::Band, r, currentBand());
    }
    if (retime) {
        m_table.setCell(Col::Date, r, m_clock.logDate());
        m_table.setCell(Col::Time, r, m_clock.logTime());
    }
    fillFromRoster(r);
    return scoreLine(r);
}

void LogLines::fillFromRoster(int r) {
    LogTable::Batch batch(m_table);
    // Member number and first name are always replaced by the roster's answer; the reports and
    // category are filled only where empty.
    const MemberResult member = lookUpMember(m_table.cell(Col::Call, r));
    m_table.setCell(Col::Member, r, member.number);
    m_table.setCell(Col::FirstName, r, member.firstName);
    for (Col report : {Col::RstSent, Col::RstRcvd}) {
        if (m_table.cell(report, r).isEmpty()) {
            m_table.setCell(report, r, defaultReport());
        }
    }
    if (m_table.cell(Col::Category, r).isEmpty()) {
        m_table.setCell(Col::Category, r, qrpCategory());
    }
}

void LogLines::storeQso(int r) {
    // Written to the file before scoring, so a scoring failure cannot lose the QSO.
    m_file.storeRow(r); // the QSO is on disk from here on
    // A QSO put below the log is scored alone when nothing above it changed; the figures are
    // those of a full rescoring either way.
    m_scorer.scoreNewLine(m_table, r);
    m_dupeShown = m_scorer.board().dupeShown;
}

void LogLines::load(bool takeLastBand) {
    LogTable::Batch batch(m_table);
    m_file.load();
    for (int k = 1; k < m_table.entryRow(); ++k) {
        const QString& call = m_table.cell(Col::Call, k);
        if (!call.isEmpty()) {
            // Each logged line with a call gets its first name from the roster again.
            m_table.setCell(Col::FirstName, k, lookUpMember(call).firstName);
        }
    }
    rescoreAll();
    // Cleared after the full rescoring, so the board shows no continent from the last line scored.
    m_scorer.clearHisContinent();
    m_table.setCell(Col::Band, m_table.entryRow(), currentBand());
    // Reads the band of the row just above the entry row; when that cell names no band, the
    // current band stays.
    const std::optional<int> band = bandColumn(m_table.cell(Col::Band, m_table.rowCount() - 2));
    if (takeLastBand && band) {
        selectBand(*band);
    }
    m_table.requestEditor();
}

} // namespace vu
