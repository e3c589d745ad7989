#pragma once

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// Helpers shared by the look-ups and writes behind the assignment and find
// windows.
namespace store {

// Prepares sql on the run's store, binds the values in order and runs it,
// forward only. Throws StoreError with the store's description.
QSqlQuery runBound(const QString& sql, const QVariantList& values = {});

// The first value of the first row of a bound query, or an invalid value
// when it has no row.
QVariant firstValue(const QString& sql, const QVariantList& values = {});

// The first column of every row of a bound query, as texts (no value: an
// empty text). Throws StoreError.
QStringList textsOf(const QString& sql, const QVariantList& values = {});

// SQL that gives a stored text as a label column (filled with blanks, or
// cut, to 12 characters), and that compares two texts as label columns:
// texts of up to 12 characters filled with blanks are equal exactly when
// their first 12 characters are equal once trailing blanks are dropped.
QString labelColumnSql(const QString& field);
QString sameLabelColumnSql(const QString& field); // field against one bound text

// Texts in the order a sorted list shows them: without regard to letter
// case, texts that differ only in case in the order given.
void sortAsShown(QStringList& texts);

} // namespace store
