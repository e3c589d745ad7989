// The built program on a store on a PostgreSQL server whose sessions the
// server ends while the main window shows a system: turning a page, or
// opening a window from the menus, asks with the server's message whether
// to connect again. Cancel leaves the page drawn, or the window unopened;
// Retry connects again and reads. A door saved while the connection breaks
// after its commit, with the server not taking connections for a while,
// asks whether to connect again saying the server may have saved it; Retry
// stores it once. The runs go on and end cleanly.

#include "PostgresServer.h"
#include "ProgramKit.h"
#include "ServerLostKit.h"

#include <QImage>
#include <QtTest>

namespace {

// Presses the keys of a menu path on the main window, each once the menu
// before shows.
bool pressMenu(ProgramRun& run, qulonglong main, const QStringList& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype before = run.visibleNow().size();
        run.press(main, {keys[i]});
        if (i + 1 < keys.size() && !waitUntil([&] { return run.visibleNow().size() > before; }))
            return false;
    }
    return true;
}

// Keeps a picture of a window for a person to look at, when the run names a
// folder for them.
void keepPicture(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("CYLINDRA_TEST_PICTURES");
    if (!folder.isEmpty() && !picture.isNull())
        picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}



// The kit's store with one key system, in a new database "shop" of the
// server; empty when made, else what failed.
QString makeShop(PostgresServer& server)
{
    QString why;
    if (!server.createDatabase(QStringLiteral("shop"), &why))
        return why;
    QTemporaryDir source;
    return stores::copy(stores::withCompany(source.path(), 1), server.uri(QStringLiteral("shop")));
}

const QString doorsTitle = QStringLiteral("Cylindra - Doors - Site 1");
// Message boxes carry the main window's title.
const QString boxTitle = QStringLiteral("Cylindra for Acme");

} // namespace

class TestServerLostProgram : public ProgramTest {
    Q_OBJECT
private slots:
    void readsAfterTheServerEndedTheSession()
    {
        PostgresServer server;
        START_POSTGRES_OR_SKIP(server);
        QCOMPARE(makeShop(server), QString());
        QString why;

        QTemporaryDir folder;
        ProgramRun run(display, folder.path(), {}, {"--db", server.uri("shop")});
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run);
        QVERIFY2(main, qPrintable(run.output()));
        const QImage first = run.picture(main);
        QVERIFY(!first.isNull());

        // A page turn: Cancel keeps the page drawn.
        QVERIFY2(server.endSessions("shop", &why), qPrintable(why));
        wheelOverPage(display, main, first, 5);
        qulonglong box = run.waitForWindow(boxTitle, WindowKind::Dialog);
        QVERIFY2(box, qPrintable(run.output()));
        keepPicture(run.picture(box), "page-turn-question");
        QVERIFY(run.answer(box, "Escape"));
        QVERIFY(run.settle(main));
        QVERIFY(differingPixels(run.picture(main), first) < pageChange);

        // The same page turn again: Retry connects and the next page shows.
        wheelOverPage(display, main, first, 5);
        box = run.waitForWindow(boxTitle, WindowKind::Dialog);
        QVERIFY2(box, qPrintable(run.output()));
        QVERIFY(run.answer(box, "Return"));
        QVERIFY2(waitUntil([&] { return differingPixels(run.picture(main), first) > pageChange; }),
                 "the page did not turn after Retry");
        keepPicture(run.picture(main), "page-turned");

        // A window opened from the menus: Cancel leaves it unopened, Retry opens it.
        QVERIFY2(server.endSessions("shop", &why), qPrintable(why));
        QVERIFY(pressMenu(run, main, {"alt+a", "d"}));
        box = run.waitForWindow(boxTitle, WindowKind::Dialog);
        QVERIFY2(box, qPrintable(run.output()));
        keepPicture(run.picture(box), "window-question");
        QVERIFY(run.answer(box, "Escape"));
        QVERIFY(run.settle(main));
        QVERIFY2(!run.visibleNow().contains(doorsTitle), qPrintable(run.visibleNow().join(", ")));
        QVERIFY(pressMenu(run, main, {"alt+a", "d"}));
        box = run.waitForWindow(boxTitle, WindowKind::Dialog);
        QVERIFY2(box, qPrintable(run.output()));
        QVERIFY(run.answer(box, "Return"));
        const qulonglong doors = run.waitForWindow(doorsTitle, WindowKind::Form);
        QVERIFY2(doors, qPrintable(run.visibleNow().join(", ")));
        keepPicture(run.picture(doors), "doors-opened");
        run.closeByFrame(doors);
        QVERIFY(run.waitUntilGone(doorsTitle));

        QCOMPARE(exitFromMainWindow(run, main), QString());
    }

    void doorCommittedAsTheConnectionBrokeIsSavedOnce()
    {
        PostgresServer server;
        START_POSTGRES_OR_SKIP(server);
        QCOMPARE(makeShop(server), QString());
        QString why;
        // The program's sessions ask for synchronous commits; with no
        // standby named they do not wait.
        QCOMPARE(PostgresSession(server, "postgres").run({"ALTER DATABASE shop SET synchronous_commit = on"}),
                 QString());

        QTemporaryDir folder;
        ProgramRun run(display, folder.path(), {}, {"--db", server.uri("shop")});
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run);
        QVERIFY2(main, qPrintable(run.output()));
        const qulonglong doors = openFromMenu(run, main, {"alt+a", "d"}, doorsTitle);
        QVERIFY2(doors, qPrintable(run.visibleNow().join(", ")));
        run.type(doors, "D-LOST");
        run.press(doors, {"Tab"});
        run.type(doors, "Basement");

        // From now on a commit waits for a standby that never comes. A new
        // session seeing it means the server has told the program's session.
        QVERIFY2(setStandby(server, "nobody", &why), qPrintable(why));
        QVERIFY(waitUntil([&] {
            return PostgresSession(server, "postgres").column("SHOW synchronous_standby_names") ==
                   QStringList{"nobody"};
        }));
        QVERIFY2(server.allowConnections("shop", false, &why), qPrintable(why));
        qulonglong box = 0;
        {
            CutAfterCommit cut(server, "shop");
            run.press(doors, {"Return"});
            QVERIFY2(cut.done(), qPrintable(cut.why));
            box = run.waitForWindow(boxTitle, WindowKind::Dialog);
        }
        QVERIFY2(box, qPrintable(run.output()));
        keepPicture(run.picture(box), "commit-question");
        QVERIFY2(setStandby(server, QString(), &why), qPrintable(why));
        QVERIFY2(server.allowConnections("shop", true, &why), qPrintable(why));
        QVERIFY(run.answer(box, "Return"));
        QVERIFY(run.settle(doors));
        const QString doorsSaved = QStringLiteral("SELECT count(*) FROM doors WHERE doorlabel LIKE 'D-LOST%'");
        QCOMPARE(PostgresSession(server, "shop").column(doorsSaved), QStringList{"1"});
        keepPicture(run.picture(doors), "door-saved");
        // The main window alone has that title now: no second question.
        QCOMPARE(run.visibleNow().count(boxTitle), 1);

        run.closeByFrame(doors);
        QVERIFY(run.waitUntilGone(doorsTitle));
        QCOMPARE(exitFromMainWindow(run, main), QString());
    }
};

QTEST_MAIN(TestServerLostProgram)
#include "tst_serverlostprogram.moc"
