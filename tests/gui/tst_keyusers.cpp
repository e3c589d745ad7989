// The key users window: its controls and lists, the key caption, adding
// people (and departments), issuing units, giving them to people and taking
// them back by button and by double-click, deleting units and people with
// their questions, the right to edit key users, store failures and the
// keyboard.
#include "AssignWindowKit.h"

#include <QAccessible>

using namespace assignkit;
using mainkit::MainFixture;

namespace {

// Gives the label column text used both as the KeyID value in the key-user tables and to pick a
// key in the window's key list.
QString col(const QString& label)
{
    return store::labelColumn(label);
}
// Builds the text a key's entry has in the key list, from its label and description.
QString keyEntry(const QString& label, const QString& description)
{
    return store::keyUsersKeyEntry(label, description);
}

// System 2 (a first system is written before it), five pins: A1 ("front",
// cell 0), A10 ("wide", cell 1), the block master BM (cell 4); departments
// SALES and STORES; Smith Ann of SALES and Jones Bob of STORES; units 1 and 2
// of A1 (1 held by Smith) and 1 of A10 (held by Jones).
struct Fixture {
    // Each Fixture has its own fresh store, so no test sees another's rows.
    FreshStore fs;
    // Records the dialogs and help calls the window makes, so tests can check texts, buttons,
    // titles and script answers.
    GuiServices services;
    // The number createSystem returns for the five-pin system; every seeded row and query here is
    // filtered by it.
    int n = 0;
    frmMain* w = nullptr;

    // mayEdit only sets runState().AddEditKeyUsers, and it is set after all seeding.
    explicit Fixture(bool mayEdit = true)
    {
        // Writing another system first gives this one its number, and unit numbers are n * 100000
        // plus a count: for system 2, 200001 to 200003 here, so the next unit issued takes 200004.
        createSystem("Other Site");
        n = createSystem(fivePins());
        w = mainkit::openMain(n);
        giveKey(w, 0, "A1", QString(), "front");
        giveKey(w, 1, "A10", QString(), "wide");
        giveKey(w, 4, "BM", QString(), "block");
        sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, 'SALES'), (?, 'STORES')", {n, n});
        sql("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) VALUES "
            "(?, 1, 'Smith', 'Ann', 'SALES'), (?, 2, 'Jones', 'Bob', 'STORES')",
            {n, n});
        sql("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES "
            "(?, ?, ?, '1'), (?, ?, ?, '2'), (?, ?, ?, '1')",
            {n, n * 100000 + 1, col("A1"), n, n * 100000 + 2, col("A1"), n, n * 100000 + 3, col("A10")});
        // UserID in UsertoUnit holds the holder text ("Smith Ann - SALES"), not the numeric UserID
        // of KeyUsers.
        sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES "
            "(?, 1, ?, '1', 'Smith Ann - SALES'), (?, 2, ?, '1', 'Jones Bob - STORES')",
            {n, col("A1"), n, col("A10")});
        store::runState().AddEditKeyUsers = mayEdit;
        // Boxes raised during setup are dropped, so tests that check for no dialogs, or for an
        // exact list, see only those their own steps cause.
        services.dialogs.boxes.clear();
    }

    // Units as "KeyID|UnitID|UnitIDNumber", holders as "KeyID|UnitID|UserID|UTUID", Key IDs trimmed.
    QStringList units() const
    {
        // Rows come in rowid order, which is the order they were inserted, so new rows appear
        // last.
        return column("SELECT trim(KeyID) || '|' || UnitID || '|' || UnitIDNumber FROM KeyUnit "
                      "WHERE SystemNumber = ? ORDER BY rowid",
                      {n});
    }
    // Holder rows show the holder text and the UTUID; the seeded rows have UTUIDs 1 and 2.
    QStringList holders() const
    {
        return column("SELECT trim(KeyID) || '|' || UnitID || '|' || UserID || '|' || UTUID FROM UsertoUnit "
                      "WHERE SystemNumber = ? ORDER BY rowid",
                      {n});
    }
    QStringList people() const
    {
        return column(
            "SELECT UserID || '|' || Lastname || '|' || Firstname || '|' || Department FROM KeyUsers "
            "WHERE SystemNumber = ? ORDER BY rowid",
            {n});
    }
};

