// The built program with --db naming a database on a PostgreSQL server. One
// it cannot use: the server's message, then "Sorry - Cylindra could not be
// opened.", and the process is gone with a failure status, while a good
// store file lies beside the program all the while: --db is what it opens.
// One holding a key system: the system opens and its pages turn as they do
// from a file.

#include "PostgresServer.h"
#include "ProgramKit.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace {

// A wheel step over the page of keys, the program then left to settle.
void turnPage(const VirtualDisplay& display, ProgramRun& run, qulonglong main, const QImage& picture, int button)
{
    wheelOverPage(display, main, picture, button);
    run.settle(main);
}

} // namespace

class TestServerProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void unusableServerStoreEndsTheStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no store tables") << "empty";
        QTest::newRow("no server there") << "unreachable";
    }
    void unusableServerStoreEndsTheStart()
    {
        QFETCH(QString, kind);
        PostgresServer server;
        START_POSTGRES_OR_SKIP(server);
        QString why;
        QVERIFY2(server.createDatabase("shop", &why), qPrintable(why));
        QTemporaryDir nowhere;
        const QString uri = kind == "empty"
                                ? server.uri("shop")
                                : QStringLiteral("postgresql://cylindra@/shop?host=") + nowhere.path();

        QTemporaryDir folder;
        const QString file = stores::withCompany(folder.path(), 0);
        const QByteArray before = contentHash(file);
        int dialogs = 0;
        bool ended = false;
        int exitCode = -1;
        QString said;
        {
            ProgramRun run(display, folder.path(), {}, {"--db", uri});
            QVERIFY(run.started());
            dialogs = run.answerMessageBoxes(2);
            ended = run.waitForEnd(10000);
            exitCode = run.exitCode();
            said = run.output();
        }
        QCOMPARE(dialogs, 2);
        QVERIFY2(ended, qPrintable(said));
        QCOMPARE(exitCode, 1);
        QCOMPARE(contentHash(file), before);
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"DemoSystem.db", "cylindra"}));
    }

    // A key system in the built program, from a file and from the same
    // store copied to a server: log on, open it, its pages shown, a page
    // turned with the wheel and turned back, and the end of the run. No store
    // lies beside the program: --db is all it has.
    void keySystemOpensAndItsPagesTurn_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }
    void keySystemOpensAndItsPagesTurn()
    {
        QFETCH(bool, onServer);
        QTemporaryDir source;
        QString location = stores::withCompany(source.path(), 1);
        PostgresServer server;
        if (onServer) {
            START_POSTGRES_OR_SKIP(server);
            QString why;
            QVERIFY2(server.createDatabase("shop", &why), qPrintable(why));
            QCOMPARE(stores::copy(location, server.uri("shop")), QString());
            location = server.uri("shop");
        }

        QTemporaryDir folder;
        ProgramRun run(display, folder.path(), {}, {"--db", location});
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run);
        QVERIFY2(main, qPrintable(run.output()));
        const QImage first = run.picture(main);
        QVERIFY(!first.isNull());

        turnPage(display, run, main, first, 5);
        QVERIFY2(waitUntil([&] { return differingPixels(run.picture(main), first) > pageChange; }),
                 "the page did not turn");
        turnPage(display, run, main, first, 4);
        QVERIFY2(waitUntil([&] { return differingPixels(run.picture(main), first) < pageChange; }),
                 "the first page did not come back");
        QCOMPARE(exitFromMainWindow(run, main), QString());
    }
};

QTEST_GUILESS_MAIN(TestServerProgram)
#include "tst_serverprogram.moc"
