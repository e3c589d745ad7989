#pragma once

#include <QString>

#include <optional>
#include <vector>

class QSqlQuery;

// The rows the printed reports and their selection windows read, one look-up
// per table, each in the order of the view it stands for.
// Every function throws StoreError on failure.
namespace store {

// A system's KeySystem row as the reports use it. A pin count no system can
// have is store damage (StoreError), as for every other reader.
struct ReportSystemRow {
    int systemId = 0;
    QString systemName;
    QString address;
    QString lockBrand;
    int pinCount = 0;     // NumberOfPins, 5 to 7
    QString masterKey;    // unscrambled
};
std::optional<ReportSystemRow> reportSystem(int systemNumber);

// CompanyName of the first CompanyInfo row; none when the table is empty.
std::optional<QString> companyName();

// A label that names a key: its first character is neither absent nor a blank.
bool isLabelled(const QString& label);

// A pattern that bears a Key ID.
struct LabelledPatternRow {
    QString label;
    int page = 0;
    int position = 0;
    bool master = false;
    QString cuts; // unscrambled: digits, mark, system number
    QString description;
    QString department;
};
// The labelled patterns of a system in the patterns view's order by Key ID
// (letter case aside, ties in stored order).
std::vector<LabelledPatternRow> labelledPatterns(int systemNumber);
// The Patterns fields a LabelledPatternRow is read from, in the order
// labelledPatternRow reads them, for selects of other subsets.
inline constexpr const char* labelledPatternFields = "Label, PageNumber, Position, Master, Cuts, Description, Department";
// The row a query selecting labelledPatternFields is on.
LabelledPatternRow labelledPatternRow(const QSqlQuery& q);

// The Key ID register, stored order.
struct KeyRegisterRow {
    QString keyId;
    QString cuts; // unscrambled
};
std::vector<KeyRegisterRow> keyRegisterRows(int systemNumber);

// Doors, stored order.
struct DoorRow {
    QString doorLabel;
    QString doorDescription;
    QString doorLocation;
    QString cutsLabel;
};
std::vector<DoorRow> doorRows(int systemNumber);

// Issued units, stored order.
struct KeyUnitRow {
    QString keyId;
    QString unitId;
};
std::vector<KeyUnitRow> keyUnitRows(int systemNumber);

// Unit holders in one of the unit-holder view's two report orders.
struct UnitHolderRow {
    QString keyId;
    QString unitId;
    QString userId; // holder text
};
enum class HolderOrder { ByKeyAndUnit, ByHolder };
std::vector<UnitHolderRow> unitHolderRows(int systemNumber, HolderOrder order);

// Key users, stored order.
struct KeyUserRow {
    QString lastname;
    QString firstname;
    QString department;
};
std::vector<KeyUserRow> keyUserRows(int systemNumber);

} // namespace store
