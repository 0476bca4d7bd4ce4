/*
 * Builds the fixtures the benchmarks share. One function encodes a contest file of synthetic QSO
 * records in memory. The other lays out a program folder holding the fixture country file, the
 * roster under Fichiers_BD, and that synthetic log as Files/LOG.QRP.
 */
#include "bench_support.h"

#include "contest_log/bands.h"
#include "contest_log/log_format.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace vu::bench {

QByteArray syntheticLog(int lines) {
    // The buffer starts with one zero-filled record ahead of the QSOs, which is why the
    // reservation counts lines + 1 records.
    QByteArray bytes(kRecordSize, '\0');
    bytes.reserve(qsizetype(lines + 1) * kRecordSize);
    const QDate day(2024, 1, 15);
    for (int i = 0; i < lines; ++i) {
        Record r;
        r.operatorCall = QStringLiteral("D4ERI");
        r.stationCall = QStringLiteral("D4ERI");
        r.date = dayValue(day.addDays(i / 1440));
        r.time = timeFraction(QTime(0, 0).addSecs(60 * (i % 1440)));
        // Bands cycle through all kBandCount texts, so consecutive lines never share a band unless
        // there is only one.
        r.band = bandTexts().at(i % kBandCount);
        r.call = QStringLiteral("F%1ABC").arg(i);
        r.rstSent = QStringLiteral("599");
        r.rstRcvd = QStringLiteral("599");
        r.member = i % 3 == 0 ? QStringLiteral("NM") : QString::number(i % 1500 + 1);
        r.category = i % 4 == 0 ? QStringLiteral("QRO") : QStringLiteral("QRP");
        bytes += encodeRecord(r);
    }
    return bytes;
}

void layProgramFolder(const QString& program, int lines) {
    QDir().mkpath(program + "/Fichiers_BD");
    // The copy results are not checked; only a failure to open the log file aborts.
    QFile::copy(VARURAV_FIXTURES_DIR "/cty_wt.dat", program + "/cty_wt.dat");
    QFile::copy(VARURAV_FIXTURES_DIR "/roster_sample.csv",
                program + "/Fichiers_BD/VUZ_adar_2021.csv");
    QDir().mkpath(program + "/Files");
    QFile log(program + "/Files/LOG.QRP");
    if (!log.open(QIODevice::WriteOnly)) {
        std::abort();
    }
    log.write(syntheticLog(lines));
    log.close();
}

} // namespace vu::bench
