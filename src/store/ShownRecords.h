#pragma once

#include "store/Store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Saving a record a window showed: the window passes the record as it showed
// it, and the write compares it with the row as the store holds it inside its
// own transaction, so that it never overwrites what another program wrote
// meanwhile. The comparison and its refusal are written here once for every
// record the windows edit.
namespace store {

// A field of a record: its name in the refusal, and how much of it the store
// keeps (0: all of it).
struct RecordField {
    QString name;
    int width = 0;
};

// A record's field texts in the order of its RecordFields, or none when there
// is no such row (a window showed a new one being typed, or the row is gone).
using RecordTexts = std::optional<QStringList>;

// Whether two texts say the same as the store keeps them: each cut to width
// (when not 0), trailing blanks dropped, so that a stored blank equals an
// empty box and a blank-filled cell equals its row.
bool sameStoredText(const QString& a, const QString& b, int width = 0);

// Whether two records say the same, field by field as sameStoredText.
bool sameRecord(const QList<RecordField>& fields, const QStringList& a, const QStringList& b);

// The record changed in the store since it was shown (another program
// changed, deleted or added it); nothing was written. The description
// names the record, what changed and the values it holds now.
class RecordChanged : public StoreError {
public:
    using StoreError::StoreError;
};

// Throws RecordChanged when the record as stored now (current, read inside
// the writing transaction) differs from the record as shown. record names it
// for the user ("The door A1").
void refuseIfChanged(const QString& record, const QList<RecordField>& fields, const RecordTexts& shown,
                     const RecordTexts& current);

// What a read of the row to be compared ends with: on a server store it
// locks the rows read until the transaction ends; SQLite's write transaction
// already keeps other writers out.
QString lockingRead();

} // namespace store
