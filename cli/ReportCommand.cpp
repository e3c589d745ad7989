/*
 * Runs the report command from raw argv to printed output. reportMain rejects any argument that
 * does not survive a round trip through the file system's encoding, and parseRequest checks the
 * options and turns them into a Request. runReport then opens the store read-only, picks keys
 * through chooseKeys or users through chooseUsers, and captures the chosen report in a body
 * function. The store is closed before anything is written. The body is then printed to text or
 * PDF, and outKind and writeText decide whether --out is replaced whole or written through. When
 * nothing would be printed, no file is left at --out.
 */
#include "ReportCommand.h"

#include "Arguments.h"

#include "reports/PainterReportPrinter.h"
#include "reports/PdfReport.h"
#include "reports/PrintList.h"
#include "reports/ReportData.h"
#include "reports/ReportText.h"
#include "reports/Reports.h"
#include "reports/Selection.h"
#include "reports/TextReportPrinter.h"
#include "store/ReportRows.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

// main.cpp's fullUsage joins this text with the other commands' usage, so its lines keep the same
// two-space indent as theirs.
const char* const reportUsageText =
    "  cylindra-cli report --db FILE --system N --report KIND\n"
    "                      [--keys ID,ID,...|--users \"Lastname Firstname\",...|--all]\n"
    "                      [--format text|pdf] [--out FILE] [--date YYYY-MM-DD]\n"
    "      KIND: key-issue, key-list, pinning, doors-by-key or keys-by-users.\n"
    "      key-issue, pinning and doors-by-key print the keys of --keys (Key IDs)\n"
    "      or --all; keys-by-users the key users of --users or --all; key-list\n"
    "      prints every key with a Key ID and takes neither. The text goes to\n"
    "      stdout unless --out names a file; pdf needs --out. --date fixes the\n"
    "      date printed in the headers (today by default). With --all the\n"
    "      pinning chart takes the first 600 keys and says so on stderr.\n"
    "      Exit status: 0 printed, 1 failed, 2 bad usage, 3 nothing to print\n"
    "      (said on stderr; no file is left at --out).\n";

