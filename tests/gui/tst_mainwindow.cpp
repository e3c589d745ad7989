// The main window as a whole: header, rights, menus, help, the flow to the
// other windows, and the activate sequence.
#include "MainKit.h"

#include "access/frmCompanyInfo.h"
#include "access/frmExit.h"
#include "access/frmPermissions.h"
#include "store/Queries.h"
#include "store/TextRules.h"
#include "ui/Busy.h"
#include "ui/Printer.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTimer>

using namespace mainkit;

namespace {

// Looks a name up first as a QAction and then as a QMenu, returning the menu's own action, so
// top-level menus such as mnuFile or mnuUsers can be checked for text, shortcut and enabled state
// just like menu items; it gives nullptr when the window has neither.
QAction* action(frmMain* w, const QString& name)
{
    if (auto* a = w->findChild<QAction*>(name))
        return a;
    if (auto* m = w->findChild<QMenu*>(name))
        return m->menuAction();
    return nullptr;
}

// A key system written row by row: its KeySystem row and patterns at the
// given pages (position 0 each).
int handMadeSystem(int id, const QList<int>& pages)
{
    // Writes the KeySystem row directly, bypassing createSystem: five pins from 0 to 9, increment
    // 2, safety factor 7, and a master key stored in the scrambled form ScrambleText gives.
    sql("INSERT INTO KeySystem (SystemID, SystemName, Address, LockBrand, minimumpin, MaximumPin, SafetyFactor, "
        "NumberOfPins, PinIncrement, MasterKey) VALUES (?, 'Hand made', 'Nowhere', 'Yale', 0, 9, 7, 5, 2, ?)",
        {id, ScrambleText("92705")});
    // Adds one Patterns row per listed page, so a repeated page gives repeated rows. Each row sits
    // at position 0 with master 0, and its label, department and description are blanks of 20, 34
    // and 80 characters; for id 4 the cuts are scrambled from "10121  4".
    for (int page : pages)
        sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, Label, Department, "
            "Description) VALUES (?, ?, ?, 0, 0, ?, ?, ?)",
            {id, ScrambleText(QStringLiteral("10121  %1").arg(id)), page, QString(20, ' '), QString(34, ' '),
             QString(80, ' ')});
    // Returns the id so a test can pass the result straight to openMain.
    return id;
}

} // namespace

