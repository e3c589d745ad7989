// The ledger buttons of the key users window (Return Unit, Report Lost,
// Unit Found, Assign User with a due date and note) and the Report Lost
// window: what it shows, Report Lost and Cancel, printing what it shows;
// Print Receipt for a unit and its holder.
#include "AssignWindowKit.h"

#include "assign/PrintOut.h"
#include "assign/frmReportLost.h"
#include "reports/LostKeyReport.h"
#include "reports/TextReportPrinter.h"
#include "store/Ledger.h"
#include "store/LedgerRules.h"

#include <QAccessible>

using namespace assignkit;

namespace {

QString col(const QString& label)
{
    return store::labelColumn(label);
}

// Five pins: A1 (cell 0) and A2 (cell 1) under block master BM (cell 4);
// units 1 and 2 of A1, 1 held by Smith Ann, 2 by Jones Bob; doors D1 and D2
// of A1, D4 of BM.
struct Fixture {
    FreshStore fs;
    GuiServices services;
    int n = 0;
    frmMain* w = nullptr;

    Fixture()
    {
        n = createSystem(fivePins());
        w = mainkit::openMain(n);
        giveKey(w, 0, "A1", QString(), "front");
        giveKey(w, 1, "A2", QString(), "back");
        giveKey(w, 4, "BM", QString(), "block");
        sql("INSERT INTO KeyUsers (SystemNumber, UserID, Lastname, Firstname, Department) VALUES "
            "(?, 1, 'Smith', 'Ann', 'SALES'), (?, 2, 'Jones', 'Bob', 'STORES')",
            {n, n});
        sql("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, '1'), (?, ?, ?, '2')",
            {n, n * 100000 + 1, col("A1"), n, n * 100000 + 2, col("A1")});
        sql("INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES "
            "(?, 1, ?, '1', 'Smith Ann - SALES'), (?, 2, ?, '2', 'Jones Bob - STORES')",
            {n, col("A1"), n, col("A1")});
        sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) VALUES "
            "(?, 1, 'D1', 'Hall', 'Front', ?), (?, 2, 'D2', 'Yard', 'Gate', ?), (?, 3, 'D4', 'Cellar', 'Plant', ?)",
            {n, col("A1"), n, col("A1"), n, col("BM")});
        store::runState().AddEditKeyUsers = true;
        services.dialogs.boxes.clear();
    }
    ~Fixture() { assign::setPrintSink({}); }

    // Events as "kind|KeyID|UnitID|holder|due|note", Key IDs trimmed.
    QStringList events() const
    {
        return column("SELECT Kind || '|' || trim(KeyID) || '|' || UnitID || '|' || coalesce(Holder, '') || '|' "
                      "|| coalesce(DueDate, '') || '|' || coalesce(Note, '') FROM KeyEvents "
                      "WHERE SystemNumber = ? ORDER BY EventNumber",
                      {n});
    }
    QStringList holders() const
    {
        return column("SELECT trim(KeyID) || '|' || UnitID || '|' || UserID FROM UsertoUnit "
                      "WHERE SystemNumber = ? ORDER BY rowid",
                      {n});
    }
};

frmKeyUsers* openOnUnit(const QString& key, const QString& unit)
{
    frmKeyUsers* k = openKeyUsers();
    choose(k->lstKeyIDs, col(key) + "-");
    if (!unit.isEmpty())
        choose(k->lstUnitID, unit);
    return k;
}

frmReportLost* reportLostWindow()
{
    return qobject_cast<frmReportLost*>(visibleWindow("frmReportLost"));
}

