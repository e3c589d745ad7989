#pragma once

#include <QString>

namespace store {

// The stored form of cut texts and master keys: a keyless per-character shift,
// down by i at odd positions and up by i at even positions (i counted from 1),
// on the character's 8-bit code. A shifted code outside 0..255 wraps round
// modulo 256, so UnscrambleText(ScrambleText(t)) == t for every 8-bit text.
// Characters beyond the 8-bit range are left as they are.
QString ScrambleText(const QString& text);
QString UnscrambleText(const QString& text);

} // namespace store

using store::ScrambleText;
using store::UnscrambleText;
