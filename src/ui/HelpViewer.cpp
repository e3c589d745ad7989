/*
 * Shows the help file in a single window, with a contents tree, a keyword index and a word search
 * beside a text browser. showHelp creates the window on first use and loads a file only when its
 * path differs from the one already shown. A load builds a HelpDocument from the laid-out text and
 * the raw HTML, then fills the contents tree and index from it. Every navigation goes through
 * goToAnchor, which moves the browser and then calls followScroll to set the window title and
 * contents selection from the section at the top of the view. search stores the words it ran so
 * that displaying a found section can highlight them.
 */
#include "ui/HelpViewer.h"

#include "ui/Controls.h"
#include "ui/WindowKeys.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {
namespace {

// Null until the first showHelp, and null again once closing deletes the window
// (WA_DeleteOnClose), so the next request builds a fresh one.
QPointer<HelpViewer> theViewer;

const QString baseTitle = QStringLiteral("Cylindra Help");
// Item data roles: anchorRole holds the anchor of a contents item or index entry, and sectionRole
// holds an index into doc.sections() for contents and found items.
constexpr int anchorRole = Qt::UserRole;
constexpr int sectionRole = Qt::UserRole + 1;

// Arrow and page keys typed in a keyword box move through the list below it,
// so the index can be used without leaving the box.
class ListKeys final : public QObject {
public:
    ListKeys(QObject* parent, QListWidget* list) : QObject(parent), list(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                key == Qt::Key_PageDown) {
                // The same event is sent on to the list so its current row moves; returning true
                // keeps the box from handling the key as well.
                QCoreApplication::sendEvent(list, event);
                return true;
            }
        }
        // Other keys, and every other event, reach the box as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* list;
};

// Tabs are numbered in the order of these calls (Contents 0, Index 1, Search 2), and the
// currentChanged handler and showHelp depend on that order.
QWidget* page(QTabWidget* tabs, const QString& name, const QString& caption)
{
    auto* w = new QWidget(tabs);
    w->setObjectName(name);
    tabs->addTab(w, caption);
    return w;
}

} // namespace

