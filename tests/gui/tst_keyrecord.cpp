// Editing a key's record in the main window: Key ID reservations, clearing,
// departments, rights, and what reaches the store.
#include "MainKit.h"

#include "store/Departments.h"
#include "store/TextRules.h"

#include <QAction>
#include <QFocusEvent>

using namespace mainkit;

namespace {

// The refusal text a duplicate Key ID raises; tests compare it against the dialog texts the
// services record.
const QString unavailable = QStringLiteral("That Key Label is unavailable, Choose another one");
using Reservations = QList<QPair<QString, QString>>;

// Adds readers for the window's per-cell state on top of MainFixture, so tests can compare what
// the window holds with what the store holds.
struct Fixture : MainFixture {
    using MainFixture::MainFixture;
    // Cell digits are the key that patternsWithCuts looks rows up by, so every store check for a
    // cell goes through this.
    QString digits(int cell) const { return digitsOf(w, cell); }
    // Reads the cuts the window keeps for the cell; expected reservations pair an ID with these.
    QString cuts(int cell) const { return w->cells().CellCuts[cell]; }
    // Returns a list rather than one label, so a missing row (empty list) or a duplicated row
    // fails the comparison instead of passing unseen.
    QStringList labelsOf(int cell) const
    {
        QStringList out;
        for (const StoredPattern& p : patternsWithCuts(n, digits(cell)))
            out << p.label;
        return out;
    }
    // Gives the selected key a record and moves the selection on.
    void give(int cell, const QString& id, int next, const QString& dept = {}, const QString& desc = {})
    {
        clickCell(w, cell);
        typeKeyId(w, id);
        if (!dept.isNull())
            typeDepartment(w, dept);
        if (!desc.isNull())
            typeDescription(w, desc);
        // Clicking the next cell is what saves the record typed for the previous one; without it
        // nothing reaches the store.
        clickCell(w, next);
    }
};

} // namespace

class TestKeyRecord : public QObject {
    Q_OBJECT
private slots:
    // Key IDs are compared case-sensitively, so "a1" and "A1" are both accepted as separate
    // reservations.
    void idsDifferingOnlyInCaseAreDifferentIds()
    {
        Fixture f;
        QVERIFY(f.w);
        f.give(0, "a1", 1);
        f.give(1, "A1", 2);
        // No dialog at all means neither ID was refused as taken.
        QCOMPARE(f.services.dialogs.texts(), QStringList{});
        QCOMPARE(f.labelsOf(0), QStringList{"a1          "});
        QCOMPARE(f.labelsOf(1), QStringList{"A1          "});
        // Order follows saving: a1 was saved before A1.
        QCOMPARE(reservations(f.n), (Reservations{{"a1          ", f.cuts(0)}, {"A1          ", f.cuts(1)}}));
    }

    // After a change, the key holds both its old and its new ID, both under the same cuts.
    void changedIdStaysReservedUntilTheKeyIsCleared()
    {
        Fixture f;
        QVERIFY(f.w);
        f.give(0, "AA", 1, "Sales", "Front door");
        f.give(0, "BB", 1);
        QCOMPARE(f.labelsOf(0), QStringList{"BB          "});
        QCOMPARE(reservations(f.n), (Reservations{{"AA          ", f.cuts(0)}, {"BB          ", f.cuts(0)}}));

        // Another key cannot take the old ID: the edit is dropped.
        f.give(1, "AA", 2);
        // The refused edit is not kept: the label stays 20 blanks in the store and the cell, the
        // selection still moved on to cell 2, and no unsaved change is left pending.
        QCOMPARE(f.services.dialogs.texts(), QStringList{unavailable});
        QCOMPARE(f.labelsOf(1), QStringList{QString(20, ' ')});
        QCOMPARE(f.w->cells().CellLabel[1], QString(20, ' '));
        QCOMPARE(store::runState().CurrentPosition, 2);
        QVERIFY(!f.w->keyRecordChanged());

        // Clearing the first key's ID frees both of its IDs and blanks its record.
        f.give(0, " x", 1);
        const QList<StoredPattern> cleared = patternsWithCuts(f.n, f.digits(0));
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(cleared[0].label, QString(20, ' '));
        QCOMPARE(cleared[0].department, QString(7, ' '));
        QCOMPARE(cleared[0].description, QString(16, ' '));
        QCOMPARE(reservations(f.n), Reservations{});
        QCOMPARE(f.w->cells().CellDepartment[0], QString(34, ' '));
        QCOMPARE(f.w->cells().CellDescription[0], QString(60, ' '));

        // AA is free again, so cell 1 takes it; texts() still holding only the refusal from the
        // earlier try shows that no new dialog came up.
        f.give(1, "AA", 2);
        QCOMPARE(f.services.dialogs.texts(), QStringList{unavailable});
        QCOMPARE(f.labelsOf(1), QStringList{"AA          "});
    }

