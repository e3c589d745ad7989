#include "keying/RandomMaster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace keying {

namespace {

constexpr qint64 lowestDraw = 1000000;
constexpr qint64 drawSpan = 8999998;
// The highest draw a value below 1 can give; 9999998 and 9999999 never come.
constexpr qint64 highestDraw = lowestDraw + drawSpan - 1;

// A source that never hits an acceptable candidate must still end: give up
// after this many times the expected number of draws (a miss then has odds
// of about e^-40 for an honest source).
constexpr double drawsPerExpectedHit = 40.0;

bool pinCountUsable(int pinCount)
{
    return pinCount >= 2 && pinCount <= 7;
}

} // namespace

QString randomMasterCandidate(double r, int pinCount)
{
    const double whole = std::floor(r * static_cast<double>(drawSpan) + static_cast<double>(lowestDraw));
    const qint64 draw = std::clamp(static_cast<qint64>(whole), lowestDraw, qint64{9999999});
    return QString::number(draw).right(std::max(pinCount, 0));
}

bool acceptableMaster(const QString& candidate, const RandomMasterRules& rules)
{
    const int n = static_cast<int>(candidate.size());
    if (n < 2 || n != rules.pinCount)
        return false;
    std::array<int, 7> cuts{};
    for (int i = 0; i < n; ++i) {
        const QChar c = candidate.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        cuts[i] = c.unicode() - '0';
        if (cuts[i] < rules.minimumPin || cuts[i] > rules.maximumPin)
            return false;
    }
    if (cuts[0] < rules.maximumPin - 1 && cuts[1] < rules.maximumPin - 1)
        return false;
    if (cuts[n - 2] > rules.minimumPin + 1 && cuts[n - 1] > rules.minimumPin + 1)
        return false;
    for (int i = 1; i < n; ++i) {
        if (std::abs(cuts[i] - cuts[i - 1]) > rules.safetyFactor)
            return false;
    }
    return true;
}

qint64 acceptableDrawCount(const RandomMasterRules& rules)
{
    const int n = rules.pinCount;
    if (!pinCountUsable(n))
        return 0;
    const int lo = std::max(rules.minimumPin, 0);
    const int hi = std::min(rules.maximumPin, 9);
    if (lo > hi)
        return 0;

    // Acceptable N-digit texts, counted position by position; a state is the
    // last cut and whether the high and the low demands are met yet.
    // With seven pins the text is the whole draw, whose first digit is never 0.
    using Counts = std::array<std::array<std::array<qint64, 2>, 2>, 10>;
    Counts counts{};
    for (int d = std::max(lo, n == 7 ? 1 : 0); d <= hi; ++d) {
        const int high = d >= rules.maximumPin - 1 ? 1 : 0;
        const int low = (n <= 2 && d <= rules.minimumPin + 1) ? 1 : 0;
        counts[d][high][low] += 1;
    }
    for (int pos = 2; pos <= n; ++pos) {
        Counts next{};
        for (int prev = 0; prev <= 9; ++prev)
            for (int h = 0; h < 2; ++h)
                for (int l = 0; l < 2; ++l) {
                    const qint64 ways = counts[prev][h][l];
                    if (ways == 0)
                        continue;
                    for (int d = lo; d <= hi; ++d) {
                        if (std::abs(d - prev) > rules.safetyFactor)
                            continue;
                        const int high = (h || (pos <= 2 && d >= rules.maximumPin - 1)) ? 1 : 0;
                        const int low = (l || (pos >= n - 1 && d <= rules.minimumPin + 1)) ? 1 : 0;
                        next[d][high][low] += ways;
                    }
                }
        counts = next;
    }
    qint64 texts = 0;
    for (int d = 0; d <= 9; ++d)
        texts += counts[d][1][1];

    // Each N-digit ending comes from the same number of the 9 000 000 seven-digit
    // draws, except the endings of 9999998 and 9999999, which no draw reaches.
    qint64 perText = 1;
    if (n < 7) {
        perText = 9;
        for (int i = n; i < 6; ++i)
            perText *= 10;
    }
    qint64 total = texts * perText;
    for (qint64 unreachable : {qint64{9999998}, qint64{9999999}}) {
        if (acceptableMaster(QString::number(unreachable).right(n), rules))
            total -= 1;
    }
    return std::max<qint64>(total, 0);
}

RandomMasterResult drawRandomMaster(RandomSource& source, const RandomMasterRules& rules,
                                    const std::function<void(const QString&)>& onCandidate)
{
    RandomMasterResult result;
    const qint64 hits = acceptableDrawCount(rules);
    if (hits == 0)
        return result;
    const double expected = static_cast<double>(drawSpan) / static_cast<double>(hits);
    const auto limit = static_cast<qint64>(std::ceil(expected * drawsPerExpectedHit));

    while (result.tries < limit) {
        result.master = randomMasterCandidate(source.next(), rules.pinCount);
        ++result.tries;
        if (onCandidate)
            onCandidate(result.master);
        if (acceptableMaster(result.master, rules)) {
            result.found = true;
            break;
        }
    }
    return result;
}

} // namespace keying
