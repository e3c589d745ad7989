// The report selection windows and the Key List Chart's menu entries: the
// lists they show, Add To, Add All and Remove, the pinning chart's order and
// limit, and the report each prints, compared with what cylindra-cli prints
// for the same choice.

#include "../reports/ReportFixture.h"
#include "MainKit.h"

#include "reports/TextReportPrinter.h"
#include "reportwindows/ReportOutput.h"
#include "reportwindows/frmDoorsList.h"
#include "reportwindows/frmKeysbyUsers.h"
#include "reportwindows/frmPrintKeyPages.h"
#include "reportwindows/frmPrintPinning.h"
#include "store/TextRules.h"
#include "ui/Busy.h"
#include "ui/Inactivity.h"
#include "ui/Printer.h"

#include <QAccessible>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using reportwindows::Output;
using reportwindows::ReportJob;
using reportwindows::SelectionWindow;

namespace {

// Takes the place of the printer: each report is printed in its text form.
struct TextPrinter {
    // One report as the sink received it: the title and output of the job, and the whole text its
    // body wrote.
    struct Printed {
        QString title;
        Output output;
        QString text;
    };
    // Filled in the order the reports arrive, so index 0 is the first Print or Preview a test
    // clicked.
    QList<Printed> printed;
    QString failWith; // set: the printer refuses with this error

