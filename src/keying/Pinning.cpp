/*
 * Turns a key's cut text and its master's cut text into the bottom and top pin of each position,
 * then reports them as digit strings, as a shared-cut check or as pin sizes of a brand. Every
 * public pin function rebuilds the list through pinning, which fills missing positions with cut 0.
 */
#include "keying/Pinning.h"

#include "keying/Parameters.h"

#include <algorithm>
#include <cstdlib>

namespace keying {
namespace {

int digitAt(const QString& cuts, int i)
{
    // An index past the end of the text reads as cut 0, so short texts still give pinCount pins.
    return i < cuts.size() ? cutValue(cuts.at(i)) : 0;
}

QString digits(const std::vector<PinPair>& pins, bool top)
{
    QString text;
    text.reserve(static_cast<qsizetype>(pins.size()));
    for (const PinPair& p : pins)
        text += QChar(u'0' + (top ? p.top : p.bottom));
    return text;
}

QString sizeOf(const std::array<QString, 10>& sizes, int number)
{
    // A number outside 0..9 gives an empty text rather than an index past the array.
    return number >= 0 && number <= 9 ? sizes[static_cast<size_t>(number)] : QString();
}

} // namespace

PinPair pinsAt(int keyCut, int masterCut)
{
    // Example: key cut 1 and master cut 3 give bottom 1 and top 2, and swapping the two cuts gives
    // the same pair.
    return {std::min(keyCut, masterCut), std::abs(keyCut - masterCut)};
}

std::vector<PinPair> pinning(const QString& keyCuts, const QString& masterCuts, int pinCount)
{
    std::vector<PinPair> pins;
    for (int i = 0; i < pinCount; ++i)
        pins.push_back(pinsAt(digitAt(keyCuts, i), digitAt(masterCuts, i)));
    return pins;
}

QString bottomPinDigits(const QString& keyCuts, const QString& masterCuts, int pinCount)
{
    return digits(pinning(keyCuts, masterCuts, pinCount), false);
}

QString topPinDigits(const QString& keyCuts, const QString& masterCuts, int pinCount)
{
    return digits(pinning(keyCuts, masterCuts, pinCount), true);
}

bool sharesMasterCut(const QString& keyCuts, const QString& masterCuts, int pinCount)
{
    for (const PinPair& p : pinning(keyCuts, masterCuts, pinCount)) {
        // A top pin of 0 means the key and master cut alike there; a position past the end of both
        // texts reads as 0 and 0, so it counts as shared too.
        if (p.top == 0)
            return true;
    }
    return false;
}

PinSizes pinSizesOf(const store::PinSizeRow& row)
{
    PinSizes sizes;
    for (int i = 0; i < 10; ++i) {
        sizes.bottom[size_t(i)] = row.bottom.value(i);
        sizes.top[size_t(i)] = row.top.value(i);
    }
    return sizes;
}

QString bottomSize(const PinSizes& sizes, int bottomPin)
{
    return sizeOf(sizes.bottom, bottomPin);
}
QString topSize(const PinSizes& sizes, int topPin)
{
    return sizeOf(sizes.top, topPin);
}

} // namespace keying
