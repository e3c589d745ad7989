#pragma once

#include "reports/ReportPrinter.h"
#include "reports/Reports.h"
#include "store/ReportRows.h"

#include <QString>
#include <vector>

// The receipt a holder signs for a unit of a key: one page naming the
// holder, the Key ID and unit, the doors the key opens (by the Doors by Key
// rule, keying/KeyReach), the day of issue and the due date, with lines for
// both signatures.
namespace reports {

struct KeyReceiptInput {
    ReportHeading heading;             // its date is the day of issue
    QString holder;                    // the holder text
    QString keyId;                     // label column
    QString level;                     // "Change Key", "Block Master", ...; empty when unknown
    QString unitId;
    QString dueDate;                   // YYYY-MM-DD, empty when none
    std::vector<store::DoorRow> doors; // by door label
};

// The receipt for unit unitId of the key, held by holderText, issued on
// date; the due date is that of the holder's issue in the key ledger.
// Throws store::StoreError.
KeyReceiptInput keyReceiptInput(int systemNumber, const QString& keyCaption, const QString& unitId,
                                const QString& holderText, const QDate& date);

// The doors a receipt lists before it says how many more there are, so
// that it stays on one page.
inline constexpr int receiptDoorLines = 30;

void printKeyReceipt(ReportPrinter& printer, const KeyReceiptInput& input);

} // namespace reports
