// The help document and its window: every help topic of the windows has its
// section, the document holds together, and the window opens at
// the asked section, finds keywords and words, and works from the keyboard.
#include "support/GuiTest.h"
#include "support/TestStore.h"
#include "ui/HelpDocument.h"
#include "ui/HelpTopics.h"
#include "ui/HelpViewer.h"
#include "ui/Services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Path of the built program's help document, set by the build through CYL_HELP_FILE.
const QString helpFile = QStringLiteral(CYL_HELP_FILE);

// Returns the whole file as UTF-8 text, or an empty string when it cannot be opened. Callers turn
// that into an empty anchor set and a failed check.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Collects the value of every name attribute of an a tag; other attributes may come before name.
// Repeated names collapse in the set, which is what lets the duplicate check further down work.
QSet<QString> documentAnchors(const QString& html)
{
    QSet<QString> anchors;
    static const QRegularExpression anchor(QString::fromLatin1("<a\\s[^>]*?\\bname\\s*=\\s*\"([^\"]+)\""));
    for (auto it = anchor.globalMatch(html); it.hasNext();)
        anchors.insert(it.next().captured(1));
    return anchors;
}

// Asks the viewer to show the help file, then returns whatever instance the viewer holds
// afterwards; callers verify that it is not null.
ui::HelpViewer* openViewer(ui::HelpCommand command, int topic, const QString& caller = {})
{
    ui::HelpViewer::showHelp(helpFile, command, topic, caller);
    return ui::HelpViewer::instance();
}

// Destroys the one viewer, if there is one, so that a test can start again without a help window.
void closeViewer()
{
    if (ui::HelpViewer* v = ui::HelpViewer::instance())
        delete v;
}

// Returns the title of the section whose anchor matches, or an empty string when none does.
QString sectionTitle(ui::HelpViewer* v, const QString& anchor)
{
    for (const auto& s : v->sections())
        if (s.anchor == anchor)
            return s.title;
    return {};
}

// A small help document: three levels of heading, a heading without an
// anchor, keywords used once and twice.
const char* const sampleHelp = R"(<html><body>
<h1><a name="topic10"></a>Cylindra Help</h1>
<p>Welcome to the keys.</p>
<!-- index: welcome -->
<h2><a name="doors"></a>Doors</h2>
<p>A door has a label and a location.</p>
<!-- index: door; label -->
<h3><a name="doorsbykey"></a>Doors by Key</h3>
<p>Prints each key with its doors.<a name="printing"></a> The printer asks first.</p>
<!-- index: Door; printing -->
<h2>Without anchor</h2>
<p>Nothing to find here but a key.</p>
</body></html>)";

