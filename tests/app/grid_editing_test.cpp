/*
 * Exercises in-grid editing of a loaded log. The fixture writes a header record and five 20 m
 * lines, F5AAA to F5EEE at 08:00 to 08:04 on 15 January 2024, loads them and ticks a real-time
 * clock fixed at 11:30 UTC. Tests set the table's current cell (column first, then row), type into
 * cells and call the session's grid handlers: space, category keys, Enter, arrows, insert and
 * delete. They then compare the table with the records read back from the file. Grid rows 1 to 5
 * hold the lines and row 6 is the entry row.
 */
#include "app/grid_editing.h"
#include "contest_log/log_format.h"
#include "support/test_session.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vu {
namespace {

class GridEditingTest : public test::SessionTest {
protected:
    GridEditingTest() : SessionTest(QDateTime(QDate(2024, 1, 15), QTime(11, 30), Qt::UTC)) {}

    void SetUp() override {
        ASSERT_TRUE(contest.m_dir.isValid());
        const QDate day(2024, 1, 15);
        // The file opens with one record-sized header block before the lines.
        QByteArray bytes(kRecordSize, '\0');
        // The post-increment gives the five lines the minutes 0 to 4, that is 08:00 to 08:04.
        int minute = 0;
        for (const char* call : {"F5AAA", "F5BBB", "F5CCC", "F5DDD", "F5EEE"}) {
            bytes += encodeRecord(test::lineRecord(call, "20", day, QTime(8, minute++)));
        }
        test::writeFile(file.path(), bytes);
        contest.session.loadLog();
        clock.setRealTime();
        clock.tick(table);
    }

    QStringList calls() const {
        QStringList out;
        // Call column of every line between the header row and the entry row, in grid order, for
        // comparison with storedCalls.
        for (int r = 1; r < table.entryRow(); ++r) {
            out << table.cell(Col::Call, r);
        }
        return out;
    }

    QStringList storedCalls() const { return test::recordCalls(file.path()); }

