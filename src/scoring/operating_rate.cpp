#include "scoring/operating_rate.h"

#include "contest_log/log_format.h"
#include "platform/text_trim.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace vu {

namespace {

// The value of the two decimal digits at `at`, or -1.
int twoDigits(const QString& text, qsizetype at) {
    const char16_t a = text[at].unicode();
    const char16_t b = text[at + 1].unicode();
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9') {
        return -1;
    }
    return (a - u'0') * 10 + (b - u'0');
}

// The minute of a QSO (days since the Julian epoch x 1440 + the minute of the day), or nothing
// when its date or time does not read. The cells as the program writes them ("dd/MM/yyyy",
// "HH:mm") are read directly, every other form the log accepts through its parsers.
std::optional<qint64> qsoMinute(const QString& dateCell, const QString& timeCell) {
    if (dateCell.size() == 10 && dateCell[2] == u'/' && dateCell[5] == u'/' &&
        timeCell.size() == 5 && timeCell[2] == u':') {
        const int day = twoDigits(dateCell, 0);
        const int month = twoDigits(dateCell, 3);
        const int century = twoDigits(dateCell, 6);
        const int year = twoDigits(dateCell, 8);
        const int hour = twoDigits(timeCell, 0);
        const int minute = twoDigits(timeCell, 3);
        const QDate date(century * 100 + year, month, day);
        if (day >= 0 && month >= 0 && century >= 0 && year >= 0 && hour >= 0 && hour < 24 &&
            minute >= 0 && minute < 60 && date.isValid()) {
            return date.toJulianDay() * 1440 + hour * 60 + minute;
        }
    }
    const std::optional<QDate> date = tryParseLogDate(dateCell);
    const std::optional<QTime> time = tryParseLogTime(timeCell);
    if (!date || !time) {
        return std::nullopt;
    }
    return date->toJulianDay() * 1440 + time->hour() * 60 + time->minute();
}

} // namespace

OperatingRate operatingRate(const LogTable& table, const QDateTime& now) {
    std::vector<qint64> minutes; // of each QSO
    minutes.reserve(static_cast<size_t>(std::max(table.entryRow() - 1, 0)));
    for (int r = 1; r < table.entryRow(); ++r) {
        if (trimBlanks(table.cell(Col::Call, r)).isEmpty()) {
            continue;
        }
        if (const std::optional<qint64> minute =
                qsoMinute(table.cell(Col::Date, r), table.cell(Col::Time, r))) {
            minutes.push_back(*minute);
        }
    }

    OperatingRate rate;
    const QDateTime utc = now.toUTC();
    const qint64 nowMinute =
        utc.date().toJulianDay() * 1440 + utc.time().hour() * 60 + utc.time().minute();
    rate.lastHour = static_cast<int>(std::count_if(minutes.begin(), minutes.end(), [&](qint64 m) {
        return m > nowMinute - 60 && m <= nowMinute;
    }));

    const auto latest = std::min(minutes.size(), static_cast<size_t>(kRateQsos));
    if (latest < 2) {
        return rate;
    }
    const auto cut = minutes.begin() + static_cast<std::ptrdiff_t>(latest);
    std::partial_sort(minutes.begin(), cut, minutes.end(), std::greater<>());
    const qint64 span = std::max<qint64>(minutes.front() - *(cut - 1), 1);
    rate.perHour = static_cast<int>((static_cast<qint64>(latest) * 60 + span / 2) / span);
    return rate;
}

} // namespace vu
