// The assignment windows from the main window's menus: a door assigned to a
// labelled key and a unit of it issued and given to a person, found in the
// store and in the main window's side lists; a department renamed on the
// way. And every delete question of these windows, asked through the real
// message box, answers No to Enter.
#include "AssignWindowKit.h"

#include <QMessageBox>
#include <QTimer>

using namespace assignkit;
using mainkit::MainFixture;

namespace {

QString col(const QString& label)
{
    return store::labelColumn(label);
}

QAction* menuEntry(frmMain* w, const QString& name)
{
    auto* a = w->findChild<QAction*>(name);
    if (!a)
        qFatal("no menu entry %s", qPrintable(name));
    return a;
}

QStringList listed(QPushButton* list, QListWidget* entriesOf)
{
    QTest::mouseClick(list, Qt::LeftButton);
    return entries(entriesOf);
}

// The real message box of the program, answered from the keyboard.
class RealBoxes {
public:
    RealBoxes()
    {
        const ui::Services doubles = ui::services();
        ui::useRealServices();
        real = ui::services().dialogs;
        ui::services() = doubles;
        saved = ui::services().dialogs;
        ui::services().dialogs = real;
    }
    ~RealBoxes() { ui::services().dialogs = saved; }

    // When the next box shows: notes it, then presses key on it.
    void answerWith(Qt::Key key)
    {
        QTimer::singleShot(0, [this, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                answerWith(key); // not shown yet
                return;
            }
            text = box->text();
            defaultIsNo =
                box->defaultButton() && box->standardButton(box->defaultButton()) == QMessageBox::No;
            QTest::keyClick(box, key);
        });
    }
    QString text;
    bool defaultIsNo = false;

private:
    ui::DialogService* real = nullptr;
    ui::DialogService* saved = nullptr;
};

} // namespace

class TestAssignRoad : public QObject {
    Q_OBJECT
private slots:
    void doorAndUnitOfALabelledKey()
    {
        MainFixture f;
        QVERIFY(f.w);
        giveKey(f.w, 0, "A1", "Sales", "Front office");
        giveKey(f.w, 4, "BM", QString(), "Block master");

        // Assignments, Doors: a new door, assigned to A1.
        menuEntry(f.w, "mnuAssignDoors")->trigger();
        auto* d = qobject_cast<frmDoors*>(visibleWindow("frmDoors"));
        QVERIFY(d);
        d->cmbDoorLabel->setEditText("101");
        d->txtDoorLocation->setText("Main building");
        d->txtDoorDescription->setText("Front door");
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QCOMPARE(entries(d->lstKeyIDs), QStringList{col("A1") + "Front office"});
        choose(d->lstKeyIDs, "A1");
        choose(d->lstAllDoors, "101");
        QTest::mouseClick(d->cmdAssignTo, Qt::LeftButton);
        QCOMPARE(entries(d->lstKeyedDoors), QStringList{col("101") + "Front door"});
        QCOMPARE(column("SELECT DoorLabel || '|' || CutsLabel || '|' || CAST(Doorid AS INTEGER) FROM Doors "
                        "WHERE SystemNumber = ?",
                        {f.n}),
                 QStringList{"101|" + col("A1") + "|10001"});
        QTest::mouseClick(d->cmdDone, Qt::LeftButton);
        QVERIFY(waitFor([] { return !loadedWindow("frmDoors"); }));

        // Assignments, Key Users: unit 1 of A1, given to a new person.
        menuEntry(f.w, "mnuAssignUsers")->trigger();
        auto* k = qobject_cast<frmKeyUsers*>(visibleWindow("frmKeyUsers"));
        QVERIFY(k);
        choose(k->lstKeyIDs, col("A1") + "-");
        k->txtUnitID->setText("1");
        QTest::mouseClick(k->cmdIssueKey, Qt::LeftButton);
        k->txtLastName->setText("Smith");
        k->txtFirstName->setText("Ann");
        k->cmbDepartment->setEditText("sales");
        QTest::mouseClick(k->cmdAddUser, Qt::LeftButton);
        choose(k->lstUnitID, "1");
        QTest::mouseClick(k->cmdAssign, Qt::LeftButton);
        QCOMPARE(entries(k->lstKeyUsers), QStringList{"1 - Smith Ann - SALES"});
        QCOMPARE(
            column("SELECT KeyID || '|' || UnitID || '|' || UnitIDNumber FROM KeyUnit WHERE SystemNumber = ?",
                   {f.n}),
            QStringList{col("A1") + "|1|100001"});
        QCOMPARE(column("SELECT KeyID || '|' || UnitID || '|' || UserID || '|' || UTUID FROM UsertoUnit "
                        "WHERE SystemNumber = ?",
                        {f.n}),
                 QStringList{col("A1") + "|1|Smith Ann - SALES|1"});
        QTest::mouseClick(k->cmdDone, Qt::LeftButton);
        QVERIFY(waitFor([] { return !loadedWindow("frmKeyUsers"); }));

        // The main window's side lists: A1's door and holder; the block
        // master over A1 opens its door too.
        clickCell(f.w, 0);
        QCOMPARE(listed(f.w->controls().cmdListDoors, f.w->controls().lstActiveDoors), QStringList{"101 Front door"});
        QCOMPARE(listed(f.w->controls().cmdListUsers, f.w->controls().lstKeyUsers), QStringList{"1-Smith Ann - SALES"});
        clickCell(f.w, 4);
        QCOMPARE(listed(f.w->controls().cmdListDoors, f.w->controls().lstActiveDoors), QStringList{"101 Front door"});
        QCOMPARE(listed(f.w->controls().cmdListUsers, f.w->controls().lstKeyUsers), QStringList{"None"});

        // Edit, Departments: SALES becomes STORES for the key and the
        // person; the unit's holder text keeps the name it was given with.
        clickCell(f.w, 0);
        menuEntry(f.w, "mnuEditDepartment")->trigger();
        auto* dep = qobject_cast<frmDepartments*>(visibleWindow("frmDepartments"));
        QVERIFY(dep);
        QCOMPARE(entries(dep->lstDepartment), QStringList{"SALES"});
        choose(dep->lstDepartment, "SALES");
        QTest::mouseClick(dep->cmdRename, Qt::LeftButton);
        dep->txtRename->setText("Stores");
        QTest::mouseClick(dep->cmdSave, Qt::LeftButton);
        QTest::mouseClick(dep->cmdExit, Qt::LeftButton);
        QVERIFY(waitFor([] { return !loadedWindow("frmDepartments"); }));
        QCOMPARE(f.w->controls().cmbDepartment->currentText().trimmed(), QString("STORES"));
        QCOMPARE(column("SELECT Department FROM KeyUsers WHERE SystemNumber = ?", {f.n}),
                 QStringList{"STORES"});
        QCOMPARE(listed(f.w->controls().cmdListUsers, f.w->controls().lstKeyUsers), QStringList{"1-Smith Ann - SALES"});
        QTest::mouseClick(f.w->controls().cmdKeyList, Qt::LeftButton);
        QCOMPARE(entries(f.w->controls().lstAllIDs).first().trimmed(), col("A1") + " STORES");

        menuEntry(f.w, "mnuAssignUsers")->trigger();
        k = qobject_cast<frmKeyUsers*>(visibleWindow("frmKeyUsers"));
        QVERIFY(k);
        QCOMPARE(entries(k->lstKeyHolders), QStringList{"Smith Ann - STORES"});
        // No message on the way but the main window's note on unsafe patterns.
        for (const QString& text : f.services.dialogs.texts())
            QCOMPARE(text,
                     QString("This Pattern is Not Recomended for use due to Safety Factor Limitation!"));
    }

