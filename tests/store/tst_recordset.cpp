#include "store/Queries.h"
#include "store/Recordset.h"
#include "store/Store.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QtTest>

using store::Recordset;

namespace {

void addDepartment(int system, const QString& name)
{
    Recordset rs = Recordset::openTable("Department");
    rs.AddNew();
    rs.set("SystemNumber", system);
    rs.set("Department", name);
    rs.Update();
}

QStringList scan(Recordset& rs, const QString& field)
{
    QStringList out;
    rs.MoveFirst();
    while (!rs.Eof()) {
        out << rs.text(field);
        rs.MoveNext();
    }
    return out;
}

} // namespace

class TestRecordset : public QObject {
    Q_OBJECT
private slots:
    void tableOrderIsWriteOrder()
    {
        FreshStore fs;
        for (const char* name : {"ZULU", "ALPHA", "MIKE", "BRAVO"})
            addDepartment(1, name);
        // Deleting the newest row and adding another keeps write order.
        QSqlQuery q(store::Store::db());
        QVERIFY(q.exec("DELETE FROM Department WHERE Department = 'BRAVO'"));
        addDepartment(1, "ECHO");
        Recordset rs = Recordset::openTable("Department");
        QCOMPARE(scan(rs, "Department"), QStringList({"ZULU", "ALPHA", "MIKE", "ECHO"}));
        QCOMPARE(rs.RecordCount(), 4);
    }

    void addNewIsSeenByLaterScansOfTheSameCursor()
    {
        FreshStore fs;
        addDepartment(1, "A");
        Recordset rs = store::queries::departments(1);
        QCOMPARE(rs.RecordCount(), 1);
        rs.AddNew();
        rs.set("SystemNumber", 1);
        rs.set("department", "B"); // field names match without regard to case
        rs.Update();
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(scan(rs, "DEPARTMENT"), QStringList({"A", "B"}));
        QCOMPARE(FreshStore::count("Department"), 2);
    }

    void editWritesThroughAndOthersSeeItOnReopen()
    {
        FreshStore fs;
        addDepartment(1, "A");
        addDepartment(1, "B");
        Recordset first = store::queries::departments(1);
        Recordset second = store::queries::departments(1);
        first.MoveNext();
        first.Edit();
        first.set("Department", "BETA");
        first.Update();
        QCOMPARE(first.text("Department"), QString("BETA"));
        // Another open cursor keeps its snapshot until it is opened again.
        second.MoveNext();
        QCOMPARE(second.text("Department"), QString("B"));
        Recordset again = store::queries::departments(1);
        QCOMPARE(scan(again, "Department"), QStringList({"A", "BETA"}));
    }

    void deleteSkipsTheRowAndCountDrops()
    {
        FreshStore fs;
        for (const char* name : {"A", "B", "C", "D"})
            addDepartment(2, name);
        Recordset rs = store::queries::departments(2);
        // Delete B and C during one scan; MoveNext reaches the row after each.
        QStringList seen;
        while (!rs.Eof()) {
            seen << rs.text("Department");
            if (rs.text("Department") == "B" || rs.text("Department") == "C")
                rs.Delete();
            rs.MoveNext();
        }
        QCOMPARE(seen, QStringList({"A", "B", "C", "D"}));
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(scan(rs, "Department"), QStringList({"A", "D"}));
        QCOMPARE(FreshStore::count("Department"), 2);
    }

    void moveLastThenMoveNextEndsAScan()
    {
        FreshStore fs;
        for (const char* name : {"A", "B", "C"})
            addDepartment(1, name);
        Recordset rs = store::queries::departments(1);
        int visited = 0;
        while (!rs.Eof()) {
            ++visited;
            if (rs.text("Department") == "A")
                rs.MoveLast();
            rs.MoveNext();
        }
        QCOMPARE(visited, 1);
        QVERIFY(rs.Eof());
    }

    void emptyCursor()
    {
        FreshStore fs;
        Recordset rs = store::queries::departments(7);
        QCOMPARE(rs.RecordCount(), 0);
        QVERIFY(rs.Eof());
        QVERIFY_THROWS_EXCEPTION(store::StoreError, rs.text("Department"));
        // A row added to an empty cursor is found by the next scan.
        rs.AddNew();
        rs.set("SystemNumber", 7);
        rs.set("Department", "NEW");
        rs.Update();
        QVERIFY(rs.Eof());
        QCOMPARE(scan(rs, "Department"), QStringList({"NEW"}));
    }

    void selectsBySystemWithABoundValue()
    {
        FreshStore fs;
        addDepartment(1, "ONE");
        addDepartment(2, "TWO");
        Recordset two = store::queries::departments(2);
        QCOMPARE(scan(two, "Department"), QStringList({"TWO"}));
        // A hostile text is a value, not SQL.
        Recordset rs = Recordset::openWhere("Department", "SystemNumber", QStringLiteral("1 OR 1=1"));
        QCOMPARE(rs.RecordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(store::StoreError,
                                 Recordset::openWhere("Department", "SystemNumber; DROP TABLE x", 1));
    }

    void orderByTextIgnoresCaseAndKeepsWriteOrderForTies()
    {
        FreshStore fs;
        QSqlQuery q(store::Store::db());
        q.prepare("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, Label, Department, "
                  "Description) VALUES (1, ?, 1, ?, 0, ?, '', '')");
        const QStringList labels = {"b", "A", "   ", "a", "B", "   "};
        for (int i = 0; i < labels.size(); ++i) {
            q.addBindValue(QString::number(i));
            q.addBindValue(i);
            q.addBindValue(labels[i]);
            QVERIFY(q.exec());
        }
        Recordset rs = store::queries::patternsByLabel(1);
        QCOMPARE(scan(rs, "Cuts"), QStringList({"2", "5", "1", "3", "0", "4"}));
    }

    void unknownFieldIsAStoreError()
    {
        FreshStore fs;
        addDepartment(1, "A");
        Recordset rs = store::queries::departments(1);
        QVERIFY_THROWS_EXCEPTION(store::StoreError, rs.value("NoSuchField"));
    }
};

QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
