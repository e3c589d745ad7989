// The doors window: its controls and lists, saving doors (numbers, labels
// typed twice or in another case), choosing and deleting them, assigning
// and removing by button and by double-click with their different rights,
// store failures and the keyboard.
#include "AssignWindowKit.h"

#include "store/Changes.h"
#include "store/Doors.h"

using namespace assignkit;
using mainkit::MainFixture;

namespace {

QString col(const QString& label)
{
    return store::labelColumn(label);
}

// A five-pin system with the Key IDs A1 ("front", cell 0) and a1 ("lower",
// cell 1), the block master BM (cell 4) and an unlabelled key at cell 3.
struct Fixture : MainFixture {
    Fixture()
    {
        giveKey(w, 0, "A1", QString(), "front");
        giveKey(w, 1, "a1", QString(), "lower");
        giveKey(w, 4, "BM", QString(), "block");
        services.dialogs.boxes.clear();
    }
    // Doors written straight into the store: label, description, Key ID.
    void addDoors(const QList<QStringList>& doors)
    {
        int sequence = 0;
        for (const QStringList& d : doors)
            sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, "
                "CutsLabel) "
                "VALUES (?, ?, ?, 'Site', ?, ?)",
                {n, n * 10000 + ++sequence, d[0], d[1], col(d.value(2))});
    }
    // Every door: label, Doorid, location, description, Key ID (trimmed).
    QStringList doors() const
    {
        QSqlQuery q(store::Store::db());
        q.prepare("SELECT DoorLabel, Doorid, DoorLocation, DoorDescription, CutsLabel FROM Doors "
                  "WHERE SystemNumber = ? ORDER BY rowid");
        q.addBindValue(n);
        q.exec();
        QStringList out;
        while (q.next())
            out << QStringList{q.value(0).toString(), QString::number(q.value(1).toLongLong()),
                               q.value(2).toString(), q.value(3).toString(), q.value(4).toString().trimmed()}
                       .join('|');
        return out;
    }
    QString keyOfDoor(const QString& label) const
    {
        const QStringList keys =
            column("SELECT CutsLabel FROM Doors WHERE SystemNumber = ? AND DoorLabel = ?", {n, label});
        return keys.isEmpty() ? QStringLiteral("<no door>") : keys.first();
    }
};

void typeDoor(frmDoors* d, const QString& label, const QString& location = QString(),
              const QString& description = QString())
{
    d->cmbDoorLabel->setFocus();
    d->cmbDoorLabel->lineEdit()->selectAll();
    QTest::keyClick(d->cmbDoorLabel->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(d->cmbDoorLabel->lineEdit(), label);
    // On to the next box, as Tab or a click takes a person there.
    d->txtDoorLocation->setFocus();
    d->txtDoorLocation->setText(location);
    d->txtDoorDescription->setText(description);
}

void saveAs(frmDoors* d, const QString& label, const QString& location = QString(),
            const QString& description = QString())
{
    typeDoor(d, label, location, description);
    QTest::mouseClick(d->cmdSave, Qt::LeftButton);
}

} // namespace

