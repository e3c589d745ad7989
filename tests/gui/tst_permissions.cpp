/*
 * GUI tests of the permissions window that manages program accounts. Each test builds a fresh
 * store and GUI service fakes, opens the window through the navigator, drives its controls, and
 * then checks the ProgramUsers table and the message boxes the fakes recorded. The helpers in the
 * anonymous namespace read stored passwords and rights by account number, add an account through
 * the window, and write rows through a second SQLite connection, as another program on the same
 * file would. Tests that need Add, Save or Delete to act call giveAllRights before the window
 * opens; one test leaves it out to show that those buttons then do nothing.
 */
#include "AccessKit.h"

#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "access/AccountRules.h"
#include "access/frmPermissions.h"
#include "store/Passwords.h"

#include <QCheckBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLabel>

namespace {

// Opens the window through the navigator, then looks it up among the visible windows by object
// name; qobject_cast yields null if that lookup finds nothing, so callers QVERIFY the result.
frmPermissions* openPermissions()
{
    ui::navigator().open(ui::Window::frmPermissions);
    return qobject_cast<frmPermissions*>(visibleWindow("frmPermissions"));
}

// Fails with the name as its message when the account is not listed. The explicit activated signal
// is needed because setCurrentIndex alone does not emit it, so the window would not load the
// chosen account without it.
void choose(frmPermissions* w, const QString& name)
{
    const int index = w->cmbUser->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    w->cmbUser->setCurrentIndex(index);
    emit w->cmbUser->activated(index);
}

QString storedPassword(int id)
{
    // Returns the Password column exactly as stored; the tests expect an argon2id hash there,
    // never the typed text.
    return FreshStore::scalar(QString("SELECT Password FROM ProgramUsers WHERE ProgramUserID = %1").arg(id)).toString();
}

QString rightsOf(int id)
{
    // SQLite's || joins the seven flag columns into one string in the same order as boxes(). For
    // example, IssueKeys plus RunReports reads "0010001".
    return FreshStore::scalar(QString("SELECT CreateSystem || ReadPrintPinning || IssueKeys || AddEditProgramUsers || "
                                      "AddEditKeyUsers || AlterKeyInformation || RunReports FROM ProgramUsers "
                                      "WHERE ProgramUserID = %1")
                                  .arg(id))
        .toString();
}

QList<QCheckBox*> boxes(frmPermissions* w)
{
    // The order matches the columns read by rightsOf, so box i is character i of that string. The
    // third box, captioned "Alter Door Assignment Information", is the IssueKeys column.
    return {w->ckCS, w->ckRP, w->ckIK, w->ckAEPU, w->ckAEKU, w->ckAK, w->ckRR};
}

// Add, then a name, a password in both boxes and some rights, then Save.
void addAccount(frmPermissions* w, const QString& name, const QString& password, QList<QCheckBox*> checked)
{
    // Add is needed first: without it Save renames the chosen account instead of adding one (see
    // renamingTheChosenAccountWithoutAdd). Add also shows one message box, which later counts
    // include.
    click(w->cmdAdd);
    w->cmbUser->setEditText(name);
    w->txtPassword->setText(password);
    w->txtConfirmPassword->setText(password);
    // Only the listed boxes are set; the others keep the unchecked state that Add leaves them in.
    for (QCheckBox* box : checked)
        box->setChecked(true);
    click(w->cmdSave);
}

// An account row as another program writes it: no rights but reports.
QString accountRow(int id, const QString& name)
{
    // The Password value is the name followed by "-hash", not a real hash. Tests compare it
    // verbatim to prove the row was left untouched.
    return QString("INSERT INTO ProgramUsers (ProgramUserID, UserName, Password, CreateSystem, ReadPrintPinning, "
                   "IssueKeys, AddEditProgramUsers, AddEditKeyUsers, AlterKeyInformation, RunReports) "
                   "VALUES (%1, '%2', '%2-hash', 0, 0, 0, 0, 0, 0, 1)")
        .arg(id)
        .arg(name);
}

// Runs a statement on the store file through a connection of its own, as
// another program on the same store would.
bool asAnotherProgram(const QString& path, const QString& statement)
{
    bool ok = false;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "otherProgram");
        other.setDatabaseName(path);
        // Because && short-circuits, a failed open skips the statement. The result is true only
        // when both the open and the statement succeed.
        ok = other.open() && QSqlQuery(other).exec(statement);
        other.close();
    }
    QSqlDatabase::removeDatabase("otherProgram");
    return ok;
}

} // namespace

