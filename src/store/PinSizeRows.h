#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace store {

// The twenty pin sizes of one Manufacturer row, as stored (a NULL reads as
// an empty text).
struct PinSizeRow {
    QString name;
    QStringList bottom; // Bottom0..Bottom9
    QStringList top;    // Top0..Top9
};

// Which row serves when several share a brand name.
enum class BrandRow {
    First, // choosing a brand from the pin-size window's list
    Last,  // opening the pin-size window, pinning a key, the pinning chart
};

// The Manufacturer row whose Name equals brand without regard to letter case,
// the first or last such row in stored order; none when no row has the name.
// Throws StoreError.
std::optional<PinSizeRow> pinSizesOfBrand(const QString& brand, BrandRow which = BrandRow::Last);

// The names of the key systems, in stored order, whose LockBrand is brand as
// pinSizesOfBrand compares it: the systems that take their pin sizes from
// that brand's rows. None for a blank brand. Throws StoreError.
QStringList systemsOfBrand(const QString& brand);

} // namespace store