    // A window left open while another system is opened (File, Open) goes
    // on acting on the system whose lists it shows.
    void windowsKeepToTheirSystem()
    {
        MainFixture f;
        giveKey(f.w, 0, "A1", "Sales", "Front office");
        const int other = createSystem("Other Site");
        const QStringList otherBefore = assignmentRows(other);
        frmDoors* d = openDoors();
        frmKeyUsers* k = openKeyUsers();
        frmDepartments* dep = openDepartments();
        store::runState().CurrentSystemNumber = other;

        d->cmbDoorLabel->setEditText("101");
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        k->txtLastName->setText("Lee");
        QTest::mouseClick(k->cmdAddUser, Qt::LeftButton);
        choose(dep->lstDepartment, "SALES");
        QTest::mouseClick(dep->cmdDelete, Qt::LeftButton);

        QCOMPARE(column("SELECT DoorLabel FROM Doors WHERE SystemNumber = ?", {f.n}), QStringList{"101"});
        QCOMPARE(column("SELECT Lastname FROM KeyUsers WHERE SystemNumber = ?", {f.n}), QStringList{"Lee"});
        QCOMPARE(mainkit::departments(f.n), QStringList{});
        QCOMPARE(assignmentRows(other), otherBefore);
        QCOMPARE(entries(d->cmbDoorLabel), QStringList{"101"});
    }

    // Each delete question, asked in the program's own message box: Enter
    // answers No and nothing is deleted; Escape answers No as well.
    void deleteQuestionsDefaultToNo_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("question");
        for (const auto& [key, name] :
             {std::pair{int(Qt::Key_Return), "Enter"}, {int(Qt::Key_Escape), "Escape"}}) {
            QTest::addRow("departments, %s", name)
                << "frmDepartments" << key << "Are you sure you want to delete SALES?";
            QTest::addRow("doors, %s", name) << "frmDoors" << key << "Are you sure you want to delete 101?";
            QTest::addRow("units, %s", name) << "unit" << key << "Are you sure you want to delete Unit # 1?";
            QTest::addRow("key users, %s", name)
                << "person" << key << "Are you sure you want to delete Smith Ann - SALES?";
        }
    }
    void deleteQuestionsDefaultToNo()
    {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(QString, question);
        MainFixture f;
        giveKey(f.w, 0, "A1", "Sales", "Front office");
        sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
            "VALUES (?, 10001, '101', 'Hall', 'Front door', ?)",
            {f.n, col("A1")});
        sql("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) "
            "VALUES (?, 1, 'Smith', 'Ann', 'SALES')",
            {f.n});
        sql("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, 100001, ?, '1')",
            {f.n, col("A1")});
        sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) "
            "VALUES (?, 1, ?, '1', 'Smith Ann - SALES')",
            {f.n, col("A1")});
        const QStringList before = assignmentRows(f.n);

        RealBoxes boxes;
        boxes.answerWith(Qt::Key(key));
        if (window == "frmDepartments") {
            frmDepartments* d = openDepartments();
            choose(d->lstDepartment, "SALES");
            QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        } else if (window == "frmDoors") {
            frmDoors* d = openDoors();
            chooseFromList(d->cmbDoorLabel, "101");
            QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        } else {
            frmKeyUsers* k = openKeyUsers();
            choose(k->lstKeyIDs, col("A1") + "-");
            choose(k->lstUnitID, "1");
            choose(k->lstKeyHolders, "Smith Ann");
            QTest::mouseClick(window == "unit" ? k->cmdDeleteUnit : k->cmdDeleteUser, Qt::LeftButton);
        }
        QCOMPARE(boxes.text, question);
        QVERIFY(boxes.defaultIsNo);
        QCOMPARE(assignmentRows(f.n), before);
    }
};

QTEST_MAIN(TestAssignRoad)
#include "tst_assignroad.moc"
