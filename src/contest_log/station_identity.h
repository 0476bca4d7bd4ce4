#pragma once

#include "contest_log/contest_terms.h"

#include <QString>

namespace vu {

// Who is on the air: the station's callsigns, club number, category and country, as the station
// window's rules and its OK set them (the settings file keeps the first six). Only the station
// form writes it; the contest file, the scoring, the reports and the radio read it.
struct StationIdentity {
    QString locator;                  // MY_LOCATOR
    QString operatorCall;             // OPERATOR
    QString dxcc;                     // MY_DXCC, a DXCC prefix
    QString stationCall;              // MY_STATION
    QString clubNumber;               // MY_NRZRB
    QString category = qrpCategory(); // MY_CATEGORIE

    // Taken by the station window (its OK button and change rules); not in the settings file.
    QString continent;    // of the station callsign, from the country table
    QString operatorName; // Edit_nom when OK was pressed
};

} // namespace vu
