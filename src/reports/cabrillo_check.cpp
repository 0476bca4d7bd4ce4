/*
 * Checks a Cabrillo report against the Cabrillo 3.0 header tags and category values, and checks
 * the QSO line fields against the formats and widths the writer uses. All findings are collected
 * rather than stopping at the first one. checkCabrillo rebuilds the header that cabrilloHeader
 * writes and checks it, then checks the sender's fields once, then checks each log row through
 * checkQso. Across rows it adds warnings for duplicates, time order and the overall span. A
 * Checker gathers the findings in the order they are found, and CabrilloCheck turns them into a
 * yes/no for errors and into prefixed text lines.
 */
#include "reports/cabrillo_check.h"

#include "contest_log/contest_terms.h"
#include "contest_log/log_format.h"
#include "platform/ascii_text.h"
#include "reports/cabrillo.h"

#include <QHash>
#include <optional>

namespace vu {

using namespace Qt::StringLiterals;

namespace {

// The header tags of Cabrillo 3.0 (besides those beginning with "X-", which are free).
const QStringList& knownTags() {
    // Built once, on first call. Tags are compared exactly and case-sensitively, so "Callsign"
    // fails even though "CALLSIGN" passes.
    static const QStringList tags = {
        u"START-OF-LOG"_s,
        u"END-OF-LOG"_s,
        u"CALLSIGN"_s,
        u"CONTEST"_s,
        u"CATEGORY-ASSISTED"_s,
        u"CATEGORY-BAND"_s,
        u"CATEGORY-MODE"_s,
        u"CATEGORY-OPERATOR"_s,
        u"CATEGORY-POWER"_s,
        u"CATEGORY-STATION"_s,
        u"CATEGORY-TIME"_s,
        u"CATEGORY-TRANSMITTER"_s,
        u"CATEGORY-OVERLAY"_s,
        u"CERTIFICATE"_s,
        u"CLAIMED-SCORE"_s,
        u"CLUB"_s,
        u"CREATED-BY"_s,
        u"EMAIL"_s,
        u"GRID-LOCATOR"_s,
        u"LOCATION"_s,
        u"NAME"_s,
        u"ADDRESS"_s,
        u"ADDRESS-CITY"_s,
        u"ADDRESS-STATE-PROVINCE"_s,
        u"ADDRESS-POSTALCODE"_s,
        u"ADDRESS-COUNTRY"_s,
        u"OPERATORS"_s,
        u"OFFTIME"_s,
        u"SOAPBOX"_s,
        u"QSO"_s,
        u"X-QSO"_s,
    };
    return tags;
}

// The values each CATEGORY- tag takes.
const QHash<QString, QStringList>& categoryValues() {
    // Only tags found here have their values checked, and the value must match exactly. For
    // example, "QRP" passes and "qrp" fails.
    static const QHash<QString, QStringList> values = {
        {u"CATEGORY-ASSISTED"_s, {u"ASSISTED"_s, u"NON-ASSISTED"_s}},
        {u"CATEGORY-BAND"_s,
         {u"ALL"_s,  u"160M"_s, u"80M"_s,  u"40M"_s,   u"20M"_s,        u"15M"_s,        u"10M"_s,
          u"6M"_s,   u"4M"_s,   u"2M"_s,   u"222"_s,   u"432"_s,        u"902"_s,        u"1.2G"_s,
          u"2.3G"_s, u"3.4G"_s, u"5.7G"_s, u"10G"_s,   u"24G"_s,        u"47G"_s,        u"75G"_s,
          u"122G"_s, u"134G"_s, u"241G"_s, u"Light"_s, u"VHF-3-BAND"_s, u"VHF-FM-ONLY"_s}},
        {u"CATEGORY-MODE"_s, {u"CW"_s, u"DIGI"_s, u"FM"_s, u"RTTY"_s, u"SSB"_s, u"MIXED"_s}},
        {u"CATEGORY-OPERATOR"_s, {u"SINGLE-OP"_s, u"MULTI-OP"_s, u"CHECKLOG"_s}},
        {u"CATEGORY-POWER"_s, {u"HIGH"_s, u"LOW"_s, u"QRP"_s}},
        {u"CATEGORY-STATION"_s,
         {u"DISTRIBUTED"_s, u"FIXED"_s, u"MOBILE"_s, u"PORTABLE"_s, u"ROVER"_s, u"ROVER-LIMITED"_s,
          u"ROVER-UNLIMITED"_s, u"EXPEDITION"_s, u"HQ"_s, u"SCHOOL"_s, u"EXPLORER"_s}},
        {u"CATEGORY-TIME"_s, {u"6-HOURS"_s, u"8-HOURS"_s, u"12-HOURS"_s, u"24-HOURS"_s}},
        {u"CATEGORY-TRANSMITTER"_s, {u"ONE"_s, u"TWO"_s, u"LIMITED"_s, u"UNLIMITED"_s, u"SWL"_s}},
        {u"CATEGORY-OVERLAY"_s,
         {u"CLASSIC"_s, u"ROOKIE"_s, u"TB-WIRES"_s, u"YOUTH"_s, u"NOVICE-TECH"_s, u"OVER-50"_s}},
    };
    return values;
}

// True when every character is an uppercase ASCII letter, a digit or one of extra. Empty text
// gives true, so callers test emptiness on their own. For example, "F5ABC/P" passes with "/", and
// "f5abc" fails.
bool onlyOf(QStringView text, QStringView extra) {
    for (const QChar c : text) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || extra.contains(c))) {
            return false;
        }
    }
    return true;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

