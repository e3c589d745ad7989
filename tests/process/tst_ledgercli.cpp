// cylindra-cli's key ledger commands run as processes on a store the test
// fills in-process: what each command line writes (holder rows and events,
// under the tool's account) or refuses without writing, and what the
// history and held commands print in text, JSON and CSV.

#include "../reports/ReportFixture.h"
#include "store/KeyUsers.h"
#include "store/Ledger.h"
#include "store/RunState.h"
#include "store/Store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// What one run of the command-line tool gave back. exitCode stays -1 only in a value that cli
// never returns.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end with LC_ALL set to C and the time zone given. A run that does not
// finish within 60 seconds, or that crashes, aborts the whole test program through qFatal rather
// than failing a single row.
Run cli(const QStringList& args, const QString& timeZone = QStringLiteral("UTC"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    // TZ sets the zone in which the text format shows event times. The "EST5" row of reads_data
    // relies on it to see 14:07 UTC printed as 09:07.
    env.insert("TZ", timeZone);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CYL_CLI), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        qFatal("cylindra-cli did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The RecordedBy value expected on rows the tool writes: the tool's name followed by the current
// login name in parentheses. If getpwuid finds no entry, the parentheses are left empty.
QString account()
{
    const passwd* entry = ::getpwuid(::getuid());
    return QStringLiteral("cylindra-cli (%1)").arg(entry ? QString::fromLocal8Bit(entry->pw_name) : QString());
}

// Every row of a query, its values joined by '|', blanks at the end of a
// value dropped (Key IDs are stored blank-filled).
QStringList rows(const QString& sql)
{
    QStringList result;
    QSqlQuery q(store::Store::db());
    // A query that fails gives an empty list, which then differs from any expected list that is
    // not empty, so the failure still shows up in the comparison.
    if (!q.exec(sql))
        return result;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            QString v = q.value(i).toString();
            // Only trailing blanks are removed. For example, a Key ID stored as 'AA1' padded with
            // blanks reads back as 'AA1', while leading or inner blanks stay.
            while (v.endsWith(QLatin1Char(' ')))
                v.chop(1);
            values << v;
        }
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

QStringList holderRows()
{
    // The rowid order is the order in which rows were inserted, so a holder row the tool adds
    // comes last. That is why the rows expected after an issue are shopHolders followed by the new
    // row.
    return rows(QStringLiteral("SELECT KeyID, UnitID, UserID FROM UsertoUnit ORDER BY rowid"));
}

QStringList eventRows()
{
    // RecordedBy is the last column, so writes() can check that it ends each row and then cut it
    // off before comparing the rest.
    return rows(QStringLiteral("SELECT Kind, KeyID, UnitID, Holder, Department, DueDate, Note, RecordedBy "
                               "FROM KeyEvents ORDER BY EventNumber"));
}

// The shop of the report tests (AA1 units 1 and 2, AA2 unit 1; Smith John
// of ADMIN holds AA1/1, Adams Amy of LAB holds AA2/1) and a second Smith
// John, of STORES, so that the name alone names two key users.
struct Shop {
    ReportFixture f;
    // The second Smith John, of STORES, makes the bare name ambiguous; the "two key users of that
    // name" row depends on this.
    Shop()
    {
        f.addShop(QStringLiteral("AA10"), QStringLiteral("Smith John - ADMIN"), QStringLiteral("Adams Amy - LAB"));
        f.addUser(QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("STORES"));
    }
    QStringList base(const QString& command) const
    {
        // Every command line starts with the command, the store file of the fixture and its system
        // number. The rows of each table then supply the remaining options.
        return {command, "--db", f.fresh.path(), "--system", QString::number(f.system)};
    }
};

// The two UsertoUnit rows of the shop as rows() returns them. The third field is the list entry,
// name and department together.
const QStringList shopHolders{"AA1|1|Smith John - ADMIN", "AA2|1|Adams Amy - LAB"};

QJsonArray jsonArrayOf(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // On a parse error, or a document that is not an array, returns a one-element array holding
    // the message and the raw text. The comparison then fails and shows what was actually printed.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {QStringLiteral("not a JSON array: ") + text};
    return doc.array();
}

// Builds an event object with the eight fields that history prints as JSON. due is a QJsonValue so
// that it can be null when there is no due date.
QJsonObject ledgerEvent(const char* at, const char* kind, const char* key, const char* unit, const char* holder,
                  const char* by, const QJsonValue& due, const char* note)
{
    return {{"at", at}, {"event", kind}, {"key", key},  {"unit", unit},
            {"holder", holder}, {"by", by}, {"due", due}, {"note", note}};
}

} // namespace

class TestLedgerCli : public QObject {
    Q_OBJECT

private slots:
    void writes_data();
    void writes();
    void reads_data();
    void reads();
    void badUsage_data();
    void badUsage();
};

void TestLedgerCli::writes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // said is matched with startsWith against stdout, so a row may give only the beginning of the
    // line, as the blank-filled unit row does.
    QTest::addColumn<QString>("said"); // the start of stdout, or a part of stderr when refused
    QTest::addColumn<QStringList>("holders"); // UsertoUnit afterwards; empty: as the shop left it
    QTest::addColumn<QStringList>("events");  // the events written, account aside

    const QStringList none;
    // The note begins with '=' and holds a comma and quotes. It must reach the event row
    // unchanged; only the CSV output (see reads_data) alters such a cell.
    QTest::newRow("issue with due date and note")
        << QStringList{"issue", "--key", "AA1", "--unit", "2", "--to", "Adams Amy", "--due", "2099-01-31", "--note",
                       "=till, \"June\""}
        << 0 << "issued unit '2' of key 'AA1' to Adams Amy - LAB\n"
        << shopHolders + QStringList{"AA1|2|Adams Amy - LAB"}
        << QStringList{"issued|AA1|2|Adams Amy|LAB|2099-01-31|=till, \"June\""};
    // The list entry with its department picks one of the two Smith Johns. The event keeps the
    // name and department in separate columns, and no due date or note is given.
    QTest::newRow("issue to the list entry of one of two alike")
        << QStringList{"issue", "--key", "AA1", "--unit", "2", "--to", "Smith John - STORES"} << 0
        << "issued unit '2' of key 'AA1' to Smith John - STORES\n"
        << shopHolders + QStringList{"AA1|2|Smith John - STORES"}
        << QStringList{"issued|AA1|2|Smith John|STORES||"};
    // The unit '2' followed by blanks matches unit 2. The message repeats the value as it was
    // typed, while the event row shows '2' because rows() drops trailing blanks.
    QTest::newRow("issue, unit compared blank-filled")
        << QStringList{"issue", "--key", "AA1", "--unit", "2  ", "--to", "Adams Amy"} << 0
        << "issued unit '2  ' of key 'AA1'" << shopHolders + QStringList{"AA1|2|Adams Amy - LAB"}
        << QStringList{"issued|AA1|2|Adams Amy|LAB||"};
    // A return removes AA1/1 from UsertoUnit, and the event still names Smith John of ADMIN, the
    // holder before the return.
    QTest::newRow("return takes the holder off")
        << QStringList{"return", "--key", "AA1", "--unit", "1"} << 0 << "returned unit '1' of key 'AA1'\n"
        << QStringList{"AA2|1|Adams Amy - LAB"} << QStringList{"returned|AA1|1|Smith John|ADMIN||"};
    // A loss leaves both holder rows as they were but still writes a 'lost' event naming the
    // holder.
    QTest::newRow("lost keeps the holder row")
        << QStringList{"lost", "--key", "AA2", "--unit", "1"} << 0 << "reported lost unit '1' of key 'AA2'\n"
        << shopHolders << QStringList{"lost|AA2|1|Adams Amy|LAB||"};

    // Refused: nothing written.
    QTest::newRow("issue of a unit issued already")
        << QStringList{"issue", "--key", "AA1", "--unit", "1", "--to", "Adams Amy"} << 1
        << "unit '1' of key 'AA1': This unit is issued already" << none << none;
    QTest::newRow("return of a unit not issued") << QStringList{"return", "--key", "AA1", "--unit", "2"} << 1
                                                 << "This unit is not issued, so it cannot be returned." << none
                                                 << none;
    QTest::newRow("due before the day of issue")
        << QStringList{"issue", "--key", "AA1", "--unit", "2", "--to", "Adams Amy", "--due", "2000-01-01"} << 1
        << "The due date is before the day of issue." << none << none;
    // The message lists both list entries, so the user can pick one and repeat the command with
    // it.
    QTest::newRow("two key users of that name")
        << QStringList{"issue", "--key", "AA1", "--unit", "2", "--to", "Smith John"} << 1
        << "2 key users are named 'Smith John': give one of \"Smith John - ADMIN\", \"Smith John - STORES\""
        << none << none;
    // The holder name is matched with its exact letter case, so lower case finds nobody.
    QTest::newRow("holder letter case counts")
        << QStringList{"issue", "--key", "AA1", "--unit", "2", "--to", "adams amy"} << 1
        << "key system 1 has no key user named 'adams amy'" << none << none;
    QTest::newRow("unknown holder") << QStringList{"issue", "--key", "AA1", "--unit", "2", "--to", "Nobody Here"}
                                    << 1 << "no key user named 'Nobody Here'" << none << none;
    QTest::newRow("unknown key") << QStringList{"lost", "--key", "ZZ9", "--unit", "1"} << 1
                                 << "key system 1 has no key with Key ID 'ZZ9'" << none << none;
    // AA10 is a key of its own, not AA1 with more typed.
    QTest::newRow("unit of another key") << QStringList{"return", "--key", "AA10", "--unit", "1"} << 1
                                         << "key 'AA10' of key system 1 has no unit '1'" << none << none;
    QTest::newRow("unknown unit") << QStringList{"lost", "--key", "AA1", "--unit", "7"} << 1
                                  << "key 'AA1' of key system 1 has no unit '7'" << none << none;
}