namespace {

// Shows only this command's usage. The joined text is built once on the first call and kept
// static, so the pointer handed to cli::usage stays valid.
int usage(const QString& problem)
{
    static const QByteArray text = QByteArray("Usage:\n") + reportUsageText;
    return cli::usage(problem, text.constData());
}

enum class Kind { KeyIssue, KeyList, Pinning, DoorsByKey, KeysByUsers };

// The checked command line. keys is set only for a key report without --all, and users only for
// keys-by-users without --all. An empty out means standard output, and date is today unless --date
// was given.
struct Request {
    QString db;
    int system = 0;
    Kind kind = Kind::KeyList;
    QString kindName;
    bool all = false;
    std::optional<QStringList> keys;
    std::optional<QStringList> users;
    bool pdf = false;
    QString out;
    QDate date;
};

// The items of a comma-separated list, leading blanks dropped; none when an
// item is empty.
std::optional<QStringList> listItems(const QString& value)
{
    QStringList items;
    for (QString item : value.split(QLatin1Char(','))) {
        while (item.startsWith(QLatin1Char(' ')))
            item.remove(0, 1);
        // An empty value splits into one empty item, so an empty --keys or --users is refused too.
        // For example, "A1, B2" gives A1 and B2, while "A1,,B2" or a trailing comma gives none.
        if (item.isEmpty())
            return std::nullopt;
        items << item;
    }
    return items;
}

// Reads the options; on bad usage returns the problem in *problem.
std::optional<Request> parseRequest(const QStringList& args, QString* problem)
{
    Request r;
    // Lists the options that take a value, then the lone flag --all, then the three options every
    // run reads without checking that they are present.
    static const Command report{"report",
                                {"db", "system", "report", "keys", "users", "format", "out", "date"},
                                {"all"},
                                {"db", "system", "report"}};
    const auto options = readCommand(report, args, problem);
    if (!options)
        return std::nullopt;
    r.all = options->contains("all");
    r.db = options->value("db");
    // Only a whole number passes; the text it returns is what toInt converts.
    const std::optional<QString> system = wholeNumberText(options->value("system"));
    if (!system) {
        *problem =
            QStringLiteral("--system takes a whole number, not '%1'").arg(shown(options->value("system")));
        return std::nullopt;
    }
    r.system = system->toInt();

    // A name matches its kind only exactly. Any other --report value, including a different case,
    // leaves known false.
    static const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"key-issue", Kind::KeyIssue},
                 {"key-list", Kind::KeyList},
                 {"pinning", Kind::Pinning},
                 {"doors-by-key", Kind::DoorsByKey},
                 {"keys-by-users", Kind::KeysByUsers}};
    r.kindName = options->value("report");
    bool known = false;
    for (const auto& k : kinds) {
        if (r.kindName == QLatin1String(k.name)) {
            r.kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        *problem = QStringLiteral(
                       "--report is key-issue, key-list, pinning, doors-by-key or keys-by-users, not '%1'")
                       .arg(shown(r.kindName));
        return std::nullopt;
    }

    // The three key reports choose keys by Key ID and keys-by-users chooses key users by name,
    // while key-list takes no choice at all. choices counts how many of --all, --keys and --users
    // were given.
    const bool keyReport = r.kind == Kind::KeyIssue || r.kind == Kind::Pinning || r.kind == Kind::DoorsByKey;
    const int choices = int(r.all) + int(options->contains("keys")) + int(options->contains("users"));
    if (r.kind == Kind::KeyList) {
        if (choices > 0) {
            *problem = QStringLiteral(
                "key-list prints every key with a Key ID; it takes no --keys, --users or --all");
            return std::nullopt;
        }
    } else {
        const char* listOption = keyReport ? "keys" : "users";
        const char* otherOption = keyReport ? "users" : "keys";
        // The checks run in this order, so each mistake gets the most specific message. For
        // pinning, --users is refused as the wrong list, "--keys A1 --all" is refused as
        // exclusive, and giving neither (choices 0) is refused as needing one.
        if (options->contains(QLatin1String(otherOption))) {
            *problem = QStringLiteral("%1 takes --%2 or --all, not --%3")
                           .arg(r.kindName, QLatin1String(listOption), QLatin1String(otherOption));
            return std::nullopt;
        }
        if (r.all && options->contains(QLatin1String(listOption))) {
            *problem = QStringLiteral("--%1 and --all exclude each other; give one of them")
                           .arg(QLatin1String(listOption));
            return std::nullopt;
        }
        if (choices != 1) {
            *problem =
                QStringLiteral("%1 needs either --%2 or --all").arg(r.kindName, QLatin1String(listOption));
            return std::nullopt;
        }
        if (!r.all) {
            const auto items = listItems(options->value(QLatin1String(listOption)));
            if (!items) {
                *problem = QStringLiteral("--%1 holds an empty entry").arg(QLatin1String(listOption));
                return std::nullopt;
            }
            (keyReport ? r.keys : r.users) = *items;
        }
    }

    const QString format = options->value("format", QStringLiteral("text"));
    if (format != QLatin1String("text") && format != QLatin1String("pdf")) {
        *problem = QStringLiteral("--format is text or pdf, not '%1'").arg(shown(format));
        return std::nullopt;
    }
    r.pdf = format == QLatin1String("pdf");
    // An empty out stands for standard output from here on, so "--out=" with no name has to be
    // refused rather than silently printing to stdout.
    if (options->contains("out") && options->value("out").isEmpty()) {
        *problem = QStringLiteral("--out needs the name of a file");
        return std::nullopt;
    }
    r.out = options->value("out");
    if (r.pdf && r.out.isEmpty()) {
        *problem = QStringLiteral("--format pdf needs --out FILE");
        return std::nullopt;
    }

    r.date = QDate::currentDate();
    if (options->contains("date")) {
        // The pattern and the parse must both pass. The pattern pins the form to four, two and two
        // digits, and the parse refuses a day that does not exist, such as a 30th of February.
        static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        const QString text = options->value("date");
        r.date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!form.match(text).hasMatch() || !r.date.isValid()) {
            *problem = QStringLiteral("--date takes a date as YYYY-MM-DD, not '%1'").arg(shown(text));
            return std::nullopt;
        }
    }
    return r;
}

