/*
 * Holds the entry line's text and labels and turns Enter into a stored QSO: the text is parsed as
 * a quick entry, written into the table's entry row, stamped and scored through LogLines, stored
 * to the contest file, and a new entry row is opened below. While the text is typed, a call of
 * more than three characters updates the dupe flag and the member label.
 */
#include "app/entry_panel.h"

#include "contest_log/bands.h"
#include "contest_log/quick_entry.h"

namespace vu {

QString memberLabelText(const MemberResult& member) {
    // The first name and separator are cut to 51 characters, then the number is added and the
    // whole cut to 55. Example: "Jean" and "123" give "Jean  --> ZIR: 123", 18 characters, uncut.
    return ((member.firstName + QStringLiteral("  --> ZIR: ")).left(51) + member.number).left(55);
}

QString EntryPanel::errorText(int code) {
    return QStringLiteral("Erreur de saisie %1").arg(code);
}

EntryPanel::EntryPanel(LogTable& table, ContestClock& clock, LogLines& lines)
    : m_table(table), m_clock(clock), m_lines(lines) {}

void EntryPanel::setEntryText(const QString& text) {
    m_entryText = text;
    // Only the first word of the text is the call.
    const QString typed = text.section(u' ', 0, 0);
    // The dupe flag is cleared first, so short text shows none.
    m_lines.setDupeShown(false);
    // For three characters or fewer the member label keeps its last text.
    if (typed.size() <= 3) {
        return;
    }
    m_lines.setDupeShown(workedOnBand(m_table, typed, m_lines.currentBand()));
    m_memberLabel = memberLabelText(m_lines.lookUpMember(typed));
}

EntryPanel::EnterOutcome EntryPanel::pressEnter() {
    const QString text = m_entryText;
    // Blank text is ignored without stepping the clock.
    if (text.trimmed().isEmpty()) {
        return EnterOutcome::Ignored;
    }
    m_memberLabel.clear();
    const EnterOutcome outcome = storeLine(text);
    // In delayed-time mode the clock steps by one after each Enter, a refused one included.
    if (!m_clock.isRealTime()) {
        m_clock.stepTime(+1);
    }
    return outcome;
}

EntryPanel::EnterOutcome EntryPanel::storeLine(const QString& text) {
    const QuickEntry entry = parseQuickEntry(text);
    m_entryError = entry.error;
    // The selection is reset on every Enter, so only a new EntryBadToken2 marks text.
    m_selectionStart = 0;
    m_selectionLength = 0;
    if (entry.error != EntryOk) {
        // Only this error sets the label and selection; other errors are refused with the label
        // unchanged.
        if (entry.error == EntryBadToken2) {
            m_errorLabel = errorText(entry.error);
            m_selectionStart = entry.selectionStart;
            m_selectionLength = entry.selectionLength;
        }
        return EnterOutcome::Refused;
    }
    const int r = m_table.entryRow();
    {
        LogTable::Batch batch(m_table);
        m_table.setCell(Col::Call, r, entry.call);
        m_table.setCell(Col::RstSent, r, entry.rstSent);
        m_table.setCell(Col::RstRcvd, r, entry.rstRcvd);
        m_table.setCell(Col::Category, r, entry.category);
        m_lines.setDupeShown(m_lines.stampQso(r));
        // When the grid's current row is another logged line, it is rescored and its dupe flag is
        // the one shown.
        if (m_table.currentRow() != r && m_table.currentRow() >= 1) {
            m_lines.setDupeShown(m_lines.scoreLine(m_table.currentRow()));
        }
    }
    LogTable::Batch batch(m_table);
    m_lines.storeQso(r);
    // The row count grows, so entryRow() now names the new blank row, which gets its number and
    // becomes current.
    m_table.setRowCount(m_table.rowCount() + 1);
    m_table.setCurrentRow(m_table.entryRow());
    m_table.setCell(Col::Number, m_table.entryRow(), QString::number(m_table.entryRow()));
    m_table.requestEditor();
    m_errorLabel.clear();
    clearEntry();
    return EnterOutcome::Stored;
}

void EntryPanel::bandLeft() {
    // The band stops at the first column; there is no wrap-around.
    if (m_lines.bandIndex() > 0) {
        m_lines.selectBand(m_lines.bandIndex() - 1);
    }
}

void EntryPanel::bandRight() {
    // The band stops at the last column.
    if (m_lines.bandIndex() < kBandCount - 1) {
        m_lines.selectBand(m_lines.bandIndex() + 1);
    }
}

} // namespace vu
