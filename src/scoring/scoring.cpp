/*
 * Scores each contest line by writing its points, multiplier mark and duplicate note into the
 * table, and totals the log into the score board. scoreLine scans the rows above one row, while
 * computeTotalScore walks every row once through tallyRow, whose hash maps hold the earliest row
 * of each base callsign on a band and the callsigns already logged on a band. scoreNewLine reuses
 * that tally when only the entry row is new; otherwise it rescores the whole log. Every path
 * decides a row's cells in applyRules, and continents are cached per callsign until the country
 * table's generation changes.
 */
#include "scoring/scoring.h"

#include "contest_log/bands.h"
#include "contest_log/contest_terms.h"
#include "platform/text_trim.h"
#include "scoring/member_roster.h"

#include <QHash>

namespace vu {

namespace {

// These category texts are compared below by exact string equality, so a category cell must match
// them character for character.
const QString kQrp = qrpCategory();
const QString kQro = qroCategory();
const QString kNonMember = nonMemberNumber();
const QString kDeceased = QStringLiteral("DCD");
const QString kClubStation = QStringLiteral("D8ADO");
const QString kClubStationPoints = QStringLiteral("20");
const QString kClubStationContinent = QStringLiteral("EU");
const QString kDupePoints = QStringLiteral("0");

} // namespace

QString multiplierMark(const QString& band) {
    // One place a band, "-" for the others: "- M - - -" on the second band.
    static const QStringList marks = [] {
        QStringList list;
        for (int column = 0; column < kBandCount; ++column) {
            QStringList places(kBandCount, QStringLiteral("-"));
            places[column] = QStringLiteral("M");
            list << places.join(u' ');
        }
        return list;
    }();
    // A band text that bandColumn does not know gives an empty mark, so its line counts no
    // multiplier.
    const std::optional<int> at = bandColumn(band);
    return at ? marks.at(*at) : QString();
}

QString pointsFor(const QString& stationCategory, const QString& hisCategory, bool sameContinent) {
    static const QString five = QStringLiteral("5");
    static const QString ten = QStringLiteral("10");
    static const QString twenty = QStringLiteral("20");
    // When he is QRP, we score 10 on one continent and 20 otherwise if we are QRP too, or 5 and 10
    // if not; when he is QRO, we score 5 and 10 only if we are QRP, or else "0". Any other
    // category of his gives an empty text, which the totals skip.
    const bool qrp = stationCategory == kQrp;
    if (hisCategory == kQrp) {
        return qrp ? (sameContinent ? ten : twenty) : (sameContinent ? five : ten);
    }
    if (hisCategory == kQro) {
        return qrp ? (sameContinent ? five : ten) : kDupePoints;
    }
    return {};
}

QString scoreLabelText(int totalPoints, int multipliers, qint64 score) {
    return QStringLiteral("Score = %1 x %2 = %3").arg(totalPoints).arg(multipliers).arg(score);
}

// Both are kept as references, so the country table and the station identity must outlive the
// Scorer.
Scorer::Scorer(CountryTable& countries, const StationIdentity& station)
    : m_countries(countries), m_station(station) {}

void Scorer::applyRules(LogTable& table, int row, const CountryIndex& countries,
                        std::optional<int> dupeOf, bool workedBefore) {
    const QString call = table.cell(Col::Call, row);
    const QString& band = table.cell(Col::Band, row);
    QString points;
    QString mark;
    QString dupeNote;
    // The board always shows the last line scored; a duplicate leaves his continent empty.
    m_board.dupeShown = dupeOf.has_value();
    m_board.hisContinent.clear();
    if (dupeOf) {
        dupeNote = QStringLiteral("DUPE = ") + table.cell(Col::Call, *dupeOf) +
                   QStringLiteral("->") + table.cell(Col::Time, *dupeOf);
        points = kDupePoints;
    } else if (call.contains(kClubStation)) {
        points = kClubStationPoints;
        m_board.hisContinent = kClubStationContinent;
    } else {
        m_board.hisContinent = continentOf(countries, call);
        // An unknown callsign gives an empty continent, which counts as the same continent only
        // when the station's own continent is empty too.
        points = pointsFor(m_station.category, table.cell(Col::Category, row),
                           m_board.hisContinent == m_station.continent);
    }

    // The member column is checked after the points. A deceased member loses its points and
    // duplicate note, and gets no mark. A non-member keeps its points but also gets no mark. The
    // mark depends only on whether this exact callsign was stored on the band before, so a line
    // marked DUPE by its base callsign can still get one.
    const QString& member = table.cell(Col::Member, row);
    if (member == kNonMember) {
        table.setCell(Col::FirstName, row, {});
    } else if (member == kDeceased) {
        table.setCell(Col::FirstName, row, {});
        points.clear();
        dupeNote.clear();
    } else if (!workedBefore) {
        mark = multiplierMark(band);
    }
    table.setCell(Col::Points, row, points);
    table.setCell(Col::Mult, row, mark);
    table.setCell(Col::Dupe, row, dupeNote);
}

void Scorer::scoreLine(LogTable& table, int row) {
    // Row 0 and rows past the table are ignored.
    if (row < 1 || row >= table.rowCount()) {
        return;
    }
    LogTable::Batch batch(table);
    const QString call = table.cell(Col::Call, row);
    const QString band = table.cell(Col::Band, row);
    const QString base = baseCallsign(call);
    std::optional<int> dupeOf;
    bool workedBefore = false;
    for (int r = 1; r < row; ++r) {
        if (table.cell(Col::Band, r) != band) {
            continue;
        }
        const QString& earlier = table.cell(Col::Call, r);
        // Only the first match is kept, so the DUPE note names the earliest row with that base
        // callsign.
        if (!dupeOf && baseCallsign(earlier) == base) {
            dupeOf = r;
        }
        workedBefore = workedBefore || earlier == call;
    }
    applyRules(table, row, m_countries.index(), dupeOf, workedBefore);
}

void Scorer::tallyRow(LogTable& table, int row, const CountryIndex& countries, bool keep,
                      int& points, int& mults) {
    const QString& call = table.cell(Col::Call, row);
    const QString& bandText = table.cell(Col::Band, row);
    // A band text no kept row has gets a number of its own.
    int band = -1;
    if (auto number = m_tally.bandNumbers.constFind(bandText);
        number != m_tally.bandNumbers.cend()) {
        band = *number;
    } else if (keep) {
        band = static_cast<int>(m_tally.bandNumbers.size());
        m_tally.bandNumbers.insert(bandText, band);
    }
    CallOnBand base{baseCallsign(call), band};
    std::optional<int> dupeOf;
    bool workedBefore = false;
    if (keep) {
        // try_emplace keeps the first row of a key. A later row with the same base callsign on the
        // band finds that earlier row; an insert that fails means the same stored callsign was
        // logged before.
        const auto [first, isFirst] = m_tally.firstOfBase.try_emplace(std::move(base), row);
        if (!isFirst) {
            dupeOf = first->second;
        }
        workedBefore = !m_tally.logged.insert({call, band}).second;
        // scoreNewLine requires this to be the row just above the new entry row.
        m_tally.rows = row;
    } else {
        if (const auto first = m_tally.firstOfBase.find(base); first != m_tally.firstOfBase.end()) {
            dupeOf = first->second;
        }
        workedBefore = m_tally.logged.contains({call, band});
    }
    // A blank row is already in the tally at this point, so the tally still covers rows 1..row
    // without a gap; its scoring cells are cleared and it adds nothing to the totals.
    if (trimBlanks(call).isEmpty()) {
        for (const Col col : {Col::Member, Col::FirstName, Col::Points, Col::Mult, Col::Dupe}) {
            table.setCell(col, row, {});
        }
        return;
    }
    applyRules(table, row, countries, dupeOf, workedBefore);
    const QString& rowPoints = table.cell(Col::Points, row);
    if (!rowPoints.isEmpty()) {
        points += rowPoints.toInt();
    }
    if (table.cell(Col::Mult, row).contains(u'M')) {
        ++mults;
    }
}

void Scorer::setTotals(int totalPoints, int multipliers) {
    m_board.totalPoints = totalPoints;
    m_board.multipliers = multipliers;
    // Widened before multiplying, so that, for example, 50000 points times 50000 multipliers does
    // not overflow an int.
    m_board.score = qint64(totalPoints) * multipliers;
    m_board.label = scoreLabelText(totalPoints, multipliers, m_board.score);
}

void Scorer::computeTotalScore(LogTable& table) {
    LogTable::Batch batch(table);
    const CountryIndex& countries = m_countries.index();
    // The figures of the log lines are kept for the QSOs stored next (scoreNewLine); the entry
    // row, which no row follows, is only looked up.
    m_tally.table = &table;
    m_tally.rows = 0;
    m_tally.firstOfBase.clear();
    m_tally.logged.clear();
    m_tally.bandNumbers.clear();
    m_tally.totalPoints = 0;
    m_tally.multipliers = 0;
    m_tally.category = m_station.category;
    m_tally.continent = m_station.continent;
    m_tally.countriesGeneration = countries.generation();
    const auto rows = static_cast<size_t>(table.rowCount());
    m_tally.firstOfBase.reserve(rows);
    m_tally.logged.reserve(rows);

    const int entry = table.entryRow();
    for (int row = 1; row < entry; ++row) {
        tallyRow(table, row, countries, true, m_tally.totalPoints, m_tally.multipliers);
    }
    // The entry row is added to copies of the totals, so m_tally keeps the figures of the stored
    // rows only.
    int totalPoints = m_tally.totalPoints;
    int multipliers = m_tally.multipliers;
    if (entry >= 1) {
        tallyRow(table, entry, countries, false, totalPoints, multipliers);
    }
    setTotals(totalPoints, multipliers);
    // scoreNewLine's firstChangedRow test counts changes from this scoring on.
    table.forgetChanges();
}

void Scorer::scoreNewLine(LogTable& table, int row) {
    const CountryIndex& countries = m_countries.index();
    // Example: after 41 stored rows, a callsign entered in entry row 42 is scored alone. A blank
    // callsign, a different table, an edit above, or a changed category, continent or country
    // table forces a full rescoring.
    const bool kept =
        m_tally.table == &table && row == table.entryRow() && m_tally.rows == row - 1 &&
        table.firstChangedRow() >= row && !trimBlanks(table.cell(Col::Call, row)).isEmpty() &&
        m_tally.category == m_station.category && m_tally.continent == m_station.continent &&
        m_tally.countriesGeneration == countries.generation();
    if (!kept) {
        computeTotalScore(table);
        return;
    }
    LogTable::Batch batch(table);
    // The row now joins the tally, so the next call expects m_tally.rows to equal its row.
    tallyRow(table, row, countries, true, m_tally.totalPoints, m_tally.multipliers);
    setTotals(m_tally.totalPoints, m_tally.multipliers);
    table.forgetChanges();
}

const QString& Scorer::continentOf(const CountryIndex& countries, const QString& call) {
    constexpr qsizetype kMaxRemembered = 200000; // far beyond a contest; keeps edits bounded
    // The cache is also emptied whenever it grows past the limit.
    if (countries.generation() != m_continentsGeneration || m_continents.size() > kMaxRemembered) {
        m_continents.clear();
        m_continentsGeneration = countries.generation();
    }
    auto known = m_continents.constFind(call);
    if (known == m_continents.cend()) {
        // A callsign that gives nothing to look up has no continent (not the previous line's).
        known =
            m_continents.insert(call, countries.lookUp(call).value_or(CountryResult{}).continent);
    }
    return *known;
}

void Scorer::resetTotals() {
    // With no table remembered, the next scoreNewLine rescores the whole log.
    m_tally.table = nullptr;
    m_board.totalPoints = 0;
    m_board.multipliers = 0;
    m_board.score = 0;
    m_board.label = QStringLiteral("Score = ");
}

} // namespace vu