// The print list of a key report as its window would hold it: Add To of
// each Key ID given, in the list's sorted order (the pinning chart keeps the
// order given); or Add All for --all. On an unknown Key ID returns the
// message in *problem.
std::optional<reports::KeyPrintList> chooseKeys(const Request& r, const reports::ReportSystem& system,
                                                QString* problem)
{
    // The window decides which keys become candidates. The same Key ID can be a candidate for one
    // report and not for another.
    const reports::KeyWindow window = r.kind == Kind::KeyIssue  ? reports::KeyWindow::KeyIssue
                                      : r.kind == Kind::Pinning ? reports::KeyWindow::Pinning
                                                                : reports::KeyWindow::DoorsByKey;
    const std::vector<store::LabelledPatternRow> patterns = store::labelledPatterns(system.number);
    reports::KeyPrintListFill fill(window, patterns, system.pinCount);
    if (r.all) {
        fill.addAll();
        return fill.result();
    }
    for (const QString& id : *r.keys) {
        const int row = reports::keyIdRow(fill.candidates(), id);
        // An ID with no candidate row is reported in one of two ways. If the ID has at most 12
        // characters and a pattern of the system shares its label column, it is reported as a
        // master-level key. Otherwise the system is said to have no such key.
        if (row < 0) {
            // A key of that Key ID that is no candidate is a master the
            // pinning chart leaves out.
            const bool masterOnly =
                store::characterCount(id) <= 12 &&
                std::any_of(patterns.begin(), patterns.end(), [&id](const store::LabelledPatternRow& p) {
                    return store::labelColumn(p.label) == store::labelColumn(id);
                });
            *problem = masterOnly
                           ? QStringLiteral("Key ID '%1' belongs to a master-level key; the pinning chart "
                                            "takes keys that are not masters")
                                 .arg(shown(id))
                           : QStringLiteral("key system %1 has no key with the Key ID '%2'")
                                 .arg(system.number)
                                 .arg(shown(id));
            return std::nullopt;
        }
        // The row indexes patterns as well as the candidates. When addTo refuses a key, the
        // message is built from that pattern's label and the run stops before any output.
        if (!fill.addTo(row)) {
            *problem = reports::pinningFullText(patterns[size_t(row)].label);
            return std::nullopt;
        }
    }
    return fill.result();
}

std::optional<QStringList> chooseUsers(const Request& r, const reports::ReportSystem& system,
                                       QString* problem)
{
    const std::vector<reports::Candidate> candidates =
        reports::userCandidates(store::keyUserRows(system.number));
    reports::SortedList printList;
    // Every candidate row is accepted. For users there is no filter like the key windows have.
    const auto any = [](int) { return true; };
    if (r.all) {
        reports::addAll(candidates, printList, any);
        return printList.entries();
    }
    // Each name is looked up in the Lastname Firstname form. The first name that matches no
    // candidate ends the whole choice with a message, so nothing is printed for the others.
    for (const QString& name : *r.users) {
        const int row = reports::userRow(candidates, name);
        if (row < 0) {
            *problem = QStringLiteral("key system %1 has no key user '%2' (Lastname Firstname)")
                           .arg(system.number)
                           .arg(shown(name));
            return std::nullopt;
        }
        reports::addTo(candidates, row, printList, any);
    }
    return printList.entries();
}

// Writes all of bytes to a descriptor; false with errno set on failure.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    // A short write moves done forward and loops, and EINTR retries the same bytes. Any other
    // error, or a write of zero bytes, returns false, so the loop cannot spin forever.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Turns an errno value into the C library's message text, decoded from the local 8-bit encoding.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Where --out leads. A regular file (or none yet) is written whole beside
// its place and then put there. A FIFO or a character device (a pipe to
// another program, /dev/null, a terminal) cannot be replaced without
// destroying it, so text is written through it; anything else is refused.
enum class OutKind { File, WriteThrough };

// stat follows symbolic links, so a link to a FIFO is treated as the FIFO. ENOENT is the only stat
// failure that lets the run go on. Any other failure, such as a missing permission on a folder,
// ends it here before the store is opened.
std::optional<OutKind> outKind(const Request& r, QString* problem)
{
    const QByteArray name = QFile::encodeName(r.out);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        // Nothing there yet: the file is made.
        if (error == ENOENT)
            return OutKind::File;
        *problem = QStringLiteral("cannot write %1: %2").arg(shown(r.out), systemError(error));
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return OutKind::File;
    // A FIFO or a device is accepted only for text. A PDF is written whole and then moved into
    // place, which a FIFO or device cannot take.
    if ((S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) && !r.pdf)
        return OutKind::WriteThrough;
    *problem = r.pdf ? QStringLiteral("cannot write %1: it is not a regular file, and a PDF is written "
                                      "whole and then put in its place")
                           .arg(shown(r.out))
                     : QStringLiteral("cannot write %1: it is not a regular file, a FIFO or a character "
                                      "device")
                           .arg(shown(r.out));
    return std::nullopt;
}

