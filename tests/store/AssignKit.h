#pragma once

// Small helpers for the tests of departments, doors, key users and find:
// Key IDs given as the key record save stores them, and plain reads of what
// the store holds. Systems come from support/TestSystems, statements from
// support/TestStore's sql().

#include "store/Scramble.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "support/TestStore.h"
#include "support/TestSystems.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QtTest>

namespace assignkit {

// Runs a query with bound values; fails the test run loudly when it cannot.
inline QSqlQuery rowsOf(const QString& text, const QVariantList& values = {})
{
    QSqlQuery q(store::Store::db());
    if (!q.prepare(text))
        qFatal("bad test statement %s: %s", qPrintable(text), qPrintable(q.lastError().text()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("test statement failed %s: %s", qPrintable(text), qPrintable(q.lastError().text()));
    return q;
}

// The first column of every row of a query, as texts.
inline QStringList column(const QString& text, const QVariantList& values = {})
{
    QSqlQuery q = rowsOf(text, values);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Gives the key at (page, position) a Key ID, department and description as
// the key record save writes them: the ID filled to 12, the department as
// typed cut to 34.
inline void label(int n, int page, int position, const QString& id, const QString& department = QString(),
                  const QString& description = QString())
{
    const QSqlQuery q = rowsOf(QStringLiteral("UPDATE Patterns SET Label = ?, Department = ?, Description = ? "
                                              "WHERE SystemNumber = ? AND PageNumber = ? AND Position = ?"),
                               {store::labelColumn(id), department.left(34), description, n, page, position});
    if (q.numRowsAffected() != 1)
        qFatal("no key at page %d position %d", page, position);
}

// The plain cuts (first pinCount characters) of the key at (page, position).
inline QString cutsAt(int n, int page, int position, int pinCount)
{
    QSqlQuery q = rowsOf(QStringLiteral("SELECT Cuts FROM Patterns WHERE SystemNumber = ? AND PageNumber = ? "
                                        "AND Position = ?"),
                         {n, page, position});
    if (!q.next())
        qFatal("no key at page %d position %d", page, position);
    return UnscrambleText(q.value(0).toString()).left(pinCount);
}

} // namespace assignkit
