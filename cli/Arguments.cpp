/*
 * Turns a command's arguments into a map from option name to value, reporting the first problem
 * found as text. readCommand adds the command's required options and a non-empty --db check on top
 * of parseOptions. The writeErr, usage and failure helpers print to stderr and return the tool's
 * exit codes. wholeNumberText checks and normalises signed decimal text. Options count only when
 * written with two dashes, as "--name value" or "--name=value".
 */
#include "Arguments.h"

#include "store/TextRules.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>

namespace cli {

QString shown(const QString& argument)
{
    // Long user text is shortened to 80 through shownText before it goes into a message.
    return store::shownText(argument, 80);
}

// Returns nullopt with *problem set at the first error, so the order of the checks decides which
// message is shown. Names in allowed take a value and names in switches take none. A switch is
// stored with an empty value.
std::optional<QMap<QString, QString>> parseOptions(const QStringList& args, const QStringList& allowed,
                                                   QString* problem, const QStringList& switches)
{
    QCommandLineParser parser;
    // "-db" is one name, said as not an option below, rather than "-d -b".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QString& name : allowed)
        parser.addOption(QCommandLineOption(name, QString(), name));
    for (const QString& name : switches)
        parser.addOption(QCommandLineOption(name));
    // The parser reads past the program's name.
    const bool parsed = parser.parse(QStringList{QString()} + args);

    // Whether the name was written as an option; with a single dash it is an
    // argument that is not one.
    auto writtenAsOption = [&args](const QString& name) {
        const QString option = QLatin1String("--") + name;
        return std::any_of(args.begin(), args.end(), [&option](const QString& a) {
            return a == option || a.startsWith(option + QLatin1Char('='));
        });
    };
    // A bare "--" is refused before anything else, because the parser would take every later word
    // as positional.
    if (args.contains(QLatin1String("--"))) {
        *problem = QStringLiteral("unknown option '--'");
        return std::nullopt;
    }
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        const QString& name = unknown.first();
        *problem = writtenAsOption(name) ? QStringLiteral("unknown option '--%1'").arg(shown(name))
                                         : QStringLiteral("unexpected argument '-%1'").arg(shown(name));
        return std::nullopt;
    }
    QMap<QString, QString> options;
    for (const QString& name : parser.optionNames()) {
        // The parser lists a name once for each time it was given, so a repeated option shows up
        // here as a duplicate.
        if (options.contains(name)) {
            *problem = QStringLiteral("option '--%1' given twice").arg(name);
            return std::nullopt;
        }
        // A known name written with one dash, such as "-db file", is refused as an argument.
        if (!writtenAsOption(name)) {
            *problem = QStringLiteral("unexpected argument '-%1'").arg(name);
            return std::nullopt;
        }
        const QString inlinePrefix = QLatin1String("--") + name + QLatin1Char('=');
        const bool inlineValue = std::any_of(args.begin(), args.end(), [&inlinePrefix](const QString& a) {
            return a.startsWith(inlinePrefix);
        });
        QString value;
        if (!allowed.contains(name)) {
            if (inlineValue) {
                *problem = QStringLiteral("option '--%1' takes no value").arg(name);
                return std::nullopt;
            }
        } else {
            // The parser takes the next argument whatever it is, and fails
            // when there is none.
            value = parser.value(name);
            // "--db" as the last word makes the parse fail, which is reported here as a missing
            // value. "--db --force" takes "--force" as the value and is refused too.
            // "--db=--force" is accepted.
            const bool lastWithout = args.last() == QLatin1String("--") + name;
            if ((!parsed && lastWithout) || (!inlineValue && value.startsWith(QLatin1String("--")))) {
                *problem = QStringLiteral("option '--%1' needs a value").arg(name);
                return std::nullopt;
            }
        }
        options.insert(name, value);
    }
    // Any other parse failure is reported with the parser's own text.
    if (!parsed) {
        *problem = parser.errorText();
        return std::nullopt;
    }
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty()) {
        *problem = QStringLiteral("unexpected argument '%1'").arg(shown(stray.first()));
        return std::nullopt;
    }
    return options;
}

std::optional<QMap<QString, QString>> readCommand(const Command& command, const QStringList& args,
                                                  QString* problem)
{
    auto options = parseOptions(args, command.options, problem, command.switches);
    if (!options)
        return std::nullopt;
    for (const QString& required : command.required) {
        // Checked in the order of command.required, so the first missing option is the one named.
        if (!options->contains(required)) {
            *problem = QStringLiteral("%1 needs --%2").arg(QLatin1String(command.name), required);
            return std::nullopt;
        }
    }
    // Catches "--db=" and "--db ''", which parse with an empty value.
    if (options->contains(QStringLiteral("db")) && options->value(QStringLiteral("db")).isEmpty()) {
        *problem = QStringLiteral("--db needs the name of a store file");
        return std::nullopt;
    }
    return options;
}

void writeErr(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    // Written as UTF-8 bytes, with a newline appended, to stderr.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

int usage(const QString& problem, const char* usageText)
{
    // The "cylindra-cli: " line is written only when there is a problem. The usage text always
    // follows.
    if (!problem.isEmpty())
        writeErr(QStringLiteral("cylindra-cli: ") + problem);
    std::fputs(usageText, stderr);
    return exitUsage;
}

int failure(const QString& problem)
{
    writeErr(QStringLiteral("cylindra-cli: ") + problem);
    return exitFailure;
}

// Accepts an optional sign and at least one ASCII digit, drops leading zeros, and allows at most 9
// digits, so any result fits a 32-bit int. For example "+0042" gives "42", "-000" gives "0", and
// "-7" gives "-7". The inputs "", "+", "1a" and "1234567890" give nullopt.
std::optional<QString> wholeNumberText(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
            return std::nullopt;
    }
    // Stops before the last character, so "000" keeps a single "0".
    while (i < text.size() - 1 && text[i] == QLatin1Char('0'))
        ++i;
    const QString digits = text.mid(i);
    if (digits.size() > 9)
        return std::nullopt;
    if (digits == QLatin1String("0"))
        return digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace cli
