#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of cylindra-cli: its commands, the options they take and
// the values those take, and how the tool answers bad usage.
namespace cli {

// Exit status of every command.
constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr int exitNothing = 3; // a report that printed nothing

// An argument as error messages quote it: at most its first 80 characters,
// control characters shown as '?', so that a hostile argument can neither
// flood the terminal nor steer it.
QString shown(const QString& argument);

// "--name value" or "--name=value" pairs, and switches without a value; only
// the names given are allowed, each once. A separate value may not itself
// look like an option ("--x"): that is a value forgotten, not a value. A
// switch given is in the answer with an empty value. On failure *problem
// says why.
std::optional<QMap<QString, QString>> parseOptions(const QStringList& args, const QStringList& allowed,
                                                   QString* problem, const QStringList& switches = {});

// A command of the tool: its name, the options it takes (with a value, and
// switches) and those it cannot do without.
struct Command {
    const char* name;
    QStringList options;
    QStringList switches;
    QStringList required;
};

// The options of a command: every required one given, and --db, where
// given, naming a file. On bad usage returns none and the problem.
std::optional<QMap<QString, QString>> readCommand(const Command& command, const QStringList& args,
                                                  QString* problem);

// A line to standard error.
void writeErr(const QString& text);
// Bad usage: the problem (when there is one), then the usage; exitUsage.
int usage(const QString& problem, const char* usageText);
// A failure of the command: the problem; exitFailure.
int failure(const QString& problem);

// A whole number as typed ("7", "-3", "+007"), in its plain decimal form
// ("7", "-3", "7"); none for anything else (empty, "6.4", "1e4", " 7",
// "1; DROP TABLE") or for more than nine digits.
std::optional<QString> wholeNumberText(const QString& text);

} // namespace cli
