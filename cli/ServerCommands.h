#pragma once

#include <QMap>
#include <QString>

// The commands that make a store and move one between backends: an SQLite
// file and a database on a PostgreSQL server (store/Backend.h).
namespace cli {

// init --db LOCATION: a new store with the delivered account 1 and no company
// row, in a new file or an empty database.
int initStore(const QMap<QString, QString>& options);

// copy --from SOURCE --to TARGET: the whole store, checked table by table.
int copyStore(const QMap<QString, QString>& options);

extern const char* const serverUsageText;

} // namespace cli
