/*
 * Checks how SQLite statements and bound values are carried over to the server's dialect, and that
 * both backends then give the same answers. Data tables drive the pure functions: serverSql
 * rewrites statement text, comparedFields classifies each bound mark by the field it is compared
 * with, serverValue converts a value for that field, and serverMessage shortens server error text.
 * The last two slots run real statements on the run's store through FreshStore, firstValue and
 * runBound, and their results must match what SQLite answers. Each _data slot fills rows that
 * QtTest feeds, one run per row, to the slot of the same name.
 */
#include "store/ListRows.h"
#include "store/ServerSql.h"
#include "store/ServerStore.h"
#include "support/TestStore.h"

#include <QtTest>

using store::ComparedField;
// Both declarations let ComparedField and lists of it be held in a QVariant, which
// QTest::addColumn and QFETCH need; without them the data tables below don't compile.
Q_DECLARE_METATYPE(QList<ComparedField>)
Q_DECLARE_METATYPE(ComparedField)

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
    void comparedFields_data();
    void comparedFields();
    void valuesComparedWithNumberFields_data();
    void valuesComparedWithNumberFields();
    void serverMessages_data();
    void serverMessages();

    // On the run's store, SQLite's file or a server: the same answers.
    void numberFieldsAgainstBoundValues_data();
    void numberFieldsAgainstBoundValues();
    void readsOneListWhileRunningAnother();
};

