#pragma once

#include <QString>
#include <QStringList>

namespace reports {

// x padded with n blanks to w: x followed by n blanks, cut to w characters.
// Shorter than w when x is shorter than w - n.
QString padded(const QString& x, int n, int w);
// As padded, but a text longer than w is never cut silently: its last
// character in the column becomes "~", so a reader sees that more was there.
QString fitted(const QString& x, int n, int w);
// The character that marks a cut text.
inline constexpr char cutMark = '~';

QString blanks(int n);
QString underscores(int n);

// A print-list entry cut before its first pair of adjoining blanks; the whole
// entry when it has none.
QString trimmedKeyId(const QString& entry);

// Whether a comes before b in the order of the sorted lists: ascending text
// order without regard to letter case.
bool listLess(const QString& a, const QString& b);

// A sorted list as the selection windows and the reports keep them: entries
// in ascending text order without regard to case; an entry goes after those
// that equal it, so equal entries keep the order they were added in.
class SortedList {
public:
    void add(const QString& entry);
    // Exact comparison, letter case included.
    bool contains(const QString& entry) const { return items.contains(entry); }
    bool remove(const QString& entry);
    void clear() { items.clear(); }
    const QStringList& entries() const { return items; }
    qsizetype size() const { return items.size(); }
    bool isEmpty() const { return items.isEmpty(); }

private:
    QStringList items;
};

} // namespace reports
