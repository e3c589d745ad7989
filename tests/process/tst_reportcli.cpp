// cylindra-cli report run as its own process: the text it prints is the
// text the report code prints, files are written whole or not at all, and
// bad input ends with a message and the right exit code.

#include "../reports/ReportFixture.h"
#include "reports/PrintList.h"
#include "reports/ReportData.h"
#include "reports/Reports.h"
#include "reports/TextReportPrinter.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace reports;

namespace {

// What one run of the program left behind: its exit code and everything it wrote to stdout and
// stderr, each decoded as UTF-8.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with "report" put before the given arguments and waits up to 60 seconds. A run
// that hangs or crashes stops the whole test binary through qFatal, so later checks never read
// partial output.
Run cli(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The short date follows the locale; C gives "5 Mar 2024".
    env.insert("LC_ALL", "C");
    // LANG is set as well as LC_ALL, so the child gets the C locale whichever of the two it reads.
    env.insert("LANG", "C");
    p.setProcessEnvironment(env);
    // CYL_CLI is a string-literal macro that names the program. The subcommand always comes first,
    // before any option.
    p.start(QStringLiteral(CYL_CLI), QStringList{"report"} + args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        qFatal("cylindra-cli did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns the page count that pdfinfo prints. It returns -2 when pdfinfo is not on the PATH, which
// the caller treats as a skip, and -1 when pdfinfo fails or prints no "Pages:" line. For example,
// "Pages:          2" becomes "          2" after mid(6), then "2" after trimming, so the result
// is 2.
int pdfPages(const QString& path)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty())
        return -2;
    QProcess p;
    p.start(pdfinfo, {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// A system with three change keys, a block master, doors, units, holders
// and key users.
struct CliSystem {
    // Each test builds its own CliSystem, so every run of the program reads a store made the same
    // way from scratch.
    ReportFixture f;
    CliSystem() { f.addShop("AA10", "Smith John - ADMIN", "Adams Amy - LAB"); }
    // The fixture's store file, which the program opens in its own process.
    QString db() const { return f.fresh.path(); }
    // The arguments every report run shares. The fixed --date makes the printed date 5 Mar 2024 on
    // any day, which matches heading().
    QStringList base(const QString& report) const
    {
        return {"--db",     db(),   "--system", QString::number(f.system),
                "--report", report, "--date",   "2024-03-05"};
    }
    // The title, system name and date that the program should read from the store and --date. The
    // tests use them to build the expected text in this process.
    ReportHeading heading() const { return {"Cylindra for Acme Locks", "Hospital", QDate(2024, 3, 5)}; }
};

// Passes each Key ID through store::labelColumn, the form that the report input functions take.
QStringList labels(const QStringList& ids)
{
    QStringList l;
    for (const QString& id : ids)
        l << store::labelColumn(id);
    return l;
}

// Chooses which in-process report call builds the expected text for a data row. The data table
// stores it as an int, so the enum never needs registering as a test column type.
enum Expect { KeyList, KeyIssue, PinningGiven, DoorsAll, UsersGiven, UsersAll };

} // namespace

class TestReportCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameTextAsTheReportCode_data();
    void sameTextAsTheReportCode();
    void textToAFile();
    void failures_data();
    void failures();
    void pinningSelectionLimit();
    void badUsage_data();
    void badUsage();
    void pdfFile();
    void nothingToPrint_data();
    void nothingToPrint();
    void readOnlyStore();
};

void TestReportCli::initTestCase()
{
    // Makes the expected text, built in this process, format dates as the child does under
    // LC_ALL=C.
    QLocale::setDefault(QLocale::c());
}

void TestReportCli::sameTextAsTheReportCode_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("choice");
    QTest::addColumn<int>("expect");
    QTest::newRow("key list") << "key-list" << QStringList{} << int(KeyList);
    QTest::newRow("key issue, list sorted")
        << "key-issue" << QStringList{"--keys", "AA2,AA1"} << int(KeyIssue);
    // Spaces around entries and a repeated AA1 must still give exactly the two-key text that the
    // KeyIssue case builds from AA1 and AA2.
    QTest::newRow("key issue, label columns compared")
        << "key-issue" << QStringList{"--keys", "AA2   ,  AA1,AA1"} << int(KeyIssue);
    // The expected selection below follows this order: AA10, then AA1, then AA2.
    QTest::newRow("pinning keeps the given order")
        << "pinning" << QStringList{"--keys", "AA10,AA1,AA2"} << int(PinningGiven);
    QTest::newRow("doors by key, all") << "doors-by-key" << QStringList{"--all"} << int(DoorsAll);
    QTest::newRow("keys by users, given")
        << "keys-by-users" << QStringList{"--users", "Smith John,Adams Amy"} << int(UsersGiven);
    QTest::newRow("keys by users, all") << "keys-by-users" << QStringList{"--all"} << int(UsersAll);
}

void TestReportCli::sameTextAsTheReportCode()
{
    QFETCH(QString, report);
    QFETCH(QStringList, choice);
    QFETCH(int, expect);
    CliSystem s;
    // The program runs first. The text it should have printed is then built in this process from
    // the same store.
    const Run r = cli(s.base(report) + choice);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);

    const ReportSystem sys = s.f.reportSystem();
    TextReportPrinter p;
    switch (Expect(expect)) {
    case KeyList:
        printKeyListChart(p, keyListInput(sys, s.heading()));
        break;
    case KeyIssue:
        printKeyIssueChart(p, keyIssueInput(sys, s.heading(), labels({"AA1", "AA2"})));
        break;
    case PinningGiven: {
        // Positions 2, 0 and 1 give Store/AA10, Office/AA1 and Lab/AA2, the order of --keys. Each
        // entry pairs a description with the key's label column, "- " and cutsAt(1, pos).
        std::vector<PinningEntry> sel;
        for (int pos : {2, 0, 1})
            sel.push_back({QStringList{"Office", "Lab", "Store"}[pos],
                           labels({"AA1", "AA2", "AA10"})[pos] + "- " + s.f.cutsAt(1, pos)});
        printPinningChart(p, pinningInput(sys, s.heading(), sel, "Schlage"));
        break;
    }
    case DoorsAll:
        // --all must give these four in text order (AA10 before AA2), with the master BM1
        // included.
        printDoorsByKey(p, doorsByKeyInput(sys, s.heading(), labels({"AA1", "AA10", "AA2", "BM1"})));
        break;
    case UsersGiven:
    // The given order, Smith John then Adams Amy, must come out as Adams Amy then Smith John.
    // --all names the same two users, so both rows share one expected text.
    case UsersAll:
        printKeysByUsers(p, keysByUsersInput(sys, s.heading(), {"Adams Amy", "Smith John"}));
        break;
    }
    // The whole of stdout is compared, not only the parts checked below.
    QCOMPARE(r.out, p.text());
    // The title, the system's name and the date come from the store and --date.
    QVERIFY(r.out.contains("  Cylindra for Acme Locks\n"));
    QVERIFY(r.out.contains("Hospital"));
    QVERIFY(r.out.contains("5 Mar 2024"));
    // The report ends with a form feed and a newline.
    QVERIFY(r.out.endsWith("\f\n"));
}

void TestReportCli::textToAFile()
{
    CliSystem s;
    // The stdout run is the reference for what the file must hold.
    const Run toStdout = cli(s.base("key-list"));
    QTemporaryDir dir;
    const QString out = dir.filePath("list.txt");
    const Run toFile = cli(s.base("key-list") + QStringList{"--out", out});
    QCOMPARE(toFile.exitCode, 0);
    // With --out, nothing goes to stdout.
    QCOMPARE(toFile.out, QString());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file must match the stdout text exactly once decoded.
    QCOMPARE(QString::fromUtf8(f.readAll()), toStdout.out);
}

// A clear message, exit 1, and nothing written: no text on stdout, no file.
void TestReportCli::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown system") << QStringList{"--system", "9", "--report", "key-list"}
                                    << "holds no key system 9";
    QTest::newRow("unknown Key ID") << QStringList{"--report", "key-issue", "--keys", "AA1,AA3"}
                                    << "has no key with the Key ID 'AA3'";
    QTest::newRow("Key ID longer than a label column")
        << QStringList{"--report", "doors-by-key", "--keys", "AA1         X"} << "has no key with the Key ID";
    QTest::newRow("label of an unlabelled pattern")
        << QStringList{"--report", "key-issue", "--keys", "AA1,  "} << "";
    QTest::newRow("master key for pinning")
        << QStringList{"--report", "pinning", "--keys", "AA1,BM1"} << "'BM1' belongs to a master-level key";
    QTest::newRow("unknown user") << QStringList{"--report", "keys-by-users", "--users", "Smith Jo"}
                                  << "has no key user 'Smith Jo'";
    QTest::newRow("user in other case")
        << QStringList{"--report", "keys-by-users", "--users", "smith john"} << "has no key user";
}