void TestServerSql::translates_data()
{
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("server");

    // The rewritten text separates tokens by single spaces, as the later rows show; this statement
    // has no ORDER BY, COLLATE or compound and comes back as written.
    QTest::newRow("plain statement kept") << "SELECT Cuts FROM Patterns WHERE SystemNumber = ?"
                                          << "SELECT Cuts FROM Patterns WHERE SystemNumber = ?";
    // The rowid term gets no NULLS clause; in the later rows the rid alias is left bare in the
    // same way, while every other term gets one.
    QTest::newRow("order by rowid alone needs no NULL place")
        << "SELECT rowid FROM Doors WHERE SystemNumber = ? ORDER BY rowid LIMIT 1"
        << "SELECT rowid FROM Doors WHERE SystemNumber = ? ORDER BY rowid LIMIT 1";
    // SQLite sorts NULL below every value, so an ascending term gets NULLS FIRST and a DESC term
    // gets NULLS LAST, written out so that the server places NULLs as SQLite does.
    QTest::newRow("NULL first going up, last going down")
        << "SELECT * FROM t ORDER BY PageNumber, Position DESC, rid"
        << "SELECT * FROM t ORDER BY PageNumber NULLS FIRST , Position DESC NULLS LAST , rid";
    // COLLATE NOCASE becomes a call nocase ( term ), and since the term is still ascending it gets
    // NULLS FIRST.
    QTest::newRow("nocase ordering") << "SELECT Label FROM Patterns ORDER BY Label COLLATE NOCASE, rowid"
                                     << "SELECT Label FROM Patterns ORDER BY nocase ( Label ) NULLS FIRST , rowid";
    // The collation on the field also wraps the bound mark on the other side, so both operands are
    // folded before comparing; folding only the field would compare folded text against the value
    // as bound.
    QTest::newRow("nocase range folds the bound side")
        << "SELECT 1 FROM Patterns WHERE Label COLLATE NOCASE >= ? AND Label COLLATE NOCASE < ?"
        << "SELECT 1 FROM Patterns WHERE nocase ( Label ) >= nocase ( ? ) AND nocase ( Label ) < nocase ( ? )";
    // A collation written on the right-hand operand still folds both sides.
    QTest::newRow("nocase on the right of a comparison")
        << "SELECT 1 FROM t WHERE ? = KeyID COLLATE NOCASE"
        << "SELECT 1 FROM t WHERE nocase ( ? ) = nocase ( KeyID )";
    // The collation applies to the whole function call, so nocase wraps rtrim together with its
    // arguments, and the quoted blank stays one token.
    QTest::newRow("nocase of a function's value")
        << "SELECT 1 FROM t ORDER BY rtrim(Label, ' ') COLLATE NOCASE"
        << "SELECT 1 FROM t ORDER BY nocase ( rtrim ( Label , ' ' ) ) NULLS FIRST";
    // The + before Label is dropped, and the term is then treated like the nocase ordering above.
    QTest::newRow("planner hint dropped") << "SELECT 1 FROM t WHERE a = ? ORDER BY +Label COLLATE NOCASE, rid"
                                          << "SELECT 1 FROM t WHERE a = ? ORDER BY nocase ( Label ) NULLS FIRST , rid";
    // Quoted text, including the doubled quote in 'it''s', is not scanned for keywords: only the
    // real ORDER BY a at the end gains NULLS FIRST.
    QTest::newRow("quoted text untouched")
        << "SELECT 'ORDER BY x COLLATE NOCASE' FROM t WHERE a = 'it''s' ORDER BY a"
        << "SELECT 'ORDER BY x COLLATE NOCASE' FROM t WHERE a = 'it''s' ORDER BY a NULLS FIRST";
    // The inner ORDER BY's terms end at the closing parenthesis, so its NULLS FIRST lands before
    // LIMIT 3, and the outer DESC term gets NULLS LAST.
    QTest::newRow("order by inside a subquery ends at its parenthesis")
        << "SELECT * FROM (SELECT a FROM t ORDER BY a LIMIT 3) ORDER BY a DESC"
        << "SELECT * FROM ( SELECT a FROM t ORDER BY a NULLS FIRST LIMIT 3 ) ORDER BY a DESC NULLS LAST";
    // A compound ordered only by a plain column keeps its shape; the term just gains its NULL
    // place.
    QTest::newRow("compound ordered by its columns stays")
        << "SELECT a FROM t UNION SELECT a FROM u ORDER BY a"
        << "SELECT a FROM t UNION SELECT a FROM u ORDER BY a NULLS FIRST";
    // Because the compound is ordered by an expression, nocase ( Label ), it is wrapped as SELECT
    // * FROM ( ... ) AS compound and the ORDER BY moves outside, where rid and Label are plain
    // columns of the subquery.
    QTest::newRow("compound ordered by an expression reads as a subquery")
        << "SELECT rowid AS rid, Label FROM t WHERE x = ? UNION SELECT rowid AS rid, Label FROM t WHERE y = ? "
           "ORDER BY Label COLLATE NOCASE, rid"
        << "SELECT * FROM ( SELECT rowid AS rid , Label FROM t WHERE x = ? UNION SELECT rowid AS rid , Label FROM t "
           "WHERE y = ? ) AS compound ORDER BY nocase ( Label ) NULLS FIRST , rid";
    // CASE ... END counts as one term: NULLS FIRST follows END, and the bound mark inside it is
    // left in place.
    QTest::newRow("case expression term") << "SELECT 1 FROM t ORDER BY CASE WHEN a = ? THEN 0 ELSE 1 END, rid LIMIT 1"
                                          << "SELECT 1 FROM t ORDER BY CASE WHEN a = ? THEN 0 ELSE 1 END NULLS FIRST , "
                                             "rid LIMIT 1";
    // The || and <> operators survive tokenizing whole rather than being split into single
    // characters.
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

// A boolean binds as 1 or 0. A null QString stays null yet keeps its string type, so it binds as a
// text NULL rather than an untyped one. An empty QString stays a non-null empty text, so the two
// must not merge. Integers pass through as given.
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

// comparedFields gives one entry per bound mark, in order, naming the kind of field that mark is
// compared with: Integer, Real or SmallInteger for number fields. It gives None for text fields,
// assignments, inserted values, marks inside expressions and fields it can't resolve.
void TestServerSql::comparedFields_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<ComparedField>>("fields");
    using F = ComparedField;
    QTest::newRow("whole number") << "SELECT * FROM Department WHERE SystemNumber = ?"
                                  << QList<F>{F::Integer};
    // == counts as a comparison just like =, and Doorid, which holds 2.5 in the rows inserted
    // later, is Real.
    QTest::newRow("each field its kind")
        << "SELECT 1 FROM Doors WHERE SystemNumber = ? AND Doorid == ? AND DoorLabel = ?"
        << QList<F>{F::Integer, F::Real, F::None};
    // A mark on the left of the comparison is classified by the field on its right.
    QTest::newRow("truth value, bound on the left")
        << "SELECT 1 FROM Patterns WHERE ? = Master" << QList<F>{F::SmallInteger};
    // The alias prefix p. is stripped to find the field, and rowid counts as Integer.
    QTest::newRow("qualified name and rowid")
        << "SELECT 1 FROM Patterns p WHERE p.PageNumber = ? AND rowid = ?"
        << QList<F>{F::Integer, F::Integer};
    // SET targets are assignments, not comparisons, so their marks get None; the mark in WHERE is
    // still Integer.
    QTest::newRow("assignments compare nothing")
        << "UPDATE Patterns SET PageNumber = ?, Label = ? WHERE rowid = ?"
        << QList<F>{F::None, F::None, F::Integer};
    // The mark inside the subquery is compared with SystemNumber, so it is Integer even though it
    // sits in an assignment.
    QTest::newRow("a subquery in an assignment compares")
        << "UPDATE Doors SET Doorid = (SELECT max(Doorid) FROM Doors WHERE SystemNumber = ?) WHERE "
           "SystemNumber = ?"
        << QList<F>{F::Integer, F::Integer};
    QTest::newRow("inserted values") << "INSERT INTO Department (SystemNumber, Department) VALUES (?, ?)"
                                     << QList<F>{F::None, F::None};
    // The same field name, UserID, is text here and a number in KeyUsers in the next row, so the
    // kind comes from the tables the statement names.
    QTest::newRow("a text field of the one table named")
        << "SELECT 1 FROM UsertoUnit WHERE UserID = ?" << QList<F>{F::None};
    QTest::newRow("a number field of the one table named")
        << "SELECT 1 FROM KeyUsers WHERE UserID = ?" << QList<F>{F::Integer};
    // With both tables named and their UserID kinds differing, the mark gets None even though it
    // is qualified by u.
    QTest::newRow("tables that differ on the field")
        << "SELECT 1 FROM KeyUsers k JOIN UsertoUnit u ON u.SystemNumber = k.SystemNumber WHERE u.UserID = ?"
        << QList<F>{F::None};
    // A table the store doesn't know gives None.
    QTest::newRow("no table of the store")
        << "SELECT 1 FROM elsewhere WHERE SystemNumber = ?" << QList<F>{F::None};
    // Only a bare field against a bare mark is classified: ? + 1, a multiplied field and marks
    // within function calls all get None.
    QTest::newRow("operands inside expressions")
        << "SELECT 1 FROM Patterns WHERE SystemNumber = ? + 1 AND 2 * PageNumber = ? AND "
           "substr(Description, 1, length(?)) = ?"
        << QList<F>{F::None, F::None, F::None, F::None};
    // The quoted '?' texts are not marks, so only the last ? counts, and it is Integer.
    QTest::newRow("a quoted mark is no value")
        << "SELECT '?' FROM Department WHERE Department = '?' AND SystemNumber = ?" << QList<F>{F::Integer};
    // Classification also works on text already translated: SystemNumber is still found, while the
    // mark inside nocase ( ? ) gets None.
    QTest::newRow("the server's form")
        << store::serverSql("SELECT 1 FROM Patterns WHERE SystemNumber = ? AND "
                            "Label COLLATE NOCASE = ? ORDER BY Label COLLATE NOCASE")
        << QList<F>{F::Integer, F::None};
}

