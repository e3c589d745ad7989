#pragma once

#include "store/PageRows.h"
#include "store/ReportRows.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a lost unit of a key puts at risk, and what to re-key its doors to:
// the doors the key opens (the Doors by Key rule, keying/KeyReach), the
// cylinders to re-pin, the key's other units with their holders, and for a
// change key a replacement under the same block master.
namespace keying {

// Everything the account is made of, as the store holds it.
struct LostKeyRows {
    int pinCount = 0;
    QString masterCuts;                              // the system master key's first pinCount cuts
    std::vector<store::LabelledPatternRow> patterns; // patterns view order by Key ID (the key's may do)
    std::vector<store::KeyRegisterRow> keyRegister;  // stored order
    std::vector<store::DoorRow> doors;               // stored order
    std::vector<store::KeyUnitRow> units;            // stored order (the key's may do)
    std::vector<store::UnitHolderRow> holders;       // stored order (the key's may do)
    QStringList lostUnitIds;                         // the key's units reported lost and not found
    std::vector<store::PageRow> page;                // every row of the key's page, by page
};

struct OtherUnit {
    QString unitId;
    QStringList holders; // holder texts, in the order of the holder rows
    bool lost = false;

    bool operator==(const OtherUnit&) const = default;
};

// A key to re-pin the cylinders to, with the pins of its cylinder.
struct Replacement {
    int page = 0;
    int position = 0;
    QString cuts;       // pinCount digits
    QString bottomPins; // keying/Pinning against the system master key
    QString topPins;
};

struct LostKey {
    QString keyId;  // the label column
    QString unitId;
    QStringList holders; // of the unit itself, in the order of the holder rows
    bool found = false; // a labelled pattern bears the Key ID
    int page = 0;
    int position = 0;
    QString level;       // keying/Layout levelName, empty when not found
    QStringList keys;    // the Key IDs it operates (label columns)
    std::vector<store::DoorRow> doors; // by door label, then stored order
    int cylinders = 0;   // keying/KeyReach cylinderCount
    std::vector<OtherUnit> otherUnits; // the key's other units in UnitID order
    std::optional<Replacement> replacement;
};

// The account of unit unitId of the key whose label column begins keyCaption.
// The replacement: for a change key only, the first key of the same page
// and block (the positions 5k..5k+3 under block master 5k+4), in position
// order, that bears no Key ID and is in no Key ID's register; none when the
// block has no such key. It stays under the same block, area, column and
// page masters; the line master (whose pattern holds the last cut) is the
// one that may change.
LostKey lostKey(const LostKeyRows& rows, const QString& keyCaption, const QString& unitId);

// The rows of the open store for a key of a system. Throws store::StoreError.
LostKeyRows lostKeyRows(int systemNumber, const QString& keyCaption);

// Both together.
LostKey lostKeyOf(int systemNumber, const QString& keyCaption, const QString& unitId);

} // namespace keying
