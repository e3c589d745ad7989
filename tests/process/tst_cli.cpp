// cylindra-cli run as its own process: exit codes, what goes to stdout and
// stderr, and what the store holds afterwards.

#include "store/Store.h"
#include "support/TestStore.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Exit code and both output streams of one finished run, decoded as UTF-8. cli never returns a run
// that ended abnormally, so the -1 default is always replaced by the real code.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the binary named by CYL_CLI with args, blocks for at most 60 seconds, then returns its exit
// code, stdout and stderr. A hang or crash ends the whole test executable through qFatal instead
// of failing one test. An empty workingFolder keeps the test's own working directory. badUsage and
// exportReadsAReadOnlyStore pass a temporary folder so that they can list what the run left there.
Run cli(const QStringList& args, const QString& workingFolder = {})
{
    QProcess p;
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    // CYL_CLI must be a macro that expands to a string literal, because QStringLiteral accepts
    // only literals.
    p.start(QStringLiteral(CYL_CLI), args);
    // The streams are read only after the process has ended, so every check compares the complete
    // output of the run.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        qFatal("cylindra-cli did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Expected stderr line for the masters 654321 (createPrintsOnlyTheNumber) and 345543
// (warningsDoNotStopCreation). The newline is left off so that each test appends it or combines it
// with other lines.
const QString leftWarning =
    QStringLiteral("warning: You should have a 9 or 8 in the left side of your Master Key");

} // namespace

// Each slot launches cylindra-cli as a separate process and inspects only its exit code, its
// streams and the store file afterwards. Expected codes are 0 for success, 1 for a refused check
// or store, and 2 for a usage error.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void createPrintsOnlyTheNumber();
    void createKeepsParametersInRange_data();
    void createKeepsParametersInRange();
    void failedCheckWritesNothing_data();
    void failedCheckWritesNothing();
    void warningsDoNotStopCreation();
    void textsLongerThanTheirFields_data();
    void textsLongerThanTheirFields();
    void brandRule();
    void unusableStore_data();
    void unusableStore();
    void badUsage_data();
    void badUsage();
    void exportCsv();
    void exportJson();
    void exportUnknownSystem();
    void exportReadsAReadOnlyStore();
    void hostileArgumentsAreQuotedShort();
};