    // The sink captures this object, so a TextPrinter must be built before the first click that
    // prints and must outlive every print; the destructor takes the sink away again.
    TextPrinter()
    {
        reportwindows::setReportSink([this](const ReportJob& job, QWidget*) {
            ui::ReportPrintResult r;
            // A refusal returns before the body runs, so a refused report never reaches printed
            // and its error is all the caller sees.
            if (!failWith.isEmpty()) {
                r.error = failWith;
                return r;
            }
            // The body writes into a text page in place of a real printer, so a report can be
            // compared as plain text.
            reports::TextReportPrinter p;
            job.body(p);
            printed.push_back({job.title, job.output, p.text()});
            r.ok = true;
            // Pages are counted as the lines that are exactly the form feed, so a text with two
            // such lines reports 2 pages.
            r.pages = int(p.lines().count(QString(reports::TextReportPrinter::formFeed)));
            return r;
        });
    }
    // An empty sink is installed on destruction so that later tests do not print into a destroyed
    // object.
    ~TextPrinter() { reportwindows::setReportSink({}); }
};

// Three change keys, a block master, doors, units and their holders, and
// key users whose names test the candidate rules.
struct Shop {
    ReportFixture f;
    GuiServices services;
    Shop()
    {
        // The fixture's shop: its keys, doors, units and holders, with the two users named here
        // among the key users.
        f.addShop("aa10", "Smith John", "Adams Amy");
        f.addUser("Nofirst", "", "LAB"); // listed, but Add All passes him by
        f.addUser("", "Bob", "LAB");     // not listed, but Add All takes him
        // The windows read the current system and program title from the run state, so both are
        // set before any window opens.
        auto& rs = store::runState();
        rs.CurrentSystemNumber = f.system;
        rs.ProgramTitle = reports::programTitleFromStore();
        // Called with an empty set before each test.
        mainkit::setRights({});
    }
};

// Opens through the navigator as the program does, then looks the window up by its name; the
// result is null when no such window is visible or it is not a T, which is why each test checks it
// with QVERIFY.
template <class T> T* open(ui::Window window)
{
    ui::navigator().open(window);
    return qobject_cast<T*>(visibleWindow(ui::windowName(window)));
}

// The texts of all entries in row order, whether or not they are selected.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Selects the entry that begins with text, as a click does; fails when none does.
void choose(QListWidget* list, const QString& start)
{
    // The first entry whose text begins with start wins, so a short prefix such as "AA1" can match
    // before a longer label does.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().startsWith(start)) {
            // ClearAndSelect leaves just this row selected, as a single click would.
            list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    // QFAIL returns from this helper only; the failure is recorded, and the calling test goes on.
    QFAIL(qPrintable(QStringLiteral("no entry '%1' in %2").arg(start, list->objectName())));
}

// Double-clicks the entry that begins with text, as a person does.
void doubleClick(QListWidget* list, const QString& start)
{
    // choose makes the match the current item, which the lines below then click.
    choose(list, start);
    QListWidgetItem* item = list->currentItem();
    // Scrolling first keeps the item's rectangle inside the viewport, so the clicks land on it
    // rather than on empty space.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // A single click comes before the double click, the way a real double click first reports a
    // press and release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Chooses the candidate and clicks Add To, as a person would; a prefix that matches nothing fails
// in choose and still clicks.
void addTo(SelectionWindow* w, const QString& start)
{
    choose(w->candidateList, start);
    QTest::mouseClick(w->cmdAddTo, Qt::LeftButton);
}

// Maps IDs to their label columns joined by '|', the form the tests compare with
// entries().join('|'); {"aa10", "AA2"} gives labelColumn("aa10") + "|" + labelColumn("AA2").
QString labels(const QStringList& ids)
{
    QStringList columns;
    for (const QString& id : ids)
        columns << store::labelColumn(id);
    return columns.join(QLatin1Char('|'));
}

// What cylindra-cli prints for a report of the store, on the clock's date.
QString cliText(const QString& db, int system, const QStringList& args)
{
    // The command line is given the same store file, the system number and the fixed clock's date
    // in ISO form, so its text can match the window's report to the character.
    QProcess p;
    p.start(QStringLiteral(CYL_CLI), QStringList{"report", "--db", db, "--system", QString::number(system),
                                                 "--date", FixedClock().when.date().toString(Qt::ISODate)} +
                                         args);
    // A timeout after 60 seconds, a crash or a nonzero exit stops the whole test run through
    // qFatal, printing what the tool wrote to its error stream.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("cylindra-cli failed: %s", p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    // One row per selection window: its caption, the object names of its two lists and the
    // candidates it should show when it opens.
    void windowsListTheirCandidates_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("candidateList");
        QTest::addColumn<QString>("printList");
        QTest::addColumn<QStringList>("candidates");
        // Each key entry is the key ID padded to twelve characters, then its description: "AA1"
        // plus nine blanks gives twelve.
        const QStringList keys{"AA1         Office", "aa10        Store", "AA2         Lab",
                               "BM1         Block master"};
        QTest::newRow("key issue") << int(ui::Window::frmPrintKeyPages) << "Cylindra - Print Key Issue Charts"
                                   << "lstAllKeys"
                                   << "lstPrintKeys" << keys;
        QTest::newRow("doors by key") << int(ui::Window::frmDoorsList) << "Print Doors by Key ID"
                                      << "lstAllKeys"
                                      << "lstPrintKeys" << keys;
        // A master-level key is never offered for pinning.
        QTest::newRow("pinning") << int(ui::Window::frmPrintPinning) << "Cylindra - Print Pinning Chart"
                                 << "lstAllKeys"
                                 << "lstPrintKeys" << keys.mid(0, 3);
        // Lastname, a blank, Firstname, padded with 12 blanks to 24, then the
        // department; a name with no last name is not offered.
        QTest::newRow("keys by users")
            << int(ui::Window::frmKeysbyUsers) << "Cylindra - Key List by User"
            << "lstAllUsers"
            << "lstPrintUsers"
            << QStringList{"Adams Amy" + QString(12, ' ') + "LAB", "Nofirst " + QString(12, ' ') + "LAB",
                           "Smith John" + QString(12, ' ') + "ADMIN"};
    }
    void windowsListTheirCandidates()
    {
        QFETCH(int, window);
        QFETCH(QString, caption);
        QFETCH(QString, candidateList);
        QFETCH(QString, printList);
        QFETCH(QStringList, candidates);
        Shop shop;
        // All four windows are opened through the SelectionWindow base, whose members name the two
        // lists, the headings and the buttons.
        auto* w = open<SelectionWindow>(ui::Window(window));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->candidateList->objectName(), candidateList);
        QCOMPARE(w->printList->objectName(), printList);
        QCOMPARE(entries(w->candidateList), candidates);
        QVERIFY(entries(w->printList).isEmpty());
        // A screen reader names each list by the heading above it.
        for (const auto& [list, heading] :
             {std::pair{w->candidateList, w->lblAll}, {w->printList, w->lblPrint}}) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(list);
            QVERIFY(read);
            QCOMPARE(read->text(QAccessible::Name), heading->text());
        }
        // With the print list empty, Remove, Print and Preview start disabled, while both ways of
        // adding are enabled.
        for (QPushButton* b : {w->cmdRemove, w->cmdPrint, w->cmdPreview})
            QVERIFY(!b->isEnabled());
        QVERIFY(w->cmdAddTo->isEnabled() && w->cmdAddAll->isEnabled());
        // Opening leaves no hourglass behind.
        QCOMPARE(ui::busyDepth(), 0);
    }

    void addToAddAllAndRemove()
    {
        Shop shop;
        auto* w = open<frmPrintKeyPages>(ui::Window::frmPrintKeyPages);
        QVERIFY(w);
        // Counts the beeped signal, which Remove sends when it has nothing to remove.
        QSignalSpy beeps(w, &SelectionWindow::beeped);

        // Add To with nothing chosen adds nothing but enables Remove and
        // Print; Remove then beeps and disables them again.
        w->lstAllKeys->clearSelection();
        // No candidate is selected, so the click adds no entry, yet it still enables Remove and
        // Print, as the next check shows.
        QTest::mouseClick(w->cmdAddTo, Qt::LeftButton);
        QVERIFY(w->lstPrintKeys->count() == 0);
        QVERIFY(w->cmdRemove->isEnabled() && w->cmdPrint->isEnabled());
        QTest::mouseClick(w->cmdRemove, Qt::LeftButton);
        // Remove with nothing to remove beeps once and then disables Remove and Print again.
        QCOMPARE(beeps.count(), 1);
        QVERIFY(!w->cmdRemove->isEnabled() && !w->cmdPrint->isEnabled());

        // Entries join the print list in text order; a second Add To of the
        // same key changes nothing.
        addTo(w, "BM1");
        // The key is added twice to show that a duplicate is ignored.
        addTo(w, "AA2");
        addTo(w, "AA2");
        addTo(w, "aa10");
        // Added as BM1, AA2, aa10, yet shown as aa10, AA2, BM1: the list keeps its own text order,
        // not the order of adding.
        QCOMPARE(entries(w->lstPrintKeys).join('|'), labels({"aa10", "AA2", "BM1"}));
        // What the window would print equals what it shows.
        QCOMPARE(w->printEntries(), entries(w->lstPrintKeys));

        // Remove with no entry selected beeps and keeps the list.
        w->lstPrintKeys->clearSelection();
        QTest::mouseClick(w->cmdRemove, Qt::LeftButton);
        QCOMPARE(beeps.count(), 2);
        QCOMPARE(w->lstPrintKeys->count(), 3);
        choose(w->lstPrintKeys, "AA2");
        QTest::mouseClick(w->cmdRemove, Qt::LeftButton);
        QCOMPARE(entries(w->lstPrintKeys).join('|'), labels({"aa10", "BM1"}));
        // One entry is left, so Remove stays enabled.
        QVERIFY(w->cmdRemove->isEnabled());

        // Add All replaces the whole list.
        QTest::mouseClick(w->cmdAddAll, Qt::LeftButton);
        // All four keys, with aa10 and BM1 shown once each: Add All replaces the list instead of
        // appending to it.
        QCOMPARE(entries(w->lstPrintKeys).join('|'), labels({"AA1", "aa10", "AA2", "BM1"}));
        QCOMPARE(ui::busyDepth(), 0);
    }

    void doubleClicksAndEnterMoveEntries()
    {
        Shop shop;
        auto* w = open<frmDoorsList>(ui::Window::frmDoorsList);
        QVERIFY(w);
        // A double click on a candidate moves it to the print list.
        doubleClick(w->lstAllKeys, "AA2");
        QCOMPARE(entries(w->lstPrintKeys), QStringList{store::labelColumn("AA2")});
        choose(w->lstAllKeys, "BM1");
        // Return on the candidate list adds the chosen entry; Enter on the print list below
        // removes it, so both keys act.
        QTest::keyClick(w->lstAllKeys, Qt::Key_Return);
        QCOMPARE(entries(w->lstPrintKeys).join('|'), labels({"AA2", "BM1"}));
        // A double click on a print list entry takes it out again.
        doubleClick(w->lstPrintKeys, "AA2");
        QCOMPARE(entries(w->lstPrintKeys), QStringList{store::labelColumn("BM1")});
        choose(w->lstPrintKeys, "BM1");
        QTest::keyClick(w->lstPrintKeys, Qt::Key_Enter);
        QVERIFY(entries(w->lstPrintKeys).isEmpty());
        // An empty print list disables Print once more.
        QVERIFY(!w->cmdPrint->isEnabled());
        // Escape is Done: the window goes.
        QPointer<frmDoorsList> gone(w);
        // Escape acts as Done and closes the window.
        QTest::keyClick(w->lstAllKeys, Qt::Key_Escape);
        // QPointer turns null if the window is deleted, so this passes whether the window is
        // deleted or only hidden.
        QVERIFY(waitFor([&] { return gone.isNull() || !gone->isVisible(); }));
    }

    void keysByUsersAddAllTakesNamesWithAFirstName()
    {
        Shop shop;
        auto* w = open<frmKeysbyUsers>(ui::Window::frmKeysbyUsers);
        QVERIFY(w);
        // Add All takes the users by its own rule, which differs from the rule for listing
        // candidates, as the next check spells out.
        QTest::mouseClick(w->cmdAddAll, Qt::LeftButton);
        // " Bob" has no last name and is no candidate, yet Add All takes
        // him; "Nofirst " has no first name and is left out.
        QCOMPARE(entries(w->lstPrintUsers), (QStringList{" Bob", "Adams Amy", "Smith John"}));
    }

    void pinningKeepsTheOrderOfAdding()
    {
        Shop shop;
        TextPrinter printer;
        auto* w = open<frmPrintPinning>(ui::Window::frmPrintPinning);
        QVERIFY(w);
        // Added as AA2, AA1, aa10; AA1 is then removed from the middle.
        addTo(w, "AA2");
        addTo(w, "AA1");
        addTo(w, "aa10");
        choose(w->lstPrintKeys, "AA1");
        QTest::mouseClick(w->cmdRemove, Qt::LeftButton);
        // The list shows aa10 before AA2 in text order, while the selection below keeps the order
        // of adding.
        QCOMPARE(entries(w->lstPrintKeys).join('|'), labels({"aa10", "AA2"}));
        QStringList order;
        for (const reports::PinningEntry& e : w->pinningSelection())
            order << e.keyIdCuts.left(12);
        QCOMPARE(order.join('|'), labels({"AA2", "aa10"}));
        // The count shown is the selection size against the limit of 600.
        QCOMPARE(w->lblChosen->text(), QStringLiteral("2 of at most 600 keys chosen"));
        // Read as the count it shows, with its caption as description.
        QAccessibleInterface* count = QAccessible::queryAccessibleInterface(w->lblChosen);
        QCOMPARE(count->text(QAccessible::Name), w->lblChosen->text());
        QCOMPARE(count->text(QAccessible::Description), QStringLiteral("Keys chosen"));

        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(printer.printed.size(), 1);
        const QString& text = printer.printed[0].text;
        // In the printed chart AA2's label comes before aa10's, the order of adding, and removed
        // AA1 is absent.
        QVERIFY(text.indexOf(store::labelColumn("AA2") + "- ") <
                text.indexOf(store::labelColumn("aa10") + "- "));
        QVERIFY(!text.contains(store::labelColumn("AA1") + "- "));
    }

    void pinningRefusesThe601stKey()
    {
        Shop shop;
        // The 604 labels are written inside one transaction, opened here and committed after the
        // loop.
        QSqlQuery(store::Store::db()).exec(QStringLiteral("BEGIN"));
        // 604 cuts, four more than the limit, so that Add All has to leave some out.
        const QStringList cuts = shop.f.changeKeyCuts(604);
        QStringList ids;
        // Three of the fixture's keys are among these cuts; they keep their own IDs.
        for (int i = 0; i < cuts.size(); ++i) {
            // Each ID is K plus its index zero-padded to four digits: index 7 gives "K0007", index
            // 602 gives "K0602".
            const QString id = QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
            shop.f.labelKey(cuts[i], id, "LAB", "Room");
            ids << id;
        }
        QSqlQuery(store::Store::db()).exec(QStringLiteral("COMMIT"));
        auto* w = open<frmPrintPinning>(ui::Window::frmPrintPinning);
        QVERIFY(w);
        // All 604 keys are candidates; the limit applies only to the print list.
        QCOMPARE(w->lstAllKeys->count(), 604);

        // Add All stops at 600 and says how many were left out.
        QTest::mouseClick(w->cmdAddAll, Qt::LeftButton);
        // Add All stops at the limit and keeps 600 keys in the list and in the selection alike.
        QCOMPARE(int(w->pinningSelection().size()), 600);
        QCOMPARE(w->lstPrintKeys->count(), 600);
        QVERIFY2(shop.services.dialogs.boxes.size() == 1,
                 qPrintable(shop.services.dialogs.texts().join('\n')));
        // 604 less 600 leaves 4 out, and the first left out, index 600, is K0600, since Add All
        // took K0000 to K0599.
        QVERIFY2(shop.services.dialogs.boxes[0].text.contains("at most 600 keys") &&
                     shop.services.dialogs.boxes[0].text.contains("4 more from K0600 on"),
                 qPrintable(shop.services.dialogs.boxes[0].text));

        // A 601st added singly is refused, and the lists stay as they were.
        addTo(w, "K0602");
        // Adding one more while full is refused, with its own message naming the key.
        QCOMPARE(int(w->pinningSelection().size()), 600);
        QVERIFY(!entries(w->lstPrintKeys).contains(store::labelColumn("K0602")));
        QCOMPARE(shop.services.dialogs.boxes.size(), 2);
        QCOMPARE(shop.services.dialogs.boxes[1].text, reports::pinningFullText("K0602"));

        // Making room lets it in.
        choose(w->lstPrintKeys, "K0000");
        // Removing K0000 frees one place, so the same key can now be added.
        QTest::mouseClick(w->cmdRemove, Qt::LeftButton);
        addTo(w, "K0602");
        // Back to exactly 600, with K0602 last, since pinning keeps the order of adding.
        QCOMPARE(int(w->pinningSelection().size()), 600);
        QCOMPARE(w->pinningSelection().back().keyIdCuts.left(12), store::labelColumn("K0602"));
        QVERIFY(entries(w->lstPrintKeys).contains(store::labelColumn("K0602")));
    }

    // The window prints the report the command line prints for the same choice.
    void windowPrintsWhatTheCommandLinePrints_data()
    {
        QTest::addColumn<int>("window");
        // An empty list means Add All is clicked instead of Add To.
        QTest::addColumn<QStringList>("added"); // entries added singly; empty: Add All
        QTest::addColumn<QStringList>("cli");
        QTest::addColumn<QString>("title");
        // Keys added as AA2, AA1, aa10 go to the command line in text order, because the key issue
        // chart prints in list order.
        QTest::newRow("key issue") << int(ui::Window::frmPrintKeyPages) << QStringList{"AA2", "AA1", "aa10"}
                                   << QStringList{"--report", "key-issue", "--keys", "AA1,AA2,aa10"}
                                   << "Key Issue Chart";
        // The pinning row passes the keys in the order they were added, not in text order.
        QTest::newRow("pinning, in the order of adding")
            << int(ui::Window::frmPrintPinning) << QStringList{"aa10", "AA1"}
            << QStringList{"--report", "pinning", "--keys", "aa10,AA1"} << "Pinning Chart";
        QTest::newRow("doors by key, all")
            << int(ui::Window::frmDoorsList) << QStringList{}
            << QStringList{"--report", "doors-by-key", "--all"} << "Doors by Key";
        // The users are added Smith first, yet the command line gets Adams first, the list's
        // order.
        QTest::newRow("keys by users")
            << int(ui::Window::frmKeysbyUsers) << QStringList{"Smith John", "Adams Amy"}
            << QStringList{"--report", "keys-by-users", "--users", "Adams Amy,Smith John"} << "Keys by Users";
        QTest::newRow("keys by users, all")
            << int(ui::Window::frmKeysbyUsers) << QStringList{}
            << QStringList{"--report", "keys-by-users", "--all"} << "Keys by Users";
    }
    void windowPrintsWhatTheCommandLinePrints()
    {
        QFETCH(int, window);
        QFETCH(QStringList, added);
        QFETCH(QStringList, cli);
        QFETCH(QString, title);
        Shop shop;
        TextPrinter printer;
        auto* w = open<SelectionWindow>(ui::Window(window));
        QVERIFY(w);
        // A row with no entries uses Add All, which must match the command line's --all.
        if (added.isEmpty())
            QTest::mouseClick(w->cmdAddAll, Qt::LeftButton);
        for (const QString& entry : added)
            addTo(w, entry);
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        // Print and Preview each send one report, in the order clicked.
        QCOMPARE(printer.printed.size(), 2);
        QCOMPARE(printer.printed[0].output, Output::Printer);
        QCOMPARE(printer.printed[1].output, Output::Preview);
        QCOMPARE(printer.printed[0].title, title);
        // The command line reads the very store file the windows used, so both texts come from the
        // same data.
        const QString expected = cliText(shop.f.fresh.path(), shop.f.system, cli);
        // The expected text must hold "Hospital", so the comparison below cannot pass on two empty
        // texts.
        QVERIFY(expected.contains(QStringLiteral("Hospital")));
        QCOMPARE(printer.printed[0].text, expected);
        QCOMPARE(printer.printed[1].text, expected);
        QCOMPARE(ui::busyDepth(), 0);
        // A report that printed leaves no message behind.
        QVERIFY(shop.services.dialogs.boxes.isEmpty());
    }

    void keyListChartPrintsAtOnceFromItsMenuEntries()
    {
        Shop shop;
        TextPrinter printer;
        // Rights are set before the main window opens.
        mainkit::setRights({});
        frmMain* main = mainkit::openMain(shop.f.system);
        QVERIFY(main);
        // The program title is set again once the main window is open, before the menu entries
        // print.
        store::runState().ProgramTitle = reports::programTitleFromStore();
        // Each menu entry prints the key list chart at once, with no selection window in between.
        main->controls().mnuPrintKeys->trigger();
        main->controls().mnuPrintKeysPreview->trigger();
        QCOMPARE(printer.printed.size(), 2);
        QCOMPARE(printer.printed[0].output, Output::Printer);
        QCOMPARE(printer.printed[1].output, Output::Preview);
        const QString expected = cliText(shop.f.fresh.path(), shop.f.system, {"--report", "key-list"});
        QCOMPARE(printer.printed[0].text, expected);
        QCOMPARE(printer.printed[1].text, expected);
        QCOMPARE(ui::busyDepth(), 0);
        // Without the right to run reports nothing prints.
        store::runState().RunReports = false;
        // Opening the chart with RunReports cleared prints nothing, so the count stays at the two
        // from above.
        ui::navigator().open(ui::Window::KeyListChart);
        QCOMPARE(printer.printed.size(), 2);
    }

    void printNeedsTheRights_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("runReports");
        QTest::addColumn<bool>("readPrintPinning");
        QTest::addColumn<bool>("prints");
        // The key issue chart needs RunReports; the pinning chart needs ReadPrintPinning as well.
        QTest::newRow("key issue, no reports") << int(ui::Window::frmPrintKeyPages) << false << true << false;
        QTest::newRow("pinning, no pinning right")
            << int(ui::Window::frmPrintPinning) << true << false << false;
        QTest::newRow("pinning, both rights") << int(ui::Window::frmPrintPinning) << true << true << true;
    }
    void printNeedsTheRights()
    {
        QFETCH(int, window);
        QFETCH(bool, runReports);
        QFETCH(bool, readPrintPinning);
        QFETCH(bool, prints);
        Shop shop;
        TextPrinter printer;
        auto* w = open<SelectionWindow>(ui::Window(window));
        QVERIFY(w);
        addTo(w, "AA1");
        // The rights are changed after the window opened and a key was added, so it is Print
        // itself that checks them.
        store::runState().RunReports = runReports;
        store::runState().ReadPrintPinning = readPrintPinning;
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(printer.printed.size(), prints ? 1 : 0);
    }

    void aFailingPrinterIsSaidAndLeavesTheChoiceUsable()
    {
        Shop shop;
        QTemporaryDir dir;
        auto* w = open<frmPrintKeyPages>(ui::Window::frmPrintKeyPages);
        QVERIFY(w);
        addTo(w, "AA1");

        // A PDF printer with no file named yet: there is nowhere to print.
        QPrinter& chosen = ui::printer();
        // A PDF printer with an empty file name has nowhere to write.
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(QString());
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(shop.services.dialogs.texts(),
                 QStringList{reportwindows::printFailedText(QStringLiteral("no printer is chosen."))});

        // Printer Setup chose a PDF file in a folder that is not there.
        chosen.setOutputFileName(dir.filePath("missing/chart.pdf"));
        // A file name in a folder that does not exist fails when the file is written, and the
        // message names the file.
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(shop.services.dialogs.boxes.size(), 2);
        const RecordedBox box = shop.services.dialogs.boxes[1];
        QVERIFY2(box.text.startsWith("The report could not be printed: ") && box.text.contains("chart.pdf"),
                 qPrintable(box.text));
        // A failed print is shown with the exclamation icon.
        QCOMPARE(box.icon, ui::Icon::Exclamation);
        QCOMPARE(ui::busyDepth(), 0);
        // The run's printer itself was never started, so the next choice prints.
        QVERIFY(chosen.printerState() != QPrinter::Active);
        chosen.setOutputFileName(dir.filePath("chart.pdf"));
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        // Still two messages: the print to an existing folder succeeded without a new one.
        QCOMPARE(shop.services.dialogs.boxes.size(), 2);
        QFile pdf(dir.filePath("chart.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The file begins with the PDF header, so a real PDF was written.
        QVERIFY(pdf.read(5) == "%PDF-");
        // The printer is shared by the whole run, so the file name is cleared for the tests after
        // this one.
        chosen.setOutputFileName(QString());
    }

    void aRefusedReportIsSaidWithItsError()
    {
        Shop shop;
        TextPrinter printer;
        // The sink refuses with this text, which the window wraps in its failure message.
        printer.failWith = QStringLiteral("The printer Basement could not be started.");
        auto* w = open<frmKeysbyUsers>(ui::Window::frmKeysbyUsers);
        QVERIFY(w);
        // Add All puts the three users in the print list; the refusal below must keep them.
        QTest::mouseClick(w->cmdAddAll, Qt::LeftButton);
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(shop.services.dialogs.texts(),
                 QStringList{reportwindows::printFailedText(printer.failWith)});
        // The print list is kept for another try.
        QCOMPARE(w->lstPrintUsers->count(), 3);
    }

    // A Key Issue Chart whose chosen keys have no units says so, in Print and
    // in Preview, and sends nothing to the printer.
    void nothingToPrintIsSaid_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("print") << false;
        QTest::newRow("preview") << true;
    }

    void nothingToPrintIsSaid()
    {
        QFETCH(bool, preview);
        Shop shop;
        TextPrinter printer;
        auto* w = open<frmPrintKeyPages>(ui::Window::frmPrintKeyPages);
        QVERIFY(w);
        // aa10 has no units issued in this shop, so the chart would be empty.
        addTo(w, "aa10");
        QTest::mouseClick(preview ? w->cmdPreview : w->cmdPrint, Qt::LeftButton);
        QCOMPARE(shop.services.dialogs.texts(),
                 QStringList{"Nothing to print: none of the chosen keys has any units issued."});
        QCOMPARE(printer.printed.size(), 0);
        // With a key that has units the chart goes out.
        addTo(w, "AA1");
        // Now AA1, which has units, is in the list, so the chart goes out; the message count stays
        // at the one from the first click.
        QTest::mouseClick(preview ? w->cmdPreview : w->cmdPrint, Qt::LeftButton);
        QCOMPARE(printer.printed.size(), 1);
        QCOMPARE(shop.services.dialogs.boxes.size(), 1);
    }

    // Each window opens its own help topic number; two of the windows share 160.
    void helpAndDone_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("topic");
        QTest::newRow("key issue") << int(ui::Window::frmPrintKeyPages) << 160;
        QTest::newRow("pinning") << int(ui::Window::frmPrintPinning) << 300;
        QTest::newRow("doors by key") << int(ui::Window::frmDoorsList) << 160;
        QTest::newRow("keys by users") << int(ui::Window::frmKeysbyUsers) << 150;
    }
    void helpAndDone()
    {
        QFETCH(int, window);
        QFETCH(int, topic);
        Shop shop;
        frmMain* main = mainkit::openMain(shop.f.system);
        QVERIFY(main);
        auto* w = open<SelectionWindow>(ui::Window(window));
        QVERIFY(w);
        QVERIFY(main->isVisible());
        // Help is asked for with ForceFile and the window's topic, exactly once.
        QTest::mouseClick(w->cmdHelp, Qt::LeftButton);
        QCOMPARE(shop.services.help.calls.size(), 1);
        QCOMPARE(shop.services.help.calls[0].command, ui::HelpCommand::ForceFile);
        QCOMPARE(shop.services.help.calls[0].topic, topic);
        QPointer<SelectionWindow> gone(w);
        // Cancel closes the window, keeps the main window visible and asks the navigator for
        // frmMain.
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        QVERIFY(waitFor([&] { return gone.isNull() || !gone->isVisible(); }));
        QVERIFY(main->isVisible());
        QCOMPARE(shop.services.navigator.requests.last(), QStringLiteral("frmMain"));
    }

    void mouseMovementOverTheWindowCountsAsActivity_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("key issue") << int(ui::Window::frmPrintKeyPages);
        QTest::newRow("pinning") << int(ui::Window::frmPrintPinning);
        QTest::newRow("doors by key") << int(ui::Window::frmDoorsList);
        QTest::newRow("keys by users") << int(ui::Window::frmKeysbyUsers);
    }
    void mouseMovementOverTheWindowCountsAsActivity()
    {
        QFETCH(int, window);
        Shop shop;
        // The watch is installed before the window opens.
        inactivity::installWatch();
        auto* w = open<SelectionWindow>(ui::Window(window));
        QVERIFY(w);
        // The window's surface counts; its controls do not.
        QCOMPARE(w->childAt(QPoint(2, 2)), nullptr);
        // The count is set to 5 so that a reset to 0 shows the move was taken as activity.
        store::runState().InactivityCount = 5;
        QTest::mouseMove(w, QPoint(2, 2));
        QCOMPARE(store::runState().InactivityCount, 0);
        store::runState().InactivityCount = 5;
        // A move over a button leaves the count at 5: only the window's own surface counts.
        QTest::mouseMove(w->cmdAddAll, QPoint(3, 3));
        QCOMPARE(store::runState().InactivityCount, 5);
    }

    void doorsWindowWarnsOfMasters()
    {
        Shop shop;
        auto* w = open<frmDoorsList>(ui::Window::frmDoorsList);
        QVERIFY(w);
        // The window always shows this warning about master level keys, word for word.
        QCOMPARE(
            w->lblNote->text(),
            QStringLiteral("NOTE: When choosing Master Level Keys to print a doors list for the processing "
                           "method will take a few minutes, depending on your computer's over all speed. "
                           "Do not Panic!"));
        QVERIFY(w->lblNote->isVisible());
    }
};

// QTEST_MAIN builds the test program's main, and the moc include compiles the meta-object code the
// slots need.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