void TestReportCli::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    CliSystem s;
    QTemporaryDir dir;
    const QString out = dir.filePath("r.pdf");
    // Every failure row asks for a PDF at --out, so the check that no file appears covers the PDF
    // path too.
    QStringList all{"--db", s.db(), "--date", "2024-03-05", "--format", "pdf", "--out", out};
    // The unknown-system row brings its own --system 9. Adding the fixture's number as well would
    // pass --system twice.
    if (!args.contains("--system"))
        all << "--system" << QString::number(s.f.system);
    const Run r = cli(all + args);
    // Rows with no expected message are checked only for exit code 2. badUsage covers the usage
    // text itself.
    if (message.isEmpty()) {
        // An empty entry is bad usage before anything is looked up.
        QCOMPARE(r.exitCode, 2);
    } else {
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(r.err.startsWith("cylindra-cli: "), qPrintable(r.err));
    }
    QCOMPARE(r.out, QString());
    QVERIFY(!QFile::exists(out));
    // Hidden files are listed too, so a leftover temporary file from a half-done write also fails
    // the check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The pinning selection holds 600 keys; a 601st is refused, not dropped.
void TestReportCli::pinningSelectionLimit()
{
    ReportFixture f;
    // 601 change keys, one more than the pinning selection holds.
    const QStringList cuts = f.changeKeyCuts(601);
    QStringList ids;
    {
        // All 601 labels are written in one transaction.
        store::Transaction t;
        for (int i = 0; i < 601; ++i) {
            // Zero-padded to three digits, so text order matches number order. For example, i = 0
            // gives "P001" and i = 600 gives "P601".
            ids << QStringLiteral("P%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            f.labelKey(cuts[i], ids.last());
        }
        t.commit();
    }
    const QStringList base{"--db",     f.fresh.path(), "--system", QString::number(f.system),
                           "--report", "pinning",      "--date",   "2024-03-05"};
    // --all keeps the first 600, as the window's Add All does, and says so.
    Run r = cli(base + QStringList{"--all"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, "cylindra-cli: " + reports::pinningAddAllFullText(1, "P601") + "\n");
    // 29 pages is the same count as the 600-key run below, which shows that --all kept exactly
    // 600.
    QCOMPARE(r.out.count("Page # "), 29);
    QVERIFY(r.out.contains("P001 "));
    QVERIFY(!r.out.contains("P601"));

    // Named one by one, a 601st is refused, not dropped.
    r = cli(base + QStringList{"--keys", ids.join(',')});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("at most 600 keys") && r.err.contains("P601"), qPrintable(r.err));
    QCOMPARE(r.out, QString());

    // mid(1) drops P001 and leaves 600 IDs, P002 to P601, which must be accepted.
    r = cli(base + QStringList{"--keys", ids.mid(1).join(',')});
    QCOMPARE(r.exitCode, 0);
    // 600 keys: 200 blocks, 29 pages (28 full and 4 blocks on the last).
    QCOMPARE(r.out.count("Page # "), 29);
    QVERIFY(r.out.contains("P002"));
    QVERIFY(!r.out.contains("P001 "));
}

void TestReportCli::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no report") << QStringList{"--system", "1"};
    QTest::newRow("unknown report") << QStringList{"--system", "1", "--report", "doors"};
    QTest::newRow("no system") << QStringList{"--report", "key-list"};
    QTest::newRow("system not whole") << QStringList{"--system", "1.5", "--report", "key-list"};
    // This row brings its own empty --db, so badUsage does not put the fixture's store in front of
    // it.
    QTest::newRow("empty db") << QStringList{"--db", "", "--system", "1", "--report", "key-list"};
    QTest::newRow("keys for the key list") << QStringList{"--system", "1", "--report", "key-list", "--all"};
    QTest::newRow("users for a key report")
        << QStringList{"--system", "1", "--report", "key-issue", "--users", "A B"};
    QTest::newRow("keys for keys by users")
        << QStringList{"--system", "1", "--report", "keys-by-users", "--keys", "AA1"};
    QTest::newRow("no choice") << QStringList{"--system", "1", "--report", "pinning"};
    QTest::newRow("both choices") << QStringList{"--system", "1",   "--report", "pinning",
                                                 "--keys",   "AA1", "--all"};
    QTest::newRow("all twice") << QStringList{"--system", "1", "--report", "pinning", "--all", "--all"};
    QTest::newRow("all with a value") << QStringList{"--system", "1", "--report", "pinning", "--all=yes"};
    // The empty entry lies between the two commas.
    QTest::newRow("empty entry") << QStringList{"--system", "1", "--report", "pinning", "--keys", "AA1,,AA2"};
    // An option stands where the list of keys should be.
    QTest::newRow("option as a value")
        << QStringList{"--system", "1", "--report", "pinning", "--keys", "--all"};
    QTest::newRow("pdf without out") << QStringList{"--system", "1",        "--report",
                                                    "key-list", "--format", "pdf"};
    QTest::newRow("unknown format") << QStringList{"--system", "1",        "--report",
                                                   "key-list", "--format", "html"};
    QTest::newRow("impossible date") << QStringList{"--system", "1",      "--report",
                                                    "key-list", "--date", "2024-02-30"};
    QTest::newRow("date in another form")
        << QStringList{"--system", "1", "--report", "key-list", "--date", "5/3/2024"};
    QTest::newRow("unknown option") << QStringList{"--system", "1", "--report", "key-list", "--printer", "x"};
}

