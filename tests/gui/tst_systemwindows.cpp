// Windows bound to the system they were opened on (doors, key users,
// departments, find, pinning): their captions name that system, they go
// with it when the main window opens another one (asking first about typed
// text, No keeping everything as it was), and their lists follow what
// another window changes in the store without losing what is typed.
#include "AssignWindowKit.h"

#include "access/frmOpenFile.h"
#include "mainview/frmFindKey.h"
#include "mainview/frmPinningChart.h"
#include "ui/SystemWindow.h"

#include <QLineEdit>

using namespace assignkit;
using mainkit::MainFixture;

namespace {

QString col(const QString& label)
{
    return store::labelColumn(label);
}

const QStringList boundWindows{"frmDoors", "frmKeyUsers", "frmDepartments", "frmFindKey", "frmPinningChart"};

// North Campus (the main window's) with A1 of SALES at cell 0 and a key
// user of SALES; South Yard with B7 at cell 0.
struct TwoSystems : MainFixture {
    int other = 0;
    TwoSystems()
    {
        giveKey(w, 0, "A1", "Sales", "front");
        sql("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
            "VALUES (?, 1, 'Smith', 'Ann', 'SALES')",
            {n});
        other = createSystem("South Yard");
        sql("UPDATE Patterns SET Label = ?, Description = 'yard' WHERE SystemNumber = ? AND PageNumber = 1 "
            "AND Position = 0",
            {col("B7"), other});
        clickCell(w, 0);
        services.dialogs.boxes.clear();
    }
    QWidget* open(ui::Window window)
    {
        ui::navigator().open(window);
        return visibleWindow(ui::windowName(window));
    }
    void openEveryBoundWindow()
    {
        for (ui::Window window : {ui::Window::frmDoors, ui::Window::frmKeyUsers, ui::Window::frmDepartments,
                                  ui::Window::frmFindKey, ui::Window::frmPinningChart})
            if (!open(window))
                qFatal("%s did not open", qPrintable(ui::windowName(window)));
        services.dialogs.boxes.clear();
    }
};

bool noneLoaded(const QStringList& names)
{
    for (const QString& name : names)
        if (loadedWindow(name))
            return false;
    return true;
}

// Types text into a box of a window as a person does; the departments
// window's rename box is reached through Rename first.
void typeInto(QWidget* window, const QString& box, const QString& text)
{
    if (auto* d = qobject_cast<frmDepartments*>(window)) {
        choose(d->lstDepartment, "SALES");
        QTest::mouseClick(d->cmdRename, Qt::LeftButton);
    }
    auto* edit = window->findChild<QLineEdit*>(box);
    if (!edit)
        if (auto* combo = window->findChild<QComboBox*>(box))
            edit = combo->lineEdit();
    if (!edit)
        qFatal("no box %s", qPrintable(box));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString boxText(QWidget* window, const QString& box)
{
    if (auto* edit = window->findChild<QLineEdit*>(box))
        return edit->text();
    return window->findChild<QComboBox*>(box)->currentText();
}

} // namespace

class TestSystemWindows : public QObject {
    Q_OBJECT
private slots:
    void captionRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("a name") << "North Campus" << "Cylindra - Doors - North Campus";
        QTest::newRow("blanks around the name") << "  North Campus  " << "Cylindra - Doors - North Campus";
        QTest::newRow("a blank name") << "   " << "Cylindra - Doors";
        QTest::newRow("no name") << "" << "Cylindra - Doors";
    }
    void captionRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QCOMPARE(ui::systemCaption(QStringLiteral("Cylindra - Doors"), name), caption);
    }

    // Each window says in its caption which system it shows and writes.
    void captionsNameTheSystem_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("doors") << int(ui::Window::frmDoors) << "Cylindra - Doors - North Campus";
        QTest::newRow("key users") << int(ui::Window::frmKeyUsers) << "Cylindra - Key Users - North Campus";
        QTest::newRow("departments") << int(ui::Window::frmDepartments)
                                     << "Cylindra - Departments - North Campus";
        QTest::newRow("find") << int(ui::Window::frmFindKey) << "Cylindra - Find Key or User - North Campus";
        QTest::newRow("pinning") << int(ui::Window::frmPinningChart)
                                 << "Cylindra - Pinning Pattern - North Campus";
    }
    void captionsNameTheSystem()
    {
        QFETCH(int, window);
        QFETCH(QString, caption);
        TwoSystems f;
        QWidget* shown = f.open(ui::Window(window));
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), caption);
    }

    // File, Open: every window of the old system goes with it, the pinning
    // window too (its OK would otherwise open the old system again over
    // the catalogue). The windows opened afterwards show the new system.
    void windowsGoWithTheirSystem()
    {
        TwoSystems f;
        f.openEveryBoundWindow();
        f.w->controls().mnuFileOpen->trigger();
        QVERIFY(waitFor([] { return noneLoaded(boundWindows); }));
        QVERIFY(f.services.dialogs.boxes.isEmpty());

        auto* catalogue = qobject_cast<frmOpenFile*>(visibleWindow("frmOpenFile"));
        QVERIFY(catalogue);
        const QList<QListWidgetItem*> south = catalogue->lstSystemFiles->findItems("South Yard", Qt::MatchExactly);
        QCOMPARE(south.size(), 1);
        catalogue->lstSystemFiles->setCurrentItem(south.first());
        QTest::mouseClick(catalogue->cmdOpen, Qt::LeftButton);
        QVERIFY(waitFor([] { return visibleWindow("frmMain") != nullptr; }));
        QCOMPARE(qobject_cast<frmMain*>(visibleWindow("frmMain"))->controls().lblSystem->text(), QString("South Yard"));

        frmDoors* d = openDoors();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Cylindra - Doors - South Yard"));
        QCOMPARE(entries(d->lstKeyIDs), QStringList{col("B7") + "yard"});
        frmKeyUsers* k = openKeyUsers();
        QVERIFY(k);
        QCOMPARE(entries(k->lstKeyHolders), QStringList{});
    }

    // A window holding typed text asks before it goes; No is the default
    // answer and keeps the old system open with every window and its text.
    void typedTextIsAskedAbout_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("box");
        QTest::newRow("a door's location") << int(ui::Window::frmDoors) << "txtDoorLocation";
        QTest::newRow("a new door label") << int(ui::Window::frmDoors) << "cmbDoorLabel";
        QTest::newRow("a key user's last name") << int(ui::Window::frmKeyUsers) << "txtLastName";
        QTest::newRow("a unit ID") << int(ui::Window::frmKeyUsers) << "txtUnitID";
        QTest::newRow("a department's new name") << int(ui::Window::frmDepartments) << "txtRename";
        QTest::newRow("a Key ID to find") << int(ui::Window::frmFindKey) << "txtLabel";
    }
    void typedTextIsAskedAbout()
    {
        QFETCH(int, window);
        QFETCH(QString, box);
        TwoSystems f;
        f.openEveryBoundWindow();
        QWidget* typed = visibleWindow(ui::windowName(ui::Window(window)));
        typeInto(typed, box, "Q9");
        const QString caption = typed->windowTitle();

        f.services.dialogs.answer(ui::Answer::No);
        f.w->controls().mnuFileOpen->trigger();
        QCOMPARE(f.services.dialogs.texts(),
                 QStringList{"The window \"" + caption
                             + "\" holds text you typed that is not saved. Close it and lose that text?"});
        QCOMPARE(f.services.dialogs.boxes.first().buttons, ui::Buttons::YesNo);
        // No: nothing changed.
        QVERIFY(!visibleWindow("frmOpenFile"));
        QVERIFY(visibleWindow("frmMain"));
        for (const QString& name : boundWindows)
            QVERIFY2(visibleWindow(name), qPrintable(name));
        QCOMPARE(boxText(typed, box), QString("Q9"));
        QCOMPARE(store::runState().CurrentSystemNumber, f.n);

        // Yes: every window goes, and the catalogue shows.
        f.services.dialogs.boxes.clear();
        f.services.dialogs.answer(ui::Answer::Yes);
        f.w->controls().mnuFileOpen->trigger();
        QCOMPARE(f.services.dialogs.boxes.size(), 1);
        QVERIFY(waitFor([] { return noneLoaded(boundWindows); }));
        QVERIFY(visibleWindow("frmOpenFile"));
    }

    // File, New leaves the system too.
    void fileNewAsksAsWell()
    {
        TwoSystems f;
        frmDoors* d = openDoors();
        typeInto(d, "txtDoorLocation", "Hall");
        f.services.dialogs.answer(ui::Answer::No);
        f.w->controls().mnuFileNew->trigger();
        QCOMPARE(f.services.dialogs.boxes.size(), 1);
        QVERIFY(!visibleWindow("frmCreateFile"));
        QVERIFY(visibleWindow("frmDoors"));
        QCOMPARE(d->txtDoorLocation->text(), QString("Hall"));
    }

    // A rename in the departments window reaches an open key users window:
    // it shows and assigns the new holder text, its Delete User deletes,
    // and what is typed in its boxes stays.
    void renamedDepartmentReachesKeyUsers()
    {
        TwoSystems f;
        frmKeyUsers* k = openKeyUsers();
        QVERIFY(k);
        QCOMPARE(entries(k->lstKeyHolders), QStringList{"Smith Ann - SALES"});
        typeInto(k, "txtLastName", "Lee");

        frmDepartments* d = openDepartments();
        choose(d->lstDepartment, "SALES");
        QTest::mouseClick(d->cmdRename, Qt::LeftButton);
        d->txtRename->setText("STORES");
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QCOMPARE(column("SELECT Department FROM KeyUsers WHERE SystemNumber = ?", {f.n}), QStringList{"STORES"});

        QVERIFY(waitFor([&] { return entries(k->lstKeyHolders) == QStringList{"Smith Ann - STORES"}; }));
        QCOMPARE(k->txtLastName->text(), QString("Lee"));
        QVERIFY(entries(k->cmbDepartment).contains("STORES"));
        QVERIFY(!entries(k->cmbDepartment).contains("SALES"));

        choose(k->lstKeyHolders, "Smith Ann");
        QTest::mouseClick(k->cmdDeleteUser, Qt::LeftButton);
        QCOMPARE(column("SELECT Lastname FROM KeyUsers WHERE SystemNumber = ?", {f.n}), QStringList{});
        QCOMPARE(entries(k->lstKeyHolders), QStringList{});
    }

    // A Key ID changed in the main window reaches an open doors window: the
    // old ID is no longer offered (nor chosen), and the boxes keep their text.
    void changedKeyIdReachesDoors()
    {
        TwoSystems f;
        sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
            "VALUES (?, 10001, '101', 'Hall', 'Front door', ?)",
            {f.n, col("")});
        frmDoors* d = openDoors();
        QVERIFY(d);
        QCOMPARE(entries(d->lstKeyIDs), QStringList{col("A1") + "front"});
        choose(d->lstKeyIDs, col("A1"));
        typeInto(d, "cmbDoorLabel", "102");
        typeInto(d, "txtDoorLocation", "Dock");

        giveKey(f.w, 0, "A2");
        // The key's description is written back at its full width.
        QVERIFY(waitFor([&] {
            return entries(d->lstKeyIDs).size() == 1 && entries(d->lstKeyIDs).first().trimmed() == col("A2") + "front";
        }));
        QCOMPARE(d->cmbDoorLabel->currentText(), QString("102"));
        QCOMPARE(d->txtDoorLocation->text(), QString("Dock"));
        QVERIFY(d->lstKeyIDs->selectedItems().isEmpty());

        // The door goes to no label that no key holds.
        choose(d->lstAllDoors, col("101"));
        QTest::mouseClick(d->cmdAssignTo, Qt::LeftButton);
        QCOMPARE(column("SELECT CutsLabel FROM Doors WHERE SystemNumber = ?", {f.n}), QStringList{col("")});
    }

    // A key user deleted behind the window's back (by another program):
    // Delete User says that nothing was deleted and shows the list as it is.
    void deletingAUserGoneSaysSo()
    {
        TwoSystems f;
        frmKeyUsers* k = openKeyUsers();
        QVERIFY(k);
        sql("DELETE FROM KeyUsers WHERE SystemNumber = ?", {f.n});
        choose(k->lstKeyHolders, "Smith Ann");
        QTest::mouseClick(k->cmdDeleteUser, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(),
                 (QStringList{"Are you sure you want to delete Smith Ann - SALES?",
                              "Smith Ann - SALES is no longer a key user; nothing was deleted."}));
        QCOMPARE(entries(k->lstKeyHolders), QStringList{});
    }
};

QTEST_MAIN(TestSystemWindows)
#include "tst_systemwindows.moc"