void TestLedgerCli::writes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, said);
    QFETCH(QStringList, holders);
    QFETCH(QStringList, events);
    Shop s;
    const QStringList eventsBefore = eventRows();
    // A digest of the whole store file. The refused branch compares it to prove that not a single
    // byte was written.
    const QByteArray before = fileDigest(s.f.fresh.path());

    // The first element of args is the command and goes before --db; the rest follows the base
    // options.
    const Run r = cli(s.base(args.first()) + args.mid(1));
    QCOMPARE(r.exitCode, code);
    if (code == 0) {
        QCOMPARE(r.err, QString());
        QVERIFY2(r.out.startsWith(said), qPrintable(r.out));
        QCOMPARE(holderRows(), holders);
        // Only events added by this run are compared, leaving aside any the fixture may have
        // written before it.
        QStringList written = eventRows().mid(eventsBefore.size());
        for (const QString& row : written)
            QVERIFY2(row.endsWith(QLatin1Char('|') + account()), qPrintable(row));
        for (QString& row : written)
            row.chop(account().size() + 1);
        QCOMPARE(written, events);
    } else {
        QCOMPARE(r.out, QString());
        // A refused command prints nothing on stdout. Its stderr starts with the tool's prefix and
        // contains the row's text somewhere after it.
        QVERIFY2(r.err.startsWith("cylindra-cli: ") && r.err.contains(said), qPrintable(r.err));
        QCOMPARE(fileDigest(s.f.fresh.path()), before);
    }
}

