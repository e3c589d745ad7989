#pragma once

#include "keying/Random.h"

#include <QString>

#include <functional>

namespace keying {

// What the random master is drawn against: N, Min and Max as whole numbers,
// S as the plain numeric value of its text.
struct RandomMasterRules {
    int pinCount = 6;
    int minimumPin = 0;
    int maximumPin = 9;
    double safetyFactor = 7;
};

// The candidate for one draw r in [0, 1): the last N digits of the seven-digit
// whole part of r * 8999998 + 1000000.
QString randomMasterCandidate(double r, int pinCount);

// Whether a candidate passes the rules: every cut within Min..Max, a cut of at
// least Max - 1 in position 1 or 2, a cut of at most Min + 1 in position N - 1
// or N, and no two adjoining cuts more than S apart.
bool acceptableMaster(const QString& candidate, const RandomMasterRules& rules);

// How many of the seven-digit draws give an acceptable candidate (0 means no
// draw can ever succeed, for example 5 pins, 0 to 9, safety factor 2).
qint64 acceptableDrawCount(const RandomMasterRules& rules);

struct RandomMasterResult {
    bool found = false; // false: no acceptable master exists for these rules
    QString master;     // the accepted candidate (the last one tried when not found)
    qint64 tries = 0;   // candidates drawn, the accepted one included
};

// Draws candidates until one passes. Each candidate, rejected or not, is
// handed to onCandidate when given (a window shows each in its field).
// Rules that no draw can satisfy are found before drawing, and the number
// of draws is bounded so that even a faulty source ends.
RandomMasterResult drawRandomMaster(RandomSource& source, const RandomMasterRules& rules,
                                    const std::function<void(const QString&)>& onCandidate = {});

} // namespace keying
