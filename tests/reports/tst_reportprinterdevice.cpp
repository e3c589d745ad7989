// The reports on a QPrinter, as Printer Setup leaves it: a PDF file chosen in
// its dialog is written whole or not at all; a printer that cannot start is
// reported, not taken for done.

#include "reports/PainterReportPrinter.h"
#include "reports/PdfReport.h"
#include "reports/ReportPrinter.h"
#include "ui/ReportPrinterDevice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

namespace {

int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(page));
}

// n documents of one line each.
reports::ReportBody documents(int n)
{
    return [n](reports::ReportPrinter& p) {
        for (int i = 0; i < n; ++i) {
            p.paintLogo();
            p.print({reports::comma, QStringLiteral("Document %1").arg(i + 1)});
            p.endDoc();
        }
    };
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestReportPrinterDevice : public QObject {
    Q_OBJECT

private slots:
    void pdfFileChosenInSetup_data();
    void pdfFileChosenInSetup();
    void unwritableFile();
    void printerThatCannotStart();
    void fileModes_data();
    void fileModes();
    void replacedOnlyByAWholePdf_data();
    void replacedOnlyByAWholePdf();
    void twoSidedChartsStartOnNewSheets_data();
    void twoSidedChartsStartOnNewSheets();
    void previewPrintFailureIsReturned();
};

void TestReportPrinterDevice::pdfFileChosenInSetup_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("one document") << 1 << false;
    QTest::newRow("each document a sheet") << 3 << false;
    QTest::newRow("replaces an older file") << 2 << true;
    QTest::newRow("nothing printed keeps the older file") << 0 << true;
}

void TestReportPrinterDevice::pdfFileChosenInSetup()
{
    QFETCH(int, documents);
    QFETCH(bool, oldFile);
    QTemporaryDir dir;
    const QString target = dir.filePath("chart.pdf");
    if (oldFile) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);

    const ui::ReportPrintResult r = ui::printReport(printer, ::documents(documents), "Key Issue Chart");
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.pages, documents);
    // The printer keeps the user's choice of file.
    QCOMPARE(printer.outputFileName(), target);
    if (documents == 0) {
        QCOMPARE(contents(target), oldFile ? QByteArray("old") : QByteArray());
    } else {
        QVERIFY(contents(target).startsWith("%PDF-"));
        QCOMPARE(pdfPages(target), documents);
    }
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (oldFile || documents > 0) ? QStringList{"chart.pdf"} : QStringList{});
}

void TestReportPrinterDevice::unwritableFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("missing/chart.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    const ui::ReportPrintResult r = ui::printReport(printer, documents(2), "Key List");
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(target), qPrintable(r.error));
    QVERIFY(!QFile::exists(target));
}

void TestReportPrinterDevice::printerThatCannotStart()
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(QStringLiteral("cylindra-no-such-printer"));
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(QString()); // no print system: nowhere to print
    const ui::ReportPrintResult r = ui::printReport(printer, documents(1), "Key List");
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("could not be started"), qPrintable(r.error));
}

// A PDF file gets the mode any new file of the user gets (the umask), and
// keeps the mode of the file it replaces; through Printer Setup and through
// the command line's PDF writer alike.
void TestReportPrinterDevice::fileModes_data()
{
    QTest::addColumn<bool>("setupPrinter");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("existingMode"); // -1: no file there before
    QTest::addColumn<int>("expected");
    for (bool setup : {true, false}) {
        const char* via = setup ? "printer setup" : "pdf writer";
        QTest::addRow("%s, new file, umask 022", via) << setup << 022 << -1 << 0644;
        QTest::addRow("%s, new file, umask 002", via) << setup << 002 << -1 << 0664;
        QTest::addRow("%s, new file, umask 077", via) << setup << 077 << -1 << 0600;
        QTest::addRow("%s, replaces a 0640 file", via) << setup << 022 << 0640 << 0640;
        QTest::addRow("%s, replaces a 0666 file", via) << setup << 077 << 0666 << 0666;
    }
}

void TestReportPrinterDevice::fileModes()
{
    QFETCH(bool, setupPrinter);
    QFETCH(int, umask);
    QFETCH(int, existingMode);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString target = dir.filePath("chart.pdf");
    const QByteArray path = QFile::encodeName(target);
    if (existingMode >= 0) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        QCOMPARE(::chmod(path.constData(), mode_t(existingMode)), 0);
    }
    const mode_t before = ::umask(mode_t(umask));
    bool ok = false;
    if (setupPrinter) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        ok = ui::printReport(printer, documents(1), "Key List").ok;
    } else {
        ok = reports::writePdf(target, "Key List", documents(1)).ok;
    }
    ::umask(before);
    QVERIFY(ok);
    struct stat written;
    QCOMPARE(::stat(path.constData(), &written), 0);
    QCOMPARE(int(written.st_mode & 07777), expected);
}

