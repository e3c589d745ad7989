#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace ui {

// The help document without its window: its sections (the headings of level
// 1 to 3, each running to the next heading), its anchors, its index (keywords
// marked in the source with <!-- index: word; word -->, each pointing at the
// anchor before it) and the search for sections that hold words.
class HelpDocument {
public:
    struct Section {
        QString anchor; // the first anchor of the heading
        QString title;
        int level = 0; // heading level 1 to 3
        int start = 0; // document positions of the heading and of the next heading
        int end = 0;
    };
    struct IndexEntry {
        QString keyword;
        QString anchor;
    };
    // An entry as the index lists it.
    struct IndexItem {
        QString text;
        QString anchor;
    };

    HelpDocument() = default;
    // The document as laid out from source, and source itself (which holds
    // the index marks).
    HelpDocument(const QTextDocument& document, const QString& source);

    const QList<Section>& sections() const { return sectionList; }
    bool hasAnchor(const QString& anchor) const { return anchorPositions.contains(anchor); }
    // -1 for an anchor the document does not have.
    int anchorPosition(const QString& anchor) const { return anchorPositions.value(anchor, -1); }
    // The section a document position lies in; nullptr before the first.
    const Section* sectionAt(int position) const;
    // The anchor of the section holding anchor; empty when there is none.
    QString sectionOf(const QString& anchor) const;

    // Every keyword, in alphabetical order without regard to case; a keyword
    // marked in several places names the section of each: "Doors (Doors by Key)".
    QList<IndexItem> indexItems() const;
    // The row of items a typed keyword goes to: the first entry that begins
    // with it, else the first that holds it, without regard to case; -1 when
    // none does or nothing is typed.
    static int indexRowFor(const QList<IndexItem>& items, const QString& typed);

    // The words of what was typed into the search box.
    static QStringList searchWords(const QString& typed);
    // The numbers of the sections that hold every word, without regard to case.
    QList<int> sectionsWithAll(const QStringList& words) const;

    // The keywords of a document's source, in document order.
    static QList<IndexEntry> readIndex(const QString& source);

private:
    QList<Section> sectionList;
    QHash<QString, int> anchorPositions;
    QList<IndexEntry> indexEntries;
    QString text;
};

} // namespace ui
