// cylindra-cli run as its own process: exit codes, what goes to stdout and
// stderr, and what the store holds afterwards.

#include "store/Store.h"
#include "support/TestStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {

// exitCode stays -1 until a finished process reports one; both streams are decoded as UTF-8.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built tool, its path fixed at build time by CYL_CLI, with the given arguments and waits
// up to 60 seconds; a hang or crash aborts the whole run through qFatal rather than failing one
// test.
Run cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(CYL_CLI), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        qFatal("cylindra-cli did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// SHA-256 of the whole file, or an empty array when it cannot be opened, so two unreadable states
// compare equal.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The warning carries its own "\r\n" inside; the tool ends each message it prints with "\n".
const QString leftWarning = QStringLiteral("You should have a 9 or 8 in the left side of your Master Key \r\n"
                                           " Press OK to Continue, Cancel to Reenter Master.");

} // namespace

// Each slot runs the tool as a separate process against a fresh store and checks exit code, output
// and the store's contents.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void createPrintsOnlyTheNumber();
    void createKeepsParametersInRange();
    void failedCheckWritesNothing_data();
    void failedCheckWritesNothing();
    void noticeAndWarningsDoNotStopCreation();
    void brandRule();
    void unusableStore_data();
    void unusableStore();
    void badUsage_data();
    void badUsage();
    void exportCsv();
    void exportJson();
    void exportUnknownSystem();
};

void TestCli::createPrintsOnlyTheNumber()
{
    FreshStore fresh;
    // The first system in a fresh store is number 1, printed alone on stdout; the warning goes to
    // stderr and does not stop the creation.
    Run r = cli({"create", "--db", fresh.path(), "--name", "Hospital", "--master", "654321"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("1\n"));
    QCOMPARE(r.err, leftWarning + QLatin1Char('\n'));
    // The new system's rows land in Patterns: 6741 after the first one.
    QCOMPARE(FreshStore::count(QStringLiteral("Patterns")), 6741);

    // A second system gets number 2; its rows are counted by SystemNumber.
    r = cli({"create", "--db", fresh.path(), "--name", "Seven", "--pins", "7", "--master", "6543210"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("2\n"));
    QCOMPARE(
        FreshStore::scalar(QStringLiteral("SELECT count(*) FROM Patterns WHERE SystemNumber = 2")).toInt(),
        26965);
}

// A pin count of 9 is held to 7, so a 7-digit master fits; the kept text is
// what the store receives.
void TestCli::createKeepsParametersInRange()
{
    FreshStore fresh;
    // The empty minimum is stored as "0" and the increment of 7 as "4", alongside 7 pins.
    const Run r = cli({"create", "--db", fresh.path(), "--name", "Held", "--pins", "9", "--min", "",
                       "--increment", "7", "--master", "6543210"});
    QCOMPARE(r.exitCode, 0);
    QSqlQuery q(store::Store::db());
    QVERIFY(q.exec(QStringLiteral("SELECT minimumpin, NumberOfPins, PinIncrement FROM KeySystem")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("0"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("7"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("4"));
}

// Each row's options follow "create --db <store> --brand"; stderr must be exactly the message plus
// a line end.
void TestCli::failedCheckWritesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << QStringList{"--name", "", "--master", "654321"}
                                << "You Must enter a System name before continuing!";
    QTest::newRow("short master") << QStringList{"--name", "N", "--master", "654"}
                                  << "You have selected a 6 Pin System so must enter 6 Digits";
    QTest::newRow("safety before letters") << QStringList{"--name", "N", "--master", "9x1234"}
                                           << "You have selected a 7 cut Safety Factor, You cannot use a  9 "
                                              "cut differance between adjoining cuts in "
                                              "the Master Key";
    QTest::newRow("maximum 8")
        << QStringList{"--name", "N", "--max", "8", "--master", "654391"}
        << "You have selected an 8 as the maximum Pin Size so you can not use 9 as a master pin!";
}

void TestCli::failedCheckWritesNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    FreshStore fresh;
    // Hashed before the run so the store can be shown byte-for-byte unchanged after the refused
    // creation.
    const QByteArray before = fileHash(fresh.path());
    const Run r = cli(QStringList{"create", "--db", fresh.path(), "--brand", "Yale"} + args);
    // A failed check exits with 1 and prints nothing on stdout.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, message + QLatin1Char('\n'));
    QCOMPARE(fileHash(fresh.path()), before);
}

void TestCli::noticeAndWarningsDoNotStopCreation()
{
    FreshStore fresh;
    // A pin count of "6.4" only brings a notice: creation goes on and prints number 1.
    const Run r = cli({"create", "--db", fresh.path(), "--name", "N", "--pins", "6.4", "--master", "345543"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("1\n"));
    // Messages come in order: the notice, the right-side warning, then the left-side warning.
    QCOMPARE(r.err, QStringLiteral("You need 6.4 Cuts for Master Key\n"
                                   "You should have a 0 or 1 in the right side of your Master Key \r\n"
                                   " Press OK to Continue, Cancel to Reenter Master.\n") +
                        leftWarning + QLatin1Char('\n'));
}

void TestCli::brandRule()
{
    FreshStore fresh;
    QCOMPARE(cli({"create", "--db", fresh.path(), "--name", "A", "--brand", "Schlage", "--master", "987321"})
                 .exitCode,
             0);
    // After a known brand, Manufacturer holds one row.
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), 1);
    // A prefix of a known brand adds nothing, and the system keeps the text typed.
    QCOMPARE(
        cli({"create", "--db", fresh.path(), "--name", "B", "--brand", "sch", "--master", "987321"}).exitCode,
        0);
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), 1);
    // The second system keeps "sch" as typed.
    QCOMPARE(
        FreshStore::scalar(QStringLiteral("SELECT LockBrand FROM KeySystem WHERE SystemID = 2")).toString(),
        QStringLiteral("sch"));
    // No brand given: the rule does not run.
    QCOMPARE(cli({"create", "--db", fresh.path(), "--name", "C", "--master", "987321"}).exitCode, 0);
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), 1);
}

