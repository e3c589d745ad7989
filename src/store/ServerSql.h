#pragma once

#include <QString>
#include <QVariant>

// The store's statements are written once, in SQLite's dialect. A server
// store runs them through this translation, which gives PostgreSQL the
// few forms it spells differently, so that each statement answers the same
// on both backends. Names need none: the server's tables and fields are
// named in lower case, as PostgreSQL folds unquoted names.
namespace store {

// The server's form of an SQLite statement:
// - `X COLLATE NOCASE` becomes `nocase(X)` (a function of the server
//   schema that folds ASCII letters only, as SQLite's NOCASE does), and the
//   other side of a comparison with such an operand is folded as well;
// - every ORDER BY term gets SQLite's place for NULL (first going up, last
//   going down), a leading unary plus (an SQLite hint to its planner) is
//   dropped, and an ORDER BY of a compound SELECT that orders by more than
//   the result's columns reads the compound as a subquery.
// Text inside quotes is left as it stands.
QString serverSql(const QString& sqliteSql);

// A value bound for the server as SQLite would store it: a truth value as
// 1 or 0, a null text as NULL.
QVariant serverValue(const QVariant& value);

} // namespace store