class Checker {
public:
    void error(const QString& text) { add(CabrilloFinding::Level::Error, text); }
    void warning(const QString& text) { add(CabrilloFinding::Level::Warning, text); }
    // Moves the findings out and leaves a moved-from check behind, so take is the last call made
    // on a Checker.
    CabrilloCheck take() { return std::move(m_check); }

private:
    void add(CabrilloFinding::Level level, const QString& text) {
        m_check.findings.push_back({level, text});
    }
    CabrilloCheck m_check;
};

// The header's lines: tags, values and the values a robot needs.
void checkHeader(const QStringList& header, Checker& check) {
    // Blank lines are skipped before this flag is cleared, so a leading blank line does not
    // trigger the START-OF-LOG error.
    bool first = true;
    for (const QString& line : header) {
        if (line.isEmpty()) {
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        const QString tag = colon < 0 ? line : line.left(colon);
        // A line without a colon takes the whole line as its tag. The value is trimmed, so
        // "CALLSIGN:   " counts as empty.
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        // Tested before tag validity, so a bad first line can get both this error and the no-tag
        // error.
        if (first && tag != QLatin1String("START-OF-LOG")) {
            check.error(QStringLiteral("the report does not begin with START-OF-LOG"));
        }
        first = false;
        // A line without a valid tag skips every value check. For example, "Soapbox: hi" fails
        // here because of its lowercase letters.
        if (colon < 0 || !onlyOf(tag, u"-") ||
            !(knownTags().contains(tag) || tag.startsWith(QLatin1String("X-")))) {
            check.error(QStringLiteral("header line %1 has no Cabrillo 3.0 tag").arg(quoted(line)));
            continue;
        }
        if (!isPrintableAscii(value)) {
            check.error(QStringLiteral("%1 holds a character outside printable ASCII").arg(tag));
        }
        if (const auto values = categoryValues().find(tag);
            values != categoryValues().end() && !values->contains(value)) {
            check.error(
                QStringLiteral("%1: %2 is not a Cabrillo 3.0 value").arg(tag, quoted(value)));
        }
        if (tag == QLatin1String("START-OF-LOG") && value != QLatin1String("3.0")) {
            check.error(QStringLiteral("START-OF-LOG: %1 is not version 3.0").arg(quoted(value)));
        }
        if (tag == QLatin1String("CONTEST") &&
            (value.isEmpty() || value.size() > 32 || !onlyOf(value, u"-"))) {
            check.error(QStringLiteral("CONTEST: %1 is not 1 to 32 characters of A-Z, 0-9 and "
                                       "\"-\"")
                            .arg(quoted(value)));
        }
        // Of the empty values, only CALLSIGN, NAME and EMAIL are errors and ADDRESS is a warning.
        // Empty ADDRESS-CITY and the others pass.
        if (value.isEmpty()) {
            if (tag == QLatin1String("CALLSIGN") || tag == QLatin1String("NAME") ||
                tag == QLatin1String("EMAIL")) {
                check.error(tag + QStringLiteral(" is empty"));
            } else if (tag == QLatin1String("ADDRESS")) {
                check.warning(tag + QStringLiteral(" is empty"));
            }
        }
    }
}

// The widths of the QSO line's callsign and club number fields: a longer value loses its end.
constexpr int kCallWidth = 13;
constexpr int kNumberWidth = 4;

// For example, ("sent club number", "12345", 4) gives: sent club number "12345" is cut to 4
// characters ("1234").
QString cutText(const QString& what, const QString& value, int width) {
    return QStringLiteral("%1 %2 is cut to %3 characters (%4)")
        .arg(what, quoted(value))
        .arg(width)
        .arg(quoted(value.left(width)));
}

// The sender's fields, the same on every QSO line.
void checkSender(const ReportStation& station, Checker& check) {
    // The else-if means a callsign with a foreign character gets only the error, not a length
    // warning as well. An empty callsign passes both tests here.
    if (!onlyOf(station.stationCall, u"/")) {
        check.error(QStringLiteral("QSO lines: station callsign %1 holds a character outside "
                                   "A-Z, 0-9 and \"/\"")
                        .arg(quoted(station.stationCall)));
    } else if (station.stationCall.size() > kCallWidth) {
        check.warning(QStringLiteral("QSO lines: ") +
                      cutText(QStringLiteral("station callsign"), station.stationCall, kCallWidth));
    }
    // Accepted values are all digits or nonMemberNumber(). The length warning applies only to an
    // accepted value.
    if (!isAllDigits(station.clubNumber) && station.clubNumber != nonMemberNumber()) {
        check.error(QStringLiteral("QSO lines: sent club number %1 is neither a number nor "
                                   "\"NM\"")
                        .arg(quoted(station.clubNumber)));
    } else if (station.clubNumber.size() > kNumberWidth) {
        check.warning(QStringLiteral("QSO lines: ") + cutText(QStringLiteral("sent club number"),
                                                              station.clubNumber, kNumberWidth));
    }
}

// Rows are numbered as in the table, the same numbers the writer's onLine(row) uses.
QString lineLabel(int row) {
    return QStringLiteral("line %1: ").arg(row);
}

// A QSO line's own fields; returns the QSO's instant (seconds of the proleptic calendar) when
// its date and time read.
std::optional<qint64> checkQso(const LogTable& table, int row, Checker& check) {
    // Each field is checked on its own, so a single row can collect several errors.
    const QString label = lineLabel(row);
    const QString& band = table.cell(Col::Band, row);
    // Uses the writer's own band lookup. When it gives nothing, the writer leaves the frequency
    // column out of that QSO line.
    if (cabrilloFrequency(band).isEmpty()) {
        check.error(label + (band.isEmpty()
                                 ? QStringLiteral("no band, so no frequency")
                                 : QStringLiteral("band %1 gives no frequency").arg(quoted(band))));
    }
    const QString& dateCell = table.cell(Col::Date, row);
    const std::optional<QDate> date = tryParseLogDate(dateCell);
    // Emptiness is tested first, so a blank cell reports "empty date" rather than "invalid date".
    // The same order holds for time.
    if (dateCell.trimmed().isEmpty()) {
        check.error(label + QStringLiteral("empty date"));
    } else if (!date) {
        check.error(label + QStringLiteral("invalid date %1").arg(quoted(dateCell)));
    }
    const QString& timeCell = table.cell(Col::Time, row);
    const std::optional<QTime> time = tryParseLogTime(timeCell);
    if (timeCell.trimmed().isEmpty()) {
        check.error(label + QStringLiteral("empty time"));
    } else if (!time) {
        check.error(label + QStringLiteral("invalid time %1").arg(quoted(timeCell)));
    }
    const QString& call = table.cell(Col::Call, row);
    if (call.trimmed().isEmpty()) {
        check.error(label + QStringLiteral("empty worked callsign"));
    } else if (!onlyOf(call, u"/")) {
        check.error(label + QStringLiteral("worked callsign %1 holds a character outside A-Z, "
                                           "0-9 and \"/\"")
                                .arg(quoted(call)));
    } else if (call.size() > kCallWidth) {
        check.warning(label + cutText(QStringLiteral("worked callsign"), call, kCallWidth));
    }
    // Checked after the writer's removal of the first "*", so "123*" is checked as "123", which is
    // what goes out.
    const QString number = cabrilloReceivedNumber(table.cell(Col::Member, row));
    if (number.isEmpty()) {
        check.error(label + QStringLiteral("empty received club number"));
    } else if (!isAllDigits(number) && number != nonMemberNumber()) {
        check.error(label + QStringLiteral("received club number %1 is neither a number nor "
                                           "\"NM\"")
                                .arg(quoted(number)));
    } else if (number.size() > kNumberWidth) {
        check.warning(label +
                      cutText(QStringLiteral("received club number"), number, kNumberWidth));
    }
    // A row whose date or time does not read gives no instant, and it takes no part in the order
    // and span checks.
    if (!date || !time) {
        return std::nullopt;
    }
    // Seconds counted from the Julian Day epoch. Only differences are used. Milliseconds are
    // dropped: 10:30:15.900 adds 37815.
    return date->toJulianDay() * 86400 + time->msecsSinceStartOfDay() / 1000;
}

} // namespace

