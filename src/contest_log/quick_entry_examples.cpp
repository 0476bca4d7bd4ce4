/*
 * A fixed table of eight sample quick-entry lines, each set beside the callsign, sent and received
 * reports, and category that the line stands for.
 */
#include "contest_log/quick_entry_examples.h"

namespace vu {

using namespace Qt::StringLiterals;

const std::array<QuickEntryExample, 8>& quickEntryExamples() {
    // Built once on the first call and returned by reference, so every caller shares one table.
    // For example, "5 O" reads as 559 sent, the default 599 received, and QRO.
    static const std::array<QuickEntryExample, 8> examples = {{
        {u"   D4ERI/P"_s, u"  D4ERI/P"_s, u"  599"_s, u"  599"_s, u"  QRP"_s},
        {u"   D4ERI/P   O"_s, u"  D4ERI/P"_s, u"  599"_s, u"  599"_s, u"  QRO"_s},
        {u"   D4ERI/P   5   O"_s, u"  D4ERI/P"_s, u"  559"_s, u"  599"_s, u"  QRO"_s},
        {u"   D4ERI/P   5   4   O"_s, u"  D4ERI/P"_s, u"  559"_s, u"  549"_s, u"  QRO"_s},
        {u"   D4ERI/P   44   55"_s, u"  D4ERI/P"_s, u"  449"_s, u"  559"_s, u"  QRP"_s},
        {u"   D4ERI/P   O   3   5"_s, u"  D4ERI/P"_s, u"  539"_s, u"  559"_s, u"  QRO"_s},
        {u"   D4ERI/P   2   O   6"_s, u"  D4ERI/P"_s, u"  529"_s, u"  569"_s, u"  QRO"_s},
        {u"   D4ERI/P   229   359   O"_s, u"  D4ERI/P"_s, u"  229"_s, u"  359"_s, u"  QRO"_s},
    }};
    return examples;
}

} // namespace vu
