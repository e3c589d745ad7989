/*
 * Decides which keys a master opens: masterPattern turns the master's cuts into a pattern of fixed
 * cuts and free positions, and fitsPattern tests a key's cuts against it.
 */
#include "keying/MasterPattern.h"

namespace keying {

namespace {
constexpr QChar freePosition = QLatin1Char('x');
constexpr QChar noCut = QLatin1Char(' ');
} // namespace

QString masterPattern(const QString& masterCuts, const QString& systemMasterCuts, int pinCount)
{
    QString pattern;
    pattern.reserve(qMax(0, pinCount));
    for (int j = 0; j < pinCount; ++j) {
        // For example, a master "632" against a system master "652" gives "x3x". The key "634"
        // fits it; "612" does not.
        if (j >= masterCuts.size() || masterCuts[j] == noCut)
            pattern += noCut;
        else if (j < systemMasterCuts.size() && masterCuts[j] == systemMasterCuts[j])
            pattern += freePosition;
        else
            pattern += masterCuts[j];
    }
    return pattern;
}

bool fitsPattern(const QString& keyCuts, const QString& pattern, int pinCount)
{
    if (pinCount <= 0 || keyCuts.size() < pinCount || pattern.size() < pinCount)
        return false;
    for (int j = 0; j < pinCount; ++j) {
        const QChar p = pattern[j];
        if (p == freePosition)
            continue;
        // A blank holds its position closed even against a key whose cut there is a blank.
        if (p == noCut || p != keyCuts[j])
            return false;
    }
    return true;
}

} // namespace keying
