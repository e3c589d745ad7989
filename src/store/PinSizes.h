#pragma once

#include "store/PinSizeRows.h"
#include "store/ShownRecords.h"

#include <QString>
#include <QStringList>

namespace store {

// The writes of the pin-size window. Brand names are compared without regard
// to letter case (the whole name, Unicode case folding) and stored as typed.
// Each call is one transaction and throws StoreError with the store's
// description when the store refuses it; nothing is then changed.
//
// A name of nothing but blanks names no brand: it is never stored, and a
// blank row stored by an earlier version is left alone and matches nothing.

// Whether name is empty or holds only blanks.
bool isBlankBrand(const QString& name);

// Adds a Manufacturer row for brand, every size one blank, unless a row of
// that name exists or the name is blank. Returns whether it added one.
bool addBrandIfNew(const QString& brand);

// Writes the sizes to every row named brand: bottom and top each hold the
// ten sizes for pin numbers 0 to 9 (missing ones count as empty). Each size
// is cut to its first 4 characters, and an empty one is stored as one blank.
// When no row has the name, one is added with these sizes, so that what was
// saved is never lost. A blank name writes nothing. Returns the number of
// rows written. With shown (the sizes a window showed, shownSizes, read from
// the row `which`), sizes stored otherwise by then are refused with
// RecordChanged and nothing is written.
int savePinSizes(const QString& brand, const QStringList& bottom, const QStringList& top,
                 const std::optional<RecordTexts>& shown = std::nullopt, BrandRow which = BrandRow::Last);

// The twenty sizes of a row as a window shows them, to compare: Bottom0 to
// Bottom9, then Top0 to Top9 (none: no row).
RecordTexts shownSizes(const std::optional<PinSizeRow>& row);

// Deletes every row named brand (none for a blank name); returns how many went. Key systems that
// name the brand keep naming it.
int deletePinSizes(const QString& brand);

} // namespace store