void TestLedgerCli::reads_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("timeZone");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out"); // stdout exactly; for JSON, the array it must equal
    QTest::addColumn<QString>("err"); // a part of stderr

    // The events of reads(), in time order (see there).
    const auto json = [](const QList<QJsonObject>& objects) {
        QJsonArray a;
        for (const QJsonObject& o : objects)
            a.append(o);
        return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
    };
    const QJsonObject lost =
        ledgerEvent("2026-03-04T08:00:00Z", "lost", "AA2", "1", "Adams Amy", "Administrator", QJsonValue::Null, "on the bus");
    const QJsonObject issued = ledgerEvent("2026-03-05T14:07:00Z", "issued", "AA1", "2", "Adams Amy", "Administrator",
                                     "2026-04-01", "=SUM(A1), \"x\"");
    const QJsonObject added = ledgerEvent("2026-03-06T10:00:00Z", "added", "AA2", "9", "", "Administrator",
                                    QJsonValue::Null, "");
    const QJsonObject withdrawn = ledgerEvent("2026-03-07T10:00:00Z", "withdrawn", "AA2", "9", "", "Administrator",
                                        QJsonValue::Null, "");

    // The loss comes first although it was recorded after the issue, which shows that history
    // sorts by event time and not by the order of recording.
    QTest::newRow("person, json, in time order")
        << QStringList{"history", "--user", "Adams Amy", "--format", "json"} << "UTC" << 0
        << json({lost, issued}) << "";
    // A list entry with its department finds the same person as the bare name, which is
    // unambiguous here.
    QTest::newRow("person named by the list entry")
        << QStringList{"history", "--user", "Adams Amy - LAB", "--format", "json"} << "UTC" << 0
        << json({lost, issued}) << "";
    QTest::newRow("key, json") << QStringList{"history", "--key", "AA2", "--format", "json"} << "UTC" << 0
                               << json({lost, added, withdrawn}) << "";
    // Unit 9 no longer exists after its withdrawal, yet asking for its history succeeds and shows
    // both of its events.
    QTest::newRow("unit withdrawn, known to the ledger")
        << QStringList{"history", "--key", "AA2", "--unit", "9", "--format", "json"} << "UTC" << 0
        << json({added, withdrawn}) << "";
    QTest::newRow("key without events") << QStringList{"history", "--key", "AA10", "--format", "json"} << "UTC" << 0
                                        << "[]" << "";
    // The note that begins with '=' is written with a leading apostrophe. Because it holds a comma
    // and quotes, it is also enclosed in quotes, with each inner quote doubled.
    QTest::newRow("unit, csv, typed cells made safe")
        << QStringList{"history", "--key", "AA1", "--unit", "2", "--format", "csv"} << "UTC" << 0
        << "at,event,key,unit,holder,by,due,note\r\n"
           "2026-03-05T14:07:00Z,issued,AA1,2,Adams Amy,Administrator,2026-04-01,\"'=SUM(A1), \"\"x\"\"\"\r\n"
        << "";
    // With TZ=EST5, five hours behind UTC, the issue at 14:07 UTC prints as 09:07. The note
    // appears as stored, without the CSV changes.
    QTest::newRow("unit, text in local time")
        << QStringList{"history", "--key", "AA1", "--unit", "2"} << "EST5" << 0
        << "2026-03-05 09:07:00  issued     key AA1  unit 2  holder Adams Amy  due 2026-04-01  by Administrator  "
           "note =SUM(A1), \"x\"\n"
        << "";
    // Holdings come in the order AA2/1 then AA1/2. The lost unit has no due date, shown as null,
    // and is marked lost.
    QTest::newRow("held by a person, json")
        << QStringList{"held", "--user", "Adams Amy", "--format", "json"} << "UTC" << 0
        << json({{{"key", "AA2"}, {"unit", "1"}, {"holder", "Adams Amy"}, {"due", QJsonValue::Null}, {"lost", true}},
                 {{"key", "AA1"}, {"unit", "2"}, {"holder", "Adams Amy"}, {"due", "2026-04-01"}, {"lost", false}}})
        << "";
    QTest::newRow("held, text") << QStringList{"held", "--user", "Adams Amy"} << "UTC" << 0
                                << "key AA2  unit 1  holder Adams Amy  lost\n"
                                   "key AA1  unit 2  holder Adams Amy  due 2026-04-01\n"
                                << "";
    // The due date 2026-04-01 falls before the day given, so AA1/2 is overdue. The lost AA2/1 has
    // no due date and is not listed.
    QTest::newRow("overdue the day after the due date")
        << QStringList{"held", "--overdue", "2026-04-02", "--format", "csv"} << "UTC" << 0
        << "key,unit,holder,due,lost\r\nAA1,2,Adams Amy,2026-04-01,false\r\n" << "";
    // On the due date itself the unit is not yet overdue, so the list is empty.
    QTest::newRow("not overdue on the due date")
        << QStringList{"held", "--overdue", "2026-04-01", "--format", "json"} << "UTC" << 0 << "[]" << "";
    // Only Adams Amy's AA1/2 is overdue on that day, so adding a filter on another person leaves
    // nothing.
    QTest::newRow("overdue of another person")
        << QStringList{"held", "--overdue", "2026-04-02", "--user", "Smith John", "--format", "json"} << "UTC" << 0
        << "[]" << "";

    QTest::newRow("unknown person") << QStringList{"history", "--user", "Nobody Here"} << "UTC" << 1 << ""
                                    << "key system 1 has no key user named 'Nobody Here'";
    QTest::newRow("unknown person held") << QStringList{"held", "--user", "Nobody Here"} << "UTC" << 1 << ""
                                         << "key system 1 has no key user named 'Nobody Here'";
    QTest::newRow("unknown key") << QStringList{"history", "--key", "ZZ9"} << "UTC" << 1 << ""
                                 << "key system 1 has no key with Key ID 'ZZ9'";
    QTest::newRow("unknown unit") << QStringList{"history", "--key", "AA2", "--unit", "8"} << "UTC" << 1 << ""
                                  << "key 'AA2' of key system 1 has no unit '8'";
    // This row's own --system names a key system the store does not hold. reads() removes the
    // shop's --system so that this one is the only one on the line.
    QTest::newRow("unknown system") << QStringList{"held", "--system", "9", "--overdue", "2026-01-01"} << "UTC" << 1
                                    << "" << "holds no key system 9";
}

