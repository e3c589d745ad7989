#pragma once

#include <QString>

#include <vector>

namespace keying {

struct KeyingParameters;

// Positions on a page: 0..103 are placed by the three page positions,
// 104 is the page master and 105..108 the upper masters, the master key
// itself at 104 + N - 3.
inline constexpr int positionsPerPage = 109;
inline constexpr int lastPosition = positionsPerPage - 1;
inline constexpr int pageMasterPosition = 104;
inline constexpr int baseMasterPosition = 105;
inline constexpr int groupMasterPosition = 106;
inline constexpr int systemMasterPosition = 107;
inline constexpr int grandMasterPosition = 108;
// The position of the system's master key for a pin count (101 + N): the
// grand master of seven pins, the system master of six, the group master
// of five.
constexpr int masterKeyPosition(int pinCount) { return pageMasterPosition + pinCount - 3; }

// How a cut at one page position (A, B or C) stands to the master: on the
// master's cut (flag), or else its ordinal among the other cuts of the
// progression (0..3).
struct PageCut {
    bool onMaster = false;
    int ordinal = 0;
};

// The cuts used at one key position: from the start of the master cut's
// parity class up to the maximum, in steps of the increment, ascending.
std::vector<int> progression(int masterCut, int minimumPin, int maximumPin, int increment);

// How cut v at a page position stands: on the master's cut, or else its
// ordinal, the number of cuts of the progression before it that are not the
// master's, modulo 4.
PageCut pageCut(int cut, int masterCut, const std::vector<int>& progression);

// The position of a combination by its three page positions, or -1 when it
// has none (B on the master's cut but C not, or the page master itself).
int placement(PageCut a, PageCut b, PageCut c);

// The position of a key's cuts (the first N characters of cuts are its
// digits) on its page, or -1 when the combination is not placed.
int positionOf(const QString& cuts, const KeyingParameters& parameters);

// Whether a position holds a master-level key: above 79, or one less than a
// multiple of 5.
bool CheckMaster(int position);

// The master level of a position for a system of pinCount pins: "Change Key",
// "Block Master", "Line Master", "Area Master", "Column Master",
// "Page Master", "Base Master", "Group Master", "System Master" or
// "Grand Master"; empty for a position that the pin count leaves unused.
QString levelName(int position, int pinCount);

} // namespace keying
