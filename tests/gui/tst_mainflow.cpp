// The road of one key through the main window: a created system opened from
// the catalogue, pages turned, cells selected, a key given its record, and
// the record found in the store and on the page again.
#include "MainKit.h"

#include "access/frmOpenFile.h"
#include "store/TextRules.h"

#include <QListWidget>

using namespace mainkit;

class TestMainFlow : public QObject {
    Q_OBJECT
private slots:
    void aKeyGetsItsRecordFromTheMainWindow()
    {
        FreshStore fs;
        GuiServices services;
        auto& rs = store::runState();
        rs.ProgramTitle = "Cylindra for Test Locks";
        setRights({});
        createSystem(fivePins(), "Airport");
        const int n = createSystem(sixPins(), "Depot");

        ui::navigator().open(ui::Window::frmOpenFile);
        auto* catalogue = qobject_cast<frmOpenFile*>(visibleWindow("frmOpenFile"));
        QVERIFY(catalogue);
        const int entry = catalogue->entryIds().indexOf(n);
        QVERIFY(entry >= 0);
        catalogue->lstSystemFiles->setCurrentRow(entry);
        QTest::mouseClick(catalogue->cmdOpen, Qt::LeftButton);
        auto* w = qobject_cast<frmMain*>(visibleWindow("frmMain"));
        QVERIFY(w);
        QVERIFY(!visibleWindow("frmOpenFile"));
        QCOMPARE(w->controls().lblSystem->text(), QStringLiteral("Depot"));
        QCOMPARE(w->controls().lblMaxPage->text(), QStringLiteral("64"));

        // Three pages on, one on, then back to page 2.
        w->controls().scrlPage->triggerAction(QAbstractSlider::SliderPageStepAdd);
        w->controls().scrlPage->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(w->controls().lblCurrentPage->text(), QStringLiteral("5"));
        w->controls().scrlPage->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(rs.CurrentPage, 2);

        clickCell(w, 17);
        QCOMPARE(rs.CurrentPosition, 17);
        const QString cuts = w->cells().CellCuts[17];
        QCOMPARE(w->controls().lblCuts->text(), cuts);
        QCOMPARE(w->controls().lblBlockMasterID->text().trimmed(), QString()); // no IDs yet
        typeKeyId(w, "D-17");
        typeDepartment(w, "Maintenance");
        typeDescription(w, "Boiler room");
        clickCell(w, 18);
        QCOMPARE(services.dialogs.texts(), QStringList{});

        const QList<StoredPattern> rows = patternsWithCuts(n, cuts.left(6));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].label, QStringLiteral("D-17        "));
        QCOMPARE(rows[0].department, QStringLiteral("Maintenance"));
        QCOMPARE(rows[0].description, QStringLiteral("Boiler room"));
        QCOMPARE(reservations(n), (QList<QPair<QString, QString>>{{"D-17        ", cuts}}));
        QCOMPARE(FreshStore::scalar("SELECT PageNumber FROM AllKeys").toInt(), 2);
        QCOMPARE(departments(n), QStringList{"MAINTENANCE"});
        QCOMPARE(w->controls().cmbDepartment->findText("MAINTENANCE"), 0);

        // Away and back: the page shows the key with its ID, and its block
        // master names nothing yet.
        w->controls().scrlPage->setValue(3);
        QVERIFY(w->cells().CellCuts[17] != cuts);
        w->controls().scrlPage->setValue(2);
        QCOMPARE(w->cells().CellCuts[17], cuts);
        QCOMPARE(w->cells().CellLabel[17], store::fixedWidth("D-17", 20));
        QCOMPARE(w->cells().CellState[17] % 20, 10);
        QVERIFY(w->controls().ChgKey[17]->toolTip().startsWith("D-17 "));
        QVERIFY(w->controls().ChgKey[17]->toolTip().contains("Boiler room"));
        clickCell(w, 17);
        QCOMPARE(w->controls().txtKeyID->text().trimmed(), QStringLiteral("D-17"));
        QCOMPARE(w->controls().cmbDepartment->currentText().trimmed(), QStringLiteral("MAINTENANCE"));
        QCOMPARE(w->controls().txtDescription->toPlainText().trimmed(), QStringLiteral("Boiler room"));
        // Its masters see it as a sub key.
        clickCell(w, 19);
        QCOMPARE(w->cells().CellState[17] % 20, 12);
    }
};

QTEST_MAIN(TestMainFlow)
#include "tst_mainflow.moc"