void TestLedgerCli::reads()
{
    QFETCH(QStringList, args);
    QFETCH(QString, timeZone);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    Shop s;
    // Events recorded by the program: an issue with a due date and a typed
    // note, then a loss recorded later on a clock set a day back, then a
    // unit added and withdrawn.
    store::runState().AccountName = QStringLiteral("Administrator");
    // The ledger clock is replaced with a lambda that returns this variable, so each event below
    // takes the time set just before it. The call with an empty function after the last event ends
    // the replacement.
    QDateTime clock;
    store::setLedgerClock([&clock] { return clock; });
    clock = QDateTime(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC);
    store::issueUnitTo(s.f.system, "AA1", "2", "Adams Amy - LAB", "2026-04-01", "=SUM(A1), \"x\"");
    // Set a day earlier than the issue, so the event numbers and the event times run in different
    // orders.
    clock = QDateTime(QDate(2026, 3, 4), QTime(8, 0), Qt::UTC);
    store::reportUnitLost(s.f.system, "AA2", "1", "on the bus");
    clock = QDateTime(QDate(2026, 3, 6), QTime(10, 0), Qt::UTC);
    store::issueUnit(s.f.system, "AA2", "9");
    clock = QDateTime(QDate(2026, 3, 7), QTime(10, 0), Qt::UTC);
    store::deleteUnit(s.f.system, "AA2", "9");
    store::setLedgerClock({});
    // The digest is taken after the events are recorded, so the final check covers only what the
    // tool itself writes.
    const QByteArray before = fileDigest(s.f.fresh.path());

    QStringList line = s.base(args.first());
    // Keeps the command, --db and the path, and drops the shop's --system and its number.
    if (args.contains("--system"))
        line = line.mid(0, 3);
    const Run r = cli(line + args.mid(1), timeZone);
    // stderr must contain the expected text, and must be empty exactly when that text is empty. A
    // row expecting no error thus fails on any stderr output.
    QVERIFY2(r.err.contains(err) && (err.isEmpty() == r.err.isEmpty()), qPrintable(r.err));
    QCOMPARE(r.exitCode, code);
    // JSON output is compared as parsed arrays, so spacing and key order do not matter.
    if (args.contains("json")) {
        const QJsonArray got = jsonArrayOf(r.out);
        // Events carry exactly their eight fields.
        if (args.first() == "history") {
            for (const QJsonValue& e : got)
                QCOMPARE(e.toObject().keys(),
                         (QStringList{"at", "by", "due", "event", "holder", "key", "note", "unit"}));
        }
        QCOMPARE(got, jsonArrayOf(out));
    } else {
        QCOMPARE(r.out, out);
    }
    // Reading writes nothing.
    QCOMPARE(fileDigest(s.f.fresh.path()), before);
}