void TestCli::unusableStore_data()
{
    // An empty array means no file is written at all.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a database")
        << QByteArray("This is not a database file, just some text.\n").repeated(40);
}

void TestCli::unusableStore()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DemoSystem.db"));
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const Run r = cli({"create", "--db", path, "--name", "N", "--master", "654321"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    // Starts with the tool's prefix, the store path and ": ", followed by a reason that is not
    // checked.
    QVERIFY2(r.err.startsWith(QStringLiteral("cylindra-cli: cannot open the store ") + path +
                              QStringLiteral(": ")),
             qPrintable(r.err));
    // A missing store is not created, and a file that is not a database is left byte-for-byte as
    // it was.
    if (content.isEmpty()) {
        QVERIFY(!QFile::exists(path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    // Export against the same unusable store fails with 1 as well.
    QCOMPARE(cli({"export", "--db", path, "--system", "1"}).exitCode, 1);
}

// Each row is a usage error, expected to end with exit code 2.
void TestCli::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"delete", "--db", "x"};
    QTest::newRow("create without master") << QStringList{"create", "--db", "x", "--name", "N"};
    QTest::newRow("create without db") << QStringList{"create", "--name", "N", "--master", "654321"};
    QTest::newRow("unknown option") << QStringList{"create",   "--db", "x",        "--name", "N",
                                                   "--master", "1",    "--colour", "red"};
    QTest::newRow("option without value")
        << QStringList{"create", "--db", "x", "--master", "654321", "--name"};
    QTest::newRow("option twice") << QStringList{"create", "--db", "x",        "--name", "N",
                                                 "--name", "M",    "--master", "1"};
    // A bare argument with no option name before it.
    QTest::newRow("stray argument") << QStringList{"create", "x.db"};
    QTest::newRow("export without system") << QStringList{"export", "--db", "x"};
    QTest::newRow("export system not a number") << QStringList{"export", "--db", "x", "--system", "one"};
    QTest::newRow("export unknown format")
        << QStringList{"export", "--db", "x", "--system", "1", "--format", "xml"};
}

void TestCli::badUsage()
{
    QFETCH(QStringList, args);
    const Run r = cli(args);
    // 2 is kept for usage errors, apart from the 1 of a refused or failed run.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(QStringLiteral("Usage:")), qPrintable(r.err));
}

void TestCli::exportCsv()
{
    FreshStore fresh;
    QCOMPARE(
        cli({"create", "--db", fresh.path(), "--name", "Five", "--pins", "5", "--master", "92705"}).exitCode,
        0);
    {
        // Queried through the store connection in this process, not through the tool.
        QSqlQuery q(store::Store::db());
        // Texts that need quoting, on the second row written (10121).
        QVERIFY(q.exec(QStringLiteral(
            "UPDATE Patterns SET Label = 'AA1' || substr(Label, 4), Department = 'STORES, EAST', "
            "Description = 'Front \"main\" door' WHERE rowid = (SELECT rowid FROM Patterns ORDER BY rowid "
            "LIMIT 1 OFFSET 1)")));
    }
    const Run r = cli({"export", "--db", fresh.path(), "--system", "1"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QString());
    // Lines end in "\r\n", so splitting leaves an empty piece after the last line.
    const QStringList lines = r.out.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 1 + 1685 + 1); // header, rows, and the empty piece after the last line end
    QCOMPARE(lines.last(), QString());
    QCOMPARE(lines[0], QStringLiteral("page,position,level,master,cuts,mark,key_id,department,description"));
    // A level row: master true, the cuts, and empty mark, key_id, department and description.
    QCOMPARE(lines[1], QStringLiteral("1,100,Column Master,true,10105,,,,"));
    QCOMPARE(lines[2],
             QStringLiteral("1,0,Change Key,false,10121,,AA1,\"STORES, EAST\",\"Front \"\"main\"\" door\""));
    QCOMPARE(lines[105], QStringLiteral("1,104,Page Master,true,10705,,,,"));
    QCOMPARE(lines[1685], QStringLiteral("16,106,Grand Master,true,92705,,,,"));
    // 96 lines carry a lone "*" field.
    QCOMPARE(int(lines.filter(QStringLiteral(",*,")).size()), 96);
}

void TestCli::exportJson()
{
    FreshStore fresh;
    QCOMPARE(cli({"create", "--db", fresh.path(), "--name", "Seven", "--pins", "7", "--master", "6543210"})
                 .exitCode,
             0);
    const Run r = cli({"export", "--db", fresh.path(), "--system", "1", "--format", "json"});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    // The whole of stdout must parse as one JSON document.
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray rows = doc.array();
    // One object for each row the create made: 26965.
    QCOMPARE(rows.size(), 26965);
    const QJsonObject last = rows.last().toObject();
    QCOMPARE(last.value("page").toInt(), 256);
    QCOMPARE(last.value("position").toInt(), 108);
    QCOMPARE(last.value("level").toString(), QStringLiteral("Grand Master"));
    QCOMPARE(last.value("master").toBool(), true);
    QCOMPARE(last.value("cuts").toString(), QStringLiteral("6543210"));
    QCOMPARE(last.value("mark").toString(), QString());
    QCOMPARE(last.value("key_id").toString(), QString());
    // The second-to-last row is the System Master at position 107; the last is the Grand Master at
    // 108 on page 256.
    const QJsonObject systemMaster = rows.at(rows.size() - 2).toObject();
    QCOMPARE(systemMaster.value("level").toString(), QStringLiteral("System Master"));
    QCOMPARE(systemMaster.value("position").toInt(), 107);
}

void TestCli::exportUnknownSystem()
{
    FreshStore fresh;
    // The fresh store holds no system 4, so export exits with 1 and names the store path in its
    // message.
    const Run r = cli({"export", "--db", fresh.path(), "--system", "4"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("cylindra-cli: the store %1 holds no key system 4\n").arg(fresh.path()));
}

// No widgets are needed, so only a core application is created.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
