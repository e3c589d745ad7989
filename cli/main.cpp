// cylindra-cli: creates a key system from the command line and exports the
// patterns of one, working on the same store file as the program.

#include "keying/Checks.h"
#include "keying/Layout.h"
#include "keying/Parameters.h"
#include "keying/SystemWriter.h"
#include "store/Queries.h"
#include "store/Recordset.h"
#include "store/Scramble.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

const char* const usageText =
    "Usage:\n"
    "  cylindra-cli create --db FILE --name TEXT [--address TEXT] [--brand TEXT]\n"
    "                      [--min TEXT] [--max TEXT] [--safety TEXT] [--pins TEXT]\n"
    "                      [--increment TEXT] --master TEXT\n"
    "  cylindra-cli export --db FILE --system N [--format csv|json]\n"
    "\n"
    "create  writes a new key system and prints its number.\n"
    "export  prints every pattern of system N in stored order.\n";

void writeOut(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void writeErr(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

int usage(const QString& problem = {})
{
    if (!problem.isEmpty())
        writeErr(QStringLiteral("cylindra-cli: ") + problem);
    std::fputs(usageText, stderr);
    return exitUsage;
}

// "--name value" or "--name=value" pairs; only the names given are allowed,
// each once.
std::optional<QMap<QString, QString>> parseOptions(const QStringList& args, const QStringList& allowed,
                                                   QString* problem)
{
    QMap<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        QString value;
        bool inlineValue = false;
        if (!name.startsWith(QLatin1String("--"))) {
            *problem = QStringLiteral("unexpected argument '%1'").arg(name);
            return std::nullopt;
        }
        name = name.mid(2);
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        if (!allowed.contains(name)) {
            *problem = QStringLiteral("unknown option '--%1'").arg(name);
            return std::nullopt;
        }
        if (options.contains(name)) {
            *problem = QStringLiteral("option '--%1' given twice").arg(name);
            return std::nullopt;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                *problem = QStringLiteral("option '--%1' needs a value").arg(name);
                return std::nullopt;
            }
            value = args[++i];
        }
        options.insert(name, value);
    }
    return options;
}

bool openStore(const QString& path)
{
    QString error;
    if (store::Store::open(path, &error))
        return true;
    writeErr(QStringLiteral("cylindra-cli: cannot open the store %1: %2").arg(path, error));
    return false;
}

