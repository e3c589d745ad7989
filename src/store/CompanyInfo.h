#pragma once

#include "store/ShownRecords.h"

#include <QString>

#include <optional>

namespace store {

// The owner's company, the one row of CompanyInfo. Its name forms the
// program title.
struct CompanyInfo {
    QString CompanyName;
    QString CompanyAddress;
    QString CompanySlogan;
    QString CompanyMemo;

    bool operator==(const CompanyInfo&) const = default;
};

// The stored company, read through the run's company view (opened on first
// use); none before the first save.
std::optional<CompanyInfo> loadCompanyInfo();
// Writes the company: the first save adds the row, every later one edits it.
// An empty text is stored as a blank, as the table's texts never go without
// a value. The run's company view shows the row saved. With shown (the
// company as a window showed it, shownCompany), a company stored otherwise
// by then is refused with RecordChanged; the view then shows it as stored.
// Throws StoreError.
void saveCompanyInfo(const CompanyInfo& info, const std::optional<RecordTexts>& shown = std::nullopt);
// The company as a window showed it (none: there was no company yet).
RecordTexts shownCompany(const std::optional<CompanyInfo>& info);

} // namespace store