class TestDoors : public QObject {
    Q_OBJECT
private slots:
    void controlsAndLists()
    {
        Fixture f;
        f.addDoors(
            {{"101", "Front office door", "A1"}, {"d7", "Dock"}, {"", "no label"}, {"  X", "two blanks"}});
        frmDoors* d = openDoors();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Cylindra - Doors - North Campus"));
        QCOMPARE(
            d->lblInstructions->text(),
            QString(
                "Assign Doors to Key IDs by Selecting a Key ID, a Door ID and then Clicking the Add To >> "
                "button."));
        const QList<QPair<QWidget*, QString>> named{
            {d->cmbDoorLabel, "Door Label"},
            {d->txtDoorLocation, "Door Location"},
            {d->txtDoorDescription, "Door Description"},
            {d->lstKeyIDs, "All keyable Key ID's"},
            {d->lstAllDoors, "All Doors"},
            {d->lstKeyedDoors, "Assigned Doors"},
            {d->cmdAssignTo, "Add To >>"},
            {d->cmdRemoveFrom, "<< Remove"},
            {d->cmdSave, "Save"},
            {d->cmdDelete, "Delete"},
            {d->cmdHelp, "Help"},
            {d->cmdDone, "Done"},
        };
        for (const auto& [control, name] : named)
            QCOMPARE(control->accessibleName(), name);
        QCOMPARE(d->txtDoorLocation->maxLength(), 50);
        QCOMPARE(d->txtDoorDescription->maxLength(), 60);

        // Keyable keys only: labelled, not masters; A1 before a1 as the sorted list shows them.
        QCOMPARE(entries(d->lstKeyIDs), (QStringList{col("A1") + "front", col("a1") + "lower"}));
        // Doors without a label, or beginning with two blanks, are not listed.
        QCOMPARE(entries(d->cmbDoorLabel), (QStringList{"101", "d7"}));
        QCOMPARE(entries(d->lstAllDoors),
                 (QStringList{col("101") + "Front office door", col("d7") + "Dock"}));
        QCOMPARE(d->lstKeyedDoors->count(), 0);
        for (QPushButton* b : {d->cmdAssignTo, d->cmdRemoveFrom, d->cmdSave, d->cmdDelete})
            QVERIFY(b->isEnabled());

        choose(d->lstKeyIDs, "A1");
        QCOMPARE(entries(d->lstKeyedDoors), QStringList{col("101") + "Front office door"});
        choose(d->lstKeyIDs, "a1");
        QCOMPARE(d->lstKeyedDoors->count(), 0);

        chooseFromList(d->cmbDoorLabel, "101");
        QCOMPARE(d->txtDoorLocation->text(), QString("Site"));
        QCOMPARE(d->txtDoorDescription->text(), QString("Front office door"));

        QTest::mouseClick(d->cmdHelp, Qt::LeftButton);
        QCOMPARE(f.services.help.calls.size(), 1);
        QCOMPARE(f.services.help.calls.last().command, ui::HelpCommand::ForceFile);
    }

    // Saves in a row, and the doors the store then holds:
    // label|Doorid|location|description|Key ID.
    void saveDoor_data()
    {
        QTest::addColumn<QList<QStringList>>("saves");
        QTest::addColumn<QStringList>("doors");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("a new label adds the next door")
            << QList<QStringList>{{"101", "Hall", "Front"}, {"102", "Hall", "Back"}}
            << QStringList{"101|10001|Hall|Front|", "102|10002|Hall|Back|"} << QStringList{"101", "102"};
        QTest::newRow("a label typed twice updates its door")
            << QList<QStringList>{{"101", "Hall", "Front"}, {"101", "Annex", "Side"}}
            << QStringList{"101|10001|Annex|Side|"} << QStringList{"101"};
        QTest::newRow("a1 and A1 are two doors")
            << QList<QStringList>{{"a1", "", ""}, {"A1", "", ""}} << QStringList{"a1|10001|||", "A1|10002|||"}
            << QStringList{"a1", "A1"};
        QTest::newRow("a1 typed while A1 exists is not taken for A1")
            << QList<QStringList>{{"A1", "Hall", "Upper"}, {"a1", "Yard", "Lower"}}
            << QStringList{"A1|10001|Hall|Upper|", "a1|10002|Yard|Lower|"} << QStringList{"A1", "a1"};
        QTest::newRow("a blank after a label is the same door")
            << QList<QStringList>{{"101", "Hall", "Front"}, {"101 ", "Annex", "Side"}}
            << QStringList{"101|10001|Annex|Side|"} << QStringList{"101"};
        QTest::newRow("a one-character label") << QList<QStringList>{{"7", "Yard", "Gate"}}
                                               << QStringList{"7|10001|Yard|Gate|"} << QStringList{"7"};
        QTest::newRow("long texts are kept to their fields")
            << QList<QStringList>{{QString(12, 'L'), QString(70, 'o'), QString(90, 'd')}}
            << QStringList{QString(12, 'L') + "|10001|" + QString(50, 'o') + "|" + QString(60, 'd') + "|"}
            << QStringList{QString(12, 'L')};
    }
    void saveDoor()
    {
        QFETCH(QList<QStringList>, saves);
        QFETCH(QStringList, doors);
        QFETCH(QStringList, listed);
        Fixture f;
        frmDoors* d = openDoors();
        activate(d);
        for (const QStringList& s : saves) {
            typeDoor(d, s[0]);
            QTest::keyClicks(d->txtDoorLocation, s[1]);
            QTest::keyClicks(d->txtDoorDescription, s[2]);
            QTest::mouseClick(d->cmdSave, Qt::LeftButton);
            // The boxes are emptied for the next door, the focus back in the label box.
            QCOMPARE(d->cmbDoorLabel->currentText(), QString());
            QCOMPARE(d->txtDoorLocation->text(), QString());
        }
        QCOMPARE(f.doors(), doors);
        QCOMPARE(entries(d->cmbDoorLabel), listed);
        QCOMPARE(d->lstAllDoors->count(), listed.size());
        QVERIFY(f.services.dialogs.boxes.isEmpty());
    }