// stdout holds only the new system's number and a newline. The warning goes to stderr, so a caller
// can capture the number on its own.
void TestCli::createPrintsOnlyTheNumber()
{
    FreshStore fresh;
    Run r = cli({"create", "--db", fresh.path(), "--name", "Hospital", "--master", "654321"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("1\n"));
    QCOMPARE(r.err, leftWarning + QLatin1Char('\n'));
    // At this point the store holds a single system, so 6741 is the row count the test pins for a
    // six-pin system.
    QCOMPARE(FreshStore::count(QStringLiteral("Patterns")), 6741);

    // A second create on the same file gets the next number, 2. A seven-digit master fits --pins
    // 7.
    r = cli({"create", "--db", fresh.path(), "--name", "Seven", "--pins", "7", "--master", "6543210"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("2\n"));
    // The count is filtered to SystemNumber = 2 so the 6741 rows of system 1 are left out. 26965
    // is the count pinned for seven pins.
    QCOMPARE(
        FreshStore::scalar(QStringLiteral("SELECT count(*) FROM Patterns WHERE SystemNumber = 2")).toInt(),
        26965);
}

// Numbers are whole numbers, held in their ranges as the window holds them;
// the kept text, in plain decimal, is what the store receives.
void TestCli::createKeepsParametersInRange_data()
{
    // args are appended after the fixed create arguments, and master is supplied separately
    // because its length must match the pin count that is actually kept.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("master");
    QTest::addColumn<QStringList>(
        "stored"); // minimumpin, MaximumPin, SafetyFactor, NumberOfPins, PinIncrement
    // With no options, the stored values are 0, 9, 7, 6, 2, in the same column order as the SELECT
    // in createKeepsParametersInRange.
    QTest::newRow("defaults") << QStringList{} << "654321" << QStringList{"0", "9", "7", "6", "2"};
    // Traced: --pins 9 is kept as 7, --min -3 as 0, --max 4 as 5, --safety 10 as 9 and --increment
    // 7 as 4. The master therefore needs seven digits.
    QTest::newRow("held to their limits")
        << QStringList{"--pins", "9", "--min", "-3", "--increment", "7", "--max", "4", "--safety", "10"}
        << "5432105" << QStringList{"0", "5", "9", "7", "4"};
    // "+05" is read as 5 pins, so the master has five digits. "-0" is read as 0 and "0009" as 9,
    // and all are stored without sign or leading zeros.
    QTest::newRow("signs and leading zeros") << QStringList{"--pins", "+05", "--min", "-0", "--max", "0009"}
                                             << "65432" << QStringList{"0", "9", "7", "5", "2"};
}

void TestCli::createKeepsParametersInRange()
{
    QFETCH(QStringList, args);
    QFETCH(QString, master);
    QFETCH(QStringList, stored);
    FreshStore fresh;
    const Run r =
        cli(QStringList{"create", "--db", fresh.path(), "--name", "Held", "--master", master} + args);
    QCOMPARE(r.exitCode, 0);
    // The values are read back as text, so a stored "05" or "+5" would not match "5".
    QSqlQuery q(store::Store::db());
    QVERIFY(q.exec(QStringLiteral(
        "SELECT minimumpin, MaximumPin, SafetyFactor, NumberOfPins, PinIncrement FROM KeySystem")));
    // Only the first KeySystem row is compared. A fresh store gets exactly one from the create
    // above.
    QVERIFY(q.next());
    QStringList values;
    for (int i = 0; i < 5; ++i)
        values << q.value(i).toString();
    QCOMPARE(values, stored);
}

// Each row's args are appended after --brand Yale. message is the exact line expected on stderr.
void TestCli::failedCheckWritesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << QStringList{"--name", "", "--master", "654321"}
                                << "You Must enter a System name before continuing!";
    QTest::newRow("short master") << QStringList{"--name", "N", "--master", "654"}
                                  << "You have selected a 6 Pin System so must enter 6 Digits";
    // "9x1234" expects the safety-factor message, so that check must report before anything
    // objects to the letter. Messages are compared character for character, including the double
    // space and the spelling.
    QTest::newRow("safety before letters") << QStringList{"--name", "N", "--master", "9x1234"}
                                           << "You have selected a 7 cut Safety Factor, You cannot use a  9 "
                                              "cut differance between adjoining cuts in "
                                              "the Master Key";
    // Reaching the maximum-pin message requires the other checks to pass: the default six pins, a
    // six-digit master, and --max 8 with a 9 in the master.
    QTest::newRow("maximum 8")
        << QStringList{"--name", "N", "--max", "8", "--master", "654391"}
        << "You have selected an 8 as the maximum Pin Size so you can not use 9 as a master pin!";
}

void TestCli::failedCheckWritesNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    FreshStore fresh;
    // The digest is taken before the run. Any change to the file's bytes, even one later undone,
    // then shows up in the final comparison.
    const QByteArray before = fileDigest(fresh.path());
    const Run r = cli(QStringList{"create", "--db", fresh.path(), "--brand", "Yale"} + args);
    // A failed check exits with 1, unlike a usage error, which exits with 2 in badUsage.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, message + QLatin1Char('\n'));
    QCOMPARE(fileDigest(fresh.path()), before);
}

