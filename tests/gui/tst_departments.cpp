// The departments window: its controls, renaming (everywhere a name is
// copied, merging, the main window's page cache and department box),
// deleting with its question, rights, bad names, store failures and the
// keyboard.
#include "AssignWindowKit.h"

#include <QGuiApplication>
#include <QScreen>

using namespace assignkit;
using mainkit::MainFixture;

namespace {

const QString blanks34(34, QLatin1Char(' '));

// A five-pin system whose keys carry departments in mixed case:
//   cell 0 A1 "Sales", cell 1 A2 "SALES", cell 2 B1 "Sales East", cell 3 B2 "Office";
// key users of SALES (in two spellings), SALES EAST and OFFICE. The main
// window ends with cell `selected` chosen.
struct Fixture : MainFixture {
    explicit Fixture(int selected = 0)
    {
        giveKey(w, 0, "A1", "Sales", "front");
        giveKey(w, 1, "A2", "SALES", "back");
        giveKey(w, 2, "B1", "Sales East", "dock");
        giveKey(w, 3, "B2", "Office", "desk");
        sql("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) VALUES "
            "(?, 1, 'Smith', 'Ann', 'SALES'), (?, 2, 'Jones', 'Bob', 'sales'), (?, 3, 'Lee', 'Kim', 'SALES "
            "EAST'), "
            "(?, 4, 'Ray', 'Al', 'OFFICE')",
            {n, n, n, n});
        clickCell(w, selected);
        // The fixture's own messages (unsafe patterns selected) are not the window's.
        services.dialogs.boxes.clear();
    }

    QString patternDepartment(int cell) const
    {
        const QString digits = mainkit::digitsOf(w, cell);
        const auto rows = mainkit::patternsWithCuts(n, digits);
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().department;
    }
    QStringList userDepartments() const
    {
        return column("SELECT Department FROM KeyUsers WHERE SystemNumber = ? ORDER BY UserID", {n});
    }
};

void startRename(frmDepartments* d, const QString& name, const QString& newName)
{
    choose(d->lstDepartment, name);
    QTest::mouseClick(d->cmdRename, Qt::LeftButton);
    QVERIFY(d->inRenameMode());
    d->txtRename->selectAll();
    QTest::keyClicks(d->txtRename, newName);
}

} // namespace

