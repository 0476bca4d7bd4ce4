/*
 * Drives the entry panel through a session whose clock is fixed at 10:00 UTC on 15 January 2024.
 * Text is set with setEntryText and submitted with pressEnter. Each test then checks the outcome,
 * the grid table, the panel's labels and the records read back from the log file. Each test starts
 * from a newly created log that has been loaded, with the clock switched to real time and ticked
 * once.
 */
#include "app/entry_panel.h"
#include "contest_log/log_format.h"
#include "platform/errors.h"
#include "support/test_session.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vu {
namespace {

class EntryPanelTest : public test::SessionTest {
protected:
    // The file below is created with a 09:00 stamp, so the 10:00 expected in the stored rows comes
    // from this clock, not from the file.
    EntryPanelTest() : SessionTest(QDateTime(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC)) {}

    // The log file must exist before loadLog reads it, and the tick runs after the load so it
    // works on the table the load filled.
    void SetUp() override {
        ASSERT_TRUE(contest.m_dir.isValid());
        table.setCell(Col::Call, 0, QStringLiteral("Call"));
        file.createNew(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        contest.session.loadLog();
        clock.setRealTime();
        clock.tick(table);
    }

    // The records after the header, as stored.
    std::vector<Record> records() const { return test::lineRecords(file.path()); }

    // These bind to the base fixture's session when the fixture is built, which is why they can be
    // const references shared by every test.
    const LogLines& lines = contest.session.lines();
    const EntryPanel& panel = contest.session.entryPanel();
    ContestSession& session = contest.session;
};

TEST_F(EntryPanelTest, EnterStoresScoresAndOpensAFreshEntryRow) {
    EXPECT_EQ(panel.memberLabel(), QStringLiteral("-"));
    EXPECT_EQ(panel.errorLabel(), QStringLiteral("-"));
    // Three tokens: the call, a 5 that shows up as the sent report 559 (the received report stays
    // 599), and O, which shows up as category QRO.
    session.setEntryText(QStringLiteral("F5ABC 5 O"));
    EXPECT_EQ(panel.memberLabel(), QStringLiteral("Jean  --> ZIR: 123"));
    EXPECT_EQ(session.pressEnter(), EntryPanel::EnterOutcome::Stored);

    // Header row, the stored line and a fresh entry row: 3 rows in all.
    EXPECT_EQ(table.rowCount(), 3);
    QStringList row;
    // Reads columns 0 to 10 of row 1: number, band, date, time, call, sent and received reports,
    // member, category, name and points.
    for (int c = 0; c < 11; ++c) {
        row << table.cell(c, 1);
    }
    EXPECT_EQ(row, (QStringList{"1", "40", "15/01/2024", "10:00", "F5ABC", "559", "599", "123",
                                "QRO", "Jean", "5"}));
    EXPECT_EQ(table.cell(Col::Number, 2), QStringLiteral("2"));
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_TRUE(panel.entryText().isEmpty());
    EXPECT_TRUE(panel.errorLabel().isEmpty());
    EXPECT_FALSE(panel.dupeVisible());
    // The first QSO of a new file goes over the placeholder record 1.
    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].call, QStringLiteral("F5ABC"));
    EXPECT_EQ(stored[0].rstSent, QStringLiteral("559"));
    EXPECT_EQ(stored[0].category, QStringLiteral("QRO"));
    // One line worth 5 points gives a score of 5 x 1 = 5.
    EXPECT_EQ(contest.session.scoreLabel(), QStringLiteral("Score = 5 x 1 = 5"));
}

TEST_F(EntryPanelTest, RefusedLinesKeepTheirTextAndChangeNothing) {
    session.setEntryText(QStringLiteral("F5ABC X"));
    EXPECT_EQ(session.pressEnter(), EntryPanel::EnterOutcome::Refused);
    EXPECT_EQ(panel.entryText(), QStringLiteral("F5ABC X"));
    EXPECT_EQ(panel.errorLabel(), QStringLiteral("Erreur de saisie 22"));
    // The selection covers the token that caused the refusal, here "X" at index 6 with length 1.
    EXPECT_EQ(panel.selectionStart(), 6);
    EXPECT_EQ(panel.selectionLength(), 1);
    EXPECT_TRUE(panel.memberLabel().isEmpty());
    EXPECT_EQ(table.rowCount(), 2);

    session.setEntryText(QStringLiteral("F5ABC 5 7 AB"));
    EXPECT_EQ(session.pressEnter(), EntryPanel::EnterOutcome::Refused);
    EXPECT_EQ(panel.errorLabel(), QStringLiteral("Erreur de saisie 22")); // code 23 says nothing
    // Neither refused line reached the file: its first record is still the blank placeholder.
    EXPECT_TRUE(records()[0].isBlank());

    session.setEntryText(QStringLiteral("    "));
    // Whitespace alone is neither stored nor refused, only ignored.
    EXPECT_EQ(session.pressEnter(), EntryPanel::EnterOutcome::Ignored);
}