void TestServerSql::comparedFields()
{
    QFETCH(QString, sql);
    QFETCH(QList<ComparedField>, fields);
    QCOMPARE(store::comparedFields(sql), fields);
}

// serverValue(value, field) reads a value bound against a number field the way SQLite would
// compare it. Text that parses as a number, after blanks and a sign, becomes a qlonglong, or a
// double for Real. Text that doesn't parse or doesn't fit becomes NULL, so it matches nothing.
// With None the value is kept. For example "1e3" gives 1000 and "7.0" gives 7, but "1.5" gives
// NULL for Integer and 1.5 for Real.
void TestServerSql::valuesComparedWithNumberFields_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ComparedField>("field");
    QTest::addColumn<QVariant>("bound"); // an invalid QVariant: NULL
    using F = ComparedField;
    // An invalid QVariant marks the rows that expect NULL.
    const QVariant none;
    QTest::newRow("whole number text") << QVariant("12") << F::Integer << QVariant(qlonglong(12));
    QTest::newRow("blanks and a sign") << QVariant(" \t+12\n") << F::Integer << QVariant(qlonglong(12));
    QTest::newRow("exponent") << QVariant("1e3") << F::Integer << QVariant(qlonglong(1000));
    QTest::newRow("whole-valued fraction") << QVariant("7.0") << F::Integer << QVariant(qlonglong(7));
    QTest::newRow("fraction for a whole number") << QVariant("1.5") << F::Integer << none;
    QTest::newRow("fraction for a double") << QVariant("1.5") << F::Real << QVariant(1.5);
    QTest::newRow("no number") << QVariant("1 OR 1=1") << F::Integer << none;
    QTest::newRow("no number for a double") << QVariant("1 OR 1=1") << F::Real << none;
    // 0x10 is not read as hexadecimal: it is no number at all, so it gives NULL.
    QTest::newRow("hexadecimal is text to SQLite") << QVariant("0x10") << F::Integer << none;
    QTest::newRow("empty text") << QVariant("") << F::Integer << none;
    // The largest qint64 is kept exactly, and one past it, in the next row, gives NULL rather than
    // wrapping or rounding to a double.
    QTest::newRow("the largest whole number")
        << QVariant("9223372036854775807") << F::Integer << QVariant(qlonglong(9223372036854775807LL));
    QTest::newRow("past the largest") << QVariant("9223372036854775808") << F::Integer << none;
    // SmallInteger refuses values beyond its range: 40000 as text and 100000 as a number both give
    // NULL, while -32768, its least, is kept.
    QTest::newRow("past a truth value's range") << QVariant("40000") << F::SmallInteger << none;
    QTest::newRow("a truth value's least")
        << QVariant("-32768") << F::SmallInteger << QVariant(qlonglong(-32768));
    QTest::newRow("number past a truth value's range") << QVariant(100000) << F::SmallInteger << none;
    // true becomes 1 and a whole-valued double becomes a whole number, but 2.5 can't be a whole
    // number, so it gives NULL.
    QTest::newRow("truth") << QVariant(true) << F::SmallInteger << QVariant(qlonglong(1));
    QTest::newRow("whole-valued double") << QVariant(2.0) << F::Integer << QVariant(qlonglong(2));
    QTest::newRow("fractional double") << QVariant(2.5) << F::Integer << none;
    QTest::newRow("text compared with a text field") << QVariant("12") << F::None << QVariant("12");
}

