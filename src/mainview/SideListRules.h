#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What the main window's side lists show, apart from the widgets.
namespace mainview {

// The entries of a side list: those found, or the one entry "None".
QStringList orNone(const QStringList& entries);

// The keys a master opens, from the keys given (Key ID and plain cuts, in
// stored order), in the order of the sorted lists: without regard to case,
// upper case first, equal IDs in the order given.
struct KeyCuts {
    QString keyId;
    QString cuts;
};
QStringList keysOfMaster(const std::vector<KeyCuts>& keys, const QString& masterCuts,
                         const QString& systemMasterCuts, int pinCount);

// The Active Doors list of the selected key, read from the open system's
// views: a change key's own doors; for a master (keying::CheckMaster) the
// doors of every key it opens, its keys in the order above. Empty when the
// box holds no Key ID. Throws store::StoreError.
QStringList activeDoors(const QString& keyId, int position, const QString& keyCuts, const QString& systemMasterCuts,
                        int pinCount);

} // namespace mainview
