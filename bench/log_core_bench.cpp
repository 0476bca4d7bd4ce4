// Speed of the log core: loading a contest file into the table, storing one row durably, and
// parsing a quick-entry line.
#include "bench_support.h"
#include "contest_log/quick_entry.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace vu::bench {
namespace {

// Writes a synthetic contest file of `lines` QSOs at path, replacing any earlier content; the
// program aborts when the file cannot be opened.
void writeLogFile(const QString& path, int lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::abort();
    }
    file.write(syntheticLog(lines));
}

void BM_LoadContestFile(benchmark::State& state) {
    QTemporaryDir dir;
    StationIdentity station;
    LogTable table;
    ContestFile file(table, station);
    file.setLocation(dir.path(), QStringLiteral("LOG.QRP"));
    // The file is written once, outside the timed loop, so each iteration times only the load into
    // the table.
    writeLogFile(file.path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        file.load();
        benchmark::DoNotOptimize(table.rowCount());
    }
    // Records the line count as this run's complexity N.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadContestFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_StoreRow(benchmark::State& state) {
    QTemporaryDir dir;
    StationIdentity station;
    LogTable table;
    ContestFile file(table, station);
    file.setLocation(dir.path(), QStringLiteral("LOG.QRP"));
    writeLogFile(file.path(), 10000);
    file.load();
    // The same row, two from the end of the loaded table, is stored over and over, so each
    // iteration times one durable write of an unchanged record.
    const int row = table.rowCount() - 2;
    for (auto _ : state) {
        file.storeRow(row);
    }
}
BENCHMARK(BM_StoreRow)->Unit(benchmark::kMicrosecond);

// Parses one fixed line with no file or table involved, timing the parser alone.
void BM_ParseQuickEntry(benchmark::State& state) {
    const QString line = QStringLiteral("D4ERI/P 229 359 O");
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseQuickEntry(line));
    }
}
BENCHMARK(BM_ParseQuickEntry);

} // namespace
} // namespace vu::bench

BENCHMARK_MAIN();
