/*
 * Runs the init and copy commands, which make a store or move one between the file and server
 * backends. Both go through copyAndReport except when init targets a file: there the delivered
 * store is made in place. For a server location, init builds the delivered file in a temporary
 * folder and copies it across without printing the table lines. copyAndReport prints each table's
 * row count and digest, and on a failure it still prints the lines it has before the error.
 */
#include "ServerCommands.h"

#include "Arguments.h"

#include "store/Backend.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreCopy.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace cli {

const char* const serverUsageText =
    "  cylindra-cli init --db LOCATION\n"
    "      Makes a store with the delivered account in a new file or in an\n"
    "      empty database.\n"
    "  cylindra-cli copy --from LOCATION --to LOCATION\n"
    "      Copies a whole store into a new file or an empty database in one\n"
    "      transaction, compares every table's rows and digest with the\n"
    "      source's, prints them, and keeps the copy only when all are the same.\n"
    "      A LOCATION is a store file or a PostgreSQL URI in libpq's syntax,\n"
    "      postgresql://user@host:port/dbname?sslmode=... (keep a password in\n"
    "      ~/.pgpass; none is ever shown).\n";

namespace {

// The output is flushed at once, so it keeps its place relative to the failure messages written to
// stderr.
void writeOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString tableLine(const store::TableCheck& check)
{
    // The table name is left-aligned in 12 columns (the width is negative) and the row count
    // right-aligned in 8, so the lines form columns.
    QString line = QStringLiteral("%1 %2 rows  sha256 %3")
                       .arg(check.table, -12)
                       .arg(check.sourceRows, 8)
                       .arg(QString::fromLatin1(check.sourceDigest));
    // The ending depends on the check. An empty copied digest means the copy was never read back,
    // a match says so, and a mismatch shows the copy's own row count and digest.
    if (check.copiedDigest.isEmpty())
        return line + QStringLiteral("  not read back\n");
    if (check.matches())
        return line + QStringLiteral("  same in the copy\n");
    return line + QStringLiteral("  the copy has %1 rows, sha256 %2\n")
                      .arg(check.copiedRows)
                      .arg(QString::fromLatin1(check.copiedDigest));
}

// Copies and reports; `say` tells whether the table lines are printed.
int copyAndReport(const QString& from, const QString& to, bool say)
{
    const store::CopyReport report = store::copyStore(from, to);
    qint64 rows = 0;
    QString lines;
    for (const store::TableCheck& check : report.tables) {
        lines += tableLine(check);
        rows += check.sourceRows;
    }
    // When the copy fails, the table lines already gathered are printed first, so the table that
    // differs can be seen above the error.
    if (!report.ok()) {
        if (!report.tables.isEmpty())
            writeOut(lines);
        return failure(report.error);
    }
    // The row total is the sum of the source rows across every table.
    if (say)
        // One pass: a URI is full of '%'.
        writeOut(lines + QStringLiteral("copied %1 tables, %2 rows, from %3 to %4 in %5 ms\n")
                             .arg(QString::number(report.tables.size()), QString::number(rows),
                                  shown(store::shownLocation(from)), shown(store::shownLocation(to)),
                                  QString::number(report.milliseconds)));
    return exitOk;
}

} // namespace

int initStore(const QMap<QString, QString>& options)
{
    const QString location = options.value(QStringLiteral("db"));
    const QString password = QStringLiteral(CYL_ADMIN_PASSWORD);
    QString error;
    if (store::backendOf(location) == store::Backend::File) {
        if (!store::createDeliveredStore(location, password, &error))
            return failure(error);
    } else {
        // The delivered file is made as the build makes it, then copied:
        // one schema, one account row, and copy's own checks.
        QTemporaryDir folder;
        // The temporary folder and the file made in it are removed when folder goes out of scope,
        // which is after the copy below.
        if (!folder.isValid())
            return failure(QStringLiteral("no temporary folder: ") + folder.errorString());
        const QString file = folder.filePath(QString::fromLatin1(store::storeFileName));
        if (!store::createDeliveredStore(file, password, &error))
            return failure(error);
        // say is false here, so a successful copy prints only the "made a new store" line, while a
        // failed one still shows its table lines and error.
        if (const int code = copyAndReport(file, location, false); code != exitOk)
            return code;
    }
    writeOut(QStringLiteral("made a new store at %1\n").arg(shown(store::shownLocation(location))));
    return exitOk;
}

int copyStore(const QMap<QString, QString>& options)
{
    return copyAndReport(options.value(QStringLiteral("from")), options.value(QStringLiteral("to")), true);
}

} // namespace cli
