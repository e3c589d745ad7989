// CSV cells that a spreadsheet opens as text, never as a formula.

#include "Export.h"
#include "store/CsvText.h"

#include <QtTest>

class TestCsvGuard : public QObject {
    Q_OBJECT

private slots:
    void spreadsheetSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula") << "=1+1" << "'=1+1";
        QTest::newRow("plus") << "+41 22" << "'+41 22";
        QTest::newRow("minus") << "-A1" << "'-A1";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("carriage return") << "\r=1" << "'\r=1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain") << "Front door" << "Front door";
        QTest::newRow("a formula sign later on") << "A=1-2+3@" << "A=1-2+3@";
        QTest::newRow("a blank before the sign") << " =1" << " =1";
        QTest::newRow("a quote already") << "'=1" << "'=1";
        QTest::newRow("a line feed") << "\n=1" << "\n=1";
    }
    void spreadsheetSafe()
    {
        QFETCH(QString, text);
        QTEST(store::spreadsheetSafe(text), "cell");
    }

    // The export guards the typed texts; cut digits, page and position stay.
    void exportGuardsTypedTexts()
    {
        const cli::ExportRow row{3, 7, "Change Key", false, "10121", "", "-K1", "@SALES",
                                 "=HYPERLINK(\"http://x.example/\",\"open\")"};
        QCOMPARE(cli::csvLine(row),
                 QStringLiteral("3,7,Change Key,false,10121,,'-K1,'@SALES,"
                                "\"'=HYPERLINK(\"\"http://x.example/\"\",\"\"open\"\")\"\r\n"));
        const cli::ExportRow plain{1, 0, "Change Key", false, "10121", "*", "AA1", "STORES", "Front door"};
        QCOMPARE(cli::csvLine(plain), QStringLiteral("1,0,Change Key,false,10121,*,AA1,STORES,Front door\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestCsvGuard)
#include "tst_csvguard.moc"
