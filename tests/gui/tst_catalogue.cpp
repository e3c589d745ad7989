/*
 * Drives the catalogue window that lists the stored key systems, opened through the navigator as
 * the program opens it, and checks what Open, Delete, New and closing do to the store, the run
 * state and the end of the run. Each test builds its own store with FreshStore and records
 * dialogs, help and run endings with GuiServices, so any answers a question needs are queued
 * before the click that asks it. rowsOf compares a system's rows in every table against noRows and
 * fullRows. Many checks wait for the catalogue to unload, because that happens through the event
 * loop after the event that caused it.
 */
#include "AccessKit.h"

#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "access/frmCreateFile.h"
#include "access/frmOpenFile.h"
#include "ui/Busy.h"

#include <QLabel>
#include <QListWidget>

namespace {

// Opens the catalogue the way the program does and returns it. Returns null when it is not the
// visible window, for example when an empty store has handed over to creation.
frmOpenFile* openCatalogue()
{
    ui::navigator().open(ui::Window::frmOpenFile);
    return qobject_cast<frmOpenFile*>(visibleWindow("frmOpenFile"));
}

// The list's texts in display order. The tests compare them with the order the systems were added
// in, so a list sorted by name would fail.
QStringList entries(frmOpenFile* w)
{
    QStringList out;
    for (int i = 0; i < w->lstSystemFiles->count(); ++i)
        out << w->lstSystemFiles->item(i)->text();
    return out;
}

// Rows of one system left in each of its eight tables.
QList<int> rowsOf(int id)
{
    // One count per table, in systemTables' order, so the list can be compared position by
    // position with noRows and fullRows.
    QList<int> counts;
    for (const auto& [table, field] : systemTables())
        counts << countWhere(table, field, id);
    return counts;
}

// Eight zeros: a system with nothing left in any of its tables.
const QList<int> noRows(8, 0);
// The counts a system added by addSystemRows is expected to hold: one row in each table, except
// two in the second.
const QList<int> fullRows{1, 2, 1, 1, 1, 1, 1, 1};

// The two questions a delete asks, in the order they are asked. They are compared exactly with the
// texts the dialog service recorded.
QString firstQuestion(const QString& name)
{
    return "Are You sure you want to delete the '" + name + "' Master Key System?";
}
QString secondQuestion(const QString& name)
{
    return "Are You realy sure? This will irrevocably remove the '" + name + "' Master Key System?";
}

} // namespace

