/*
 * Drives the program's first run through its real windows and then checks the store behind them. A
 * fresh store, recording GUI services and flow::startUp lead from the welcome window through
 * company details, logon, the forced password change and system creation to the catalogue and the
 * main window. Each step waits for the next named window to become visible before typing into it,
 * so the order of the windows is itself under test. A second test logs on, adds a user, and checks
 * two things: no line edit text holds either plain password or an Argon2 hash, and the user table
 * keeps only Argon2id hashes.
 */
#include "AccessKit.h"

#include "flow/WindowFlow.h"
#include "ui/Navigator.h"
#include "access/frmChangePassword.h"
#include "access/frmCompanyInfo.h"
#include "access/frmCreateFile.h"
#include "access/frmFirst.h"
#include "access/frmLogon.h"
#include "access/frmOpenFile.h"
#include "access/frmPermissions.h"
#include "access/frmStart.h"
#include "store/Scramble.h"

#include <QListWidget>
#include <QSqlQuery>

namespace {

// Waits until a window with this object name is visible, then looks it up again and casts it. The
// result is null if the window is still not visible or is not a T, which callers catch with
// QVERIFY.
template <class T>
T* waitForWindow(const QString& name)
{
    waitFor([&] { return visibleWindow(name) != nullptr; });
    return qobject_cast<T*>(visibleWindow(name));
}

// Reads every Password value of ProgramUsers straight from the store's database, not through any
// window, so the test sees exactly what the store keeps.
QStringList storedPasswords()
{
    QStringList out;
    QSqlQuery q(store::Store::db());
    q.exec("SELECT Password FROM ProgramUsers");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestFirstRun : public QObject {
    Q_OBJECT
private slots:
    // Sets both frmStart timing values to zero before any test runs, so startup does not wait on
    // them.
    void initTestCase()
    {
        frmStart::frameInterval = 0;
        frmStart::finalPause = 0;
    }

    void firstRunFromWelcomeToTheMainWindow()
    {
        FreshStore fs;
        GuiServices services;
        // Runs the program's own startup flow on the empty store; the test expects the welcome
        // window to come first.
        flow::startUp(fs.path());

        auto* welcome = waitForWindow<frmFirst>("frmFirst");
        QVERIFY(welcome);
        click(welcome->cmdOK);

        auto* company = waitForWindow<frmCompanyInfo>("frmCompanyInfo");
        QVERIFY(company);
        typeInto(company->txtCompanyName, "Acme Locks");
        typeInto(company->txtCompanySlogan, "555 0100");
        click(company->cmdSave);
        // Saving the company sets the program title at once: "Acme Locks" gives "Cylindra for Acme
        // Locks".
        QCOMPARE(store::runState().ProgramTitle, QString("Cylindra for Acme Locks"));

        auto* logon = waitForWindow<frmLogon>("frmLogon");
        QVERIFY(logon);
        // The password box must start empty, with nothing filled in for the user.
        QCOMPARE(logon->txtPassword->text(), QString());
        typeInto(logon->txtUserName, "administrator");
        typeInto(logon->txtPassword, "vintrelo");
        click(logon->cmdLogon);

        // The delivered password is changed before anything else.
        auto* change = waitForWindow<frmChangePassword>("frmChangePassword");
        QVERIFY(change);
        // The creation window must not appear before the password has been changed.
        QVERIFY(!visibleWindow("frmCreateFile"));
        typeInto(change->txtNewPassword, "acme-2026");
        typeInto(change->txtConfirmPassword, "acme-2026");
        click(change->cmdOK);

        // No system yet: straight to the creation window.
        auto* create = waitForWindow<frmCreateFile>("frmCreateFile");
        QVERIFY(create);
        QVERIFY(!visibleWindow("frmOpenFile"));
        // Waits until the creation window is active, so that the typed keys reach it rather than a
        // window behind it.
        QVERIFY(QTest::qWaitForWindowActive(create));
        typeInto(create->txtSystemName, "Main Building");
        typeInto(create->txtSystemAddress, "1 Mill Lane");
        // The brand box is an editable combo, so the keys go to its line edit just as a user's
        // typing would.
        create->txtLockBrand->setFocus();
        QTest::keyClicks(create->txtLockBrand->lineEdit(), "Schlage");
        // The test expects the new brand to be stored, and the manufacturer window to be shown,
        // only once the next field has been typed into.
        typeInto(create->txtMinimumPin, "0");
        // A brand typed for the first time is added for its pin sizes.
        QCOMPARE(fs.count("Manufacturer"), 1);
        QVERIFY(visibleWindow("frmManufacturer"));
        typeInto(create->txtNumberofPins, "5");
        typeInto(create->txtMasterKey, "98731");
        click(create->cmdCreate);
        // Creating the system must raise no message box.
        QCOMPARE(services.dialogs.texts(), QStringList());

        auto* catalogue = waitForWindow<frmOpenFile>("frmOpenFile");
        QVERIFY(catalogue);
        // The catalogue lists exactly the one system just created.
        QCOMPARE(catalogue->lstSystemFiles->count(), 1);
        QCOMPARE(catalogue->lstSystemFiles->item(0)->text(), QString("Main Building"));
        QCOMPARE(fs.scalar("SELECT LockBrand FROM KeySystem").toString(), QString("Schlage"));
        // Creating the system also generated patterns for system number 1.
        QVERIFY(countWhere("Patterns", "SystemNumber", 1) > 0);
        click(catalogue->cmdOpen);

        QVERIFY(waitForWindow<QWidget>("frmMain"));
        QCOMPARE(store::runState().CurrentSystemNumber, 1);
        QCOMPARE(store::runState().CurrentPage, 1);
        // Reaching the main window must not end the program; the logon window is hidden but stays
        // loaded.
        QCOMPARE(services.end.count, 0);
        QVERIFY(!visibleWindow("frmLogon"));
        QVERIFY(loadedWindow("frmLogon"));
    }

    void noPasswordCanBeReadBack()
    {
        FreshStore fs;
        GuiServices services;
        // Opens the logon window through the navigator instead of the startup flow, and logs on
        // with the delivered password.
        ui::navigator().open(ui::Window::frmLogon);
        auto* logon = qobject_cast<frmLogon*>(visibleWindow("frmLogon"));
        typeInto(logon->txtPassword, "vintrelo");
        click(logon->cmdLogon);
        ui::navigator().open(ui::Window::frmPermissions);
        auto* permissions = qobject_cast<frmPermissions*>(visibleWindow("frmPermissions"));
        QVERIFY(permissions);
        click(permissions->cmdAdd);
        permissions->cmbUser->setEditText("Clerk");
        permissions->txtPassword->setText("clerk-pass");
        permissions->txtConfirmPassword->setText("clerk-pass");
        click(permissions->cmdSave);
        // Each user is selected as a user would select it. activated is emitted by hand because
        // setCurrentIndex alone does not emit it. After each selection, no line edit may show
        // either plain password or any Argon2 hash.
        for (const char* name : {"Administrator", "Clerk"}) {
            const int index = permissions->cmbUser->findText(name);
            permissions->cmbUser->setCurrentIndex(index);
            emit permissions->cmbUser->activated(index);
            for (const QString& text : allLineEditTexts()) {
                QVERIFY(!text.contains("vintrelo"));
                QVERIFY(!text.contains("clerk-pass"));
                QVERIFY(!text.contains("$argon2"));
            }
        }

        const QStringList stored = storedPasswords();
        // Exactly two rows are stored: the administrator and the new clerk.
        QCOMPARE(stored.size(), 2);
        for (const QString& p : stored) {
            QVERIFY2(p.startsWith("$argon2id$"), qPrintable(p));
            QVERIFY(!p.contains("vintrelo") && !p.contains("clerk-pass"));
            // A stored value may also not equal the ScrambleText form of either password.
            QVERIFY(p != ScrambleText("vintrelo") && p != ScrambleText("clerk-pass"));
        }
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
