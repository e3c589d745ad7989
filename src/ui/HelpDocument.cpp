/*
 * Builds a searchable model of a help document. The constructor walks the laid-out QTextDocument
 * once, recording the first position of each anchor and turning each heading of level 1 to 3 into
 * a section, while readIndex scans the raw HTML source for anchors and index comments. Sections
 * are kept in document order, and sectionAt relies on that order to find the last section starting
 * at or before a position. The index, keyword lookup and word search all work on this stored data
 * and the copied plain text; the QTextDocument itself is not kept.
 */
#include "ui/HelpDocument.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace ui {

HelpDocument::HelpDocument(const QTextDocument& document, const QString& source)
    : indexEntries(readIndex(source)), text(document.toPlainText())
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The first position of a name wins: a name repeated later in the document keeps the place
        // where it first appears.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            for (const QString& name : it.fragment().charFormat().anchorNames())
                if (!anchorPositions.contains(name))
                    anchorPositions.insert(name, it.fragment().position());
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 3)
            continue;
        Section s;
        s.level = level;
        s.start = block.position();
        s.title = block.text().simplified();
        for (auto it = block.begin(); !it.atEnd() && s.anchor.isEmpty(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            if (!names.isEmpty())
                s.anchor = names.first();
        }
        // Each heading closes the section before it, whatever its level, so a level 1 heading
        // followed by a level 2 heading ends where the level 2 heading starts.
        if (!sectionList.isEmpty())
            sectionList.last().end = s.start;
        sectionList.append(s);
    }
    // characterCount includes the final paragraph separator, so the last end can be one past the
    // plain text; QString::mid in sectionsWithAll clamps it.
    if (!sectionList.isEmpty())
        sectionList.last().end = document.characterCount();
}

// Example: with sections starting at 0, 120 and 400, position 150 gives the section at 120;
// position -1 (an unknown anchor) gives nullptr.
const HelpDocument::Section* HelpDocument::sectionAt(int position) const
{
    if (position < 0)
        return nullptr;
    const Section* found = nullptr;
    for (const Section& s : sectionList) {
        if (s.start > position)
            break;
        found = &s;
    }
    return found;
}

QString HelpDocument::sectionOf(const QString& anchor) const
{
    const Section* s = sectionAt(anchorPosition(anchor));
    return s ? s->anchor : QString();
}

QList<HelpDocument::IndexItem> HelpDocument::indexItems() const
{
    // Counted case-folded, so "Doors" and "doors" count as one keyword and both get their section
    // title appended.
    QHash<QString, int> uses;
    for (const IndexEntry& e : indexEntries)
        ++uses[e.keyword.toCaseFolded()];
    QList<IndexItem> items;
    for (const IndexEntry& e : indexEntries) {
        QString shown = e.keyword;
        if (uses.value(e.keyword.toCaseFolded()) > 1)
            if (const Section* s = sectionAt(anchorPosition(e.anchor)))
                shown += QStringLiteral(" (") + s->title + QLatin1Char(')');
        items.append({shown, e.anchor});
    }
    // stable_sort keeps entries whose texts compare equal in document order.
    std::stable_sort(items.begin(), items.end(), [](const IndexItem& a, const IndexItem& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    return items;
}

int HelpDocument::indexRowFor(const QList<IndexItem>& items, const QString& typed)
{
    const QString key = typed.trimmed();
    if (key.isEmpty())
        return -1;
    // The prefix pass comes before the substring pass: typing "key" with "Monkey" listed before
    // "Keys" still picks "Keys".
    for (int i = 0; i < items.size(); ++i)
        if (items[i].text.startsWith(key, Qt::CaseInsensitive))
            return i;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].text.contains(key, Qt::CaseInsensitive))
            return i;
    return -1;
}

QStringList HelpDocument::searchWords(const QString& typed)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return typed.split(blanks, Qt::SkipEmptyParts);
}

QList<int> HelpDocument::sectionsWithAll(const QStringList& words) const
{
    QList<int> found;
    // Without this check, all_of would be true for an empty word list and every section would
    // match.
    if (words.isEmpty())
        return found;
    for (int i = 0; i < sectionList.size(); ++i) {
        const Section& s = sectionList[i];
        const QString body = text.mid(s.start, s.end - s.start);
        if (std::all_of(words.cbegin(), words.cend(),
                        [&](const QString& w) { return body.contains(w, Qt::CaseInsensitive); }))
            found << i;
    }
    return found;
}

QList<HelpDocument::IndexEntry> HelpDocument::readIndex(const QString& source)
{
    // Group 1 captures an anchor's name and group 2 an index comment's text; the lazy .*? ends a
    // comment at its first "-->", and DotMatchesEverything lets a comment span lines.
    static const QRegularExpression marks(
        QStringLiteral(R"re(<a\s[^>]*?\bname\s*=\s*"([^"]+)"|<!--\s*index:(.*?)-->)re"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QList<IndexEntry> entries;
    // The latest anchor seen so far; keywords that come before any anchor get an empty anchor.
    QString anchor;
    for (auto it = marks.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            anchor = m.captured(1);
            continue;
        }
        // Example: <!-- index: Doors; ; Keys --> after <a name="setup"> yields Doors and Keys,
        // both pointing at setup; the blank part is dropped.
        for (const QString& word : m.captured(2).split(QLatin1Char(';'))) {
            const QString keyword = word.simplified();
            if (!keyword.isEmpty())
                entries.append({keyword, anchor});
        }
    }
    return entries;
}

} // namespace ui
