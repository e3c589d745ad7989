#pragma once

#include "reports/ReportPrinter.h"

#include <QStringList>

namespace reports {

// The plain-text form of a report: each print line becomes its characters,
// zones filled with blanks; the end of a document becomes a line holding
// only a form feed. Fonts and the logo leave no trace. Control characters in
// the texts printed show as '?'.
class TextReportPrinter : public ReportPrinter {
public:
    // Every finished line so far, the form feeds included.
    const QStringList& lines() const { return done; }
    // The lines, each followed by a line feed.
    QString text() const;

    static constexpr QChar formFeed = QChar(u'\f');

protected:
    void putText(int column, const QString& text) override;
    void endLine() override;
    void putLogo() override {}
    void putEndDoc() override;

private:
    QStringList done;
    QString line;
};

} // namespace reports
