/*
 * Checks the fields for a new system. checkCreate runs firstFailure, which returns the first
 * blocking message in a fixed order. Only when nothing blocks does it add pinCountNotice and the
 * side warnings. Each message names the field that should take the focus.
 */
#include "keying/Checks.h"

#include "store/TextRules.h"

#include <cstdlib>

namespace keying {

namespace {

QString plain(int n)
{
    return QString::number(n);
}

CheckMessage onMaster(const QString& text)
{
    return {text, Focus::MasterKey};
}

} // namespace

std::optional<CheckMessage> firstFailure(const CreationFields& fields)
{
    // An empty name or one starting with a space is refused before any number is read.
    if (fields.systemName.isEmpty() || fields.systemName.at(0) == QLatin1Char(' '))
        return CheckMessage{QStringLiteral("You Must enter a System name before continuing!"),
                            Focus::SystemName};

    const int safety = wholeValue(fields.safetyFactor);
    const int minimum = wholeValue(fields.minimumPin);
    const int maximum = wholeValue(fields.maximumPin);
    const int pins = wholeValue(fields.numberOfPins);
    const QString& master = fields.masterKey;

    // Testing the length first lets the loop assume a master of exactly pins characters: with 6
    // pins, "12345" stops here with "must enter 6 Digits".
    if (master.size() != pins)
        return onMaster(QStringLiteral("You have selected a ") + plain(pins) +
                        QStringLiteral(" Pin System so must enter ") + plain(pins) +
                        QStringLiteral(" Digits"));

    // The safety test comes before the letter test, so a letter counts as 0
    // against its neighbour first.
    int previous = master.isEmpty() ? 0 : cutValue(master.at(0));
    for (const QChar c : master) {
        const int value = cutValue(c);
        // With safety 2 and master "1524", the step from 1 to 5 is 4, which exceeds 2, so the
        // check fails at the second character.
        const int difference = std::abs(previous - value);
        if (difference > safety)
            return onMaster(QStringLiteral("You have selected a ") + plain(safety) +
                            QStringLiteral(" cut Safety Factor, You cannot use a  ") + plain(difference) +
                            QStringLiteral(" cut differance between adjoining cuts in the Master Key"));
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return onMaster(QStringLiteral("You can not use letters as a Master Key pin!"));
        // For 8 the message says "an", as in "an 8".
        if (value > maximum)
            return onMaster((maximum == 8 ? QStringLiteral("You have selected an ")
                                          : QStringLiteral("You have selected a ")) +
                            plain(maximum) + QStringLiteral(" as the maximum Pin Size so you can not use ") +
                            c + QStringLiteral(" as a master pin!"));
        if (value < minimum)
            return onMaster(QStringLiteral("You have selected a ") + plain(minimum) +
                            QStringLiteral(" as the minimum Pin Size so you can not use ") + c +
                            QStringLiteral(" as a master pin!"));
        previous = value;
    }
    return std::nullopt;
}

std::optional<CheckMessage> pinCountNotice(const CreationFields& fields)
{
    // Compared with numericValue as a double rather than wholeValue, so this notice can still fire
    // after firstFailure has passed.
    if (static_cast<double>(fields.masterKey.size()) != numericValue(fields.numberOfPins))
        return onMaster(QStringLiteral("You need ") + fields.numberOfPins +
                        QStringLiteral(" Cuts for Master Key"));
    return std::nullopt;
}

QStringList sideWarnings(const CreationFields& fields)
{
    const int minimum = wholeValue(fields.minimumPin);
    const int maximum = wholeValue(fields.maximumPin);
    const int pins = wholeValue(fields.numberOfPins);
    const QString& master = fields.masterKey;

    // Left side: positions 1 to N - 3; right side: 4 to N (counted from 1).
    bool rightSideLow = false;
    bool leftSideHigh = false;
    // Bounded by the master's length as well, so a master shorter than pins is never read past its
    // end.
    for (int i = 1; i <= pins && i <= master.size(); ++i) {
        const int cut = cutValue(master.at(i - 1));
        // With 6 pins, minimum 2 and maximum 8, positions 4 to 6 need a cut of 3 or less and
        // positions 1 to 3 a cut of 7 or more; "778233" meets both, so no warning is given.
        if (i >= 4 && cut <= minimum + 1)
            rightSideLow = true;
        if (i <= pins - 3 && cut >= maximum - 1)
            leftSideHigh = true;
    }

    const QString tail = QStringLiteral("\r\n Press OK to Continue, Cancel to Reenter Master.");
    QStringList warnings;
    // Each side that lacks such a cut adds its own warning, so the list can hold zero, one or two.
    if (!rightSideLow)
        warnings << QStringLiteral("You should have a ") + fields.minimumPin + QStringLiteral(" or") +
                        store::numberText(minimum + 1) +
                        QStringLiteral(" in the right side of your Master Key ") + tail;
    if (!leftSideHigh)
        warnings << QStringLiteral("You should have a ") + fields.maximumPin + QStringLiteral(" or") +
                        store::numberText(maximum - 1) +
                        QStringLiteral(" in the left side of your Master Key ") + tail;
    return warnings;
}

CreateChecks checkCreate(const CreationFields& fields)
{
    CreateChecks result;
    result.failure = firstFailure(fields);
    if (result.failure)
        return result;
    result.notice = pinCountNotice(fields);
    result.warnings = sideWarnings(fields);
    return result;
}

} // namespace keying
