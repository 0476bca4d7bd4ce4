/*
 * Finds the calls of the log and of the member roster that contain what the operator typed, ranked
 * best first. Log rows are read first; byCall keeps one candidate per call, whose member number
 * and first name come from its first row, while every row adds its band as a bit. Roster members
 * are added only for fragments of kRosterPartialMinimum characters or more, and only when the log
 * lacks their call. The first `limit` candidates are then sorted by place, length and name, and
 * their band bits become band texts and the dupe flag.
 */
#include "scoring/check_partial.h"

#include "contest_log/bands.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace vu {
namespace {

// Where the fragment stands in a call: 0 the call itself, 1 at its start, 2 further on.
int placeOf(const QString& call, const QString& fragment) {
    // Only calls that contain the fragment reach here, so equal length means the call is the
    // fragment: for "F5A", "F5ABC" gives 1 and "TF5A" gives 2.
    if (call.size() == fragment.size()) {
        return 0;
    }
    return call.startsWith(fragment) ? 1 : 2;
}

// bandBits holds one bit per band index that bandColumn gives; place is placeOf's rank.
struct Candidate {
    PartialMatch match;
    unsigned bandBits = 0;
    int place = 2;
};

} // namespace

std::vector<PartialMatch> checkPartial(const LogTable& table, const RosterIndex& roster,
                                       const QString& typed, const QString& currentBand,
                                       int limit) {
    const QString fragment = typed.trimmed().toUpper();
    std::vector<PartialMatch> result;
    // A negative or zero limit asks for nothing.
    if (fragment.size() < kLogPartialMinimum || limit <= 0) {
        return result;
    }
    std::vector<Candidate> candidates;
    QHash<QString, int> byCall; // index into candidates

    // Row 0 and the entry row itself are not read.
    for (int row = 1; row < table.entryRow(); ++row) {
        const QString& call = table.cell(Col::Call, row);
        // A call shorter than the fragment cannot contain it, so the length test spares the
        // search.
        if (call.size() < fragment.size() || !call.contains(fragment)) {
            continue;
        }
        const std::optional<int> band = bandColumn(table.cell(Col::Band, row));
        auto it = byCall.find(call);
        if (it == byCall.end()) {
            it = byCall.insert(call, static_cast<int>(candidates.size()));
            Candidate c;
            c.match.call = call;
            c.match.number = table.cell(Col::Member, row);
            c.match.firstName = table.cell(Col::FirstName, row);
            c.place = placeOf(call, fragment);
            candidates.push_back(std::move(c));
        }
        // A row whose band does not read still lists its call, without a band.
        if (band) {
            candidates[static_cast<size_t>(*it)].bandBits |= 1U << *band;
        }
    }

    if (fragment.size() >= kRosterPartialMinimum) {
        const QHash<QString, MemberResult>& members = roster.members();
        for (auto it = members.cbegin(); it != members.cend(); ++it) {
            const QString& call = it.key();
            // A call already found in the log is skipped, so the log's number and first name win
            // over the roster's.
            if (call.size() < fragment.size() || !call.contains(fragment) ||
                byCall.contains(call)) {
                continue;
            }
            Candidate c;
            c.match.call = call;
            c.match.number = it->number;
            c.match.firstName = it->firstName;
            c.place = placeOf(call, fragment);
            candidates.push_back(std::move(c));
        }
    }

    // For "F5A": "F5A" (place 0), then "F5AB" before "F5ABC" (place 1, shorter first), then "TF5A"
    // (place 2).
    const auto better = [](const Candidate& a, const Candidate& b) {
        if (a.place != b.place) {
            return a.place < b.place;
        }
        if (a.match.call.size() != b.match.call.size()) {
            return a.match.call.size() < b.match.call.size();
        }
        return a.match.call < b.match.call;
    };
    const auto shown = std::min(candidates.size(), static_cast<size_t>(limit));
    // Only the first `shown` candidates are put in order; the rest stay unordered and are dropped.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(shown),
                      candidates.end(), better);
    const std::optional<int> current = bandColumn(currentBand);
    const QStringList& bands = bandTexts();
    result.reserve(shown);
    for (size_t i = 0; i < shown; ++i) {
        Candidate& c = candidates[i];
        for (int b = 0; b < kBandCount; ++b) {
            if ((c.bandBits & (1U << b)) != 0) {
                c.match.bands << bands[b];
            }
        }
        // A current band that does not read never marks a dupe.
        c.match.dupe = current && (c.bandBits & (1U << *current)) != 0;
        result.push_back(std::move(c.match));
    }
    return result;
}

} // namespace vu
