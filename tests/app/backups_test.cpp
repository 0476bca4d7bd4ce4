/*
 * Tests Backups, which copies the open contest file to numbered .sav files that take turns on a
 * chosen volume, and to a _Mem quit copy beside the log. The name test builds folders of files
 * with set ages and checks which number comes next. The fixture writes a three-QSO log and loads
 * it into a LogTable through the ContestFile that Backups copies from. The other tests call
 * rotatingBackup, quitCopy and check, then load each copy back through callsIn to compare
 * callsigns. FileLock stands for another program holding a copy open.
 */
#include "app/backups.h"
#include "contest_log/log_format.h"
#include "platform/errors.h"
#include "platform/file_lock.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utime.h>

namespace vu {
namespace {

// Creates `name` in `dir` with a modification time `age` seconds in the past.
void touchFile(const QDir& dir, const QString& name, int age) {
    test::writeFile(dir.filePath(name), QByteArray("x"));
    // The age is set through utime on both times; the turn follows modification time, so each
    // case's ages order its files apart from their numbers.
    const time_t when = ::time(nullptr) - age;
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(QFile::encodeName(dir.filePath(name)).constData(), &times), 0);
}

TEST(Backups, NextNameFollowsTheNewestNumberedBackupOfThisLog) {
    struct File {
        const char* name;
        int age;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        const char* expected;
    };
    // The next name follows this log's newest backup by modification time: with _10 the oldest,
    // _04 is the newest and gives _05, and after _10 the turn goes back to _01. Files of other
    // logs, names without two digits after the underscore, and hidden temporary files do not
    // count.
    const Case cases[] = {
        {"empty root", {}, "LOG.QRP_01.sav"},
        {"_04 newest",
         {{"LOG.QRP_01.sav", 90},
          {"LOG.QRP_03.sav", 50},
          {"LOG.QRP_04.sav", 10},
          {"LOG.QRP_10.sav", 900}},
         "LOG.QRP_05.sav"},
        {"_10 newest", {{"LOG.QRP_09.sav", 50}, {"LOG.QRP_10.sav", 10}}, "LOG.QRP_01.sav"},
        {"other logs do not count",
         {{"LOG.QRP_02.sav", 50}, {"OTHER.QRP_07.sav", 1}, {"notes.txt", 0}},
         "LOG.QRP_03.sav"},
        {"names without two digits are passed over",
         {{"LOG.QRP_06.sav", 50}, {"LOG.QRP", 1}, {"LOG.BAK.QRP_xx.sav", 0}, {"LOG.QRP_Mem", 0}},
         "LOG.QRP_07.sav"},
        {"a leftover temporary file is hidden",
         {{".LOG.QRP_08.sav.tmp~", 0}, {"LOG.QRP_02.sav", 9}},
         "LOG.QRP_03.sav"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps the cases' files apart.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const File& f : c.files) {
            touchFile(QDir(dir.path()), QString::fromLatin1(f.name), f.age);
        }
        EXPECT_EQ(Backups::nextBackupName(dir.path(), QStringLiteral("LOG.QRP")),
                  QLatin1String(c.expected))
            << c.what;
    }
}

class BackupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_logDir.isValid());
        ASSERT_TRUE(m_volume.isValid());
        file.setLocation(m_logDir.path(), QStringLiteral("LOG.QRP"));
        station.operatorCall = QStringLiteral("D4ERI");
        station.stationCall = QStringLiteral("D4ERI");
        station.clubNumber = QStringLiteral("12");
        const QDate day(2024, 1, 15);
        // The 88-byte blank header and three line records make a loadable contest file; load fills
        // table, and the inserted-line test shows that edits to table reach the backups.
        QByteArray bytes(88, '\0');
        for (const char* call : {"F5AAA", "DL1BBB", "G4CCC"}) {
            bytes += encodeRecord(test::lineRecord(call, "40", day, {8, 0}));
        }
        test::writeFile(file.path(), bytes);
        file.load();
        // The entry row gets a date and time but no call; the first test expects that row to come
        // out blank in the backup.
        table.setCell(Col::Date, table.entryRow(), QStringLiteral("15/01/2024"));
        table.setCell(Col::Time, table.entryRow(), QStringLiteral("08:05"));
    }

    // Loads a copy as a contest file and gives its callsigns.
    QStringList callsIn(const QString& path) {
        // A separate table and ContestFile load the copy, so the fixture's file and table stay as
        // they are; the rows from 1 up to the entry row are the line rows.
        LogTable t;
        ContestFile copy(t, station);
        copy.setLocation(FileLocation::ofPath(path));
        copy.load();
        QStringList found;
        for (int r = 1; r < t.entryRow(); ++r) {
            found << t.cell(Col::Call, r);
        }
        return found;
    }

    QTemporaryDir m_logDir;
    QTemporaryDir m_volume;
    StationIdentity station;
    LogTable table;
    ContestFile file{table, station};
    Backups backups{file};
    const QStringList calls{"F5AAA", "DL1BBB", "G4CCC"};
};

