// Creating a key system in a store on the run's own PostgreSQL server, where
// the patterns are streamed in one COPY rather than inserted row by row: the
// server holds the same rows, in the same order, as a file given the same
// system, and a creation that fails half-way leaves the store as it was and
// the connection fit for the next one. The server's nocase(), which every
// new row's label goes through for its index, folds as SQLite's NOCASE does.

#include "PostgresServer.h"

#include "keying/SystemWriter.h"
#include "store/ListRows.h"
#include "store/Store.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

keying::CreationFields fields(const QString& name, const QString& pins, const QString& master)
{
    keying::CreationFields f;
    f.systemName = name;
    f.numberOfPins = pins;
    f.masterKey = master;
    return f;
}

// Every Patterns row of the open store in stored order, its row number
// first, each value as text.
QStringList patternRows()
{
    QSqlQuery q(store::Store::db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid, SystemNumber, Cuts, PageNumber, Position, Master, Label, "
                               "Department, Description FROM Patterns ORDER BY rowid")))
        return {QStringLiteral("unreadable")};
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < q.record().count(); ++c)
            values << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

int countOf(const QString& table)
{
    QSqlQuery q(store::Store::db());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Texts that NOCASE folds (ASCII letters) and does not (the rest, letters
// beyond ASCII included), written to the open store and read back in NOCASE
// order, ties in stored order; then how many equal "SS" without case.
QStringList foldedOrder()
{
    const QStringList words{"b", "B", "_x", "a", "Ådne", "ådne", "ß", "SS", "ss", "İ", "i", "I", "Z", "[", "`", "z"};
    for (const QString& word : words)
        store::runBound(QStringLiteral("INSERT INTO Department (SystemNumber, Department) VALUES (9, ?)"), {word});
    QStringList seen = store::textsOf(
        QStringLiteral("SELECT Department FROM Department WHERE SystemNumber = 9 ORDER BY Department COLLATE NOCASE, rowid"));
    seen << store::firstValue(QStringLiteral("SELECT count(*) FROM Department WHERE Department COLLATE NOCASE = ?"),
                              {QStringLiteral("SS")})
                .toString();
    return seen;
}

} // namespace

class TestServerCreate : public QObject {
    Q_OBJECT

    std::unique_ptr<PostgresServer> server;

private slots:
    void initTestCase()
    {
        server = std::make_unique<PostgresServer>();
        START_POSTGRES_OR_SKIP(*server);
    }

    void cleanup() { store::Store::close(); }
    void cleanupTestCase() { server.reset(); }

    void theServerHoldsTheRowsAFileHolds_data()
    {
        QTest::addColumn<QString>("pins");
        QTest::addColumn<QString>("master");
        QTest::addColumn<int>("rows");
        QTest::newRow("five pins") << "5" << "65432" << 1685;
        QTest::newRow("seven pins, the largest") << "7" << "6543210" << 26965;
    }

    void theServerHoldsTheRowsAFileHolds()
    {
        QFETCH(QString, pins);
        QFETCH(QString, master);
        QFETCH(int, rows);
        // A system before it, so that the new rows follow others.
        const auto createBoth = [&] {
            for (const keying::CreationFields& f : {fields(QStringLiteral("Before"), QStringLiteral("5"),
                                                           QStringLiteral("92705")),
                                                    fields(QStringLiteral("Hall"), pins, master)}) {
                const keying::CreateResult made = keying::createSystem(f);
                QVERIFY2(made.ok, qPrintable(made.error));
                QCOMPARE(made.patternRows, qsizetype(f.systemName == QLatin1String("Hall") ? rows : 1685));
            }
        };
        QStringList inFile;
        {
            FreshStore file;
            createBoth();
            inFile = patternRows();
        }
        server->openNextStore();
        createBoth();
        const QStringList onServer = patternRows();
        QCOMPARE(inFile.size(), rows + 1685);
        QCOMPARE(onServer.size(), inFile.size());
        // The first difference, rather than two lists of thousands of rows.
        for (qsizetype i = 0; i < inFile.size(); ++i)
            QCOMPARE(onServer[i], inFile[i]);
    }

    void nocaseFoldsAsSqliteDoes()
    {
        QStringList inFile;
        {
            FreshStore file;
            inFile = foldedOrder();
        }
        QCOMPARE(inFile, (QStringList{"[", "_x", "`", "a", "b", "B", "i", "I", "SS", "ss", "Z", "z", "Ådne", "ß",
                                      "ådne", "İ", "2"}));
        server->openNextStore();
        QCOMPARE(foldedOrder(), inFile);
    }

    // The copy is abandoned and the transaction rolled back, at the first
    // row, half-way, and after the last row was handed over.
    void aFailureLeavesTheStoreAsItWas_data()
    {
        QTest::addColumn<int>("failAfter");
        QTest::newRow("first row") << 1;
        QTest::newRow("middle") << 3000;
        QTest::newRow("last row") << 6741;
    }

    void aFailureLeavesTheStoreAsItWas()
    {
        QFETCH(int, failAfter);
        server->openNextStore();
        const keying::CreateResult kept =
            keying::createSystem(fields(QStringLiteral("Kept"), QStringLiteral("5"), QStringLiteral("65432")));
        QVERIFY2(kept.ok, qPrintable(kept.error));
        keying::CreateOptions options;
        options.afterPatternRow = [failAfter](qsizetype written) {
            if (written == failAfter)
                throw std::runtime_error("injected failure");
        };
        const keying::CreateResult lost =
            keying::createSystem(fields(QStringLiteral("Lost"), QStringLiteral("6"), QStringLiteral("654321")),
                                 options);
        QVERIFY(!lost.ok);
        QCOMPARE(lost.error, QStringLiteral("injected failure"));
        QCOMPARE(countOf(QStringLiteral("KeySystem")), 1);
        QCOMPARE(countOf(QStringLiteral("Patterns")), 1685);

        const keying::CreateResult next =
            keying::createSystem(fields(QStringLiteral("Next"), QStringLiteral("6"), QStringLiteral("654321")));
        QVERIFY2(next.ok, qPrintable(next.error));
        QCOMPARE(next.systemNumber, 2);
        QCOMPARE(countOf(QStringLiteral("Patterns")), 1685 + 6741);
    }
};

QTEST_GUILESS_MAIN(TestServerCreate)
#include "tst_servercreate.moc"
