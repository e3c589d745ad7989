/*
 * Places keys on a page and names their level. progression lists the cuts usable at a position,
 * pageCut reduces one cut to "on the master" or an ordinal 0..3, and placement combines the A, B
 * and C standings into a position. positionOf runs these three steps from a key's cut text.
 * CheckMaster and levelName classify a position once it is known.
 */
#include "keying/Layout.h"

#include "keying/Parameters.h"

namespace keying {

std::vector<int> progression(int masterCut, int minimumPin, int maximumPin, int increment)
{
    // Cuts are split by parity. For example, with a minimum of 0, an increment of 2 and a master
    // cut of 5, the odd start of 1 gives 1, 3, 5, 7, 9.
    const int evenStart = minimumPin % 2 == 0 ? minimumPin : minimumPin + 1;
    const int oddStart = minimumPin % 2 == 0 ? minimumPin + 1 : minimumPin;
    std::vector<int> cuts;
    // Without this guard an increment of 0 or less would loop forever.
    if (increment < 1)
        return cuts;
    for (int v = masterCut % 2 == 0 ? evenStart : oddStart; v <= maximumPin; v += increment)
        cuts.push_back(v);
    return cuts;
}

PageCut pageCut(int cut, int masterCut, const std::vector<int>& progression)
{
    if (cut == masterCut)
        return {true, 0};
    // Counts the progression values below the cut, skipping the master's. For example, with 1, 3,
    // 5, 7, 9 and a master cut of 5, the cut 9 counts 1, 3 and 7, giving ordinal 3.
    int before = 0;
    for (int v : progression) {
        if (v >= cut)
            break;
        if (v != masterCut)
            ++before;
    }
    return {false, before % 4};
}

int positionOf(const QString& cuts, const KeyingParameters& p)
{
    const int n = p.pinCount;
    if (n < 4 || cuts.size() < n || p.masterKey.size() < n)
        return -1;
    PageCut standing[3];
    const int at[3] = {n - 2, n - 1, n}; // A, B and C, counted from 1
    for (int k = 0; k < 3; ++k) {
        const int masterCut = cutValue(p.masterKey.at(at[k] - 1));
        standing[k] = pageCut(cutValue(cuts.at(at[k] - 1)), masterCut,
                              progression(masterCut, p.minimumPin, p.maximumPin, p.increment));
    }
    return placement(standing[0], standing[1], standing[2]);
}

int placement(PageCut a, PageCut b, PageCut c)
{
    if (b.onMaster) {
        if (!c.onMaster || a.onMaster)
            return -1;
        return 100 + a.ordinal;
    }
    // For example, ordinals 1, 2 and 3 give 20 + 10 + 3 = 33. C on the master adds 4, making the
    // block master 5k+4. A on the master lifts the position into 80..99, and B with C on the
    // master gives column masters 100..103.
    return (a.onMaster ? 80 : 20 * a.ordinal) + 5 * b.ordinal + (c.onMaster ? 4 : c.ordinal);
}

bool CheckMaster(int position)
{
    // Positions 80 and above are line, area, column and upper masters; below 80, every fifth
    // position (4, 9, 14, ...) is a block master.
    return position > 79 || (position + 1) % 5 == 0;
}

QString levelName(int position, int pinCount)
{
    if (position < 0 || position >= positionsPerPage)
        return {};
    if (position < 80)
        return (position + 1) % 5 == 0 ? QStringLiteral("Block Master") : QStringLiteral("Change Key");
    if (position < 100)
        return (position + 1) % 5 == 0 ? QStringLiteral("Area Master") : QStringLiteral("Line Master");
    if (position < pageMasterPosition)
        return QStringLiteral("Column Master");

    // From 104 up: one level per prefix cut given up, the master key last.
    if (pinCount < 5 || pinCount > 7)
        return {};
    // With 6 pins (prefix 3), position 106 is one level above the page master and is named "Group
    // Master", while 107 is three above and is named "Grand Master".
    const int above = position - pageMasterPosition;
    const int prefix = pinCount - 3;
    if (above > prefix)
        return {};
    if (above == prefix)
        return QStringLiteral("Grand Master");
    static const char* const upper[] = {"Page Master", "Base Master", "Group Master", "System Master"};
    return QString::fromLatin1(upper[above]);
}

} // namespace keying
