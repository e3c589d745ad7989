#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of cylindra-cli: options and the values they take.
namespace cli {

// An argument as error messages quote it: at most its first 80 characters,
// control characters shown as '?', so that a hostile argument can neither
// flood the terminal nor steer it.
QString shown(const QString& argument);

// "--name value" or "--name=value" pairs; only the names given are allowed,
// each once. A separate value may not itself look like an option ("--x"):
// that is a value forgotten, not a value. On failure *problem says why.
std::optional<QMap<QString, QString>> parseOptions(const QStringList& args, const QStringList& allowed,
                                                   QString* problem);

// A whole number as typed ("7", "-3", "+007"), in its plain decimal form
// ("7", "-3", "7"); none for anything else (empty, "6.4", "1e4", " 7",
// "1; DROP TABLE") or for more than nine digits.
std::optional<QString> wholeNumberText(const QString& text);

} // namespace cli
