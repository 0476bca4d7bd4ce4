/*
 * Checks operatingRate, which reads the date, time and call of each log row and gives two figures
 * against a fixed now: an hourly rate from the ten latest QSOs by date and time, and the count of
 * QSOs in the last sixty minutes. rateOf fills rows 1 to n of a log table and leaves the entry row
 * empty.
 */
#include "scoring/operating_rate.h"

#include <gtest/gtest.h>
#include <vector>

namespace vu {
namespace {

struct Qso {
    const char* date;
    const char* time;
    const char* call = "F5ABC";
};

OperatingRate rateOf(const std::vector<Qso>& qsos, const QDateTime& now) {
    LogTable table;
    table.setRowCount(static_cast<int>(qsos.size()) + 2);
    int row = 1;
    for (const Qso& q : qsos) {
        table.setCell(Col::Date, row, QString::fromLatin1(q.date));
        table.setCell(Col::Time, row, QString::fromLatin1(q.time));
        table.setCell(Col::Call, row, QString::fromLatin1(q.call));
        ++row;
    }
    return operatingRate(table, now);
}

TEST(OperatingRate, TheLatestTenByTimeAndTheLastSixtyMinutes) {
    const QDateTime now(QDate(2024, 1, 15), QTime(9, 0, 30), Qt::UTC);
    const char* d = "15/01/2024";
    struct Case {
        const char* what;
        std::vector<Qso> qsos;
        OperatingRate expected;
    };
    // The rate is the number of QSOs among the ten latest, times sixty, over their span in
    // minutes, cut to an integer. A span of zero counts as one minute: 2 x 60 / 1 = 120, 3 x 60 /
    // 20 = 9 and 10 x 60 / 18 = 33. Two QSOs a day apart give 0.
    const Case cases[] = {
        {"an empty log", {}, {0, 0}},
        {"one QSO gives no rate", {{d, "08:30"}}, {0, 1}},
        {"two in the same minute count as one minute", {{d, "08:59"}, {d, "08:59"}}, {120, 2}},
        {"three over 20 minutes: 9 an hour", {{d, "08:10"}, {d, "08:20"}, {d, "08:30"}}, {9, 3}},
        // Twelve QSOs two minutes apart, the two oldest out of the ten, one inserted late in the
        // grid: the ten latest span 18 minutes.
        {"the latest ten by time, wherever they stand",
         {{d, "08:40"},
          {d, "08:18"},
          {d, "08:20"},
          {d, "08:22"},
          {d, "08:24"},
          {d, "08:26"},
          {d, "08:28"},
          {d, "08:30"},
          {d, "08:32"},
          {d, "08:34"},
          {d, "08:36"},
          {d, "08:38"}},
         {33, 12}},
        {"exactly an hour ago is out, the minute of now is in",
         {{d, "08:00"}, {d, "08:01"}, {d, "09:00"}},
         {3, 2}},
        {"a line without a call or with a time that does not read counts nowhere",
         {{d, "08:50"}, {d, "08:55", ""}, {d, "8h56"}, {"", "08:57"}, {d, "08:58"}},
         {15, 2}},
        {"a date and time the grid accepts in another form read too",
         {{"15/1/24", "8:50"}, {d, "08:58"}},
         {15, 2}},
        {"QSOs of the day before are not in the last hour",
         {{"14/01/2024", "08:59"}, {d, "08:59"}},
         {0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rateOf(c.qsos, now), c.expected) << c.what;
    }
}

} // namespace
} // namespace vu
