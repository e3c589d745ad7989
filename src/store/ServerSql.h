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

// The number field a bound value is compared with for equality
// (`Field = ?`, `? = Field`), as the server types it. SQLite reads a text
// compared with a number field as a number when it is one and else as a
// text, which equals no number; the server types the bound value as the
// field and refuses a text that is no number of that type.
enum class ComparedField { None, Integer, SmallInteger, Real };

// For each `?` of a statement, in order, the number field it is compared
// with: a field name of the tables the statement names (FROM, JOIN, UPDATE,
// INTO), a number in each of them that has it. An assignment (`SET Field =
// ?`) compares nothing: there the server refuses what its field cannot hold.
QList<ComparedField> comparedFields(const QString& sql);

// A value bound for the server as SQLite would store it: a truth value as
// 1 or 0, a null text as NULL. Compared with a number field, a text that
// SQLite reads as a number is that number, and a value no row of that field
// can equal (a text that is no number, a fraction for a whole-number field,
// a number out of the field's range) is NULL, which equals nothing either.
QVariant serverValue(const QVariant& value, ComparedField field = ComparedField::None);

} // namespace store
