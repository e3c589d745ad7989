// cylindra-cli report on hostile input, run as its own process: stores that
// hold values no program wrote, --out names that are the store, special
// files or no text at all, and stored texts that would steer a terminal.
// Each ends with one clean message, or with output that holds no control
// characters, and never with a damaged store or a replaced file.

#include "ReportFixture.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

Run finish(QProcess& p)
{
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish in two minutes");
        r.crashed = true;
        return r;
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

Run cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(CYL_CLI), QStringList{"report"} + args);
    return finish(p);
}

// The first and the last lines of a message, for failure output.
QByteArray said(const Run& r)
{
    return (r.err.left(300) + QStringLiteral(" [exit ") + QString::number(r.exitCode) +
            (r.crashed ? QStringLiteral(", crashed]") : QStringLiteral("]")))
        .toUtf8();
}

bool hasControl(const QString& text, const QString& allowed = QString())
{
    for (const QChar c : text) {
        if (allowed.contains(c))
            continue;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

mode_t typeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

// A system with a few labelled keys, a door and a holder.
struct EdgeSystem {
    ReportFixture f;
    EdgeSystem()
    {
        f.labelKey(f.cutsAt(1, 0), "AA1", "ADMIN", "Office");
        f.labelKey(f.cutsAt(1, 1), "AA2", "LAB", "Lab");
        f.addDoor("D1", "Front door", "Main hall", "AA1");
        f.addUser("Smith", "John", "ADMIN");
        f.addUnit("AA1", "1");
        f.giveUnit("AA1", "1", "Smith John - ADMIN");
    }
    QString db() const { return f.fresh.path(); }
    QStringList base(const QString& report) const
    {
        return {"--db",     db(),   "--system", QString::number(f.system),
                "--report", report, "--date",   "2024-03-05"};
    }
};

void setPins(const QVariant& value)
{
    QSqlQuery q(store::Store::db());
    QVERIFY(q.prepare("UPDATE KeySystem SET NumberOfPins = ?"));
    q.addBindValue(value);
    QVERIFY(q.exec());
}

// A device node made in the temporary folder, so that a fault that replaced
// it would not replace the machine's own; the machine's when this account
// cannot make one (and then cannot replace it either).
QString deviceNode(const QTemporaryDir& dir, const char* name, unsigned minor)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        // A container may allow the node but not its use.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        ::unlink(QFile::encodeName(path).constData());
    }
    if (::geteuid() == 0)
        return QString();
    return QStringLiteral("/dev/") + QString::fromLatin1(name);
}

} // namespace

class TestReportCliEdges : public QObject {
    Q_OBJECT

private slots:
    void keysAndAllExcludeEachOther_data();
    void keysAndAllExcludeEachOther();
    void keyIdsCountCharacters_data();
    void keyIdsCountCharacters();
    void pinCountOutOfRangeIsStoreDamage_data();
    void pinCountOutOfRangeIsStoreDamage();
    void outNamingTheStoreIsRefused_data();
    void outNamingTheStoreIsRefused();
    void specialFilesAreNeverReplaced();
    void nameNotInTheFileSystemsEncoding();
    void messagesStayOneCleanLine_data();
    void messagesStayOneCleanLine();
    void damagedStoreShowsAFewFindings();
    void textReportsShowNoControlCharacters();
};

// --keys (or --users) with --all: the message says they exclude each other.
void TestReportCliEdges::keysAndAllExcludeEachOther_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("choice");
    QTest::addColumn<QString>("message");
    QTest::newRow("key-issue") << "key-issue" << QStringList{"--keys", "AA1", "--all"}
                               << "--keys and --all exclude each other";
    QTest::newRow("--all first") << "pinning" << QStringList{"--all", "--keys", "AA1"}
                                 << "--keys and --all exclude each other";
    QTest::newRow("keys-by-users") << "keys-by-users" << QStringList{"--users", "Smith John", "--all"}
                                   << "--users and --all exclude each other";
}

void TestReportCliEdges::keysAndAllExcludeEachOther()
{
    QFETCH(QString, report);
    QFETCH(QStringList, choice);
    QFETCH(QString, message);
    EdgeSystem s;
    const Run r = cli(s.base(report) + choice);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("cylindra-cli: ") && r.err.contains(message), said(r));
    QVERIFY2(!r.err.contains("needs either"), said(r));
    QCOMPARE(r.out, QString());
}