// Each test slot builds its own FreshStore and GuiServices before opening a window. The tests then
// read the dialogs, help calls, end calls and navigator requests that GuiServices has recorded.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void loadingReadsTheSystemIntoHeaderAndRunState()
    {
        FreshStore fs;
        GuiServices services;
        // Set to a brand other than the system's, so the check below shows that loading overwrites
        // it with the loaded system's brand (Schlage).
        store::runState().CurrentLockBrand = "Medeco";
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Cylindra for Test Locks"));
        QCOMPARE(w->controls().lblSystem->text(), QStringLiteral("North Campus"));
        QCOMPARE(w->controls().lblAddress->text(), QStringLiteral("12 Mill Road"));
        QCOMPARE(w->controls().lblBrand->text(), QStringLiteral("Schlage"));
        QCOMPARE(w->controls().lblNumofPins->text(), QStringLiteral("5"));
        QCOMPARE(w->controls().lblIncrement->text(), QStringLiteral("2"));
        QCOMPARE(w->controls().lblSafety->text(), QStringLiteral("7"));
        // The header shows the master key already unscrambled, even though the store holds it
        // scrambled.
        QCOMPARE(w->masterKeyCuts(), QStringLiteral("92705"));
        QCOMPARE(store::runState().PinCount, 5);
        QCOMPARE(store::runState().CurrentLockBrand, QStringLiteral("Schlage"));
        QCOMPARE(w->controls().lblMaxPage->text(), QStringLiteral("16"));
        QCOMPARE(w->controls().lblCurrentPage->text(), QStringLiteral("1"));
        QCOMPARE(store::runState().CurrentPosition, 0);
        // The ones digit of CellState reads 1 on the selected cell, so after loading, cell 0 is
        // selected; the later tests read 0 there for a cell that is not selected.
        QCOMPARE(w->cells().CellState[0] % 10, 1);
        // Timer1 runs at 50000 ms as soon as the window is loaded.
        QCOMPARE(w->controls().Timer1->interval(), 50000);
        QVERIFY(w->controls().Timer1->isActive());
        // A busy depth of zero means loading closed every busy period it opened.
        QCOMPARE(ui::busyDepth(), 0);
        QVERIFY(!w->switchingSystem());
        // All four views of run state must stay open after loading, because the other windows read
        // through them.
        QVERIFY(store::runState().PatternsView.isOpen());
        QVERIFY(store::runState().AllKeysView.isOpen());
        QVERIFY(store::runState().DoorsView.isOpen());
        QVERIFY(store::runState().KeyUsersView.isOpen());
    }

    // Each row lists the pages of the hand-made patterns and the last page the header should show:
    // "0" with no patterns, otherwise the highest page number regardless of insertion order.
    void lastPageFollowsThePatterns_data()
    {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no patterns") << QList<int>{} << "0";
        QTest::newRow("all on page 1") << QList<int>{1, 1} << "1";
        QTest::newRow("pages out of order") << QList<int>{3, 7, 2} << "7";
    }
    void lastPageFollowsThePatterns()
    {
        QFETCH(QList<int>, pages);
        QFETCH(QString, shown);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(handMadeSystem(4, pages));
        QVERIFY(w);
        QCOMPARE(w->controls().lblMaxPage->text(), shown);
        // The scroll bar never goes below a maximum of 1. With no patterns the label reads "0" but
        // the maximum is qMax(1, 0) = 1; with pages {3, 7, 2} both read 7.
        QCOMPARE(w->controls().scrlPage->maximum(), qMax(1, shown.toInt()));
    }

    void failedLoadingSaysWhyAndReturnsToTheCatalogue()
    {
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        // System 77 was never created, so loading has no KeySystem row to read.
        frmMain* w = openMain(77); // no such system
        QVERIFY(!w || !w->isVisible());
        // The only dialog shown is the recordset message; neither the exit window nor an end of
        // the run follows, and the catalogue is shown instead.
        QCOMPARE(services.dialogs.texts(), QStringList{"No current record."});
        QCOMPARE(ui::busyDepth(), 0);
        QVERIFY(!visibleWindow("frmExit"));
        QVERIFY(visibleWindow("frmOpenFile"));
        QCOMPARE(services.end.count, 0);
        // The window was handed to the event loop for deletion, so the next
        // call loads it afresh.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Once the deferred delete has run, the slot holds no main window, so the next open builds
        // a new one rather than reusing the failed one.
        QVERIFY(ui::FormSlot<frmMain>::loaded() == nullptr);
        // Pointing run state at the real system and opening through the navigator shows that the
        // failed load left nothing behind to block a good one.
        store::runState().CurrentSystemNumber = n;
        ui::navigator().open(ui::Window::frmMain);
        QVERIFY(visibleWindow("frmMain"));
        QCOMPARE(ui::FormSlot<frmMain>::loaded()->controls().lblSystem->text(), QStringLiteral("North Campus"));
    }

    // "missing" names the one right taken away, and an empty string takes none away; the bool list
    // follows the order given beside the column.
    void rightsEnableTheMenusAndThePinningButton_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QList<bool>>("enabled"); // Edit menu, New, Pinning, Pinning Charts, Print menu
        QTest::newRow("every right") << "" << QList<bool>{true, true, true, true, true};
        QTest::newRow("no AddEditProgramUsers") << "users" << QList<bool>{false, true, true, true, true};
        QTest::newRow("no CreateSystem") << "create" << QList<bool>{true, false, true, true, true};
        // Taking away ReadPrintPinning disables both the Pinning button and the Pinning Charts
        // item, while the Print menu stays enabled.
        QTest::newRow("no ReadPrintPinning") << "read" << QList<bool>{true, true, false, false, true};
        QTest::newRow("no RunReports") << "reports" << QList<bool>{true, true, true, true, false};
    }
    void rightsEnableTheMenusAndThePinningButton()
    {
        QFETCH(QString, missing);
        QFETCH(QList<bool>, enabled);
        FreshStore fs;
        GuiServices services;
        Rights rights;
        // Each right is granted unless its keyword matches "missing", so each row turns off at
        // most one right.
        rights.addEditProgramUsers = missing != "users";
        rights.createSystem = missing != "create";
        rights.readPrintPinning = missing != "read";
        rights.runReports = missing != "reports";
        frmMain* w = openMain(createSystem(fivePins()), rights);
        QVERIFY(w);
        // mnuUsers and mnuFilePrint are reached through action() because they are looked up by
        // name and may be menus; the other three come from the controls directly.
        const QList<bool> got{action(w, "mnuUsers")->isEnabled(), w->controls().mnuFileNew->isEnabled(),
                              w->controls().cmdPinning->isEnabled(), w->controls().mnuPrintChart->isEnabled(),
                              action(w, "mnuFilePrint")->isEnabled()};
        QCOMPARE(got, enabled);
    }

    void menusCarryTheirCaptionsAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        // Columns: object name, caption with its & mnemonic, and shortcut text, where an empty
        // string means no shortcut.
        const QList<QStringList> rows{
            {"mnuFile", "&File", ""},
            {"mnuFileNew", "&New", "Ctrl+N"},
            {"mnuFileOpen", "&Open", "Ctrl+O"},
            {"mnuFilePrint", "&Print", ""},
            {"mnuPrintDoors", "&Doors by Key", ""},
            {"mnuKeysByUsers", "Keys by &Users", ""},
            {"mnuPrintKeyChart", "&Key Issue Chart", ""},
            {"mnuPrintKeys", "Key List &Chart", ""},
            {"mnuPrintChart", "&Pinning Charts", ""},
            {"mnuFilePrinter", "Printer Setup", ""},
            {"mnuFileExit", "E&xit", ""},
            {"mnuUsers", "&Edit", ""},
            {"mnuCompanyInfo", "&Company Info", ""},
            {"mnuEditDepartment", "&Departments", ""},
            {"mnuUsersAdd", "&Permissions", ""},
            {"mnuAssign", "&Assignments", ""},
            {"mnuAssignDoors", "&Doors", ""},
            {"mnuAssignUsers", "&Key Users", ""},
            {"mnuPinSizes", "&Pin Sizes", ""},
            {"mnuFind", "&Search", ""},
            {"mnuHelp", "&Help", ""},
            {"mnuHelpContents", "&Contents", ""},
            {"mnuHelpIndex", "&Index", ""},
            {"mnuLicense", "License Agreement", ""},
            {"mnuHelpAbout", "&About Cylindra", ""},
        };
        // Uses the object name as the row tag, so a failure names the menu entry.
        for (const QStringList& r : rows)
            QTest::newRow(qPrintable(r[0])) << r[0] << r[1] << r[2];
    }
    void menusCarryTheirCaptionsAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QAction* a = action(w, name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        // QKeySequence::toString gives an empty string for an action with no shortcut, which
        // matches the empty rows.
        QCOMPARE(a->shortcut().toString(), shortcut);
    }

    void buttonsCarryTheirCaptions()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QCOMPARE(w->controls().cmdPinning->text(), QStringLiteral("&Pinning"));
        QCOMPARE(w->controls().cmdLegend->text(), QStringLiteral("&Legend"));
        QCOMPARE(w->controls().cmdHelp->text(), QStringLiteral("Help"));
        QCOMPARE(w->controls().cmdExit->text(), QStringLiteral("E&xit"));
        // The three list buttons share one caption, so none of them takes an access key.
        for (QPushButton* b : {w->controls().cmdListDoors, w->controls().cmdListUsers, w->controls().cmdKeyList})
            QCOMPARE(b->text(), QStringLiteral("List"));
        // The Key ID box takes at most 12 characters, the same width the stored labels are padded
        // to in the flow tests.
        QCOMPARE(w->controls().txtKeyID->maxLength(), 12);
    }

    // Each Alt+letter of the window reaches one thing: the menu bar's menus,
    // the buttons and the labels that lead to a box share one set of keys.
    void accessKeysAreUnique()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QMap<QString, QStringList> owners;
        auto note = [&owners](const QString& text, const QString& owner) {
            // QKeySequence::mnemonic turns "&File" into Alt+F and returns an empty sequence for
            // text without an &, so captions without an access key are skipped.
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (!key.isEmpty())
                owners[key.toString()] << owner;
        };
        // Only the menu bar's own actions are counted, since items inside a menu take their letter
        // only while that menu is open. A nameless action is recorded under its text.
        for (QAction* a : w->menuBar()->actions())
            note(a->text(), a->objectName().isEmpty() ? a->text() : a->objectName());
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            note(b->text(), b->objectName());
        // A label claims a letter only when it has a buddy to pass focus to.
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy())
                note(l->text(), l->objectName());
        // Alt+H has to come from the Help menu, which proves the menu bar was scanned and the loop
        // below did not pass on an empty map.
        QVERIFY(owners.contains("Alt+H"));
        // On failure the message shows the key and every owner that shares it.
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(it.key() + ": " + it.value().join(", ")));
    }

    // Tab goes through the key's record in reading order: Key ID,
    // Department, Description, and only then to the Pinning button.
    void tabFollowsTheKeysRecord()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        // Tab moves focus only inside the active window, so the test waits for activation before
        // pressing keys.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->controls().txtKeyID->setFocus();
        const QList<QWidget*> order{w->controls().cmbDepartment, w->controls().txtDescription, w->controls().cmdPinning};
        for (QWidget* next : order) {
            // Each Tab goes to whatever widget holds focus at that moment, so the order tested is
            // the one the user actually gets.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // QTRY_COMPARE polls, because focus can change after the key event returns.
            QTRY_COMPARE(QApplication::focusWidget(), next);
        }
        // A text edit inserts a tab character by default; the description box passes Tab on to
        // focus instead, so its text stays free of tabs.
        QCOMPARE(w->controls().txtDescription->toPlainText().contains('\t'), false);
    }

    void permissionsNeedTheirRight_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("with AddEditProgramUsers") << true;
        QTest::newRow("without") << false;
    }
    void permissionsNeedTheirRight()
    {
        QFETCH(bool, right);
        FreshStore fs;
        GuiServices services;
        Rights rights;
        rights.addEditProgramUsers = right;
        frmMain* w = openMain(createSystem(fivePins()), rights);
        QVERIFY(w);
        // Triggers the menu item directly, so the test reaches the rights check even when the Edit
        // menu is disabled.
        w->controls().mnuUsersAdd->trigger();
        QCOMPARE(visibleWindow("frmPermissions") != nullptr, right);
        QCOMPARE(services.dialogs.texts(),
                 right ? QStringList{} : QStringList{"You Do Not Have Permission to Set User Paramiters"});
    }

    // Each row names what starts the help call, the topic number it must carry, and whether the
    // Index path is taken.
    void helpCallsCarryTheirTopics_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("topic");
        QTest::addColumn<bool>("index");
        QTest::newRow("Help button") << "cmdHelp" << 210 << false;
        QTest::newRow("Help, Contents") << "mnuHelpContents" << 10 << false;
        QTest::newRow("Help, Index") << "mnuHelpIndex" << 10 << true;
    }
    void helpCallsCarryTheirTopics()
    {
        QFETCH(QString, from);
        QFETCH(int, topic);
        QFETCH(bool, index);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        if (from == "cmdHelp")
            QTest::mouseClick(w->controls().cmdHelp, Qt::LeftButton);
        else
            action(w, from)->trigger();
        // Index makes two calls, ForceFile with the topic and then PartialKey, while Contents and
        // the Help button make one.
        QCOMPARE(services.help.calls.size(), index ? 2 : 1);
        QCOMPARE(services.help.calls[0].command, ui::HelpCommand::ForceFile);
        QCOMPARE(services.help.calls[0].topic, topic);
        QCOMPARE(services.help.calls[0].file, ui::helpFilePath());
        if (index)
            QCOMPARE(services.help.calls[1].command, ui::HelpCommand::PartialKey);
        // The Help button's HelpContextID property keeps the topic of the last call made.
        QCOMPARE(w->controls().cmdHelp->property("HelpContextID").toInt(), topic);
        // Other windows make the same call with their own numbers.
        frmMain::helpCall(80);
        // The static helpCall updates that same property, even when called without going through
        // the button.
        QCOMPARE(w->controls().cmdHelp->property("HelpContextID").toInt(), 80);
        QCOMPARE(services.help.calls.last().topic, 80);
    }

    void companyInfoOpensFromTheMainWindow()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        // Set beforehand so the test can show that opening Company Info from the main window
        // clears the first-run flag.
        store::runState().FirstRun = true;
        w->controls().mnuCompanyInfo->trigger();
        QVERIFY(!store::runState().FirstRun);
        auto* company = qobject_cast<frmCompanyInfo*>(visibleWindow("frmCompanyInfo"));
        QVERIFY(company);
        // The company window records that the main window opened it, and the navigator log names
        // the same opener.
        QCOMPARE(company->opener(), ui::CompanyInfoFrom::MainWindow);
        QCOMPARE(services.navigator.requests.last(), QStringLiteral("frmCompanyInfo from the main window"));
    }

    // Each row pairs a menu item with the object name of the window it opens.
    void windowsOfLaterWorkOpenAsPlaceHolders_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        const QList<QStringList> rows{
            {"mnuPrintDoors", "frmDoorsList"},       {"mnuKeysByUsers", "frmKeysbyUsers"},
            {"mnuPrintKeyChart", "frmPrintKeyPages"},
            {"mnuPrintChart", "frmPrintPinning"},    {"mnuEditDepartment", "frmDepartments"},
            {"mnuAssignDoors", "frmDoors"},          {"mnuAssignUsers", "frmKeyUsers"},
            {"mnuPinSizes", "frmManufacturer"},      {"mnuFind", "frmFindKey"},
            {"mnuLicense", "frmLicense"},            {"mnuHelpAbout", "frmAbout"},
        };
        for (const QStringList& r : rows)
            QTest::newRow(qPrintable(r[0])) << r[0] << r[1];
    }
    void windowsOfLaterWorkOpenAsPlaceHolders()
    {
        QFETCH(QString, menu);
        QFETCH(QString, window);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        action(w, menu)->trigger();
        // The opened window appears beside the main window, which stays visible.
        QVERIFY(visibleWindow(window));
        QVERIFY(w->isVisible());
        // The first word of the last navigator request is the window's object name.
        QCOMPARE(services.navigator.requests.last().section(' ', 0, 0), window);
    }

    void exitCommandsShowTheExitWindowAndKeepTheMainWindow_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("Exit button") << true;
        QTest::newRow("File, Exit") << false;
    }
    void exitCommandsShowTheExitWindowAndKeepTheMainWindow()
    {
        QFETCH(bool, button);
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        if (button)
            QTest::mouseClick(w->controls().cmdExit, Qt::LeftButton);
        else
            w->controls().mnuFileExit->trigger();
        // Both ways of exiting show the exit window, and neither hides or ends the main window.
        QVERIFY(visibleWindow("frmExit"));
        QVERIFY(w->isVisible());
    }

    // Enter presses the default button and Escape the Cancel or Exit of the
    // windows the main window opens, from the box the user is typing in.
    void enterAndEscapeInTheWindowsItOpens_data()
    {
        // "window" may carry "/widget" to name the control that gets focus before the key; "key"
        // is either Return or Escape.
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        // The exit window opens with the focus on Cancel: Enter leaves the
        // program only from OK, as ending loses what was not saved.
        QTest::newRow("exit window, Enter as it opens: Cancel") << "frmExit" << int(Qt::Key_Return);
        // Here cmdOK is given focus, so Enter presses OK and the run ends.
        QTest::newRow("exit window, Enter on OK: ends") << "frmExit/cmdOK" << int(Qt::Key_Return);
        QTest::newRow("exit window, Escape: Cancel") << "frmExit" << int(Qt::Key_Escape);
        QTest::newRow("company window, Enter: Save Info") << "frmCompanyInfo" << int(Qt::Key_Return);
        QTest::newRow("company window, Escape, asked, Yes: closed unsaved") << "frmCompanyInfo" << int(Qt::Key_Escape);
        QTest::newRow("permissions, Enter: Save") << "frmPermissions" << int(Qt::Key_Return);
        QTest::newRow("permissions, Escape: Exit") << "frmPermissions" << int(Qt::Key_Escape);
        QTest::newRow("catalogue, Enter: Open") << "frmOpenFile" << int(Qt::Key_Return);
        QTest::newRow("catalogue, Escape: closed, the run ends") << "frmOpenFile" << int(Qt::Key_Escape);
    }
    void enterAndEscapeInTheWindowsItOpens()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        // The text after '/' is the widget to focus, empty when there is none; "window" keeps only
        // the part before it.
        const QString focus = window.section('/', 1);
        window = window.section('/', 0, 0);
        // Every row uses either Return or Escape, so false here means Escape.
        const bool enter = key == Qt::Key_Return;
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        frmMain* w = openMain(n);
        QVERIFY(w);
        // Opens the window under test the way a user would; the catalogue is reached through File,
        // Open.
        if (window == "frmExit")
            QTest::mouseClick(w->controls().cmdExit, Qt::LeftButton);
        else if (window == "frmCompanyInfo")
            w->controls().mnuCompanyInfo->trigger();
        else if (window == "frmPermissions")
            w->controls().mnuUsersAdd->trigger();
        else
            w->controls().mnuFileOpen->trigger();
        // QPointer turns null if the key deletes the window, which the "gone" check below relies
        // on.
        QPointer<QWidget> shown = visibleWindow(window);
        QVERIFY(shown);
        // Keys reach a window only once it is active, so the test activates the window and waits
        // for it.
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        // Typing in the window's first box, as a user does before the key.
        auto* box = shown->findChildren<QLineEdit*>().value(0, nullptr);
        // The company name gets text so that Escape has typed data to lose, which triggers the
        // question checked below.
        if (window == "frmCompanyInfo") {
            box = static_cast<frmCompanyInfo*>(shown.data())->txtCompanyName;
            box->setText("Harbour Locks");
        } else if (window == "frmPermissions") {
            box = static_cast<frmPermissions*>(shown.data())->txtPassword;
            box->setText("new1");
        }
        // The exit window has no line edit, so the target becomes its focus widget, which must be
        // Cancel as the window opens.
        QWidget* target = box ? static_cast<QWidget*>(box) : shown->focusWidget();
        if (window == "frmExit")
            QCOMPARE(target->objectName(), QStringLiteral("cmdCancel"));
        // A widget named after '/' takes the place of the box the user would type in.
        if (!focus.isEmpty())
            target = shown->findChild<QWidget*>(focus);
        // Falls back to the window itself when neither a box nor a named widget exists.
        if (!target)
            target = shown;
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // Runs the pending deleteLater calls, so a window closed by the key is deleted and the
        // QPointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A window counts as gone whether it was deleted or only hidden.
        const bool gone = !shown || !shown->isVisible();
        if (window == "frmExit") {
            // The run ends only when OK held focus; in that row, whether the windows are still
            // shown is not checked.
            const bool ends = focus == "cmdOK";
            QCOMPARE(services.end.count, ends ? 1 : 0);
            if (!ends) {
                QVERIFY(gone);
                QVERIFY(w->isVisible());
            }
        } else if (window == "frmCompanyInfo") {
            // The typed name is dropped only after a question (answered Yes here).
            QCOMPARE(services.dialogs.texts(),
                     enter ? QStringList{}
                           : QStringList{"Close without saving the company information you typed?"});
            // With Enter the info is saved and the window closes; with Escape it closes after the
            // question is answered Yes.
            QVERIFY(gone);
            // Saving writes one CompanyInfo row and sets the title to "Cylindra for " plus the
            // typed name; Escape leaves both untouched.
            QCOMPARE(fs.count("CompanyInfo"), enter ? 1 : 0);
            QCOMPARE(store::runState().ProgramTitle,
                     enter ? QStringLiteral("Cylindra for Harbour Locks") : QStringLiteral("Cylindra for Test Locks"));
        } else if (window == "frmPermissions") {
            // Save checks the two password boxes: only one was typed in.
            QCOMPARE(services.dialogs.texts(),
                     enter ? QStringList{"Password must match ConfirmPassword"} : QStringList{});
            // Enter shows the mismatch message and keeps the window open, while Escape closes it
            // and leaves the main window showing.
            QCOMPARE(gone, !enter);
            if (!enter)
                QVERIFY(w->isVisible());
        } else {
            // From the catalogue, Escape ends the run once, and Enter opens the selected system so
            // the main window shows again.
            QCOMPARE(services.end.count, enter ? 0 : 1);
            if (enter)
                QVERIFY(visibleWindow("frmMain"));
        }
    }

    void closingByTheFrameLeadsToTheExitWindowAndCancelBringsTheSystemBack()
    {
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins(), "Harbour");
        frmMain* w = openMain(n);
        QVERIFY(w);
        // Moves away from page 1 so the test can show that the page survives the window being
        // unloaded.
        w->controls().scrlPage->setValue(5);
        w->close();
        // Closing from the frame unloads the main window before the exit window is used.
        QVERIFY(waitFor([] { return ui::FormSlot<frmMain>::loaded() == nullptr; }));
        auto* exitWindow = qobject_cast<frmExit*>(visibleWindow("frmExit"));
        QVERIFY(exitWindow);
        QTest::mouseClick(exitWindow->cmdCancel, Qt::LeftButton);
        // Cancel loads a new main window on the same system and page, and the run keeps going.
        frmMain* again = ui::FormSlot<frmMain>::loaded();
        QVERIFY(again);
        QVERIFY(again->isVisible());
        QCOMPARE(again->controls().lblSystem->text(), QStringLiteral("Harbour"));
        QCOMPARE(again->controls().lblCurrentPage->text(), QStringLiteral("5"));
        QCOMPARE(services.end.count, 0);
    }

    // File, New drops the selected key's edit; File, Open saves it first.
    void fileNewAndOpenHandOver_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("label");
        // With New the typed ID is dropped, so the stored label stays the 20 blanks it had. With
        // Open it is saved and padded to 12 characters.
        QTest::newRow("File, New") << false << "frmCreateFile" << QString(20, ' ');
        QTest::newRow("File, Open") << true << "frmOpenFile" << "KEPT        ";
    }
    void fileNewAndOpenHandOver()
    {
        QFETCH(bool, open);
        QFETCH(QString, window);
        QFETCH(QString, label);
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        frmMain* w = openMain(n);
        QVERIFY(w);
        clickCell(w, 0);
        typeKeyId(w, "KEPT");
        // Keeps the cuts of cell 0 so the pattern can be found in the store once the window is
        // gone.
        const QString digits = digitsOf(w, 0);
        (open ? w->controls().mnuFileOpen : w->controls().mnuFileNew)->trigger();
        QVERIFY(visibleWindow(window));
        QVERIFY(!visibleWindow("frmExit"));
        // Waits for the main window to unload before reading the store, so whatever it saves on
        // leaving has already happened.
        QVERIFY(waitFor([] { return ui::FormSlot<frmMain>::loaded() == nullptr; }));
        QCOMPARE(patternsWithCuts(n, digits).first().label, label);
    }

    void printerSetupWorksOnTheRunsPrinter()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QList<QPrinter*> seen;
        // The hook records which printer it was handed and reports success only when the dialog's
        // parent is the main window.
        ui::setPrinterSetupDialog([&](QPrinter& printer, QWidget* parent) {
            seen << &printer;
            return parent == w;
        });
        w->controls().mnuFilePrinter->trigger();
        w->controls().mnuFilePrinter->trigger();
        // An empty function restores the normal dialog, so later tests are not affected by this
        // hook.
        ui::setPrinterSetupDialog({});
        // Both calls hand over the same ui::printer() object, so a setting chosen once carries
        // over to the next use.
        QCOMPARE(seen, (QList<QPrinter*>{&ui::printer(), &ui::printer()}));
    }

    void pinningSavesFirstAndRefusesUnsafeKeysWithoutId_data()
    {
        QTest::addColumn<bool>("unsafe");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        // A cell whose cuts end in '*' counts as unsafe here. Only an unsafe cell without an ID is
        // refused, and giving it an ID lets the chart open.
        QTest::newRow("safe key without ID") << false << "" << true;
        QTest::newRow("unsafe key without ID") << true << "" << false;
        QTest::newRow("unsafe key given an ID") << true << "PIN1" << true;
    }
    void pinningSavesFirstAndRefusesUnsafeKeysWithoutId()
    {
        QFETCH(bool, unsafe);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        frmMain* w = openMain(n);
        QVERIFY(w);
        int cell = -1;
        // Takes the first cell among 0 to 79 whose unsafe mark matches the row; the check after
        // the loop fails when no such cell exists.
        for (int k = 0; k < 80 && cell < 0; ++k)
            if (w->cells().CellCuts[k].endsWith('*') == unsafe)
                cell = k;
        QVERIFY(cell >= 0);
        clickCell(w, cell);
        // Clears the dialogs recorded so far, so only what the Pinning click shows is compared.
        services.dialogs.boxes.clear();
        if (!typed.isEmpty())
            typeKeyId(w, typed);
        QTest::mouseClick(w->controls().cmdPinning, Qt::LeftButton);
        QCOMPARE(visibleWindow("frmPinningChart") != nullptr, opens);
        QCOMPARE(services.dialogs.texts(),
                 opens ? QStringList{}
                       : QStringList{"This Pattern is Not Recomended due to Safety Factor limitation"});
        // The typed ID reaches the store, in label-column form, before the chart opens.
        if (!typed.isEmpty())
            QCOMPARE(patternsWithCuts(n, digitsOf(w, cell)).first().label, store::labelColumn(typed));
        // In every row the key's record counts as unchanged after Pinning, whether it was saved or
        // had nothing typed.
        QVERIFY(!w->keyRecordChanged());
    }

    // Coming back from another window of the program re-selects the current
    // cell (a search may have moved it) and refreshes the department list.
    void returningFromAnotherWindowRunsTheActivateSequence()
    {
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        frmMain* w = openMain(n);
        QVERIFY(w);
        // The activate sequence runs only when the main window becomes active again, so it must be
        // active first for the return to count.
        QVERIFY(QTest::qWaitForWindowActive(w));
        ui::navigator().open(ui::Window::frmFindKey);
        QWidget* other = visibleWindow("frmFindKey");
        QVERIFY(other);
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        // Meanwhile the other window adds a department and finds a key.
        store::Recordset& departments = store::runState().DepartmentView;
        // Adds WORKSHOP through the shared department view, as the other window would, so the main
        // window has to reload its list to show it.
        departments.AddNew();
        departments.set("SystemNumber", n);
        departments.set("Department", "WORKSHOP");
        departments.Update();
        // Moves the current cell to page 3, position 42, as a search would.
        store::runState().CurrentPage = 3;
        store::runState().CurrentPosition = 42;
        other->close();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Activation is handled through events, so the test waits for the page label instead of
        // checking it at once.
        QVERIFY(waitFor([&] { return w->controls().lblCurrentPage->text() == "3"; }));
        QCOMPARE(w->controls().scrlPage->value(), 3);
        // Cell 42 is now the selected cell, and lblCuts shows its cuts.
        QCOMPARE(w->cells().CellState[42] % 10, 1);
        // WORKSHOP appears at index 0 of the department list.
        QCOMPARE(w->controls().cmbDepartment->findText("WORKSHOP"), 0);
        QCOMPARE(w->controls().lblCuts->text(), w->cells().CellCuts[42]);
    }

    void messageBoxesDoNotRunTheActivateSequence()
    {
        FreshStore fs;
        GuiServices services;
        // Real services make ui::message show an actual QMessageBox, whose closing then
        // reactivates the main window.
        ui::useRealServices();
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Had the activate sequence run, position 33 would become the selected cell.
        store::runState().CurrentPosition = 33;
        // A real message box, answered as soon as it shows.
        QTimer::singleShot(50, [] {
            // Closes any visible QMessageBox about 50 ms after the timer starts, so the call below
            // is answered without a user.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QMessageBox") && top->isVisible())
                    top->close();
        });
        // The message box takes activation from the main window, which gets it back when the box
        // closes.
        ui::message("A question in passing");
        w->activateWindow();
        // The window handles its activation as it becomes active.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The current cell was not re-selected on the way back.
        QCOMPARE(w->cells().CellState[0] % 10, 1);
        // Cell 33 stays unselected and cell 0 keeps the selection, so returning from a message box
        // did not re-select the current cell.
        QCOMPARE(w->cells().CellState[33] % 10, 0);
        // Puts the recorded services back, so later calls in this run go to the test's recorders
        // again.
        ui::services() = ui::Services{&services.dialogs, &services.help, &services.end, &services.random,
                                      &services.clock};
    }

    void timerTicksCountInactivity()
    {
        FreshStore fs;
        GuiServices services;
        frmMain* w = openMain(createSystem(fivePins()));
        QVERIFY(w);
        // Inactivity is counted with auto logoff turned on, starting from zero.
        store::runState().AutoLogoffEnabled = true;
        store::runState().InactivityCount = 0;
        // A 5 ms interval gives two ticks quickly; waitFor returns once InactivityCount reaches 2.
        w->controls().Timer1->setInterval(5);
        QVERIFY(waitFor([] { return store::runState().InactivityCount >= 2; }));
        // Stops the timer so it does not keep counting after the test has ended.
        w->controls().Timer1->stop();
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, with each _data slot
// supplying the rows for the test of the same name.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