class TestPermissions : public QObject {
    Q_OBJECT
private slots:
    void controlsAndCaptions()
    {
        FreshStore fs;
        GuiServices services;
        // The flag is set before the window opens, so the label reads ON when the window loads.
        store::runState().AutoLogoffEnabled = true;
        auto* w = openPermissions();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Cylindra - Permissions"));
        const QStringList captions{"Create and Delete Key Systems", "Read and Print Key Cuts",
                                   "Alter Door Assignment Information", "Set Program User Permissions",
                                   "Alter Key Users Assignments", "Alter Key Design Information", "Run Reports"};
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(boxes(w)[i]->text(), captions[i]);
        QCOMPARE(w->txtUserID->text(), QString("Text1"));
        QVERIFY(w->txtUserID->isHidden());
        QCOMPARE(w->lblAutoLog->text(), QString("ON"));
        // A fresh store holds only the administrator, account 1. It is listed but not chosen,
        // which is why the current text is empty.
        QCOMPARE(w->cmbUser->count(), 1);
        QCOMPARE(w->cmbUser->currentText(), QString());
        QCOMPARE(w->highestUserId(), 1);
    }

    void choosingAnAccountNeverShowsItsPassword()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        addAccount(w, "Clerk", "clerk-pass", {w->ckIK});
        // The left-over text shows that choosing an account clears both password boxes rather than
        // just leaving them as they were.
        w->txtPassword->setText("left over");
        w->txtConfirmPassword->setText("left over");
        choose(w, "Clerk");
        QCOMPARE(w->txtPassword->text(), QString());
        QCOMPARE(w->txtConfirmPassword->text(), QString());
        // Clerk is the first account added after the administrator, so it gets number 2.
        QCOMPARE(w->txtUserID->text(), QString("2"));
        choose(w, "Administrator");
        QCOMPARE(w->txtPassword->text(), QString());
        // No window shows a password or its hash, whoever is chosen.
        for (const QString& text : allLineEditTexts()) {
            // Every line edit in the application is scanned, so neither the plain passwords nor
            // the argon2 hash prefix may appear anywhere.
            QVERIFY(!text.contains("vintrelo"));
            QVERIFY(!text.contains("clerk-pass"));
            QVERIFY(!text.contains("$argon2"));
        }
    }

    void administratorKeepsItsRightsGreyed()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        choose(w, "Administrator");
        for (QCheckBox* box : boxes(w)) {
            // The administrator's rights are shown partly checked and disabled, so they cannot be
            // changed from the window.
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
            QVERIFY(!box->isEnabled());
        }
        // Renamed with a new password: both change, the rights do not.
        w->cmbUser->setEditText("Boss");
        w->txtPassword->setText("new-secret");
        w->txtConfirmPassword->setText("new-secret");
        // Save still renames the administrator and rehashes its password with no message box,
        // while all seven rights stay "1111111".
        click(w->cmdSave);
        QVERIFY(services.dialogs.boxes.isEmpty());
        QCOMPARE(fs.scalar("SELECT UserName FROM ProgramUsers WHERE ProgramUserID = 1").toString(), QString("Boss"));
        QVERIFY(store::verifyPassword(storedPassword(1), "new-secret"));
        QCOMPARE(rightsOf(1), QString("1111111"));
        QCOMPARE(fs.count("ProgramUsers"), 1);
    }

    void administratorCannotBeDeleted()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        choose(w, "Administrator");
        click(w->cmdDelete);
        // Delete asks first with Yes and No, then refuses with a second message. The table keeps
        // its single row and the administrator keeps full rights.
        QCOMPARE(services.dialogs.texts(),
                 QStringList({"Are you sure you want to delete Administrator?",
                              "You Cannot Delete this Account or Change it's Permissions"}));
        QCOMPARE(services.dialogs.boxes[0].buttons, ui::Buttons::YesNo);
        QCOMPARE(fs.count("ProgramUsers"), 1);
        QCOMPARE(rightsOf(1), QString("1111111"));
    }

    // The rules of a save, without the window: which fault stops it, in
    // which order, and what the message says.
    void accountSaveRules_data()
    {
        QTest::addColumn<bool>("newAccount");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        using F = accounts::AccountFault;
        // Faults are stored as int so the column uses a built-in type. The rows fix the order of
        // the checks: a mismatch wins even over the placeholder name ("ab" against "abc"), and the
        // placeholder name wins over a short password ("ab").
        QTest::newRow("new, four characters") << true << "Bob" << "abcd" << "abcd" << int(F::None) << "";
        // New accounts need at least four characters: "abc" fails and "abcd" passes.
        QTest::newRow("new, three characters")
            << true << "Bob" << "abc" << "abc" << int(F::ShortPassword) << "You Must enter a longer Password for Bob";
        QTest::newRow("new, no password")
            << true << "Bob" << "" << "" << int(F::ShortPassword) << "You Must enter a longer Password for Bob";
        QTest::newRow("new, placeholder name")
            << true << "Add New User Name" << "ab" << "ab" << int(F::NoName) << "You Must enter a Unique User Name";
        QTest::newRow("new, boxes differ before anything else")
            << true << "Add New User Name" << "ab" << "abc" << int(F::Mismatch)
            << "Password must match ConfirmPassword";
        // For an existing account, empty boxes mean the password is kept, so no length rule
        // applies to it.
        QTest::newRow("existing, boxes empty keep the password") << false << "Bob" << "" << "" << int(F::None) << "";
        QTest::newRow("existing, any length") << false << "Bob" << "ab" << "ab" << int(F::None) << "";
        QTest::newRow("existing, boxes differ")
            << false << "Bob" << "abcd" << "abce" << int(F::Mismatch) << "Password must match ConfirmPassword";
    }
    void accountSaveRules()
    {
        QFETCH(bool, newAccount);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(int, fault);
        QFETCH(QString, message);
        const accounts::AccountFault found = accounts::checkAccountSave(newAccount, name, password, confirm);
        QCOMPARE(int(found), fault);
        // With no fault the message is empty, as the "" rows show.
        QCOMPARE(accounts::faultText(found, name), message);
    }

    void storedNamesAreCutTo50()
    {
        const QString long60 = QString(60, QLatin1Char('x'));
        // Names longer than 50 characters are cut to the first 50; shorter names pass unchanged.
        QCOMPARE(accounts::storedAccountName(long60), QString(50, QLatin1Char('x')));
        QCOMPARE(accounts::storedAccountName(QStringLiteral("Bob")), QStringLiteral("Bob"));
    }

    void newAccountRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("three characters") << "Bob" << "abc" << "abc" << "You Must enter a longer Password for Bob";
        QTest::newRow("empty password") << "Bob" << "" << "" << "You Must enter a longer Password for Bob";
        QTest::newRow("name not typed") << "Add New User Name" << "abcd" << "abcd" << "You Must enter a Unique User Name";
        QTest::newRow("boxes differ") << "Bob" << "abcd" << "abce" << "Password must match ConfirmPassword";
        QTest::newRow("four characters") << "Bob" << "abcd" << "abcd" << "";
    }
    void newAccountRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        click(w->cmdAdd);
        // Add shows its instruction, puts the placeholder name into the combo box and shows the
        // next free number, here 2.
        QCOMPARE(services.dialogs.texts(), QStringList{"Enter Unique User Name and Set Permissions then click Save"});
        QCOMPARE(w->cmbUser->currentText(), QString("Add New User Name"));
        QCOMPARE(w->txtUserID->text(), QString("2"));
        w->cmbUser->setEditText(name);
        w->txtPassword->setText(password);
        w->txtConfirmPassword->setText(confirm);
        // Only Run Reports is checked, so a successful save stores "0000001".
        w->ckRR->setChecked(true);
        click(w->cmdSave);

        if (message.isEmpty()) {
            // On success the only box is Add's own, the new row is 2, and its password is stored
            // as an argon2id hash that verifies against the typed text.
            QCOMPARE(services.dialogs.boxes.size(), 1);
            QCOMPARE(fs.count("ProgramUsers"), 2);
            QCOMPARE(fs.scalar("SELECT UserName FROM ProgramUsers WHERE ProgramUserID = 2").toString(), name);
            QCOMPARE(rightsOf(2), QString("0000001"));
            QVERIFY(storedPassword(2).startsWith("$argon2id$"));
            QVERIFY(store::verifyPassword(storedPassword(2), password));
            QCOMPARE(w->cmbUser->count(), 2);
        } else {
            // On failure the last box is the fault text, and the table still holds only the
            // administrator.
            QCOMPARE(services.dialogs.texts().last(), message);
            QCOMPARE(fs.count("ProgramUsers"), 1);
        }
    }

    void existingAccountWithEmptyBoxesKeepsItsPassword()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        addAccount(w, "Clerk", "clerk-pass", {w->ckIK});
        const QString before = storedPassword(2);
        choose(w, "Clerk");
        w->ckRR->setChecked(true);
        click(w->cmdSave);
        // Saving with empty password boxes keeps the stored hash byte for byte, while the rights
        // become IssueKeys plus RunReports, "0010001".
        QCOMPARE(storedPassword(2), before);
        QVERIFY(store::verifyPassword(storedPassword(2), "clerk-pass"));
        QCOMPARE(rightsOf(2), QString("0010001"));

        // A short password is fine for an existing account, and it is hashed.
        choose(w, "Clerk");
        w->txtPassword->setText("ab");
        w->txtConfirmPassword->setText("ab");
        click(w->cmdSave);
        // A two-character password passes for an existing account and is still hashed rather than
        // stored as typed.
        QVERIFY(storedPassword(2).startsWith("$argon2id$"));
        QVERIFY(store::verifyPassword(storedPassword(2), "ab"));
        QCOMPARE(services.dialogs.boxes.size(), 1); // only Add's own message
    }

    void alterKeyDesignAlsoGrantsReadingCuts()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        click(w->cmdAdd);
        QVERIFY(!w->ckRP->isChecked());
        w->ckAK->setChecked(true);
        // Checking Alter Key Design Information checks Read and Print Key Cuts along with it.
        QVERIFY(w->ckRP->isChecked());
        // Unchecked again by hand, it is still stored true with the design right.
        w->ckRP->setChecked(false);
        w->cmbUser->setEditText("Designer");
        w->txtPassword->setText("design");
        w->txtConfirmPassword->setText("design");
        click(w->cmdSave);
        // Even after Read and Print was unchecked by hand, the save stores both flags: character 2
        // and character 6, "0100010".
        QCOMPARE(rightsOf(2), QString("0100010"));
    }

    // The number a new account gets is taken when it is saved: an account
    // another program added meanwhile under the number the window showed
    // stays as it is, and the new one takes the next number.
    void newAccountNeverTakesAnotherProgramsAccount()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        click(w->cmdAdd);
        // The number 2 shown here is only a preview. The other program then takes 2, so the save
        // must pick 3 and leave row 2 as that program wrote it.
        QCOMPARE(w->txtUserID->text(), QString("2"));
        QVERIFY(asAnotherProgram(fs.path(), accountRow(2, "Other")));
        w->cmbUser->setEditText("Clerk");
        w->txtPassword->setText("clerk-pass");
        w->txtConfirmPassword->setText("clerk-pass");
        click(w->cmdSave);
        QCOMPARE(fs.count("ProgramUsers"), 3);
        QCOMPARE(fs.scalar("SELECT UserName || '|' || Password FROM ProgramUsers WHERE ProgramUserID = 2").toString(),
                 QString("Other|Other-hash"));
        QCOMPARE(fs.scalar("SELECT UserName FROM ProgramUsers WHERE ProgramUserID = 3").toString(), QString("Clerk"));
        QVERIFY(store::verifyPassword(storedPassword(3), "clerk-pass"));
        // After the save the window shows the number actually given, 3, not the preview.
        QCOMPARE(w->txtUserID->text(), QString("3"));

        // Add, then Delete before Save: the number shown is nobody's to delete.
        click(w->cmdAdd);
        QCOMPARE(w->txtUserID->text(), QString("4"));
        QVERIFY(asAnotherProgram(fs.path(), accountRow(4, "Late")));
        services.dialogs.answer(ui::Answer::Yes);
        // Deleting an account that is still unsaved, and answering Yes, removes nothing, even
        // though row 4 now exists under the shown number.
        click(w->cmdDelete);
        QCOMPARE(fs.scalar("SELECT UserName FROM ProgramUsers WHERE ProgramUserID = 4").toString(), QString("Late"));
        // Only the two questions were asked; every list was read.
        QCOMPARE(services.dialogs.texts(),
                 QStringList({"Enter Unique User Name and Set Permissions then click Save",
                              "Enter Unique User Name and Set Permissions then click Save",
                              "Are you sure you want to delete Add New User Name?"}));
    }

    // Another program gives the chosen account a right before Save: the save
    // is refused and names the change and what was typed, the boxes show
    // the account's rights as stored, and the next Save goes through.
    void anAccountChangedElsewhereIsNotOverwritten()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        addAccount(w, "Clerk", "clerk-pass", {w->ckIK});
        choose(w, "Clerk");
        w->ckRR->setChecked(true);
        // The other program grants CreateSystem between choosing Clerk and pressing Save. Clearing
        // the boxes afterwards means only messages from Save are counted.
        QVERIFY(runAsAnotherProgram(fs.path(), "UPDATE ProgramUsers SET CreateSystem = 1 WHERE ProgramUserID = 2"));
        services.dialogs.boxes.clear();

        click(w->cmdSave);
        // The refusal names the changed field and what was typed. "Alter Door Assignment
        // Information" is the IssueKeys right Clerk already held; Run Reports is the right just
        // checked.
        QCOMPARE(services.dialogs.texts(),
                 QStringList{"The account Clerk was changed at another workstation since it was shown. It now "
                             "holds CreateSystem \u201cyes\u201d. The current values are shown now; what you typed "
                             "was not saved: User Name \u201cClerk\u201d, rights \u201cAlter Door Assignment "
                             "Information, Run Reports\u201d."});
        // The stored rights stay CreateSystem plus IssueKeys, "1010000", and the window reloads
        // them: CreateSystem is checked and Run Reports is unchecked again.
        QCOMPARE(rightsOf(2), QString("1010000"));
        QCOMPARE(w->cmbUser->currentText(), QString("Clerk"));
        QCOMPARE(w->ckCS->checkState(), Qt::Checked);
        QCOMPARE(w->ckRR->checkState(), Qt::Unchecked);

        w->ckRR->setChecked(true);
        click(w->cmdSave);
        // The second save is not refused: the refusal from the first save stays the only box, and
        // the rights become "1010001".
        QCOMPARE(services.dialogs.texts().size(), 1);
        QCOMPARE(rightsOf(2), QString("1010001"));
    }

    void renamingTheChosenAccountWithoutAdd()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        addAccount(w, "Clerk", "clerk-pass", {});
        choose(w, "Clerk");
        w->cmbUser->setEditText("Cashier");
        // Save without Add changes the chosen row's name in place; no new row is added.
        click(w->cmdSave);
        QCOMPARE(fs.count("ProgramUsers"), 2);
        QCOMPARE(fs.scalar("SELECT UserName FROM ProgramUsers WHERE ProgramUserID = 2").toString(), QString("Cashier"));
    }

    void deletingAnAccount_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("accountsLeft");
        // Three rows exist before the delete: the administrator, Clerk and Cashier.
        QTest::newRow("No keeps it") << int(ui::Answer::No) << 3;
        QTest::newRow("Yes deletes it") << int(ui::Answer::Yes) << 2;
    }
    void deletingAnAccount()
    {
        QFETCH(int, answer);
        QFETCH(int, accountsLeft);
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        auto* w = openPermissions();
        addAccount(w, "Clerk", "clerk-pass", {});
        addAccount(w, "Cashier", "cash-pass", {});
        choose(w, "Clerk");
        services.dialogs.answer(ui::Answer(answer));
        click(w->cmdDelete);
        QCOMPARE(services.dialogs.texts().last(), QString("Are you sure you want to delete Clerk?"));
        QCOMPARE(fs.count("ProgramUsers"), accountsLeft);
        QCOMPARE(fs.count("ProgramUsers WHERE UserName = 'Cashier'"), 1);
        if (accountsLeft == 2) {
            // After a confirmed delete the account leaves the list and no account is chosen.
            QCOMPARE(w->cmbUser->findText("Clerk"), -1);
            QCOMPARE(w->cmbUser->currentText(), QString());
            // The highest number is given again after it was deleted.
            choose(w, "Cashier");
            services.dialogs.answer(ui::Answer::Yes);
            click(w->cmdDelete);
            addAccount(w, "Porter", "port-pass", {});
            // Deleting 2 and then 3 leaves 1 as the highest number, so the next account is given 1
            // + 1 = 2 again.
            QCOMPARE(fs.scalar("SELECT ProgramUserID FROM ProgramUsers WHERE UserName = 'Porter'").toInt(), 2);
        }
    }

    void withoutTheRightAddSaveAndDeleteDoNothing()
    {
        FreshStore fs;
        GuiServices services;
        // giveAllRights is left out, so the current user lacks the right to change accounts.
        auto* w = openPermissions();
        choose(w, "Administrator");
        w->cmbUser->setEditText("Intruder");
        w->txtPassword->setText("x");
        w->txtConfirmPassword->setText("x");
        click(w->cmdSave);
        click(w->cmdAdd);
        click(w->cmdDelete);
        // Save, Add and Delete all return without a message box, and both the administrator's name
        // and its password stay as seeded.
        QVERIFY(services.dialogs.boxes.isEmpty());
        QCOMPARE(fs.scalar("SELECT UserName FROM ProgramUsers").toString(), QString("Administrator"));
        QVERIFY(store::verifyPassword(storedPassword(1), "vintrelo"));
    }

    void autoLogoffSwitches()
    {
        FreshStore fs;
        GuiServices services;
        store::runState().AutoLogoffEnabled = true;
        auto* w = openPermissions();
        // Each click flips the shared run-state flag and relabels the button's caption to match.
        click(w->cmdAutoLog);
        QVERIFY(!store::runState().AutoLogoffEnabled);
        QCOMPARE(w->lblAutoLog->text(), QString("OFF"));
        click(w->cmdAutoLog);
        QVERIFY(store::runState().AutoLogoffEnabled);
        QCOMPARE(w->lblAutoLog->text(), QString("ON"));
    }

    void exitHidesAndKeepsTheWindowAsLeft()
    {
        FreshStore fs;
        GuiServices services;
        giveAllRights();
        // Opened from the main window, it goes back there.
        store::runState().CurrentSystemNumber = createSystem("Annex");
        ui::navigator().open(ui::Window::frmMain);
        QWidget* main = visibleWindow("frmMain");
        QVERIFY(main);
        auto* w = openPermissions();
        choose(w, "Administrator");
        w->cmbUser->setEditText("typed but not saved");
        // The main window is hidden before Exit, so its being visible afterwards shows that Exit
        // brought it back.
        main->hide();
        click(w->cmdExit);
        QVERIFY(!w->isVisible());
        QVERIFY(main->isVisible());
        // Reopening returns the same object with the unsaved text still in it, because Exit hides
        // the window rather than deleting it.
        QCOMPARE(openPermissions(), w);
        QCOMPARE(w->cmbUser->currentText(), QString("typed but not saved"));
        QCOMPARE(w->txtUserID->text(), QString("1"));
    }

    void helpOpensTheHelpFile()
    {
        FreshStore fs;
        GuiServices services;
        auto* w = openPermissions();
        click(w->cmdHelp);
        // Help makes exactly one call to the help service, with the program's help file and the
        // ForceFile command.
        QCOMPARE(services.help.calls.size(), 1);
        QCOMPARE(services.help.calls[0].file, ui::helpFilePath());
        QCOMPARE(services.help.calls[0].command, ui::HelpCommand::ForceFile);
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPermissions)
#include "tst_permissions.moc"
