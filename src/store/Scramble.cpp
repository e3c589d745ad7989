/*
 * Stores and restores text by shifting each 8-bit character code according to its position; both
 * directions share one routine.
 */
#include "store/Scramble.h"

namespace store {
namespace {

QString shift(const QString& text, int direction)
{
    QString out = text;
    for (qsizetype k = 0; k < out.size(); ++k) {
        const int code = out[k].unicode();
        if (code > 255)
            continue;
        const int i = static_cast<int>(k) + 1;
        const int step = (i % 2 == 1) ? -i : i;
        // The extra +256 keeps negative sums in range: code 0 at position 1 scrambles to 255.
        const int shifted = ((code + direction * step) % 256 + 256) % 256;
        out[k] = QChar(static_cast<char16_t>(shifted));
    }
    return out;
}

} // namespace

QString ScrambleText(const QString& text) { return shift(text, +1); }
QString UnscrambleText(const QString& text) { return shift(text, -1); }

} // namespace store
