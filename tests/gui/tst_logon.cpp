/*
 * Drives the log-on window and the Change Password window through the navigator against a fresh
 * store, checking which window follows, which messages appear, which rights reach the run state
 * and when the program end is requested. Each test first builds a FreshStore and a GuiServices, so
 * the store and the recorded dialogs, navigator requests, help calls and end count start anew. The
 * helpers then open frmLogon, fill its two boxes and click Log On. The failure count lives in the
 * loaded frmLogon, so tests that reuse the same window pointer rely on it staying loaded after a
 * success. The pure rule check logon::checkNewPassword is also tested with no window at all.
 */
#include "AccessKit.h"

#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "access/LogOnRules.h"
#include "access/frmChangePassword.h"
#include "access/frmLogon.h"
#include "store/Passwords.h"
#include "store/RunState.h"
#include "store/Store.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <memory>

namespace {

// Expected for each refused log-on short of the last one; compared as exact text, so any change to
// the window's wording must be made here too.
const QString invalidEntry = QStringLiteral("Invalid Entry, please check User Name and Password");
// Shown once, in place of invalidEntry, on the third failure of a run, and followed by the request
// to end the program.
const QString tooMany = QStringLiteral("Multiple Invalid Entries - Exiting Program");

// Opens the window the way the program does, then finds it among the visible windows; the result
// is null if it did not show or is not an frmLogon, which is why callers QVERIFY it.
frmLogon* openLogon()
{
    ui::navigator().open(ui::Window::frmLogon);
    return qobject_cast<frmLogon*>(visibleWindow("frmLogon"));
}

// Fills the boxes with setText instead of typed keys, then presses Log On with a click, so the box
// limits apply but no key handling runs.
void logOnAs(frmLogon* w, const QString& name, const QString& password)
{
    w->txtUserName->setText(name);
    w->txtPassword->setText(password);
    click(w->cmdLogon);
}

// An account with its own rights, stored as the permissions window stores it.
void addAccount(int id, const QString& name, const QString& password, bool createSystem, bool runReports)
{
    // Only CreateSystem and RunReports come from the arguments; IssueKeys is always 1 and the
    // other rights 0. For example, addAccount(2, "Clerk", ..., false, true) stores RunReports 1
    // and CreateSystem 0. The password is hashed with store::hashPassword, so the log-on checks it
    // as it would a real one.
    sql("INSERT INTO ProgramUsers (ProgramUserID, UserName, Password, CreateSystem, ReadPrintPinning, IssueKeys, "
        "AddEditProgramUsers, AddEditKeyUsers, AlterKeyInformation, RunReports) VALUES (?, ?, ?, ?, 0, 1, 0, 0, 0, ?)",
        {id, name, store::hashPassword(password), createSystem, runReports});
}

// Gives the administration account a password of its own, as after the
// first log-on, so that a log-on goes straight on.
void ownAdministratorPassword()
{
    // Only row 1 changes; a password other than the delivered one lets the log-on skip
    // frmChangePassword.
    sql("UPDATE ProgramUsers SET Password = ? WHERE ProgramUserID = 1", {store::hashPassword("own-pass")});
}

QString storedHash(int id)
{
    // The id is formatted straight into the query, which these tests only ever do with their own
    // integer ids.
    return FreshStore::scalar(QStringLiteral("SELECT Password FROM ProgramUsers WHERE ProgramUserID = %1").arg(id))
        .toString();
}

frmChangePassword* changeWindow()
{
    // Null when no Change Password window is visible, so the tests use it both to find that window
    // and to confirm it has closed.
    return qobject_cast<frmChangePassword*>(visibleWindow("frmChangePassword"));
}

// The refusal texts of frmChangePassword that deliveredPasswordMustBeChanged expects, one for each
// kind of refused entry.
const QString emptyPassword = QStringLiteral("Type a new password.");
const QString deliveredAgain =
    QStringLiteral("The new password must differ from the password Cylindra was delivered with.");
const QString mismatch = QStringLiteral("The two passwords differ. Type the same new password in both boxes.");

} // namespace

