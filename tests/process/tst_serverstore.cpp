// cylindra-cli with a store on the run's own PostgreSQL server: a store made
// in an empty database, copied from a file to the server and back without a
// value changing, and refused with the server's own message when it cannot
// be used.

#include "PostgresServer.h"
#include "ProgramKit.h"

#include "store/Passwords.h"
#include "support/TestStore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run cli(const QStringList& args)
{
    QProcess p;
    p.start(cliPath(), args);
    Run r;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        r = {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
             QString::fromUtf8(p.readAllStandardError())};
    return r;
}

const QStringList storeTables{"KeySystem",    "Patterns",    "AllKeys",      "Doors",
                              "Department",   "KeyUsers",    "KeyUnit",      "UsertoUnit",
                              "ProgramUsers", "CompanyInfo", "Manufacturer", "KeyEvents",
                              "ChangeLog"};

// Runs statements on a file's connection; the first failure is returned.
QString run(const QSqlDatabase& db, const QStringList& statements)
{
    QSqlQuery q(db);
    for (const QString& s : statements) {
        if (!q.exec(s))
            return s + ": " + q.lastError().text();
    }
    return {};
}

// Every row of every table of an SQLite file, in rowid order, each value
// with the type SQLite keeps it as.
QMap<QString, QStringList> fileRows(const QString& path)
{
    QMap<QString, QStringList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows");
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        db.open();
        for (const QString& table : storeTables) {
            QSqlQuery fields(db);
            fields.exec(QString("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
            QStringList columns{"rowid", "typeof(rowid)"};
            while (fields.next())
                columns << '"' + fields.value(0).toString() + '"'
                        << "typeof(\"" + fields.value(0).toString() + "\")";
            QSqlQuery q(db);
            if (!q.exec(QString("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(", "), table)))
                rows[table] << "unreadable: " + q.lastError().text();
            while (q.next()) {
                QStringList values;
                for (int c = 0; c < q.record().count(); ++c)
                    values << (q.isNull(c) ? QString("<null>") : q.value(c).toString());
                rows[table] << values.join('|');
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("rows");
    return rows;
}

// The tables of a database on the server, as the database holds them.
QStringList serverTables(const PostgresServer& server, const QString& database)
{
    return PostgresSession(server, database)
        .column("SELECT table_schema || '.' || table_name FROM information_schema.tables "
                "WHERE table_schema NOT IN ('pg_catalog', 'information_schema') ORDER BY 1");
}

QStringList publicTables()
{
    QStringList names;
    for (const QString& t : storeTables)
        names << "public." + t.toLower();
    names.sort();
    return names;
}

} // namespace

class TestServerStore : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresServer> server;
    int databases = 0;

    // A new empty database on the server; its URI.
    QString newDatabase(QString* name = nullptr)
    {
        const QString database = QString("shop%1").arg(++databases);
        QString why;
        if (!server->createDatabase(database, &why))
            qFatal("cannot create a database: %s", qPrintable(why));
        if (name)
            *name = database;
        return server->uri(database);
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<PostgresServer>();
        START_POSTGRES_OR_SKIP(*server);
    }

    void cleanupTestCase() { server.reset(); }

    // init makes the eleven tables and the ledger, named as in a file, with
    // the delivered account and no company row.
    void initMakesTheDeliveredStore()
    {
        QString name;
        const QString uri = newDatabase(&name);
        const Run r = cli({"init", "--db", uri});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Beside them, in a schema of its own, the count of writes that
        // tells a cursor whether another workstation wrote since it read.
        QCOMPARE(serverTables(*server, name), QStringList{"cylindra_meta.data_version"} + publicTables());
        {
            const PostgresSession check(*server, name);
            QVERIFY2(check.isOpen(), qPrintable(check.error()));
            QSqlQuery q(check.db());
            QVERIFY(q.exec(
                "SELECT ProgramUserID, UserName, Password, CreateSystem, RunReports FROM ProgramUsers"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toString(), QString("Administrator"));
            QVERIFY(store::verifyPassword(q.value(2).toString(), "vintrelo"));
            QCOMPARE(q.value(3).toInt(), 1);
            QCOMPARE(q.value(4).toInt(), 1);
            QVERIFY(!q.next());
            QVERIFY(q.exec("SELECT count(*) FROM CompanyInfo"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
    }

    // A database that holds any table, a store included, is left as it is.
    void initRefusesADatabaseWithTables_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("named");
        QTest::newRow("another program's table") << QStringList{"CREATE TABLE notes (x int)"} << "notes";
        QTest::newRow("a table in another schema")
            << QStringList{"CREATE SCHEMA crm", "CREATE TABLE crm.clients (x int)"} << "crm.clients";
        QTest::newRow("a store already") << QStringList{} << "allkeys, changelog, companyinfo";
    }
    void initRefusesADatabaseWithTables()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, named);
        QString name;
        const QString uri = newDatabase(&name);
        QCOMPARE(PostgresSession(*server, name).run(setup), QString());
        if (setup.isEmpty())
            QCOMPARE(cli({"init", "--db", uri}).exitCode, 0);
        const QStringList before = serverTables(*server, name);

        const Run r = cli({"init", "--db", uri});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("holds tables already (") && r.err.contains(named), qPrintable(r.err));
        QCOMPARE(serverTables(*server, name), before);
    }

    // A file with a generated system and values at the edges of what its
    // fields hold goes to the server and back to a new file; every row of
    // every table comes back with the same row number, value and type.
    void copyFileToServerToFileKeepsEveryRow()
    {
        QTemporaryDir dir;
        const QString source = copyDeliveredStore(dir.path());
        const Run made =
            cli({"create", "--db", source, "--name", "Town hall", "--pins", "5", "--master", "65432"});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edges");
            db.setDatabaseName(source);
            QVERIFY(db.open());
            const QString failed = run(
                db,
                {// Typed numbers as they were typed, and none.
                 "INSERT INTO KeySystem VALUES (2, 'Odd', NULL, 'Brand', '6.4', '', 'x9', 5, 1.5, '65432')",
                 // Texts that COPY escapes, and letters beyond ASCII.
                 "INSERT INTO Doors VALUES (1, 2.5, 'tab\there', 'line\nbreak\rreturn', 'back\\slash \\N', "
                 "'Ådne ☃ \"q\" ''s')",
                 "INSERT INTO Doors VALUES (1, -1e300, '', NULL, '', '')",
                 "INSERT INTO KeyUnit VALUES (1, 1099511627776, 'AA1', '1')",
                 "INSERT INTO Department VALUES (1, 'Gone'), (1, 'Kept')",
                 // A gap in the row numbers.
                 "DELETE FROM Department WHERE Department = 'Gone'",
                 "INSERT INTO CompanyInfo VALUES ('Keys & Co', 'Main St 1', '', '')",
                 "CREATE TABLE IF NOT EXISTS KeyEvents (EventNumber INTEGER, SystemNumber INTEGER, "
                 "EventTime TEXT, RecordedBy TEXT, KeyID TEXT, UnitID TEXT, Holder TEXT, Department TEXT, "
                 "Kind TEXT, DueDate TEXT, Note TEXT)",
                 "INSERT INTO KeyEvents VALUES (1, 1, '2026-01-02T03:04:05Z', 'Administrator', 'AA1', '1', "
                 "'Lund', 'Stores', 'issued', NULL, '')"});
            db.close();
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
        QSqlDatabase::removeDatabase("edges");

        QString name;
        const QString uri = newDatabase(&name);
        const Run up = cli({"copy", "--from", source, "--to", uri});
        QVERIFY2(up.exitCode == 0, qPrintable(up.err));
        QCOMPARE(up.out.count("same in the copy"), storeTables.size());
        QVERIFY2(up.out.contains(QRegularExpression("Patterns +1685 rows")), qPrintable(up.out));

        const QString back = dir.filePath("back.db");
        const Run down = cli({"copy", "--from", uri, "--to", back});
        QVERIFY2(down.exitCode == 0, qPrintable(down.err));
        // The digests are computed the same way on both: the same lines twice.
        QCOMPARE(down.out.section("copied", 0, 0), up.out.section("copied", 0, 0));

        const QMap<QString, QStringList> before = fileRows(source);
        const QMap<QString, QStringList> after = fileRows(back);
        for (const QString& table : storeTables) {
            QVERIFY2(!before[table].isEmpty() || table == "Manufacturer" || table == "AllKeys" ||
                         table == "KeyUsers" || table == "UsertoUnit",
                     qPrintable(table));
            QCOMPARE(after[table], before[table]);
        }

        // A row added on the server is numbered after the copied ones.
        QCOMPARE(
            PostgresSession(*server, name)
                .column(
                    "INSERT INTO Department (SystemNumber, Department) VALUES (1, 'New') RETURNING rowid"),
            QStringList{"3"});
    }

    // A copy that cannot be made whole leaves no trace in its target.
    void copyRefusedOrRolledBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("target file exists") << "fileExists"
                                            << "exists already; a store is copied to a new file only";
        QTest::newRow("target database not empty") << "databaseUsed"
                                                   << "holds tables already (notes)";
        QTest::newRow("a value the server's field cannot hold")
            << "badValue"
            << "invalid input syntax for type bigint: \"2.5\"";
        QTest::newRow("a table that is no part of a store") << "strangeTable"
                                                            << "no part of a store: Extra";
        // The server changes a value as it is written (a trigger that an
        // event trigger puts on the new table): only the read-back finds it.
        QTest::newRow("a row the target changed") << "changedOnTheWay"
                                                  << "the copy differs from the source";
    }
    void copyRefusedOrRolledBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString source = copyDeliveredStore(dir.path());
        QString name;
        QString target = newDatabase(&name);
        if (kind == "fileExists") {
            target = dir.filePath("there.db");
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (kind == "databaseUsed")
            QCOMPARE(PostgresSession(*server, name).run({"CREATE TABLE notes (x int)"}), QString());
        if (kind == "badValue" || kind == "strangeTable") {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bad");
                db.setDatabaseName(source);
                QVERIFY(db.open());
                QCOMPARE(run(db, {kind == "badValue" ? "INSERT INTO Patterns (SystemNumber, PageNumber) "
                                                       "VALUES (1, 2.5)"
                                                     : "CREATE TABLE Extra (x)"}),
                         QString());
                db.close();
            }
            QSqlDatabase::removeDatabase("bad");
        }
        if (kind == "changedOnTheWay") {
            QCOMPARE(
                PostgresSession(*server, name)
                    .run({"CREATE FUNCTION shout() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "NEW.department := upper(NEW.department); RETURN NEW; END $$",
                          "CREATE FUNCTION watch() RETURNS event_trigger LANGUAGE plpgsql AS $$ "
                          "DECLARE r record; BEGIN FOR r IN SELECT * FROM pg_event_trigger_ddl_commands() "
                          "LOOP "
                          "IF r.command_tag = 'CREATE TABLE' AND r.object_identity = 'public.department' "
                          "THEN CREATE TRIGGER shouting BEFORE INSERT ON public.department FOR EACH ROW "
                          "EXECUTE FUNCTION shout(); END IF; END LOOP; END $$",
                          "CREATE EVENT TRIGGER watching ON ddl_command_end EXECUTE FUNCTION watch()"}),
                QString());
            QVERIFY(stores::exec(source, {"INSERT INTO Department VALUES (1, 'Stores')"}));
        }
        const QStringList before = serverTables(*server, name);
        const QByteArray sourceBytes = fileDigest(source);

        const Run r = cli({"copy", "--from", source, "--to", target});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("cylindra-cli: ") && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(serverTables(*server, name), before);
        QCOMPARE(fileDigest(source), sourceBytes);
        if (kind == "fileExists")
            QCOMPARE(QFileInfo(target).size(), 0);
        if (kind == "changedOnTheWay")
            QVERIFY2(QRegularExpression("Department +1 rows .* the copy has 1 rows").match(r.out).hasMatch(),
                     qPrintable(r.out));
    }

    // A server store that cannot be used is refused as a bad file is: the
    // server's message after the store's name, on one line, with no password.
    void openRefusedWithTheServersMessage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "password"
                                        << "password authentication failed for user \"clerk\"";
        QTest::newRow("no server there") << "unreachable"
                                         << "No such file or directory";
        QTest::newRow("no store tables") << "empty"
                                         << "relation \"keysystem\" does not exist";
    }
    void openRefusedWithTheServersMessage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString name;
        QString uri = newDatabase(&name);
        const QString secret = "n0t-the-Secret";
        QString why;
        if (kind == "password") {
            static bool added = false;
            if (!added)
                QVERIFY2(server->addPasswordRole("clerk", "the-secret", &why), qPrintable(why));
            added = true;
            uri = server->uri(name, "clerk", secret);
        } else if (kind == "unreachable") {
            QTemporaryDir nowhere;
            uri = QString("postgresql://cylindra:%1@/shop?host=%2&port=5432").arg(secret, nowhere.path());
        } else {
            uri += "&password=" + secret;
        }
        const Run r = cli({"export", "--db", uri, "--system", "1"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("cylindra-cli: cannot open the store postgresql://"), qPrintable(r.err));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.endsWith("\n"), qPrintable(r.err));
        QVERIFY2(!r.err.contains(secret), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }
};

QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
