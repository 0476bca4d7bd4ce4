/*
 * Checks the form that proposes, edits and confirms the contest log's file name, working in a real
 * temporary folder. The fixture wires one StationIdentity, LogTable and ContestFile into the
 * FileNamingForm, so a confirm writes through the contest file. The tests then read the bytes back
 * from disk and decode them one record at a time. activate proposes a name from the date and the
 * operator, and the edit setters stand for what the operator types. confirm is the only step that
 * creates, saves into or switches the contest file; chooseFolder and chooseExistingFile change
 * only the form's fields.
 */
#include "contest_log/contest_file.h"
#include "contest_log/log_format.h"
#include "platform/errors.h"
#include "platform/file_lock.h"
#include "setup/file_naming.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vu {
namespace {

class FileNamingTest : public ::testing::Test {
protected:
    // The Files folder has to exist before the contest file and the form are pointed at it. Both
    // get the same folder, so whatever a confirm writes is where fileAt reads.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(files));
        station.operatorCall = "D4ERI";
        station.stationCall = "D4ERI/P";
        contestFile.setLocation(files, QString());
        form.setEditChemin(files);
    }

    // Reads a whole file of the fixture's folder so that its bytes can be compared or decoded
    // record by record.
    [[nodiscard]] QByteArray fileAt(const QString& name) const {
        return test::readFile(files + "/" + name);
    }

    QTemporaryDir m_dir;
    // Member order matters here. files is built from m_dir, and contestFile and form take
    // references to table, station and files, so each of them must be declared after what it uses.
    QString files = m_dir.filePath("Files");
    StationIdentity station;
    LogTable table;
    ContestFile contestFile{table, station};
    FileNamingForm form{station, table, contestFile, files};
    // A fixed date gives the proposal a known year: 2024 with operator D4ERI gives
    // ZIV_URU_2024@D4ERI.
    const QDate today{2024, 6, 1};
    const QDateTime localNow{today, QTime(10, 0)};
};

// The proposed name is ZIV_URU_<year>@<operator>.QRP, and the edit field shows it without the
// extension. Confirming a name that does not exist writes a header record holding the operator,
// followed by one placeholder row with both reports at 599.
TEST_F(FileNamingTest, FirstRunProposesTheYearAndOperatorAndCreatesHeaderAndPlaceholder) {
    form.activate(today);
    EXPECT_EQ(form.fileName(), QStringLiteral("ZIV_URU_2024@D4ERI.QRP"));
    EXPECT_EQ(form.editNomFichier(), QStringLiteral("ZIV_URU_2024@D4ERI"));

    form.confirm(localNow);
    const QByteArray bytes = fileAt("ZIV_URU_2024@D4ERI.QRP");
    // Two records of kRecordSize bytes each: the header at offset 0 and the placeholder at offset
    // kRecordSize.
    ASSERT_EQ(bytes.size(), 2 * kRecordSize);
    EXPECT_EQ(decodeRecord(bytes.constData()).operatorCall, QStringLiteral("D4ERI"));
    const Record placeholder = decodeRecord(bytes.constData() + kRecordSize);
    EXPECT_EQ(placeholder.rstSent, QStringLiteral("599"));
    EXPECT_EQ(placeholder.rstRcvd, QStringLiteral("599"));
    EXPECT_TRUE(contestFile.isOpen());
    EXPECT_EQ(form.mainFileLabel(), QStringLiteral("ZIV_URU_2024@D4ERI"));
}

TEST_F(FileNamingTest, APortableCallGivesAProposalThatOkCreates) {
    // In the proposed file name the "/" of a portable call becomes "_". The header record still
    // stores the call with its "/".
    station.operatorCall = "F/D4ERI";
    form.activate(today);
    EXPECT_EQ(form.fileName(), QStringLiteral("ZIV_URU_2024@F_D4ERI.QRP"));
    form.confirm(localNow);
    EXPECT_EQ(fileAt("ZIV_URU_2024@F_D4ERI.QRP").size(), 2 * kRecordSize);
    EXPECT_EQ(decodeRecord(fileAt("ZIV_URU_2024@F_D4ERI.QRP").constData()).operatorCall,
              QStringLiteral("F/D4ERI"));
}

