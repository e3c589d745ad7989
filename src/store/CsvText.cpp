/*
 * Prefixes a single quote to a text whose first character a spreadsheet would treat as starting a
 * formula.
 */
#include "store/CsvText.h"

namespace store {

QString spreadsheetSafe(const QString& text)
{
    if (text.isEmpty())
        return text;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return QLatin1Char('\'') + text;
    default:
        return text;
    }
}

} // namespace store
