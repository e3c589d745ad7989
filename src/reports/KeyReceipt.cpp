/*
 * Builds and prints the key receipt. keyReceiptInput gathers the heading, takes the key's level
 * and doors from keying::lostKeyOf, and takes the due date from the units the holder has on the
 * ledger. printKeyReceipt lays that input out on one page under the shared ledger page header.
 */
#include "reports/KeyReceipt.h"

#include "keying/LostKey.h"
#include "reports/LostKeyReport.h"
#include "reports/ReportData.h"
#include "reports/ReportText.h"
#include "store/Ledger.h"
#include "store/TextRules.h"

namespace reports {

KeyReceiptInput keyReceiptInput(int systemNumber, const QString& keyCaption, const QString& unitId,
                                const QString& holderText, const QDate& date)
{
    const std::optional<ReportSystem> system = reportSystem(systemNumber);
    const keying::LostKey key = keying::lostKeyOf(systemNumber, keyCaption, unitId);
    QString due;
    const QString keyColumn = store::labelColumn(keyCaption);
    // Key and unit are compared by label column. When several units match, the last one's due date
    // is kept; when none match, due stays empty.
    for (const store::UnitOnRecord& u : store::unitsHeldBy(systemNumber, store::holderName(holderText))) {
        if (store::labelColumn(u.keyId) == keyColumn && store::labelColumn(u.unitId) == store::labelColumn(unitId))
            due = u.dueDate;
    }
    // Without a system row, the heading's system name is empty.
    return {{programTitleFromStore(), system ? system->row.systemName : QString(), date},
            holderText,
            keyColumn,
            key.level,
            unitId,
            due,
            key.doors};
}

void printKeyReceipt(ReportPrinter& p, const KeyReceiptInput& in)
{
    ledgerPageHeader(p, in.heading, QStringLiteral("Key Receipt"));
    // The Key ID loses its blanks at both ends, and a level is added in parentheses only when it
    // is known.
    const QString key = in.keyId.trimmed() + (in.level.isEmpty() ? QString() : " (" + in.level + ")");
    p.print({"  Holder:    " + in.holder});
    p.print({"  Key ID:    " + key});
    p.print({"  Unit:      " + in.unitId});
    p.print({"  Issued:    " + shortDate(in.heading.date)});
    p.print({"  Due back:  " + (in.dueDate.isEmpty() ? QStringLiteral("not set") : in.dueDate)});
    p.print();
    p.print({QStringLiteral("  Doors this key opens:")});
    // Doors are capped at receiptDoorLines: with 34 doors, 30 are listed, then "... and 4 more".
    const int shown = std::min<int>(int(in.doors.size()), receiptDoorLines);
    for (int i = 0; i < shown; ++i)
        p.print({"    " + lostDoorText(in.doors[size_t(i)])});
    if (in.doors.empty())
        p.print({QStringLiteral("    none")});
    if (int(in.doors.size()) > shown)
        p.print({QStringLiteral("    ... and %1 more").arg(int(in.doors.size()) - shown)});
    p.print();
    p.print({QStringLiteral("  I have received the key unit named above and will return it when asked.")});
    p.print();
    p.print();
    p.print({"  Holder's signature " + underscores(30) + "   Date " + underscores(12)});
    p.print();
    p.print();
    p.print({"  Issued by          " + underscores(30) + "   Date " + underscores(12)});
    p.endDoc();
}

} // namespace reports
