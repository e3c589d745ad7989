// Which backend a --db text names, how it is shown without its password,
// and the one list of tables and fields both backends are made from.

#include "store/Backend.h"
#include "store/ChangeLog.h"
#include "store/Ledger.h"
#include "store/Schema.h"
#include "store/ServerStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using store::Backend;

// Data-driven test. Each row gives a --db text, whether backendOf reads it as the server, and what
// shownLocation turns it into. A second test checks that storeTables matches the schema of a real
// store file, table by table.
class TestBackend : public QObject {
    Q_OBJECT
private slots:
    void backendAndShownLocation_data()
    {
        // The location as typed. A file path and a server URI both go in this column.
        QTest::addColumn<QString>("location");
        // True only where backendOf returns Backend::Server. The test does not tell apart any
        // other backends.
        QTest::addColumn<bool>("server");
        // The expected shownLocation output. Rows without a secret expect the input back
        // unchanged.
        QTest::addColumn<QString>("shown");
        QTest::newRow("file") << "/srv/keys/DemoSystem.db" << false << "/srv/keys/DemoSystem.db";
        // One slash after the scheme is not enough. This text stays a file path, and it is shown
        // as typed.
        QTest::newRow("file named like a scheme") << "postgresql:/x.db" << false << "postgresql:/x.db";
        // A file name that begins with a scheme word is still a file, because no "://" follows.
        QTest::newRow("relative file") << "postgres.db" << false << "postgres.db";
        // A full URI with user, port, path and an option, but no secret, is shown exactly as
        // typed.
        QTest::newRow("uri") << "postgresql://shop@db.example:5433/keys?sslmode=verify-full" << true
                             << "postgresql://shop@db.example:5433/keys?sslmode=verify-full";
        // The scheme is matched without regard to case. The upper-case text is kept as typed when
        // shown.
        QTest::newRow("short scheme, upper case")
            << "POSTGRES://shop@h/keys" << true << "POSTGRES://shop@h/keys";
        // Everything from the first colon after the user up to the host's '@' goes, including the
        // second colon. Only "shop@" is left before the host.
        QTest::newRow("password in the user part")
            << "postgresql://shop:s3cr%40t:x@db.example/keys" << true << "postgresql://shop@db.example/keys";
        // Removing the first option also removes the '&' after it, so the query starts again at
        // "sslmode".
        QTest::newRow("password option first") << "postgresql://shop@h/keys?password=abc&sslmode=require"
                                               << true << "postgresql://shop@h/keys?sslmode=require";
        // Option names match without regard to case. Only one of the two '&' around the removed
        // option stays.
        QTest::newRow("password option between others")
            << "postgresql://shop@h/keys?sslmode=require&PASSWORD=abc&connect_timeout=5" << true
            << "postgresql://shop@h/keys?sslmode=require&connect_timeout=5";
        // The other option keeps its percent-encoding. Only the password option and its '&' are
        // removed.
        QTest::newRow("password option last") << "postgresql://shop@h/keys?host=%2Ftmp&password=abc" << true
                                              << "postgresql://shop@h/keys?host=%2Ftmp";
        // Both secret forms in one text: the user part loses ":p" and the query loses its only
        // option, '?' included.
        QTest::newRow("both") << "postgresql://u:p@h/k?password=q" << true << "postgresql://u@h/k";
        // Forms libpq reads a secret from that a narrower pattern lets through.
        QTest::newRow("key file password") << "postgresql://shop@h/keys?sslmode=verify-full&sslpassword=k3y"
                                           << true << "postgresql://shop@h/keys?sslmode=verify-full";
        // The name matches only once percent-decoded. Checking the raw text alone would let it
        // through.
        QTest::newRow("option name percent-encoded")
            << "postgresql://shop@h/keys?pass%77ord=abc&sslmode=require" << true
            << "postgresql://shop@h/keys?sslmode=require";
        // The last '@' before the host ends the user part, so all of "p@ss" is removed.
        QTest::newRow("unencoded '@' in the password")
            << "postgresql://shop:p@ss@h/keys" << true << "postgresql://shop@h/keys";
        // A '?' inside the password does not start the query. The '@' after it still ends the user
        // part.
        QTest::newRow("unencoded '?' in the password")
            << "postgresql://shop:a?b@h/keys?sslmode=require" << true
            << "postgresql://shop@h/keys?sslmode=require";
        // With no host or user, removing the only option also drops the '?'.
        QTest::newRow("only a password option") << "postgresql:///keys?password=abc" << true
                                                << "postgresql:///keys";
        // An '@' in the query is not taken as the end of a user part, so "user=shop@example" stays
        // whole.
        QTest::newRow("an '@' in an option, no user part")
            << "postgresql:///keys?user=shop@example&password=abc" << true
            << "postgresql:///keys?user=shop@example";
        // The same holds with no path: the host "h" is followed directly by the query.
        QTest::newRow("an '@' in an option, no path")
            << "postgresql://h?user=shop@example&password=abc" << true << "postgresql://h?user=shop@example";
        // A host option holding a socket path with slashes is left untouched.
        QTest::newRow("no user, socket in the query") << "postgresql:///keys?host=/var/run/postgresql" << true
                                                      << "postgresql:///keys?host=/var/run/postgresql";
    }
    // Both functions are checked against the same row, so a single text fixes both the backend and
    // how it is displayed.
    void backendAndShownLocation()
    {
        QFETCH(QString, location);
        QFETCH(bool, server);
        QFETCH(QString, shown);
        QCOMPARE(store::backendOf(location) == Backend::Server, server);
        QCOMPARE(store::shownLocation(location), shown);
    }

    // The tables and fields the copy and the server schema are made from are
    // those of a file the program makes.
    void tableShapesAreThoseOfAFile()
    {
        // The directory and the file in it are removed when dir goes out of scope at the end of
        // the test.
        QTemporaryDir dir;
        const QString path = dir.filePath("s.db");
        QString error;
        // The file a delivered store starts as. The ledger and change-log tables are added below.
        QVERIFY2(store::createDeliveredStore(path, "pw", &error), qPrintable(error));
        QList<store::TableShape> fromFile;
        {
            // A named connection, so the program's default connection is not replaced. The inner
            // scope ends db and q before removeDatabase, which Qt expects.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shapes");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The ledger and change-log statements are run on the file, so it holds the tables the
            // program adds later as well.
            for (const QString& statement : store::ledgerStatements() + store::changeLogStatements())
                QVERIFY(q.exec(statement));
            // Tables are read in the order sqlite_master holds them. storeTables must list them in
            // that same order for the index-by-index comparison below.
            QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
            QStringList names;
            while (q.next())
                names << q.value(0).toString();
            for (const QString& name : names) {
                store::TableShape shape{name, {}, {}};
                QVERIFY(
                    q.exec(QString("SELECT name, type FROM pragma_table_info('%1') ORDER BY cid").arg(name)));
                while (q.next()) {
                    shape.fields << q.value(0).toString();
                    shape.types << q.value(1).toString();
                }
                fromFile << shape;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("shapes");
        const QList<store::TableShape> shapes = store::storeTables();
        // The counts are compared first, so the indexed loop never reads past the end of fromFile.
        QCOMPARE(shapes.size(), fromFile.size());
        for (qsizetype i = 0; i < shapes.size(); ++i) {
            QCOMPARE(shapes[i].name, fromFile[i].name);
            QCOMPARE(shapes[i].fields, fromFile[i].fields);
            QCOMPARE(shapes[i].types, fromFile[i].types);
        }
    }
};

QTEST_GUILESS_MAIN(TestBackend)
#include "tst_backend.moc"
