/*
 * Reads from the open store what each report needs. reportSystem loads a system's row once and
 * derives its pin count and master cuts. Each input function then queries the store by that
 * system's number and reuses those derived values.
 */
#include "reports/ReportData.h"

#include "keying/Parameters.h"
#include "store/PinSizeRows.h"
#include "store/TextRules.h"

namespace reports {

std::optional<ReportSystem> reportSystem(int systemNumber)
{
    const std::optional<store::ReportSystemRow> row = store::reportSystem(systemNumber);
    // A system number the store does not know gives no ReportSystem.
    if (!row)
        return std::nullopt;
    ReportSystem s;
    s.number = systemNumber;
    s.row = *row;
    s.pinCount = row->pinCount;
    // left never pads: master key "1234567" with 6 pins gives "123456", and a master key shorter
    // than pinCount is kept whole.
    s.masterCuts = row->masterKey.left(s.pinCount);
    return s;
}

QString programTitleFromStore()
{
    // A missing company name is passed on as an empty name.
    return store::programTitle(store::companyName().value_or(QString()));
}

KeyIssueInput keyIssueInput(const ReportSystem& system, const ReportHeading& heading,
                            const QStringList& printList)
{
    // Holders come ordered by key and unit here, by holder for Keys by Users.
    return {heading, printList, store::labelledPatterns(system.number), store::keyUnitRows(system.number),
            store::unitHolderRows(system.number, store::HolderOrder::ByKeyAndUnit)};
}

KeyListInput keyListInput(const ReportSystem& system, const ReportHeading& heading)
{
    return {heading, store::labelledPatterns(system.number)};
}

PinningInput pinningInput(const ReportSystem& system, const ReportHeading& heading,
                          const std::vector<PinningEntry>& selection, const QString& lockBrand)
{
    PinningInput in{heading, selection, system.pinCount, system.masterCuts, std::nullopt};
    // Pin sizes stay empty when the brand has no row.
    if (const auto row = store::pinSizesOfBrand(lockBrand, store::BrandRow::Last))
        in.sizes = keying::pinSizesOf(*row);
    return in;
}

DoorsByKeyInput doorsByKeyInput(const ReportSystem& system, const ReportHeading& heading,
                                const QStringList& printList)
{
    return {heading,
            printList,
            store::labelledPatterns(system.number),
            store::keyRegisterRows(system.number),
            store::doorRows(system.number),
            system.pinCount,
            system.masterCuts};
}

KeysByUsersInput keysByUsersInput(const ReportSystem& system, const ReportHeading& heading,
                                  const QStringList& printList)
{
    return {heading, printList, store::unitHolderRows(system.number, store::HolderOrder::ByHolder)};
}

} // namespace reports
