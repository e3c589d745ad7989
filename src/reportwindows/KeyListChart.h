#pragma once

#include "reportwindows/ReportOutput.h"

class QWidget;

namespace reportwindows {

// The Key List Chart of the open system, at once from its menu entry:
// every key with a Key ID, its page, department and description. Printed,
// or shown in the print preview first. Does nothing without RunReports.
void KeyListChart(Output output, QWidget* parent = nullptr);

} // namespace reportwindows