// The file at the PDF's name is replaced only by a whole PDF, through
// Printer Setup and the PDF writer alike: a draw that fails after pages
// went out leaves the older file as it was, and a FIFO is refused and stays
// a FIFO (a PDF put in its place would destroy it). Nothing is left beside.
void TestReportPrinterDevice::replacedOnlyByAWholePdf_data()
{
    QTest::addColumn<bool>("setupPrinter");
    QTest::addColumn<bool>("fifo"); // else an older regular file, and the draw fails
    for (bool setup : {true, false}) {
        const char* via = setup ? "printer setup" : "pdf writer";
        QTest::addRow("%s, failed draw", via) << setup << false;
        QTest::addRow("%s, FIFO", via) << setup << true;
    }
}

void TestReportPrinterDevice::replacedOnlyByAWholePdf()
{
    QFETCH(bool, setupPrinter);
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    const QString target = dir.filePath("chart.pdf");
    const QByteArray name = QFile::encodeName(target);
    if (fifo) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Two pages drawn; the draw succeeds only where the name is a FIFO.
    auto draw = [fifo](QPagedPaintDevice& device) {
        QPainter painter(&device);
        painter.drawText(100, 100, QStringLiteral("first"));
        device.newPage();
        painter.drawText(100, 100, QStringLiteral("second"));
        reports::PrintResult r;
        r.ok = painter.end() && fifo;
        r.pages = 2;
        return r;
    };
    reports::PrintResult r;
    if (setupPrinter) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        r = ui::printOnPrinter(printer, draw);
    } else {
        r = reports::writePdfFile(target, reports::reportDocument("Key List"),
                                  [&draw](QPdfWriter& writer) { return draw(writer); });
    }
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(target), qPrintable(r.error));
    struct stat st;
    QCOMPARE(::lstat(name.constData(), &st), 0);
    if (fifo) {
        QVERIFY2(r.error.contains("not a regular file"), qPrintable(r.error));
        QVERIFY(S_ISFIFO(st.st_mode));
    } else {
        QCOMPARE(contents(target), QByteArray("old"));
    }
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList{"chart.pdf"});
}

// On both sides of the paper each document starts on the front of a new
// sheet: a one-page chart leaves its back blank.
void TestReportPrinterDevice::twoSidedChartsStartOnNewSheets_data()
{
    QTest::addColumn<bool>("duplex");
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("sides");
    QTest::newRow("one side, two charts") << false << 2 << 2;
    QTest::newRow("two sides, one chart") << true << 1 << 1;
    QTest::newRow("two sides, two charts") << true << 2 << 3;
    QTest::newRow("two sides, three charts") << true << 3 << 5;
}

void TestReportPrinterDevice::twoSidedChartsStartOnNewSheets()
{
    QFETCH(bool, duplex);
    QFETCH(int, documents);
    QFETCH(int, sides);
    // A PDF printer forgets its duplex setting, so the painter is told
    // directly, as printReport tells it from the printer's.
    QTemporaryDir dir;
    const QString target = dir.filePath("charts.pdf");
    {
        QPdfWriter writer(target);
        reports::PainterReportPrinter painter(&writer);
        painter.setTwoSided(duplex);
        ::documents(documents)(painter);
        QVERIFY(painter.finish());
        QCOMPARE(painter.pageCount(), sides);
    }
    QCOMPARE(pdfPages(target), sides);
}

// A print from the preview's own Print button that fails is handed back to
// the window to say, not dropped when the preview closes.
void TestReportPrinterDevice::previewPrintFailureIsReturned()
{
    QTemporaryDir dir;
    QPrinter previewed(QPrinter::HighResolution);
    previewed.setOutputFormat(QPrinter::PdfFormat);
    previewed.setOutputFileName(dir.filePath("preview.pdf"));
    // What the preview's Print paints on: a file that cannot be made.
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setOutputFormat(QPrinter::PdfFormat);
    chosen.setOutputFileName(dir.filePath("no such folder/chart.pdf"));
    bool printed = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(w); dialog && dialog->isVisible()) {
                emit dialog->paintRequested(&chosen);
                printed = true;
                dialog->reject();
            }
        }
    });
    const ui::ReportPrintResult r = ui::previewReport(previewed, documents(1), "Key List", nullptr);
    QVERIFY(printed);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("could not be started"), qPrintable(r.error));
}

QTEST_MAIN(TestReportPrinterDevice)
#include "tst_reportprinterdevice.moc"
