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

// How many pixels differ between two pictures of a window (all when their
// sizes differ). A page of keys drawn anew differs in thousands.
qsizetype differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qsizetype(a.width()) * a.height() + 1;
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += la[x] != lb[x];
    }
    return count;
}
constexpr qsizetype pageChange = 1000;

// One step of the mouse wheel down a page over the page of keys, then the
// pointer out of the window, so that no hover mark stays. The page is read
// before the wheel's event is handled, so the program is not waited for.
void wheelDown(const VirtualDisplay& display, qulonglong main, const QImage& picture)
{
    xdotool(display, {"mousemove", "--window", QString::number(main), QString::number(picture.width() * 48 / 100),
                      QString::number(picture.height() * 53 / 100)});
    xdotool(display, {"click", "5"});
    xdotool(display, {"mousemove", "0", "0"});
}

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

// A store on the server holding one key system, as the kit's files hold it.
bool copyStoreTo(const PostgresServer& server, const QString& database, QString* why)
{
    QTemporaryDir source;
    QProcess copy;
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(cliPath(), {"copy", "--from", stores::withCompany(source.path(), 1), "--to", server.uri(database)});
    if (!copy.waitForFinished(60000) || copy.exitCode() != 0) {
        *why = QString::fromUtf8(copy.readAll());
        return false;
    }
    return true;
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
        QString why;
        QVERIFY2(server.createDatabase("shop", &why), qPrintable(why));
        QVERIFY2(copyStoreTo(server, "shop", &why), qPrintable(why));

        QTemporaryDir folder;
        ProgramRun run(display, folder.path(), {}, {"--db", server.uri("shop")});
        QVERIFY(run.started());
        const qulonglong main = openMainWindow(run);
        QVERIFY2(main, qPrintable(run.output()));
        const QImage first = run.picture(main);
        QVERIFY(!first.isNull());

        // A page turn: Cancel keeps the page drawn.
        QVERIFY2(server.endSessions("shop", &why), qPrintable(why));
        wheelDown(display, main, first);
        qulonglong box = run.waitForWindow(boxTitle, WindowKind::Dialog);
        QVERIFY2(box, qPrintable(run.output()));
        keepPicture(run.picture(box), "page-turn-question");
        QVERIFY(run.answer(box, "Escape"));
        QVERIFY(run.settle(main));
        QVERIFY(differingPixels(run.picture(main), first) < pageChange);

        // The same page turn again: Retry connects and the next page shows.
        wheelDown(display, main, first);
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
        QString why;
        QVERIFY2(server.createDatabase("shop", &why), qPrintable(why));
        QVERIFY2(copyStoreTo(server, "shop", &why), qPrintable(why));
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
