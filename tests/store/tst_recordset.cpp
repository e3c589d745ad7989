#include "store/ListRows.h"
#include "store/Queries.h"
#include "store/Recordset.h"
#include "store/RunState.h"
#include "store/SharedViews.h"
#include "store/Store.h"
#include "support/TestStore.h"

#include <QSqlError>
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

// Every row of a cursor as rowid and field texts, in its order.
QStringList rowsOf(Recordset& rs)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList fields{QString::number(rs.rowid())};
        for (const QString& f : rs.fieldNames())
            fields << (rs.value(f).isValid() ? rs.text(f) : QStringLiteral("<null>"));
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}


// Patterns of system 7 written out of page order, with ties of page and
// position (their rowids decide), a position without a page, and a row of
// system 8 between them.
void addUnorderedPatterns()
{
    sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master, Label, Department, Description) "
        "VALUES (7, 'c0', 3, 1, 0, 'b', 'D', 'x'), (7, 'c1', 1, 104, 1, 'A', 'D', 'x'), "
        "(7, 'c2', 3, 0, 0, 'a', 'D', 'x'), (8, 'c3', 1, 0, 0, 'a', 'D', 'x'), "
        "(7, 'c4', 1, 104, 1, ' ', 'D', 'x'), (7, 'c5', NULL, 5, 0, 'z', 'D', 'x'), "
        "(7, 'c6', 2, 7, 0, 'B', 'D', NULL), (7, 'c7', 1, 3, 0, 'a', 'D', 'x'), "
        "(7, 'c8', 10, 0, 0, 'c', 'D', 'x'), (7, 'c9', 2, 7, 0, 'b', 'D', 'x')");
}

