/*
 * Builds the account of a lost key unit. lostKeyRows gathers the store rows, and lostKey turns
 * them into the account. It finds the key's pattern, takes its reach from KeyReach, filters the
 * holder and unit rows by label column, and picks a spare change key from the same block as the
 * replacement. Doors and other units are collected in stored order and then stable-sorted by
 * label, case-insensitively.
 */
#include "keying/LostKey.h"

#include "keying/KeyReach.h"
#include "keying/Layout.h"
#include "keying/Pinning.h"
#include "store/Ledger.h"
#include "store/LostKeyRows.h"
#include "store/Scramble.h"
#include "store/TextRules.h"

#include <QSet>

#include <algorithm>

namespace keying {

namespace {

// Case-insensitive, so labels differing only in case count as equal and the stable sorts below
// keep their stored order.
bool lessText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// The pattern that bears the Key ID: the last row of the view that bears it,
// as the reports take it.
const store::LabelledPatternRow* bearer(const std::vector<store::LabelledPatternRow>& patterns,
                                        const QString& keyColumn)
{
    // The whole list is scanned, so the last matching row wins.
    const store::LabelledPatternRow* found = nullptr;
    for (const store::LabelledPatternRow& row : patterns) {
        if (store::labelColumn(row.label) == keyColumn)
            found = &row;
    }
    return found;
}

std::optional<Replacement> replacementFor(const LostKeyRows& rows, int page, int position, const QString& keyCuts)
{
    if (CheckMaster(position) || position < 0 || position >= 80)
        return std::nullopt;
    const int n = rows.pinCount;
    QSet<QString> registered;
    // Only the first n characters count, so a stored safety mark cannot hide a registered key.
    for (const store::KeyRegisterRow& r : rows.keyRegister)
        registered.insert(r.cuts.left(n));
    const store::PageRow* best = nullptr;
    QString bestCuts;
    for (const store::PageRow& row : rows.page) {
        // Positions in the same block share position / 5; for example, 12 lies in block 10..14,
        // whose block master 14 is excluded here.
        if (row.page != page || row.position / 5 != position / 5 || CheckMaster(row.position))
            continue;
        if (store::isLabelled(row.label))
            continue;
        // Page rows hold their cuts scrambled, so they are unscrambled before being compared with
        // the key's and the register's cuts.
        const QString cuts = store::UnscrambleText(row.storedCuts).left(n);
        if (cuts.size() < n || cuts == keyCuts.left(n) || registered.contains(cuts))
            continue;
        // The earliest position wins, without relying on the page rows being in position order.
        if (!best || row.position < best->position) {
            best = &row;
            bestCuts = cuts;
        }
    }
    if (!best)
        return std::nullopt;
    return Replacement{best->page, best->position, bestCuts, bottomPinDigits(bestCuts, rows.masterCuts, n),
                       topPinDigits(bestCuts, rows.masterCuts, n)};
}

} // namespace

LostKey lostKey(const LostKeyRows& rows, const QString& keyCaption, const QString& unitId)
{
    // When no pattern bears the key, page and position stay 0 and the cuts stay empty.
    // keysOperated then treats it as a change key and returns only its own Key ID.
    LostKey k;
    k.keyId = store::labelColumn(keyCaption);
    k.unitId = unitId;
    QString cuts;
    if (const store::LabelledPatternRow* row = bearer(rows.patterns, k.keyId)) {
        k.found = true;
        k.page = row->page;
        k.position = row->position;
        k.level = levelName(row->position, rows.pinCount);
        cuts = row->cuts;
    }

    k.keys = keysOperated(k.keyId, k.position, cuts, rows.keyRegister, rows.pinCount, rows.masterCuts);
    const std::vector<size_t> opened = doorsOpened(k.keys, rows.doors);
    k.cylinders = cylinderCount(opened, rows.doors);
    for (size_t d : opened)
        k.doors.push_back(rows.doors[d]);
    // The opened indices ascend, so doors with equal labels keep their stored order.
    std::stable_sort(k.doors.begin(), k.doors.end(),
                     [](const store::DoorRow& a, const store::DoorRow& b) { return lessText(a.doorLabel, b.doorLabel); });

    // Units compare as label columns, as the key users window keeps them.
    const QString unitColumn = store::labelColumn(unitId);
    QSet<QString> lost;
    for (const QString& id : rows.lostUnitIds)
        lost.insert(store::labelColumn(id));
    for (const store::UnitHolderRow& h : rows.holders) {
        if (store::labelColumn(h.keyId) == k.keyId && store::labelColumn(h.unitId) == unitColumn)
            k.holders << h.userId;
    }
    for (const store::KeyUnitRow& u : rows.units) {
        const QString column = store::labelColumn(u.unitId);
        if (store::labelColumn(u.keyId) != k.keyId || column == unitColumn)
            continue;
        // A unit counts as lost when its label column is among those reported lost.
        OtherUnit other{u.unitId, {}, lost.contains(column)};
        for (const store::UnitHolderRow& h : rows.holders) {
            if (store::labelColumn(h.keyId) == k.keyId && store::labelColumn(h.unitId) == column)
                other.holders << h.userId;
        }
        k.otherUnits.push_back(other);
    }
    std::stable_sort(k.otherUnits.begin(), k.otherUnits.end(),
                     [](const OtherUnit& a, const OtherUnit& b) { return lessText(a.unitId, b.unitId); });

    if (k.found)
        k.replacement = replacementFor(rows, k.page, k.position, cuts);
    return k;
}

LostKeyRows lostKeyRows(int systemNumber, const QString& keyCaption)
{
    // The whole register and every door, for the keys a master operates; of
    // the rest only the key's own rows.
    const QString keyColumn = store::labelColumn(keyCaption);
    LostKeyRows rows;
    // Without a system row, pinCount stays 0 and the master cuts stay empty.
    if (const auto system = store::reportSystem(systemNumber)) {
        rows.pinCount = system->pinCount;
        rows.masterCuts = system->masterKey.left(system->pinCount);
    }
    rows.patterns = store::labelledPatternsOf(systemNumber, keyColumn);
    rows.keyRegister = store::keyRegisterRows(systemNumber);
    rows.doors = store::doorRows(systemNumber);
    rows.units = store::keyUnitRowsOf(systemNumber, keyColumn);
    rows.holders = store::unitHolderRowsOf(systemNumber, keyColumn);
    for (const store::KeyUnitRow& u : rows.units) {
        if (store::unitState(systemNumber, keyColumn, u.unitId).lost)
            rows.lostUnitIds << u.unitId;
    }
    // The page rows are read only when a pattern bears the key, and only they are needed for a
    // replacement.
    if (const store::LabelledPatternRow* row = bearer(rows.patterns, keyColumn))
        rows.page = store::pageRows(systemNumber, row->page, {}, store::PatternOrder::ByPage);
    return rows;
}

LostKey lostKeyOf(int systemNumber, const QString& keyCaption, const QString& unitId)
{
    return lostKey(lostKeyRows(systemNumber, keyCaption), keyCaption, unitId);
}

} // namespace keying
