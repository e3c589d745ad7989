/*
 * Builds the contents of the side lists. keysOfMaster filters keys by the master's pattern and
 * sorts them; activeDoors uses it for a master, while a change key reads its own doors.
 */
#include "mainview/SideListRules.h"

#include "keying/Layout.h"
#include "keying/MasterPattern.h"
#include "store/SideLists.h"
#include "ui/Controls.h"

#include <algorithm>

namespace mainview {

QStringList orNone(const QStringList& entries)
{
    return entries.isEmpty() ? QStringList{QStringLiteral("None")} : entries;
}

QStringList keysOfMaster(const std::vector<KeyCuts>& keys, const QString& masterCuts,
                         const QString& systemMasterCuts, int pinCount)
{
    const QString pattern = keying::masterPattern(masterCuts, systemMasterCuts, pinCount);
    QStringList out;
    for (const KeyCuts& k : keys)
        if (keying::fitsPattern(k.cuts, pattern, pinCount))
            out << k.keyId;
    // stable_sort keeps IDs that are equal under caseBlindLess in the order the keys came.
    std::stable_sort(out.begin(), out.end(), ui::caseBlindLess);
    return out;
}

QStringList activeDoors(const QString& keyId, int position, const QString& keyCuts, const QString& systemMasterCuts,
                        int pinCount)
{
    if (store::holdsNoKeyId(keyId))
        return {};
    if (!keying::CheckMaster(position))
        return store::doorsOfKey(keyId);
    // A master reads every key of the system to test against its pattern.
    std::vector<KeyCuts> keys;
    store::forEachKey([&](const QString& id, const QString& cuts) { keys.push_back({id, cuts}); });
    return store::doorsOfKeys(keysOfMaster(keys, keyCuts, systemMasterCuts, pinCount));
}

} // namespace mainview