    ContestSession& session = contest.session;
};

TEST_F(GridEditingTest, LoadingScoresTheLogAndTakesTheBandOfItsLastLine) {
    // The band of the last line becomes the current band and goes into the entry row.
    EXPECT_EQ(contest.session.lines().currentBand(), QStringLiteral("20"));
    EXPECT_EQ(table.cell(Col::Band, table.entryRow()), QStringLiteral("20"));
    // Five lines loaded, so the entry row is numbered 6.
    EXPECT_EQ(table.cell(Col::Number, table.entryRow()), QStringLiteral("6"));
    EXPECT_EQ(table.currentRow(), table.entryRow());
    // Row 5's points were filled in by the scoring done on load.
    EXPECT_FALSE(table.cell(Col::Points, 5).isEmpty());
    EXPECT_TRUE(contest.session.hisContinent().isEmpty()); // emptied after the load
}

TEST_F(GridEditingTest, SpaceMovesAlongTheRowAndCompletesItFromTheCallsign) {
    // Column 4 is the call column.
    table.setCurrentCell(4, 6); // the entry row
    table.setCell(Col::Call, 6, QStringLiteral("F5ABC"));
    // The band cell is emptied to show that the space fills it with the current band.
    table.setCell(Col::Band, 6, QString());
    // A space in the call column moves to column 5 and fills the row from the call: both reports
    // 599, category QRP, member 123, band 20 and 10 points.
    session.gridSpace();
    EXPECT_EQ(table.currentCol(), 5);
    EXPECT_EQ(table.cell(Col::RstSent, 6), QStringLiteral("599"));
    EXPECT_EQ(table.cell(Col::RstRcvd, 6), QStringLiteral("599"));
    EXPECT_EQ(table.cell(Col::Category, 6), QStringLiteral("QRP"));
    EXPECT_EQ(table.cell(Col::Member, 6), QStringLiteral("123"));
    EXPECT_EQ(table.cell(Col::Band, 6), QStringLiteral("20"));
    EXPECT_EQ(table.cell(Col::Points, 6), QStringLiteral("10"));
    const QByteArray before = test::readFile(file.path());
    // Further spaces go to columns 6, 7 and 8, then wrap back to 4, and a space in column 10 also
    // wraps to 4.
    for (int expected : {6, 7, 8, 4}) {
        session.gridSpace();
        EXPECT_EQ(table.currentCol(), expected);
    }
    table.setCurrentCell(10, 6);
    session.gridSpace();
    EXPECT_EQ(table.currentCol(), 4);
    EXPECT_EQ(test::readFile(file.path()), before); // nothing stored
}

TEST_F(GridEditingTest, CategoryKeysActOnlyInColumn8AndDoNotStore) {
    const QByteArray before = test::readFile(file.path());
    // Column 8 is the category column: lower-case o gives QRO, upper-case P gives QRP, X is
    // refused, and in column 7 even O is refused.
    table.setCurrentCell(8, 2);
    EXPECT_TRUE(session.gridCategoryKey(u'o'));
    EXPECT_EQ(table.cell(Col::Category, 2), QStringLiteral("QRO"));
    EXPECT_TRUE(session.gridCategoryKey(u'P'));
    EXPECT_EQ(table.cell(Col::Category, 2), QStringLiteral("QRP"));
    EXPECT_FALSE(session.gridCategoryKey(u'X'));
    table.setCurrentCell(7, 2);
    EXPECT_FALSE(session.gridCategoryKey(u'O'));
    EXPECT_EQ(test::readFile(file.path()), before);
}

TEST_F(GridEditingTest, ACorrectedLineKeepsItsBandDateAndTimeAndMovesDown) {
    // Real time at 11:30 on 40 m: the line logged on 20 m at 08:04 stays there.
    contest.session.selectBand(1);
    // Column 6 of row 5 is the received report of F5EEE, logged on 20 m at 08:04.
    table.setCurrentCell(6, 5);
    table.setCell(Col::RstRcvd, 5, QStringLiteral("339"));
    // Enter stores the row but keeps its band 20 and time 08:04 even though the current band is 40
    // and the clock reads 11:30. The cursor then goes to column 4 of the next row.
    EXPECT_TRUE(session.gridEnter());
    EXPECT_EQ(table.cell(Col::Time, 5), QStringLiteral("08:04"));
    EXPECT_EQ(table.cell(Col::Band, 5), QStringLiteral("20"));
    EXPECT_EQ(table.currentRow(), 6);
    EXPECT_EQ(table.currentCol(), 4);
    // Decodes record k straight from the file. The header is record 0, so record k matches grid
    // row k.
    const auto stored = [this](int k) {
        return decodeRecord(test::readFile(file.path()).constData() + k * kRecordSize);
    };
    EXPECT_EQ(stored(5).rstRcvd, QStringLiteral("339"));
    EXPECT_EQ(stored(5).band, QStringLiteral("20"));
    EXPECT_EQ(formatLogTime(*timeOfValue(stored(5).time)), QStringLiteral("08:04"));
    // A band the operator typed into the line is his.
    table.setCurrentCell(1, 4);
    table.setCell(Col::Band, 4, QStringLiteral("15"));
    session.gridEnter();
    EXPECT_EQ(stored(4).band, QStringLiteral("15"));
    EXPECT_EQ(formatLogTime(*timeOfValue(stored(4).time)), QStringLiteral("08:03"));

    // Deferred time: the picker's time is taken only when the operator set it for this line with
    // the arrows, as the time column's message tells him to.
    clock.setDeferredTime();
    clock.setPickerTime(QTime(9, 0));
    // Enter with no arrow press on this line keeps its own 08:02, although the picker reads 09:00.
    table.setCurrentCell(6, 3);
    session.gridEnter();
    EXPECT_EQ(table.cell(Col::Time, 3), QStringLiteral("08:02"));
    table.setCurrentCell(6, 3);
    // Each arrow moves the picker one minute, 09:00 to 09:02, and marks the time as set for this
    // line, so the next Enter stores 09:02 while the band stays 20.
    EXPECT_TRUE(session.gridArrow(+1));
    EXPECT_TRUE(session.gridArrow(+1));
    session.gridEnter();
    EXPECT_EQ(table.cell(Col::Time, 3), QStringLiteral("09:02"));
    EXPECT_EQ(table.cell(Col::Band, 3), QStringLiteral("20"));
    // After that, cell (3, 3) counts as entered and cell (4, 3) does not.
    EXPECT_TRUE(session.gridCellEntered(3, 3));
    EXPECT_FALSE(session.gridCellEntered(4, 3));
    EXPECT_EQ(GridEditing::timeColumnMessage().size(), 122);
}

TEST_F(GridEditingTest, ABlankInsertedLineFilledTakesTheCurrentBandAndTheClock) {
    table.setCurrentRow(3);
    // A blank line goes in before row 3, so the old row 3 moves down.
    session.insertBlankLine();
    contest.session.selectBand(4); // 10 m
    table.setCurrentCell(4, 3);
    table.setCell(Col::Call, 3, QStringLiteral("G3XYZ"));
    // The blank line has no band, date or time of its own, so it takes the current band 10 and the
    // clock's 15/01/2024 11:30.
    EXPECT_TRUE(session.gridEnter());
    EXPECT_EQ(table.cell(Col::Band, 3), QStringLiteral("10"));
    EXPECT_EQ(table.cell(Col::Date, 3), QStringLiteral("15/01/2024"));
    EXPECT_EQ(table.cell(Col::Time, 3), QStringLiteral("11:30"));
    // Index 2 of the stored calls is the third line, grid row 3.
    EXPECT_EQ(test::recordCalls(file.path()).at(2), QStringLiteral("G3XYZ"));
}

TEST_F(GridEditingTest, EnterOnTheEntryRowAddsARowAndOnABlankCallOnlyRescores) {
    table.setCurrentCell(4, 6);
    table.setCell(Col::Call, 6, QStringLiteral("G3XYZ"));
    // Enter on the entry row stores it: 8 rows (header, six lines, new entry row), the cursor on
    // row 7 and six calls in the file.
    session.gridEnter();
    EXPECT_EQ(table.rowCount(), 8);
    EXPECT_EQ(table.currentRow(), 7);
    EXPECT_EQ(storedCalls().size(), 6);

    const QString points = table.cell(Col::Points, 1);
    // Row 1's points are cleared so the rescoring shows when it puts them back.
    table.setCell(Col::Points, 1, QString());
    // Row 7 is the new, empty entry row; Enter there only rescores, sends the cursor to column 4
    // and adds no row.
    table.setCurrentCell(7, 7);
    session.gridEnter();
    EXPECT_EQ(table.currentCol(), 4);
    EXPECT_EQ(table.rowCount(), 8);
    EXPECT_EQ(table.cell(Col::Points, 1), points); // the log was scored again
}

TEST_F(GridEditingTest, DeleteAndInsertRewriteTheFileWithABackup) {
    EXPECT_EQ(session.deleteLineQuestion(),
              QStringLiteral("Confirmez la suppression de la ligne 6"));
    table.setCurrentRow(2);
    EXPECT_EQ(session.deleteLineQuestion(),
              QStringLiteral("Confirmez la suppression de la ligne 2"));
    const QByteArray before = test::readFile(file.path());
    // Deleting row 2 drops F5BBB and renumbers the rows after it, so the old row 5 is now numbered
    // 4. The file is rewritten, and its former content is kept as LOG.BAK.
    session.deleteCurrentLine();
    EXPECT_EQ(calls(), (QStringList{"F5AAA", "F5CCC", "F5DDD", "F5EEE"}));
    EXPECT_EQ(table.cell(Col::Number, 4), QStringLiteral("4"));
    EXPECT_EQ(storedCalls(), calls());
    EXPECT_EQ(test::readFile(contest.m_dir.filePath("LOG.BAK")), before);

    table.setCurrentRow(3);
    EXPECT_EQ(session.insertLineQuestion(),
              QStringLiteral("Confirmez l'insertion d'une ligne avant la ligne 3"));
    session.insertBlankLine();
    EXPECT_EQ(calls(), (QStringList{"F5AAA", "F5CCC", "", "F5DDD", "F5EEE"}));
    EXPECT_EQ(table.cell(Col::Number, 3), QStringLiteral("3"));
    // The reload shows that the blank line was written to the file, not only to the table.
    contest.session.loadLog();
    EXPECT_EQ(calls(), (QStringList{"F5AAA", "F5CCC", "", "F5DDD", "F5EEE"}));

    // With the entry row current no row changes, but the file is still rewritten.
    table.setCurrentRow(table.entryRow());
    const int rows = table.rowCount();
    session.deleteCurrentLine();
    EXPECT_EQ(table.rowCount(), rows);
}

} // namespace
} // namespace vu