HelpViewer::HelpViewer()
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(baseTitle);
    setAccessibleName(baseTitle);
    setAttribute(Qt::WA_DeleteOnClose);

    view = new QTextBrowser(this);
    view->setObjectName(QStringLiteral("HelpText"));
    view->setAccessibleName(QStringLiteral("Help text"));
    // A link within the document moves the browser, which then reports the new fragment through
    // sourceChanged.
    view->setOpenLinks(true);
    view->setOpenExternalLinks(false);
    // Tab leaves the text for the next control rather than walking its links:
    // the Contents tab reaches every section.
    view->setTabChangesFocus(true);

    sidePanel = new QTabWidget(this);
    sidePanel->setObjectName(QStringLiteral("tabHelp"));
    sidePanel->setAccessibleName(QStringLiteral("Contents, Index and Search"));

    QWidget* contentsPage = page(sidePanel, QStringLiteral("pagContents"), QStringLiteral("&Contents"));
    tvwContents = new QTreeWidget(contentsPage);
    tvwContents->setObjectName(QStringLiteral("tvwContents"));
    tvwContents->setAccessibleName(QStringLiteral("Contents"));
    tvwContents->setHeaderHidden(true);
    tvwContents->setColumnCount(1);
    tvwContents->setRootIsDecorated(true);
    auto* contentsLayout = new QVBoxLayout(contentsPage);
    contentsLayout->addWidget(tvwContents);

    QWidget* indexPage = page(sidePanel, QStringLiteral("pagIndex"), QStringLiteral("&Index"));
    QLabel* lblKeyword =
        label(indexPage, QStringLiteral("lblKeyword"), QStringLiteral("&Type the first letters of a word:"));
    txtKeyword = textBox(indexPage, QStringLiteral("txtKeyword"));
    labelFor(lblKeyword, txtKeyword);
    // Unsorted, since indexItems already puts the entries in order.
    lstIndex = listBox(indexPage, QStringLiteral("lstIndex"), false);
    lstIndex->setAccessibleName(QStringLiteral("Index"));
    cmdDisplay = button(indexPage, QStringLiteral("cmdDisplay"), QStringLiteral("&Display"));
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(lblKeyword);
    indexLayout->addWidget(txtKeyword);
    indexLayout->addWidget(lstIndex, 1);
    indexLayout->addWidget(cmdDisplay, 0, Qt::AlignRight);
    // The filter is owned by the box, so it is deleted with it.
    txtKeyword->installEventFilter(new ListKeys(txtKeyword, lstIndex));

    QWidget* searchPage = page(sidePanel, QStringLiteral("pagSearch"), QStringLiteral("&Search"));
    QLabel* lblSearch = label(searchPage, QStringLiteral("lblSearch"), QStringLiteral("&Words to find:"));
    txtSearch = textBox(searchPage, QStringLiteral("txtSearch"));
    labelFor(lblSearch, txtSearch);
    cmdFind = button(searchPage, QStringLiteral("cmdFind"), QStringLiteral("&Find"));
    lblFound = label(searchPage, QStringLiteral("lblFound"), QString());
    lblFound->setWordWrap(true);
    // Unsorted, so found sections keep document order.
    lstFound = listBox(searchPage, QStringLiteral("lstFound"), false);
    lstFound->setAccessibleName(QStringLiteral("Sections found"));
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(txtSearch, 1);
    findRow->addWidget(cmdFind);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(lblSearch);
    searchLayout->addLayout(findRow);
    searchLayout->addWidget(lblFound);
    searchLayout->addWidget(lstFound, 1);
    txtSearch->installEventFilter(new ListKeys(txtSearch, lstFound));

    cmdBack = button(this, QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    cmdForward = button(this, QStringLiteral("cmdForward"), QStringLiteral("F&orward"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("C&lose"));
    // Back and Forward then follow the browser's history through the connections below.
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splHelp"));
    splitter->addWidget(sidePanel);
    splitter->addWidget(view);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdForward);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    setTabOrder(sidePanel, tvwContents);
    setTabOrder(tvwContents, view);
    setTabOrder(view, cmdBack);
    setTabOrder(cmdBack, cmdForward);
    setTabOrder(cmdForward, cmdClose);

    // Both a click and an activation (Enter or double-click) go to the item's section.
    connect(tvwContents, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { goToAnchor(item->data(0, anchorRole).toString()); });
    connect(tvwContents, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { goToAnchor(item->data(0, anchorRole).toString()); });
    connect(txtKeyword, &QLineEdit::textEdited, this, &HelpViewer::indexKeyChanged);
    // Enter in the keyword box, activating an entry and the Display button all open the current
    // index entry.
    connect(txtKeyword, &QLineEdit::returnPressed, this, &HelpViewer::displayIndexEntry);
    connect(lstIndex, &QListWidget::itemActivated, this, &HelpViewer::displayIndexEntry);
    connect(cmdDisplay, &QPushButton::clicked, this, &HelpViewer::displayIndexEntry);
    // Enter searches and at once opens the first section found, while Find only lists the
    // sections.
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        if (search(txtSearch->text()) > 0)
            displayFound();
    });
    connect(cmdFind, &QPushButton::clicked, this, [this] { search(txtSearch->text()); });
    connect(lstFound, &QListWidget::itemActivated, this, &HelpViewer::displayFound);
    connect(lstFound, &QListWidget::itemClicked, this, &HelpViewer::displayFound);
    connect(cmdBack, &QPushButton::clicked, view, &QTextBrowser::backward);
    connect(cmdForward, &QPushButton::clicked, view, &QTextBrowser::forward);
    connect(view, &QTextBrowser::backwardAvailable, cmdBack, &QPushButton::setEnabled);
    connect(view, &QTextBrowser::forwardAvailable, cmdForward, &QPushButton::setEnabled);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Alt+C, Alt+I and Alt+S open a tab ready to use from the keyboard.
    connect(sidePanel, &QTabWidget::currentChanged, this, [this](int index) {
        // Ordered like the tabs; focus moves only while the viewer is the active window, so a tab
        // changed in the background leaves the focus where it is.
        QWidget* first[] = {tvwContents, txtKeyword, txtSearch};
        if (index >= 0 && index < 3 && isActiveWindow())
            first[index]->setFocus();
    });
    // The fragment records where the browser went, including links clicked in the text; the title
    // update is queued until control returns to the event loop, after the view has moved.
    connect(view, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        navigatedAnchor = url.fragment();
        QTimer::singleShot(0, this, &HelpViewer::followScroll);
    });
    // Any scroll, whether by wheel, keys or scroll bar, updates the title and contents selection.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &HelpViewer::followScroll);
    // Escape closes; Enter presses the button with the focus.
    keyboardButtons(this, nullptr, nullptr);

    // Wide enough for the pictures of the windows beside the side panel, and
    // never larger than the screen.
    QSize size(1100, 740);
    // Example: an available area of 1280 by 720 caps the size at 1152 by 648, so the window
    // becomes 1100 by 648.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    // Gives 30% of the width to the side panel and 70% to the text: 330 and 770 pixels at a width
    // of 1100.
    splitter->setSizes({size.width() * 3 / 10, size.width() * 7 / 10});
    // k = 2 centres the window on its screen.
    placeWindow(this, 2);
}

