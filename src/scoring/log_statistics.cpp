/*
 * Gathers the figures of a scored log and writes them as tab-separated lines. logStatistics takes
 * points, multipliers and score from the score board and counts QSOs, dupes and per-band figures
 * from the log rows that hold a call. Rows whose date and time both read are also collected by
 * minute, sorted, and spread into one entry per UTC clock hour from the first to the last, with
 * off-time summed from the long gaps between neighbours. statisticsLines prints these figures in a
 * fixed order: total, bands, hours, time.
 */
#include "scoring/log_statistics.h"

#include "contest_log/bands.h"
#include "contest_log/log_format.h"
#include "platform/text_trim.h"

#include <algorithm>

namespace vu {

LogStatistics logStatistics(const LogTable& table, const ScoreBoard& board) {
    LogStatistics figures;
    figures.points = board.totalPoints;
    figures.multipliers = board.multipliers;
    figures.score = board.score;
    // Every band is named even when no row uses it, so statisticsLines always prints kBandCount
    // band lines.
    for (size_t b = 0; b < figures.bands.size(); ++b) {
        figures.bands.at(b).band = kBands.at(b).text.toString();
    }

    struct Timed {
        qint64 minute; // minutes since the epoch, UTC
        int band;      // index into bands, or -1
    };
    std::vector<Timed> timed;
    for (int r = 1; r < table.entryRow(); ++r) {
        // A row without a call counts nowhere, not even as a QSO.
        if (trimBlanks(table.cell(Col::Call, r)).isEmpty()) {
            continue;
        }
        ++figures.qsos;
        // Any text in the dupe cell counts the row as a duplicate.
        if (!table.cell(Col::Dupe, r).isEmpty()) {
            ++figures.dupes;
        }
        // A band that does not read gives -1: the row counts in the totals but in no band and no
        // hour.
        const int band = bandColumn(table.cell(Col::Band, r)).value_or(-1);
        if (band >= 0) {
            BandFigures& figure = figures.bands.at(static_cast<size_t>(band));
            ++figure.qsos;
            // A multiplier is counted when the Mult cell holds an 'M' anywhere.
            if (table.cell(Col::Mult, r).contains(u'M')) {
                ++figure.multipliers;
            }
        }
        const std::optional<QDate> date = tryParseLogDate(table.cell(Col::Date, r));
        const std::optional<QTime> time = tryParseLogTime(table.cell(Col::Time, r));
        if (date && time) {
            // Seconds are dropped and the log's time is taken as UTC, so the figures work in whole
            // minutes.
            const QDateTime at(*date, QTime(time->hour(), time->minute()), Qt::UTC);
            // A row with band -1 is kept here too, since it still counts for on-time and off-time.
            timed.push_back({at.toSecsSinceEpoch() / 60, band});
        }
    }
    // With no timed row, hours stay empty and both times stay zero.
    if (timed.empty()) {
        return figures;
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Timed& a, const Timed& b) { return a.minute < b.minute; });

    // First QSO at 14:05 and last at 16:50 give hours 14 to 16, three entries, empty hours between
    // them included.
    const qint64 firstHour = timed.front().minute / 60;
    const qint64 lastHour = timed.back().minute / 60;
    figures.hours.resize(static_cast<size_t>(lastHour - firstHour + 1));
    for (size_t h = 0; h < figures.hours.size(); ++h) {
        figures.hours[h].hour =
            QDateTime::fromSecsSinceEpoch((firstHour + static_cast<qint64>(h)) * 3600, Qt::UTC);
    }
    qint64 off = 0;
    for (size_t k = 0; k < timed.size(); ++k) {
        if (timed[k].band >= 0) {
            HourFigures& hour =
                figures.hours[static_cast<size_t>(timed[k].minute / 60 - firstHour)];
            ++hour.qsos.at(static_cast<size_t>(timed[k].band));
        }
        // Only gaps between neighbours in time count: QSOs at 10:00, 10:45 and 11:00 give 45
        // off-minutes, while a 29-minute gap stays on-time.
        if (k > 0 && timed[k].minute - timed[k - 1].minute >= kOffTimeMinutes) {
            off += timed[k].minute - timed[k - 1].minute;
        }
    }
    const qint64 span = timed.back().minute - timed.front().minute;
    figures.offMinutes = static_cast<int>(off);
    // On-time is the span minus the off-time: 60 minutes minus 45 gives 15 in the example above.
    figures.onMinutes = static_cast<int>(span - off);
    return figures;
}

QStringList statisticsLines(const LogStatistics& figures) {
    const QChar tab = u'\t';
    QStringList lines;
    // The columns are QSOs, dupes, points, multipliers and score, after the "total" tag.
    lines << QStringList{QStringLiteral("total"),
                         QString::number(figures.qsos),
                         QString::number(figures.dupes),
                         QString::number(figures.points),
                         QString::number(figures.multipliers),
                         QString::number(figures.score)}
                 .join(tab);
    for (const BandFigures& band : figures.bands) {
        lines << QStringList{QStringLiteral("band"), band.band, QString::number(band.qsos),
                             QString::number(band.multipliers)}
                     .join(tab);
    }
    for (const HourFigures& hour : figures.hours) {
        QStringList cells{QStringLiteral("hour"),
                          hour.hour.toString(QStringLiteral("yyyy-MM-dd HH"))};
        for (const int qsos : hour.qsos) {
            cells << QString::number(qsos);
        }
        lines << cells.join(tab);
    }
    // On-time comes before off-time, both in minutes.
    lines << QStringList{QStringLiteral("time"), QString::number(figures.onMinutes),
                         QString::number(figures.offMinutes)}
                 .join(tab);
    return lines;
}

} // namespace vu
