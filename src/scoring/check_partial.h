#pragma once

#include "contest_log/log_table.h"
#include "scoring/member_roster.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vu {

// The calls of the log are searched from this many typed characters on, the roster's from
// kRosterPartialMinimum on (a roster holds many more calls than a fragment of two can tell apart).
inline constexpr int kLogPartialMinimum = 2;
inline constexpr int kRosterPartialMinimum = 3;

// A known call that holds what the operator typed.
struct PartialMatch {
    QString call;      // as the log holds it, or the roster's callsign
    QString number;    // member number, "NM" for a non-member
    QString firstName; // empty when the roster has none
    QStringList bands; // the bands it is logged on, in band order
    bool dupe = false; // logged on the current band already
    bool operator==(const PartialMatch&) const = default;
};

// The calls of the log lines of `table` and the members of `roster` that contain `typed` (upper
// case, blanks trimmed), best first: the call itself, then those that begin with it, then the
// others; within each, shorter calls first, then in alphabetical order. A call of the log gives its
// member number and first name as logged. At most `limit` matches.
[[nodiscard]] std::vector<PartialMatch> checkPartial(const LogTable& table,
                                                     const RosterIndex& roster,
                                                     const QString& typed,
                                                     const QString& currentBand, int limit = 8);

} // namespace vu