HelpViewer* HelpViewer::instance()
{
    return theViewer;
}

void HelpViewer::open(const QString& file, int topic)
{
    // A positive topic opens that topic; 0 or less opens the contents.
    showHelp(file, topic > 0 ? HelpCommand::Context : HelpCommand::Contents, topic);
}

// Returns why the file cannot be shown, or an empty string once the help is shown.
QString HelpViewer::showHelp(const QString& file, HelpCommand command, int topic, const QString& caller)
{
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("does not exist");
    if (!info.isFile())
        return QStringLiteral("is not a file");
    QString callerName = caller;
    // With no caller given, the active window's objectName is used, so topic 0 opens the section
    // named after the window in front; the viewer's own name is never used.
    if (callerName.isEmpty()) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != theViewer)
            callerName = active->objectName();
    }
    const bool created = !theViewer;
    // A viewer made here is deleted again if its file fails to load, so no empty help window stays
    // open.
    if (created)
        theViewer = new HelpViewer;
    HelpViewer* v = theViewer;
    // The same file, compared by absolute path, is not reloaded, which keeps the browser's history
    // and the current index state.
    if (v->loadedFile != info.absoluteFilePath()) {
        const QString problem = v->load(file);
        if (!problem.isEmpty()) {
            if (created)
                delete v;
            return problem;
        }
    }
    v->QWidget::show();
    v->raise();
    v->activateWindow();
    switch (command) {
    case HelpCommand::PartialKey:
        v->showIndex(QString());
        break;
    case HelpCommand::Contents:
        v->firstPage();
        v->sidePanel->setCurrentIndex(0);
        break;
    case HelpCommand::Context:
    case HelpCommand::ForceFile:
        // A numbered topic whose anchor is missing goes to the first page, not to the caller's
        // section.
        if (topic > 0 && v->hasAnchor(topicAnchor(topic)))
            v->goToAnchor(topicAnchor(topic));
        else if (topic == 0 && !callerName.isEmpty() && v->hasAnchor(callerName))
            v->goToAnchor(callerName);
        else
            v->firstPage();
        break;
    }
    return {};
}

QString HelpViewer::load(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(f.errorString());
    // The raw text is read only for its index marks; the browser loads the page itself from the
    // URL below.
    const QString html = QString::fromUtf8(f.readAll());
    loadedFile = QFileInfo(file).absoluteFilePath();
    documentUrl = QUrl::fromLocalFile(loadedFile);
    // Cleared so that currentSection does not use an anchor from the previous file.
    navigatedAnchor.clear();
    view->setSource(documentUrl, QTextDocument::HtmlResource);
    // Back and Forward never lead into a previously loaded file.
    view->clearHistory();
    // Built after setSource so view->document() holds the new file; buildContents and buildIndex
    // read doc and must run after it.
    doc = HelpDocument(*view->document(), html);
    buildContents();
    buildIndex();
    return {};
}