// Whether two names lead to one file (through hard or symbolic links).
bool sameFile(const QString& a, const QString& b)
{
    // The two names are compared by device and inode. If either cannot be stat'ed, for example an
    // --out that does not exist yet, they count as different files.
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int writeText(const QString& out, OutKind kind, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (out.isEmpty()) {
        // The report's bytes go straight to the descriptor. Flushing stdio first keeps anything
        // already buffered on stdout ahead of them.
        std::fflush(stdout);
        if (!writeAll(STDOUT_FILENO, bytes))
            return failure(
                QStringLiteral("cannot write the report to standard output: %1").arg(systemError(errno)));
        return exitOk;
    }
    if (kind == OutKind::WriteThrough) {
        // There is no O_CREAT or O_TRUNC, because the FIFO or device already exists. O_NOCTTY
        // keeps a terminal named by --out from becoming the process's controlling terminal.
        const int fd = ::open(QFile::encodeName(out).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return failure(QStringLiteral("cannot write %1: %2").arg(shown(out), systemError(errno)));
        const bool written = writeAll(fd, bytes);
        // errno is saved before close, which may overwrite it, so a failed write still reports its
        // own error.
        const int error = errno;
        // A close failure is reported only when the write itself succeeded. Otherwise the write's
        // saved error is the one shown.
        if (::close(fd) != 0 && written)
            return failure(QStringLiteral("cannot write %1: %2").arg(shown(out), systemError(errno)));
        if (!written)
            return failure(QStringLiteral("cannot write %1: %2").arg(shown(out), systemError(error)));
        return exitOk;
    }
    // QSaveFile writes to a temporary file beside --out and renames it on commit. If the open or
    // the commit fails, whatever file was already at --out stays untouched.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return failure(QStringLiteral("cannot write %1: %2").arg(shown(out), file.errorString()));
    file.write(bytes);
    if (!file.commit())
        return failure(QStringLiteral("cannot write %1: %2").arg(shown(out), file.errorString()));
    return exitOk;
}

int runReport(const Request& r)
{
    // A report written over the store would destroy it, whatever name leads
    // to the store's file.
    if (!r.out.isEmpty() && sameFile(r.out, r.db))
        return failure(
            QStringLiteral("--out names the store %1 itself; choose another file").arg(shown(r.out)));
    // File is also the default for standard output, because writeText handles an empty out before
    // it looks at the kind.
    OutKind outTo = OutKind::File;
    if (!r.out.isEmpty()) {
        QString problem;
        // The checks on --out run before the store is opened, so an output that cannot be written
        // fails without reading anything.
        const std::optional<OutKind> kind = outKind(r, &problem);
        if (!kind)
            return failure(problem);
        outTo = *kind;
    }
    QString error;
    // Opening read-only means no report can change the store. An early failure further down
    // returns with the store still open, and reportMain closes it.
    if (!store::Store::open(r.db, &error, store::Store::Access::ReadOnly))
        return failure(QStringLiteral("cannot open the store %1: %2").arg(shown(r.db), error));

    const std::optional<reports::ReportSystem> system = reports::reportSystem(r.system);
    if (!system)
        return failure(QStringLiteral("the store %1 holds no key system %2").arg(shown(r.db)).arg(r.system));
    const reports::ReportHeading heading{reports::programTitleFromStore(), system->row.systemName, r.date};

    // Everything is read before anything is written.
    std::function<void(reports::ReportPrinter&)> body;
    QString problem;
    QString note;
    // Why a report that prints nothing has nothing to print.
    QString nothing = QStringLiteral("no key or key user is chosen");
    // By default, nothing reports that no key or user is chosen. Only key-issue with a non-empty
    // print list replaces it, because there the keys were chosen yet the chart can still come out
    // empty.
    switch (r.kind) {
    case Kind::KeyList: {
        const reports::KeyListInput in = reports::keyListInput(*system, heading);
        // Each case captures its input by value, so the body can still print after the store is
        // closed below.
        body = [in](reports::ReportPrinter& p) { reports::printKeyListChart(p, in); };
        break;
    }
    case Kind::KeyIssue:
    case Kind::Pinning:
    case Kind::DoorsByKey: {
        const std::optional<reports::KeyPrintList> choice = chooseKeys(r, *system, &problem);
        if (!choice)
            return failure(problem);
        note = choice->note;
        if (r.kind == Kind::KeyIssue && !choice->printList.isEmpty())
            nothing = reports::keyIssueNothingText;
        if (r.kind == Kind::KeyIssue) {
            const auto in = reports::keyIssueInput(*system, heading, choice->printList);
            body = [in](reports::ReportPrinter& p) { reports::printKeyIssueChart(p, in); };
        } else if (r.kind == Kind::Pinning) {
            // The pinning chart takes the pinning list that chooseKeys built, not printList, along
            // with the system's lock brand.
            const auto in = reports::pinningInput(*system, heading, choice->pinning, system->row.lockBrand);
            body = [in](reports::ReportPrinter& p) { reports::printPinningChart(p, in); };
        } else {
            const auto in = reports::doorsByKeyInput(*system, heading, choice->printList);
            body = [in](reports::ReportPrinter& p) { reports::printDoorsByKey(p, in); };
        }
        break;
    }
    case Kind::KeysByUsers: {
        const std::optional<QStringList> users = chooseUsers(r, *system, &problem);
        if (!users)
            return failure(problem);
        const auto in = reports::keysByUsersInput(*system, heading, *users);
        body = [in](reports::ReportPrinter& p) { reports::printKeysByUsers(p, in); };
        break;
    }
    }
    // The store is closed before any output is written. A --out that names another path to the
    // store was already refused, and nothing reads the store after this point.
    store::Store::close();
    // The note comes from the key choice, for example the stderr message that the usage text
    // promises when --all caps the pinning chart.
    if (!note.isEmpty())
        writeErr(QStringLiteral("cylindra-cli: ") + note);

    // A script must never take an older file for this run's report.
    auto printedNothing = [&]() {
        // Every route through here exits with exitNothing and leaves no file at --out. If an older
        // file there cannot be removed, the run reports a failure instead, so that file is never
        // taken for this run's output.
        QString text = QStringLiteral("cylindra-cli: nothing to print: ") + nothing;
        if (!r.out.isEmpty()) {
            if (QFileInfo::exists(r.out) && !QFile::remove(r.out))
                return failure(QStringLiteral("nothing to print: %1, and the older %2 could not be removed")
                                   .arg(nothing, shown(r.out)));
            text += QStringLiteral("; %1 was not written").arg(shown(r.out));
        }
        writeErr(text);
        return exitNothing;
    };
    // printsAnything is asked before any output is made. A text report with nothing to print
    // therefore never creates or truncates --out, and never writes to stdout.
    if (!reports::printsAnything(body))
        return printedNothing();
    if (!r.pdf) {
        reports::TextReportPrinter printer;
        body(printer);
        return writeText(r.out, outTo, printer.text());
    }
    // The PDF's title joins the program title and the system name with " - ".
    const reports::PdfResult result =
        reports::writePdf(r.out, heading.programTitle + QStringLiteral(" - ") + heading.systemName, body);
    if (!result.ok)
        return failure(result.error);
    // A PDF of zero pages counts as nothing printed. printedNothing then removes whatever file is
    // at --out.
    if (result.pages == 0)
        return printedNothing();
    return exitOk;
}

// Qt's own notes (a runtime folder not set, a font substituted) are not the
// command's output; only its failures reach stderr.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Warnings, debug and info messages are dropped. Critical and fatal ones reach stderr.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        writeErr(message);
}

} // namespace

