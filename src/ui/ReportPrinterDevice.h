#pragma once

#include "reports/PainterReportPrinter.h"

#include <QString>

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
ReportPrintResult printReport(QPrinter& printer, const reports::ReportBody& body, const QString& title);

// Shows a report in Qt's print preview on that printer; the user can print
// from there. Returns when the preview closes.
void previewReport(QPrinter& printer, const reports::ReportBody& body, const QString& title, QWidget* parent);

} // namespace ui
