/*
 * Ties the four text fields of CompanyInfo to columns of the same names through member pointers,
 * so loading, showing, comparing and saving all walk one list. Saving reopens the run's company
 * view inside a Transaction, can refuse when the stored row differs from what a window showed,
 * writes the row, logs the field changes and commits.
 */
#include "store/CompanyInfo.h"

#include "store/ChangeLog.h"
#include "store/Queries.h"
#include "store/RunState.h"
#include "store/Store.h"

namespace store {
namespace {

struct Field {
    const char* name;
    QString CompanyInfo::*text;
};
// This order sets the order of shownCompany's texts and of the stored texts compared against them
// in saveCompanyInfo.
constexpr Field fields[] = {
    {"CompanyName", &CompanyInfo::CompanyName},
    {"CompanyAddress", &CompanyInfo::CompanyAddress},
    {"CompanySlogan", &CompanyInfo::CompanySlogan},
    {"CompanyMemo", &CompanyInfo::CompanyMemo},
};

QString storedText(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

QList<RecordField> companyFields()
{
    QList<RecordField> named;
    for (const Field& f : fields)
        named.append({QString::fromLatin1(f.name)});
    return named;
}

} // namespace

RecordTexts shownCompany(const std::optional<CompanyInfo>& info)
{
    if (!info)
        return std::nullopt;
    QStringList texts;
    for (const Field& f : fields)
        texts << (*info).*f.text;
    return texts;
}

std::optional<CompanyInfo> loadCompanyInfo()
{
    Recordset& view = runState().CompanyInfoView;
    if (!view.isOpen())
        view = queries::companyInfo();
    if (view.RecordCount() == 0)
        return std::nullopt;
    view.MoveFirst();
    CompanyInfo info;
    for (const Field& f : fields)
        info.*f.text = view.text(QString::fromLatin1(f.name));
    return info;
}

void saveCompanyInfo(const CompanyInfo& info, const std::optional<RecordTexts>& shown)
{
    Transaction transaction;
    Recordset& view = runState().CompanyInfoView;
    view = queries::companyInfo();
    QList<FieldChange> changes;
    // No row yet means this save adds the single row.
    const bool adding = view.RecordCount() == 0;
    if (shown) {
        RecordTexts current;
        // When there is no row, current stays empty; that is the value a window that showed no
        // company also holds.
        if (!adding) {
            view.MoveFirst();
            current = QStringList();
            for (const Field& f : fields)
                current->append(view.text(QString::fromLatin1(f.name)));
        }
        refuseIfChanged(QStringLiteral("The company information"), companyFields(), *shown, current);
    }
    if (adding) {
        view.AddNew();
    } else {
        view.MoveFirst();
    }
    // Both sides are trimmed, so a stored " " counts as empty: saving an empty slogan over " "
    // gives "" before and "" after, and recordChanges skips it.
    for (const Field& f : fields)
        // A stored blank is no value.
        changes.append({QString::fromLatin1(f.name),
                        adding ? QString() : view.text(QString::fromLatin1(f.name)).trimmed(),
                        storedText(info.*f.text).trimmed()});
    if (!adding)
        view.Edit();
    for (const Field& f : fields)
        view.set(QString::fromLatin1(f.name), storedText(info.*f.text));
    view.Update();
    // The entries are written in the same transaction as the row, before the commit.
    recordChanges(QStringLiteral("CompanyInfo"), QStringLiteral("company"), changes);
    transaction.commit();
}

} // namespace store