void TestServerSql::valuesComparedWithNumberFields()
{
    QFETCH(QVariant, value);
    QFETCH(ComparedField, field);
    QFETCH(QVariant, bound);
    const QVariant got = store::serverValue(value, field);
    // An invalid expected value means the result must be NULL; on failure the message prints what
    // came instead.
    if (!bound.isValid()) {
        QVERIFY2(got.isNull(), qPrintable(got.toString()));
        return;
    }
    QCOMPARE(got, bound);
    // QVariant equality matches numbers across types, so the type is checked on its own: an int 12
    // would pass the comparison above but fail this one.
    QCOMPARE(got.typeId(), bound.typeId());
}

// serverMessage reduces server error text to one line. It drops the ERROR: or FATAL: prefix,
// CONTEXT lines however many there are, the echoed statement with its caret, and the trailing
// code. It keeps DETAIL and HINT, joined with ". " and a single space after the label.
void TestServerSql::serverMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("a trigger's refusal")
        << "ERROR:  the disk is full\nCONTEXT:  PL/pgSQL function fail_label() line 1 "
           "at RAISE\n(P0001)"
        << "the disk is full";
    QTest::newRow("context of several lines") << "ERROR:  log full\nCONTEXT:  SQL statement \"INSERT INTO x "
                                                 "VALUES (1)\"\nPL/pgSQL function f() line 3 "
                                                 "at SQL statement\n"
                                              << "log full";
    QTest::newRow("statement echo") << "ERROR:  syntax error at or near \"FORM\"\nLINE 1: SELECT * FORM t\n"
                                       "                 ^\n"
                                    << "syntax error at or near \"FORM\"";
    QTest::newRow("detail and hint kept")
        << "ERROR:  cannot drop table t\nDETAIL:  view v depends on it\nHINT:  Use DROP ... CASCADE.\n"
        << "cannot drop table t. DETAIL: view v depends on it. HINT: Use DROP ... CASCADE.";
    // Tab-indented continuation lines join the first: where the next line begins "Is", a ". " is
    // put between them, while in the next row, where it begins "before", only a space is.
    QTest::newRow("connection refused, on one line")
        << "connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory\n"
           "\tIs the server running locally and accepting connections on that socket?\n"
        << "connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory. Is the "
           "server running locally and accepting connections on that socket?";
    QTest::newRow("a sentence wrapped over lines")
        << "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
           "\tbefore or while processing the request.\n"
        << "server closed the connection unexpectedly. This probably means the server terminated abnormally "
           "before or while processing the request.";
    // The quoted constraint name ends the first sentence, so ". " follows its closing quote; the
    // period that already ends the detail is not doubled.
    QTest::newRow("a quoted name before its detail")
        << "ERROR:  duplicate key value violates unique constraint \"doors_pkey\"\nDETAIL:  Key (rowid)=(1) already "
           "exists.\n"
        << "duplicate key value violates unique constraint \"doors_pkey\". DETAIL: Key (rowid)=(1) already exists.";
    QTest::newRow("fatal") << "FATAL:  database \"shop\" does not exist"
                           << "database \"shop\" does not exist";
}

void TestServerSql::serverMessages()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(store::serverMessage(text), message);
}

