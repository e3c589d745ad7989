#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace ui {

// The printer of the run: one QPrinter whose settings (chosen printer, paper,
// orientation) last until the program ends.
QPrinter& printer();

// A fresh printer with the settings of the run's printer. Every print goes
// to one: a QPrinter whose job failed stays "active" for good, and would
// refuse every later print and every later choice in Printer Setup.
std::unique_ptr<QPrinter> printerForAJob();

// The platform's print-setup dialog on the run's printer. Returns true when
// the user accepted it.
bool printerSetup(QWidget* parent);

// Tests put their own dialog in place of the platform's; an empty function
// puts the platform's back.
using PrinterSetupDialog = std::function<bool(QPrinter&, QWidget*)>;
void setPrinterSetupDialog(PrinterSetupDialog dialog);

} // namespace ui
