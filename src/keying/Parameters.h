#pragma once

#include <QString>

namespace keying {

// The texts of the creation window's fields. Every parameter is held and
// stored as its text; numbers are read from it where they are needed.
struct CreationFields {
    QString systemName;
    QString systemAddress;
    QString lockBrand;
    QString minimumPin = QStringLiteral("0");
    QString maximumPin = QStringLiteral("9");
    QString safetyFactor = QStringLiteral("7");
    QString numberOfPins = QStringLiteral("6");
    QString increment = QStringLiteral("2");
    QString masterKey = QStringLiteral("654321");
};

// The leading numeric value of a parameter text, 0 when it does not begin
// with a number ("6.4x" -> 6.4).
double numericValue(const QString& text);

// The numeric value rounded to a whole number, halves away from zero
// ("6.5" -> 7, "6.4" -> 6). Used wherever a count, a loop bound or a cut
// is read from a text.
int wholeValue(const QString& text);

// The five numeric fields that are kept within their ranges as they change.
enum class FieldKind { MinimumPin, MaximumPin, SafetyFactor, NumberOfPins, Increment };

struct RangeKept {
    QString text;   // the field's text after the rule (the old text when in range)
    bool changed;   // the text differs from the one given
    bool selectAll; // the whole text is selected afterwards
};

// Range keeping after a change of one numeric field: the upper limit is
// tested first; a value beyond a limit replaces the text. Below-limit
// minimum pins drop to "0", not "1".
RangeKept keepInRange(FieldKind kind, const QString& text);

// The whole numbers that drive generation, read from the field texts.
struct KeyingParameters {
    int minimumPin = 0;
    int maximumPin = 9;
    int safetyFactor = 7;
    int pinCount = 6;
    int increment = 2;
    QString masterKey = QStringLiteral("654321");

    static KeyingParameters fromFields(const CreationFields& fields);

    // Values the generator can run on: 5 to 7 pins, cuts 0..9 with
    // minimum below maximum, a positive increment, and a master of
    // exactly pinCount digits.
    bool generatable() const;
};

// The value of one master character: its digit, 0 for anything else
// (a one-character leading numeric value).
inline int cutValue(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
}

} // namespace keying