// Lays the sample out in the caller's QTextDocument, which the caller keeps alive. The raw HTML is
// passed as well, because the index comments are in it.
ui::HelpDocument sampleDocument(QTextDocument& laidOut)
{
    laidOut.setHtml(QString::fromUtf8(sampleHelp));
    return ui::HelpDocument(laidOut, QString::fromUtf8(sampleHelp));
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, so a viewer left open does not
    // carry into the next.
    void cleanup() { closeViewer(); }

    // ---- the help topics of the windows ----

    // Every topic a Help button can ask for has its section, and the help
    // opens there: at "topicN" for a number, else at the section named after
    // the asking window.
    void everyTopicHasItsSection()
    {
        // An empty set means the file was not read; the failure message names the path.
        const QSet<QString> anchors = documentAnchors(readText(helpFile));
        QVERIFY2(!anchors.isEmpty(), qPrintable(QStringLiteral("cannot read ") + helpFile));
        QSet<int> topicsSeen;
        for (const ui::HelpTopicEntry& e : ui::helpTopics()) {
            const QString anchor = QString::fromLatin1(e.anchor);
            QVERIFY2(anchors.contains(anchor), qPrintable(QStringLiteral("no section ") + anchor));
            // A topic listed twice in the table fails here, named by its anchor.
            QVERIFY2(!topicsSeen.contains(int(e.topic)), e.anchor);
            topicsSeen.insert(int(e.topic));
            // Both lookups must agree with the table. A numbered entry's anchor must also be the
            // viewer's topicN form, so number 70 gives topic70.
            QCOMPARE(ui::helpTopicAnchor(e.topic), anchor);
            QCOMPARE(ui::helpTopicNumber(e.topic), e.number);
            if (e.number > 0)
                QCOMPARE(anchor, ui::HelpViewer::topicAnchor(e.number));

            // A numbered topic opens by its number with no caller. An unnumbered one passes its
            // anchor as the caller name, as a window without a number does.
            ui::HelpViewer* v =
                openViewer(ui::HelpCommand::ForceFile, e.number, e.number > 0 ? QString() : anchor);
            QVERIFY(v);
            // The comparison goes through sectionOf, so an anchor that sits inside a larger
            // section still counts as opened there.
            QCOMPARE(v->currentSection(), v->sectionOf(anchor));
            closeViewer();
        }
        // The number of distinct topics must equal KeyUsers plus one. With enum values counted
        // from zero, a topic left out of the table fails here.
        QCOMPARE(topicsSeen.size(), int(ui::HelpTopic::KeyUsers) + 1);
    }

    // ---- the document without its window ----

    void documentReadsSectionsAndAnchors()
    {
        QTextDocument laidOut;
        const ui::HelpDocument doc = sampleDocument(laidOut);
        QStringList read;
        // Each section is written as level, anchor and title. The heading without an anchor gives
        // two spaces in a row because its anchor is empty.
        for (const auto& s : doc.sections())
            read << QStringLiteral("%1 %2 %3").arg(s.level).arg(s.anchor, s.title);
        QCOMPARE(read, QStringList({"1 topic10 Cylindra Help", "2 doors Doors", "3 doorsbykey Doors by Key",
                                    "2  Without anchor"}));
        // The sections tile the text: each one ends where the next one starts.
        for (qsizetype i = 0; i + 1 < doc.sections().size(); ++i)
            QCOMPARE(doc.sections()[i].end, doc.sections()[i + 1].start);
        QVERIFY(doc.hasAnchor("printing"));
        QVERIFY(!doc.hasAnchor("nowhere"));
        // An unknown anchor has position -1.
        QCOMPARE(doc.anchorPosition("nowhere"), -1);
        // An anchor inside a section belongs to it.
        QCOMPARE(doc.sectionOf("printing"), QStringLiteral("doorsbykey"));
        // A heading's own anchor maps to itself, and an unknown anchor maps to an empty string.
        QCOMPARE(doc.sectionOf("doors"), QStringLiteral("doors"));
        QCOMPARE(doc.sectionOf("nowhere"), QString());
    }

    void documentIndexListsKeywords()
    {
        QTextDocument laidOut;
        const ui::HelpDocument doc = sampleDocument(laidOut);
        // Each item is joined as text, '>' and target anchor so one comparison covers both.
        // "label" and "printing" occur once and keep their bare text, and "printing" points at the
        // anchor inside Doors by Key rather than at the section.
        QStringList listed;
        for (const auto& item : doc.indexItems())
            listed << item.text + QLatin1Char('>') + item.anchor;
        // Sorted without regard to case; "door" is marked twice, so each
        // names its section.
        QCOMPARE(listed, QStringList({"Door (Doors by Key)>printing", "door (Doors)>doors", "label>doors",
                                      "printing>printing", "welcome>topic10"}));
    }

    // Rows index the sorted list: 0 "Door (Doors by Key)", 1 "door (Doors)", 2 "label", 3
    // "printing", 4 "welcome". "Key" begins no entry, so the entry holding it, row 0, is chosen.
    // -1 means no row.
    void indexGoesToTheTypedKeyword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::newRow("beginning") << "lab" << 2;
        QTest::newRow("without regard to case") << "WEL" << 4;
        QTest::newRow("a later entry that begins with it") << "print" << 3;
        QTest::newRow("held inside when none begins with it") << "Key" << 0;
        // Blanks around the typed text are ignored, so "  label " still gives row 2.
        QTest::newRow("blanks around") << "  label " << 2;
        QTest::newRow("nothing typed") << "" << -1;
        QTest::newRow("not there") << "zebra" << -1;
    }
    void indexGoesToTheTypedKeyword()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        QTextDocument laidOut;
        const ui::HelpDocument doc = sampleDocument(laidOut);
        // indexRowFor is static and works on the item list alone, with no viewer.
        QCOMPARE(ui::HelpDocument::indexRowFor(doc.indexItems(), typed), row);
    }

    // Expected anchors are in document order, and the empty anchor is the "Without anchor"
    // section. "key" matches topic10 only through "keys", so words match inside longer words.
    void searchFindsSectionsWithEveryWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("one word in several") << "key" << QStringList{"topic10", "doorsbykey", ""};
        // Only Doors by Key holds both "key" and "printer".
        QTest::newRow("every word must be there") << "key printer" << QStringList{"doorsbykey"};
        QTest::newRow("without regard to case") << "LABEL" << QStringList{"doors"};
        QTest::newRow("blanks between words") << "  door   label " << QStringList{"doors"};
        QTest::newRow("a heading counts as its section's") << "anchor" << QStringList{""};
        QTest::newRow("none") << "zebra" << QStringList{};
        QTest::newRow("nothing typed") << "   " << QStringList{};
    }
    void searchFindsSectionsWithEveryWord()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, sections);
        QTextDocument laidOut;
        const ui::HelpDocument doc = sampleDocument(laidOut);
        QStringList found;
        // searchWords splits the typed text into words, and blank input yields none.
        // sectionsWithAll returns section indexes, which are turned into anchors here.
        for (const int i : doc.sectionsWithAll(ui::HelpDocument::searchWords(typed)))
            found << doc.sections()[i].anchor;
        QCOMPARE(found, sections);
    }

    // ---- the document holds together ----

    void documentLinksPicturesAndKeywordsResolve()
    {
        const QString html = readText(helpFile);
        const QSet<QString> anchors = documentAnchors(html);
        QVERIFY(!anchors.isEmpty());

        // Problems are gathered rather than failed one at a time, so one run reports them all.
        QStringList broken;
        // Only links inside the page (href="#...") are checked against the anchors.
        static const QRegularExpression link(QString::fromLatin1("href\\s*=\\s*\"#([^\"]+)\""));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (!anchors.contains(target))
                broken << QStringLiteral("link #") + target;
        }
        // Every picture is there, and every picture shipped is shown.
        const QDir folder = QFileInfo(helpFile).dir();
        QSet<QString> shown;
        static const QRegularExpression picture(
            QString::fromLatin1("<img\\s[^>]*?\\bsrc\\s*=\\s*\"([^\"]+)\""));
        for (auto it = picture.globalMatch(html); it.hasNext();) {
            const QString src = it.next().captured(1);
            // Pictures are compared by canonical path, so a src spelled another way still matches
            // its file. A missing file gives an empty canonical path and is reported on the next
            // line.
            shown.insert(QFileInfo(folder.filePath(src)).canonicalFilePath());
            if (!QFileInfo(folder.filePath(src)).isFile())
                broken << QStringLiteral("picture ") + src;
        }
        // Only files directly inside the pictures folder beside the help file must be shown.
        for (const QFileInfo& f :
             QDir(folder.filePath(QStringLiteral("pictures"))).entryInfoList(QDir::Files))
            if (!shown.contains(f.canonicalFilePath()))
                broken << QStringLiteral("picture not shown: ") + f.fileName();
        // readIndex reads the keyword comments from the raw HTML. Requiring more than fifty
        // entries catches an index that yields almost nothing.
        const auto entries = ui::HelpViewer::readIndex(html);
        QVERIFY(entries.size() > 50);
        for (const auto& e : entries)
            if (!anchors.contains(e.anchor))
                broken << QStringLiteral("index keyword without anchor: ") + e.keyword;
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));

        // Every heading can be gone to, and no anchor is used twice.
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        // Every heading the viewer finds must carry an anchor.
        for (const auto& s : v->sections())
            QVERIFY2(!s.anchor.isEmpty(), qPrintable(QStringLiteral("heading without anchor: ") + s.title));
        static const QRegularExpression anchor(
            QString::fromLatin1("<a\\s[^>]*?\\bname\\s*=\\s*\"([^\"]+)\""));
        // This list keeps repeats while the set does not, so equal sizes mean that no anchor name
        // occurs twice.
        QStringList seen;
        for (auto it = anchor.globalMatch(html); it.hasNext();)
            seen << it.next().captured(1);
        QCOMPARE(seen.size(), anchors.size());
    }

    // ---- the help window ----

    void opensWhereTheCallerAsks_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("section");
        using C = ui::HelpCommand;
        // Each Context row expects the topicN anchor of its number, so 160 opens topic160.
        for (const int topic : {10, 70, 80, 110, 150, 160, 210, 300, 370})
            QTest::addRow("Context %d", topic)
                << int(C::Context) << topic << QString() << ui::HelpViewer::topicAnchor(topic);
        QTest::newRow("ForceFile with a topic") << int(C::ForceFile) << 210 << QString() << "topic210";
        QTest::newRow("the window without a number") << int(C::ForceFile) << 0 << "frmPermissions"
                                                     << "frmPermissions";
        QTest::newRow("company window") << int(C::ForceFile) << 0 << "frmCompanyInfo"
                                        << "frmCompanyInfo";
        QTest::newRow("doors window") << int(C::ForceFile) << 0 << "frmDoors"
                                      << "frmDoors";
        QTest::newRow("key users window") << int(C::ForceFile) << 0 << "frmKeyUsers"
                                          << "frmKeyUsers";
        // An unknown window, an unknown number and Contents all fall back to the first page,
        // topic10, even when a caller name is given.
        QTest::newRow("a window without a section") << int(C::ForceFile) << 0 << "frmNothing"
                                                    << "topic10";
        QTest::newRow("a number without a section") << int(C::Context) << 9999 << QString() << "topic10";
        QTest::newRow("Contents") << int(C::Contents) << 0 << "frmDoors"
                                  << "topic10";
    }
    void opensWhereTheCallerAsks()
    {
        QFETCH(int, command);
        QFETCH(int, topic);
        QFETCH(QString, caller);
        QFETCH(QString, section);
        // Start somewhere else, so that the window really moves.
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Context, 370);
        QVERIFY(v);
        // QTRY_COMPARE polls while processing events, because the viewer may reach its section
        // only after a later event.
        QTRY_COMPARE(v->currentSection(), QStringLiteral("topic370"));
        ui::HelpViewer::showHelp(helpFile, ui::HelpCommand(command), topic, caller);
        QCOMPARE(ui::HelpViewer::instance(), v); // one help window
        QTRY_COMPARE(v->currentSection(), section);
        QVERIFY(v->isVisible());
        // The section must have a title, so every expected anchor, the fallbacks included, names a
        // real heading.
        const QString title = sectionTitle(v, section);
        QVERIFY(!title.isEmpty());
        // The title bar names the section, but not the first page twice.
        QCOMPARE(v->windowTitle(), title == QLatin1String("Cylindra Help")
                                       ? title
                                       : QStringLiteral("Cylindra Help - ") + title);
        // The contents tree follows the browser: its current item shows the section's heading.
        QVERIFY(v->tvwContents->currentItem());
        QCOMPARE(v->tvwContents->currentItem()->text(0), title);
    }

    void theHelpServiceOpensTheProgramsHelpFile()
    {
        // The real service reads the file beside the program; beside the test
        // there is none: no help window, and a message says where it looked.
        GuiServices services;
        // Swaps in the real services but keeps the recording dialogs, so the message about the
        // missing file is captured instead of shown.
        ui::useRealServices();
        ui::services().dialogs = &services.dialogs;
        QVERIFY(ui::helpFilePath().endsWith(QStringLiteral("help/Cylindra-help.html")));
        // The test depends on there being no help file beside the test program.
        QVERIFY(!QFileInfo::exists(ui::helpFilePath()));
        ui::showHelp(ui::HelpCommand::Context, 70);
        QVERIFY(!ui::HelpViewer::instance());
        QCOMPARE(services.dialogs.boxes.size(), 1);
        // The message must name the path with native separators.
        QVERIFY2(services.dialogs.boxes[0].text.contains(QDir::toNativeSeparators(ui::helpFilePath())),
                 qPrintable(services.dialogs.boxes[0].text));
        // Clears the recorded box, then calls the real help service directly with the built file,
        // to show that the failure above came from the path alone.
        services.dialogs.boxes.clear();
        // The same service on the built program's document opens it.
        ui::services().help->showHelp(helpFile, ui::HelpCommand::Context, 70);
        QVERIFY(ui::HelpViewer::instance());
        QTRY_COMPARE(ui::HelpViewer::instance()->currentSection(), QStringLiteral("topic70"));
    }

    // A help file that is missing or cannot be read: no window, and one
    // message that names the file looked for and says what is wrong.
    void helpThatCannotBeReadSaysWhereItLooked_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("a folder in its place") << "folder" << "is not a file";
        QTest::newRow("unreadable") << "unreadable" << "cannot be read";
    }
    void helpThatCannotBeReadSaysWhereItLooked()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        // The file sits in a help folder inside a temporary directory, which is removed when dir
        // goes out of scope.
        const QString file = dir.filePath(QStringLiteral("help/Cylindra-help.html"));
        QDir().mkpath(QFileInfo(file).path());
        if (kind == "folder") {
            // A directory made at the file's path exists but is not a file.
            QVERIFY(QDir().mkpath(file));
        } else if (kind == "unreadable") {
            QVERIFY(QFile::copy(helpFile, file));
            // Only the owner's write permission is left, so opening the file for reading should
            // fail.
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
            QFile probe(file);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this account reads any file (root): no unreadable file to test");
        }
        GuiServices services;
        ui::useRealServices();
        ui::services().dialogs = &services.dialogs;
        // Every command, including the index and contents requests, must give the same single OK
        // message and no window.
        for (const ui::HelpCommand command : {ui::HelpCommand::Context, ui::HelpCommand::Contents,
                                              ui::HelpCommand::PartialKey, ui::HelpCommand::ForceFile}) {
            // The boxes are cleared for each command, so that each command is counted on its own.
            services.dialogs.boxes.clear();
            ui::services().help->showHelp(file, command, 70);
            QVERIFY(!ui::HelpViewer::instance());
            QCOMPARE(services.dialogs.boxes.size(), 1);
            const RecordedBox box = services.dialogs.boxes[0];
            QVERIFY2(box.text.contains(QDir::toNativeSeparators(file)) && box.text.contains(why),
                     qPrintable(box.text));
            QCOMPARE(box.buttons, ui::Buttons::OK);
        }
    }

    void keywordSearchOpensTheIndex()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Context, 10);
        QVERIFY(v);
        // PartialKey on a viewer that is already open switches it to the index tab, with an empty
        // keyword box.
        ui::HelpViewer::showHelp(helpFile, ui::HelpCommand::PartialKey, 0);
        QCOMPARE(v->sidePanel->currentWidget()->objectName(), QStringLiteral("pagIndex"));
        QVERIFY(v->txtKeyword->text().isEmpty());
        QVERIFY(v->lstIndex->count() > 50);
        // Alphabetical, letter case ignored.
        for (int i = 1; i < v->lstIndex->count(); ++i)
            QVERIFY2(QString::compare(v->lstIndex->item(i - 1)->text(), v->lstIndex->item(i)->text(),
                                      Qt::CaseInsensitive) <= 0,
                     qPrintable(v->lstIndex->item(i)->text()));
    }

    void indexFindsAKeyword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("section");
        // Each row gives what is typed, the entry the list must land on (compared by its start,
        // case ignored) and the section that Return then opens. An entry may point to another
        // section, as "safety factor" opens masterkeying.
        QTest::newRow("first letters") << "safe"
                                       << "safety factor"
                                       << "masterkeying";
        QTest::newRow("other letter case") << "PINNING RU"
                                           << "pinning rule"
                                           << "pinningrule";
        QTest::newRow("a message") << "sorry"
                                   << "Sorry - Cylindra could not be opened"
                                   << "cannotopen";
        QTest::newRow("a window's name") << "Key Issue Chart"
                                         << "Key Issue Chart"
                                         << "topic160";
        QTest::newRow("a master level") << "grand"
                                        << "Grand Master"
                                        << "levels";
        QTest::newRow("inside a keyword") << "vintrelo"
                                          << "vintrelo"
                                          << "logon";
    }
    void indexFindsAKeyword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QFETCH(QString, section);
        ui::HelpViewer* v = openViewer(ui::HelpCommand::PartialKey, 0);
        QVERIFY(v);
        // Typing alone moves the list's current item; no Return is needed to select it.
        QTest::keyClicks(v->txtKeyword, typed);
        QVERIFY(v->lstIndex->currentItem());
        QVERIFY2(v->lstIndex->currentItem()->text().startsWith(entry, Qt::CaseInsensitive),
                 qPrintable(v->lstIndex->currentItem()->text()));
        // Return in the keyword box opens the section of the selected entry.
        QTest::keyClick(v->txtKeyword, Qt::Key_Return);
        QTRY_COMPARE(v->currentSection(), section);
    }

    void indexArrowsMoveThroughTheList()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::PartialKey, 0);
        QVERIFY(v);
        QTest::keyClicks(v->txtKeyword, QStringLiteral("backup"));
        const int row = v->lstIndex->currentRow();
        // Down and Up in the keyword box move the list's current row while the box keeps the
        // focus. One Down then two Ups ends one row above where typing left it.
        QTest::keyClick(v->txtKeyword, Qt::Key_Down);
        QCOMPARE(v->lstIndex->currentRow(), row + 1);
        QTest::keyClick(v->txtKeyword, Qt::Key_Up);
        QTest::keyClick(v->txtKeyword, Qt::Key_Up);
        QCOMPARE(v->lstIndex->currentRow(), row - 1);
        // Display opens the current entry. Its anchor is kept under Qt::UserRole and must exist in
        // the document.
        QTest::mouseClick(v->cmdDisplay, Qt::LeftButton);
        const QString anchor = v->lstIndex->currentItem()->data(Qt::UserRole).toString();
        QVERIFY(v->hasAnchor(anchor));
        QTRY_COMPARE(v->currentSection(), v->sectionOf(anchor));
    }

    void searchFindsTheSectionsWithEveryWord_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("section");
        QTest::newRow("one word") << "shear"
                                  << "masterkeying";
        QTest::newRow("two words anywhere in a section") << "bottom 644222"
                                                         << "pinningchart";
        QTest::newRow("letter case ignored") << "DATABASE IS LOCKED"
                                             << "cannotopen";
        QTest::newRow("a message") << "Recomended"
                                   << "selecting";
        QTest::newRow("the worked example's key") << "010103"
                                                  << "pinningrule";
    }
    void searchFindsTheSectionsWithEveryWord()
    {
        QFETCH(QString, words);
        QFETCH(QString, section);
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        // Switches the side panel to its page at index 2, which holds txtSearch.
        v->sidePanel->setCurrentIndex(2);
        QTest::keyClicks(v->txtSearch, words);
        QTest::keyClick(v->txtSearch, Qt::Key_Return);
        QVERIFY(v->lstFound->count() > 0);
        QStringList found;
        const QString text = v->browser()->document()->toPlainText();
        for (int i = 0; i < v->lstFound->count(); ++i) {
            // Each found row keeps its section's index under Qt::UserRole + 1.
            const int index = v->lstFound->item(i)->data(Qt::UserRole + 1).toInt();
            const auto& s = v->sections().at(index);
            found << s.anchor;
            // Every word, split at single spaces and with case ignored, must lie within the plain
            // text between the section's start and end.
            for (const QString& w : words.split(QLatin1Char(' ')))
                QVERIFY2(text.mid(s.start, s.end - s.start).contains(w, Qt::CaseInsensitive),
                         qPrintable(s.title));
        }
        // The expected section need only be among those found, not the first of them.
        QVERIFY2(found.contains(section), qPrintable(found.join(QLatin1Char(','))));
        // Enter shows the first section found with the words marked.
        QTRY_COMPARE(v->currentSection(), found.first());
        // The hits are marked with extra selections, and the text cursor selects one of the typed
        // words.
        QVERIFY(!v->browser()->extraSelections().isEmpty());
        const QString marked = v->browser()->textCursor().selectedText();
        QVERIFY2(words.split(QLatin1Char(' ')).contains(marked, Qt::CaseInsensitive), qPrintable(marked));
        // A click on another section found goes there.
        const int row = found.indexOf(section);
        // The list is scrolled so the row's rectangle is on screen before the click at its centre.
        v->lstFound->scrollToItem(v->lstFound->item(row));
        QTest::mouseClick(v->lstFound->viewport(), Qt::LeftButton, {},
                          v->lstFound->visualItemRect(v->lstFound->item(row)).center());
        QTRY_COMPARE(v->currentSection(), section);
    }

    void searchSaysWhenNothingIsFound()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        // search returns the number of sections found. No section holds both words here, so
        // nothing is listed and the not-found message is shown.
        QCOMPARE(v->search(QStringLiteral("shear zebra")), 0);
        QCOMPARE(v->lstFound->count(), 0);
        QCOMPARE(v->lblFound->text(), QStringLiteral("No section holds all of these words."));
        // Blank input gives a prompt instead of the not-found message.
        QCOMPARE(v->search(QStringLiteral("   ")), 0);
        QCOMPARE(v->lblFound->text(), QStringLiteral("Type one or more words, then press Enter."));
    }

    void contentsAndLinksNavigateAndBackReturns()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("topic10"));
        QVERIFY(v->tvwContents->topLevelItemCount() > 10);
        QTreeWidgetItem* target = nullptr;
        // The tree shows titles, not anchors, so the item is found by the title of the logoff
        // section.
        for (QTreeWidgetItemIterator it(v->tvwContents); *it; ++it)
            if ((*it)->text(0) == sectionTitle(v, QStringLiteral("logoff")))
                target = *it;
        QVERIFY(target);
        v->tvwContents->setCurrentItem(target);
        // Return on a tree item opens its section and enables Back. Back goes to the first page,
        // and Forward then goes to logoff again.
        QTest::keyClick(v->tvwContents, Qt::Key_Return);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("logoff"));
        QTRY_VERIFY(v->cmdBack->isEnabled());
        QTest::mouseClick(v->cmdBack, Qt::LeftButton);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("topic10"));
        QVERIFY(v->cmdForward->isEnabled());
        QTest::mouseClick(v->cmdForward, Qt::LeftButton);
        QTRY_COMPARE(v->currentSection(), QStringLiteral("logoff"));
    }

    void keyboardAndScreenReaders()
    {
        ui::HelpViewer* v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        QVERIFY(QTest::qWaitForWindowActive(v));
        // The QPointer turns null once the viewer is destroyed, which shows that closing deletes
        // the window.
        QPointer<ui::HelpViewer> watch(v);
        // Every control a user reaches carries a name a screen reader reads.
        const QList<QWidget*> controls = v->findChildren<QWidget*>();
        int named = 0;
        for (QWidget* w : controls) {
            if (w->objectName().isEmpty()) // Qt's own parts of a control
                continue;
            // Only line edits, item views, buttons, the browser and tab widgets are checked;
            // labels and containers are skipped.
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractItemView*>(w) &&
                !qobject_cast<QPushButton*>(w) && !qobject_cast<QTextBrowser*>(w) &&
                !qobject_cast<QTabWidget*>(w))
                continue;
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            ++named;
        }
        // At least ten named controls must be found, so a loop that skipped everything cannot
        // pass.
        QVERIFY(named >= 10);
        // Alt+I and Alt+S open their tabs; the close button closes.
        QTest::keyClick(v, Qt::Key_I, Qt::AltModifier);
        QCOMPARE(v->sidePanel->currentWidget()->objectName(), QStringLiteral("pagIndex"));
        QTRY_VERIFY(v->txtKeyword->hasFocus());
        QTest::keyClick(v, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(v->sidePanel->currentWidget()->objectName(), QStringLiteral("pagSearch"));
        QTRY_VERIFY(v->txtSearch->hasFocus());
        // Alt+C moves the focus to the contents tree.
        QTest::keyClick(v, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(v->tvwContents->hasFocus());
        // Escape closes the window, also while typing in a box.
        v->txtSearch->setFocus();
        // The key goes to the search box itself, so Escape must close the window even from inside
        // an editor.
        QTest::keyClick(v->txtSearch, Qt::Key_Escape);
        QTRY_VERIFY(watch.isNull());
        // A new viewer is opened to check that the close button also destroys the window.
        v = openViewer(ui::HelpCommand::Contents, 0);
        QVERIFY(v);
        watch = v;
        QTest::mouseClick(v->cmdClose, Qt::LeftButton);
        QTRY_VERIFY(watch.isNull());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
