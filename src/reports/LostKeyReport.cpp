/*
 * Builds the lost-key report and the line texts it shares with the key receipt. lostKeyReportInput
 * pairs a heading with keying::lostKeyOf's answer. printLostKeyReport first gathers every body
 * line, then prints them under ledgerPageHeader, with a fresh header whenever a page's line count
 * reaches its limit. The text helpers each turn one part of a LostKey into a single line.
 */
#include "reports/LostKeyReport.h"

#include "reports/ReportData.h"
#include "reports/ReportText.h"
#include "store/TextRules.h"

namespace reports {

QString lostUnitText(const keying::LostKey& key)
{
    // Key ID "K12", unit "3" and level Change Key read "K12 unit 3 (Change Key)".
    QString text = key.keyId.trimmed() + QStringLiteral(" unit ") + key.unitId.trimmed();
    if (!key.level.isEmpty())
        text += QStringLiteral(" (") + key.level + QLatin1Char(')');
    return text;
}

QString lostDoorText(const store::DoorRow& door)
{
    return padded(door.doorLabel, 13, 13) + fitted(door.doorDescription, 31, 30) + " "
           + fitted(door.doorLocation, 21, 20) + " key " + door.cutsLabel.trimmed();
}

QString repinText(int cylinders)
{
    // One cylinder reads "1 cylinder to re-pin"; zero or more take the plural.
    return QString::number(cylinders) + (cylinders == 1 ? QStringLiteral(" cylinder") : QStringLiteral(" cylinders"))
           + QStringLiteral(" to re-pin");
}

QString holdersText(const QStringList& holders)
{
    return holders.isEmpty() ? QStringLiteral("not held") : holders.join(QStringLiteral("; "));
}

QString otherUnitText(const keying::OtherUnit& unit)
{
    return padded(unit.unitId, 9, 9) + holdersText(unit.holders) + (unit.lost ? QStringLiteral("  LOST") : QString());
}

QString replacementText(const keying::LostKey& key)
{
    if (const auto& r = key.replacement)
        return r->cuts + QStringLiteral(" (page %1, position %2)").arg(r->page).arg(r->position);
    // Without a replacement, the reason depends on the level: any key other than a change key gets
    // the first text, and a change key with none gets the second.
    if (key.level != QStringLiteral("Change Key"))
        return QStringLiteral("none: only a change key is replaced by another key of its block");
    return QStringLiteral("none: every key of its block bears a Key ID");
}

QString replacementPinsText(const keying::LostKey& key)
{
    if (!key.replacement)
        return {};
    return QStringLiteral("Bottom pins ") + key.replacement->bottomPins + QStringLiteral("  Top pins ")
           + key.replacement->topPins;
}

LostKeyReportInput lostKeyReportInput(int systemNumber, const QString& keyCaption, const QString& unitId,
                                      const QDate& date)
{
    const std::optional<ReportSystem> system = reportSystem(systemNumber);
    return {{programTitleFromStore(), system ? system->row.systemName : QString(), date},
            keying::lostKeyOf(systemNumber, keyCaption, unitId)};
}

void ledgerPageHeader(ReportPrinter& p, const ReportHeading& h, const QString& title)
{
    p.setFontName(QString::fromLatin1(reportFace));
    p.setFontBold(true);
    p.setFontSize(15);
    // The header prints six lines, the count headerLines holds, and the logo is painted after
    // them.
    p.print();
    p.print();
    p.print({comma, "  " + h.programTitle});
    p.setFontSize(11);
    p.print({comma, comma, "  " + title + " - " + h.systemName});
    p.print({comma, comma, h.date});
    p.setFontSize(10);
    p.setFontBold(false);
    p.print({comma, " " + underscores(77)});
    p.paintLogo();
}

namespace {

const QString lostKeyTitle = QStringLiteral("Lost Key Report");
constexpr int headerLines = 6;
constexpr int linesPerPage = 60;

} // namespace

void printLostKeyReport(ReportPrinter& p, const LostKeyReportInput& in)
{
    const keying::LostKey& k = in.key;
    // Every line is gathered first, so the loop below can break pages by counting lines alone.
    QStringList body;
    body << "  Lost: " + lostUnitText(k) << "  Held by: " + holdersText(k.holders) << QString()
         << QStringLiteral("  Doors it opens:");
    for (const store::DoorRow& d : k.doors)
        body << "    " + lostDoorText(d);
    if (k.doors.empty())
        body << QStringLiteral("    none");
    body << "  " + repinText(k.cylinders) << QString() << QStringLiteral("  Other units of the Key ID:");
    for (const keying::OtherUnit& u : k.otherUnits)
        body << "    " + otherUnitText(u);
    if (k.otherUnits.empty())
        body << QStringLiteral("    none");
    body << QString() << "  Replacement key: " + replacementText(k);
    // The pins line is added only with a replacement, since replacementPinsText is empty
    // otherwise.
    if (k.replacement)
        body << "    " + replacementPinsText(k);

    ledgerPageHeader(p, in.heading, lostKeyTitle);
    int lines = headerLines;
    for (const QString& line : body) {
        // Each page holds linesPerPage - headerLines = 54 body lines: 60 body lines give 54 on the
        // first page and 6 on the second, each under its own header.
        if (lines >= linesPerPage) {
            p.endDoc();
            ledgerPageHeader(p, in.heading, lostKeyTitle);
            lines = headerLines;
        }
        p.print({line});
        ++lines;
    }
    p.endDoc();
}

} // namespace reports