// The window's side warnings go to stderr as warnings, without the window's
// question about its buttons.
void TestCli::warningsDoNotStopCreation()
{
    // Master 345543 draws two warnings, the right-side one first. Each line carries the "warning:
    // " prefix, and the number still reaches stdout with exit code 0.
    FreshStore fresh;
    const Run r = cli({"create", "--db", fresh.path(), "--name", "N", "--master", "345543"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("1\n"));
    QCOMPARE(r.err,
             QStringLiteral("warning: You should have a 0 or 1 in the right side of your Master Key\n") +
                 leftWarning + QLatin1Char('\n'));
}

// Texts beyond what the creation window's boxes take are refused before the
// store is touched.
void TestCli::textsLongerThanTheirFields_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("length");
    // An empty message marks an accepted length. These rows then check only the exit code and the
    // single KeySystem row.
    QTest::addColumn<QString>("message"); // empty: accepted
    // Name and address are tested on both sides of their 50-character limit. Brand and master are
    // tested only one past their limits of 32767 and 12.
    QTest::newRow("name of 50") << "--name" << 50 << QString();
    QTest::newRow("name of 51")
        << "--name" << 51 << "cylindra-cli: the system name is 51 characters long; it may have at most 50";
    QTest::newRow("address of 50") << "--address" << 50 << QString();
    QTest::newRow("address of 51")
        << "--address" << 51 << "cylindra-cli: the address is 51 characters long; it may have at most 50";
    QTest::newRow("brand of 32768")
        << "--brand" << 32768
        << "cylindra-cli: the lock brand is 32768 characters long; it may have at most 32767";
    QTest::newRow("master of 13")
        << "--master" << 13 << "cylindra-cli: the master key is 13 characters long; it may have at most 12";
}

void TestCli::textsLongerThanTheirFields()
{
    QFETCH(QString, option);
    QFETCH(int, length);
    QFETCH(QString, message);
    FreshStore fresh;
    const QByteArray before = fileDigest(fresh.path());
    QStringList args{"create", "--db", fresh.path(), "--name", "N", "--master", "987321"};
    // --name and --master already appear in args, so their values are replaced in place. --address
    // and --brand are appended. No option ever appears twice, which badUsage shows would be a
    // usage error with exit code 2.
    const qsizetype at = args.indexOf(option);
    // Traced: "master of 13" replaces "987321" with thirteen '5' characters, while "name of 51"
    // replaces "N" with 51 'A' characters.
    const QString text = option == "--master" ? QString(length, '5') : QString(length, 'A');
    if (at >= 0)
        args[at + 1] = text;
    else
        args << option << text;
    const Run r = cli(args);
    if (message.isEmpty()) {
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(FreshStore::count(QStringLiteral("KeySystem")), 1);
        return;
    }
    // A refused length exits with 1 and an empty stdout. The file digest must match the one taken
    // before the run.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, message + QLatin1Char('\n'));
    QCOMPARE(fileDigest(fresh.path()), before);
}

void TestCli::brandRule()
{
    FreshStore fresh;
    QCOMPARE(cli({"create", "--db", fresh.path(), "--name", "A", "--brand", "Schlage", "--master", "987321"})
                 .exitCode,
             0);
    // After creating with "Schlage", Manufacturer holds one row. The later steps check that the
    // count does not grow.
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), 1);
    // A prefix of a known brand adds nothing, and the system keeps the text typed.
    QCOMPARE(
        cli({"create", "--db", fresh.path(), "--name", "B", "--brand", "sch", "--master", "987321"}).exitCode,
        0);
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), 1);
    // System 2 keeps "sch" in lower case, as typed, and not the brand it is a prefix of.
    QCOMPARE(
        FreshStore::scalar(QStringLiteral("SELECT LockBrand FROM KeySystem WHERE SystemID = 2")).toString(),
        QStringLiteral("sch"));
    // No brand given: the rule does not run.
    QCOMPARE(cli({"create", "--db", fresh.path(), "--name", "C", "--master", "987321"}).exitCode, 0);
    QCOMPARE(FreshStore::count(QStringLiteral("Manufacturer")), 1);
}