// Each case confirms a typed name in turn, and every confirm switches the open contest file to
// that name. ".QRP" is appended only when the trimmed name has no extension, so ".TXT" and
// ".QRP_Mem" are kept as they are. Blanks around the name are trimmed for the file on disk.
TEST_F(FileNamingTest, TypedNamesGetQrpOnlyWithoutAnExtension) {
    struct Case {
        const char* typed;
        const char* file;
    };
    const Case cases[] = {
        {"ZIV_URU_B", "ZIV_URU_B.QRP"},
        {"ZIV_URU_B.TXT", "ZIV_URU_B.TXT"},
        {"  ZIV_URU_TEST  ", "ZIV_URU_TEST.QRP"},
        {"ZIV_URU_C.QRP_Mem", "ZIV_URU_C.QRP_Mem"},
        {"MY LOG", "MY LOG.QRP"}, // any name is accepted
    };
    for (const Case& c : cases) {
        form.setEditNomFichier(c.typed);
        form.confirm(localNow);
        EXPECT_EQ(contestFile.fileName(), QString::fromLatin1(c.file)) << c.typed;
        EXPECT_TRUE(QFileInfo::exists(files + "/" + c.file)) << c.typed;
        EXPECT_EQ(form.mainFileLabel(), QString::fromLatin1(c.typed)); // as typed, blanks kept
    }
}

// OK on a file another program holds is refused at once: the open contest file stays named and
// held, and the window's fields stay as typed.
TEST_F(FileNamingTest, OkOnAFileAnotherProgramHoldsKeepsTheOpenFile) {
    form.setEditNomFichier("MINE");
    // The first confirm opens MINE and takes its lock. The check at the end relies on this lock.
    form.confirm(localNow);
    const QString mine = contestFile.path();
    // HELD.QRP gets a valid header, so the only possible reason for a refusal is the lock below.
    test::writeFile(files + "/HELD.QRP", encodeRecord(contestFile.headerRecord(localNow)));
    // A separate FileLock plays the other program holding the file.
    FileLock other;
    ASSERT_TRUE(other.tryLock(files + "/HELD.QRP"));
    form.setEditNomFichier("HELD");
    // The refusal is thrown before the open file is closed, so the contest file's path and lock
    // stay as they were.
    EXPECT_THROW(form.confirm(localNow), AppError);
    EXPECT_EQ(contestFile.path(), mine);
    EXPECT_EQ(form.editNomFichier(), QStringLiteral("HELD"));
    // A fresh attempt to lock MINE fails only while the contest file still holds it.
    FileLock probe;
    EXPECT_FALSE(probe.tryLock(mine)); // still held by the contest file
}

// A file that already exists is opened as it is. Neither the header nor any row is rewritten, even
// with four rows on screen and a confirm one day later.
TEST_F(FileNamingTest, AnExistingFileIsLeftUnchanged) {
    const QByteArray existing = encodeRecord(contestFile.headerRecord(localNow)) +
                                encodeRecord(test::lineRecord("F5ABC", "40", today, {9, 0}));
    test::writeFile(files + "/OLD.QRP", existing);
    table.setRowCount(4); // a log on screen must not overwrite it
    form.setEditNomFichier("OLD");
    form.confirm(localNow.addDays(1));
    EXPECT_EQ(fileAt("OLD.QRP"), existing);
}

TEST_F(FileNamingTest, ANewNameSavesTheLogOnScreenUnderItsRowNumbers) {
    // Four rows: row 0 holds the captions, rows 1 and 2 the filled lines, and row 3 the entry row.
    // Row n of the table is saved at offset n * kRecordSize, after the header.
    table.setRowCount(4);
    for (int row = 1; row <= 2; ++row) {
        table.setCell(Col::Band, row, "40");
        table.setCell(Col::Date, row, "01/06/2024");
        table.setCell(Col::Time, row, QStringLiteral("10:0%1").arg(row));
        table.setCell(Col::Call, row, row == 1 ? "F5ABC" : "DL1XYZ");
    }
    form.setEditNomFichier("COPY");
    form.confirm(localNow);
    const QByteArray bytes = fileAt("COPY.QRP");
    ASSERT_EQ(bytes.size(), 4 * kRecordSize); // header, two lines, the entry row
    EXPECT_EQ(decodeRecord(bytes.constData() + kRecordSize).call, QStringLiteral("F5ABC"));
    EXPECT_EQ(decodeRecord(bytes.constData() + 2 * kRecordSize).call, QStringLiteral("DL1XYZ"));
}

TEST_F(FileNamingTest, AnUnwritableFolderRaisesTheFileError) {
    // A folder that does not exist makes the confirm throw IoError once it tries to write.
    form.setEditChemin(m_dir.filePath("no such folder"));
    form.setEditNomFichier("X");
    EXPECT_THROW(form.confirm(localNow), IoError);
}

TEST_F(FileNamingTest, AStoredNameWithoutExtensionIsShownWhole) {
    // setFileName stores a name without an extension. activate then shows that name whole instead
    // of proposing one, and confirm adds ".QRP".
    form.setFileName("MYLOG");
    form.activate(today);
    EXPECT_EQ(form.editNomFichier(), QStringLiteral("MYLOG"));
    form.confirm(localNow);
    EXPECT_EQ(contestFile.fileName(), QStringLiteral("MYLOG.QRP"));
}

