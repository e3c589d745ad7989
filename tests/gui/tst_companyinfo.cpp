/*
 * Exercises the company information window in both ways it is reached. On the first run, saving
 * goes on to the log-on; from the main window's Edit menu, saving edits the one CompanyInfo row
 * and leaves the main window up. The tests check the blank-filled boxes, what is stored, and the
 * program title built from the name. They also check the question asked on closing with typed
 * text, and the refusal to save over a row changed by another program. storedCompany joins the
 * four stored fields with bars, so one string comparison covers the whole row.
 */
#include "AccessKit.h"

#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "access/frmCompanyInfo.h"

namespace {

// Opens the window as the first run does and returns it, or null if it did not show.
frmCompanyInfo* openCompany()
{
    ui::navigator().openCompanyInfo(ui::CompanyInfoFrom::FirstRun);
    return qobject_cast<frmCompanyInfo*>(visibleWindow("frmCompanyInfo"));
}

// The main window on a system of its own, and the company window opened from
// its Edit, Company Info menu.
frmCompanyInfo* openFromMainWindow()
{
    // A system is created first because the main window opens on the current system. Without a
    // visible main window, this returns null.
    store::runState().CurrentSystemNumber = createSystem("Annex");
    ui::navigator().open(ui::Window::frmMain);
    if (!visibleWindow("frmMain"))
        return nullptr;
    ui::navigator().openCompanyInfo(ui::CompanyInfoFrom::MainWindow);
    return qobject_cast<frmCompanyInfo*>(visibleWindow("frmCompanyInfo"));
}

// Joins the row's four fields with bars, so four single blanks read as " | | | " and can be told
// apart from empty fields.
QString storedCompany()
{
    return FreshStore::scalar("SELECT CompanyName || '|' || CompanyAddress || '|' || CompanySlogan || '|' || "
                              "CompanyMemo FROM CompanyInfo")
        .toString();
}

} // namespace

