// The reports on a QPrinter, as Printer Setup leaves it: a PDF file chosen in
// its dialog is written whole or not at all; a printer that cannot start is
// reported, not taken for done.

#include "reports/ReportPrinter.h"
#include "ui/ReportPrinterDevice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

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

QTEST_MAIN(TestReportPrinterDevice)
#include "tst_reportprinterdevice.moc"
