#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace vu {

class LogTable;

// One band of the contest, as each part of the program names it.
struct Band {
    QStringView text;        // the band selector's and the log's text: "80"
    QStringView cabrilloKhz; // the Cabrillo QSO line's frequency, five characters: " 3500"
    QStringView adifBand;    // the ADIF BAND value: "80M"
    QStringView adifMhz;     // the ADIF FREQ value: "3.5"
    double lowHz;            // the dial's edges, the widest allocation of the three regions
    double highHz;
};

// The contest's bands, in the band selector's order: column 0 "80" to 4 "10".
inline constexpr int kBandCount = 5;
inline constexpr std::array<Band, kBandCount> kBands = {{
    {u"80", u" 3500", u"80M", u"3.5", 3'500'000, 4'000'000},
    {u"40", u" 7000", u"40M", u"7", 7'000'000, 7'300'000},
    {u"20", u"14000", u"20M", u"14", 14'000'000, 14'350'000},
    {u"15", u"21000", u"15M", u"21", 21'000'000, 21'450'000},
    {u"10", u"28000", u"10M", u"28", 28'000'000, 29'700'000},
}};

// The band texts of the band selector, columns 0 to kBandCount - 1.
[[nodiscard]] const QStringList& bandTexts();

// The selector's column of a band text; nothing for a text that names no band of the contest.
[[nodiscard]] std::optional<int> bandColumn(QStringView text);

// The band of a log cell; nothing for a text that names no band of the contest.
[[nodiscard]] const Band* bandNamed(QStringView text);

// The band selector's column of a frequency in hertz; nothing outside the contest's bands.
[[nodiscard]] std::optional<int> bandOfFrequency(double hz);

// The as-you-type duplicate test: true when a line of the log (rows 1 to the entry row) holds
// exactly this callsign on this band.
[[nodiscard]] bool workedOnBand(const LogTable& table, const QString& call, const QString& band);

} // namespace vu
