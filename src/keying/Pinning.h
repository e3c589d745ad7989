#pragma once

#include "store/PinSizeRows.h"

#include <QString>

#include <array>
#include <vector>

namespace keying {

// The pins of one position of a cylinder that both a key and the master key
// operate: the bottom pin sits at the smaller cut, the top pin makes up the
// difference.
struct PinPair {
    int bottom = 0;
    int top = 0;
};

PinPair pinsAt(int keyCut, int masterCut);

// The pins of every position 1..pinCount, the cut digits read from the first
// pinCount characters of each text (a character that is not a digit counts
// as 0, a missing one too).
std::vector<PinPair> pinning(const QString& keyCuts, const QString& masterCuts, int pinCount);

// The same as digit strings of pinCount characters: "010101" and "644222"
// for key 010103 against master 654321.
QString bottomPinDigits(const QString& keyCuts, const QString& masterCuts, int pinCount);
QString topPinDigits(const QString& keyCuts, const QString& masterCuts, int pinCount);

// Whether the key shares its cut with the master in at least one position:
// a cylinder keyed to it would also open to another master level.
bool sharesMasterCut(const QString& keyCuts, const QString& masterCuts, int pinCount);

// The pin sizes of one lock brand, by pin number 0..9, as stored.
struct PinSizes {
    std::array<QString, 10> bottom;
    std::array<QString, 10> top;
};

// The sizes of a stored Manufacturer row, by pin number.
PinSizes pinSizesOf(const store::PinSizeRow& row);

// The sizes that go with the pins of one position; empty for a number
// outside 0..9.
QString bottomSize(const PinSizes& sizes, int bottomPin);
QString topSize(const PinSizes& sizes, int topPin);

} // namespace keying