// Levels 1 and 2 become top-level items, and a level 3 section goes under the last top-level item,
// or to the top level when none comes before it. Example: headings of levels 1, 3, 2, 3 give two
// chapters with one child each.
void HelpViewer::buildContents()
{
    tvwContents->clear();
    QTreeWidgetItem* chapter = nullptr;
    const QList<Section>& sections = doc.sections();
    for (int i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        auto* item = new QTreeWidgetItem(QStringList(s.title));
        item->setData(0, anchorRole, s.anchor);
        item->setData(0, sectionRole, i);
        if (s.level == 3 && chapter) {
            chapter->addChild(item);
        } else {
            tvwContents->addTopLevelItem(item);
            chapter = item;
        }
    }
    tvwContents->expandAll();
}

void HelpViewer::buildIndex()
{
    lstIndex->clear();
    for (const auto& [text, anchor] : doc.indexItems()) {
        auto* item = new QListWidgetItem(text, lstIndex);
        item->setData(anchorRole, anchor);
    }
    // The first entry is selected so Display works before anything is typed.
    if (lstIndex->count() > 0)
        lstIndex->setCurrentRow(0);
}

bool HelpViewer::hasAnchor(const QString& anchor) const
{
    return doc.hasAnchor(anchor);
}

// Gives the anchor of the section shown at the top of the view, or an empty string before the
// first heading.
QString HelpViewer::currentSection() const
{
    const QScrollBar* bar = view->verticalScrollBar();
    const QRect viewport = view->viewport()->rect();
    const int navigated = doc.anchorPosition(navigatedAnchor);
    // At the bottom of the scroll range the view cannot bring an anchor near the end up to the
    // top, so the anchor last gone to wins whenever it lies inside the viewport.
    if (navigated >= 0 && bar->value() >= bar->maximum()) {
        // At the end of the document the anchor gone to may sit below the top.
        QTextCursor c(view->document());
        c.setPosition(navigated);
        if (viewport.contains(view->cursorRect(c).topLeft()))
            if (const Section* s = doc.sectionAt(navigated))
                return s->anchor;
    }
    // The text under a point 4 pixels inside the viewport's top-left corner stands for the top of
    // the view.
    const Section* s = doc.sectionAt(view->cursorForPosition(QPoint(4, 4)).position());
    return s ? s->anchor : QString();
}

QString HelpViewer::sectionOf(const QString& anchor) const
{
    return doc.sectionOf(anchor);
}

void HelpViewer::followScroll()
{
    // With an empty anchor the title stays bare and the contents selection is left as it is.
    const QString anchor = currentSection();
    QString title = baseTitle;
    for (const Section& s : doc.sections())
        if (s.anchor == anchor && !anchor.isEmpty()) {
            // A section titled like the window itself adds nothing to the title.
            if (s.title != baseTitle)
                title += QStringLiteral(" - ") + s.title;
            break;
        }
    setWindowTitle(title);
    for (QTreeWidgetItemIterator it(tvwContents); *it; ++it)
        if ((*it)->data(0, anchorRole).toString() == anchor && !anchor.isEmpty()) {
            tvwContents->setCurrentItem(*it);
            break;
        }
}

void HelpViewer::goToAnchor(const QString& anchor)
{
    // An unknown anchor, including an empty one, is ignored and the view does not move.
    if (!hasAnchor(anchor))
        return;
    // Clears the marks of an earlier search; displayFound adds new ones after this call returns.
    view->setExtraSelections({});
    // Set before followScroll runs below, so currentSection can use it when the view ends at the
    // bottom of the document.
    navigatedAnchor = anchor;
    QUrl url = documentUrl;
    url.setFragment(anchor);
    view->setSource(url);
    view->scrollToAnchor(anchor);
    // Runs at once; the call queued by sourceChanged runs it again after the view settles.
    followScroll();
}

