#pragma once

#include <QString>
#include <QStringList>

namespace store {

// The eleven tables of the store, in the order they are created.
QStringList tableNames();

// The statements that create the tables and their indexes.
QStringList schemaStatements();

// Writes a new delivered store at path: every table, the administration
// account 1 "Administrator" with the given password (kept as a hash), and no
// company row. Refuses to touch a file that exists. Returns false with a
// description in *error on failure.
bool createDeliveredStore(const QString& path, const QString& adminPassword, QString* error);

} // namespace store
