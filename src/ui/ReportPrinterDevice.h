#pragma once

#include "reports/PainterReportPrinter.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The reports on the platform printer and in the print preview: the same
// report code as the PDF file and the text form, drawn on a QPrinter.
namespace ui {

struct ReportPrintResult {
    bool ok = false;
    int pages = 0; // 0 when the report had nothing to print
    QString error; // what went wrong, for a message box
};

// Prints a report on a printer as Printer Setup left it (the platform's
// printer, or a PDF file chosen in its dialog). All documents of the report
// go out as one job, each beginning on a new sheet. A PDF file is written
// under a temporary name beside its place and takes that place only when
// complete, so a failure leaves no partial file and an older file as it was.
// With two-sided printing on, each document begins on a new sheet.
ReportPrintResult printReport(QPrinter& printer, const reports::ReportBody& body, const QString& title);

// Runs draw on the printer. A PDF file named in it is drawn under a
// temporary name beside its place and takes that place only when draw
// succeeded and printed pages; the file gets the mode of the file it
// replaces, or that of a new file under the user's umask.
ReportPrintResult printOnPrinter(QPrinter& printer, const std::function<ReportPrintResult(QPrinter&)>& draw);

// Shows a report in Qt's print preview on that printer; the user can print
// from there. Returns when the preview closes; the answer is not ok when a
// print from the preview failed.
ReportPrintResult previewReport(QPrinter& printer, const reports::ReportBody& body, const QString& title,
                                QWidget* parent);

} // namespace ui
