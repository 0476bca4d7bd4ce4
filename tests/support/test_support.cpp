/*
 * Helpers shared by the tests. They read and write files, and lay out program folders either from
 * given settings or as installed. They read a log file back as fixed-size records, build tables,
 * records and a report station, and start the application without the network. Two scoped guards
 * change process state for a test's lifetime: a file size limit and the effective user. A poll
 * keeps the event loop running until a condition holds.
 */
#include "support/test_support.h"

#include "contest_log/log_format.h"
#include "contest_log/record_file.h"
#include "platform/cp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vu::test {

QString fixture(const QString& name) {
    return QStringLiteral(VARURAV_FIXTURES_DIR "/") + name;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // EXPECT, not ASSERT, because fatal assertions need a void function; a failed open is
    // reported, and the read then yields no bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A fatal failure here returns only from writeFile, not from the calling test, which keeps
    // running.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray withLf(QByteArray crlf) {
    return crlf.replace("\r\n", "\n");
}

// bounded(256) gives 0 to 255, so every byte value can occur; the seeded generator makes a run
// repeatable.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char& c : bytes) {
        c = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

void layProgramFolder(const QString& programFolder, const QStringList& settings) {
    ASSERT_TRUE(QDir().mkpath(programFolder));
    // The settings lines are stored in CP1252, and the SMTP list uses ';' between fields and CR LF
    // line ends.
    writeFile(programFolder + QStringLiteral("/Varurav_UDA.ini"), cp1252Lines(settings));
    writeFile(programFolder + QStringLiteral("/SMTP.csv"),
              "Domaine;SMTP;Port\r\norange;smtp.orange.fr;25\r\n");
}

// This roster knows D4ERI as member 123, unlike the TestSession roster, where D4ERI is member 12.
void layReferenceData(const QString& programFolder) {
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("cty_wt.dat")),
                            programFolder + QStringLiteral("/cty_wt.dat")));
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("/Fichiers_BD")));
    writeFile(programFolder + QStringLiteral("/Fichiers_BD/VUZ_adar_2021.csv"),
              "Indicatif,Numero,Prenom,Adhesion\r\nD4ERI,123,Eric,2020\r\n");
}

// SIGXFSZ is ignored, since its default action ends the process; with it ignored, a write past the
// limit fails with EFBIG instead. Only the soft limit is lowered and the hard limit is kept, so
// the destructor can raise it back.
FileSizeLimit::FileSizeLimit(quint64 bytes) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    m_savedCurrent = saved.rlim_cur;
    m_savedMax = saved.rlim_max;
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Puts back both saved limits first, then the handler that was in place before.
FileSizeLimit::~FileSizeLimit() {
    const rlimit saved{m_savedCurrent, m_savedMax};
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, m_handler);
}

// Switches only when running as root. seteuid changes just the effective uid, so the real uid
// stays 0 and the destructor may switch back; m_switched records success, so only a change that
// took place is undone.
AsUnprivilegedUser::AsUnprivilegedUser() {
    if (::geteuid() == 0) {
        m_switched = ::seteuid(65534) == 0;
    }
}

AsUnprivilegedUser::~AsUnprivilegedUser() {
    if (m_switched) {
        [[maybe_unused]] const int rc = ::seteuid(0);
    }
}

void layShippedProgramFolder(const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder + "/Lng"));
    const QDir lang(QStringLiteral(VARURAV_SOURCE_DIR "/lang"));
    // Copies every *.ini of the source lang folder; QFile::copy never overwrites, so each copy
    // fails on a folder that already holds the file.
    for (const QString& name : lang.entryList({"*.ini"}, QDir::Files)) {
        ASSERT_TRUE(QFile::copy(lang.filePath(name), folder + "/Lng/" + name));
    }
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VARURAV_SOURCE_DIR "/data/SMTP.csv"), folder + "/SMTP.csv"));
    ASSERT_TRUE(QFile::copy(fixture("cty_wt.dat"), folder + "/cty_wt.dat"));
    ASSERT_TRUE(QDir().mkpath(folder + "/Fichiers_BD"));
    ASSERT_TRUE(
        QFile::copy(fixture("roster_sample.csv"), folder + "/Fichiers_BD/VUZ_adar_2021.csv"));
}