// Opens the window and, for a non-empty key, picks its list entry by the label column followed by
// "-", the same way every test here picks a key.
frmKeyUsers* openOnKey(const QString& key)
{
    frmKeyUsers* k = openKeyUsers();
    if (k && !key.isEmpty())
        choose(k->lstKeyIDs, col(key) + "-");
    return k;
}

void typeInto(QLineEdit* box, const QString& text)
{
    // Focus comes first so the keys go to this box; select-all followed by Delete empties it, so
    // the text replaces what was there instead of adding to it.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Issues a unit the way a user does: types it, then clicks Issue Unit.
void issue(frmKeyUsers* k, const QString& unit)
{
    typeInto(k->txtUnitID, unit);
    QTest::mouseClick(k->cmdIssueKey, Qt::LeftButton);
}

} // namespace

class TestKeyUsers : public QObject {
    Q_OBJECT
private slots:
    void controlsAndLists()
    {
        Fixture f;
        // The default Fixture grants the right to edit, so every button starts enabled.
        frmKeyUsers* k = openKeyUsers();
        QVERIFY(k);
        QCOMPARE(k->windowTitle(), QString("Cylindra - Key Users - North Campus"));
        const QList<QPair<QWidget*, QString>> named{
            {k->txtLastName, "Last Name"},     {k->txtFirstName, "First Name"},
            {k->cmbDepartment, "Department"},  {k->txtUnitID, "Unit ID"},
            {k->lstKeyHolders, "All Users"},   {k->lstKeyUsers, "Key Users"},
            {k->cmdAddUser, "Add User"},       {k->cmdIssueKey, "Issue Unit"},
            {k->cmdDeleteUser, "Delete User"}, {k->cmdAssign, "Assign User >"},
            {k->cmdDeleteUnit, "Delete Unit"}, {k->cmdRemove, "<Remove User"},
        };
        for (const auto& [control, name] : named)
            QCOMPARE(control->accessibleName(), name);
        QCOMPARE(k->txtLastName->maxLength(), 50);
        QCOMPARE(k->txtFirstName->maxLength(), 50);
        QCOMPARE(k->txtUnitID->maxLength(), 8);
        for (QPushButton* b :
             {k->cmdAddUser, k->cmdAssign, k->cmdDeleteUser, k->cmdDeleteUnit, k->cmdRemove, k->cmdIssueKey})
            QVERIFY(b->isEnabled());

        // Every labelled key, masters included.
        QCOMPARE(entries(k->lstKeyIDs),
                 (QStringList{keyEntry("A1", "front"), keyEntry("A10", "wide"), keyEntry("BM", "block")}));
        QCOMPARE(entries(k->cmbDepartment), (QStringList{"SALES", "STORES"}));
        // Holders are listed sorted: Jones before Smith, though Smith was inserted first.
        QCOMPARE(entries(k->lstKeyHolders), (QStringList{"Jones Bob - STORES", "Smith Ann - SALES"}));
        // No key chosen yet: an empty caption, no units.
        QCOMPARE(k->lblKeyUnit->text(), QString());
        QCOMPARE(k->lstUnitID->count(), 0);
        QCOMPARE(k->focusWidget(), k->txtLastName);

        QTest::mouseClick(k->cmdHelp, Qt::LeftButton);
        // The Help button makes exactly one help call, asking to force the help file.
        QCOMPARE(f.services.help.calls.size(), 1);
        QCOMPARE(f.services.help.calls.last().command, ui::HelpCommand::ForceFile);
    }