    // A label that no list could show, or that would share its first 12
    // characters with another door, is refused with the reason; the boxes
    // keep what was typed and no door is written.
    void refusedLabelsKeepTheTyping_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "Enter a Door Label first.";
        QTest::newRow("blanks only") << "   " << "Enter a Door Label first.";
        QTest::newRow("two leading blanks") << "  101" << "A Door Label cannot begin with two blanks.";
        QTest::newRow("Conference Room 2") << "Conference Room 2" << "A Door Label has at most 12 characters.";
        QTest::newRow("the first 12 of an older door")
            << "Conference R"
            << "The door Conference Room 1 has the same first 12 characters; choose a Door Label that differs "
               "from it there.";
    }
    void refusedLabelsKeepTheTyping()
    {
        QFETCH(QString, label);
        QFETCH(QString, message);
        Fixture f;
        f.addDoors({{"Conference Room 1", "Upstairs"}});
        const QStringList before = f.doors();
        frmDoors* d = openDoors();
        activate(d);
        typeDoor(d, label);
        QTest::keyClicks(d->txtDoorLocation, "Hall");
        QTest::keyClicks(d->txtDoorDescription, "Oak");
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.boxes.size(), 1);
        QCOMPARE(f.services.dialogs.boxes.first().text, message);
        QCOMPARE(f.doors(), before);
        QCOMPARE(d->cmbDoorLabel->currentText(), label);
        // The label is chosen in its box, ready to be typed over.
        QCOMPARE(d->cmbDoorLabel->lineEdit()->selectedText(), label);
        QCOMPARE(d->txtDoorLocation->text(), QString("Hall"));
        QCOMPARE(d->txtDoorDescription->text(), QString("Oak"));
    }

    // A label typed by hand that matches a door shows that door when the box
    // is left; but texts typed into the other boxes first are what Save stores.
    void typedLabelOfAnExistingDoor()
    {
        Fixture f;
        f.addDoors({{"101", "Front"}});
        frmDoors* d = openDoors();
        activate(d);
        d->cmbDoorLabel->setFocus();
        QTest::keyClicks(d->cmbDoorLabel->lineEdit(), "101");
        d->txtDoorLocation->setFocus();
        QCOMPARE(d->txtDoorLocation->text(), QString("Site"));
        QCOMPARE(d->txtDoorDescription->text(), QString("Front"));

        d->cmbDoorLabel->setEditText(QString());
        d->txtDoorLocation->clear();
        d->txtDoorDescription->clear();
        QTest::keyClicks(d->txtDoorLocation, "Annex");
        QTest::keyClicks(d->txtDoorDescription, "Side");
        d->cmbDoorLabel->setFocus();
        QTest::keyClicks(d->cmbDoorLabel->lineEdit(), "101");
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QCOMPARE(f.doors(), QStringList{"101|10001|Annex|Side|"});
    }

    // Another program changes the door shown while a location is typed for
    // it: Save is refused and says what changed and what was typed; the
    // boxes show the door as stored, and Undo brings back what was typed,
    // which a second Save then stores over the door as it is now.
    void aDoorChangedElsewhereIsNotOverwritten()
    {
        Fixture f;
        f.addDoors({{"101", "Front"}});
        frmDoors* d = openDoors();
        activate(d);
        chooseFromList(d->cmbDoorLabel, "101");
        QCOMPARE(d->txtDoorLocation->text(), QString("Site"));
        d->txtDoorLocation->setFocus();
        d->txtDoorLocation->selectAll();
        QTest::keyClicks(d->txtDoorLocation, "Annex");
        QVERIFY(runAsAnotherProgram(f.fs.path(), "UPDATE Doors SET DoorDescription = 'Rear' WHERE DoorLabel = '101'"));
        // As the run's watcher tells of it: the lists follow, the boxes stay.
        store::changeNotice().announce(store::anySystem, store::RecordKind::Doors);
        QTRY_COMPARE(entries(d->lstAllDoors), QStringList{store::doorEntry("101", "Rear")});
        QCOMPARE(d->txtDoorLocation->text(), QString("Annex"));

        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(),
                 QStringList{"The door 101 was changed at another workstation since it was shown. It now holds "
                             "Door Description \u201cRear\u201d. The current values are shown now; what you typed "
                             "was not saved: Door Location \u201cAnnex\u201d, Door Description \u201cFront\u201d."});
        QCOMPARE(f.doors(), QStringList{"101|10001|Site|Rear|"});
        QCOMPARE(d->cmbDoorLabel->currentText(), QString("101"));
        QCOMPARE(d->txtDoorLocation->text(), QString("Site"));
        QCOMPARE(d->txtDoorDescription->text(), QString("Rear"));

        QTest::keyClick(d->txtDoorLocation, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(d->txtDoorLocation->text(), QString("Annex"));
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts().size(), 1);
        QCOMPARE(f.doors(), QStringList{"101|10001|Annex|Rear|"});
    }

    // The sequence lives for the run: the first door of system 3 is 30001,
    // and a deleted door's number is not given again.
    void doorNumbersOfSystemThree()
    {
        FreshStore fs;
        GuiServices services;
        createSystem("One");
        createSystem("Two");
        const int n = createSystem("Three");
        QCOMPARE(n, 3);
        QVERIFY(mainkit::openMain(n));
        frmDoors* d = openDoors();
        saveAs(d, "G1");
        saveAs(d, "G2");
        chooseFromList(d->cmbDoorLabel, "G2");
        QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        saveAs(d, "G3");
        QCOMPARE(column("SELECT DoorLabel || ' ' || CAST(Doorid AS INTEGER) FROM Doors ORDER BY rowid"),
                 (QStringList{"G1 30001", "G3 30003"}));
    }

    // Assigning and removing: the buttons need IssueKeys (to be enabled)
    // and AddEditKeyUsers (to act); the double-clicks need IssueKeys only.
    void assignRights_data()
    {
        QTest::addColumn<bool>("issueKeys");
        QTest::addColumn<bool>("addEditKeyUsers");
        QTest::addColumn<bool>("byDoubleClick");
        QTest::addColumn<bool>("acts");
        QTest::newRow("both rights, buttons") << true << true << false << true;
        QTest::newRow("both rights, double-clicks") << true << true << true << true;
        QTest::newRow("IssueKeys only, buttons do nothing") << true << false << false << false;
        QTest::newRow("IssueKeys only, double-clicks") << true << false << true << true;
        QTest::newRow("AddEditKeyUsers only, double-clicks do nothing") << false << true << true << false;
        QTest::newRow("neither, double-clicks do nothing") << false << false << true << false;
    }
    void assignRights()
    {
        QFETCH(bool, issueKeys);
        QFETCH(bool, addEditKeyUsers);
        QFETCH(bool, byDoubleClick);
        QFETCH(bool, acts);
        Fixture f;
        f.addDoors({{"101", "Front", ""}, {"102", "Back", "A1"}});
        store::runState().IssueKeys = issueKeys;
        store::runState().AddEditKeyUsers = addEditKeyUsers;
        frmDoors* d = openDoors();
        // Save, Delete, Add To and Remove are enabled exactly with IssueKeys.
        for (QPushButton* b : {d->cmdAssignTo, d->cmdRemoveFrom, d->cmdSave, d->cmdDelete})
            QCOMPARE(b->isEnabled(), issueKeys);

        choose(d->lstKeyIDs, "A1");
        if (byDoubleClick) {
            doubleClick(d->lstAllDoors, "101");
        } else {
            choose(d->lstAllDoors, "101");
            QTest::mouseClick(d->cmdAssignTo, Qt::LeftButton);
        }
        QCOMPARE(f.keyOfDoor("101"), acts ? col("A1") : col(""));
        QCOMPARE(entries(d->lstKeyedDoors).size(), acts ? 2 : 1);

        if (byDoubleClick) {
            doubleClick(d->lstKeyedDoors, "102");
        } else {
            choose(d->lstKeyedDoors, "102");
            QTest::mouseClick(d->cmdRemoveFrom, Qt::LeftButton);
        }
        QCOMPARE(f.keyOfDoor("102"), acts ? col("") : col("A1"));
        QVERIFY(f.services.dialogs.boxes.isEmpty());
    }

    // A door moves from one Key ID to another; a one-character door is
    // assigned and removed like any other; without a chosen Key ID nothing
    // changes (the door keeps its Key ID).
    void assignMovesAndRemoves()
    {
        Fixture f;
        f.addDoors({{"7", "Gate", "A1"}, {"102", "Back", ""}});
        frmDoors* d = openDoors();
        choose(d->lstAllDoors, "7");
        QTest::mouseClick(d->cmdAssignTo, Qt::LeftButton);
        QCOMPARE(f.keyOfDoor("7"), col("A1"));

        choose(d->lstKeyIDs, "a1");
        doubleClick(d->lstAllDoors, "7");
        QCOMPARE(f.keyOfDoor("7"), col("a1"));
        QCOMPARE(entries(d->lstKeyedDoors), QStringList{col("7") + "Gate"});
        choose(d->lstKeyIDs, "A1");
        QCOMPARE(d->lstKeyedDoors->count(), 0);

        choose(d->lstKeyIDs, "a1");
        doubleClick(d->lstKeyedDoors, "7");
        QCOMPARE(f.keyOfDoor("7"), col(""));
        QCOMPARE(d->lstKeyedDoors->count(), 0);
    }

    // Doors an older store keeps with labels alike in their first 12
    // characters stay two doors: Add To and Remove change the chosen one.
    void labelsAlikeInTwelveCharacters()
    {
        Fixture f;
        f.addDoors({{"ABCDEFGHIJKL1", "North"}, {"ABCDEFGHIJKL2", "South"}, {"ABCDEFGHIJK", "West"}});
        frmDoors* d = openDoors();
        QCOMPARE(entries(d->cmbDoorLabel), (QStringList{"ABCDEFGHIJK", "ABCDEFGHIJKL1", "ABCDEFGHIJKL2"}));
        choose(d->lstKeyIDs, "A1");
        choose(d->lstAllDoors, "ABCDEFGHIJKLNorth");
        QTest::mouseClick(d->cmdAssignTo, Qt::LeftButton);
        QCOMPARE(f.keyOfDoor("ABCDEFGHIJKL1"), col("A1"));
        QCOMPARE(f.keyOfDoor("ABCDEFGHIJKL2"), col(""));
        QCOMPARE(f.keyOfDoor("ABCDEFGHIJK"), col(""));
        QCOMPARE(entries(d->lstKeyedDoors), (QStringList{"ABCDEFGHIJKLNorth"}));
        choose(d->lstAllDoors, "ABCDEFGHIJKLSouth");
        QTest::mouseClick(d->cmdAssignTo, Qt::LeftButton);
        choose(d->lstKeyedDoors, "ABCDEFGHIJKLNorth");
        QTest::mouseClick(d->cmdRemoveFrom, Qt::LeftButton);
        QCOMPARE(f.keyOfDoor("ABCDEFGHIJKL1"), col(""));
        QCOMPARE(f.keyOfDoor("ABCDEFGHIJKL2"), col("A1"));
        QCOMPARE(entries(d->lstKeyedDoors), (QStringList{"ABCDEFGHIJKLSouth"}));
    }

    void noKeyChosenChangesNothing()
    {
        Fixture f;
        f.addDoors({{"101", "Front", "A1"}});
        const QStringList before = f.doors();
        frmDoors* d = openDoors();
        QVERIFY(!d->lstKeyIDs->currentItem() || !d->lstKeyIDs->currentItem()->isSelected());
        doubleClick(d->lstAllDoors, "101");
        QTest::mouseClick(d->cmdAssignTo, Qt::LeftButton);
        QTest::mouseClick(d->cmdRemoveFrom, Qt::LeftButton);
        QCOMPARE(f.doors(), before);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(ui::Answer::No);
        QTest::newRow("Yes") << int(ui::Answer::Yes);
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        Fixture f;
        f.addDoors({{"101", "Front", "A1"}, {"a101", "Lower", ""}});
        frmDoors* d = openDoors();
        choose(d->lstKeyIDs, "A1");
        chooseFromList(d->cmbDoorLabel, "101");
        f.services.dialogs.answer(ui::Answer(answer));
        QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.boxes.size(), 1);
        QCOMPARE(f.services.dialogs.boxes.first().text, QString("Are you sure you want to delete 101?"));
        QCOMPARE(f.services.dialogs.boxes.first().buttons, ui::Buttons::YesNo);
        const bool yes = ui::Answer(answer) == ui::Answer::Yes;
        QCOMPARE(f.doors().size(), yes ? 1 : 2);
        QCOMPARE(entries(d->cmbDoorLabel), (yes ? QStringList{"a101"} : QStringList{"101", "a101"}));
        // The door goes with its assignment; the Key ID stays chosen.
        QCOMPARE(d->lstKeyIDs->currentItem()->text(), col("A1") + "front");
        QCOMPARE(d->lstKeyedDoors->count(), yes ? 0 : 1);
    }

    // Delete of a label that is no door says so, without asking first.
    void deleteOfNoDoor_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        QTest::newRow("typed label") << "102" << "There is no door labelled 102.";
        QTest::newRow("nothing typed") << "" << "Choose the Door Label of the door to delete.";
    }
    void deleteOfNoDoor()
    {
        QFETCH(QString, label);
        Fixture f;
        f.addDoors({{"101", "Front", "A1"}});
        const QStringList before = f.doors();
        frmDoors* d = openDoors();
        activate(d);
        typeDoor(d, label);
        QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.boxes.size(), 1);
        QTEST(f.services.dialogs.boxes.first().text, "message");
        QCOMPARE(f.services.dialogs.boxes.first().buttons, ui::Buttons::OK);
        QCOMPARE(f.doors(), before);
    }

    // Whatever the store refuses is shown with the store's own text, and
    // nothing of it is written.
    void storeErrorsAreShown_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("action");
        QTest::newRow("saving a new door") << "BEFORE INSERT ON Doors"
                                           << "save";
        QTest::newRow("saving an existing door") << "BEFORE UPDATE ON Doors"
                                                 << "update";
        QTest::newRow("assigning") << "BEFORE UPDATE ON Doors"
                                   << "assign";
        QTest::newRow("deleting") << "BEFORE DELETE ON Doors"
                                  << "delete";
    }
    void storeErrorsAreShown()
    {
        QFETCH(QString, when);
        QFETCH(QString, action);
        Fixture f;
        f.addDoors({{"101", "Front", ""}, {"102", "Back", ""}});
        refuse(when, "door records are locked");
        const QStringList before = f.doors();
        frmDoors* d = openDoors();
        if (action == "save" || action == "update") {
            saveAs(d, action == "save" ? "103" : "101", "Hall", "New");
        } else if (action == "assign") {
            choose(d->lstKeyIDs, "A1");
            doubleClick(d->lstAllDoors, "101");
        } else {
            chooseFromList(d->cmbDoorLabel, "101");
            QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        }
        QCOMPARE(f.services.dialogs.texts().last(), QString("door records are locked"));
        QCOMPARE(f.doors(), before);
        QCOMPARE(ui::busyDepth(), 0);
    }

    void unreadableDoorIsReported()
    {
        Fixture f;
        f.addDoors({{"101", "Front", ""}});
        frmDoors* d = openDoors();
        sql("ALTER TABLE Doors RENAME TO DoorsAway");
        chooseFromList(d->cmbDoorLabel, "101");
        sql("ALTER TABLE DoorsAway RENAME TO Doors");
        QCOMPARE(f.services.dialogs.texts(),
                 QStringList{"An Error has occured in trying to save a door record"});
        QCOMPARE(f.services.dialogs.boxes.first().title, QString("Cylindra for Test Locks"));
    }

    // Enter saves from the door's boxes and assigns from All Doors; Escape
    // closes the window.
    void keyboard()
    {
        Fixture f;
        f.addDoors({{"101", "Front", ""}});
        frmDoors* d = openDoors();
        typeDoor(d, "102", "Hall", "Back");
        d->txtDoorDescription->setFocus();
        press(d, Qt::Key_Return);
        QCOMPARE(f.doors().last(), QString("102|10002|Hall|Back|"));
        QVERIFY(d->cmbDoorLabel->hasFocus());

        d->lstKeyIDs->setFocus();
        d->lstKeyIDs->setCurrentRow(0);
        QCOMPARE(d->keys()->enterButton(), nullptr);
        press(d, Qt::Key_Return);
        QCOMPARE(f.doors().size(), 2);
        d->lstAllDoors->setFocus();
        d->lstAllDoors->setCurrentRow(1);
        QCOMPARE(d->keys()->enterButton(), d->cmdAssignTo);
        press(d, Qt::Key_Return);
        QCOMPARE(f.keyOfDoor("102"), col("A1"));

        press(d, Qt::Key_Escape);
        QVERIFY(waitFor([] { return !loadedWindow("frmDoors"); }));
        QVERIFY(f.w->isVisible());
    }
};

QTEST_MAIN(TestDoors)
#include "tst_doors.moc"