TEST_F(BackupsTest, RotatingBackupAndQuitCopyLoadBackToTheSameQsos) {
    const QString backup = backups.rotatingBackup(m_volume.path(), file.fileName());
    const QByteArray bytes = test::readFile(backup);
    // Five 88-byte records make 440 bytes.
    ASSERT_EQ(bytes.size(), 5 * 88); // record 0, three lines, the entry row
    EXPECT_EQ(bytes.left(88), QByteArray(88, '\0'));
    EXPECT_TRUE(decodeRecord(bytes.constData() + 4 * 88).isBlank());
    EXPECT_EQ(callsIn(backup), calls);

    // The quit copy is written beside the log, under its name plus _Mem, with the operator call
    // and the club number in its header record.
    backups.quitCopy(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    const QString quit = file.path() + QStringLiteral("_Mem");
    const Record header = decodeRecord(test::readFile(quit).constData());
    EXPECT_EQ(header.operatorCall, QStringLiteral("D4ERI"));
    EXPECT_EQ(header.member, QStringLiteral("12"));
    EXPECT_EQ(callsIn(quit), calls);
}

TEST_F(BackupsTest, BackupsWithTheSameFileTimeStillTakeTheirTurn) {
    // Copies written within the file system's time resolution carry the same time.
    const QDateTime same(QDate(2024, 1, 15), QTime(8, 0), Qt::UTC);
    // Each copy is given the same modification time right after it is written, so the next name
    // cannot come from time order alone, and the numbers must still go 01, 02, 03.
    for (const char* expected : {"LOG.QRP_01.sav", "LOG.QRP_02.sav", "LOG.QRP_03.sav"}) {
        const QString path = backups.rotatingBackup(m_volume.path(), file.fileName());
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(expected));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadWrite));
        ASSERT_TRUE(saved.setFileTime(same, QFileDevice::FileModificationTime));
    }
}

TEST_F(BackupsTest, ChecksBackUpOnceAMinuteAndOnlyToAChosenVolume) {
    const QDateTime t0(QDate(2024, 1, 15), QTime(8, 0, 0), Qt::UTC);
    // With no volume chosen nothing is copied, but the next check is still set 60 seconds later.
    EXPECT_FALSE(backups.check(t0, QString(), file.fileName()).backedUp);
    EXPECT_EQ(backups.nextBackupTime(), t0.addSecs(60));
    EXPECT_TRUE(QDir(m_volume.path()).entryList(QDir::Files).isEmpty());

    // Checks at t0+30 and at exactly t0+60 are too early; the first one past that, at t0+61,
    // copies.
    EXPECT_FALSE(backups.check(t0.addSecs(30), m_volume.path(), file.fileName()).backedUp);
    EXPECT_FALSE(backups.check(t0.addSecs(60), m_volume.path(), file.fileName()).backedUp);
    EXPECT_TRUE(backups.check(t0.addSecs(61), m_volume.path(), file.fileName()).backedUp);
    EXPECT_TRUE(QFile::exists(m_volume.filePath("LOG.QRP_01.sav")));
}

TEST_F(BackupsTest, AFailedBackupIsShownOnceAndTheNextSuccessResumesTheTurn) {
    // The stick folder does not exist yet, like a drive that was removed.
    const QString gone = m_volume.filePath(QStringLiteral("stick"));
    QDateTime t(QDate(2024, 1, 15), QTime(8, 0, 0), Qt::UTC);
    const auto first = backups.check(t, gone, file.fileName());
    EXPECT_FALSE(first.backedUp);
    // The error names the missing folder, followed by a slash and the backup's name.
    EXPECT_TRUE(first.errorToShow.startsWith("Fichier introuvable : " + gone + "/"))
        << first.errorToShow.toStdString();
    t = t.addSecs(61);
    // The same failure a minute later shows nothing, so a lasting fault is reported once.
    EXPECT_TRUE(backups.check(t, gone, file.fileName()).errorToShow.isEmpty());

    ASSERT_TRUE(QDir(m_volume.path()).mkdir(QStringLiteral("stick")));
    t = t.addSecs(61);
    // Once the folder exists the backup succeeds and the turn starts at _01; when the folder
    // vanishes again the error is shown anew.
    EXPECT_TRUE(backups.check(t, gone, file.fileName()).backedUp);
    EXPECT_EQ(callsIn(gone + QStringLiteral("/LOG.QRP_01.sav")), calls);

    ASSERT_TRUE(QDir(gone).removeRecursively());
    t = t.addSecs(61);
    EXPECT_TRUE(backups.check(t, gone, file.fileName())
                    .errorToShow.startsWith("Fichier introuvable : " + gone + "/"));
}

