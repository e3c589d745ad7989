#pragma once

#include "reports/ReportPrinter.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>

#include <functional>

class QPdfWriter;

namespace reports {

// What printing a report came to, on paper or in a file.
struct PrintResult {
    bool ok = false;
    int pages = 0; // 0 when the report printed nothing and no file was written
    QString error; // why it failed, for a message
};
using PdfResult = PrintResult;

// The document a PDF file holds: the reports' own page, or what Printer
// Setup chose.
struct PdfDocument {
    QString title;
    QPageLayout layout;
    int resolution = 600;
    QPagedPaintDevice::PdfVersion version = QPagedPaintDevice::PdfVersion_1_4;
};

// The reports' page: US Letter where the user's locale measures in inches,
// A4 elsewhere, a quarter inch of margin.
PdfDocument reportDocument(const QString& title);

// Draws a PDF file at path, whole or not at all. The file is written beside
// its place under a temporary name and takes its place only when draw
// succeeded with pages, so a failure or an empty report leaves no partial
// file and an existing file as it was. A replaced file keeps its mode; a new
// one gets 0666 under the umask. Only a regular file is replaced: a FIFO or
// a device under that name is refused, not destroyed.
PrintResult writePdfFile(const QString& path, const PdfDocument& document,
                         const std::function<PrintResult(QPdfWriter&)>& draw);

// Prints a report into a PDF file at path on the reports' page, as
// writePdfFile writes it.
PdfResult writePdf(const QString& path, const QString& title,
                   const std::function<void(ReportPrinter&)>& body);

} // namespace reports
