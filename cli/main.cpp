// cylindra-cli: creates a key system from the command line and exports the
// patterns of one, working on the same store file as the program.

#include "Arguments.h"
#include "Export.h"
#include "LedgerCommands.h"
#include "LogCommand.h"
#include "ReportCommand.h"
#include "ServerCommands.h"

#include "keying/Checks.h"
#include "keying/Parameters.h"
#include "keying/SystemWriter.h"
#include "store/Queries.h"
#include "store/Backend.h"
#include "store/Recordset.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using cli::exitFailure;
using cli::exitOk;
using cli::failure;
using cli::writeErr;

// The usage text of the create, export and log commands. fullUsage adds the server, report and
// ledger commands to it.
const char* const usageText =
    "Usage:\n"
    "  cylindra-cli create --db FILE --name TEXT [--address TEXT] [--brand TEXT]\n"
    "                      [--min N] [--max N] [--safety N] [--pins N]\n"
    "                      [--increment N] --master DIGITS\n"
    "  cylindra-cli export --db FILE --system N [--format csv|json]\n"
    "  cylindra-cli log --db FILE [--verify] [--format text|json]\n"
    "\n"
    "create  writes a new key system and prints its number.\n"
    "export  prints every pattern of system N in stored order.\n"
    "log     prints the change log; --verify checks its chain of hashes and prints\n"
    "        its head (exit 0) or names the first entry changed, removed or\n"
    "        reordered (exit 1).\n"
    "N is a whole number. Neither command creates a file: --db names an existing store.\n";

// The whole usage: this file's commands and the report command.
const QByteArray& fullUsage()
{
    // The joined text is built once on the first call, and the reference returned stays valid for
    // the whole run.
    static const QByteArray text =
        QByteArray(usageText) + cli::serverUsageText + cli::reportUsageText + cli::ledgerUsageText;
    return text;
}

int usage(const QString& problem = {})
{
    // With no problem given, as when no command was named, only the usage text is passed on.
    return cli::usage(problem, fullUsage().constData());
}