TEST_F(BackupsTest, AnInsertedBlankLineDoesNotStopTheCopies) {
    // From the end down to row 3 each row takes the row above, then row 2 is cleared, which puts a
    // blank line between F5AAA and DL1BBB.
    table.setRowCount(table.rowCount() + 1);
    for (int k = table.rowCount() - 1; k > 2; --k) {
        table.copyRow(k - 1, k);
    }
    table.clearRow(2);
    // The blank line is kept in the copy, and the lines after it are still copied.
    EXPECT_EQ(callsIn(backups.rotatingBackup(m_volume.path(), file.fileName())),
              (QStringList{"F5AAA", "", "DL1BBB", "G4CCC"}));
}

} // namespace
} // namespace vu

namespace vu {
namespace {

// Another program logging into a backup or a quit copy (opened as its contest file) would go
// on writing into a file no longer under that name: the copy is refused instead.
TEST_F(BackupsTest, ACopyNeverReplacesAFileAnotherProgramHoldsAsItsLog) {
    // The quit copy's name and the backup name below are both held by another program's lock.
    const QString quit = file.path() + QStringLiteral("_Mem");
    // The turn goes on after the newest backup, _01: the next one would replace _02.
    const QString backup = m_volume.filePath("LOG.QRP_02.sav");
    for (const QString& held : {quit, backup}) {
        test::writeFile(held, "another log");
    }
    // _01 is written last and _02 is aged 600 seconds, so _01 is the newest and _02 comes next in
    // the turn.
    test::writeFile(m_volume.filePath("LOG.QRP_01.sav"), "");
    QFile older(backup);
    ASSERT_TRUE(older.open(QIODevice::ReadWrite));
    ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600),
                                  QFileDevice::FileModificationTime));
    FileLock otherQuit;
    ASSERT_TRUE(otherQuit.tryLock(quit));
    FileLock otherBackup;
    ASSERT_TRUE(otherBackup.tryLock(backup));
    // Both copies throw AppError and leave the held files' contents as they were.
    EXPECT_THROW(backups.quitCopy(QDateTime(QDate(2024, 1, 15), QTime(9, 0))), AppError);
    EXPECT_THROW((void)backups.rotatingBackup(m_volume.path(), file.fileName()), AppError);
    EXPECT_EQ(test::readFile(quit), "another log");
    EXPECT_EQ(test::readFile(backup), "another log");
    // With its lock gone, the quit copy replaces the file with the fixture's log.
    otherQuit.release();
    backups.quitCopy(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    EXPECT_EQ(callsIn(quit), calls);
}

// A backup killed half-way leaves its hidden temporary file on the volume; the next backup
// removes it (a fresh one may be another run's write in progress and stays).
TEST_F(BackupsTest, TheNextBackupRemovesTheHiddenFileAKilledOneLeft) {
    // Three hidden temporary files: one of this log aged two minutes, one of this log just
    // written, and one of another log aged two minutes.
    const QString stale = m_volume.filePath(".LOG.QRP_04.sav.tmp~");
    const QString fresh = m_volume.filePath(".LOG.QRP_05.sav.tmp~");
    const QString other = m_volume.filePath(".OTHER.QRP_01.sav.tmp~");
    for (const QString& path : {stale, fresh, other}) {
        test::writeFile(path, QByteArray(88, '\0'));
    }
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-120);
    for (const QString& path : {stale, other}) {
        QFile aged(path);
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(aged.setFileTime(old, QFileDevice::FileModificationTime));
    }
    (void)backups.rotatingBackup(m_volume.path(), file.fileName());
    // After the backup only this log's aged file is gone.
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(other)); // another log's
}

} // namespace
} // namespace vu
