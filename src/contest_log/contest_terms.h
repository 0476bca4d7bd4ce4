#pragma once

#include <QString>

namespace vu {

// The words of the contest, written once: the log, the settings, the scoring and the reports
// all take them from here.

// The category of a station or of a contact worked: at most 5 W ("QRP"), or more ("QRO").
[[nodiscard]] inline QString qrpCategory() {
    return QStringLiteral("QRP");
}
[[nodiscard]] inline QString qroCategory() {
    return QStringLiteral("QRO");
}
// The category the QRP box gives: QRP when ticked, QRO when not.
[[nodiscard]] inline QString categoryOf(bool qrp) {
    return qrp ? qrpCategory() : qroCategory();
}

// The club number of a station that is not a member.
[[nodiscard]] inline QString nonMemberNumber() {
    return QStringLiteral("NM");
}

// The extension of a contest file, given to a name typed without one.
[[nodiscard]] inline QString contestFileExtension() {
    return QStringLiteral(".QRP");
}

// The signal report a QSO gets when none is given.
[[nodiscard]] inline QString defaultReport() {
    return QStringLiteral("599");
}

} // namespace vu
