#pragma once

#include <QString>

namespace keying {

// Positions on a page: 0..103 are placed by the three page positions,
// 104 is the page master and 105..108 the upper masters, the master key
// itself at 104 + N - 3.
inline constexpr int pageMasterPosition = 104;
inline constexpr int positionsPerPage = 109;

// How a cut at one page position (A, B or C) stands to the master: on the
// master's cut (flag), or else its ordinal among the other cuts of the
// progression (0..3).
struct PageCut {
    bool onMaster = false;
    int ordinal = 0;
};

// The position of a combination by its three page positions, or -1 when it
// has none (B on the master's cut but C not, or the page master itself).
int placement(PageCut a, PageCut b, PageCut c);

// Whether a position holds a master-level key: above 79, or one less than a
// multiple of 5.
bool CheckMaster(int position);

// The master level of a position for a system of pinCount pins: "Change Key",
// "Block Master", "Line Master", "Area Master", "Column Master",
// "Page Master", "Base Master", "Group Master", "System Master" or
// "Grand Master"; empty for a position that the pin count leaves unused.
QString levelName(int position, int pinCount);

} // namespace keying