enum class Before {
    Nothing,
    EditedAddedDeleted,
    TextPage,
    RealPosition,
    MovedToOtherSystem,
    OtherConnection,
    OtherConnectionThenThroughIt,
    RolledBackThroughIt
};

} // namespace
Q_DECLARE_METATYPE(Before)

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

    // A value compared with a number field matches what SQLite's affinity
    // matches: a text that spells the number is the number, any other text
    // and a fraction equal no whole number (a server refuses them outright).
    void boundValueForANumberField_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("found");
        const QStringList two{"TWO"};
        QTest::newRow("a number") << QVariant(2) << two;
        QTest::newRow("its text") << QVariant("2") << two;
        QTest::newRow("its text between blanks") << QVariant(" 2 ") << two;
        QTest::newRow("its text as a real number") << QVariant("2.0") << two;
        QTest::newRow("a whole real number") << QVariant(2.0) << two;
        QTest::newRow("a fraction") << QVariant(2.5) << QStringList{};
        QTest::newRow("a fraction as text") << QVariant("2.5") << QStringList{};
        QTest::newRow("a word") << QVariant("two") << QStringList{};
        QTest::newRow("an empty text") << QVariant("") << QStringList{};
        QTest::newRow("no value") << QVariant() << QStringList{};
    }
    void boundValueForANumberField()
    {
        QFETCH(QVariant, value);
        QFETCH(QStringList, found);
        FreshStore fs;
        addDepartment(1, "ONE");
        addDepartment(2, "TWO");
        Recordset rs = Recordset::openWhere("Department", "SystemNumber", value);
        QCOMPARE(scan(rs, "Department"), found);
    }

    // Each value reads back as the store file gives it: its kind and its
    // value exactly, on either backend.
    void valuesReadBackAsStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("no text") << "Label" << QVariant() << QVariant();
        QTest::newRow("no number") << "PageNumber" << QVariant() << QVariant();
        QTest::newRow("an empty text") << "Label" << QVariant("") << QVariant(QString(""));
        QTest::newRow("a text of many scripts") << "Description" << QVariant("Schlüssel «Ä» 鍵 ∑")
                                                << QVariant(QString("Schlüssel «Ä» 鍵 ∑"));
        QTest::newRow("a text with a tab, a backslash and a line end")
            << "Description" << QVariant("a\tb\\c\nd") << QVariant(QString("a\tb\\c\nd"));
        QTest::newRow("a whole number") << "Position" << QVariant(104) << QVariant(qlonglong(104));
        QTest::newRow("a whole number past a double's digits")
            << "PageNumber" << QVariant(qlonglong(9007199254740993)) << QVariant(qlonglong(9007199254740993));
        QTest::newRow("a negative whole number") << "PageNumber" << QVariant(-3) << QVariant(qlonglong(-3));
        QTest::newRow("true") << "Master" << QVariant(true) << QVariant(qlonglong(1));
        QTest::newRow("false") << "Master" << QVariant(false) << QVariant(qlonglong(0));
    }
    void valuesReadBackAsStored()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, read);
        FreshStore fs;
        sql("INSERT INTO Patterns (SystemNumber, Cuts, " + field + ") VALUES (4, 'c', ?)", {stored});
        Recordset rs = Recordset::openWhere("Patterns", "SystemNumber", 4);
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(field).typeId(), read.typeId());
        QCOMPARE(rs.value(field), read);
    }

    // Real numbers keep every digit, and the ones that are whole stay real.
    void realNumbersReadBackAsStored()
    {
        FreshStore fs;
        const QList<double> doorIds{2.5, 0.1, 3.0, -1e-300, 1.7976931348623157e308};
        for (double id : doorIds)
            sql("INSERT INTO Doors (SystemNumber, Doorid) VALUES (4, ?)", {id});
        Recordset rs = Recordset::openWhere("Doors", "SystemNumber", 4);
        QList<double> read;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QCOMPARE(rs.value("Doorid").typeId(), QMetaType::Double);
            read << rs.value("Doorid").toDouble();
        }
        QCOMPARE(read, doorIds);
    }

    // A cursor opened while another query's rows are still being read on
    // the same connection reads its own rows all the same.
    void opensWhileAnotherQueryIsRead()
    {
        FreshStore fs;
        for (const char* name : {"A", "B", "C"})
            addDepartment(1, name);
        QSqlQuery other(store::Store::db());
        other.setForwardOnly(true);
        store::execOrThrow(other, "SELECT Department FROM Department ORDER BY rowid");
        QVERIFY(other.next());
        QCOMPARE(other.value(0).toString(), QString("A"));
        Recordset rs = store::queries::departments(1);
        QCOMPARE(scan(rs, "Department"), QStringList({"A", "B", "C"}));
    }

    // A server session that ends under the cursors is a lost connection,
    // whether the cursor reads or writes, and the store connects again.
    void aLostConnectionIsToldApart()
    {
        if (!storesOnServer())
            QSKIP("about a server's connection");
        FreshStore fs;
        addDepartment(1, "A");
        Recordset rs = store::queries::departments(1);
        const QVariant backend = FreshStore::scalar("SELECT pg_backend_pid()");
        const QString connection = QStringLiteral("tst_recordset_ender");
        {
            QSqlQuery q(otherConnection(connection, fs.path()));
            QVERIFY(q.prepare("SELECT pg_terminate_backend(?, 60000)"));
            q.addBindValue(backend);
            QVERIFY2(q.exec() && q.next() && q.value(0).toBool(), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(connection);
        try {
            Recordset::openTable("Department");
            QFAIL("a read on an ended session went through");
        } catch (const store::StoreError& e) {
            QVERIFY2(e.connectionLost(), qPrintable(e.description()));
            QVERIFY2(!e.description().contains(QLatin1Char('\n')), qPrintable(e.description()));
        }
        rs.Edit();
        rs.set("Department", "B");
        try {
            rs.Update();
            QFAIL("a write on an ended session went through");
        } catch (const store::StoreError& e) {
            QVERIFY2(e.connectionLost(), qPrintable(e.description()));
        }
        rs.CancelUpdate();
        QString why;
        QVERIFY2(store::Store::reconnect(&why), qPrintable(why));
        Recordset again = store::queries::departments(1);
        QCOMPARE(scan(again, "Department"), QStringList({"A"}));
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

    // Turning the patterns view from Key ID to page order sorts the rows
    // already read when it can; either way the view must hold what a fresh
    // reading in page order holds, row for row and in the same order.
    void pageOrderFromTheKeyIdView_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("sortedInMemory");
        QTest::newRow("as read") << Before::Nothing << true;
        QTest::newRow("edited, added and deleted through it") << Before::EditedAddedDeleted << true;
        QTest::newRow("a page number stored as text") << Before::TextPage << false;
        QTest::newRow("a position stored as a real number") << Before::RealPosition << false;
        QTest::newRow("a row moved to another system through it") << Before::MovedToOtherSystem << false;
        QTest::newRow("a row added by another connection") << Before::OtherConnection << false;
        // Its own writes after another's must not hide the other's.
        QTest::newRow("another connection's row, then an edit through it")
            << Before::OtherConnectionThenThroughIt << false;
        QTest::newRow("an edit through it rolled back") << Before::RolledBackThroughIt << true;
    }
    void pageOrderFromTheKeyIdView()
    {
        QFETCH(Before, before);
        QFETCH(bool, sortedInMemory);
        if (before == Before::TextPage || before == Before::RealPosition)
            SKIP_ON_SERVER("a server's whole-number field holds neither text nor a fraction");
        FreshStore fs;
        addUnorderedPatterns();
        if (before == Before::TextPage)
            sql("UPDATE Patterns SET PageNumber = 'x' WHERE Cuts = 'c8'");
        if (before == Before::RealPosition)
            sql("UPDATE Patterns SET Position = 2.5 WHERE Cuts = 'c8'");
        auto& rs = store::runState();
        rs.CurrentSystemNumber = 7;
        store::openPatternsView(7, store::PatternOrder::ByLabel);
        Recordset& view = rs.PatternsView;
        const QString connection = QStringLiteral("tst_recordset_other");
        if (before == Before::EditedAddedDeleted) {
            for (view.MoveFirst(); !view.Eof(); view.MoveNext()) {
                const QString cuts = view.text("Cuts");
                if (cuts == "c0") {
                    view.Edit();
                    view.set("PageNumber", 1); // an int where the store reads back a whole number
                    view.set("Position", 2);
                    view.Update();
                } else if (cuts == "c7") {
                    view.Delete();
                }
            }
            view.AddNew();
            view.set("SystemNumber", 7);
            view.set("Cuts", "c10");
            view.set("PageNumber", 2);
            view.set("Position", 7);
            view.Update();
        } else if (before == Before::MovedToOtherSystem) {
            view.MoveFirst();
            view.Edit();
            view.set("SystemNumber", 8);
            view.Update();
        } else if (before == Before::OtherConnection || before == Before::OtherConnectionThenThroughIt) {
            // Another program writing the same store: the view must be read again.
            QSqlQuery q(otherConnection(connection, fs.path()));
            QVERIFY(q.exec("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position) VALUES (7, 'c11', 1, 0)"));
            if (before == Before::OtherConnectionThenThroughIt) {
                view.MoveFirst();
                view.Edit();
                view.set("Department", "E");
                view.Update();
            }
        } else if (before == Before::RolledBackThroughIt) {
            store::Transaction transaction;
            view.MoveFirst();
            view.Edit();
            view.set("PageNumber", 9);
            view.Update();
        }
        QCOMPARE(store::queries::patternsByPageFrom(view, 7).isOpen(), sortedInMemory);
        // Another system's or order's rows are never taken for them.
        QVERIFY(!store::queries::patternsByPageFrom(view, 8).isOpen());
        QVERIFY(!store::queries::patternsByPageFrom(Recordset::openTable("Patterns"), 7).isOpen());

        store::openDoorsViews(7);
        QCOMPARE(rs.PatternsViewOrder, store::PatternOrder::ByPage);
        Recordset fresh = store::queries::patternsByPage(7);
        const QStringList expected = rowsOf(fresh);
        QCOMPARE(rowsOf(view), expected);
        QCOMPARE(view.RecordCount(), fresh.RecordCount());
        if (before == Before::Nothing) {
            // The ties and the row without a page, as the store orders them.
            QStringList cuts;
            for (view.MoveFirst(); !view.Eof(); view.MoveNext())
                cuts << view.text("Cuts");
            QCOMPARE(cuts, (QStringList{"c5", "c7", "c1", "c4", "c6", "c9", "c2", "c0", "c8"}));
        }
        if (before == Before::OtherConnection || before == Before::OtherConnectionThenThroughIt)
            QSqlDatabase::removeDatabase(connection);
    }

    // A server store made before its count of writes existed cannot tell
    // another workstation's write: the view is read again, never sorted
    // from rows that may be stale, and writes go on as before.
    void aServerStoreWithoutTheCountReadsAgain()
    {
        if (!storesOnServer())
            QSKIP("about a server store's count of writes");
        FreshStore fs;
        addUnorderedPatterns();
        sql("DROP SCHEMA cylindra_meta CASCADE");
        auto& rs = store::runState();
        rs.CurrentSystemNumber = 7;
        store::openPatternsView(7, store::PatternOrder::ByLabel);
        Recordset& view = rs.PatternsView;
        QVERIFY(!store::queries::patternsByPageFrom(view, 7).isOpen());
        view.MoveFirst();
        view.Edit();
        view.set("PageNumber", 4);
        view.Update();
        store::openDoorsViews(7);
        Recordset fresh = store::queries::patternsByPage(7);
        QCOMPARE(rowsOf(view), rowsOf(fresh));
    }

    // A field written with what it already holds is not written: an Update
    // that changes nothing leaves the store untouched.
    void updateWritesOnlyWhatChanges_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<QString>("stored"); // the field afterwards, "<null>" for NULL
        QTest::newRow("the same text") << "Department" << QVariant("SALES  ") << false << "SALES  ";
        QTest::newRow("the same number as an int") << "Position" << QVariant(int(4)) << false << "4";
        QTest::newRow("another text") << "Department" << QVariant("STORES") << true << "STORES";
        QTest::newRow("letter case") << "Department" << QVariant("Sales  ") << true << "Sales  ";
        QTest::newRow("a blank fewer") << "Department" << QVariant("SALES ") << true << "SALES ";
        QTest::newRow("another number") << "Position" << QVariant(5) << true << "5";
        QTest::newRow("the number as text") << "Position" << QVariant("4") << true << "4";
        QTest::newRow("an empty text for NULL") << "Label" << QVariant(QString("")) << true << "";
        QTest::newRow("NULL for NULL") << "Label" << QVariant() << false << "<null>";
        QTest::newRow("NULL for a text") << "Department" << QVariant() << true << "<null>";
    }
    void updateWritesOnlyWhatChanges()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, writes);
        QFETCH(QString, stored);
        FreshStore fs;
        sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Department, Label) "
            "VALUES (3, 'c', 1, 4, 'SALES  ', NULL)");
        Recordset rs = Recordset::openWhere("Patterns", "SystemNumber", 3);
        const QByteArray digest = fileDigest(fs.path());
        const qint64 changes = writeCount();
        rs.Edit();
        rs.set(field, value);
        rs.set("Cuts", "c"); // unchanged beside it
        rs.Update();
        QCOMPARE(writeCount() - changes, qint64(writes ? 1 : 0));
        if (!writes && !storesOnServer())
            QCOMPARE(fileDigest(fs.path()), digest);
        const QVariant now = FreshStore::scalar("SELECT " + field + " FROM Patterns WHERE SystemNumber = 3");
        QCOMPARE(now.isNull() ? QStringLiteral("<null>") : now.toString(), stored);
        // The cursor shows what the store holds.
        QCOMPARE(rs.value(field).isValid() ? rs.text(field) : QStringLiteral("<null>"), stored);
    }

    // The cursor's snapshot may be older than the row: a value the store no
    // longer holds is written even when the snapshot holds it.
    void updateOverwritesAChangeMadeBehindTheCursor()
    {
        FreshStore fs;
        sql("INSERT INTO Patterns (SystemNumber, Cuts, Department) VALUES (3, 'c', 'SALES')");
        Recordset rs = Recordset::openWhere("Patterns", "SystemNumber", 3);
        sql("UPDATE Patterns SET Department = 'STORES'");
        rs.Edit();
        rs.set("Department", "SALES");
        rs.Update();
        QCOMPARE(FreshStore::scalar("SELECT Department FROM Patterns").toString(), QStringLiteral("SALES"));
    }

    // A transaction that fails part-way writes nothing to the store, and
    // the cursors it wrote through must not claim otherwise: each of them,
    // and a copy of one, reads as a fresh opening does. A committed one
    // keeps its rows.
    void transactionWithoutCommitTakesBackTheSnapshots_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QStringList>("departments");
        QTest::newRow("failed part-way") << false << QStringList{"A", "B", "C"};
        QTest::newRow("committed") << true << QStringList{"ALPHA", "C", "NEW", "LAST"};
    }
    void transactionWithoutCommitTakesBackTheSnapshots()
    {
        QFETCH(bool, commit);
        QFETCH(QStringList, departments);
        FreshStore fs;
        for (const char* name : {"A", "B", "C"})
            addDepartment(1, name);
        Recordset rs = store::queries::departments(1);
        Recordset copy = rs;
        const QStringList rowsBefore = rowsOf(rs);
        try {
            store::Transaction transaction;
            // Edit, delete and add through one cursor, the same row twice.
            rs.MoveFirst();
            rs.Edit();
            rs.set("Department", "AA");
            rs.Update();
            rs.Edit();
            rs.set("Department", "ALPHA");
            rs.Update();
            rs.MoveNext();
            rs.Delete();
            for (const char* name : {"NEW", "LAST"}) {
                rs.AddNew();
                rs.set("SystemNumber", 1);
                rs.set("Department", name);
                rs.Update();
            }
            if (!commit)
                throw store::StoreError(QStringLiteral("cut off"));
            transaction.commit();
        } catch (const store::StoreError&) {
        }
        Recordset fresh = store::queries::departments(1);
        QCOMPARE(scan(fresh, "Department"), departments);
        QCOMPARE(rowsOf(rs), rowsOf(fresh));
        QCOMPARE(rowsOf(copy), rowsOf(fresh));
        QCOMPARE(rs.RecordCount(), int(departments.size()));
        if (!commit)
            QCOMPARE(rowsOf(rs), rowsBefore);
        // A later transaction starts from what the store holds.
        {
            store::Transaction transaction;
            rs.AddNew();
            rs.set("SystemNumber", 1);
            rs.set("Department", "AFTER");
            rs.Update();
            transaction.commit();
        }
        Recordset after = store::queries::departments(1);
        QCOMPARE(rowsOf(rs), rowsOf(after));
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
