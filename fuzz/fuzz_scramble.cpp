// The stored form of cut texts and master keys: ScrambleText and
// UnscrambleText on any text.
//
// Input: any bytes, read once as 8-bit text and once as UTF-8.

#include "FuzzCheck.h"

#include "store/Scramble.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const qsizetype n = static_cast<qsizetype>(size);
    for (const QString& text : {QString::fromLatin1(bytes, n), QString::fromUtf8(bytes, n)}) {
        const QString stored = ScrambleText(text);
        FUZZ_CHECK(stored.size() == text.size(), text);
        FUZZ_CHECK(UnscrambleText(stored) == text, text);
        FUZZ_CHECK(ScrambleText(UnscrambleText(text)) == text, text);
        // Characters beyond 8 bits are left as they are.
        for (qsizetype i = 0; i < text.size(); ++i)
            FUZZ_CHECK(text[i].unicode() <= 255 || stored[i] == text[i], text);
    }

    // Digits and ASCII letters, up to 48 of them, never leave the 8-bit range
    // on the way (no code wraps round): the cuts and master keys are such texts.
    QString plain;
    for (size_t i = 0; i < size && plain.size() < 48; ++i) {
        const char c = bytes[i];
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            plain += QLatin1Char(c);
    }
    const QString stored = ScrambleText(plain);
    for (qsizetype k = 0; k < plain.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        const int shifted = plain[k].unicode() + (i % 2 == 1 ? -i : i);
        FUZZ_CHECK(shifted >= 0 && shifted <= 255 && stored[k].unicode() == shifted, plain);
    }
    if (plain == QLatin1String("1234"))
        FUZZ_CHECK(stored == QLatin1String("0408"), stored);
    return 0;
}
