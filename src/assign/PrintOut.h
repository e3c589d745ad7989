#pragma once

#include "reports/PainterReportPrinter.h"
#include "reports/PdfReport.h"

#include <QString>

#include <functional>

class QWidget;

// Where the key users' pages go (the Report Lost account, the key receipt):
// the printer chosen in Printer Setup, its print preview, or a PDF file the
// user names. Tests put a sink of their own in its place.
namespace assign {

enum class PrintTo { Printer, Preview, PdfFile };

struct PrintJob {
    QString title; // the document's name, the preview's caption, the file's suggested name
    PrintTo to = PrintTo::Printer;
    reports::ReportBody body;
};

// Delivers a job; the answer says whether it went out and why not. A PDF
// file whose name the user does not give is no failure and no page.
using PrintSink = std::function<reports::PrintResult(const PrintJob& job, QWidget* parent)>;
// An empty function puts the printer back.
void setPrintSink(PrintSink sink);

// Sends the job; a failure is shown in a message box with its error.
// Returns whether it went out.
bool printOut(const PrintJob& job, QWidget* parent);

} // namespace assign
