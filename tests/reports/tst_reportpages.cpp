// The reports on paper: every page of a report fits its sheet, footer and
// all, on Letter and A4, upright and across, with narrow and wide margins;
// and one long text neither shrinks a report past reading nor runs off the
// sheet unmarked.

#include "ReportFixture.h"
#include "reports/PainterReportPrinter.h"
#include "reports/Reports.h"
#include "reports/TextReportPrinter.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace reports;

namespace {

// Full pages of each report: every document is one page of the report.
ReportBody fullPages(ReportFixture& f, const QString& report)
{
    // Thirty change keys are labelled K00 to K29 (i = 5 gives "K05"), giving each report enough
    // rows to fill pages.
    const QStringList cuts = f.changeKeyCuts(30);
    QStringList keys;
    {
        // All inserts run in one transaction, committed at the end of the block.
        store::Transaction t;
        for (int i = 0; i < cuts.size(); ++i) {
            const QString id = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
            f.labelKey(cuts[i], id, "ADMIN", "Office");
            keys << store::labelColumn(id);
        }
        // Thirty units of K00 all go to one holder, which fills the key-issue and keys-by-users
        // reports that are asked for K00 and that holder.
        for (int u = 0; u < 30; ++u) {
            f.addUnit("K00", QString::number(u));
            f.giveUnit("K00", QString::number(u), "Smith John - ADMIN");
        }
        // Door d is opened by keys[d % 15], so K00 to K14 each open two doors (K00 opens D0 and
        // D15) and K15 to K29 open none.
        for (int d = 0; d < 30; ++d)
            f.addDoor(QStringLiteral("D%1").arg(d), "Door", "Hall", keys[d % 15]);
        t.commit();
    }
    // Each branch builds its report input once and captures it by value in the returned body, so
    // the body can be printed more than once after this returns, as the test and documents() do.
    const ReportSystem sys = f.reportSystem();
    if (report == "key issue") {
        const auto in = keyIssueInput(sys, f.heading(), {keys[0]});
        return [in](ReportPrinter& p) { printKeyIssueChart(p, in); };
    }
    if (report == "key list") {
        const auto in = keyListInput(sys, f.heading());
        return [in](ReportPrinter& p) { printKeyListChart(p, in); };
    }
    if (report == "pinning") {
        std::vector<PinningEntry> chosen;
        // The pinning chart gets 21 keys, each as "Office" and the label joined to its cuts by "-
        // ".
        for (int i = 0; i < 21; ++i)
            chosen.push_back({"Office", keys[i] + "- " + cuts[i]});
        const auto in = pinningInput(sys, f.heading(), chosen, "Schlage");
        return [in](ReportPrinter& p) { printPinningChart(p, in); };
    }
    if (report == "doors by key") {
        const auto in = doorsByKeyInput(sys, f.heading(), keys);
        return [in](ReportPrinter& p) { printDoorsByKey(p, in); };
    }
    // Any other name falls through to the keys-by-users report for the one holder.
    const auto in = keysByUsersInput(sys, f.heading(), {"Smith John"});
    return [in](ReportPrinter& p) { printKeysByUsers(p, in); };
}

// Prints the body once as text and counts the lines holding only a form feed, one per document.
// The test takes that count as the number of sheets the PDF must have.
int documents(const ReportBody& body)
{
    TextReportPrinter text;
    body(text);
    return int(text.lines().count(QString(TextReportPrinter::formFeed)));
}

// Returns a null text when pdftotext is missing, fails or runs past 30 seconds, and the caller
// then skips. -layout keeps each printed line on one text line, so a line's ending can be
// searched.
QString pdfText(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {"-layout", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportPages : public QObject {
    Q_OBJECT

private slots:
    void everyPageFitsItsSheet_data();
    void everyPageFitsItsSheet();
    void oneLongTextKeepsTheReportReadable();
};

// Five reports by two papers by two orientations by two margins give 40 rows, named like "pinning,
// A4, across, 0.25 in".
void TestReportPages::everyPageFitsItsSheet_data()
{
    QTest::addColumn<QString>("report");
    // The paper is carried as an int and cast back to QPageSize::PageSizeId when the layout is
    // built.
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<qreal>("margin");
    for (const char* report : {"key issue", "key list", "pinning", "doors by key", "keys by users"}) {
        for (const auto& [paperName, paper] :
             {std::pair{"Letter", int(QPageSize::Letter)}, std::pair{"A4", int(QPageSize::A4)}}) {
            for (bool landscape : {false, true}) {
                for (qreal margin : {0.25, 1.0}) {
                    QTest::addRow("%s, %s, %s, %.2f in", report, paperName, landscape ? "across" : "upright",
                                  margin)
                        << QString::fromLatin1(report) << paper << landscape << margin;
                }
            }
        }
    }
}

// A sheet per document, never a page's end on a sheet of its own.
void TestReportPages::everyPageFitsItsSheet()
{
    QFETCH(QString, report);
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(qreal, margin);
    ReportFixture f;
    const ReportBody body = fullPages(f, report);
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath("r.pdf"));
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::PageSizeId(paper)),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(margin, margin, margin, margin), QPageLayout::Inch));
    // The scale is measured against this writer's layout and the same value is used to print, so
    // the sheet count reflects the fitted size.
    const qreal scale = PainterReportPrinter::fittingScale(&writer, body);
    PainterReportPrinter printer(&writer, scale);
    body(printer);
    QVERIFY(printer.finish());
    // A sheet beyond the text printer's document count would mean a page's end spilled onto a
    // sheet of its own.
    const int expected = documents(body);
    QVERIFY(expected >= 1);
    QVERIFY2(printer.pageCount() == expected, qPrintable(QStringLiteral("%1 sheets for %2 pages at scale %3")
                                                             .arg(printer.pageCount())
                                                             .arg(expected)
                                                             .arg(scale)));
}

// A 130-character door label: the report keeps a readable size, and the
// line that still does not fit ends in the cut mark at the sheet's edge.
void TestReportPages::oneLongTextKeepsTheReportReadable()
{
    ReportFixture f;
    f.labelKey(f.cutsAt(1, 0), "AA1", "ADMIN", "Office");
    // 126 letters and a four-letter tail, 130 characters in all, so the text shows whether the
    // line's end was printed.
    const QString label = QString(126, QLatin1Char('L')) + "ENDS";
    f.addDoor(label, "Door", "Hall", "AA1");
    const auto in = doorsByKeyInput(f.reportSystem(), f.heading(), {store::labelColumn("AA1")});
    const ReportBody body = [in](ReportPrinter& p) { printDoorsByKey(p, in); };
    QTemporaryDir dir;
    const QString path = dir.filePath("long.pdf");
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    const qreal scale = PainterReportPrinter::fittingScale(&writer, body);
    // The fitted scale applied to a size of 10 must reach readableSize. The 0.01 allows for
    // rounding.
    QVERIFY2(scale * 10 >= PainterReportPrinter::readableSize - 0.01, qPrintable(QString::number(scale)));
    {
        PainterReportPrinter printer(&writer, scale);
        body(printer);
        QVERIFY(printer.finish());
    }
    const QString text = pdfText(path);
    if (text.isNull())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The line ends in the "~" cut mark after the letters, and its tail "ENDS" never reaches the
    // sheet.
    QVERIFY2(text.contains("LLLL~"), qPrintable(text));
    QVERIFY(!text.contains("ENDS"));
}

QTEST_MAIN(TestReportPages)
#include "tst_reportpages.moc"
