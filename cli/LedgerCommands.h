#pragma once

#include <QMap>
#include <QString>

// The key ledger from the command line: issue, return and report lost a
// unit through the store's own ledger writes, and print a unit's, a key's or
// a person's history and the units people hold.
namespace cli {

extern const char* const ledgerUsageText;

// Each takes the options read by cli::readCommand and returns the exit code:
// 0 done, 1 failed or refused (nothing written), 2 bad usage.
int issueCommand(const QMap<QString, QString>& options);
int returnCommand(const QMap<QString, QString>& options);
int lostCommand(const QMap<QString, QString>& options);
int historyCommand(const QMap<QString, QString>& options);
int heldCommand(const QMap<QString, QString>& options);

} // namespace cli