void HelpViewer::firstPage()
{
    // Topic number 10 is Contents in the topic table; a file without its anchor opens scrolled to
    // the top instead.
    if (hasAnchor(topicAnchor(10))) {
        goToAnchor(topicAnchor(10));
    } else {
        view->verticalScrollBar()->setValue(0);
        followScroll();
    }
}

// setText does not emit textEdited, so indexKeyChanged is called by hand; selectAll lets the next
// typing replace the keyword.
void HelpViewer::showIndex(const QString& keyword)
{
    sidePanel->setCurrentIndex(1);
    txtKeyword->setText(keyword);
    indexKeyChanged(keyword);
    txtKeyword->setFocus();
    txtKeyword->selectAll();
}

void HelpViewer::indexKeyChanged(const QString& text)
{
    // Rebuilt from the list's rows, which hold the indexItems entries in their order.
    QList<HelpDocument::IndexItem> items;
    for (int i = 0; i < lstIndex->count(); ++i)
        items.append({lstIndex->item(i)->text(), lstIndex->item(i)->data(anchorRole).toString()});
    const int row = HelpDocument::indexRowFor(items, text);
    // When nothing is typed or nothing matches, the current entry stays as it is.
    if (row < 0)
        return;
    lstIndex->setCurrentRow(row);
    // PositionAtTop puts the match first in view, with the entries that follow it below.
    lstIndex->scrollToItem(lstIndex->item(row), QAbstractItemView::PositionAtTop);
}

void HelpViewer::displayIndexEntry()
{
    if (QListWidgetItem* item = lstIndex->currentItem())
        goToAnchor(item->data(anchorRole).toString());
}

int HelpViewer::search(const QString& words)
{
    // Kept so highlight can mark these words when a found section is opened.
    lastWords = HelpDocument::searchWords(words);
    lstFound->clear();
    if (lastWords.isEmpty()) {
        lblFound->setText(QStringLiteral("Type one or more words, then press Enter."));
        return 0;
    }
    for (const int i : doc.sectionsWithAll(lastWords)) {
        auto* item = new QListWidgetItem(doc.sections()[i].title, lstFound);
        item->setData(sectionRole, i);
    }
    const int n = lstFound->count();
    if (n == 0)
        lblFound->setText(QStringLiteral("No section holds all of these words."));
    else
        lblFound->setText(n == 1 ? QStringLiteral("1 section found:")
                                 : QStringLiteral("%1 sections found:").arg(n));
    if (n > 0)
        lstFound->setCurrentRow(0);
    return n;
}

void HelpViewer::displayFound()
{
    QListWidgetItem* item = lstFound->currentItem();
    if (!item)
        return;
    const int i = item->data(sectionRole).toInt();
    // A section number outside the document's sections is ignored.
    if (i < 0 || i >= doc.sections().size())
        return;
    const Section section = doc.sections()[i];
    goToAnchor(section.anchor);
    // Runs after goToAnchor, which clears the marks, so these new marks stay.
    highlight(section, lastWords);
}

void HelpViewer::highlight(const Section& section, const QStringList& words)
{
    QTextDocument* doc = view->document();
    QList<QTextEdit::ExtraSelection> marks;
    QTextCursor first;
    for (const QString& word : words) {
        // QTextDocument::find without flags ignores case, like sectionsWithAll, and each following
        // search starts after the previous match.
        QTextCursor c = doc->find(word, section.start);
        // A null cursor (no more matches) or a match ending past the section's end stops the
        // search for this word.
        while (!c.isNull() && c.selectionEnd() <= section.end) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = c;
            mark.format.setBackground(QColor(255, 232, 120));
            marks.append(mark);
            // Keeps the earliest match over all words, so the view scrolls to the first marked
            // word in the section rather than to the first word typed.
            if (first.isNull() || c.selectionStart() < first.selectionStart())
                first = c;
            c = doc->find(word, c);
        }
    }
    view->setExtraSelections(marks);
    if (!first.isNull()) {
        // Moving the text cursor is what scrolls the view, so the section's heading may scroll out
        // of sight.
        view->setTextCursor(first);
        view->ensureCursorVisible();
    }
}

} // namespace ui
