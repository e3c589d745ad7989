#include "store/ServerSql.h"

#include <QtTest>

// The server's forms of the store's SQLite statements. Each case is a shape
// the store writes; a form the server reads differently from SQLite (NULL
// placement, case folding, a compound's order) is a different answer on
// the two backends.
class TestServerSql : public QObject {
    Q_OBJECT
private slots:
    void translates_data();
    void translates();
    void boundValues();
};

void TestServerSql::translates_data()
{
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("server");

    QTest::newRow("plain statement kept") << "SELECT Cuts FROM Patterns WHERE SystemNumber = ?"
                                          << "SELECT Cuts FROM Patterns WHERE SystemNumber = ?";
    QTest::newRow("order by rowid alone needs no NULL place")
        << "SELECT rowid FROM Doors WHERE SystemNumber = ? ORDER BY rowid LIMIT 1"
        << "SELECT rowid FROM Doors WHERE SystemNumber = ? ORDER BY rowid LIMIT 1";
    QTest::newRow("NULL first going up, last going down")
        << "SELECT * FROM t ORDER BY PageNumber, Position DESC, rid"
        << "SELECT * FROM t ORDER BY PageNumber NULLS FIRST , Position DESC NULLS LAST , rid";
    QTest::newRow("nocase ordering") << "SELECT Label FROM Patterns ORDER BY Label COLLATE NOCASE, rowid"
                                     << "SELECT Label FROM Patterns ORDER BY nocase ( Label ) NULLS FIRST , rowid";
    QTest::newRow("nocase range folds the bound side")
        << "SELECT 1 FROM Patterns WHERE Label COLLATE NOCASE >= ? AND Label COLLATE NOCASE < ?"
        << "SELECT 1 FROM Patterns WHERE nocase ( Label ) >= nocase ( ? ) AND nocase ( Label ) < nocase ( ? )";
    QTest::newRow("nocase on the right of a comparison")
        << "SELECT 1 FROM t WHERE ? = KeyID COLLATE NOCASE"
        << "SELECT 1 FROM t WHERE nocase ( ? ) = nocase ( KeyID )";
    QTest::newRow("nocase of a function's value")
        << "SELECT 1 FROM t ORDER BY rtrim(Label, ' ') COLLATE NOCASE"
        << "SELECT 1 FROM t ORDER BY nocase ( rtrim ( Label , ' ' ) ) NULLS FIRST";
    QTest::newRow("planner hint dropped") << "SELECT 1 FROM t WHERE a = ? ORDER BY +Label COLLATE NOCASE, rid"
                                          << "SELECT 1 FROM t WHERE a = ? ORDER BY nocase ( Label ) NULLS FIRST , rid";
    QTest::newRow("quoted text untouched")
        << "SELECT 'ORDER BY x COLLATE NOCASE' FROM t WHERE a = 'it''s' ORDER BY a"
        << "SELECT 'ORDER BY x COLLATE NOCASE' FROM t WHERE a = 'it''s' ORDER BY a NULLS FIRST";
    QTest::newRow("order by inside a subquery ends at its parenthesis")
        << "SELECT * FROM (SELECT a FROM t ORDER BY a LIMIT 3) ORDER BY a DESC"
        << "SELECT * FROM ( SELECT a FROM t ORDER BY a NULLS FIRST LIMIT 3 ) ORDER BY a DESC NULLS LAST";
    QTest::newRow("compound ordered by its columns stays")
        << "SELECT a FROM t UNION SELECT a FROM u ORDER BY a"
        << "SELECT a FROM t UNION SELECT a FROM u ORDER BY a NULLS FIRST";
    QTest::newRow("compound ordered by an expression reads as a subquery")
        << "SELECT rowid AS rid, Label FROM t WHERE x = ? UNION SELECT rowid AS rid, Label FROM t WHERE y = ? "
           "ORDER BY Label COLLATE NOCASE, rid"
        << "SELECT * FROM ( SELECT rowid AS rid , Label FROM t WHERE x = ? UNION SELECT rowid AS rid , Label FROM t "
           "WHERE y = ? ) AS compound ORDER BY nocase ( Label ) NULLS FIRST , rid";
    QTest::newRow("case expression term") << "SELECT 1 FROM t ORDER BY CASE WHEN a = ? THEN 0 ELSE 1 END, rid LIMIT 1"
                                          << "SELECT 1 FROM t ORDER BY CASE WHEN a = ? THEN 0 ELSE 1 END NULLS FIRST , "
                                             "rid LIMIT 1";
    QTest::newRow("concatenation kept whole") << "SELECT a || ' ' || b FROM t WHERE c <> ? AND d >= ?"
                                              << "SELECT a || ' ' || b FROM t WHERE c <> ? AND d >= ?";
}

void TestServerSql::translates()
{
    QFETCH(QString, sqlite);
    QFETCH(QString, server);
    QCOMPARE(store::serverSql(sqlite), server);
    // The second time comes from what was kept, the same.
    QCOMPARE(store::serverSql(sqlite), server);
}

void TestServerSql::boundValues()
{
    QCOMPARE(store::serverValue(true), QVariant(1));
    QCOMPARE(store::serverValue(false), QVariant(0));
    const QVariant nullText = store::serverValue(QVariant(QString()));
    QVERIFY(nullText.isNull());
    QCOMPARE(nullText.typeId(), int(QMetaType::QString));
    const QVariant empty = store::serverValue(QVariant(QStringLiteral("")));
    QVERIFY(!empty.isNull());
    QCOMPARE(empty.toString(), QString(""));
    QCOMPARE(store::serverValue(QVariant(qlonglong(7))), QVariant(qlonglong(7)));
}

QTEST_APPLESS_MAIN(TestServerSql)
#include "tst_serversql.moc"
