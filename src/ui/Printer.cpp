/*
 * Keeps one high-resolution printer for the whole run and copies its settings into a fresh
 * QPrinter for each job. printerSetup edits that shared printer, through a test-supplied function
 * when one is set or the platform dialog otherwise, and printerForAJob reads it.
 */
#include "ui/Printer.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {
namespace {

bool platformSetup(QPrinter& printer, QWidget* parent)
{
    // Print setup: which printer, its paper and orientation; no page range.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // An arrow cursor replaces any busy cursor while the dialog is open, and is restored once it
    // closes.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    QApplication::restoreOverrideCursor();
    return accepted;
}

PrinterSetupDialog& setupDialog()
{
    // Empty until setPrinterSetupDialog fills it; emptying it again selects the platform dialog.
    static PrinterSetupDialog dialog;
    return dialog;
}

} // namespace

QPrinter& printer()
{
    static QPrinter thePrinter(QPrinter::HighResolution);
    return thePrinter;
}

std::unique_ptr<QPrinter> printerForAJob()
{
    const QPrinter& chosen = printer();
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(chosen.outputFormat());
    // Native output copies the printer name; file output (PDF) copies the file name instead.
    if (chosen.outputFormat() == QPrinter::NativeFormat)
        p->setPrinterName(chosen.printerName());
    else
        p->setOutputFileName(chosen.outputFileName());
    p->setPageLayout(chosen.pageLayout());
    p->setFullPage(chosen.fullPage());
    p->setColorMode(chosen.colorMode());
    p->setDuplex(chosen.duplex());
    p->setCopyCount(chosen.copyCount());
    p->setCollateCopies(chosen.collateCopies());
    return p;
}

bool printerSetup(QWidget* parent)
{
    if (setupDialog())
        return setupDialog()(printer(), parent);
    return platformSetup(printer(), parent);
}

void setPrinterSetupDialog(PrinterSetupDialog dialog)
{
    setupDialog() = std::move(dialog);
}

} // namespace ui
