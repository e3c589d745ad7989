#pragma once

#include <QString>

// Key systems written as the creation window writes them, for tests.

struct SystemShape {
    QString pins = QStringLiteral("5");
    QString master = QStringLiteral("92705");
    QString safety = QStringLiteral("7");
    QString minimum = QStringLiteral("0");
    QString maximum = QStringLiteral("9");
    QString increment = QStringLiteral("2");
};

inline SystemShape fivePins() { return {}; }
inline SystemShape sixPins() { return {QStringLiteral("6"), QStringLiteral("654321")}; }
inline SystemShape sevenPins() { return {QStringLiteral("7"), QStringLiteral("6543210")}; }

// Writes a key system (address "12 Mill Road", brand "Schlage") on the run's
// store through the keying library and returns its number; fails the test
// run loudly when it cannot.
int createSystem(const SystemShape& shape, const QString& name = QStringLiteral("North Campus"));
inline int createSystem(const QString& name) { return createSystem(fivePins(), name); }