void TestReportCli::badUsage()
{
    QFETCH(QStringList, args);
    CliSystem s;
    QStringList all = args;
    if (!all.contains("--db"))
        all = QStringList{"--db", s.db()} + all;
    const Run r = cli(all);
    // Every row must end with exit code 2, print nothing on stdout, and show the usage text on
    // stderr.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith("cylindra-cli: ") && r.err.contains("Usage:"), qPrintable(r.err));
}

void TestReportCli::pdfFile()
{
    CliSystem s;
    QTemporaryDir dir;
    // The arguments for one report, and the page count the PDF must have.
    struct Case {
        QStringList args;
        int pages;
    } cases[] = {
        {{"--report", "key-issue", "--keys", "AA1,AA2"}, 2}, // a chart per key
        {{"--report", "key-list"}, 1},
        {{"--report", "doors-by-key", "--all"}, 1},
        {{"--report", "pinning", "--all"}, 1},
        {{"--report", "keys-by-users", "--all"}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes its own file, r1.pdf to r5.pdf, so no case reads an earlier case's
        // output.
        const QString out = dir.filePath(QStringLiteral("r%1.pdf").arg(++n));
        const Run r = cli(QStringList{"--db", s.db(), "--system", QString::number(s.f.system), "--format",
                                      "pdf", "--out", out} +
                          c.args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A PDF file starts with the bytes "%PDF-".
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
        const int pages = pdfPages(out);
        // QSKIP ends the whole test function. Without pdfinfo, only the first case is run, and
        // only up to its header check.
        if (pages == -2)
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QCOMPARE(pages, c.pages);
    }

    // An unwritable place: exit 1, nothing left behind.
    const QString missing = dir.filePath("no/such/r.pdf");
    const Run bad = cli(QStringList{"--db", s.db(), "--system", QString::number(s.f.system), "--format",
                                    "pdf", "--out", missing, "--report", "key-list"});
    QCOMPARE(bad.exitCode, 1);
    QVERIFY2(bad.err.contains("Cannot write"), qPrintable(bad.err));
    QVERIFY(!QFile::exists(missing));
}

// A report with nothing on it is said on stderr with its own exit status,
// in either form, and leaves no file at --out: not a new one, and not an
// older one that a script would take for this run's.
void TestReportCli::nothingToPrint_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("older");
    QTest::newRow("text to stdout") << "text" << false;
    QTest::newRow("text over an older file") << "text" << true;
    QTest::newRow("pdf, no file before") << "pdf" << false;
    QTest::newRow("pdf over an older file") << "pdf" << true;
}

void TestReportCli::nothingToPrint()
{
    QFETCH(QString, format);
    QFETCH(bool, older);
    CliSystem s;
    QTemporaryDir dir;
    // The same name serves both formats, so either one leaving a file shows up below.
    const QString out = dir.filePath("report.out");
    if (older) {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("last run's report");
    }
    // The expected message shows that AA10 has no units issued in this fixture, which is what
    // makes the report empty.
    QStringList args = s.base("key-issue") + QStringList{"--keys", "AA10", "--format", format};
    // Text with no older file goes to stdout. Every other case writes to --out.
    if (older || format == "pdf")
        args << "--out" << out;
    const Run r = cli(args);
    // Exit code 3 keeps an empty report apart from failures (1) and bad usage (2).
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith("cylindra-cli: nothing to print: none of the chosen keys has any units issued"),
             qPrintable(r.err));
    // The older file is gone too, not just left untouched.
    QVERIFY(!QFile::exists(out));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Reports only read: a store the user may not write serves, and the store
// file is the same afterwards. A report over the store itself is refused.
void TestReportCli::readOnlyStore()
{
    CliSystem s;
    // Closes this process's own connection before the file's permissions are changed and its
    // digest is taken.
    store::Store::close();
    const QString db = s.db();
    // Read-only, even for its owner.
    QVERIFY(QFile::setPermissions(db, QFile::ReadOwner | QFile::ReadUser));
    const QByteArray before = fileDigest(db);
    const QStringList base{"--db", db, "--system", QString::number(s.f.system), "--date", "2024-03-05"};
    // key-list takes no key choice, while doors-by-key needs one, so --all is added only for
    // doors-by-key.
    for (const QString report : {"key-list", "doors-by-key"}) {
        const Run r = cli(base + QStringList{"--report", report} +
                          (report == "key-list" ? QStringList{} : QStringList{"--all"}));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!r.out.isEmpty());
    }
    QCOMPARE(fileDigest(db), before);

    // Writing is allowed again, so the refusal must come from the program's own check on --out
    // rather than from a permission error.
    QVERIFY(QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner));
    const Run over = cli(base + QStringList{"--report", "key-list", "--out", db});
    QCOMPARE(over.exitCode, 1);
    QVERIFY2(over.err.contains("names the store"), qPrintable(over.err));
    // The refused run left the store byte for byte as it was.
    QCOMPARE(fileDigest(db), before);
}

QTEST_MAIN(TestReportCli)
#include "tst_reportcli.moc"
