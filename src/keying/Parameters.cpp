/*
 * Reads the creation window's texts as numbers. numericValue and wholeValue read a text's leading
 * number, keepInRange clamps an edited field to its limits, fromFields builds the generation
 * parameters, and generatable() tells whether the generator can run on them.
 */
#include "keying/Parameters.h"

#include "store/TextRules.h"

#include <algorithm>
#include <cmath>

namespace keying {

double numericValue(const QString& text)
{
    return store::leadingNumber(text);
}

int wholeValue(const QString& text)
{
    // Clamped first so that an absurd text cannot overflow the int.
    const double v = std::clamp(numericValue(text), -1.0e9, 1.0e9);
    // Clamping first means, for example, that "1e30" becomes 1000000000 instead of overflowing.
    return static_cast<int>(std::lround(v));
}

RangeKept keepInRange(FieldKind kind, const QString& text)
{
    struct Limits {
        double upper;
        const char* upperText;
        double lower;
        const char* lowerText;
        bool selectAll;
    };
    // The rows are indexed by the FieldKind value, so they must stay in the enum's order. For the
    // minimum pin, the lower limit is 1 but its text is "0", so "0.5" becomes "0".
    static constexpr Limits table[] = {
        {4, "4", 1, "0", true},  // MinimumPin
        {9, "9", 5, "5", true},  // MaximumPin
        {9, "9", 2, "2", true},  // SafetyFactor
        {7, "7", 5, "5", true},  // NumberOfPins
        {4, "4", 2, "2", false}, // Increment
    };
    const Limits& l = table[static_cast<int>(kind)];
    const double v = numericValue(text);
    QString kept = text;
    if (v > l.upper)
        kept = QString::fromLatin1(l.upperText);
    else if (v < l.lower)
        kept = QString::fromLatin1(l.lowerText);
    // The comparison is on text, so a text that is already "0" and below its limit of 1 is
    // reported as unchanged.
    const bool changed = kept != text;
    return {kept, changed, l.selectAll};
}

KeyingParameters KeyingParameters::fromFields(const CreationFields& fields)
{
    KeyingParameters p;
    p.minimumPin = wholeValue(fields.minimumPin);
    p.maximumPin = wholeValue(fields.maximumPin);
    p.safetyFactor = wholeValue(fields.safetyFactor);
    p.pinCount = wholeValue(fields.numberOfPins);
    p.increment = wholeValue(fields.increment);
    p.masterKey = fields.masterKey;
    return p;
}

bool KeyingParameters::generatable() const
{
    // These bounds keep the generator inside its arrays: at most 7 positions and at most ten cuts
    // per position.
    if (pinCount < 5 || pinCount > 7 || increment < 1)
        return false;
    if (minimumPin < 0 || maximumPin > 9 || minimumPin >= maximumPin)
        return false;
    if (masterKey.size() != pinCount)
        return false;
    // Only digits pass, so the generator's character-minus-'0' arithmetic always yields a cut from
    // 0 to 9.
    return std::all_of(masterKey.begin(), masterKey.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace keying
