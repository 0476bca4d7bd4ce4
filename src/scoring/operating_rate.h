#pragma once

#include "contest_log/log_table.h"

#include <QDateTime>

namespace vu {

// How many of the latest QSOs the rate is taken over.
inline constexpr int kRateQsos = 10;

// The operator's pace, as the main window shows it.
struct OperatingRate {
    // QSOs per hour over the time the latest kRateQsos QSOs span (at least one minute); 0 with
    // fewer than two QSOs.
    int perHour = 0;
    // The QSOs of the 60 minutes up to now (a QSO at exactly one hour ago is out).
    int lastHour = 0;
    bool operator==(const OperatingRate&) const = default;
};

// The rate of the log lines of `table` with a callsign and a date and time that read, at `now`
// (UTC). The latest QSOs are the latest by their time, wherever they stand in the grid.
[[nodiscard]] OperatingRate operatingRate(const LogTable& table, const QDateTime& now);

} // namespace vu