// This runs before any application object exists, because main hands argv straight over when
// argv[1] is "report".
int reportMain(int argc, char* argv[])
{
    // No window is ever shown; the PDF form still needs fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable above and this handler are both set before the QGuiApplication is
    // made. The platform is chosen when the object is constructed, and the handler then also
    // filters the messages it prints while starting.
    qInstallMessageHandler(quietQtMessages);
    QGuiApplication app(argc, argv);
    // Qt reads arguments as text in the file system's encoding; bytes that
    // are not would name another file, or a Key ID no store holds.
    for (int i = 2; i < argc; ++i) {
        // Arguments start at index 2, which skips the program name and "report". An argument whose
        // bytes do not survive decoding and re-encoding unchanged is refused as bad usage.
        const QByteArray raw(argv[i]);
        if (QFile::encodeName(QFile::decodeName(raw)) != raw)
            return usage(QStringLiteral("argument '%1' is not text in the file system's encoding")
                             .arg(shown(QFile::decodeName(raw))));
    }
    // Dropping two entries matches the loop above, so only the command's own options reach
    // parseRequest.
    const QStringList args = QCoreApplication::arguments().mid(2);
    QString problem;
    const std::optional<Request> request = parseRequest(args, &problem);
    if (!request)
        return usage(problem);
    int code = exitFailure;
    // A StoreError thrown while reading becomes an ordinary failure with its description.
    // Store::close then runs on every path, including failures that return inside runReport after
    // the store was opened.
    try {
        code = runReport(*request);
    } catch (const store::StoreError& e) {
        code = failure(e.description());
    }
    store::Store::close();
    return code;
}

} // namespace cli
