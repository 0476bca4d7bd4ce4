/*
 * Checks the five contest bands as one table: each name gives its selector column, its Cabrillo
 * and ADIF texts and its dial edges, and bandOfFrequency maps a frequency to a column only inside
 * a band. Names must match exactly, and frequencies in the gaps between bands or at zero map to no
 * band.
 */
#include "contest_log/bands.h"

#include <gtest/gtest.h>

namespace vu {
namespace {

// Every fact of a band, as the selector, the log, the Cabrillo and ADIF reports and the radio's
// dial take it.
TEST(Bands, EachBandGivesItsColumnItsReportValuesAndItsDialEdges) {
    struct Case {
        const char* text;
        int column;
        const char* cabrilloKhz;
        const char* adifBand;
        const char* adifMhz;
        double lowHz;
        double highHz;
    };
    const Case cases[] = {
        {"80", 0, " 3500", "80M", "3.5", 3'500'000, 4'000'000},
        {"40", 1, " 7000", "40M", "7", 7'000'000, 7'300'000},
        {"20", 2, "14000", "20M", "14", 14'000'000, 14'350'000},
        {"15", 3, "21000", "15M", "21", 21'000'000, 21'450'000},
        {"10", 4, "28000", "10M", "28", 28'000'000, 29'700'000},
    };
    // Ties the case table to the band table, so a band added there without a case fails here.
    ASSERT_EQ(kBandCount, static_cast<int>(std::size(cases)));
    QStringList texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        texts << QString::fromLatin1(c.text);
        EXPECT_EQ(bandColumn(QString::fromLatin1(c.text)), c.column);
        const Band* band = bandNamed(QString::fromLatin1(c.text));
        ASSERT_NE(band, nullptr);
        // bandNamed must point into kBands at the column's index, so the name lookup and the
        // column agree.
        EXPECT_EQ(band, &kBands.at(static_cast<size_t>(c.column)));
        EXPECT_EQ(band->cabrilloKhz, QLatin1String(c.cabrilloKhz));
        EXPECT_EQ(band->adifBand, QLatin1String(c.adifBand));
        EXPECT_EQ(band->adifMhz, QLatin1String(c.adifMhz));
        // Both edges are inclusive: 3,500,000 and 4,000,000 Hz are column 0, while 3,499,999 and
        // 4,000,001 Hz are no band.
        EXPECT_EQ(bandOfFrequency(c.lowHz), c.column);
        EXPECT_EQ(bandOfFrequency(c.highHz), c.column);
        EXPECT_EQ(bandOfFrequency(c.lowHz - 1), std::nullopt);
        EXPECT_EQ(bandOfFrequency(c.highHz + 1), std::nullopt);
    }
    EXPECT_EQ(bandTexts(), texts);
    // "80M" and " 80" are refused: only the exact band text is a name.
    for (const char* other : {"", "160", "80M", " 80", "6"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(bandColumn(QString::fromLatin1(other)), std::nullopt);
        EXPECT_EQ(bandNamed(QString::fromLatin1(other)), nullptr);
    }
}

// Gaps such as 5,357,000 and 10,116,000 Hz lie between bands and select nothing, so the dial
// leaves the band unchanged there.
TEST(Bands, FrequenciesMapToTheSelectorsColumnsInsideTheBandsOnly) {
    struct Case {
        double hz;
        std::optional<int> column;
    };
    const Case cases[] = {
        {3'499'999, std::nullopt},
        {3'500'000, 0},
        {3'560'000, 0},
        {4'000'000, 0},
        {5'357'000, std::nullopt},
        {7'000'000, 1},
        {7'030'000, 1},
        {7'300'001, std::nullopt},
        {10'116'000, std::nullopt},
        {14'060'000, 2},
        {14'350'000, 2},
        {18'086'000, std::nullopt},
        {21'060'000, 3},
        {28'060'000, 4},
        {29'700'000, 4},
        {29'700'001, std::nullopt},
        {0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bandOfFrequency(c.hz), c.column) << c.hz;
    }
}

} // namespace
} // namespace vu
