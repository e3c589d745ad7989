#pragma once

#include "store/ReportRows.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// What a key opens: the keys it operates and the doors assigned to them. The
// Doors by Key report and a lost key's account both ask this, so that they
// always name the same doors.
namespace keying {

// The Key IDs a key operates, as label columns, each once: for a key at a
// master-level position every key of the register whose cuts fit its master
// pattern (itself among them when registered), in register order; for any
// other key only its own Key ID.
QStringList keysOperated(const QString& keyId, int position, const QString& keyCuts,
                         const std::vector<store::KeyRegisterRow>& keyRegister, int pinCount,
                         const QString& masterCuts);

// The doors assigned to any of those keys (the CutsLabel as a label
// column), as indices into the doors, in stored order, each row once. The
// doors are indexed by key once, for a report that asks for many keys.
class DoorsByKey {
public:
    explicit DoorsByKey(const std::vector<store::DoorRow>& doors);
    std::vector<size_t> opened(const QStringList& keyColumns) const;

private:
    QHash<QString, std::vector<size_t>> ofKey;
};
std::vector<size_t> doorsOpened(const QStringList& keyColumns, const std::vector<store::DoorRow>& doors);

// The cylinders behind those doors: one per door label column. A door
// listed under two of the keys, or twice under one, is one door with one
// cylinder.
int cylinderCount(const std::vector<size_t>& opened, const std::vector<store::DoorRow>& doors);

} // namespace keying
