#pragma once

#include <QString>

// Where a store lives: an SQLite file or a database on a PostgreSQL server.
// The one place that tells the two apart by the text that names the store.
namespace store {

enum class Backend { File, Server };

// A PostgreSQL URI in libpq's own syntax ("postgresql://" or "postgres://"
// and the rest as libpq reads it, so that .pgpass, service files and TLS
// options work) names a server; any other text is a file path.
Backend backendOf(const QString& location);

// The location as it may be shown or logged: a URI without its password,
// whether that is written in the user part or as a password= option.
QString shownLocation(const QString& location);

} // namespace store