// Rows: Department numbers 1 and 1000; Doors numbered 1.0 and 2.5; one
// master pattern and one not. The counts are what SQLite answers.
void TestServerSql::numberFieldsAgainstBoundValues_data()
{
    // The three counts compare the value with a whole-number field, a field holding fractions and
    // a truth field, in that order.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("departments"); // SystemNumber = ?
    QTest::addColumn<int>("doors");       // Doorid = ?
    QTest::addColumn<int>("masters");     // Master = ?
    QTest::newRow("number as text") << QVariant("1") << 1 << 1 << 1;
    QTest::newRow("blanks around") << QVariant("\t 1 \n") << 1 << 1 << 1;
    QTest::newRow("written as a fraction") << QVariant("1.") << 1 << 1 << 1;
    QTest::newRow("exponent") << QVariant("1e3") << 1 << 0 << 0;
    // The text has more digits than a double keeps and reads as 1000, so it matches department
    // 1000 and nothing else.
    QTest::newRow("nearly a whole number") << QVariant("1000.0000000000000001") << 1 << 0 << 0;
    // The blanks around 2.5 are ignored, so it matches the door 2.5 and no whole-numbered
    // department.
    QTest::newRow("fraction") << QVariant(" 2.5 ") << 0 << 1 << 0;
    QTest::newRow("SQL in a text") << QVariant("1 OR 1=1") << 0 << 0 << 0;
    QTest::newRow("hexadecimal") << QVariant("0x1") << 0 << 0 << 0;
    QTest::newRow("digits with a separator") << QVariant("1_000") << 0 << 0 << 0;
    QTest::newRow("empty") << QVariant("") << 0 << 0 << 0;
    QTest::newRow("past the whole numbers") << QVariant("9223372036854775808") << 0 << 0 << 0;
    // 100000 is no department and is past the truth field's range, so every count is 0.
    QTest::newRow("past a truth value") << QVariant(100000) << 0 << 0 << 0;
    QTest::newRow("whole-valued double") << QVariant(1000.0) << 1 << 0 << 0;
    // false binds as 0 and finds only the pattern that is not master.
    QTest::newRow("truth") << QVariant(false) << 0 << 0 << 1;
}

void TestServerSql::numberFieldsAgainstBoundValues()
{
    QFETCH(QVariant, value);
    // The rows are inserted anew in each run, after fs is made.
    FreshStore fs;
    sql("INSERT INTO Department (SystemNumber, Department) VALUES (1, 'ONE'), (1000, 'K')");
    sql("INSERT INTO Doors (SystemNumber, Doorid, DoorLabel) VALUES (5, 1.0, 'A'), (5, 2.5, 'B')");
    sql("INSERT INTO Patterns (SystemNumber, Cuts, PageNumber, Position, Master) VALUES (5, 'x', 1, 0, 1), "
        "(5, 'y', 1, 1, 0)");
    // count binds the row's value as the only parameter and reads the first value of the result as
    // an int.
    const auto count = [&](const QString& statement) {
        return store::firstValue(statement, {value}).toInt();
    };
    QTEST(count("SELECT count(*) FROM Department WHERE SystemNumber = ?"), "departments");
    // Here the mark stands on the left of the comparison, as comparedFields must handle.
    QTEST(count("SELECT count(*) FROM Doors WHERE ? = Doorid"), "doors");
    QTEST(count("SELECT count(*) FROM Patterns WHERE SystemNumber = 5 AND Master = ?"), "masters");
}

// A list read row by row while other statements run, and a query that
// takes the place of another still held: every row is read.
void TestServerSql::readsOneListWhileRunningAnother()
{
    FreshStore fs;
    sql("INSERT INTO Department (SystemNumber, Department) VALUES (9, 'A'), (9, 'B'), (9, 'C')");
    const QString list =
        QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = ? ORDER BY rowid");
    QStringList seen;
    // q stays open while firstValue runs another statement on each pass; every row must still
    // arrive, and each count must be 3.
    QSqlQuery q = store::runBound(list, {9});
    while (q.next()) {
        seen << q.value(0).toString();
        QCOMPARE(
            store::firstValue(QStringLiteral("SELECT count(*) FROM Department WHERE SystemNumber = ?"), {9})
                .toInt(),
            3);
    }
    QCOMPARE(seen, (QStringList{"A", "B", "C"}));
    seen.clear();
    // Assigning a new query to q while the old one is still held must also give all three rows.
    q = store::runBound(list, {9});
    while (q.next())
        seen << q.value(0).toString();
    QCOMPARE(seen, (QStringList{"A", "B", "C"}));
}

QTEST_GUILESS_MAIN(TestServerSql)
#include "tst_serversql.moc"