int create(const QStringList& args)
{
    QString problem;
    const auto options = parseOptions(
        args, {"db", "name", "address", "brand", "min", "max", "safety", "pins", "increment", "master"},
        &problem);
    if (!options)
        return usage(problem);
    for (const char* required : {"db", "name", "master"}) {
        if (!options->contains(QLatin1String(required)))
            return usage(QStringLiteral("create needs --%1").arg(QLatin1String(required)));
    }

    keying::CreationFields fields;
    fields.systemName = options->value("name");
    fields.systemAddress = options->value("address");
    fields.lockBrand = options->value("brand");
    fields.masterKey = options->value("master");
    // Each numeric text is held in its range as the window would on typing it.
    const struct {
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
    for (const auto& field : numeric) {
        if (options->contains(QLatin1String(field.option)))
            *field.text = options->value(QLatin1String(field.option));
        *field.text = keying::keepInRange(field.kind, *field.text).text;
    }

    if (!openStore(options->value("db")))
        return exitFailure;

    const keying::CreateChecks checks = keying::checkCreate(fields);
    if (checks.failure) {
        writeErr(checks.failure->text);
        return exitFailure;
    }
    if (checks.notice)
        writeErr(checks.notice->text);
    for (const QString& warning : checks.warnings)
        writeErr(warning);

    keying::CreateOptions createOptions;
    // Typing a brand is what leaves the window's brand field, so the rule runs
    // only for a brand that was given.
    createOptions.applyBrandRule = options->contains("brand");
    const keying::CreateResult result = keying::createSystem(fields, createOptions);
    if (!result.ok) {
        writeErr(QString::fromLatin1(keying::creationErrorText));
        writeErr(result.error);
        return exitFailure;
    }
    writeOut(QByteArray::number(result.systemNumber) + '\n');
    return exitOk;
}

// A CSV field per RFC 4180: quoted when it holds a comma, a quote or a line
// break, with quotes doubled.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int exportSystem(const QStringList& args)
{
    QString problem;
    const auto options = parseOptions(args, {"db", "system", "format"}, &problem);
    if (!options)
        return usage(problem);
    for (const char* required : {"db", "system"}) {
        if (!options->contains(QLatin1String(required)))
            return usage(QStringLiteral("export needs --%1").arg(QLatin1String(required)));
    }
    bool numberOk = false;
    const int systemNumber = options->value("system").toInt(&numberOk);
    if (!numberOk)
        return usage(QStringLiteral("--system needs a whole number"));
    const QString format = options->value("format", QStringLiteral("csv"));
    if (format != QLatin1String("csv") && format != QLatin1String("json"))
        return usage(QStringLiteral("--format is csv or json"));

    const QString path = options->value("db");
    if (!openStore(path))
        return exitFailure;

    try {
        store::Recordset system = store::queries::keySystem(systemNumber);
        if (system.Eof()) {
            writeErr(QStringLiteral("cylindra-cli: the store %1 holds no key system %2")
                         .arg(path)
                         .arg(systemNumber));
            return exitFailure;
        }
        const int pins = keying::wholeValue(system.text(QStringLiteral("NumberOfPins")));

        // Every row of the system in the order it was written.
        store::Recordset patterns = store::Recordset::openWhere(QStringLiteral("Patterns"),
                                                                QStringLiteral("SystemNumber"), systemNumber);
        const bool csv = format == QLatin1String("csv");
        QString csvText;
        QJsonArray json;
        if (csv)
            csvText =
                QStringLiteral("page,position,level,master,cuts,mark,key_id,department,description\r\n");
        for (; !patterns.Eof(); patterns.MoveNext()) {
            const int page = patterns.integer(QStringLiteral("PageNumber"));
            const int position = patterns.integer(QStringLiteral("Position"));
            const bool master = patterns.boolean(QStringLiteral("Master"));
            const QString cutText = UnscrambleText(patterns.text(QStringLiteral("Cuts")));
            const QString cuts = cutText.left(pins);
            const QString mark = cutText.mid(pins, 1).trimmed();
            const QString level = keying::levelName(position, pins);
            const QString keyId = patterns.text(QStringLiteral("Label")).trimmed();
            const QString department = patterns.text(QStringLiteral("Department")).trimmed();
            const QString description = patterns.text(QStringLiteral("Description")).trimmed();
            if (csv) {
                csvText +=
                    QStringList{
                        QString::number(page), QString::number(position),
                        csvField(level),       master ? QStringLiteral("true") : QStringLiteral("false"),
                        csvField(cuts),        csvField(mark),
                        csvField(keyId),       csvField(department),
                        csvField(description)}
                        .join(QLatin1Char(',')) +
                    QStringLiteral("\r\n");
            } else {
                json.append(QJsonObject{{"page", page},
                                        {"position", position},
                                        {"level", level},
                                        {"master", master},
                                        {"cuts", cuts},
                                        {"mark", mark},
                                        {"key_id", keyId},
                                        {"department", department},
                                        {"description", description}});
            }
        }
        writeOut(csv ? csvText.toUtf8() : QJsonDocument(json).toJson(QJsonDocument::Indented));
    } catch (const store::StoreError& e) {
        writeErr(QStringLiteral("cylindra-cli: ") + e.description());
        return exitFailure;
    }
    return exitOk;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    int code = exitUsage;
    if (command == QLatin1String("create"))
        code = create(args);
    else if (command == QLatin1String("export"))
        code = exportSystem(args);
    else if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
             command == QLatin1String("help")) {
        writeOut(usageText);
        return exitOk;
    } else
        return usage(QStringLiteral("unknown command '%1'").arg(command));
    store::Store::close();
    return code;
}
