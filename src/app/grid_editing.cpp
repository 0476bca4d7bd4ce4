/*
 * Carries out the grid's keys and menu commands on the log table: moving the current cell,
 * completing and scoring a line, validating a corrected line through LogLines into the contest
 * file, and deleting or inserting lines, each followed by a rewrite of the contest file.
 * m_retimedRow links the Up/Down time arrows to the next validation: only the row retimed that way
 * gets the clock's date and time again when a logged line is re-stamped.
 */
#include "app/grid_editing.h"

#include "contest_log/contest_terms.h"

namespace vu {

GridEditing::GridEditing(LogTable& table, ContestFile& file, ContestClock& clock, LogLines& lines)
    : m_table(table), m_file(file), m_clock(clock), m_lines(lines) {}

QString GridEditing::timeColumnMessage() {
    return QStringLiteral("Pour modifier une QTR, passer en temps différé, régler l'heure avec les "
                          "touches \"Flèche haut\" et \"Flèche bas\", puis RETURN");
}

bool GridEditing::cellEntered(int col, int row) {
    m_table.setCurrentCell(col, row);
    // True only for the time column, whose cells are changed through delayed time and the arrows
    // rather than by typing.
    return col == static_cast<int>(Col::Time);
}

void GridEditing::completeRow(int row) {
    // A line without a call is left untouched.
    if (m_table.cell(Col::Call, row).trimmed().isEmpty()) {
        return;
    }
    LogTable::Batch batch(m_table);
    m_lines.fillFromRoster(row);
    // A band already in the line is kept.
    if (m_table.cell(Col::Band, row).isEmpty()) {
        m_table.setCell(Col::Band, row, m_lines.currentBand());
    }
    m_lines.scoreLine(row);
}

void GridEditing::space() {
    const int col = m_table.currentCol();
    int next = static_cast<int>(Col::Call);
    // From the call cell the line is completed and the cursor goes to the sent report; from
    // RstSent to Member it moves one column right; any other column goes back to the call.
    if (col == static_cast<int>(Col::Call)) {
        completeRow(m_table.currentRow());
        next = static_cast<int>(Col::RstSent);
    } else if (col >= static_cast<int>(Col::RstSent) && col <= static_cast<int>(Col::Member)) {
        next = col + 1;
    }
    m_table.setCurrentCell(next, m_table.currentRow());
    m_table.requestEditor();
}

bool GridEditing::categoryKey(QChar key) {
    // Outside the category column, and for keys other than O and P in either case, false leaves
    // the key unhandled here.
    if (m_table.currentCol() != static_cast<int>(Col::Category)) {
        return false;
    }
    const QChar upper = key.toUpper();
    if (upper != u'O' && upper != u'P') {
        return false;
    }
    const int row = m_table.currentRow();
    LogTable::Batch batch(m_table);
    // O gives the QRO category, P the QRP one, and the line is rescored at once.
    m_table.setCell(Col::Category, row, upper == u'O' ? qroCategory() : qrpCategory());
    m_lines.scoreLine(row);
    return true;
}

bool GridEditing::validateRow(int r) {
    // A line without a call is neither stamped nor stored.
    if (m_table.cell(Col::Call, r).trimmed().isEmpty()) {
        return false;
    }
    // A line that was never stored (the entry row, a blank inserted line) is a QSO of now; a
    // logged line stays where it was logged.
    if (r == m_table.entryRow() || !m_file.isLogged(r)) {
        m_lines.stampQso(r);
    } else {
        // A logged line keeps its date and time unless the arrows retimed this very row.
        m_lines.restampQso(r, m_retimedRow == r);
    }
    // Reset after any validation, so a retime never carries over to another row.
    m_retimedRow = -1;
    m_lines.storeQso(r);
    return true;
}

bool GridEditing::enter() {
    const int r = m_table.currentRow();
    LogTable::Batch batch(m_table);
    if (!validateRow(r)) {
        // On failure the cursor goes back to the call cell and the whole log is rescored.
        m_table.setCurrentCell(static_cast<int>(Col::Call), r);
        m_table.requestEditor();
        m_lines.rescoreAll();
        return false;
    }
    if (r == m_table.entryRow()) {
        // Validating the entry row opens a new one below; any other row moves the cursor to the
        // next line.
        m_table.setRowCount(m_table.rowCount() + 1);
        m_table.setCurrentCell(static_cast<int>(Col::Call), m_table.entryRow());
    } else {
        m_table.setCurrentCell(static_cast<int>(Col::Call), r + 1);
    }
    m_table.requestEditor();
    return true;
}

bool GridEditing::arrow(int delta) {
    // The clock decides whether the arrow changes the time; only then is the row remembered for
    // retiming.
    if (!m_clock.gridArrow(delta)) {
        return false;
    }
    m_retimedRow = m_table.currentRow();
    return true;
}

QString GridEditing::deleteQuestion() const {
    return QStringLiteral("Confirmez la suppression de la ligne %1").arg(m_table.currentRow());
}

void GridEditing::deleteLine(const QDateTime& localNow) {
    const int r = m_table.currentRow();
    {
        LogTable::Batch batch(m_table);
        // Only logged rows are deleted. Example: with 6 rows and row 2 current, rows 3, 4 and 5
        // move up to 2, 3 and 4, and the count drops to 5.
        if (r >= 1 && r < m_table.entryRow()) {
            for (int k = r; k <= m_table.rowCount() - 2; ++k) {
                m_table.copyRow(k + 1, k);
            }
            m_table.setRowCount(m_table.rowCount() - 1);
            // Renumbering follows, so the numbers stay consecutive after the shift.
            m_table.numberRows();
        }
    }
    m_file.rewrite(localNow);
    LogTable::Batch batch(m_table);
    // Rescored in full, since deleting a line can change the later lines' scores.
    m_lines.rescoreAll();
}

QString GridEditing::insertQuestion() const {
    // The line the blank one is put before, as the delete question names its line.
    return QStringLiteral("Confirmez l'insertion d'une ligne avant la ligne %1")
        .arg(m_table.currentRow());
}

void GridEditing::insertBlankLine(const QDateTime& localNow) {
    const int r = m_table.currentRow();
    // Row 0 takes no insertion.
    if (r < 1) {
        return;
    }
    {
        LogTable::Batch batch(m_table);
        m_table.setRowCount(m_table.rowCount() + 1);
        // Rows are copied from the bottom up so none is overwritten before it moves. Example: 5
        // rows become 6 with row 2 current; 4 goes to 5, 3 to 4, 2 to 3, and row 2 is cleared.
        for (int k = m_table.rowCount() - 1; k >= r + 1; --k) {
            m_table.copyRow(k - 1, k);
        }
        m_table.clearRow(r);
        m_table.numberRows();
    }
    m_file.rewrite(localNow);
}

} // namespace vu
