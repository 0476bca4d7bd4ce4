/*
 * Looks up the contest's bands in kBands by selector text or by frequency, lists their texts for
 * the selector, and runs the duplicate test on the log.
 */
#include "contest_log/bands.h"

#include "contest_log/log_table.h"

namespace vu {

const QStringList& bandTexts() {
    // Built once, on the first call, in selector order.
    static const QStringList texts = [] {
        QStringList list;
        for (const Band& band : kBands) {
            list << band.text.toString();
        }
        return list;
    }();
    return texts;
}

std::optional<int> bandColumn(QStringView text) {
    for (int column = 0; column < kBandCount; ++column) {
        if (kBands.at(column).text == text) {
            return column;
        }
    }
    return std::nullopt;
}

// The pointer is into kBands, which lasts for the whole program.
const Band* bandNamed(QStringView text) {
    const std::optional<int> column = bandColumn(text);
    return column ? &kBands.at(*column) : nullptr;
}

std::optional<int> bandOfFrequency(double hz) {
    for (int column = 0; column < kBandCount; ++column) {
        // Both edges count: 7'300'000 Hz is column 1 ("40"), while 7'300'001 Hz is no band.
        if (hz >= kBands.at(column).lowHz && hz <= kBands.at(column).highHz) {
            return column;
        }
    }
    return std::nullopt;
}

bool workedOnBand(const LogTable& table, const QString& call, const QString& band) {
    // Row 0 is skipped. The match is exact, so case and spaces must agree.
    for (int row = 1; row < table.rowCount(); ++row) {
        if (table.cell(Col::Call, row) == call && table.cell(Col::Band, row) == band) {
            return true;
        }
    }
    return false;
}

} // namespace vu
