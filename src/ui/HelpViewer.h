#pragma once

#include "ui/HelpDocument.h"
#include "ui/Services.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace ui {

// The help window: the program's help document on the right, and beside it
// Contents (the document's headings), Index (its keywords) and Search (the
// sections that hold every word typed), as ui::HelpDocument reads them. A
// topic number N is the anchor "topicN".
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    using Section = HelpDocument::Section;
    using IndexEntry = HelpDocument::IndexEntry;

    // Opens the document at topic (0: its first page). Does nothing when the
    // file cannot be read.
    static void open(const QString& file, int topic);
    // The help service's call. A topic number opens its section. Without one,
    // the section named after the calling window (its objectName), when the
    // document has one, else the first page. PartialKey opens the index on
    // keyword; Contents the first page. When the file cannot be read, no
    // window opens and the result says what is wrong with it ("does not
    // exist", ...); empty when the help is shown.
    static QString showHelp(const QString& file, HelpCommand command, int topic, const QString& caller = {});
    static HelpViewer* instance();
    static QString topicAnchor(int topic) { return QStringLiteral("topic%1").arg(topic); }
    // The keywords of a help document's source, in document order.
    static QList<IndexEntry> readIndex(const QString& html) { return HelpDocument::readIndex(html); }

    QTextBrowser* browser() const { return view; }
    const HelpDocument& document() const { return doc; }
    const QList<Section>& sections() const { return doc.sections(); }
    bool hasAnchor(const QString& anchor) const;
    // The section shown at the top of the text, and the one holding anchor.
    QString currentSection() const;
    QString sectionOf(const QString& anchor) const;
    void goToAnchor(const QString& anchor);
    void showIndex(const QString& keyword);
    // Lists the sections holding every word of words; returns how many.
    int search(const QString& words);

    QTabWidget* sidePanel;
    QTreeWidget* tvwContents;
    QLineEdit* txtKeyword;
    QListWidget* lstIndex;
    QPushButton* cmdDisplay;
    QLineEdit* txtSearch;
    QPushButton* cmdFind;
    QListWidget* lstFound;
    QLabel* lblFound;
    QPushButton* cmdBack;
    QPushButton* cmdForward;
    QPushButton* cmdClose;

private:
    HelpViewer();
    // Empty when loaded, else what is wrong with the file.
    QString load(const QString& file);
    void buildContents();
    void buildIndex();
    void firstPage();
    void followScroll();
    void showSectionOf(const QString& anchor);
    void indexKeyChanged(const QString& text);
    void displayIndexEntry();
    void displayFound();
    void highlight(const Section& section, const QStringList& words);

    QTextBrowser* view;
    QString loadedFile;
    QUrl documentUrl;
    HelpDocument doc;
    QStringList lastWords;
    // The anchor last gone to, and the scroll position it left: near the end
    // of the document the anchor cannot reach the top, yet it is the section
    // being read until the user scrolls.
    QString navigatedAnchor;
    int navigatedScroll = -1;
};

} // namespace ui