frmReportLost* openReportLost(const QString& key, const QString& unit)
{
    frmKeyUsers* k = openOnUnit(key, unit);
    QTest::mouseClick(k->cmdReportLost, Qt::LeftButton);
    return reportLostWindow();
}

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class TestReportLost : public QObject {
    Q_OBJECT
private slots:
    // Return Unit and Unit Found on the selected unit; a step the ledger
    // refuses shows its text and writes nothing; without a unit, a hint.
    void returnAndFound()
    {
        Fixture f;
        frmKeyUsers* k = openOnUnit("A1", "1");
        QTest::mouseClick(k->cmdReturnUnit, Qt::LeftButton);
        QCOMPARE(f.holders(), QStringList{"A1|2|Jones Bob - STORES"});
        QCOMPARE(entries(k->lstKeyUsers), QStringList{"2 - Jones Bob - STORES"});
        QCOMPARE(f.events(), QStringList{"returned|A1|1|Smith Ann||"});
        QVERIFY(f.services.dialogs.boxes.isEmpty());

        const QStringList before = f.events();
        QTest::mouseClick(k->cmdReturnUnit, Qt::LeftButton);
        QTest::mouseClick(k->cmdUnitFound, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(),
                 (QStringList{"This unit is not issued, so it cannot be returned.", "This unit is not reported lost."}));
        QCOMPARE(f.events(), before);

        store::reportUnitLost(f.n, col("A1"), "2");
        choose(k->lstUnitID, "2");
        QTest::mouseClick(k->cmdUnitFound, Qt::LeftButton);
        QCOMPARE(f.events().last(), QString("found|A1|2|Jones Bob||"));
        QVERIFY(!store::unitState(f.n, col("A1"), "2").lost);

        f.services.dialogs.boxes.clear();
        k->lstUnitID->clearSelection();
        for (QPushButton* b : {k->cmdReturnUnit, k->cmdReportLost, k->cmdUnitFound})
            QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(), QStringList(3, "Select a unit of the Key ID first."));
        QVERIFY(!reportLostWindow());
    }

    // Assign User with a due date or a note issues through the ledger; a
    // refusal keeps both boxes; with both empty it is the plain Assign User.
    void assignWithDueDateAndNote()
    {
        Fixture f;
        frmKeyUsers* k = openOnUnit("A1", "1");
        QTest::mouseClick(k->cmdReturnUnit, Qt::LeftButton);
        choose(k->lstKeyHolders, "Jones Bob");
        choose(k->lstUnitID, "1");
        typeInto(k->txtDueDate, "2000-01-31");
        typeInto(k->txtIssueNote, "night shift");
        QTest::mouseClick(k->cmdAssign, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.boxes.size(), 1);
        QCOMPARE(f.services.dialogs.texts().first(),
                 store::dueDateRefusal("2000-01-31", QDateTime::currentDateTimeUtc().date()));
        QCOMPARE(k->txtDueDate->text(), QString("2000-01-31"));
        QCOMPARE(k->txtIssueNote->text(), QString("night shift"));
        QCOMPARE(f.holders(), QStringList{"A1|2|Jones Bob - STORES"});

        typeInto(k->txtDueDate, "2099-01-31");
        QCOMPARE(k->keys()->enterButton(), k->cmdAssign);
        press(k, Qt::Key_Return);
        QCOMPARE(f.holders().last(), QString("A1|1|Jones Bob - STORES"));
        QCOMPARE(f.events().last(), QString("issued|A1|1|Jones Bob|2099-01-31|night shift"));
        QVERIFY(k->txtDueDate->text().isEmpty() && k->txtIssueNote->text().isEmpty());
        QCOMPARE(entries(k->lstKeyUsers), (QStringList{"1 - Jones Bob - STORES", "2 - Jones Bob - STORES"}));
    }

    // The window shows the account of the unit: its doors, the cylinders,
    // the other units, the replacement, as the report texts give them.
    void showsTheAccount()
    {
        Fixture f;
        frmReportLost* r = openReportLost("A1", "1");
        QVERIFY(r);
        QCOMPARE(f.services.navigator.requests.last(), QString("frmReportLost A1|1"));
        QCOMPARE(r->windowTitle(), QString("Cylindra - Report Lost"));
        const keying::LostKey expected = keying::lostKeyOf(f.n, col("A1"), "1");
        QCOMPARE(r->lblUnit->text(), QString("A1 unit 1 (Change Key)"));
        QCOMPARE(r->lblHeldBy->text(), QString("Smith Ann - SALES"));
        QCOMPARE(entries(r->lstDoors), (QStringList{reports::lostDoorText(expected.doors[0]),
                                                    reports::lostDoorText(expected.doors[1])}));
        QVERIFY(entries(r->lstDoors).first().startsWith("D1 "));
        QCOMPARE(r->lblRepin->text(), QString("2 cylinders to re-pin"));
        QCOMPARE(entries(r->lstOtherUnits), QStringList{reports::otherUnitText({"2", {"Jones Bob - STORES"}, false})});
        // A1 at 0 and A2 at 1: the first free key of the block is at 2.
        QVERIFY(expected.replacement);
        QCOMPARE(expected.replacement->position, 2);
        QCOMPARE(r->lblReplacement->text(), reports::replacementText(expected));
        QCOMPARE(r->lblReplacementPins->text(), reports::replacementPinsText(expected));
        QCOMPARE(QAccessible::queryAccessibleInterface(r->lblRepin)->text(QAccessible::Name),
                 QString("2 cylinders to re-pin"));
        for (QWidget* c : std::initializer_list<QWidget*>{r->lstDoors, r->lstOtherUnits, r->txtNote, r->cmdReportLost,
                                                          r->cmdCancel, r->cmdPrint, r->cmdPreview, r->cmdSavePdf})
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
    }

    // Cancel, Escape and Enter write nothing; Report Lost records the loss
    // with its note and closes; a refusal leaves the window and the note.
    void confirmOrCancel_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("Enter") << 2;
    }
    void confirmOrCancel()
    {
        QFETCH(int, how);
        Fixture f;
        frmReportLost* r = openReportLost("A1", "1");
        QVERIFY(r);
        typeInto(r->txtNote, "left on the bus");
        if (how == 0)
            QTest::mouseClick(r->cmdCancel, Qt::LeftButton);
        else
            press(r, how == 1 ? Qt::Key_Escape : Qt::Key_Return);
        QVERIFY(waitFor([] { return !loadedWindow("frmReportLost"); }));
        QVERIFY(f.events().isEmpty());
    }
    void confirmRecordsTheLoss()
    {
        Fixture f;
        frmReportLost* r = openReportLost("A1", "1");
        typeInto(r->txtNote, "left on the bus");
        QTest::mouseClick(r->cmdReportLost, Qt::LeftButton);
        QVERIFY(waitFor([] { return !loadedWindow("frmReportLost"); }));
        QCOMPARE(f.events(), QStringList{"lost|A1|1|Smith Ann||left on the bus"});
        QCOMPARE(f.holders().size(), 2);

        r = openReportLost("A1", "1");
        typeInto(r->txtNote, "again");
        QTest::mouseClick(r->cmdReportLost, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(), QStringList{"This unit is reported lost already."});
        QCOMPARE(reportLostWindow(), r);
        QCOMPARE(r->txtNote->text(), QString("again"));
        QCOMPARE(f.events().size(), 1);
    }

    // Print, Preview and Save as PDF send what the window shows; a failure
    // says why.
    void printsWhatItShows()
    {
        Fixture f;
        QList<assign::PrintJob> jobs;
        reports::PrintResult answer{true, 1, {}};
        assign::setPrintSink([&](const assign::PrintJob& job, QWidget*) {
            jobs << job;
            return answer;
        });
        frmReportLost* r = openReportLost("A1", "1");
        QTest::mouseClick(r->cmdPrint, Qt::LeftButton);
        QTest::mouseClick(r->cmdPreview, Qt::LeftButton);
        QTest::mouseClick(r->cmdSavePdf, Qt::LeftButton);
        QCOMPARE(jobs.size(), 3);
        QCOMPARE(jobs[0].to, assign::PrintTo::Printer);
        QCOMPARE(jobs[1].to, assign::PrintTo::Preview);
        QCOMPARE(jobs[2].to, assign::PrintTo::PdfFile);
        reports::TextReportPrinter page;
        jobs[0].body(page);
        const QStringList lines = page.lines();
        for (const QString& shown : entries(r->lstDoors) + entries(r->lstOtherUnits)
                                        + QStringList{r->lblRepin->text(), r->lblReplacementPins->text()})
            QVERIFY2(lines.contains("    " + shown) || lines.contains("  " + shown), qPrintable(shown));
        QVERIFY(f.services.dialogs.boxes.isEmpty());

        answer = {false, 0, "the paper is out."};
        QTest::mouseClick(r->cmdPrint, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(), QStringList{"The page could not be printed or saved: the paper is out."});
        QVERIFY(f.events().isEmpty());
    }

    // Print Receipt prints the receipt of the chosen Key Users entry; without
    // one it says what to choose.
    void receiptOfTheChosenEntry()
    {
        Fixture f;
        QList<assign::PrintJob> jobs;
        assign::setPrintSink([&](const assign::PrintJob& job, QWidget*) {
            jobs << job;
            return reports::PrintResult{true, 1, {}};
        });
        frmKeyUsers* k = openOnUnit("A1", QString());
        QTest::mouseClick(k->cmdReceipt, Qt::LeftButton);
        QCOMPARE(f.services.dialogs.texts(), QStringList{"Select a unit and its holder in the Key Users list first."});
        QVERIFY(jobs.isEmpty());

        choose(k->lstKeyUsers, "2 - Jones");
        QTest::mouseClick(k->cmdReceipt, Qt::LeftButton);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs[0].to, assign::PrintTo::Printer);
        reports::TextReportPrinter page;
        jobs[0].body(page);
        const QStringList lines = page.lines();
        QVERIFY(lines.contains("  Holder:    Jones Bob - STORES"));
        QVERIFY(lines.contains("  Unit:      2"));
        QVERIFY(lines.contains("  Issued:    " + reports::shortDate(f.services.clock.when.date())));
        QCOMPARE(lines.filter(QRegularExpression("^    D[12] ")).size(), 2);
    }
};

QTEST_MAIN(TestReportLost)
#include "tst_reportlost.moc"
