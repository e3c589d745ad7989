#include "reports/TextReportPrinter.h"

namespace reports {

QString TextReportPrinter::text() const
{
    QString all;
    for (const QString& l : done)
        all += l + QLatin1Char('\n');
    return all;
}

void TextReportPrinter::putText(int column, const QString& text)
{
    if (line.size() < column)
        line += QString(column - line.size(), QLatin1Char(' '));
    line += text;
}

void TextReportPrinter::endLine()
{
    done << line;
    line.clear();
}

void TextReportPrinter::putEndDoc()
{
    done << QString(formFeed);
}

} // namespace reports
