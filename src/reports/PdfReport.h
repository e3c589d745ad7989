#pragma once

#include "reports/ReportPrinter.h"

#include <QString>

#include <functional>

namespace reports {

struct PdfResult {
    bool ok = false;
    int pages = 0; // 0 when the report printed nothing and no file was written
    QString error; // why the file could not be written
};

// Prints a report into a PDF file at path: US Letter where the user's locale
// measures in inches, A4 elsewhere, a quarter inch of margin. The file is
// written beside its place under a temporary name and takes its place only
// when complete, so a failure leaves no partial file and an existing file as
// it was.
PdfResult writePdf(const QString& path, const QString& title,
                   const std::function<void(ReportPrinter&)>& body);

} // namespace reports