// A Key ID is as long as its characters, whether they take one UTF-16 unit
// or two: what key-list lists, --keys selects.
void TestReportCliEdges::keyIdsCountCharacters_data()
{
    QTest::addColumn<QString>("keyId");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\x91"); // one character, two units
    QTest::newRow("seven emoji") << emoji.repeated(7) << emoji.repeated(7) << true;
    QTest::newRow("twelve emoji") << emoji.repeated(12) << emoji.repeated(12) << true;
    QTest::newRow("emoji and letters") << "A" + emoji + "B" << "A" + emoji + "B" << true;
    QTest::newRow("thirteen asked for twelve") << emoji.repeated(12) << emoji.repeated(13) << false;
    QTest::newRow("six asked for seven") << emoji.repeated(7) << emoji.repeated(6) << false;
}

void TestReportCliEdges::keyIdsCountCharacters()
{
    QFETCH(QString, keyId);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    EdgeSystem s;
    s.f.labelKey(s.f.cutsAt(1, 2), keyId, "LAB", "Store");
    // The key issue chart prints keys that have units.
    s.f.addUnit(keyId, "1");
    const Run list = cli(s.base("key-list"));
    QCOMPARE(list.exitCode, 0);
    QVERIFY2(list.out.contains(keyId), qPrintable(list.out));

    for (const QString report : {"key-issue", "pinning", "doors-by-key"}) {
        const Run r = cli(s.base(report) + QStringList{"--keys", asked});
        if (found) {
            QVERIFY2(r.exitCode == 0, said(r));
            // Doors by Key prints the first 11 characters of a Key ID.
            QVERIFY2(r.out.contains(store::leftCharacters(keyId, 11)), qPrintable(report));
        } else {
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("has no key with the Key ID"), said(r));
        }
    }
}

// A pin count no system can have is store damage for every report, named
// as the other readers name it, and prints nothing.
void TestReportCliEdges::pinCountOutOfRangeIsStoreDamage_data()
{
    QTest::addColumn<QVariant>("pins");
    QTest::addColumn<QString>("shownAs");
    QTest::newRow("a billion") << QVariant(1000000000) << "1000000000";
    QTest::newRow("100000") << QVariant(100000) << "100000";
    QTest::newRow("12") << QVariant(12) << "12";
    QTest::newRow("zero") << QVariant(0) << "0";
    QTest::newRow("-3") << QVariant(-3) << "-3";
    // The field's numeric affinity stores a number typed as text as a number.
    QTest::newRow("4 as text") << QVariant(QStringLiteral("4")) << "4";
    QTest::newRow("7.5, rounded up") << QVariant(7.5) << "7.5";
}

void TestReportCliEdges::pinCountOutOfRangeIsStoreDamage()
{
    QFETCH(QVariant, pins);
    QFETCH(QString, shownAs);
    EdgeSystem s;
    setPins(pins);
    const QString damage = "The store is damaged: KeySystem.NumberOfPins holds " + shownAs +
                           ", where a whole number from 5 to 7 belongs.";
    const QList<QStringList> reports{{"pinning", "--all"},          {"doors-by-key", "--keys", "AA1"},
                                     {"key-issue", "--all"},        {"key-list"},
                                     {"keys-by-users", "--all"}};
    for (const QStringList& report : reports) {
        for (const QString format : {"text", "pdf"}) {
            QTemporaryDir dir;
            const QString out = dir.filePath("r.out");
            QStringList args = s.base(report.first()) + report.mid(1) + QStringList{"--format", format};
            if (format == QLatin1String("pdf"))
                args << "--out" << out;
            const Run r = cli(args);
            QVERIFY2(!r.crashed && r.exitCode == 1, said(r));
            QCOMPARE(r.err, "cylindra-cli: " + damage + "\n");
            QCOMPARE(r.out, QString());
            QVERIFY(!QFile::exists(out));
        }
    }
}

// --out that reaches the store's own file by another name is refused, in
// both directions of a hard link and through a symbolic link.
void TestReportCliEdges::outNamingTheStoreIsRefused_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("outIsTheLink");
    QTest::addColumn<QString>("format");
    for (const QString format : {"text", "pdf"}) {
        QTest::addRow("out is a hard link, %s", qPrintable(format)) << "hard" << true << format;
        QTest::addRow("store is a hard link, %s", qPrintable(format)) << "hard" << false << format;
        QTest::addRow("out is a symlink, %s", qPrintable(format)) << "symbolic" << true << format;
    }
}