class TestDepartments : public QObject {
    Q_OBJECT
private slots:
    void controlsAndHoverTexts()
    {
        Fixture f;
        frmDepartments* d = openDepartments();
        QVERIFY(d);
        // The caption names the window for the task bar and a screen reader.
        QCOMPARE(d->windowTitle(), QString("Cylindra - Departments - North Campus"));
        QCOMPARE(entries(d->lstDepartment), (QStringList{"OFFICE", "SALES", "SALES EAST"}));
        QVERIFY(d->txtRename->isHidden());
        QVERIFY(d->cmdSave->isHidden());
        QCOMPARE(d->txtRename->maxLength(), 34);
        const QList<QPair<QPushButton*, QString>> buttons{
            {d->cmdRename, "This will allow you to rename the selected department"},
            {d->cmdSave, "This will save any changes to the current record."},
            {d->cmdDelete, "This will Delete the selected Department from the list"},
            {d->cmdHelp, "Get Help on Department Editing"},
            {d->cmdExit, "Exit Department Editing"},
        };
        const QStringList captions{"&Rename", "&Save", "&Delete", "&Help", "E&xit"};
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i].first->text(), captions[i]);
            QCOMPARE(buttons[i].first->toolTip(), buttons[i].second);
            QCOMPARE(buttons[i].first->accessibleName(), QString(captions[i]).remove('&'));
        }
        // A quarter of the free space from the top left (measured before a
        // frame was put round it).
        const QRect area = d->screen()->availableGeometry();
        QCOMPARE(d->x(), area.x() + (area.width() - d->width()) / 4);
        QCOMPARE(d->y(), area.y() + (area.height() - d->height()) / 4);
        // Help: topic 80, recorded on the main window's Help button.
        QTest::mouseClick(d->cmdHelp, Qt::LeftButton);
        QCOMPARE(f.services.help.calls.size(), 1);
        QCOMPARE(f.services.help.calls.last().topic, 80);
        QCOMPARE(f.w->controls().cmdHelp->property("HelpContextID").toInt(), 80);
    }

    // SALES renamed to Stores: the list, every key and key user of SALES in
    // any spelling, the page view's cache; SALES EAST keeps its name. The
    // main window's box takes the new name only when it showed the old one.
    void renameEverywhere_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("the box showed SALES") << 0 << "STORES";
        QTest::newRow("the box showed another department") << 3 << "OFFICE";
    }
    void renameEverywhere()
    {
        QFETCH(int, selected);
        QFETCH(QString, boxAfter);
        Fixture f(selected);
        frmDepartments* d = openDepartments();
        startRename(d, "SALES", "Stores");
        QCOMPARE(d->txtRename->text(), QString("Stores"));
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);

        QVERIFY(!d->inRenameMode());
        QVERIFY(d->lstDepartment->isVisible());
        QCOMPARE(entries(d->lstDepartment), (QStringList{"OFFICE", "SALES EAST", "STORES"}));
        QCOMPARE(d->lstDepartment->currentItem()->text(), QString("STORES"));
        QCOMPARE(mainkit::departments(f.n), (QStringList{"SALES EAST", "OFFICE", "STORES"}));
        QCOMPARE(f.patternDepartment(0), QString("STORES"));
        QCOMPARE(f.patternDepartment(1), QString("STORES"));
        QCOMPARE(f.patternDepartment(2), QString("Sales East"));
        QCOMPARE(f.userDepartments(), (QStringList{"STORES", "STORES", "SALES EAST", "OFFICE"}));
        const auto& cells = f.w->cells();
        QCOMPARE(cells.CellDepartment[0], store::fixedWidth("STORES", 34));
        QCOMPARE(cells.CellDepartment[1], store::fixedWidth("STORES", 34));
        QCOMPARE(cells.CellDepartment[2].trimmed(), QString("Sales East"));
        QCOMPARE(f.w->controls().cmbDepartment->currentText().trimmed(), boxAfter);
        QVERIFY(f.services.dialogs.boxes.isEmpty());

        // Back in the main window the selected key keeps what its box shows.
        QTest::mouseClick(d->cmdExit, Qt::LeftButton);
        QVERIFY(waitFor([] { return !loadedWindow("frmDepartments"); }));
        clickCell(f.w, 7);
        QCOMPARE(f.patternDepartment(selected).toUpper().trimmed(), boxAfter);
        QCOMPARE(mainkit::departments(f.n), (QStringList{"SALES EAST", "OFFICE", "STORES"}));
    }

    void renameToAnExistingNameMerges()
    {
        Fixture f;
        frmDepartments* d = openDepartments();
        startRename(d, "SALES", "office");
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QCOMPARE(entries(d->lstDepartment), (QStringList{"OFFICE", "SALES EAST"}));
        QCOMPARE(mainkit::departments(f.n), (QStringList{"SALES EAST", "OFFICE"}));
        // One department, whatever case each key's copy was typed in.
        for (int cell : {0, 1, 3})
            QCOMPARE(f.patternDepartment(cell).toUpper(), QString("OFFICE"));
        QCOMPARE(f.userDepartments(), (QStringList{"OFFICE", "OFFICE", "SALES EAST", "OFFICE"}));
    }

    // The question, then: No changes nothing; Yes blanks the name on keys,
    // key users, the page cache and the main window's box, and removes its
    // row; SALES EAST, which merely begins with it, stays.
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
        const QStringList before = assignmentRows(f.n);
        frmDepartments* d = openDepartments();
        choose(d->lstDepartment, "SALES");
        f.services.dialogs.answer(ui::Answer(answer));
        QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.boxes.size(), 1);
        const RecordedBox box = f.services.dialogs.boxes.first();
        QCOMPARE(box.text, QString("Are you sure you want to delete SALES?"));
        QCOMPARE(box.title, QString("Cylindra for Test Locks"));
        QCOMPARE(box.buttons, ui::Buttons::YesNo);
        if (ui::Answer(answer) == ui::Answer::No) {
            QCOMPARE(assignmentRows(f.n), before);
            QCOMPARE(entries(d->lstDepartment), (QStringList{"OFFICE", "SALES", "SALES EAST"}));
            QCOMPARE(f.w->controls().cmbDepartment->currentText().trimmed(), QString("SALES"));
            return;
        }
        QCOMPARE(entries(d->lstDepartment), (QStringList{"OFFICE", "SALES EAST"}));
        QCOMPARE(mainkit::departments(f.n), (QStringList{"SALES EAST", "OFFICE"}));
        QCOMPARE(f.patternDepartment(0), blanks34);
        QCOMPARE(f.patternDepartment(1), blanks34);
        QCOMPARE(f.patternDepartment(2), QString("Sales East"));
        QCOMPARE(f.userDepartments(), (QStringList{"", "", "SALES EAST", "OFFICE"}));
        QCOMPARE(f.w->cells().CellDepartment[0], blanks34);
        QCOMPARE(f.w->cells().CellDepartment[1], blanks34);
        QCOMPARE(f.w->controls().cmbDepartment->currentText().trimmed(), QString());
    }

    // A key of the deleted department, edited after the delete, cannot
    // write the name back: neither onto its patterns nor into the list.
    void laterKeySaveDoesNotBringADeletedNameBack()
    {
        Fixture f(1);
        frmDepartments* d = openDepartments();
        choose(d->lstDepartment, "SALES");
        QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        QTest::mouseClick(d->cmdExit, Qt::LeftButton);
        // The key at cell 0, edited from its cached values after the delete.
        clickCell(f.w, 0);
        QCOMPARE(f.w->controls().cmbDepartment->currentText().trimmed(), QString());
        mainkit::typeDescription(f.w, "front, new lock");
        clickCell(f.w, 7);
        QCOMPARE(mainkit::patternsWithCuts(f.n, mainkit::digitsOf(f.w, 0)).first().description,
                 QString("front, new lock"));
        QCOMPARE(f.patternDepartment(0).trimmed(), QString());
        QVERIFY(!mainkit::departments(f.n).contains("SALES"));
    }

    // Without AlterKeyInformation: Rename and Delete do nothing; a
    // double-click still opens rename mode, where Save does nothing.
    // Another program renames the department being renamed here: the rename
    // is refused, names the name typed, and the list shows the names as
    // stored; nothing of the refused rename reaches the keys or key users.
    void aDepartmentRenamedElsewhereIsNotRenamedAgain()
    {
        Fixture f;
        frmDepartments* d = openDepartments();
        startRename(d, "OFFICE", "Admin");
        QVERIFY(runAsAnotherProgram(f.fs.path(), "UPDATE Department SET Department = 'FRONT DESK' "
                                                 "WHERE Department = 'OFFICE'"));
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(),
                 QStringList{"The department OFFICE was changed or deleted at another workstation since it was "
                             "shown; it is no longer stored. The current values are shown now; what you typed was "
                             "not saved: new name \u201cAdmin\u201d."});
        QVERIFY(!d->inRenameMode());
        QCOMPARE(entries(d->lstDepartment), (QStringList{"FRONT DESK", "SALES", "SALES EAST"}));
        QCOMPARE(f.patternDepartment(3), QString("Office"));
        QCOMPARE(f.userDepartments(), (QStringList{"SALES", "sales", "SALES EAST", "OFFICE"}));
    }

    void withoutTheRightNothingIsWritten()
    {
        Fixture f;
        store::runState().AlterKeyInformation = false;
        const QStringList before = assignmentRows(f.n);
        frmDepartments* d = openDepartments();
        choose(d->lstDepartment, "SALES");
        QTest::mouseClick(d->cmdRename, Qt::LeftButton);
        QVERIFY(!d->inRenameMode());
        QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        QVERIFY(f.services.dialogs.boxes.isEmpty());

        doubleClick(d->lstDepartment, "SALES");
        QVERIFY(d->inRenameMode());
        QCOMPARE(d->txtRename->text(), QString("SALES"));
        QCOMPARE(d->txtRename->selectedText(), QString("SALES"));
        QTest::keyClicks(d->txtRename, "Shop");
        QTest::mouseClick(d->cmdSave, Qt::LeftButton);
        QVERIFY(d->inRenameMode());
        QCOMPARE(d->txtRename->text(), QString("Shop"));
        QCOMPARE(assignmentRows(f.n), before);
        QCOMPARE(ui::busyDepth(), 0);
        QVERIFY(f.services.dialogs.boxes.isEmpty());
    }

    // Names the window keeps within bounds or refuses without writing.
    void badNewNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: Save waits, nothing is written
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("blanks only") << "    "
                                     << "";
        QTest::newRow("longer than 34 characters is kept to 34") << QString(40, 'q') << QString(34, 'Q');
        QTest::newRow("quotes and ampersands are plain text") << "O'Brien & Co"
                                                              << "O'BRIEN & CO";
        QTest::newRow("blanks around") << "  stores  "
                                       << "STORES";
    }
    void badNewNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Fixture f;
        const QStringList before = assignmentRows(f.n);
        frmDepartments* d = openDepartments();
        choose(d->lstDepartment, "SALES");
        QTest::mouseClick(d->cmdRename, Qt::LeftButton);
        d->txtRename->selectAll();
        QTest::keyClick(d->txtRename, Qt::Key_Delete);
        QTest::keyClicks(d->txtRename, typed);
        QCOMPARE(d->txtRename->text().size(), std::min<int>(typed.size(), 34));
        if (stored.isEmpty()) {
            QVERIFY(!d->cmdSave->isEnabled());
            press(d, Qt::Key_Return);
            QVERIFY(d->inRenameMode());
            QCOMPARE(assignmentRows(f.n), before);
            return;
        }
        press(d, Qt::Key_Return);
        QVERIFY(!d->inRenameMode());
        QVERIFY(entries(d->lstDepartment).contains(stored));
        QCOMPARE(f.patternDepartment(0), stored);
        QCOMPARE(f.w->controls().cmbDepartment->currentText().trimmed(), stored);
    }

    // A store that refuses part of a rename or delete: the store's text is
    // shown, nothing of the change is left behind, the page cache and the
    // main window's box are untouched.
    void storeFailureLeavesNoHalfChange_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<QString>("when");
        QTest::newRow("rename: key users refused after the patterns") << true << "BEFORE UPDATE ON KeyUsers";
        QTest::newRow("rename: the new department row refused") << true << "BEFORE INSERT ON Department";
        QTest::newRow("delete: key users refused after the patterns") << false << "BEFORE UPDATE ON KeyUsers";
    }
    void storeFailureLeavesNoHalfChange()
    {
        QFETCH(bool, renaming);
        QFETCH(QString, when);
        Fixture f;
        const QStringList before = assignmentRows(f.n);
        const QString cached = f.w->cells().CellDepartment[0];
        refuse(when, "department records are locked");
        frmDepartments* d = openDepartments();
        if (renaming) {
            startRename(d, "SALES", "Stores");
            QTest::mouseClick(d->cmdSave, Qt::LeftButton);
            QVERIFY(d->inRenameMode());
            QCOMPARE(d->txtRename->text(), QString("Stores"));
        } else {
            choose(d->lstDepartment, "SALES");
            QTest::mouseClick(d->cmdDelete, Qt::LeftButton);
        }
        QCOMPARE(f.services.dialogs.texts().last(), QString("department records are locked"));
        QCOMPARE(assignmentRows(f.n), before);
        QCOMPARE(f.w->cells().CellDepartment[0], cached);
        QCOMPARE(f.w->controls().cmbDepartment->currentText().trimmed(), QString("SALES"));
        QCOMPARE(ui::busyDepth(), 0);
    }

    // Enter renames from the list and saves from the rename box; Escape
    // leaves rename mode without writing, then closes the window.
    void keyboard()
    {
        Fixture f;
        frmDepartments* d = openDepartments();
        d->activateWindow();
        d->lstDepartment->setFocus();
        d->lstDepartment->setCurrentRow(1); // SALES
        QCOMPARE(d->keys()->enterButton(), d->cmdRename);
        press(d, Qt::Key_Return);
        QVERIFY(d->inRenameMode());
        QCOMPARE(d->keys()->enterButton(), d->cmdSave);
        QTest::keyClicks(d->txtRename, "Shop");
        press(d, Qt::Key_Escape);
        QVERIFY(!d->inRenameMode());
        QVERIFY(mainkit::departments(f.n).contains("SALES"));

        press(d, Qt::Key_Return);
        QCOMPARE(d->txtRename->text(), QString("SALES"));
        QTest::keyClicks(d->txtRename, "Shop");
        press(d, Qt::Key_Enter);
        QVERIFY(!d->inRenameMode());
        QVERIFY(mainkit::departments(f.n).contains("SHOP"));

        press(d, Qt::Key_Escape);
        QVERIFY(waitFor([] { return !loadedWindow("frmDepartments"); }));
        QVERIFY(f.w->isVisible());
    }
};

QTEST_MAIN(TestDepartments)
#include "tst_departments.moc"