void TestCli::unusableStore_data()
{
    // An empty content means no file is written, so the run meets a missing path. Otherwise the
    // bytes become the store file.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    // The same text line is repeated 40 times so that the file has some size but is not a SQLite
    // database.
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
    // Both cases fail with exit code 1. Only the prefix up to the path and ": " is checked, so the
    // library's reason after it may vary.
    const Run r = cli({"create", "--db", path, "--name", "N", "--master", "654321"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(QStringLiteral("cylindra-cli: cannot open the store ") + path +
                              QStringLiteral(": ")),
             qPrintable(r.err));
    if (content.isEmpty()) {
        // Opening a missing store must not create it.
        QVERIFY(!QFile::exists(path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
    // export refuses the same file as well. Only its exit code is checked here.
    QCOMPARE(cli({"export", "--db", path, "--system", "1"}).exitCode, 1);
}

void TestCli::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    // An empty problem means stderr begins directly with the usage text, as in the "nothing" row.
    QTest::addColumn<QString>("problem"); // the line before the usage text; empty: none
    QTest::newRow("nothing") << QStringList{} << QString();
    QTest::newRow("unknown command") << QStringList{"delete", "--db", "x"} << "unknown command 'delete'";
    QTest::newRow("create without master")
        << QStringList{"create", "--db", "x", "--name", "N"} << "create needs --master";
    QTest::newRow("create without db")
        << QStringList{"create", "--name", "N", "--master", "654321"} << "create needs --db";
    // An empty --db is refused both as a separate argument and in the inline "--db=" form, so the
    // inline form is parsed as an option with an empty value.
    QTest::newRow("create with an empty db")
        << QStringList{"create", "--db", "", "--name", "N", "--master", "654321"}
        << "--db needs the name of a store file";
    QTest::newRow("create with an empty db inline")
        << QStringList{"create", "--db=", "--name", "N", "--master", "654321"}
        << "--db needs the name of a store file";
    QTest::newRow("unknown option") << QStringList{"create",   "--db", "x",        "--name", "N",
                                                   "--master", "1",    "--colour", "red"}
                                    << "unknown option '--colour'";
    QTest::newRow("option without value")
        << QStringList{"create", "--db", "x", "--master", "654321", "--name"}
        << "option '--name' needs a value";
    // "--address" is not taken as the value of --name. An argument that starts with "--" is never
    // consumed as a value.
    QTest::newRow("value forgotten before an option")
        << QStringList{"create", "--db", "x", "--name", "--address", "--master", "654321"}
        << "option '--name' needs a value";
    QTest::newRow("db forgotten before an option")
        << QStringList{"export", "--db", "--system", "1"} << "option '--db' needs a value";
    QTest::newRow("option twice") << QStringList{"create", "--db", "x",        "--name", "N",
                                                 "--name", "M",    "--master", "1"}
                                  << "option '--name' given twice";
    QTest::newRow("stray argument") << QStringList{"create", "x.db"} << "unexpected argument 'x.db'";
    // "-db" with a single dash is not recognised as an option and is reported as a stray argument.
    QTest::newRow("option with one dash")
        << QStringList{"export", "-db", "x", "--system", "1"} << "unexpected argument '-db'";
    QTest::newRow("stray argument after the options")
        << QStringList{"export", "--db", "x", "--system", "1", "csv"} << "unexpected argument 'csv'";
    // Everything from here to "ten digits" must be refused as a whole number, while "+05", "-0"
    // and "0009" in createKeepsParametersInRange_data are accepted. The refused text is quoted
    // back in single quotes.
    QTest::newRow("statement for a number") << QStringList{"create", "--db",  "x",
                                                           "--name", "N",     "--master",
                                                           "1",      "--min", "1; DROP TABLE Patterns"}
                                            << "--min takes a whole number, not '1; DROP TABLE Patterns'";
    QTest::newRow("number beyond a double")
        << QStringList{"create", "--db", "x", "--name", "N", "--master", "1", "--max", "1e400"}
        << "--max takes a whole number, not '1e400'";
    QTest::newRow("fraction of a pin")
        << QStringList{"create", "--db", "x", "--name", "N", "--master", "1", "--pins", "6.4"}
        << "--pins takes a whole number, not '6.4'";
    QTest::newRow("empty number") << QStringList{"create",   "--db", "x",        "--name", "N",
                                                 "--master", "1",    "--safety", ""}
                                  << "--safety takes a whole number, not ''";
    QTest::newRow("blank before a number")
        << QStringList{"create", "--db", "x", "--name", "N", "--master", "1", "--increment", " 3"}
        << "--increment takes a whole number, not ' 3'";
    QTest::newRow("ten digits") << QStringList{"create",   "--db", "x",      "--name",    "N",
                                               "--master", "1",    "--pins", "1234567890"}
                                << "--pins takes a whole number, not '1234567890'";
    QTest::newRow("export without system") << QStringList{"export", "--db", "x"} << "export needs --system";
    QTest::newRow("export with an empty db")
        << QStringList{"export", "--db", "", "--system", "1"} << "--db needs the name of a store file";
    QTest::newRow("export system not a number") << QStringList{"export", "--db", "x", "--system", "one"}
                                                << "--system takes a whole number, not 'one'";
    QTest::newRow("export system a fraction") << QStringList{"export", "--db", "x", "--system", "1.5"}
                                              << "--system takes a whole number, not '1.5'";
    // Only csv and json are accepted as export formats.
    QTest::newRow("export unknown format")
        << QStringList{"export", "--db", "x", "--system", "1", "--format", "xml"}
        << "--format is csv or json";
}

// A usage error names its problem, prints the usage and touches no file:
// none is created where the command runs.
void TestCli::badUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, problem);
    QTemporaryDir here;
    // Runs inside an empty temporary folder. A relative --db such as "x" would therefore land
    // there if anything opened it.
    const Run r = cli(args, here.path());
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    // With a problem, stderr starts "cylindra-cli: <problem>" followed by a newline, and the usage
    // text comes right after. Without one, it starts with "Usage:".
    const QString expected = problem.isEmpty() ? QString() : "cylindra-cli: " + problem + "\n";
    QVERIFY2(r.err.startsWith(expected + "Usage:"), qPrintable(r.err));
    // Hidden entries are listed too, so a journal or other side file would also fail the test.
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestCli::exportCsv()
{
    FreshStore fresh;
    // A five-pin system with master 92705 gives the 1685 rows counted below.
    QCOMPARE(
        cli({"create", "--db", fresh.path(), "--name", "Five", "--pins", "5", "--master", "92705"}).exitCode,
        0);
    {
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
    // Every line ends in CRLF. Splitting on CRLF therefore leaves an empty last piece, counted in
    // the size check.
    const QStringList lines = r.out.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 1 + 1685 + 1); // header, rows, and the empty piece after the last line end
    QCOMPARE(lines.last(), QString());
    QCOMPARE(lines[0], QStringLiteral("page,position,level,master,cuts,mark,key_id,department,description"));
    QCOMPARE(lines[1], QStringLiteral("1,100,Column Master,true,10105,,,,"));
    QCOMPARE(lines[2],
             QStringLiteral("1,0,Change Key,false,10121,,AA1,\"STORES, EAST\",\"Front \"\"main\"\" door\""));
    QCOMPARE(lines[105], QStringLiteral("1,104,Page Master,true,10705,,,,"));
    QCOMPARE(lines[1685], QStringLiteral("16,106,Grand Master,true,92705,,,,"));
    // The test fixes at 96 the number of lines that contain ",*,".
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
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    // The parse error is checked first. Without it, a broken output would only show up as a row
    // count of zero.
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray rows = doc.array();
    QCOMPARE(rows.size(), 26965);
    // The last object is the Grand Master at page 256, position 108, and the one before it is the
    // System Master at position 107. cuts is compared as a string.
    const QJsonObject last = rows.last().toObject();
    QCOMPARE(last.value("page").toInt(), 256);
    QCOMPARE(last.value("position").toInt(), 108);
    QCOMPARE(last.value("level").toString(), QStringLiteral("Grand Master"));
    QCOMPARE(last.value("master").toBool(), true);
    QCOMPARE(last.value("cuts").toString(), QStringLiteral("6543210"));
    // toString yields an empty string for a missing or non-string value too. These checks
    // therefore cannot tell an absent mark or key_id from an empty one.
    QCOMPARE(last.value("mark").toString(), QString());
    QCOMPARE(last.value("key_id").toString(), QString());
    const QJsonObject systemMaster = rows.at(rows.size() - 2).toObject();
    QCOMPARE(systemMaster.value("level").toString(), QStringLiteral("System Master"));
    QCOMPARE(systemMaster.value("position").toInt(), 107);
}

void TestCli::exportUnknownSystem()
{
    FreshStore fresh;
    // A fresh store has no system 4, so the run exits with 1, prints nothing on stdout, and names
    // both the path and the number.
    const Run r = cli({"export", "--db", fresh.path(), "--system", "4"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("cylindra-cli: the store %1 holds no key system 4\n").arg(fresh.path()));
}

// Reading opens the store read-only: a file that may not be written still
// exports, while create is refused with SQLite's text and writes nothing.
void TestCli::exportReadsAReadOnlyStore()
{
    QTemporaryDir dir;
    const QString path = copyDeliveredStore(dir.path());
    QCOMPARE(cli({"create", "--db", path, "--name", "Five", "--pins", "5", "--master", "92705"}).exitCode, 0);
    // ReadOnlyFile is held in an optional so it can be reset before the checks. Its made flag
    // tells whether the file could be made read-only for this account.
    std::optional<ReadOnlyFile> readOnly(std::in_place, path);
    if (!readOnly->made)
        QSKIP("this account can write any file here; the read-only case cannot be made");
    // Both runs and all measurements happen while the file is read-only. readOnly is reset only
    // after the folder listing, so the checks then run on a file that is writable again.
    const QByteArray before = fileDigest(path);
    const Run exported = cli({"export", "--db", path, "--system", "1"}, dir.path());
    const Run created = cli({"create", "--db", path, "--name", "Six", "--master", "987321"}, dir.path());
    const QByteArray after = fileDigest(path);
    // Only DemoSystem.db may remain, so neither run left a journal or other side file next to the
    // store.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    readOnly.reset();
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(exported.err, QString());
    // The count is one header line plus 1685 rows, each ending in CRLF.
    QCOMPARE(exported.out.count(QStringLiteral("\r\n")), 1 + 1685);
    QCOMPARE(created.exitCode, 1);
    QCOMPARE(created.err,
             QStringLiteral("cylindra-cli: cannot open the store %1: attempt to write a readonly database\n")
                 .arg(path));
    QCOMPARE(after, before);
    QCOMPARE(files, QStringList{"DemoSystem.db"});
}

// An argument quoted back is cut to 80 characters, and control characters
// in it cannot reach the terminal.
void TestCli::hostileArgumentsAreQuotedShort()
{
    // Traced: 79 'x' characters, then "yz", then 400 'z' characters are quoted back as the first
    // 80 characters (79 'x' and 'y') followed by "...".
    const QString longCommand = QString(79, 'x') + "yz" + QString(400, 'z');
    Run r = cli({longCommand});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("cylindra-cli: unknown command '" + QString(79, 'x') + "y...'\n"),
             qPrintable(r.err));
    // The escape character and the newline each come back as '?', and the visible characters stay
    // as they are. The expected quoted text is therefore "1?[2J?rm".
    r = cli({"create", "--db", "x", "--name", "N", "--master", "1", "--min", "1\x1b[2J\nrm"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("cylindra-cli: --min takes a whole number, not '1?[2J?rm'\n"),
             qPrintable(r.err));
    QTemporaryDir dir;
    // The file name alone is 200 characters long. The path is cut to its first 80 characters plus
    // "..." before the library's message, and the exit code is 1, not 2, because the failure is in
    // opening the store, not in usage.
    const QString path = dir.filePath(QString(200, 'd') + ".db");
    r = cli({"export", "--db", path, "--system", "1"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err,
             "cylindra-cli: cannot open the store " + path.left(80) + "...: unable to open database file\n");
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