void TestReportCliEdges::outNamingTheStoreIsRefused()
{
    QFETCH(QString, link);
    QFETCH(bool, outIsTheLink);
    QFETCH(QString, format);
    EdgeSystem s;
    QTemporaryDir dir;
    const QString other = dir.filePath("other-name.db");
    const QByteArray from = QFile::encodeName(s.db());
    const QByteArray to = QFile::encodeName(other);
    QCOMPARE(link == "hard" ? ::link(from.constData(), to.constData())
                            : ::symlink(from.constData(), to.constData()),
             0);
    const QByteArray before = fileDigest(s.db());
    QStringList args = s.base("key-list") + QStringList{"--format", format};
    args[1] = outIsTheLink ? s.db() : other;
    args << "--out" << (outIsTheLink ? other : s.db());
    const Run r = cli(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("names the store"), said(r));
    QCOMPARE(fileDigest(s.db()), before);
    QCOMPARE(typeOf(other), mode_t(link == "hard" ? S_IFREG : S_IFLNK));
}

// A FIFO or a device is written through, never replaced by a regular file;
// a full device says so; a symbolic link loop is refused.
void TestReportCliEdges::specialFilesAreNeverReplaced()
{
    EdgeSystem s;
    QTemporaryDir dir;
    const Run expected = cli(s.base("key-list"));
    QCOMPARE(expected.exitCode, 0);

    // A FIFO with a reader: the text goes through it.
    const QString fifo = dir.filePath("fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    Run r = cli(s.base("key-list") + QStringList{"--out", fifo});
    QByteArray got(1 << 16, '\0');
    const ssize_t n = ::read(reader, got.data(), size_t(got.size()));
    ::close(reader);
    QVERIFY2(r.exitCode == 0, said(r));
    QCOMPARE(typeOf(fifo), mode_t(S_IFIFO));
    QCOMPARE(QString::fromUtf8(got.left(n > 0 ? n : 0)), expected.out);

    // A PDF is written whole and then put in place, which a FIFO cannot
    // take: refused, and the FIFO stays.
    r = cli(s.base("key-list") + QStringList{"--format", "pdf", "--out", fifo});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("not a regular file"), said(r));
    QCOMPARE(typeOf(fifo), mode_t(S_IFIFO));

    const QString null = deviceNode(dir, "null", 3);
    const QString full = deviceNode(dir, "full", 7);
    if (null.isEmpty() || full.isEmpty())
        QSKIP("no device node can be made here, and this account could replace the machine's own");
    r = cli(s.base("key-list") + QStringList{"--out", null});
    QVERIFY2(r.exitCode == 0, said(r));
    QCOMPARE(typeOf(null), mode_t(S_IFCHR));

    r = cli(s.base("key-list") + QStringList{"--out", full});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("No space left on device"), said(r));
    QCOMPARE(r.err.count('\n'), 1);
    QCOMPARE(typeOf(full), mode_t(S_IFCHR));
    // The same for standard output sent to a full device.
    {
        QProcess p;
        p.setStandardOutputFile(full);
        p.start(QStringLiteral(CYL_CLI), QStringList{"report"} + s.base("key-list"));
        r = finish(p);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("standard output: No space left on device"), said(r));
    }

    // Two links that point at each other.
    const QString a = dir.filePath("a");
    const QString b = dir.filePath("b");
    QCOMPARE(::symlink(QFile::encodeName(b).constData(), QFile::encodeName(a).constData()), 0);
    QCOMPARE(::symlink(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
    for (const QString format : {"text", "pdf"}) {
        r = cli(s.base("key-list") + QStringList{"--format", format, "--out", a});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QString::fromLocal8Bit(std::strerror(ELOOP))), said(r));
        QCOMPARE(typeOf(a), mode_t(S_IFLNK));
        QCOMPARE(typeOf(b), mode_t(S_IFLNK));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                 .size());
}

// A name that is not text in the file system's encoding cannot be written
// under that name by a Qt program; it is refused, and nothing is written
// under any other name.
void TestReportCliEdges::nameNotInTheFileSystemsEncoding()
{
    EdgeSystem s;
    QTemporaryDir dir;
    for (const QString format : {"text", "pdf"}) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // Latin-1 "é" (0xE9) is no UTF-8.
        p.start("/bin/sh", {"-c", "exec \"$0\" \"$@\" --out \"$(printf 'r\\351.out')\"", QStringLiteral(CYL_CLI),
                            "report", "--db", s.db(), "--system", QString::number(s.f.system), "--report",
                            "key-list", "--format", format});
        const Run r = finish(p);
        QVERIFY2(r.exitCode == 2, said(r));
        QVERIFY2(r.err.contains("encoding"), said(r));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }
}