// Each private slot is a separate Qt test; a slot with a _data partner runs once for each row that
// partner adds.
class TestLogon : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheNameAndAnEmptyPasswordBox()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openLogon();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Cylindra   Log On"));
        // The name box starts filled with the administration account's name, so only a password is
        // needed on the first run.
        QCOMPARE(w->txtUserName->text(), QString("Administrator"));
        QCOMPARE(w->txtUserName->maxLength(), 50);
        QCOMPARE(w->txtPassword->text(), QString());
        QCOMPARE(w->txtPassword->maxLength(), 50);
        QCOMPARE(w->txtPassword->echoMode(), QLineEdit::Password);
    }

    // The name must match a whole stored name but ignores case, while the password must match
    // exactly. The "HASH" row is a marker that is swapped for the stored hash before use, to show
    // that a hash typed as a password is refused.
    void nameIgnoresCaseButPasswordDoesNot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("as delivered") << "Administrator" << "vintrelo" << true;
        QTest::newRow("name in capitals") << "ADMINISTRATOR" << "vintrelo" << true;
        QTest::newRow("name in small letters") << "administrator" << "vintrelo" << true;
        QTest::newRow("password in capitals") << "Administrator" << "VINTRELO" << false;
        QTest::newRow("password one letter changed") << "Administrator" << "Vintrelo" << false;
        QTest::newRow("empty password") << "Administrator" << "" << false;
        QTest::newRow("name a prefix") << "Admin" << "vintrelo" << false;
        QTest::newRow("the stored hash typed as password") << "Administrator" << "HASH" << false;
    }
    void nameIgnoresCaseButPasswordDoesNot()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        FreshStore fs;
        GuiServices services;
        // Swaps in the real stored hash of account 1 for the marker row.
        if (password == "HASH")
            password = fs.scalar("SELECT Password FROM ProgramUsers WHERE ProgramUserID = 1").toString();
        auto* w = openLogon();
        QVERIFY(w);
        logOnAs(w, name, password);

        const auto& rs = store::runState();
        // Set after any attempt, refused or not; see everyAttemptArmsTheLogoff.
        QVERIFY(rs.AutoLogoffEnabled);
        // One failure is below the limit, so no row ends the program.
        QCOMPARE(services.end.count, 0);
        if (succeeds) {
            QVERIFY(services.dialogs.boxes.isEmpty());
            QVERIFY(rs.CreateSystem && rs.ReadPrintPinning && rs.IssueKeys && rs.AddEditProgramUsers
                    && rs.AddEditKeyUsers && rs.AlterKeyInformation && rs.RunReports);
            // Hidden, but still loaded: its failure count lasts the run.
            QVERIFY(!w->isVisible());
            // loadedWindow finds hidden windows as well, so this proves that the same object
            // survives the success.
            QCOMPARE(loadedWindow("frmLogon"), w);
        } else {
            QCOMPARE(services.dialogs.texts(), QStringList{invalidEntry});
            QCOMPARE(services.dialogs.boxes[0].icon, ui::Icon::Information);
            // A refused attempt leaves every right off, so no earlier or partial match grants
            // anything.
            QVERIFY(!rs.CreateSystem && !rs.ReadPrintPinning && !rs.IssueKeys && !rs.AddEditProgramUsers
                    && !rs.AddEditKeyUsers && !rs.AlterKeyInformation && !rs.RunReports);
            QVERIFY(w->isVisible());
            QCOMPARE(w->txtUserName->text(), name);
            // setText cuts text to maxLength, 50 here, so in the hash row only the first 50
            // characters of the hash stay in the box.
            QCOMPARE(w->txtPassword->text(), password.left(50));
            // The focus returns to the password box with its whole text selected, so the next
            // typing replaces the wrong password.
            QCOMPARE(w->focusWidget(), w->txtPassword);
            QCOMPARE(w->txtPassword->selectedText(), password.left(50));
            QVERIFY(!visibleWindow("frmCreateFile"));
        }
    }

    // Any failure counts, whether the name or the password was wrong: tries one and three fail on
    // the password, try two on the name. After two failures the end count is still 0; the third
    // adds tooMany and ends the program once.
    void thirdFailureEndsTheProgramWithOneMessage()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openLogon();
        QVERIFY(w);
        logOnAs(w, "Administrator", "wrong1");
        logOnAs(w, "Nobody", "vintrelo");
        QCOMPARE(services.end.count, 0);
        logOnAs(w, "Administrator", "wrong3");
        QCOMPARE(services.dialogs.texts(), QStringList({invalidEntry, invalidEntry, tooMany}));
        QCOMPARE(services.dialogs.boxes[2].icon, ui::Icon::Information);
        QCOMPARE(services.end.count, 1);
    }

    void afterAFailureTheFocusDependsOnWhereTheUserWasMeanwhile_data()
    {
        // Between the failure and the next try the window loses the focus:
        // to its own message box, which leaves the password box for the next
        // try, or to another window of the program, after which the user
        // starts again from the name.
        QTest::addColumn<bool>("toAMessageBox");
        QTest::addColumn<QString>("focused");
        QTest::newRow("back from a message box") << true << "txtPassword";
        QTest::newRow("back from another window") << false << "txtUserName";
    }
    void afterAFailureTheFocusDependsOnWhereTheUserWasMeanwhile()
    {
        QFETCH(bool, toAMessageBox);
        QFETCH(QString, focused);
        FreshStore fs;
        GuiServices services;
        auto* w = openLogon();
        // Waiting until the window is active makes QApplication::focusWidget meaningful; the name
        // box has the focus first.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), w->txtUserName);
        logOnAs(w, "Administrator", "wrong");
        QCOMPARE(QApplication::focusWidget(), w->txtPassword);
        {
            // A QDialog stands in for a message box and a plain QWidget for another window of the
            // program; the unique_ptr destroys it at the end of the block, before the focus is
            // checked.
            std::unique_ptr<QWidget> other(toAMessageBox ? new QDialog : new QWidget);
            other->show();
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
            other->hide();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // Only the message-box row goes on: the delivered password typed into the focused box must
        // then log on.
        if (!toAMessageBox)
            return;
        QTest::keyClicks(QApplication::focusWidget(), "vintrelo");
        click(w->cmdLogon);
        // The single box is the message from the earlier failure; the success adds none.
        QCOMPARE(services.dialogs.boxes.size(), 1);
        QVERIFY(!w->isVisible());
    }

    void failuresCountForTheWholeRun()
    {
        // A success between failures does not give new attempts: the window
        // stays loaded, and so does its count.
        FreshStore fs;
        GuiServices services;
        auto* w = openLogon();
        logOnAs(w, "Administrator", "wrong");
        logOnAs(w, "Administrator", "wrong");
        logOnAs(w, "Administrator", "vintrelo");
        QVERIFY(!w->isVisible());
        // Opening again returns the same object, so the count of 2 carries over: the next failure
        // is the third of the run.
        QCOMPARE(openLogon(), w);
        logOnAs(w, "Administrator", "wrong");
        QCOMPARE(services.end.count, 1);
        // Two invalidEntry messages then tooMany, although three wrong passwords were typed in
        // all.
        QCOMPARE(services.dialogs.texts().count(invalidEntry), 2);
    }

    void rightsComeFromTheFirstAccountWhoseNameAndPasswordMatch()
    {
        FreshStore fs;
        GuiServices services;
        // Two names that differ only in case, so "CLERK" matches both names, but only account 3's
        // password matches. Its rights apply: CreateSystem on, RunReports off, and IssueKeys on
        // because addAccount always stores it as 1.
        addAccount(2, "Clerk", "first-pass", false, true);
        addAccount(3, "clerk", "second-pass", true, false);
        auto* w = openLogon();
        logOnAs(w, "CLERK", "second-pass");
        const auto& rs = store::runState();
        QVERIFY(services.dialogs.boxes.isEmpty());
        QVERIFY(rs.CreateSystem);
        QVERIFY(!rs.RunReports);
        QVERIFY(rs.IssueKeys);
        QVERIFY(!rs.ReadPrintPinning && !rs.AddEditProgramUsers && !rs.AddEditKeyUsers && !rs.AlterKeyInformation);
    }

    void everyAttemptArmsTheLogoff()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openLogon();
        // Clearing the flag after opening shows that the attempt itself arms the log-off, not the
        // opening of the window.
        store::runState().AutoLogoffEnabled = false;
        logOnAs(w, "Administrator", "wrong");
        QVERIFY(store::runState().AutoLogoffEnabled);
    }

    void successLeadsToCatalogueOrCreation_data()
    {
        QTest::addColumn<bool>("hasSystem");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty KeySystem") << false << "frmCreateFile";
        QTest::newRow("a system stored") << true << "frmOpenFile";
    }
    void successLeadsToCatalogueOrCreation()
    {
        QFETCH(bool, hasSystem);
        QFETCH(QString, next);
        FreshStore fs;
        GuiServices services;
        // Without these rows the key system is empty and the creation window is expected instead.
        if (hasSystem)
            addSystemRows(1, "Main Building");
        // With the delivered password the Change Password window would come first and hide both of
        // the windows checked here.
        ownAdministratorPassword();
        auto* w = openLogon();
        logOnAs(w, "Administrator", "own-pass");
        QVERIFY(!visibleWindow("frmChangePassword"));
        QVERIFY(visibleWindow(next));
        // Exactly one of the two follow-on windows shows.
        QVERIFY(!visibleWindow(next == "frmOpenFile" ? "frmCreateFile" : "frmOpenFile"));
        QVERIFY(!w->isVisible());
        QCOMPARE(services.end.count, 0);
    }

    // The rules for the new password, in the order they are checked.
    void newPasswordRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<int>("fault");
        using F = logon::NewPasswordFault;
        QTest::newRow("both empty") << "" << "" << int(F::Empty);
        // The first box alone decides Empty, even when the confirmation holds text.
        QTest::newRow("only the confirmation typed") << "" << "n3w-pass" << int(F::Empty);
        QTest::newRow("the delivered one twice") << "vintrelo" << "vintrelo" << int(F::Delivered);
        // Delivered is checked before the two boxes are compared, so a wrong confirmation still
        // reports Delivered.
        QTest::newRow("the delivered one, confirmed wrong") << "vintrelo" << "other" << int(F::Delivered);
        QTest::newRow("boxes differ") << "n3w-pass" << "n3w-pas" << int(F::Mismatch);
        QTest::newRow("boxes differ in case") << "n3w-pass" << "N3W-PASS" << int(F::Mismatch);
        // The comparison with the delivered password is case-sensitive, so its capital form is
        // accepted.
        QTest::newRow("the delivered one in capitals") << "VINTRELO" << "VINTRELO" << int(F::None);
        QTest::newRow("a new one twice") << "n3w-pass" << "n3w-pass" << int(F::None);
    }
    void newPasswordRules()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(int, fault);
        // The fault is compared as int because the data column holds an int.
        QCOMPARE(int(logon::checkNewPassword(password, confirmation)), fault);
        // faultText gives text for every fault and empty text only for None.
        QCOMPARE(logon::faultText(logon::checkNewPassword(password, confirmation)).isEmpty(),
                 fault == int(logon::NewPasswordFault::None));
    }

    // A log-on with the delivered password is followed by the Change Password
    // window before anything else; each refused password says why and keeps
    // what was typed; an accepted one is stored as a hash and the run goes on.
    void deliveredPasswordMustBeChanged_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message"); // empty: accepted
        // objectName of the widget expected to hold the focus after a refusal; empty for the
        // accepted row.
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing typed") << "" << "" << emptyPassword << "txtNewPassword";
        QTest::newRow("the delivered one") << "vintrelo" << "vintrelo" << deliveredAgain << "txtNewPassword";
        QTest::newRow("boxes differ") << "n3w-pass" << "n3w-pas" << mismatch << "txtConfirmPassword";
        QTest::newRow("a new one") << "n3w-pass" << "n3w-pass" << "" << "";
    }
    void deliveredPasswordMustBeChanged()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FreshStore fs;
        GuiServices services;
        auto* logon = openLogon();
        // The name in small letters still matches, and the delivered password forces the change.
        logOnAs(logon, "administrator", "vintrelo");

        auto* w = changeWindow();
        QVERIFY(w);
        QVERIFY(!logon->isVisible());
        QVERIFY(!visibleWindow("frmCreateFile") && !visibleWindow("frmOpenFile"));
        // The last navigator request names the window, followed by 1, the id of the account that
        // logged on here.
        QCOMPARE(services.navigator.requests.last(), QString("frmChangePassword 1"));
        QCOMPARE(w->windowTitle(), QString("Cylindra - Change Password"));
        QCOMPARE(w->lblNewPassword->text(), QString("New Password"));
        QCOMPARE(w->lblConfirmPassword->text(), QString("Confirm Password"));
        QCOMPARE(w->txtNewPassword->accessibleName(), QString("New Password"));
        QCOMPARE(w->txtConfirmPassword->accessibleName(), QString("Confirm Password"));
        QCOMPARE(w->txtNewPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(w->txtConfirmPassword->echoMode(), QLineEdit::Password);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(QApplication::focusWidget(), w->txtNewPassword);

        // Real key clicks, so Tab moves the focus to the confirmation box the way a user would.
        QTest::keyClicks(w->txtNewPassword, password);
        QTest::keyClick(w->txtNewPassword, Qt::Key_Tab);
        QTest::keyClicks(w->txtConfirmPassword, confirmation);
        // Enter presses OK.
        QTest::keyClick(w->txtConfirmPassword, Qt::Key_Return);

        QCOMPARE(services.end.count, 0);
        if (!message.isEmpty()) {
            QCOMPARE(services.dialogs.texts(), QStringList{message});
            QVERIFY(w->isVisible());
            QCOMPARE(w->txtNewPassword->text(), password);
            QCOMPARE(w->txtConfirmPassword->text(), confirmation);
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            QVERIFY(!visibleWindow("frmCreateFile"));
            // A refused entry stores nothing: the stored hash still matches the delivered
            // password.
            QVERIFY(store::verifyPassword(storedHash(1), "vintrelo"));
            return;
        }
        QVERIFY(services.dialogs.boxes.isEmpty());
        QVERIFY(!changeWindow());
        // No key system yet: the creation window follows.
        QVERIFY(visibleWindow("frmCreateFile"));
        const QString hash = storedHash(1);
        // The stored value must be an Argon2id hash string; QVERIFY2 prints it when this check
        // fails.
        QVERIFY2(hash.startsWith("$argon2id$"), qPrintable(hash));
        QVERIFY(store::verifyPassword(hash, password));
        QVERIFY(!store::verifyPassword(hash, "vintrelo"));
        // The administration account keeps its name and every right.
        QCOMPARE(FreshStore::scalar("SELECT UserName FROM ProgramUsers WHERE ProgramUserID = 1").toString(),
                 QString("Administrator"));
        // Changing the password keeps the rights loaded at log-on for the run.
        QVERIFY(store::runState().CreateSystem && store::runState().AddEditProgramUsers);
    }

    // Another account given the delivered password changes its own password.
    void theAccountThatLoggedOnIsChanged()
    {
        FreshStore fs;
        GuiServices services;
        addSystemRows(1, "Main Building");
        // The account with the delivered password is id 2, so the change must land on row 2 and
        // leave row 1 as it was.
        addAccount(2, "Clerk", "vintrelo", false, true);
        auto* logon = openLogon();
        logOnAs(logon, "Clerk", "vintrelo");
        auto* w = changeWindow();
        QVERIFY(w);
        w->txtNewPassword->setText("clerk-pass");
        w->txtConfirmPassword->setText("clerk-pass");
        click(w->cmdOK);
        QVERIFY(visibleWindow("frmOpenFile"));
        QVERIFY(store::verifyPassword(storedHash(2), "clerk-pass"));
        QVERIFY(store::verifyPassword(storedHash(1), "vintrelo"));
        // The two values are joined into text, RunReports first: "10" means RunReports stays 1 and
        // CreateSystem stays 0.
        QCOMPARE(FreshStore::scalar("SELECT RunReports || CreateSystem FROM ProgramUsers WHERE ProgramUserID = 2")
                     .toString(),
                 QString("10"));
    }

    // Cancel, Escape and the frame end the log-on as Exit does; nothing is
    // stored and no further window opens.
    void leavingTheChangeEndsTheRun_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("frame") << "frame";
    }
    void leavingTheChangeEndsTheRun()
    {
        QFETCH(QString, how);
        FreshStore fs;
        GuiServices services;
        logOnAs(openLogon(), "Administrator", "vintrelo");
        // A QPointer, because closing the window may delete it; the check below accepts either a
        // deleted or a hidden window.
        QPointer<frmChangePassword> w = changeWindow();
        QVERIFY(w);
        w->txtNewPassword->setText("n3w-pass");
        if (how == "Cancel")
            click(w->cmdCancel);
        else if (how == "Escape")
            QTest::keyClick(w->txtNewPassword, Qt::Key_Escape);
        else
            w->close();
        // Each way of leaving requests the end exactly once.
        QCOMPARE(services.end.count, 1);
        QVERIFY(!w || !w->isVisible());
        QVERIFY(!visibleWindow("frmCreateFile") && !visibleWindow("frmOpenFile"));
        // The typed new password is dropped, so the delivered one still matches row 1.
        QVERIFY(store::verifyPassword(storedHash(1), "vintrelo"));
        QVERIFY(services.dialogs.boxes.isEmpty());
    }

    void changeWindowHelp()
    {
        FreshStore fs;
        GuiServices services;
        logOnAs(openLogon(), "Administrator", "vintrelo");
        auto* w = changeWindow();
        QVERIFY(w);
        click(w->cmdHelp);
        QCOMPARE(services.help.calls.size(), 1);
        // Help asks for the help file itself with topic 0, not for a particular topic.
        QCOMPARE(services.help.calls[0].command, ui::HelpCommand::ForceFile);
        QCOMPARE(services.help.calls[0].topic, 0);
    }

    void exitAndFrameEndTheProgram_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("Exit") << false;
        QTest::newRow("window frame") << true;
    }
    void exitAndFrameEndTheProgram()
    {
        QFETCH(bool, byFrame);
        FreshStore fs;
        GuiServices services;
        auto* w = openLogon();
        // Closing by the frame must behave like the Exit button: one end request and no message.
        if (byFrame)
            w->close();
        else
            click(w->cmdExit);
        QCOMPARE(services.end.count, 1);
        QVERIFY(services.dialogs.boxes.isEmpty());
    }
};

// QTEST_MAIN supplies main; the moc include is needed because a Q_OBJECT class is declared in this
// .cpp file.
QTEST_MAIN(TestLogon)
#include "tst_logon.moc"
