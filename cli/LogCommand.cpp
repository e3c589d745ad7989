/*
 * Prints the store's change log, one entry per line or as a JSON array, or checks the log's hash
 * chain with --verify. The store is opened read-only, and every store error becomes exit status 1.
 * In text, typed values are shown on one line with their controls replaced. A broken chain, found
 * by the verify check, also exits with 1.
 */
#include "LogCommand.h"

#include "Arguments.h"

#include "store/ChangeLog.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace cli {
namespace {

void writeOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// A value on one line: typed texts may hold line breaks and terminal
// controls, which are shown as '?'.
QString shownValue(const QString& value)
{
    // An empty value prints as "(none)". Any other value is quoted and passes through shownText at
    // its full length, so nothing is cut but controls are replaced.
    return value.isEmpty() ? QStringLiteral("(none)")
                           : QLatin1Char('"') + store::shownText(value, value.size()) + QLatin1Char('"');
}

QString entryLine(const store::ChangeEntry& e)
{
    // The table, record, field and account are passed through shownText too, and an empty account
    // shows as "-". Only the first 16 characters of the hash are printed; JSON carries both full
    // hashes.
    return QStringLiteral("#%1 %2 %3: %4 / %5 / %6: %7 -> %8 [%9]\n")
        .arg(QString::number(e.number), e.time,
             e.account.isEmpty() ? QStringLiteral("-") : store::shownText(e.account, e.account.size()),
             store::shownText(e.table, e.table.size()), store::shownText(e.record, e.record.size()),
             store::shownText(e.field, e.field.size()), shownValue(e.before), shownValue(e.after),
             e.hash.left(16));
}

QJsonObject entryObject(const store::ChangeEntry& e)
{
    return {{"number", e.number},       {"time", e.time},     {"account", e.account},
            {"table", e.table},         {"record", e.record}, {"field", e.field},
            {"before", e.before},       {"after", e.after},   {"previousHash", e.previousHash},
            {"hash", e.hash}};
}

QJsonObject headObject(const store::ChangeLogHead& head)
{
    return {{"number", head.number}, {"hash", head.hash}};
}

int verify(bool json)
{
    const store::ChainCheck check = store::verifyChangeLog();
    if (json) {
        // firstBad and problem are added only when the chain is broken. The exit status follows
        // whole, for JSON and text alike.
        QJsonObject out{{"whole", check.whole}, {"entries", check.entries}, {"head", headObject(check.head)}};
        if (!check.whole) {
            out.insert("firstBad", check.firstBad);
            out.insert("problem", check.problem);
        }
        writeOut(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Indented)));
    } else if (check.whole) {
        writeOut(QStringLiteral("The change log is whole: %1 entries.\n%2: %3\nFull hash: %4\n")
                     .arg(check.entries)
                     .arg(QLatin1String(store::changeLogHeadCaption), store::changeLogHeadText(check.head),
                          check.head.hash));
    } else {
        writeOut(QStringLiteral("The change log is broken at entry %1: %2.\n").arg(check.firstBad).arg(check.problem));
    }
    return check.whole ? exitOk : exitFailure;
}

} // namespace

int logCommand(const QMap<QString, QString>& options)
{
    const QString format = options.value("format", QStringLiteral("text"));
    // Unlike the ledger reports, the log offers no csv form.
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return usage(QStringLiteral("--format is text or json"),
                     "Usage:\n  cylindra-cli log --db FILE [--verify] [--format text|json]\n");
    const bool json = format == QLatin1String("json");
    const QString path = options.value("db");
    QString error;
    // Reading only: a read-only file serves, and nothing is added to it.
    if (!store::Store::open(path, &error, store::Store::Access::ReadOnly))
        return failure(QStringLiteral("cylindra-cli: cannot open the store %1: %2").arg(shown(path), error));
    try {
        // --verify is a switch: it is present with an empty value, so only its presence is tested.
        if (options.contains("verify"))
            return verify(json);
        const QList<store::ChangeEntry> entries = store::changeLog();
        if (json) {
            QJsonArray array;
            for (const store::ChangeEntry& e : entries)
                array.append(entryObject(e));
            writeOut(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
        } else {
            QString text;
            for (const store::ChangeEntry& e : entries)
                text += entryLine(e);
            writeOut(text);
        }
    } catch (const store::StoreError& e) {
        return failure(e.description());
    }
    return exitOk;
}

} // namespace cli