// Messages that echo a name or a stored value show control characters as
// '?', cut long names, and end after one line.
void TestReportCliEdges::messagesStayOneCleanLine_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("damage");
    const QString hostile = QStringLiteral("x\x1b]0;owned\x07\r\n\x01y");
    QTest::newRow("text to a place that cannot be written") << "text" << QString();
    QTest::newRow("pdf to a place that cannot be written") << "pdf" << QString();
    QTest::newRow("stored pin count with control characters") << "text" << hostile;
    QTest::newRow("stored page number with control characters") << "page" << hostile;
}

void TestReportCliEdges::messagesStayOneCleanLine()
{
    QFETCH(QString, format);
    QFETCH(QString, damage);
    EdgeSystem s;
    QTemporaryDir dir;
    QStringList args = s.base("key-list");
    if (damage.isEmpty()) {
        // A missing folder, then a name of 100,000 characters with a
        // terminal's title sequence in it.
        const QString name = dir.filePath("missing/\x1b]0;owned\x07\r") + QString(100000, 'n');
        args << "--format" << format << "--out" << name;
    } else if (format == "page") {
        sql("UPDATE Patterns SET PageNumber = ? WHERE Label LIKE 'AA1 %'", {damage});
    } else {
        setPins(damage);
    }
    const Run r = cli(args);
    QVERIFY2(r.exitCode == 1, said(r));
    QVERIFY2(!hasControl(r.err, "\n"), said(r));
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.size() < 400, said(r));
    QCOMPARE(r.out, QString());
}

// A store with a hundred findings of damage says the first few and how many
// more there are.
void TestReportCliEdges::damagedStoreShowsAFewFindings()
{
    QTemporaryDir dir;
    const QString path = copyDeliveredStore(dir.path());
    // A table of a hundred and twenty pages whose root page is emptied: every
    // page under it is a finding of its own.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE Junk (x TEXT)"));
        QVERIFY(q.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) "
                       "INSERT INTO Junk SELECT printf('%.3000c', 'x') FROM n"));
        QVERIFY(q.exec("SELECT rootpage FROM sqlite_master WHERE name = 'Junk'") && q.next());
        const int root = q.value(0).toInt();
        QVERIFY(q.exec("PRAGMA page_size") && q.next());
        const int pageSize = q.value(0).toInt();
        db.close();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(qint64(root - 1) * pageSize));
        // An empty leaf table page.
        const char leaf[8] = {0x0d, 0, 0, 0, 0, char(pageSize >> 8 & 0xff), char(pageSize & 0xff), 0};
        QCOMPARE(f.write(leaf, 8), qint64(8));
    }
    QSqlDatabase::removeDatabase("maker");

    const Run r = cli({"--db", path, "--system", "1", "--report", "key-list"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith("cylindra-cli: cannot open the store " + path +
                              ": database disk image is malformed\n"),
             said(r));
    QVERIFY2(r.err.count('\n') == 2, said(r));
    QVERIFY2(r.err.contains(QRegularExpression("and [0-9]+ more findings\\.?\\n$")), said(r));
    QVERIFY2(r.err.size() < 600, said(r));
}

// Stored texts reach the text form with their control characters shown as
// '?': a company name cannot retitle the terminal, nor a CR or a NUL break
// the layout.
void TestReportCliEdges::textReportsShowNoControlCharacters()
{
    EdgeSystem s;
    s.f.setCompany(QStringLiteral("Acme\x1b]0;owned\x07 Locks"));
    s.f.labelKey(s.f.cutsAt(1, 3), "AA3", "LAB", QStringLiteral("Back\rdoor") + QChar(0) + "\x1b[2J" +
                                                  QChar(0x9b) + "end");
    s.f.addUser(QStringLiteral("Bell\x07"), "Amy", "LAB");
    for (const QStringList& report :
         QList<QStringList>{{"key-list"}, {"pinning", "--all"}, {"doors-by-key", "--all"},
                            {"key-issue", "--all"}, {"keys-by-users", "--all"}}) {
        const Run r = cli(s.base(report.first()) + report.mid(1));
        QVERIFY2(r.exitCode == 0, said(r));
        QVERIFY2(!hasControl(r.out, "\n\f"), qPrintable(report.first()));
        QVERIFY2(r.out.contains("Acme?]0;owned? Locks"), qPrintable(report.first()));
    }
    const Run list = cli(s.base("key-list"));
    QVERIFY2(list.out.contains("Back?door??[2J?end"), qPrintable(list.out));
}

QTEST_MAIN(TestReportCliEdges)
#include "tst_reportcliedges.moc"