    void sameIdAgainUpdatesItsReservation()
    {
        Fixture f;
        QVERIFY(f.w);
        // The top master shows on every page; it is saved once from page 1,
        // then again from page 3.
        f.give(106, "GM", 0);
        // Moving to page 3 shows the same master cell again; the first save from page 1 is already
        // done by the click on cell 0.
        f.w->controls().scrlPage->setValue(3);
        f.give(106, "GM", 0);
        QCOMPARE(f.services.dialogs.texts(), QStringList{});
        // One AllKeys row, now with page 3, shows that saving the same ID again rewrites its
        // reservation instead of adding a second one.
        QCOMPARE(FreshStore::scalar("SELECT count(*) FROM AllKeys").toInt(), 1);
        QCOMPARE(FreshStore::scalar("SELECT PageNumber FROM AllKeys").toInt(), 3);
        QCOMPARE(FreshStore::scalar("SELECT Position FROM AllKeys").toInt(), 106);
        QCOMPARE(f.labelsOf(106), QStringList{"GM          "});
    }

    // An empty box and a one-character ID are both typed over a stored ID; neither may replace it.
    void emptiedOrOneCharacterIdIsNotSavedOnSelection_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("emptied box") << QString("");
        QTest::newRow("one character") << QString("Z");
    }
    // The earlier record must survive: label K1, department "Stores" in the case it was typed, a
    // single reservation and no dialog, so the refusal is silent.
    void emptiedOrOneCharacterIdIsNotSavedOnSelection()
    {
        QFETCH(QString, typed);
        Fixture f;
        QVERIFY(f.w);
        f.give(0, "K1", 1, "Stores", "Bin room");
        f.give(0, typed, 1);
        QCOMPARE(f.labelsOf(0), QStringList{"K1          "});
        QCOMPARE(patternsWithCuts(f.n, f.digits(0)).first().department, QStringLiteral("Stores"));
        QCOMPARE(reservations(f.n).size(), 1);
        QCOMPARE(f.services.dialogs.texts(), QStringList{});
    }

    // Each edit the rules do not write is named in the status line when the
    // selection moves on, with the key it was typed for; the store keeps
    // what the rules say. A written edit clears the line.
    void theStatusLineSaysWhatWasNotSaved_data()
    {
        QTest::addColumn<bool>("alter");
        QTest::addColumn<QString>("before"); // an ID given to cell 0 first
        QTest::addColumn<QString>("typedId");
        QTest::addColumn<QString>("typedDescription");
        // An empty reason means the edit is written and the status line must be empty afterwards.
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("description without a Key ID")
            << true << "" << "" << "Bin room" << "the key has no Key ID; give it one of two characters or more"
            << QStringList{QString(20, ' ')};
        QTest::newRow("one character") << true << "" << "Z" << "" << "a Key ID needs two characters or more"
                                       << QStringList{QString(20, ' ')};
        // A prior ID is given first, since only an ID already stored can be kept by an emptied
        // box.
        QTest::newRow("emptied box") << true << "K1" << "" << ""
                                     << "an emptied Key ID box keeps the stored ID; two blanks clear it"
                                     << QStringList{"K1          "};
        // With the right off, even a valid two-character ID and a description are refused.
        QTest::newRow("no right") << false << "" << "K9" << "Typed" << "you may not alter key information"
                                  << QStringList{QString(20, ' ')};
        QTest::newRow("written") << true << "" << "K2" << "" << "" << QStringList{"K2          "};
    }
    void theStatusLineSaysWhatWasNotSaved()
    {
        QFETCH(bool, alter);
        QFETCH(QString, before);
        QFETCH(QString, typedId);
        QFETCH(QString, typedDescription);
        QFETCH(QString, reason);
        QFETCH(QStringList, labels);
        // Each row's rights are set before the fixture is built, so the window opens under them.
        Rights rights;
        rights.alterKeyInformation = alter;
        Fixture f(rights);
        QVERIFY(f.w);
        if (!before.isEmpty())
            f.give(0, before, 1);
        // A note left from an earlier key does not linger past a written edit.
        f.give(2, "Q", 3);
        QVERIFY(!f.w->controls().lblStatus->text().isEmpty());
        // QFETCH gives "" as an empty, non-null string; turning it into a null QString keeps give
        // from typing into the description box at all.
        f.give(0, typedId, 1, QString(), typedDescription.isEmpty() ? QString() : typedDescription);
        const QString key = QStringLiteral(" (key on page 1, cuts %1).").arg(f.digits(0));
        // For the "one character" row the expected line reads "Not saved: a Key ID needs two
        // characters or more (key on page 1, cuts " followed by cell 0's digits and ").".
        QCOMPARE(f.w->controls().lblStatus->text(), reason.isEmpty() ? QString() : "Not saved: " + reason + key);
        QCOMPARE(f.labelsOf(0), labels);
        // These refusals go to the status line only, never to a dialog.
        QCOMPARE(f.services.dialogs.texts(), QStringList{});
        // The same line is read out, not only seen.
        QCOMPARE(f.w->controls().lblStatus->accessibleDescription(), QStringLiteral("Status"));
    }

    // A refused duplicate says so in its message and names the key that
    // holds the ID in the status line.
    void aRefusedIdNamesTheKeyThatHoldsIt()
    {
        Fixture f;
        QVERIFY(f.w);
        f.give(0, "K1", 1);
        f.give(2, "K1", 3);
        QCOMPARE(f.services.dialogs.texts(), QStringList{unavailable});
        QCOMPARE(f.w->controls().lblStatus->text(),
                 QStringLiteral("Not saved: Key ID \"K1\" belongs to the key on page 1, cuts %1.")
                     .arg(f.digits(0)));
        // The refused key's label stays blank, so a duplicate never reaches the store.
        QCOMPARE(f.labelsOf(2), QStringList{QString(20, ' ')});
    }

    // Unlike moving the selection, where a one-character ID is refused, File, Open saves it.
    void fileOpenSavesAOneCharacterId()
    {
        Fixture f;
        QVERIFY(f.w);
        clickCell(f.w, 3);
        typeKeyId(f.w, "Z");
        const QString digits = f.digits(3);
        f.w->controls().mnuFileOpen->trigger();
        // The stored label and the reservation both carry "Z", padded like the other labels.
        QCOMPARE(patternsWithCuts(f.n, digits).first().label, QStringLiteral("Z           "));
        QCOMPARE(reservations(f.n).first().first, QStringLiteral("Z           "));
        // After the save, the open-file window shows in place of the main window, and no exit
        // window appears.
        QVERIFY(visibleWindow("frmOpenFile"));
        QVERIFY(!visibleWindow("frmMain"));
        QVERIFY(!visibleWindow("frmExit"));
    }

    void departmentsAreAddedInUpperCase_data()
    {
        QTest::addColumn<QString>("typed");
        // onPattern is the text stored on the key's row: as typed, cut to 34 characters. The list
        // is what departments() returns after the save.
        QTest::addColumn<QString>("onPattern");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("new, mixed case") << "Sales" << "Sales" << QStringList{"OFFICE", "SALES"};
        // OFFICE is already stored, so "office" adds no second entry; the one-character and blank
        // rows add none either.
        QTest::newRow("known, other case") << "office" << "office" << QStringList{"OFFICE"};
        QTest::newRow("one character") << "X" << "X" << QStringList{"OFFICE"};
        // 40 characters are cut to 34 on the row, and the stored department is the capitalised 34.
        QTest::newRow("longer than a department") << QString(40, 'd') << QString(34, 'd')
                                                  << QStringList{"OFFICE", QString(34, 'D')};
        QTest::newRow("blank") << "   " << "   " << QStringList{"OFFICE"};
    }
    void departmentsAreAddedInUpperCase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, onPattern);
        QFETCH(QStringList, list);
        // The store is built here rather than through Fixture, so OFFICE can be inserted before
        // openMain runs.
        FreshStore fs;
        GuiServices services;
        const int n = createSystem(fivePins());
        sql("INSERT INTO Department (SystemNumber, Department) VALUES (?, 'OFFICE')", {n});
        frmMain* w = openMain(n);
        QVERIFY(w);
        clickCell(w, 0);
        typeKeyId(w, "D1");
        typeDepartment(w, typed);
        clickCell(w, 1);
        QCOMPARE(patternsWithCuts(n, digitsOf(w, 0)).first().department, onPattern);
        QStringList stored = departments(n);
        QCOMPARE(stored, list);
        // The department box lists the stored names.
        QStringList offered;
        for (int i = 0; i < w->controls().cmbDepartment->count(); ++i)
            offered << w->controls().cmbDepartment->itemText(i);
        // The box is compared with a sorted copy of the stored names, so it must list them sorted.
        stored.sort();
        QCOMPARE(offered, stored);
    }

    void newDepartmentShowsInTheBoxAsStored()
    {
        Fixture f;
        QVERIFY(f.w);
        clickCell(f.w, 0);
        typeKeyId(f.w, "D1");
        typeDepartment(f.w, "Sales");
        // SaveKeyRecord is called directly, without moving the selection, and afterwards the box
        // shows the capitalised name.
        f.w->SaveKeyRecord();
        QCOMPARE(f.w->controls().cmbDepartment->currentText(), QStringLiteral("SALES"));
        // Once the save is done, no unsaved change is left pending.
        QVERIFY(!f.w->keyRecordChanged());
    }

    void userWithoutAlterKeyInformationWritesNothing()
    {
        Rights rights;
        rights.alterKeyInformation = false;
        Fixture f(rights);
        QVERIFY(f.w);
        // Every part of the record is dropped: no label, reservation or department is stored, and
        // no dialog is raised.
        f.give(0, "K9", 1, "Sales", "Typed but not kept");
        QCOMPARE(f.labelsOf(0), QStringList{QString(20, ' ')});
        QCOMPARE(reservations(f.n), Reservations{});
        QCOMPARE(departments(f.n), QStringList{});
        QCOMPARE(f.services.dialogs.texts(), QStringList{});
        // Not even File, Open saves for this user.
        clickCell(f.w, 0);
        typeKeyId(f.w, "K9");
        f.w->controls().mnuFileOpen->trigger();
        QCOMPARE(f.labelsOf(0), QStringList{QString(20, ' ')});
    }

    // A user who may alter keys but not read cuts sees asterisks; the save
    // still finds the key by the cuts the page view holds.
    void saveTakesTheCutsFromTheCellNotFromTheField()
    {
        Rights rights;
        rights.readPrintPinning = false;
        Fixture f(rights);
        QVERIFY(f.w);
        clickCell(f.w, 5);
        // With readPrintPinning off, the cuts label is masked.
        QCOMPARE(f.w->controls().lblCuts->text(), QStringLiteral("********"));
        typeKeyId(f.w, "NOPIN");
        clickCell(f.w, 6);
        QCOMPARE(f.labelsOf(5), QStringList{"NOPIN       "});
        // The reservation carries the cell's real cuts, not the asterisks shown in the label.
        QCOMPARE(reservations(f.n), (Reservations{{"NOPIN       ", QStringLiteral("10141 ")}}));
        // No row is found under the masked text, so nothing was keyed by it.
        QCOMPARE(patternsWithCuts(f.n, "*").size(), 0);
        // The cell's hover text has no cuts for this user: ID, blank, the
        // (blank) description cut after its first blank.
        QCOMPARE(f.w->cells().CellTip[5], QStringLiteral("NOPIN  "));
    }

    void savedRecordUpdatesTheCellAndEveryRowOfTheKey()
    {
        Fixture f;
        QVERIFY(f.w);
        // A second row with the same cuts, stored under another page.
        sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, Label, Department, "
            "Description) SELECT SystemNumber, Cuts, 9, 50, Master, Label, Department, Description FROM Patterns "
            "WHERE SystemNumber = ? AND PageNumber = 1 AND Position = 0",
            {f.n});
        // The shared view is opened again, as other windows of the system do.
        mainview::openPatternsView(f.n, mainview::PatternsOrder::ByLabel);
        // Both rows must take the new ID, department and description, not only the one on the
        // shown page.
        f.give(0, "K1", 1, "Sales", "Front");
        const QList<StoredPattern> rows = patternsWithCuts(f.n, f.digits(0));
        QCOMPARE(rows.size(), 2);
        for (const StoredPattern& p : rows) {
            QCOMPARE(p.label, QStringLiteral("K1          "));
            QCOMPARE(p.department, QStringLiteral("Sales"));
            QCOMPARE(p.description, QStringLiteral("Front"));
        }
        // The cell keeps fixed widths of 20 for the label and 34 for the department; its tip joins
        // ID, cuts and description.
        QCOMPARE(f.w->cells().CellLabel[0], store::fixedWidth("K1", 20));
        QCOMPARE(f.w->cells().CellDepartment[0], store::fixedWidth("Sales", 34));
        QCOMPARE(f.w->cells().CellTip[0], QStringLiteral("K1 10121  Front"));
        QCOMPARE(f.w->cells().CellState[0], 10);
    }

    void pageChangeSavesTheRecordOfItsPage()
    {
        Fixture f;
        QVERIFY(f.w);
        clickCell(f.w, 7);
        typeKeyId(f.w, "P7");
        const QString digits = f.digits(7);
        // Turning the page saves the record typed on page 1 before page 2 is shown, and empties
        // the Key ID box.
        f.w->controls().scrlPage->setValue(2);
        QCOMPARE(patternsWithCuts(f.n, digits).first().label, QStringLiteral("P7          "));
        // The reservation records the page and position the ID was typed on, page 1 and position
        // 7.
        QCOMPARE(FreshStore::scalar("SELECT PageNumber FROM AllKeys").toInt(), 1);
        QCOMPARE(FreshStore::scalar("SELECT Position FROM AllKeys").toInt(), 7);
        QCOMPARE(f.w->controls().txtKeyID->text().trimmed(), QString());
    }

    void storeFailureIsReportedAndLeavesNothingBehind()
    {
        Fixture f;
        QVERIFY(f.w);
        // The trigger aborts any label update with the given message, so the save fails partway
        // through.
        sql("CREATE TRIGGER fail_label BEFORE UPDATE OF Label ON Patterns "
            "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
        f.give(0, "K1", 1, "Sales", "Front");
        // The store's own message is shown as it is.
        QCOMPARE(f.services.dialogs.texts(), QStringList{"the disk is full"});
        // No reservation or department is left either, so the writes made before the failing label
        // update are undone with it. The selection still moved on to cell 1.
        QCOMPARE(reservations(f.n), Reservations{});
        QCOMPARE(departments(f.n), QStringList{});
        QCOMPARE(f.labelsOf(0), QStringList{QString(20, ' ')});
        QCOMPARE(f.w->cells().CellLabel[0], QString(20, ' '));
        QCOMPARE(store::runState().CurrentPosition, 1);
        // Once the store works again, so does the window.
        sql("DROP TRIGGER fail_label");
        f.give(0, "K1", 1, "Sales", "Front");
        QCOMPARE(f.labelsOf(0), QStringList{"K1          "});
        QCOMPARE(reservations(f.n).size(), 1);
        QCOMPARE(departments(f.n), QStringList{"SALES"});
    }

    // Another program changes the shown key's record while it is edited
    // here: the save is refused, what was typed is named in the message,
    // and the window shows the record as the store now holds it.
    void aRecordChangedElsewhereIsNotOverwritten()
    {
        Fixture f;
        QVERIFY(f.w);
        f.give(0, "K1", 1, "Sales", "Front door");
        clickCell(f.w, 0);
        typeKeyId(f.w, "K9");
        typeDescription(f.w, "Back door");

        // A second named connection to the same file stands in for another workstation.
        const QString connection = QStringLiteral("other workstation");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            other.setDatabaseName(f.fs.path());
            QVERIFY(other.open());
            QSqlQuery q(other);
            // The WHERE clause matches the padded label stored for K1.
            QVERIFY(q.exec("UPDATE Patterns SET Description = 'Loading bay' WHERE Label = 'K1          '"));
            QVERIFY(q.numRowsAffected() > 0);
        }
        QSqlDatabase::removeDatabase(connection);

        // Moving the selection tries the save, and it is refused: the message names the typed ID,
        // the department shown (capitalised) and the typed description.
        clickCell(f.w, 1);
        QCOMPARE(f.services.dialogs.texts(),
                 QStringList{QString::fromUtf8("This key record was changed at another workstation since it was "
                                               "shown. The current values are shown now; what you typed was not "
                                               "saved: Key ID \u201cK9\u201d, department \u201cSALES\u201d, "
                                               "description \u201cBack door\u201d.")});
        QCOMPARE(f.labelsOf(0), QStringList{"K1          "});
        // The other workstation's description is kept in the store and shown in the cell, and the
        // reservation is unchanged.
        QCOMPARE(patternsWithCuts(f.n, f.digits(0)).first().description, QStringLiteral("Loading bay"));
        QCOMPARE(reservations(f.n), (Reservations{{"K1          ", f.cuts(0)}}));
        QCOMPARE(f.w->cells().CellDescription[0], store::fixedWidth("Loading bay", 60));
        QVERIFY(!f.w->keyRecordChanged());

        // Against the record now shown, the edit goes through.
        f.give(0, "K9", 1);
        QCOMPARE(f.services.dialogs.texts().size(), 1);
        QCOMPARE(f.labelsOf(0), QStringList{"K9          "});
        QCOMPARE(patternsWithCuts(f.n, f.digits(0)).first().description.trimmed(), QStringLiteral("Loading bay"));
    }

    // A department renamed in this program rewrites the keys' records; that
    // is no change from elsewhere, and a later edit of such a key is saved.
    void ownDepartmentRenameIsNoChangeFromElsewhere()
    {
        Fixture f;
        QVERIFY(f.w);
        f.give(0, "K1", 1, "Sales", "Front door");
        // renameDepartment returns the new name, capitalised.
        QCOMPARE(store::renameDepartment(f.n, "SALES", "Stores"), std::optional<QString>("STORES"));
        // QTRY_COMPARE keeps running the event loop until the cell shows the new name or the wait
        // times out, since the cell is not updated at once.
        QTRY_COMPARE(f.w->cells().CellDepartment[0], store::fixedWidth("STORES", 34));
        // The rewritten row must not be taken for a change from elsewhere, so this save raises no
        // dialog.
        f.give(0, "K2", 1);
        QCOMPARE(f.services.dialogs.texts(), QStringList{});
        QCOMPARE(f.labelsOf(0), QStringList{"K2          "});
        QCOMPARE(patternsWithCuts(f.n, f.digits(0)).first().department.trimmed(), QStringLiteral("STORES"));
    }

    void focusCutsTheStoredTextsForEditing()
    {
        Fixture f;
        QVERIFY(f.w);
        // The label and description are stored directly, padded to 20 and 80 characters.
        sql("UPDATE Patterns SET Label = ?, Description = ? WHERE SystemNumber = ? AND PageNumber = 1 AND "
            "Position = 2",
            {store::fixedWidth("AB 12", 20), store::fixedWidth("Side door  of the annex", 80), f.n});
        // Leaving page 1 and coming back reloads its cells from the store, so cell 2 shows the
        // stored texts.
        f.w->controls().scrlPage->setValue(2);
        f.w->controls().scrlPage->setValue(1);
        clickCell(f.w, 2);
        // The box first shows the label with 12 characters of width, and merely showing it counts
        // as no change.
        QCOMPARE(f.w->controls().txtKeyID->text(), QStringLiteral("AB 12       "));
        QVERIFY(!f.w->keyRecordChanged());
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        // On focus-in, "AB 12" (padded) becomes "AB 12 " and the record counts as changed. The
        // same event is then sent to the description, where "Side door  of the annex" becomes
        // "Side door ".
        QApplication::sendEvent(f.w->controls().txtKeyID, &in);
        QCOMPARE(f.w->controls().txtKeyID->text(), QStringLiteral("AB 12 "));
        QVERIFY(f.w->keyRecordChanged());
        QApplication::sendEvent(f.w->controls().txtDescription, &in);
        QCOMPARE(f.w->controls().txtDescription->toPlainText(), QStringLiteral("Side door "));
    }

    void editingResetsTheInactivityCount()
    {
        Fixture f;
        QVERIFY(f.w);
        // Each box is checked on its own, the count being reset to 9 before each one, so typing
        // into any one of the three boxes returns it to 0.
        store::runState().InactivityCount = 9;
        typeKeyId(f.w, "Q");
        QCOMPARE(store::runState().InactivityCount, 0);
        store::runState().InactivityCount = 9;
        typeDescription(f.w, "x");
        QCOMPARE(store::runState().InactivityCount, 0);
        store::runState().InactivityCount = 9;
        typeDepartment(f.w, "y");
        QCOMPARE(store::runState().InactivityCount, 0);
    }
};

// QTEST_MAIN runs each private slot as a test. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(TestKeyRecord)
#include "tst_keyrecord.moc"
