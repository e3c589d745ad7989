#pragma once

#include <QString>

// Which keys a master opens. A master leaves free ("x") every position where
// its cut is the system master key's own, and holds every other position to
// its cut. The main window's side list and the Doors by Key report both ask
// this, so that they always name the same keys.
namespace keying {

// The pattern of a master's keys: pinCount characters, "x" where the
// master's cut equals the system master key's, else the master's cut. A
// position either of them has no cut for is never free: it holds a blank,
// which no key's cut matches.
QString masterPattern(const QString& masterCuts, const QString& systemMasterCuts, int pinCount);

// Whether a key with these cuts is one of the pattern's: it has all
// pinCount cuts and each is the pattern's or stands under an "x". What
// follows the first pinCount characters (the safety mark) does not count.
bool fitsPattern(const QString& keyCuts, const QString& pattern, int pinCount);

} // namespace keying