QString CabrilloFinding::line() const {
    return (level == Level::Error ? QStringLiteral("error: ") : QStringLiteral("warning: ")) + text;
}

// False when there are no findings or only warnings.
bool CabrilloCheck::hasErrors() const {
    for (const CabrilloFinding& f : findings) {
        if (f.level == CabrilloFinding::Level::Error) {
            return true;
        }
    }
    return false;
}

QStringList CabrilloCheck::lines() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(findings.size()));
    for (const CabrilloFinding& f : findings) {
        out << f.line();
    }
    return out;
}

QString sendDespiteErrorsQuestion() {
    return QStringLiteral("Le compte rendu contient des erreurs. Envoyer quand même ?");
}

// Checks the given header lines alone, with no sender or QSO checks.
CabrilloCheck checkCabrilloHeader(const QStringList& header) {
    Checker check;
    checkHeader(header, check);
    return check.take();
}

CabrilloCheck checkCabrillo(const LogTable& table, const ReportStation& station,
                            const QString& version) {
    Checker check;
    // The header checked is exactly the one cabrilloLines writes first, so its findings match the
    // file.
    checkHeader(cabrilloHeader(station, version), check);
    checkSender(station, check);

    struct Seen {
        int row = 0;
        qint64 at = 0;
    };
    // Set only by rows that read. Rows without an instant are passed over, so order is compared
    // across them.
    std::optional<Seen> previous; // the last line whose date and time read
    std::optional<Seen> earliest;
    std::optional<Seen> latest;
    QHash<QString, int> firstOfCallAndBand;
    // The same rows cabrilloLines writes: neither the title row 0 nor the last row.
    for (int row = 1; row < table.rowCount() - 1; ++row) {
        const std::optional<qint64> at = checkQso(table, row, check);
        const QString call = table.cell(Col::Call, row).trimmed();
        // A row with a blank callsign is still checked by checkQso, but it is left out of the
        // duplicate check.
        if (!call.isEmpty()) {
            const QString& band = table.cell(Col::Band, row);
            const QString key = call + u'\n' + band;
            if (const auto first = firstOfCallAndBand.constFind(key);
                first != firstOfCallAndBand.cend()) {
                check.warning(lineLabel(row) + QStringLiteral("duplicate of line %1 (%2 on %3 m)")
                                                   .arg(*first)
                                                   .arg(call, band));
            } else {
                firstOfCallAndBand.insert(key, row);
            }
        }
        if (!at) {
            continue;
        }
        // Compared with the previous readable row, not with the latest so far. Instants 10:00,
        // 09:00, 09:30 warn only at the 09:00 row.
        if (previous && *at < previous->at) {
            check.warning(
                lineLabel(row) +
                QStringLiteral("out of time order (earlier than line %1)").arg(previous->row));
        }
        previous = Seen{row, *at};
        // The strict comparisons keep the first row among equal instants for both earliest and
        // latest.
        if (!earliest || *at < earliest->at) {
            earliest = previous;
        }
        if (!latest || *at > latest->at) {
            latest = previous;
        }
    }
    if (earliest && latest) {
        const qint64 seconds = latest->at - earliest->at;
        // The limit is 48 × 3600 = 172800 seconds, and exactly 48 hours gives no warning. For
        // example, 180000 seconds shows as "50.0".
        if (seconds > 48 * 3600) {
            check.warning(QStringLiteral("QSOs spread over %1 hours (line %2 to line %3), more "
                                         "than 48")
                              .arg(QString::number(double(seconds) / 3600.0, 'f', 1))
                              .arg(earliest->row)
                              .arg(latest->row));
        }
    }
    return check.take();
}

} // namespace vu