TEST_F(FileNamingTest, ChoosingAFolderBringsBackTheNameInMemory) {
    form.setFileName("ZIV_URU_A.QRP");
    form.activate(today);
    // This text is never confirmed, so choosing a folder throws it away and restores the stored
    // name without its ".QRP".
    form.setEditNomFichier("typed but not confirmed");
    const QString other = m_dir.filePath("Other");
    form.chooseFolder(other, today);
    EXPECT_EQ(contestFile.folder(), files); // the contest file moves on OK only
    EXPECT_EQ(form.editChemin(), other);
    EXPECT_EQ(form.editNomFichier(), QStringLiteral("ZIV_URU_A"));
}

TEST_F(FileNamingTest, ChoosingAnExistingFileTakesItsFolderAndFullName) {
    // A chosen file brings its folder and its full name, extension included. fileName() changes at
    // once, while the contest file's folder waits for OK.
    form.chooseExistingFile(m_dir.filePath("Saves/ZIV_URU_A_03.sav"));
    EXPECT_EQ(form.fileName(), QStringLiteral("ZIV_URU_A_03.sav"));
    EXPECT_EQ(contestFile.folder(), files); // the contest file moves on OK only
    EXPECT_EQ(form.editChemin(), m_dir.filePath("Saves"));
    EXPECT_EQ(form.editNomFichier(), QStringLiteral("ZIV_URU_A_03.sav"));
}

} // namespace
} // namespace vu

namespace vu {
namespace {

// The error text of confirming `typed`; empty when it was accepted.
QString confirmError(FileNamingForm& form, const QString& typed, const QDateTime& now) {
    form.setEditNomFichier(typed);
    try {
        form.confirm(now);
    } catch (const AppError& e) {
        return e.message();
    }
    // An empty string means the confirm was accepted; only an AppError is caught and turned into
    // its message.
    return {};
}

// A report or the deletion copy would write over a contest file named like it.
TEST_F(FileNamingTest, RefusesTheExtensionsOfTheReportsAndOfTheDeletionCopy) {
    struct Case {
        const char* typed;
        bool refused;
    };
    // The refused extensions are compared without regard to case (".cbr", ".Bak"). Only the last
    // extension counts, so "T.CBR.QRP" is accepted.
    const Case cases[] = {
        {"T.CBR", true},  {"T.cbr", true}, {"T.ADI", true},      {"T.Bak", true},
        {"T.QRP", false}, {"T", false},    {"T.CBR.QRP", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString error = confirmError(form, c.typed, localNow);
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
        if (c.refused) {
            // The message names the full path that was refused. The refusal comes before any file
            // is created, and the contest file is not switched to that name.
            EXPECT_TRUE(error.contains(files + "/" + c.typed)) << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(files + "/" + c.typed));
            EXPECT_NE(contestFile.fileName(), c.typed);
        }
    }
}

// Another program logging into X.QRP_Mem (a quit copy opened as a log) would lose its file to
// the quit copy of X.QRP, and the other way round.
TEST_F(FileNamingTest, RefusesAFileWhoseQuitCopyOrOriginalIsAnotherProgramsLog) {
    // Both files get two zeroed records, and each is held by its own FileLock, as another program
    // would hold it.
    test::writeFile(files + "/X.QRP_Mem", QByteArray(2 * kRecordSize, '\0'));
    test::writeFile(files + "/Y.QRP", QByteArray(2 * kRecordSize, '\0'));
    FileLock other;
    ASSERT_TRUE(other.tryLock(files + "/X.QRP_Mem"));
    FileLock otherY;
    ASSERT_TRUE(otherY.tryLock(files + "/Y.QRP"));

    // X.QRP is refused because its quit copy X.QRP_Mem is held. The message names the held copy,
    // and X.QRP itself is not created.
    const QString quitCopy = confirmError(form, "X.QRP", localNow);
    EXPECT_TRUE(quitCopy.contains(files + "/X.QRP_Mem")) << quitCopy.toStdString();
    EXPECT_FALSE(QFileInfo::exists(files + "/X.QRP"));
    // Both the quit copy and the .sav copy of Y.QRP lead back to the held Y.QRP, which the message
    // names.
    for (const char* copy : {"Y.QRP_Mem", "Y.QRP_03.sav"}) {
        const QString error = confirmError(form, copy, localNow);
        EXPECT_TRUE(error.contains(files + "/Y.QRP")) << error.toStdString();
    }
    // Once the lock on X.QRP_Mem is released, the same name is accepted.
    other.release();
    EXPECT_EQ(confirmError(form, "X.QRP", localNow), "");
}

} // namespace
} // namespace vu
