#pragma once

#include "contest_log/contest_terms.h"

#include <QString>

namespace vu {

// What a roster lookup finds.
struct MemberResult {
    QString rosterCall;                 // field 1 as stored; empty when not found
    QString number = nonMemberNumber(); // the non-member number when not found
    QString firstName;
    bool operator==(const MemberResult&) const = default;
};

} // namespace vu