std::vector<Record> fileRecords(const QString& path) {
    const QByteArray bytes = readFile(path);
    std::vector<Record> records;
    // Reads whole records only: e.g. a file 2.5 records long yields 2, and the partial tail is
    // dropped.
    for (qsizetype i = 0; i + kRecordSize <= bytes.size(); i += kRecordSize) {
        records.push_back(decodeRecord(bytes.constData() + i));
    }
    return records;
}

std::vector<Record> lineRecords(const QString& path) {
    std::vector<Record> records = fileRecords(path);
    // The check keeps an empty or unreadable file from erasing from an empty vector.
    if (!records.empty()) {
        records.erase(records.begin());
    }
    return records;
}

QStringList recordCalls(const QString& path) {
    QStringList calls;
    for (const Record& r : lineRecords(path)) {
        calls << r.call;
    }
    return calls;
}

LogTable logTableOf(const std::vector<QStringList>& lines) {
    LogTable table;
    // Two rows more than lines: row 0 for titles, rows 1..n for lines, row n+1 the empty entry
    // row. For example, 3 lines give 5 rows, with the lines at rows 1 to 3.
    table.setRowCount(static_cast<int>(lines.size()) + 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (int col = 0; col < lines[i].size(); ++col) {
            table.setCell(col, static_cast<int>(i) + 1, lines[i][col]);
        }
    }
    return table;
}

ReportStation reportStation() {
    ReportStation s;
    s.stationCall = QStringLiteral("D4ERI/P");
    s.operatorCall = QStringLiteral("D4ERI");
    s.clubNumber = QStringLiteral("123");
    s.category = QStringLiteral("QRP");
    s.email = QStringLiteral("d4eri@example.org");
    s.clubTyped = QStringLiteral("123");
    s.name = QStringLiteral("Hélène Dupré");
    s.acceptedName = QStringLiteral("Hélène Dupré");
    s.street = QStringLiteral("1 rue des Lilas");
    s.city = QStringLiteral("Lyon");
    s.zipCode = QStringLiteral("69001");
    // The typed email keeps a trailing space, while the accepted email has none.
    s.emailTyped = QStringLiteral("d4eri@example.org ");
    s.qrpTicked = true;
    return s;
}

std::vector<DamagedFile> damagedFiles(const QByteArray& sound, quint32 seed, char filler,
                                      std::vector<DamagedFile> ownDamages) {
    // "truncated" keeps the first half, e.g. 1001 bytes become 500; among these four it is the
    // only one where some lines still answer.
    std::vector<DamagedFile> files = {
        {"empty", "", false},
        {"truncated", sound.left(sound.size() / 2), true},
        {"binary", randomBytes(64 * 1024, seed), false},
        {"one very long line", QByteArray(4 * 1024 * 1024, filler), false},
    };
    // The caller's own damages come after the four common ones, moved rather than copied.
    files.insert(files.end(), std::make_move_iterator(ownDamages.begin()),
                 std::make_move_iterator(ownDamages.end()));
    return files;
}

Record lineRecord(const QString& call, const QString& band, QDate date, QTime time,
                  const QString& member, const QString& category) {
    Record r;
    r.operatorCall = QStringLiteral("D4ERI");
    r.stationCall = QStringLiteral("D4ERI/P");
    r.date = dayValue(date);
    r.time = timeFraction(time);
    r.band = band;
    r.call = call;
    r.rstSent = QStringLiteral("599");
    r.rstRcvd = QStringLiteral("599");
    r.member = member;
    r.category = category;
    return r;
}

std::unique_ptr<Application> startOffline(const QString& programFolder, const TimeSource& time) {
    ApplicationOptions options;
    options.programFolder = programFolder;
    // Only the address of time is kept, so the TimeSource must outlive the returned application.
    options.timeSource = &time;
    options.allowNetwork = false;
    auto app = std::make_unique<Application>(options);
    app->startUp();
    return app;
}

void setContestFile(Application& app, const QString& path) {
    app.session().contestFile().setLocation(FileLocation::ofPath(path));
}

void changeStation(Application& app, const std::function<void(StationIdentity&)>& change) {
    // Edits a copy of the current identity, which reaches the application only through the form's
    // restore.
    StationIdentity station = app.station();
    change(station);
    app.stationForm().restore(station);
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        // Each turn processes events for up to 10 ms, then deletes objects queued with
        // deleteLater, which this polling loop would not otherwise deliver. It then sleeps 5 ms
        // before checking done again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return true;
}

} // namespace vu::test
