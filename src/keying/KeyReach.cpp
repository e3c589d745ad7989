/*
 * Works out what a key reaches. keysOperated expands a master through its pattern over the key
 * register. DoorsByKey indexes door rows by their key's label column, so that opened() can gather
 * the doors of many keys without scanning the doors again. cylinderCount then counts the distinct
 * door labels among those rows. Key IDs and door labels are compared as label columns throughout.
 */
#include "keying/KeyReach.h"

#include "keying/Layout.h"
#include "keying/MasterPattern.h"
#include "store/TextRules.h"

#include <QSet>

#include <algorithm>

namespace keying {

QStringList keysOperated(const QString& keyId, int position, const QString& keyCuts,
                         const std::vector<store::KeyRegisterRow>& keyRegister, int pinCount,
                         const QString& masterCuts)
{
    // A position that is not master-level operates only its own key, even when its cuts would fit
    // some pattern.
    if (!CheckMaster(position))
        return {store::labelColumn(keyId)};
    // The key's own cuts act as the master's cuts here, set against the system master's.
    const QString pattern = masterPattern(keyCuts, masterCuts, pinCount);
    QStringList keys;
    QSet<QString> seen;
    for (const store::KeyRegisterRow& r : keyRegister) {
        if (!fitsPattern(r.cuts, pattern, pinCount))
            continue;
        const QString column = store::labelColumn(r.keyId);
        // Several register rows can share one label column; only the first, in register order,
        // adds the column.
        if (!seen.contains(column)) {
            seen.insert(column);
            keys << column;
        }
    }
    return keys;
}

DoorsByKey::DoorsByKey(const std::vector<store::DoorRow>& doors)
{
    for (size_t i = 0; i < doors.size(); ++i)
        ofKey[store::labelColumn(doors[i].cutsLabel)].push_back(i);
}

std::vector<size_t> DoorsByKey::opened(const QStringList& keyColumns) const
{
    // Each key column counts once, so a door row cannot come twice.
    const QSet<QString> keys(keyColumns.cbegin(), keyColumns.cend());
    std::vector<size_t> found;
    for (const QString& key : keys) {
        const auto it = ofKey.constFind(key);
        if (it != ofKey.cend())
            found.insert(found.end(), it->cbegin(), it->cend());
    }
    // A set iterates in no fixed order, so sorting the indices restores stored order. Each door
    // sits under exactly one key column, so no index repeats.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<size_t> doorsOpened(const QStringList& keyColumns, const std::vector<store::DoorRow>& doors)
{
    return DoorsByKey(doors).opened(keyColumns);
}

int cylinderCount(const std::vector<size_t>& opened, const std::vector<store::DoorRow>& doors)
{
    QSet<QString> labels;
    // Door labels are reduced to label columns, so the same door listed under two keys counts
    // once.
    for (size_t i : opened)
        labels.insert(store::labelColumn(doors[i].doorLabel));
    return int(labels.size());
}

} // namespace keying