TEST_F(EntryPanelTest, DupePanelFollowsTypingOnTheCurrentBandOnly) {
    session.setEntryText(QStringLiteral("F4ZX"));
    // F4ZX is now logged on the current band, 40.
    ASSERT_EQ(session.pressEnter(), EntryPanel::EnterOutcome::Stored);
    // A prefix of a logged call does not count as a dupe.
    session.setEntryText(QStringLiteral("F4Z"));
    EXPECT_FALSE(panel.dupeVisible());
    session.setEntryText(QStringLiteral("F4ZX"));
    EXPECT_TRUE(panel.dupeVisible());
    // The member label for this call shows NM, with an empty name in front of it.
    EXPECT_EQ(panel.memberLabel(), QStringLiteral("  --> ZIR: NM"));
    session.bandRight(); // changing the band does not re-run the check
    EXPECT_TRUE(panel.dupeVisible());
    // Any extra token after the call hides the dupe panel.
    session.setEntryText(QStringLiteral("F4ZX 5"));
    EXPECT_FALSE(panel.dupeVisible());
    session.setEntryText(QStringLiteral("F4ZX/P"));
    EXPECT_FALSE(panel.dupeVisible()); // exact text only while typing
}

TEST_F(EntryPanelTest, BandKeysStopAtTheEnds) {
    EXPECT_EQ(lines.currentBand(), QStringLiteral("40"));
    // Two left presses from 40 end on 80, and six right presses from 80 end on 10, so presses past
    // either end leave the band as it is.
    session.bandLeft();
    session.bandLeft();
    EXPECT_EQ(lines.currentBand(), QStringLiteral("80"));
    // The chosen band is also written into the entry row's band cell.
    EXPECT_EQ(table.cell(Col::Band, table.entryRow()), QStringLiteral("80"));
    for (int i = 0; i < 6; ++i) {
        session.bandRight();
    }
    EXPECT_EQ(lines.currentBand(), QStringLiteral("10"));
}

TEST_F(EntryPanelTest, DeferredTimeStampsConsecutiveMinutesEvenForRefusedLines) {
    clock.setDeferredTime();
    clock.setPickerTime(QTime(10, 0));
    // The picker starts at 10:00 and every Enter, stored or refused, uses one minute: F5AAA 10:00,
    // the refused F5BBB X 10:01, F5CCC 10:02 and F5DDD 10:03, which leaves 10:04 for the next
    // line.
    for (const char* line : {"F5AAA", "F5BBB X", "F5CCC", "F5DDD"}) {
        session.setEntryText(QString::fromLatin1(line));
        session.pressEnter();
    }
    EXPECT_EQ(table.cell(Col::Time, 1), QStringLiteral("10:00"));
    EXPECT_EQ(table.cell(Col::Time, 2), QStringLiteral("10:02"));
    EXPECT_EQ(table.cell(Col::Time, 3), QStringLiteral("10:03"));
    EXPECT_EQ(clock.logTime(), QStringLiteral("10:04"));
    // Whitespace alone is ignored, so it uses no minute.
    session.setEntryText(QStringLiteral("   "));
    session.pressEnter();
    EXPECT_EQ(clock.logTime(), QStringLiteral("10:04"));
}

TEST_F(EntryPanelTest, AStoreFailureKeepsTheLineInTheEntryRowAndTheText) {
    clock.setDeferredTime();
    clock.setPickerTime(QTime(10, 0));
    // The file is removed and its location moved to a folder that does not exist, so the next
    // store throws IoError.
    ASSERT_TRUE(QFile::remove(file.path()));
    file.setLocation(contest.m_dir.filePath(QStringLiteral("removed")), file.fileName());
    file.close();
    session.setEntryText(QStringLiteral("F5ABC"));
    EXPECT_THROW(session.pressEnter(), IoError);
    // Still two rows and the picker still at 10:00: a failed store opens no new row and uses no
    // minute.
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.cell(Col::Call, 1), QStringLiteral("F5ABC"));
    EXPECT_EQ(panel.entryText(), QStringLiteral("F5ABC"));
    EXPECT_EQ(clock.logTime(), QStringLiteral("10:00"));
}

TEST(MemberLabel, IsCutTo55Characters) {
    EXPECT_EQ(memberLabelText({"X", "NM", ""}), QStringLiteral("  --> ZIR: NM"));
    const QString longName(60, u'a');
    // A 60-letter name with member 1234 gives 51 letters of the name followed by 1234, 55
    // characters in all, with no arrow text between them.
    EXPECT_EQ(memberLabelText({"X", "1234", longName}), QString(51, u'a') + "1234");
}

} // namespace
} // namespace vu
