/*
 * Text helpers for fixed-column report lines: padding, cutting with a visible mark, runs of blanks
 * or underscores, and a case-blind sorted list in which equal entries keep the order they were
 * added in.
 */
#include "reports/ReportText.h"

#include "store/TextRules.h"

#include <algorithm>

namespace reports {

QString padded(const QString& x, int n, int w)
{
    return store::leftCharacters(x + blanks(n), w);
}

QString fitted(const QString& x, int n, int w)
{
    if (x.size() <= w || w <= 0)
        return padded(x, n, w);
    // Example: w 8 and "Engineering" give "Enginee~", exactly 8 characters.
    return x.left(w - 1) + QLatin1Char(cutMark);
}

QString blanks(int n)
{
    return QString(std::max(n, 0), QLatin1Char(' '));
}

QString underscores(int n)
{
    return QString(std::max(n, 0), QLatin1Char('_'));
}

QString trimmedKeyId(const QString& entry)
{
    const qsizetype pair = entry.indexOf(QLatin1String("  "));
    return pair < 0 ? entry : entry.left(pair);
}

bool listLess(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void SortedList::add(const QString& entry)
{
    // upper_bound places the new entry after every entry that compares equal to it.
    const auto at = std::upper_bound(items.begin(), items.end(), entry, listLess);
    items.insert(at, entry);
}

bool SortedList::remove(const QString& entry)
{
    const qsizetype i = items.indexOf(entry);
    if (i < 0)
        return false;
    items.removeAt(i);
    return true;
}

} // namespace reports
