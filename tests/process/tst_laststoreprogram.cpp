// The built program remembers the store it was started with (--db) and,
// started without --db, opens that store again, from any folder. A
// remembered store it cannot open is refused as a named one is (its message,
// "Sorry - Cylindra could not be opened.", status 1) and not replaced by the
// store beside the program; it stays remembered for the next start, and so
// does it when a start names a store that fails.

#include "PostgresServer.h"
#include "ProgramKit.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

const QString logOnTitle = QStringLiteral("Cylindra   Log On");

} // namespace

class TestLastStoreProgram : public ProgramTest {
    Q_OBJECT

    // The folders of a case, and the user's config folder its runs share.
    std::unique_ptr<QTemporaryDir> root;

    QString folder(const QString& name)
    {
        QDir(root->path()).mkpath(name);
        return root->filePath(name);
    }
    QProcessEnvironment user(const QProcessEnvironment& more = {})
    {
        QProcessEnvironment env = more;
        env.insert("XDG_CONFIG_HOME", folder("config"));
        return env;
    }

    // Starts the program in `where` with `arguments`; an empty text when it
    // reached the log-on window and ended from there with status 0.
    QString reachesLogOn(const QString& where, const QStringList& arguments = {},
                         const QProcessEnvironment& more = {})
    {
        ProgramRun run(display, where, user(more), arguments);
        if (!run.started())
            return "the program did not start";
        const qulonglong logOn = run.waitForWindow(logOnTitle, WindowKind::Form);
        if (!logOn)
            return "no log-on window; it said: " + run.output();
        run.press(logOn, {"alt+x"});
        return endsCleanly(run);
    }

    // Starts the program in `where` with `arguments`; an empty text when it
    // showed the store's message and the closing one, nothing else, and
    // ended with status 1.
    QString isRefused(const QString& where, const QStringList& arguments = {})
    {
        ProgramRun run(display, where, user(), arguments);
        if (!run.started())
            return "the program did not start";
        const int answered = run.answerMessageBoxes(2);
        if (answered < 2)
            return QString("message %1 did not come or stayed; it said: %2")
                .arg(answered + 1)
                .arg(run.output());
        if (!run.waitForEnd(10000))
            return "the program lives on after both messages";
        for (const SeenWindow& w : run.windowsSeen()) {
            if (w.name != "Cylindra" || !w.dialog)
                return "it showed the window '" + w.name + "'";
        }
        return run.exitCode() == 1 ? QString() : QString("status %1").arg(run.exitCode());
    }

private slots:
    void init()
    {
        // Each case starts as a user who never named a store.
        root = std::make_unique<QTemporaryDir>();
    }

    void namedStoreOpensAgainWithoutDb()
    {
        const QString shop = stores::withCompany(folder("shop"), 1);
        // Named relative to the folder of the first run; the program's own
        // folders hold no store, so only the named one can lead to log-on.
        QCOMPARE(reachesLogOn(folder("first"), {"--db", "../shop/DemoSystem.db"}), QString());
        QCOMPARE(reachesLogOn(folder("second")), QString());
        QVERIFY(!QFile::exists(root->filePath("first/DemoSystem.db")));
        QVERIFY(!QFile::exists(root->filePath("second/DemoSystem.db")));
        // A start that names a store it cannot open forgets nothing.
        QCOMPARE(isRefused(folder("second"), {"--db", root->filePath("nowhere/DemoSystem.db")}), QString());
        QCOMPARE(reachesLogOn(folder("third")), QString());
        QVERIFY(QFile::exists(shop));
    }

    void rememberedStoreThatFailsIsRefusedNotReplaced()
    {
        const QString shop = stores::withCompany(folder("shop"), 1);
        QCOMPARE(reachesLogOn(folder("first"), {"--db", shop}), QString());

        // The remembered store is gone (a share not mounted, a file moved);
        // a good store lies beside the program all the while.
        QVERIFY(QFile::rename(shop, shop + ".away"));
        const QString beside = stores::withCompany(folder("beside"), 0);
        const QByteArray besideBefore = contentHash(beside);
        QCOMPARE(isRefused(folder("beside")), QString());
        QCOMPARE(contentHash(beside), besideBefore);
        QVERIFY(!QFile::exists(shop));

        // Back in place, it is what the next start opens.
        QVERIFY(QFile::rename(shop + ".away", shop));
        QCOMPARE(reachesLogOn(folder("later")), QString());
    }

    // A server store named with its password in the URI is remembered
    // without it: the next start without --db asks the server with no
    // password and is refused, and one that has the password from libpq's
    // own places (here PGPASSWORD) opens the store.
    void serverStoreIsRememberedWithoutItsPassword()
    {
        PostgresServer server;
        START_POSTGRES_OR_SKIP(server);
        const QString secret = "Pa55-w0rd";
        QString why;
        QVERIFY2(server.addPasswordRole("clerk", secret, &why), qPrintable(why));
        QVERIFY2(server.createDatabase("shop", &why), qPrintable(why));
        QCOMPARE(PostgresSession(server, "postgres").run({"ALTER DATABASE shop OWNER TO clerk"}), QString());
        const QString uri = server.uri("shop", "clerk", secret);
        QCOMPARE(stores::copy(stores::withCompany(folder("file"), 0), uri), QString());

        QCOMPARE(reachesLogOn(folder("first"), {"--db", uri}), QString());
        QFile settings(root->filePath("config/Cylindra/Cylindra.conf"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray kept = settings.readAll();
        QVERIFY2(kept.contains("postgresql://clerk@/shop"), kept.constData());
        QVERIFY2(!kept.contains(secret.toUtf8()), kept.constData());

        QCOMPARE(isRefused(folder("second")), QString());
        QProcessEnvironment withPassword;
        withPassword.insert("PGPASSWORD", secret);
        QCOMPARE(reachesLogOn(folder("second"), {}, withPassword), QString());
    }

    // The kit gives every run settings of its own unless a test shares
    // them: a store one test names is never what another test's run opens.
    void runsOfTheKitRememberNothingForOneAnother()
    {
        const QString shop = stores::withCompany(folder("shop"), 0);
        {
            ProgramRun run(display, folder("first"), {}, {"--db", shop});
            const qulonglong logOn = run.waitForWindow(logOnTitle, WindowKind::Form);
            QVERIFY2(logOn, qPrintable(run.output()));
            run.press(logOn, {"alt+x"});
            QCOMPARE(endsCleanly(run), QString());
        }
        ProgramRun run(display, folder("second"));
        // No store beside it and none remembered: the missing store's two messages.
        QVERIFY2(run.answerMessageBoxes(2) == 2, qPrintable(run.output()));
        QVERIFY(run.waitForEnd(10000));
        QCOMPARE(run.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLastStoreProgram)
#include "tst_laststoreprogram.moc"
