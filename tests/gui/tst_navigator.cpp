// The navigator: every window one window may ask for, and what the main
// window tells and shows the windows that ask for it.
#include "AccessKit.h"
#include "MainKit.h"

#include "access/frmOpenFile.h"
#include "store/TextRules.h"
#include "ui/Navigator.h"

#include <QComboBox>

using namespace mainkit;

// Each test builds its own store and service doubles (FreshStore, GuiServices or MainFixture), so
// no window, request log or run state carries over from one test to the next.
class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    void everyWindowOpensUnderItsName_data()
    {
        QTest::addColumn<int>("window");
        // The loop walks the window enum from frmFirst to frmLicense inclusive, so it depends on
        // those values being contiguous; a window added outside that range gets no row.
        for (int w = static_cast<int>(ui::Window::frmFirst); w <= static_cast<int>(ui::Window::frmLicense); ++w) {
            // The Key List Chart prints at once and has no window.
            if (w != static_cast<int>(ui::Window::KeyListChart))
                QTest::newRow(qPrintable(ui::windowName(static_cast<ui::Window>(w)))) << w;
        }
    }
    void everyWindowOpensUnderItsName()
    {
        QFETCH(int, window);
        const auto which = static_cast<ui::Window>(window);
        FreshStore fs;
        GuiServices services;
        // A five-pin system is made current before opening, so windows that read the current
        // system find one.
        store::runState().CurrentSystemNumber = createSystem(fivePins());
        // Empty rights show that opening through the navigator does not depend on any right being
        // granted.
        setRights({});
        QVERIFY(ui::navigator().open(which));
        QVERIFY(visibleWindow(ui::windowName(which)));
        // Exactly one request is logged, under the window's own name, so opening one window must
        // not open or ask for any other.
        QCOMPARE(services.navigator.requests, QStringList{ui::windowName(which)});
        // Opening a window must never count as ending the run.
        QCOMPARE(services.end.count, 0);
        // Hiding only makes the window invisible; the next check shows it stays loaded.
        ui::navigator().hide(which);
        QVERIFY(!visibleWindow(ui::windowName(which)));
        QVERIFY(loadedWindow(ui::windowName(which)));
    }

    void pinSizesOpenOnTheBrandTheCreationWindowAdded()
    {
        FreshStore fs;
        GuiServices services;
        ui::navigator().openPinSizes("Medeco");
        QVERIFY(visibleWindow("frmManufacturer"));
        // The request is the window name and the brand joined by one space, so the manufacturer
        // window receives the brand it should open on.
        QCOMPARE(services.navigator.requests, QStringList{"frmManufacturer Medeco"});
    }

    // Opening a system that cannot be read brings the catalogue back, which
    // still ends the run when it is closed with nothing taking over.
    void aSystemThatCannotBeReadLeavesTheCatalogueOpen()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        addSystemRows(1, "Town Hall");
        // With AllKeys dropped, the system row still lists, but the main window fails when it
        // reads keys; the one error dialog names that table.
        sql("DROP TABLE AllKeys");
        QVERIFY(ui::navigator().open(ui::Window::frmOpenFile));
        auto* catalogue = qobject_cast<frmOpenFile*>(visibleWindow("frmOpenFile"));
        QVERIFY(catalogue);
        click(catalogue->cmdOpen);
        QCOMPARE(services.dialogs.texts().size(), 1);
        QVERIFY(services.dialogs.texts().first().contains("AllKeys"));
        // The main window that could not be read is unloaded; the catalogue stays.
        QTRY_VERIFY(!loadedWindow("frmMain"));
        QVERIFY(catalogue == visibleWindow("frmOpenFile"));
        // The catalogue is not handing over to another window, so closing it is what ends the run;
        // the end count goes from 0 to 1.
        QVERIFY(!catalogue->isHandingOver());
        QVERIFY(!visibleWindow("frmMain"));
        QCOMPARE(services.end.count, 0);
        catalogue->close();
        QCOMPARE(services.end.count, 1);
    }

    void theMainWindowTellsWhatItShows()
    {
        MainFixture f;
        QVERIFY(f.w);
        ui::MainWindowLink* main = ui::navigator().mainWindow();
        // The navigator hands out the very window the fixture opened, not a copy.
        QVERIFY(main == f.w);
        clickCell(f.w, 5);
        typeKeyId(f.w, "K5");
        typeDepartment(f.w, "Stores");
        typeDescription(f.w, "Back door");
        // The header is read after the edits, so it reflects the live window and not only the
        // stored system.
        const ui::MainWindowLink::Header header = main->header();
        QCOMPARE(header.systemName, QStringLiteral("North Campus"));
        QCOMPARE(header.address, QStringLiteral("12 Mill Road"));
        QCOMPARE(header.numberOfPins, QStringLiteral("5"));
        const ui::MainWindowLink::SelectedKey key = main->selectedKey();
        QCOMPARE(key.position, 5);
        QCOMPARE(key.page, 1);
        QCOMPARE(key.cellCuts, f.w->cells().CellCuts[5]);
        QCOMPARE(key.keyId, QStringLiteral("K5"));
        QCOMPARE(key.department, QStringLiteral("Stores"));
        QCOMPARE(key.description, QStringLiteral("Back door"));
        // The system's master key lies in cell 101 + PinCount.
        QCOMPARE(main->cellCuts(106).left(5), QStringLiteral("92705"));
        // A position outside the cells, such as -1, gives the empty cut text instead of failing.
        QCOMPARE(main->cellCuts(-1), mainview::EmptyCellCuts);
        // The help topic is kept as the HelpContextID property on the help button.
        main->setHelpTopic(80);
        QCOMPARE(f.w->controls().cmdHelp->property("HelpContextID").toInt(), 80);
    }

    void aFoundKeyIsShownOnItsPage()
    {
        MainFixture f;
        QVERIFY(f.w);
        // The main window is hidden first to show that showKey brings it back.
        ui::navigator().hide(ui::Window::frmMain);
        QVERIFY(!f.w->isVisible());
        ui::navigator().mainWindow()->showKey(4, 42);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.w->controls().scrlPage->value(), 4);
        QCOMPARE(f.w->controls().lblCurrentPage->text(), QStringLiteral("4"));
        // A ones digit of 1 in the cell state marks the selected cell, whatever the tens digit
        // adds.
        QCOMPARE(f.w->cells().CellState[42] % 10, 1);
        QCOMPARE(f.w->controls().lblCuts->text(), f.w->cells().CellCuts[42]);
        QCOMPARE(store::runState().CurrentPosition, 42);
    }

    void departmentChangesReachTheCellsAndTheBox_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("selectedDepartment"); // of the selected key
        QTest::addColumn<QString>("box");                // the box afterwards
        QTest::addColumn<bool>("edited");
        QTest::newRow("renamed, key of it selected") << true << "Sales" << "STORES" << true;
        QTest::newRow("renamed, key of another selected") << true << "Works" << "WORKS" << false;
        QTest::newRow("deleted, key of it selected") << false << "Sales" << "" << false;
        QTest::newRow("deleted, key of another selected") << false << "Works" << "WORKS" << false;
    }
    void departmentChangesReachTheCellsAndTheBox()
    {
        QFETCH(bool, rename);
        QFETCH(QString, selectedDepartment);
        QFETCH(QString, box);
        QFETCH(bool, edited);
        MainFixture f;
        QVERIFY(f.w);
        // Cells 0 and 1 differ only in letter case, so a change to "SALES" has to reach both,
        // while cell 2 ("Works") must stay as it was.
        for (auto [cell, dept] : {std::pair{0, "Sales"}, std::pair{1, "SALES"}, std::pair{2, "Works"}}) {
            clickCell(f.w, cell);
            typeKeyId(f.w, QStringLiteral("K%1").arg(cell));
            typeDepartment(f.w, dept);
        }
        // Cell 0 holds a key of the changed department, cell 2 one of another.
        clickCell(f.w, selectedDepartment == "Sales" ? 0 : 2);
        // No unsaved edits before the change, so any edit flag afterwards comes from the change
        // alone.
        QVERIFY(!f.w->keyRecordChanged());
        if (rename)
            ui::navigator().mainWindow()->departmentRenamed("SALES", "Stores");
        else
            ui::navigator().mainWindow()->departmentDeleted("SALES");
        // A renamed department is stored in upper case padded to 34 characters; a deleted one
        // leaves 34 blanks.
        const QString now = rename ? store::fixedWidth("STORES", 34) : QString(34, ' ');
        QCOMPARE(f.w->cells().CellDepartment[0], now);
        QCOMPARE(f.w->cells().CellDepartment[1], now);
        QCOMPARE(f.w->cells().CellDepartment[2], store::fixedWidth("Works", 34));
        QCOMPARE(f.w->controls().cmbDepartment->currentText().trimmed(), box);
        // Only a rename that touches the selected key marks its record as edited; a delete blanks
        // the box without marking it.
        QCOMPARE(f.w->keyRecordChanged(), edited);
    }

    void withoutAMainWindowThereIsNoneToAskAndHelpStillOpens()
    {
        FreshStore fs;
        GuiServices services;
        QVERIFY(ui::navigator().mainWindow() == nullptr);
        // Help still goes to the help service with no main window, forcing the help file for topic
        // 110.
        ui::helpCall(110);
        QCOMPARE(services.help.calls.size(), 1);
        QCOMPARE(services.help.calls[0].topic, 110);
        QCOMPARE(services.help.calls[0].command, ui::HelpCommand::ForceFile);
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