void TestLedgerCli::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unit without key") << QStringList{"history", "--unit", "1"}
                                      << "--unit needs --key: unit IDs are given per Key ID";
    QTest::newRow("key and user") << QStringList{"history", "--key", "AA1", "--user", "Adams Amy"}
                                  << "history needs either --key (with --unit for one unit) or --user";
    QTest::newRow("history of nothing") << QStringList{"history"}
                                        << "history needs either --key (with --unit for one unit) or --user";
    QTest::newRow("held of nothing") << QStringList{"held"} << "held needs --user, --overdue or both";
    QTest::newRow("format") << QStringList{"held", "--user", "Adams Amy", "--format", "xml"}
                            << "--format is text, json or csv";
    QTest::newRow("due not a date") << QStringList{"issue", "--key", "AA1", "--unit", "2", "--to", "Adams Amy",
                                                   "--due", "2026-02-30"}
                                    << "--due takes a date written YYYY-MM-DD, not '2026-02-30'";
    QTest::newRow("overdue not a date") << QStringList{"held", "--overdue", "1/4/2026"}
                                        << "--overdue takes a date written YYYY-MM-DD, not '1/4/2026'";
    // The store keeps 8 characters of a unit ID and compares 12 of a Key ID:
    // longer ones would name another unit or key.
    QTest::newRow("unit too long") << QStringList{"lost", "--key", "AA1", "--unit", "123456789"}
                                   << "--unit has at most 8 characters, not '123456789'";
    QTest::newRow("key too long") << QStringList{"return", "--key", "AA1234567890X", "--unit", "1"}
                                  << "--key has at most 12 characters, not 'AA1234567890X'";
    QTest::newRow("blank unit") << QStringList{"return", "--key", "AA1", "--unit", "  "}
                                << "--unit needs a value that is not blank";
    QTest::newRow("missing holder") << QStringList{"issue", "--key", "AA1", "--unit", "2"} << "issue needs --to";
    // The lost command takes no --note option, so the option is reported as unknown.
    QTest::newRow("note on lost") << QStringList{"lost", "--key", "AA1", "--unit", "2", "--note", "x"}
                                  << "unknown option '--note'";
}

void TestLedgerCli::badUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, problem);
    Shop s;
    const QByteArray before = fileDigest(s.f.fresh.path());
    const Run r = cli(s.base(args.first()) + args.mid(1));
    // Usage errors exit with status 2, distinct from the status 1 of a refusal. The message is
    // followed by the usage text, and the store is left unchanged.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith("cylindra-cli: " + problem + "\nUsage:\n"), qPrintable(r.err));
    QCOMPARE(fileDigest(s.f.fresh.path()), before);
}

QTEST_GUILESS_MAIN(TestLedgerCli)
#include "tst_ledgercli.moc"