class TestCompanyInfo : public QObject {
    Q_OBJECT
private slots:
    // Each box starts as one blank. A name left as the blank or emptied is stored as a blank
    // either way, but the title takes the name as typed: "Cylindra for " plus " " gives two
    // trailing spaces, and plus "" gives one.
    void firstRunSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing typed") << " " << " | | | " << "Cylindra for  ";
        QTest::newRow("a name") << "Acme Locks" << "Acme Locks| | | " << "Cylindra for Acme Locks";
        QTest::newRow("name emptied") << "" << " | | | " << "Cylindra for ";
    }
    void firstRunSave()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(QString, title);
        FreshStore fs;
        GuiServices services;
        // FirstRun makes the save go on to the log-on window.
        store::runState().FirstRun = true;
        auto* w = openCompany();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Cylindra - Your Company Info"));
        // Every box starts as a single blank, holds at most 50 characters and is centred.
        for (QLineEdit* box : {w->txtCompanyName, w->txtCompanyAddress, w->txtCompanySlogan, w->txtCompanyMemo}) {
            QCOMPARE(box->text(), QString(" "));
            QCOMPARE(box->maxLength(), 50);
            QCOMPARE(box->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        }
        w->txtCompanyName->setText(name);
        click(w->cmdSave);
        QCOMPARE(fs.count("CompanyInfo"), 1);
        QCOMPARE(storedCompany(), stored);
        QCOMPARE(store::runState().ProgramTitle, title);
        QVERIFY(visibleWindow("frmLogon"));
        // After a first-run save the log-on shows at once, but the company window unloads later
        // through the event loop.
        QVERIFY(waitFor([] { return !loadedWindow("frmCompanyInfo"); }));
        QCOMPARE(services.end.count, 0);
    }

    // Clicking into a box selects its blank, so typed text replaces the blank instead of following
    // it.
    void typingReplacesTheBlankOfABox()
    {
        FreshStore fs;
        GuiServices services;
        store::runState().FirstRun = true;
        auto* w = openCompany();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->txtCompanySlogan, Qt::LeftButton);
        QVERIFY(waitFor([&] { return w->txtCompanySlogan->hasSelectedText(); }));
        QTest::keyClicks(w->txtCompanySlogan, "555 0100");
        QCOMPARE(w->txtCompanySlogan->text(), QString("555 0100"));
    }

    // Escape or the frame asks a question only when a box differs from its blank, and typing the
    // blank back counts as nothing typed. Yes closes without saving; No keeps the window and its
    // text.
    void closingAsksOnlyWhenSomethingWasTyped_data()
    {
        QTest::addColumn<QString>("typed"); // into the name box; empty: nothing typed
        QTest::addColumn<bool>("byFrame");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        const int yes = int(ui::Answer::Yes), no = int(ui::Answer::No);
        QTest::newRow("nothing typed, Escape: closed, no question") << "" << false << yes << false << true;
        QTest::newRow("typed back to the blank, Escape: no question") << " " << false << yes << false << true;
        QTest::newRow("typed, Escape, No: kept with the text") << "Acme Locks" << false << no << true << false;
        QTest::newRow("typed, Escape, Yes: closed unsaved") << "Acme Locks" << false << yes << true << true;
        QTest::newRow("typed, frame, No: kept with the text") << "Acme Locks" << true << no << true << false;
        QTest::newRow("typed, frame, Yes: closed unsaved") << "Acme Locks" << true << yes << true << true;
    }
    void closingAsksOnlyWhenSomethingWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byFrame);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        FreshStore fs;
        GuiServices services;
        store::runState().FirstRun = true;
        // A QPointer becomes null once the window is deleted, which tells a destroyed window apart
        // from one that is only hidden.
        QPointer<frmCompanyInfo> w = openCompany();
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (!typed.isEmpty())
            w->txtCompanyName->setText(typed);
        // The answer is queued before the close, so the question, if it is asked, takes it.
        services.dialogs.answer(ui::Answer(answer));
        if (byFrame) {
            w->close();
        } else {
            w->txtCompanyName->setFocus();
            QTest::keyClick(w->txtCompanyName, Qt::Key_Escape);
        }
        // Deletions queued by the close are run now, so a closed window is really gone before the
        // checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(services.dialogs.texts(),
                 asked ? QStringList{"Close without saving the company information you typed?"} : QStringList{});
        if (asked)
            QCOMPARE(services.dialogs.boxes[0].buttons, ui::Buttons::YesNo);
        QCOMPARE(!w || !w->isVisible(), closed);
        if (!closed)
            QCOMPARE(w->txtCompanyName->text(), typed);
        // The first set-up goes on to the log-on once the window has gone, never before.
        QCOMPARE(visibleWindow("frmLogon") != nullptr, closed);
        // Nothing is stored and the title stays empty, however the window ended.
        QCOMPARE(fs.count("CompanyInfo"), 0);
        QCOMPARE(store::runState().ProgramTitle, QString());
        QCOMPARE(services.end.count, 0);
    }

    // Once the program is ending, closing drops typed text without asking, and the first run does
    // not go on to the log-on.
    void theEndOfTheRunClosesTypedTextWithoutAQuestion()
    {
        FreshStore fs;
        GuiServices services;
        store::runState().FirstRun = true;
        QPointer<frmCompanyInfo> w = openCompany();
        QVERIFY(w);
        w->txtCompanyName->setText("Acme Locks");
        ui::endProgram();
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(services.dialogs.boxes.isEmpty());
        QVERIFY(!w);
        QVERIFY(!visibleWindow("frmLogon"));
    }

    // From the main window, the boxes show the stored row. Saving updates that row in place and
    // renames the title, while the main window stays up and no log-on shows.
    void fromTheMainWindowItEditsTheOneRow()
    {
        FreshStore fs;
        GuiServices services;
        sql("INSERT INTO CompanyInfo VALUES ('Acme Locks', '1 Mill Lane', '555 0100', 'Since 1950')");
        store::runState().ProgramTitle = "Cylindra for Acme Locks";
        store::runState().CurrentSystemNumber = createSystem("Annex");
        ui::navigator().open(ui::Window::frmMain);
        QWidget* main = visibleWindow("frmMain");
        QVERIFY(main);
        // What the Edit, Company Info menu asks for.
        ui::navigator().openCompanyInfo(ui::CompanyInfoFrom::MainWindow);
        auto* w = qobject_cast<frmCompanyInfo*>(visibleWindow("frmCompanyInfo"));
        QVERIFY(w);
        QCOMPARE(w->txtCompanyName->text(), QString("Acme Locks"));
        QCOMPARE(w->txtCompanyAddress->text(), QString("1 Mill Lane"));
        QCOMPARE(w->txtCompanySlogan->text(), QString("555 0100"));
        QCOMPARE(w->txtCompanyMemo->text(), QString("Since 1950"));
        w->txtCompanyName->setText("Acme Keys");
        click(w->cmdSave);
        QCOMPARE(fs.count("CompanyInfo"), 1);
        QCOMPARE(storedCompany(), QString("Acme Keys|1 Mill Lane|555 0100|Since 1950"));
        QCOMPARE(store::runState().ProgramTitle, QString("Cylindra for Acme Keys"));
        QVERIFY(main->isVisible());
        QVERIFY(!visibleWindow("frmLogon"));
    }

    // Another program changes the company while it is edited here: Save is
    // refused, names the change and what was typed, and the boxes show the
    // company as stored, with what was typed on their Undo.
    void aCompanyChangedElsewhereIsNotOverwritten()
    {
        FreshStore fs;
        GuiServices services;
        sql("INSERT INTO CompanyInfo VALUES ('Acme Locks', '1 Mill Lane', '555 0100', 'Since 1950')");
        auto* w = openFromMainWindow();
        QVERIFY(w);
        // Selecting everything before typing replaces the whole name, so Undo later brings back
        // exactly "Acme Keys".
        w->txtCompanyName->selectAll();
        QTest::keyClicks(w->txtCompanyName, "Acme Keys");
        // A separate program changes only the address, between the window being shown and Save
        // being clicked.
        QVERIFY(runAsAnotherProgram(fs.path(), "UPDATE CompanyInfo SET CompanyAddress = '2 Mill Lane'"));

        click(w->cmdSave);
        // The message names the changed field with its new value, then lists every typed value,
        // including the ones left unchanged.
        QCOMPARE(services.dialogs.texts(),
                 QStringList{"The company information was changed at another workstation since it was shown. It "
                             "now holds CompanyAddress \u201c2 Mill Lane\u201d. The current values are shown now; "
                             "what you typed was not saved: Company Name \u201cAcme Keys\u201d, Company Address "
                             "\u201c1 Mill Lane\u201d, Phones or Slogan \u201c555 0100\u201d, Memo "
                             "\u201cSince 1950\u201d."});
        // Neither the typed name nor the old address is written; the row is as the other program
        // left it.
        QCOMPARE(storedCompany(), QString("Acme Locks|2 Mill Lane|555 0100|Since 1950"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtCompanyName->text(), QString("Acme Locks"));
        QCOMPARE(w->txtCompanyAddress->text(), QString("2 Mill Lane"));

        // Ctrl+Z brings the typed name back over the reloaded one. The second save then asks
        // nothing and writes the name beside the newer address.
        QTest::keyClick(w->txtCompanyName, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->txtCompanyName->text(), QString("Acme Keys"));
        click(w->cmdSave);
        QCOMPARE(services.dialogs.texts().size(), 1);
        QCOMPARE(storedCompany(), QString("Acme Keys|2 Mill Lane|555 0100|Since 1950"));
    }

    void aFirstRunClosedUnsavedThenSavedFromMainAddsTheRow()
    {
        // The first run's company window was closed without saving, so the
        // later save from the main window finds no row to edit.
        FreshStore fs;
        GuiServices services;
        auto* w = openFromMainWindow();
        QVERIFY(w);
        // With no row stored, the boxes start as blanks, as on a first run.
        QCOMPARE(w->txtCompanyName->text(), QString(" "));
        w->txtCompanyName->setText("Acme Locks");
        click(w->cmdSave);
        QVERIFY(services.dialogs.boxes.isEmpty());
        QCOMPARE(fs.count("CompanyInfo"), 1);
        // The save inserts a row, and the untouched boxes are stored as blanks.
        QCOMPARE(storedCompany(), QString("Acme Locks| | | "));
    }

    void helpOpensTheHelpFile()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openCompany();
        click(w->cmdHelp);
        // Help makes one call, and it asks for the help file itself.
        QCOMPARE(services.help.calls.size(), 1);
        QCOMPARE(services.help.calls[0].command, ui::HelpCommand::ForceFile);
    }
};

QTEST_MAIN(TestCompanyInfo)
#include "tst_companyinfo.moc"
