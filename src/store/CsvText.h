#pragma once

#include <QString>

namespace store {

// A typed text made safe for a CSV cell that a spreadsheet opens: a text
// beginning with '=', '+', '-', '@', a tab or a carriage return would be read
// as a formula, so it gets a single quote in front. Other texts stay as they are.
QString spreadsheetSafe(const QString& text);

} // namespace store
