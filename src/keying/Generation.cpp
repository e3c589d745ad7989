/*
 * Generates every Patterns row of a system as a depth-first walk over the pin positions. The
 * constructor works out, for each position, its usable cuts and how each cut stands to the
 * master's. run() then recurses from position 1: the last position emits key rows to the sink, and
 * the loops over the first N-3 (prefix) positions emit master rows when they finish. The page
 * counter, the last built cut text and the number text are shared by every row written during the
 * walk.
 */
#include "keying/Generation.h"

#include "keying/Layout.h"
#include "store/TextRules.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace keying {

namespace {

// The arrays below are indexed by position from 1, so they hold one slot more than the largest pin
// count that generatable() lets through.
constexpr int maxPins = 7;
// Cuts lie in 0..9 with an increment of at least 1, so a progression holds at most ten values.
constexpr int maxCuts = 10;

class Generator {
public:
    // prefix is the number of positions that choose the page; the last three (A, B and C) choose
    // the place on it. The sink is held by reference, so the Generator must not outlive the call
    // that made it.
    Generator(const KeyingParameters& p, int systemNumber, const std::function<void(const PatternRow&)>& sink)
        : n(p.pinCount), prefix(p.pinCount - 3), safety(p.safetyFactor), sink(sink)
    {
        const QByteArray number = store::numberText(systemNumber).toLatin1();
        numberLength = static_cast<int>(number.size());
        if (numberLength > 12)
            throw std::invalid_argument("system number out of range");
        std::memcpy(numberText, number.constData(), static_cast<size_t>(numberLength));

        for (int i = 1; i <= n; ++i) {
            masterCut[i] = p.masterKey.at(i - 1).unicode() - '0';
            const std::vector<int> cuts = progression(masterCut[i], p.minimumPin, p.maximumPin, p.increment);
            cutCount[i] = static_cast<int>(cuts.size());
            for (int k = 0; k < cutCount[i]; ++k) {
                cut[i][k] = cuts[static_cast<size_t>(k)];
                standing[i][k] = keying::pageCut(cut[i][k], masterCut[i], cuts);
            }
        }
        // Padded to eight characters, so that the number text of the top master starts at the same
        // offset for every pin count.
        const QByteArray padded = p.masterKey.toLatin1().leftJustified(8, ' ');
        std::memcpy(paddedMaster, padded.constData(), 8);
    }

    void run()
    {
        descend(1);
        // The top master: the padded master key itself, after everything else.
        PatternRow row;
        // page has already been advanced past the last page written, so page - 1 is that page's
        // number; the position works out to masterKeyPosition(n).
        row.page = page - 1;
        row.position = pageMasterPosition + prefix;
        row.master = true;
        append(row.cuts, paddedMaster, 8);
        append(row.cuts, numberText, numberLength);
        sink(row);
    }

private:
    // Runs the loop of position i; returns the position whose current value
    // is to be abandoned (0 when the loop ran through).
    int descend(int i)
    {
        // An abandon code equal to i means the value of this position holds a master cut, so the
        // loop skips to its next value and writes no master row for it. Any other nonzero code is
        // passed further up until it reaches its own position.
        for (int k = 0; k < cutCount[i]; ++k) {
            current[i] = cut[i][k];
            index[i] = k;
            if (i == n) {
                const int abandon = leaf();
                if (abandon != 0)
                    return abandon;
                continue;
            }
            const int abandon = descend(i + 1);
            if (abandon == i)
                continue;
            if (abandon != 0)
                return abandon;
            // Finishing one value of the last prefix position completes a page: the counter moves
            // on and the page master goes to 104 under the finished page. Lower positions write
            // the upper masters. For example, with 6 pins (prefix 3), i = 2 writes position 105
            // keeping 2 cuts, and i = 1 writes 106 keeping 1.
            if (i == prefix) {
                ++page;
                writeMasterRow(pageMasterPosition, prefix);
            } else if (i < prefix) {
                writeMasterRow(pageMasterPosition + (prefix - i), i);
            }
        }
        return 0;
    }

    int leaf()
    {
        for (int i = 1; i <= n; ++i)
            lastBuilt[i] = static_cast<char>('0' + current[i]);
        // The standings of A, B and C (positions prefix+1, prefix+2 and n) give the place on the
        // page; when there is none the key is skipped without a row.
        const int position = placement(standing[prefix + 1][index[prefix + 1]],
                                       standing[prefix + 2][index[prefix + 2]], standing[n][index[n]]);
        if (position < 0)
            return 0;
        // The check runs from the deepest prefix position upwards, so the code returned is the
        // innermost position whose cut is the master's. Every loop below that position gives up
        // its value.
        for (int j = prefix; j >= 1; --j) {
            if (current[j] == masterCut[j])
                return j;
        }
        // A key is marked when any two neighbouring cuts differ by more than the safety factor.
        // For example, with safety 7, the cuts 9 then 1 differ by 8 and give "*".
        bool unsafe = false;
        for (int i = 1; i < n; ++i)
            unsafe = unsafe || std::abs(current[i] - current[i + 1]) > safety;

        PatternRow row;
        row.page = page;
        row.position = position;
        row.master = CheckMaster(position);
        append(row.cuts, lastBuilt + 1, n);
        append(row.cuts, unsafe ? "*" : " ", 1);
        append(row.cuts, numberText, numberLength);
        sink(row);
        return 0;
    }

    // A master row keeps the first `kept` cuts of the last built text and has
    // the master's cuts after them.
    void writeMasterRow(int position, int kept)
    {
        PatternRow row;
        row.page = page - 1;
        row.position = position;
        row.master = true;
        append(row.cuts, lastBuilt + 1, kept);
        for (int i = kept + 1; i <= n; ++i) {
            const char c = static_cast<char>('0' + masterCut[i]);
            append(row.cuts, &c, 1);
        }
        append(row.cuts, numberText, numberLength);
        sink(row);
    }

    // Nothing bounds the copy. The longest row is 7 cuts, 1 mark and 12 number characters (or 8
    // master characters and 12), which is 20 of CutText's 24.
    static void append(CutText& text, const char* chars, int count)
    {
        std::memcpy(text.chars.data() + text.size, chars, static_cast<size_t>(count));
        text.size = static_cast<std::uint8_t>(text.size + count);
    }

    const int n;
    const int prefix;
    const int safety;
    const std::function<void(const PatternRow&)>& sink;

    int masterCut[maxPins + 1] = {};
    int cut[maxPins + 1][maxCuts] = {};
    PageCut standing[maxPins + 1][maxCuts] = {};
    int cutCount[maxPins + 1] = {};
    int current[maxPins + 1] = {};
    int index[maxPins + 1] = {};
    char lastBuilt[maxPins + 1] = {};
    char numberText[12] = {};
    int numberLength = 0;
    char paddedMaster[8] = {};
    int page = 1;
};

} // namespace

void generatePatterns(const KeyingParameters& parameters, int systemNumber,
                      const std::function<void(const PatternRow&)>& sink)
{
    // The check comes before the Generator is built, so the constructor can read a digit of the
    // master for every position.
    if (!parameters.generatable())
        throw std::invalid_argument("parameters cannot be generated");
    Generator(parameters, systemNumber, sink).run();
}

std::vector<PatternRow> generatePatterns(const KeyingParameters& parameters, int systemNumber)
{
    std::vector<PatternRow> rows;
    rows.reserve(32768);
    generatePatterns(parameters, systemNumber, [&rows](const PatternRow& row) { rows.push_back(row); });
    return rows;
}

} // namespace keying