// Each slot sets up its own store, rights and services, so no slot depends on another slot having
// run first.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    // The page and position are set to 5 and 33 first, so the later checks show that opening
    // resets the page to 1 and activation resets the position to 0.
    void listsTheSystemsInStoredOrder()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        addSystemRows(4, "Town Hall");
        addSystemRows(2, "Airport");
        addSystemRows(9, "Museum");
        store::runState().CurrentPage = 5;
        store::runState().CurrentPosition = 33;
        auto* w = openCatalogue();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Cylindra - Open File"));
        QCOMPARE(w->lblSelect->text(),
                 QString("Select the Key System you wish to access   Then click on Open or Delete"));
        QCOMPARE(entries(w), QStringList({"Town Hall", "Airport", "Museum"}));
        // The first entry is already chosen when the catalogue opens.
        QCOMPARE(w->lstSystemFiles->currentRow(), 0);
        QCOMPARE(store::runState().CurrentPage, 1);
        QVERIFY(!w->isHandingOver());
        w->activateWindow();
        // Activation arrives through the event loop, so the position reset is waited for rather
        // than checked at once.
        QVERIFY(waitFor([] { return store::runState().CurrentPosition == 0; }));
    }

    // Two systems share the name Annex, with ids 3 and 7. Row 0 must reach id 3 and row 1 must
    // reach id 7, so each entry has to be tied to its id, not to its text.
    void twoSystemsOfOneName_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("id");
        QTest::newRow("first entry") << 0 << 3;
        QTest::newRow("second entry") << 1 << 7;
    }
    void twoSystemsOfOneName()
    {
        // Open and Delete both act on the chosen entry's own system.
        QFETCH(int, row);
        QFETCH(int, id);
        // The system that must survive the delete: 7 when id is 3, and 3 when id is 7.
        const int other = id == 3 ? 7 : 3;
        {
            FreshStore fs;
            GuiServices services;
            giveAllRights();
            addSystemRows(3, "Annex");
            addSystemRows(7, "Annex");
            auto* w = openCatalogue();
            w->lstSystemFiles->setCurrentRow(row);
            click(w->cmdOpen);
            QCOMPARE(store::runState().CurrentSystemNumber, id);
            QVERIFY(visibleWindow("frmMain"));
            QVERIFY(waitFor([] { return !loadedWindow("frmOpenFile"); }));
            // Open hands over to the main window without ending the run and leaves no busy state
            // behind.
            QCOMPARE(services.end.count, 0);
            QCOMPARE(ui::busyDepth(), 0);
        }
        {
            FreshStore fs;
            GuiServices services;
            giveAllRights();
            addSystemRows(3, "Annex");
            addSystemRows(7, "Annex");
            auto* w = openCatalogue();
            w->lstSystemFiles->setCurrentRow(row);
            click(w->cmdDelete);
            // No answers are queued here, and the rows below are gone afterwards, so both
            // questions let the delete go on.
            QCOMPARE(services.dialogs.texts(), QStringList({firstQuestion("Annex"), secondQuestion("Annex")}));
            QCOMPARE(services.dialogs.boxes[0].buttons, ui::Buttons::YesNo);
            QCOMPARE(services.dialogs.boxes[1].buttons, ui::Buttons::YesNo);
            QCOMPARE(rowsOf(id), noRows);
            QCOMPARE(rowsOf(other), fullRows);
            QCOMPARE(entries(w), QStringList{"Annex"});
            // After the delete, the one entry left carries the other system's id, not the first
            // row's old id.
            QCOMPARE(w->entryIds(), QList<int>{other});
            QCOMPARE(w->lstSystemFiles->currentRow(), 0);
            QCOMPARE(ui::busyDepth(), 0);
            // Still open; closed by its frame now, the run ends.
            QVERIFY(w->isVisible());
            w->close();
            QCOMPARE(services.end.count, 1);
        }
    }

    void doubleClickOpens()
    {
        FreshStore fs;
        GuiServices services;
        addSystemRows(1, "Town Hall");
        addSystemRows(2, "Airport");
        auto* w = openCatalogue();
        QListWidget* list = w->lstSystemFiles;
        const QRect second = list->visualItemRect(list->item(1));
        // A person's double-click: a click, then the second press as a double-click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        // Row 1 holds id 2, so this shows the double-click opened the entry under the pointer.
        QCOMPARE(store::runState().CurrentSystemNumber, 2);
        QVERIFY(visibleWindow("frmMain"));
        QCOMPARE(services.end.count, 0);
    }

    // A single No stops the delete. A No to the first question means the second is never asked;
    // Yes then No means both are asked.
    void deleteAnsweredNoKeepsEverything_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        QTest::newRow("No to the first question") << QList<int>{int(ui::Answer::No)} << 1;
        QTest::newRow("No to the second question") << QList<int>{int(ui::Answer::Yes), int(ui::Answer::No)} << 2;
    }
    void deleteAnsweredNoKeepsEverything()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        addSystemRows(1, "Town Hall");
        auto* w = openCatalogue();
        // The answers are queued before the click and taken in order by the questions it asks.
        for (int a : answers)
            services.dialogs.answer(ui::Answer(a));
        click(w->cmdDelete);
        QCOMPARE(services.dialogs.boxes.size(), questions);
        QCOMPARE(rowsOf(1), fullRows);
        QVERIFY(w->isVisible());
    }

    // Deleting the last system leaves nothing to list, so the catalogue gives way to the creation
    // window. Cancelling creation then ends the run.
    void deletingTheOnlySystemLeadsToCreationThenCancelEnds()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        addSystemRows(1, "Town Hall");
        // These program-wide rows show that the delete stays within the system's own eight tables.
        sql("INSERT INTO CompanyInfo VALUES ('Acme', ' ', ' ', ' ')");
        sql("INSERT INTO Manufacturer (Name) VALUES ('Schlage')");
        auto* w = openCatalogue();
        click(w->cmdDelete);
        QCOMPARE(rowsOf(1), noRows);
        // The program-wide tables are not touched.
        QCOMPARE(fs.count("ProgramUsers"), 1);
        QCOMPARE(fs.count("CompanyInfo"), 1);
        QCOMPARE(fs.count("Manufacturer"), 1);
        // The current system number still holds the deleted id 1 after the hand-over.
        QCOMPARE(store::runState().CurrentSystemNumber, 1);
        auto* create = qobject_cast<frmCreateFile*>(visibleWindow("frmCreateFile"));
        QVERIFY(create);
        QVERIFY(waitFor([] { return !loadedWindow("frmOpenFile"); }));
        QCOMPARE(services.end.count, 0);
        click(create->cmdCancel);
        QCOMPARE(services.end.count, 1);
    }

    // A trigger makes the delete fail part way through. The full counts afterwards show that the
    // tables cleared before AllKeys are restored, not left half empty.
    void aFailedDeleteLeavesTheSystemWhole()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        addSystemRows(1, "Town Hall");
        // AllKeys is cleared after Doors, KeyUnit, KeyUsers and Patterns.
        sql("CREATE TRIGGER keepKeys BEFORE DELETE ON AllKeys BEGIN SELECT RAISE(ABORT, 'AllKeys is locked'); END");
        auto* w = openCatalogue();
        click(w->cmdDelete);
        // The user is shown the database's own error text.
        QCOMPARE(services.dialogs.texts().last(), QString("AllKeys is locked"));
        QCOMPARE(rowsOf(1), fullRows);
        QCOMPARE(entries(w), QStringList{"Town Hall"});
        QCOMPARE(ui::busyDepth(), 0);
    }

    // With no system in the store, asking for the catalogue goes straight to the creation window.
    void emptyStoreHandsOverToCreation()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        ui::navigator().open(ui::Window::frmOpenFile);
        QVERIFY(visibleWindow("frmCreateFile"));
        QVERIFY(!visibleWindow("frmOpenFile"));
        // Opened here from outside any event, its unloading waits for the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!loadedWindow("frmOpenFile"));
        QCOMPARE(services.end.count, 0);
    }

    void newHandsOverToCreation()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        addSystemRows(1, "Town Hall");
        auto* w = openCatalogue();
        click(w->cmdNew);
        QVERIFY(visibleWindow("frmCreateFile"));
        QVERIFY(waitFor([] { return !loadedWindow("frmOpenFile"); }));
        QCOMPARE(services.end.count, 0);
    }

    // This slot gives no rights, so New and Delete start disabled.
    void withoutCreateSystemOnlyOpenWorks()
    {
        FreshStore fs;
        GuiServices services;
        addSystemRows(1, "Town Hall");
        auto* w = openCatalogue();
        QVERIFY(!w->cmdNew->isEnabled());
        QVERIFY(!w->cmdDelete->isEnabled());
        QVERIFY(w->cmdOpen->isEnabled());
        // Even reached some other way, New and Delete do nothing.
        w->cmdNew->setEnabled(true);
        w->cmdDelete->setEnabled(true);
        click(w->cmdDelete);
        click(w->cmdNew);
        // No question is asked at all, so Delete refuses before its first question, not only
        // through the disabled button.
        QVERIFY(services.dialogs.boxes.isEmpty());
        QCOMPARE(rowsOf(1), fullRows);
        QVERIFY(!visibleWindow("frmCreateFile"));
        click(w->cmdOpen);
        QCOMPARE(store::runState().CurrentSystemNumber, 1);
        QVERIFY(visibleWindow("frmMain"));
    }

    // A system that cannot be read when it is opened (here another program
    // deleted it after the list was made) says why and leaves the user in
    // the catalogue, which can still open the others.
    void aFailedOpenReturnsToTheCatalogue()
    {
        FreshStore fs;
        GuiServices services;
        addSystemRows(1, "Town Hall");
        addSystemRows(2, "Airport");
        auto* w = openCatalogue();
        QVERIFY(w);
        w->lstSystemFiles->setCurrentRow(1);
        // The row is removed after the list was built, so the chosen entry can no longer be read
        // when Open runs.
        sql("DELETE FROM KeySystem WHERE SystemID = 2");
        click(w->cmdOpen);
        // The read's failure is reported in a single box, and the run does not end.
        QCOMPARE(services.dialogs.texts(), QStringList{"No current record."});
        QCOMPARE(services.end.count, 0);
        QCOMPARE(ui::busyDepth(), 0);
        QCOMPARE(visibleWindow("frmOpenFile"), w);
        QVERIFY(!visibleWindow("frmMain"));
        QVERIFY(!visibleWindow("frmExit"));
        QCOMPARE(entries(w), QStringList({"Town Hall", "Airport"}));

        // Still the catalogue of the run: Enter opens the first system.
        w->lstSystemFiles->setCurrentRow(0);
        w->lstSystemFiles->setFocus();
        // Enter in the list opens the chosen system, the same as Open.
        QTest::keyClick(w->lstSystemFiles, Qt::Key_Return);
        QCOMPARE(store::runState().CurrentSystemNumber, 1);
        QVERIFY(visibleWindow("frmMain"));
        QVERIFY(waitFor([] { return !loadedWindow("frmOpenFile"); }));
        QCOMPARE(services.end.count, 0);
    }

    // Closing by the frame counts one end of the run, unlike leaving by Open or New.
    void closingByItsFrameEndsTheRun()
    {
        FreshStore fs;
        GuiServices services;
        addSystemRows(1, "Town Hall");
        auto* w = openCatalogue();
        w->close();
        QCOMPARE(services.end.count, 1);
    }
};

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
