// The built program started with --db naming a database on a PostgreSQL
// server it cannot use: the server's message, then "Sorry - Cylindra could
// not be opened.", and the process is gone with a failure status. A good
// store file lies beside the program all the while: --db is what it opens.

#include "PostgresServer.h"
#include "ProgramKit.h"

#include <QDir>
#include <QtTest>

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
        QString why;
        if (!PostgresServer::available(&why))
            QSKIP(qPrintable(why));
        PostgresServer server;
        QVERIFY2(server.start(&why), qPrintable(why));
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
            for (int i = 0; i < 2; ++i) {
                const qulonglong box = run.waitForWindow("Cylindra", WindowKind::Dialog);
                if (!box)
                    break;
                ++dialogs;
                QVERIFY2(run.answer(box), "a message box stays after its answer");
            }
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
};

QTEST_GUILESS_MAIN(TestServerProgram)
#include "tst_serverprogram.moc"