void writeOut(const QByteArray& bytes)
{
    // Writes raw bytes so that the export's UTF-8 and a system number go out unchanged, flushed at
    // once.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

bool openStore(const QString& path, store::Store::Access access)
{
    QString error;
    if (store::Store::open(path, &error, access))
        return true;
    // The location is shown through shownLocation and shown, the same form the other commands use
    // to name a store.
    writeErr(QStringLiteral("cylindra-cli: cannot open the store %1: %2")
                 .arg(cli::shown(store::shownLocation(path)), error));
    return false;
}

// The window's sentence of a side warning, without its question about the
// OK and Cancel buttons, which a command line does not have.
QString warningText(QString text)
{
    // The window's text ends with this CRLF-led question. If it is there, it is cut, and what is
    // left is trimmed and prefixed with "warning: ".
    const QLatin1String question("\r\n Press OK to Continue, Cancel to Reenter Master.");
    if (text.endsWith(question))
        text.chop(question.size());
    return QStringLiteral("warning: ") + text.trimmed();
}

int create(const QMap<QString, QString>& options)
{

    keying::CreationFields fields;
    fields.systemName = options.value("name");
    fields.systemAddress = options.value("address");
    fields.lockBrand = options.value("brand");
    fields.masterKey = options.value("master");
    // Each number is taken as a whole number only, then held in its range
    // as the window holds a typed one.
    const struct {
        // Each entry ties an option to its field kind and to the field text that the option fills.
        const char* option;
        keying::FieldKind kind;
        QString* text;
    } numeric[] = {
        {"min", keying::FieldKind::MinimumPin, &fields.minimumPin},
        {"max", keying::FieldKind::MaximumPin, &fields.maximumPin},
        {"safety", keying::FieldKind::SafetyFactor, &fields.safetyFactor},
        {"pins", keying::FieldKind::NumberOfPins, &fields.numberOfPins},
        {"increment", keying::FieldKind::Increment, &fields.increment},
    };
    // keepInRange runs on every numeric field, whether it was given or not. An absent option is
    // left to whatever keepInRange makes of the field's empty text.
    for (const auto& field : numeric) {
        const QString option = QLatin1String(field.option);
        if (options.contains(option)) {
            const QString typed = options.value(option);
            const std::optional<QString> whole = cli::wholeNumberText(typed);
            if (!whole)
                return usage(
                    QStringLiteral("--%1 takes a whole number, not '%2'").arg(option, cli::shown(typed)));
            *field.text = *whole;
        }
        *field.text = keying::keepInRange(field.kind, *field.text).text;
    }
    // The creation window's boxes take no more than this; the brand box
    // takes what a line of text can hold.
    const struct {
        // The limits are counted in QString units and checked before the store is opened. Too long
        // a name or master key fails without touching the store.
        const char* what;
        const QString* text;
        qsizetype limit;
    } lengths[] = {
        {"system name", &fields.systemName, 50},
        {"address", &fields.systemAddress, 50},
        {"lock brand", &fields.lockBrand, 32767},
        {"master key", &fields.masterKey, 12},
    };
    for (const auto& field : lengths) {
        if (field.text->size() > field.limit)
            return failure(QStringLiteral("the %1 is %2 characters long; it may have at most %3")
                               .arg(QLatin1String(field.what))
                               .arg(field.text->size())
                               .arg(field.limit));
    }

    // The store is opened read-write only after every option has passed. The checks and the
    // creation below both run against it.
    if (!openStore(options.value("db"), store::Store::Access::ReadWrite))
        return exitFailure;

    const keying::CreateChecks checks = keying::checkCreate(fields);
    // A check failure stops the run with exit 1. A notice and the warnings only go to stderr, and
    // creation goes on.
    if (checks.failure) {
        writeErr(checks.failure->text);
        return exitFailure;
    }
    if (checks.notice)
        writeErr(warningText(checks.notice->text));
    for (const QString& warning : checks.warnings)
        writeErr(warningText(warning));

    keying::CreateOptions createOptions;
    // Typing a brand is what leaves the window's brand field, so the rule runs
    // only for a brand that was given.
    createOptions.applyBrandRule = options.contains("brand");
    const keying::CreateResult result = keying::createSystem(fields, createOptions);
    // On a failure the fixed creation error text and the detailed error are written as two
    // separate stderr lines.
    if (!result.ok) {
        writeErr(QString::fromLatin1(keying::creationErrorText));
        writeErr(result.error);
        return exitFailure;
    }
    // The new system's number is the only thing written to stdout, so a script can read it
    // directly.
    writeOut(QByteArray::number(result.systemNumber) + '\n');
    return exitOk;
}

int exportSystem(const QMap<QString, QString>& options)
{
    // The system number is checked before the store is opened, so bad usage never touches the
    // store.
    const std::optional<QString> systemText = cli::wholeNumberText(options.value("system"));
    if (!systemText)
        return usage(QStringLiteral("--system takes a whole number, not '%1'")
                         .arg(cli::shown(options.value("system"))));
    const int systemNumber = systemText->toInt();
    const QString format = options.value("format", QStringLiteral("csv"));
    if (format != QLatin1String("csv") && format != QLatin1String("json"))
        return usage(QStringLiteral("--format is csv or json"));

    // Reading only: the store is opened so, and a read-only file serves.
    const QString path = options.value("db");
    if (!openStore(path, store::Store::Access::ReadOnly))
        return exitFailure;

    try {
        store::Recordset system = store::queries::keySystem(systemNumber);
        // An empty result for the system number means the store holds no such system. This is a
        // failure (exit 1), not bad usage.
        if (system.Eof())
            return failure(QStringLiteral("the store %1 holds no key system %2")
                               .arg(cli::shown(store::shownLocation(path)), QString::number(systemNumber)));
        // The pin count is read from the system row and passed to exportRow for every pattern.
        const int pins = system.integer(QStringLiteral("NumberOfPins"));

        // Every row of the system in the order it was written.
        store::Recordset patterns = store::Recordset::openWhere(QStringLiteral("Patterns"),
                                                                QStringLiteral("SystemNumber"), systemNumber);
        const bool csv = format == QLatin1String("csv");
        QString csvText;
        QJsonArray json;
        if (csv)
            csvText = cli::csvHeader();
        for (; !patterns.Eof(); patterns.MoveNext()) {
            const cli::ExportRow row = cli::exportRow(
                patterns.text(QStringLiteral("Cuts")), patterns.integer(QStringLiteral("PageNumber")),
                patterns.integer(QStringLiteral("Position")), patterns.boolean(QStringLiteral("Master")),
                patterns.text(QStringLiteral("Label")), patterns.text(QStringLiteral("Department")),
                patterns.text(QStringLiteral("Description")), pins);
            if (csv)
                csvText += cli::csvLine(row);
            else
                json.append(cli::jsonRow(row));
        }
        // All the output is built first and written once. A StoreError partway through the
        // patterns therefore leaves stdout empty.
        writeOut(csv ? csvText.toUtf8() : QJsonDocument(json).toJson(QJsonDocument::Indented));
    } catch (const store::StoreError& e) {
        return failure(e.description());
    }
    return exitOk;
}

// The commands that run on a plain application object; the report
// command makes its own.
struct Entry {
    // run receives the options that readCommand accepted for this command.
    cli::Command command;
    int (*run)(const QMap<QString, QString>& options);
};

// Each entry holds the name, the options that take a value, the flags, and the options every run
// reads. main finds the entry by exact name.
const Entry commands[] = {
    {{"create",
      {"db", "name", "address", "brand", "min", "max", "safety", "pins", "increment", "master"},
      {},
      {"db", "name", "master"}},
     create},
    {{"export", {"db", "system", "format"}, {}, {"db", "system"}}, exportSystem},
    {{"issue", {"db", "system", "key", "unit", "to", "due", "note"}, {}, {"db", "system", "key", "unit", "to"}},
     cli::issueCommand},
    {{"return", {"db", "system", "key", "unit"}, {}, {"db", "system", "key", "unit"}}, cli::returnCommand},
    {{"lost", {"db", "system", "key", "unit"}, {}, {"db", "system", "key", "unit"}}, cli::lostCommand},
    {{"history", {"db", "system", "key", "unit", "user", "format"}, {}, {"db", "system"}}, cli::historyCommand},
    {{"held", {"db", "system", "user", "overdue", "format"}, {}, {"db", "system"}}, cli::heldCommand},
    {{"log", {"db", "format"}, {"verify"}, {"db"}}, cli::logCommand},
    {{"init", {"db"}, {}, {"db"}}, cli::initStore},
    {{"copy", {"from", "to"}, {}, {"from", "to"}}, cli::copyStore},
};

} // namespace

int main(int argc, char* argv[])
{
    // The report command makes its own application object: its PDF form
    // needs the GUI side of Qt.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0)
        return cli::reportMain(argc, argv);
    // The report check above comes before this object is made, so the report command can build its
    // own GUI application instead.
    QCoreApplication app(argc, argv);
    // The program name is dropped. The first remaining item is the command, and the rest are its
    // options.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    // Help goes to stdout with exit 0. Usage after a problem goes through cli::usage instead.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        writeOut(fullUsage());
        return exitOk;
    }
    const auto entry = std::find_if(std::begin(commands), std::end(commands), [&command](const Entry& e) {
        return command == QLatin1String(e.command.name);
    });
    if (entry == std::end(commands))
        return usage(QStringLiteral("unknown command '%1'").arg(cli::shown(command)));
    QString problem;
    const auto options = cli::readCommand(entry->command, args, &problem);
    if (!options)
        return usage(problem);
    const int code = entry->run(*options);
    // The store is closed after every command, including one that returned early after opening it.
    store::Store::close();
    return code;
}