    // The caption is the chosen key's label column; A1's units and holders
    // are not A10's.
    void keyCaptionShowsItsUnits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("holders");
        // A1 has units 1 and 2, with Smith on 1; A10 has only unit 1, with Jones; BM has no units.
        QTest::newRow("A1") << "A1" << QStringList{"1", "2"} << QStringList{"1 - Smith Ann - SALES"};
        QTest::newRow("A10") << "A10" << QStringList{"1"} << QStringList{"1 - Jones Bob - STORES"};
        QTest::newRow("a master without units") << "BM" << QStringList{} << QStringList{};
    }
    void keyCaptionShowsItsUnits()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, units);
        QFETCH(QStringList, holders);
        Fixture f;
        // Opening on A10 first makes each row switch the caption away from an earlier choice,
        // except the A10 row, which picks it again.
        frmKeyUsers* k = openOnKey("A10");
        choose(k->lstKeyIDs, col(key) + "-");
        QCOMPARE(k->lblKeyUnit->text(), col(key));
        // A screen reader reads the caption's value, described by its heading.
        QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(k->lblKeyUnit);
        // The accessible name is the caption's value, and its description is the heading text.
        QCOMPARE(caption->text(QAccessible::Name), col(key));
        QCOMPARE(caption->text(QAccessible::Description), QString("Units of Key ID"));
        QCOMPARE(entries(k->lstUnitID), units);
        QCOMPARE(entries(k->lstKeyUsers), holders);
    }

    // Add User: the person as typed, the department in capitals; a new
    // department joins the list unless one already begins it.
    void addUser_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("department");
        // person reads "UserID|Last|First|Department"; the new person takes UserID 3 after the
        // fixture's 1 and 2.
        QTest::addColumn<QString>("person");
        QTest::addColumn<QStringList>("departments");
        QTest::newRow("a new department in capitals")
            << "Lee"
            << "Kim"
            << "Maintenance"
            << "3|Lee|Kim|MAINTENANCE" << QStringList{"SALES", "STORES", "MAINTENANCE"};
        // "SALES EAST" begins with the stored "SALES", so no department is added, though the
        // person keeps "SALES EAST".
        QTest::newRow("SALES EAST adds no department while SALES exists")
            << "Lee"
            << "Kim"
            << "Sales East"
            << "3|Lee|Kim|SALES EAST" << QStringList{"SALES", "STORES"};
        QTest::newRow("empty names are allowed") << ""
                                                 << ""
                                                 << ""
                                                 << "3|||" << QStringList{"SALES", "STORES"};
        // 60 and 55 characters are kept to 50, and "sales" becomes "SALES".
        QTest::newRow("names are kept to 50 characters")
            << QString(60, 'L') << QString(55, 'F') << "sales"
            << "3|" + QString(50, 'L') + "|" + QString(50, 'F') + "|SALES" << QStringList{"SALES", "STORES"};
        QTest::newRow("a department is kept to 34 characters")
            << "Lee"
            << "Kim" << QString(40, 'd') << "3|Lee|Kim|" + QString(34, 'D')
            << QStringList{"SALES", "STORES", QString(34, 'D')};
    }
    void addUser()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, department);
        QFETCH(QString, person);
        QFETCH(QStringList, departments);
        Fixture f;
        frmKeyUsers* k = openKeyUsers();
        activate(k);
        typeInto(k->txtLastName, last);
        typeInto(k->txtFirstName, first);
        k->cmbDepartment->setFocus();
        // Typing goes into the combo's line edit, so the text is edited rather than an item
        // chosen.
        QTest::keyClicks(k->cmbDepartment->lineEdit(), department);
        // Leaving the box puts its text in capitals, cut to 34.
        k->txtLastName->setFocus();
        // Moving focus away makes the box's text capitals cut to 34: "Maintenance" becomes
        // "MAINTENANCE".
        QCOMPARE(k->cmbDepartment->currentText(), department.toUpper().left(34));
        QTest::mouseClick(k->cmdAddUser, Qt::LeftButton);

        QCOMPARE(f.people().last(), person);
        QCOMPARE(mainkit::departments(f.n), departments);
        const QStringList parts = person.split('|');
        // holderText builds the list text from the stored last name, first name and department.
        const QString holder = store::holderText(parts[1], parts[2], parts[3]);
        QVERIFY(entries(k->lstKeyHolders).contains(holder));
        // The new person is listed and made current, so the next step can assign to them.
        QCOMPARE(k->lstKeyHolders->currentItem()->text(), holder);
        // The boxes are emptied and focus returns to Last Name, ready for the next person.
        QCOMPARE(k->txtLastName->text(), QString());
        QCOMPARE(k->txtFirstName->text(), QString());
        QCOMPARE(k->cmbDepartment->currentText(), QString());
        QCOMPARE(k->focusWidget(), k->txtLastName);
        QVERIFY(f.services.dialogs.boxes.isEmpty());
    }

    // Issue Unit: numbers from the system's base (system 2: 200001 up);
    // one unit per unit ID and key; the same ID under two keys, or in
    // another case, is another unit.
    void issueUnit_data()
    {
        // Each entry is split on the first ':', so everything after it is the unit ID.
        QTest::addColumn<QStringList>("issues"); // "key:unit"
        QTest::addColumn<QStringList>("added");  // units after the fixture's three
        QTest::newRow("a new unit takes the next number")
            << QStringList{"A1:3"} << QStringList{"A1|3|200004"};
        // The second issue of "3" for A1 adds nothing, and there is no message.
        QTest::newRow("the same unit twice for one key")
            << QStringList{"A1:3", "A1:3"} << QStringList{"A1|3|200004"};
        // Unit 2 already exists for A1, so it is refused without a row or a message.
        QTest::newRow("a unit the key already has") << QStringList{"A1:2"} << QStringList{};
        QTest::newRow("one unit ID under two keys")
            << QStringList{"A1:7", "A10:7"} << QStringList{"A1|7|200004", "A10|7|200005"};
        // Unit IDs are case-sensitive: "u1" and "U1" get 200004 and 200005.
        QTest::newRow("unit IDs differing in case")
            << QStringList{"A1:u1", "A1:U1"} << QStringList{"A1|u1|200004", "A1|U1|200005"};
        // "ABCDEFGHIJ" is stored as "ABCDEFGH".
        QTest::newRow("a unit ID is kept to 8 characters")
            << QStringList{"A1:ABCDEFGHIJ"} << QStringList{"A1|ABCDEFGH|200004"};
        QTest::newRow("a master's unit") << QStringList{"BM:M1"} << QStringList{"BM|M1|200004"};
    }
    void issueUnit()
    {
        QFETCH(QStringList, issues);
        QFETCH(QStringList, added);
        Fixture f;
        const QStringList before = f.units();
        frmKeyUsers* k = openKeyUsers();
        for (const QString& i : issues) {
            const QString key = i.section(':', 0, 0);
            const QString unit = i.section(':', 1);
            choose(k->lstKeyIDs, col(key) + "-");
            issue(k, unit);
            // Ready for the next unit: the box keeps its text, all of it selected.
            QCOMPARE(k->focusWidget(), k->txtUnitID);
            QCOMPARE(k->txtUnitID->selectedText(), unit.left(8));
        }
        QCOMPARE(f.units(), before + added);
        // The last unit added is listed and made current.
        if (!added.isEmpty()) {
            const QString last = added.last().section('|', 1, 1);
            QVERIFY(entries(k->lstUnitID).contains(last));
            QCOMPARE(k->lstUnitID->currentItem()->text(), last);
        }
        QVERIFY(f.services.dialogs.boxes.isEmpty());
    }

    // A unit that cannot be issued says why, and the unit box keeps its text.
    void issueRefusedSaysWhy_data()
    {
        QTest::addColumn<QString>("key"); // chosen first when not empty
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("why");
        QTest::newRow("no Key ID chosen") << "" << "5" << "You Must Select a Key ID First!";
        // An empty ID and an ID of blanks get the same message.
        const QString blank = "Type a Unit ID first: a unit is issued under its Unit ID.";
        QTest::newRow("an empty unit ID") << "A1" << "" << blank;
        QTest::newRow("a unit ID of blanks") << "A1" << "   " << blank;
    }
    void issueRefusedSaysWhy()
    {
        QFETCH(QString, key);
        QFETCH(QString, unit);
        QFETCH(QString, why);
        Fixture f;
        const QStringList before = f.units();
        frmKeyUsers* k = openKeyUsers();
        if (!key.isEmpty())
            choose(k->lstKeyIDs, col(key) + "-");
        issue(k, unit);
        QCOMPARE(f.services.dialogs.texts(), QStringList{why});
        // Each refusal is a single OK box titled with the program name, and the unit box keeps its
        // text so the user can correct it.
        QCOMPARE(f.services.dialogs.boxes.first().buttons, ui::Buttons::OK);
        QCOMPARE(f.services.dialogs.boxes.first().title, QString("Cylindra for Test Locks"));
        QCOMPARE(k->txtUnitID->text(), unit);
        QCOMPARE(f.units(), before);
    }

    // Assign User and Remove User, by button or by double-click, need the
    // right to edit key users; without it the buttons are disabled too.
    void assignAndRemove_data()
    {
        QTest::addColumn<bool>("mayEdit");
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("buttons") << true << false;
        QTest::newRow("double-clicks") << true << true;
        QTest::newRow("double-clicks without the right") << false << true;
    }
    void assignAndRemove()
    {
        QFETCH(bool, mayEdit);
        QFETCH(bool, byDoubleClick);
        Fixture f(mayEdit);
        const QStringList before = f.holders();
        frmKeyUsers* k = openOnKey("A1");
        // Every button's enabled state follows the right.
        for (QPushButton* b :
             {k->cmdAddUser, k->cmdAssign, k->cmdDeleteUser, k->cmdDeleteUnit, k->cmdRemove, k->cmdIssueKey})
            QCOMPARE(b->isEnabled(), mayEdit);

        choose(k->lstKeyHolders, "Jones Bob");
        if (byDoubleClick) {
            // A double-click on a unit assigns it to the chosen holder, just as choosing the unit
            // and clicking Assign does.
            doubleClick(k->lstUnitID, "2");
        } else {
            choose(k->lstUnitID, "2");
            QTest::mouseClick(k->cmdAssign, Qt::LeftButton);
        }
        // Without the right, neither the double-click assign nor the double-click remove writes
        // anything.
        if (!mayEdit) {
            QCOMPARE(f.holders(), before);
            doubleClick(k->lstKeyUsers, "1 - Smith");
            QCOMPARE(f.holders(), before);
            return;
        }
        // The new holder row gets UTUID 3, after the fixture's 1 and 2.
        QCOMPARE(f.holders(), before + QStringList{"A1|2|Jones Bob - STORES|3"});
        QCOMPARE(entries(k->lstKeyUsers), (QStringList{"1 - Smith Ann - SALES", "2 - Jones Bob - STORES"}));
        // The same person, unit and key are never recorded twice.
        QTest::mouseClick(k->cmdAssign, Qt::LeftButton);
        QCOMPARE(f.holders().size(), 3);

        if (byDoubleClick) {
            doubleClick(k->lstKeyUsers, "1 - Smith");
        } else {
            choose(k->lstKeyUsers, "1 - Smith");
            QTest::mouseClick(k->cmdRemove, Qt::LeftButton);
        }
        // Removing Smith leaves Jones' A10 holding and the new A1 holding, and only Jones is
        // listed for A1.
        QCOMPARE(f.holders(), (QStringList{"A10|1|Jones Bob - STORES|2", "A1|2|Jones Bob - STORES|3"}));
        QCOMPARE(entries(k->lstKeyUsers), QStringList{"2 - Jones Bob - STORES"});
        QVERIFY(f.services.dialogs.boxes.isEmpty());
    }

    // Another program deletes the unit chosen here before it is given: the
    // unit is not given to a unit no longer stored, the message says so and
    // the unit list shows the units as stored.
    void aUnitDeletedElsewhereIsNotGiven()
    {
        Fixture f;
        const QStringList before = f.holders();
        frmKeyUsers* k = openOnKey("A1");
        choose(k->lstKeyHolders, "Jones Bob");
        choose(k->lstUnitID, "2");
        // Deletes unit 2 through a separate program, so the window still shows it when Assign is
        // clicked.
        QVERIFY(runAsAnotherProgram(f.fs.path(), "DELETE FROM KeyUnit WHERE UnitID = '2'"));
        QTest::mouseClick(k->cmdAssign, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(),
                 QStringList{"The unit 2 of Key ID A1 was changed or deleted at another workstation since it was "
                             "shown; it is no longer stored."});
        // No holder row is written, and the unit list is reloaded from the store.
        QCOMPARE(f.holders(), before);
        QCOMPARE(entries(k->lstUnitID), QStringList{"1"});
    }

    // A holder text longer than 49 characters is stored cut, and listed cut.
    void longHolderTextIsCutTo49()
    {
        Fixture f;
        frmKeyUsers* k = openOnKey("A1");
        typeInto(k->txtLastName, "Featherstonehaugh-Cholmondeley");
        typeInto(k->txtFirstName, "Bartholomew");
        k->cmbDepartment->setEditText("Maintenance");
        QTest::mouseClick(k->cmdAddUser, Qt::LeftButton);
        // The holder text is 56 characters: the last name (30), a blank, the first name (11), " -
        // " and MAINTENANCE (11).
        const QString holder = "Featherstonehaugh-Cholmondeley Bartholomew - MAINTENANCE";
        QVERIFY(holder.size() > 49);
        // The people list shows the full text; the cut applies only to the stored holder and the
        // holders list.
        QCOMPARE(k->lstKeyHolders->currentItem()->text(), holder);
        choose(k->lstUnitID, "2");
        QTest::mouseClick(k->cmdAssign, Qt::LeftButton);
        QCOMPARE(f.holders().last(), "A1|2|" + holder.left(49) + "|3");
        QVERIFY(entries(k->lstKeyUsers).contains("2 - " + holder.left(49)));
    }

    // Delete Unit asks first; Yes deletes the unit with its holders, and
    // only that key's unit.
    void deleteUnitAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(ui::Answer::No);
        QTest::newRow("Yes") << int(ui::Answer::Yes);
    }
    void deleteUnitAsksFirst()
    {
        QFETCH(int, answer);
        Fixture f;
        const QStringList units = f.units();
        const QStringList holders = f.holders();
        frmKeyUsers* k = openOnKey("A1");
        choose(k->lstUnitID, "1");
        // The answer is scripted before the click, so the question box returns it.
        f.services.dialogs.answer(ui::Answer(answer));
        QTest::mouseClick(k->cmdDeleteUnit, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(), QStringList{"Are you sure you want to delete Unit # 1?"});
        QCOMPARE(f.services.dialogs.boxes.first().buttons, ui::Buttons::YesNo);
        // On No, neither units nor holders change.
        if (ui::Answer(answer) == ui::Answer::No) {
            QCOMPARE(f.units(), units);
            QCOMPARE(f.holders(), holders);
            return;
        }
        // Only A1's unit 1 (200001) goes, with Smith's holding of it; A10's unit 1 has the same
        // unit ID but another key and stays.
        QCOMPARE(f.units(), (QStringList{"A1|2|200002", "A10|1|200003"}));
        QCOMPARE(f.holders(), QStringList{"A10|1|Jones Bob - STORES|2"});
        QCOMPARE(entries(k->lstUnitID), QStringList{"2"});
        QCOMPARE(k->lstKeyUsers->count(), 0);
    }

    // Delete User asks first; the person goes, the units they hold stay
    // recorded and listed under the old holder text.
    void deleteUserKeepsTheirUnits()
    {
        Fixture f;
        frmKeyUsers* k = openOnKey("A1");
        choose(k->lstKeyHolders, "Smith Ann");
        // The first question is answered No, and all people stay; the second click's question
        // leads to the delete, as the checks below show.
        f.services.dialogs.answer(ui::Answer::No);
        QTest::mouseClick(k->cmdDeleteUser, Qt::LeftButton);
        QCOMPARE(f.people().size(), 2);
        QTest::mouseClick(k->cmdDeleteUser, Qt::LeftButton);
        // Both clicks ask the same question, naming the person by holder text.
        QCOMPARE(f.services.dialogs.texts(),
                 (QStringList(2, "Are you sure you want to delete Smith Ann - SALES?")));
        QCOMPARE(f.people(), QStringList{"2|Jones|Bob|STORES"});
        QCOMPARE(entries(k->lstKeyHolders), QStringList{"Jones Bob - STORES"});
        // The deleted person's holding keeps its row and is still listed under the old holder
        // text.
        QCOMPARE(f.holders().first(), QString("A1|1|Smith Ann - SALES|1"));
        QCOMPARE(entries(k->lstKeyUsers), QStringList{"1 - Smith Ann - SALES"});
    }

    // Without the right nothing is written, whatever reaches a handler.
    void withoutTheRightNothingIsWritten()
    {
        Fixture f(false);
        // Rows across the key-user tables are taken before and after, so any write by any handler
        // shows.
        const QStringList before = assignmentRows(f.n);
        frmKeyUsers* k = openOnKey("A1");
        typeInto(k->txtLastName, "Lee");
        typeInto(k->txtUnitID, "9");
        choose(k->lstKeyHolders, "Smith Ann");
        choose(k->lstUnitID, "1");
        // The buttons are disabled; their handlers, reached anyway, do nothing.
        for (QPushButton* b : {k->cmdAddUser, k->cmdAssign, k->cmdDeleteUser, k->cmdDeleteUnit, k->cmdRemove,
                               k->cmdIssueKey}) {
            QVERIFY(!b->isEnabled());
            // Each button is enabled by hand and clicked, so its handler runs despite the disabled
            // state.
            b->setEnabled(true);
            QTest::mouseClick(b, Qt::LeftButton);
        }
        // The double-click path is checked too, with the same result: no rows and no dialogs.
        doubleClick(k->lstUnitID, "1");
        QCOMPARE(assignmentRows(f.n), before);
        QVERIFY(f.services.dialogs.boxes.isEmpty());
    }

    // A store that refuses shows its text; nothing is half done.
    void storeErrorsAreShown_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("action");
        // when is the timing clause that refuse gives the failing store operation.
        QTest::newRow("add user: the new department refused") << "BEFORE INSERT ON Department"
                                                              << "add";
        QTest::newRow("issue unit") << "BEFORE INSERT ON KeyUnit"
                                    << "issue";
        // For Delete Unit the holders are removed first and the unit is refused after them;
        // unchanged rows show that the holder deletes are undone too.
        QTest::newRow("delete unit: the unit refused after its holders") << "BEFORE DELETE ON KeyUnit"
                                                                         << "deleteUnit";
        QTest::newRow("assign user") << "BEFORE INSERT ON UsertoUnit"
                                     << "assign";
        QTest::newRow("remove user") << "BEFORE DELETE ON UsertoUnit"
                                     << "remove";
        QTest::newRow("delete user") << "BEFORE DELETE ON KeyUsers"
                                     << "deleteUser";
    }
    void storeErrorsAreShown()
    {
        QFETCH(QString, when);
        QFETCH(QString, action);
        Fixture f;
        const QStringList before = assignmentRows(f.n);
        refuse(when, "key user records are locked");
        frmKeyUsers* k = openOnKey("A1");
        choose(k->lstKeyHolders, "Jones Bob");
        choose(k->lstUnitID, "1");
        if (action == "add") {
            typeInto(k->txtLastName, "Lee");
            k->cmbDepartment->setEditText("Maintenance");
            QTest::mouseClick(k->cmdAddUser, Qt::LeftButton);
            // A failed add keeps the typed last name in its box.
            QCOMPARE(k->txtLastName->text(), QString("Lee"));
        } else if (action == "issue") {
            issue(k, "9");
        } else if (action == "deleteUnit") {
            QTest::mouseClick(k->cmdDeleteUnit, Qt::LeftButton);
        } else if (action == "assign") {
            QTest::mouseClick(k->cmdAssign, Qt::LeftButton);
        } else if (action == "remove") {
            doubleClick(k->lstKeyUsers, "1 - Smith");
        } else {
            QTest::mouseClick(k->cmdDeleteUser, Qt::LeftButton);
        }
        // The store's text is the last dialog shown; a question before it, as with Delete Unit,
        // does not change that.
        QCOMPARE(f.services.dialogs.texts().last(), QString("key user records are locked"));
        QCOMPARE(assignmentRows(f.n), before);
    }

    // Enter adds from the person's boxes, issues from the unit box, assigns
    // from the unit list and removes from the holders list; Escape closes.
    void keyboard()
    {
        Fixture f;
        frmKeyUsers* k = openOnKey("A1");
        typeInto(k->txtLastName, "Lee");
        typeInto(k->txtFirstName, "Kim");
        // Which button Enter presses follows the focused control.
        QCOMPARE(k->keys()->enterButton(), k->cmdAddUser);
        press(k, Qt::Key_Return);
        // No department was given, so the person is stored with an empty department.
        QCOMPARE(f.people().last(), QString("3|Lee|Kim|"));

        typeInto(k->txtUnitID, "5");
        QCOMPARE(k->keys()->enterButton(), k->cmdIssueKey);
        press(k, Qt::Key_Enter);
        // Key_Enter works like Key_Return; the unit takes 200004.
        QCOMPARE(f.units().last(), QString("A1|5|200004"));

        k->lstUnitID->setFocus();
        QCOMPARE(k->keys()->enterButton(), k->cmdAssign);
        press(k, Qt::Key_Return);
        // The holder is the newly added Lee Kim, with an empty department after the dash, and the
        // unit is 5, the one just issued and made current.
        QCOMPARE(f.holders().last(), QString("A1|5|Lee Kim - |3"));

        k->lstKeyUsers->setFocus();
        k->lstKeyUsers->setCurrentRow(1);
        QCOMPARE(k->lstKeyUsers->currentItem()->text(), QString("5 - Lee Kim - "));
        // Return in the holders list removes the chosen holding, so only the fixture's two rows
        // remain.
        press(k, Qt::Key_Return);
        QCOMPARE(f.holders().size(), 2);

        press(k, Qt::Key_Escape);
        // Escape closes the key users window; waitFor polls until it is unloaded, and the main
        // window stays shown.
        QVERIFY(waitFor([] { return !loadedWindow("frmKeyUsers"); }));
        QVERIFY(f.w->isVisible());
    }
};

// QTEST_MAIN runs each private slot as a test; the moc include is needed for the Q_OBJECT class
// defined in this file.
QTEST_MAIN(TestKeyUsers)
#include "tst_keyusers.moc"
