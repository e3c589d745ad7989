// What the settings keep of the store a start was named with: a file by its
// absolute path, a server by its URI, and never a password, in any form
// libpq reads one from.
#include "store/LastStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestLastStore : public QObject {
    Q_OBJECT
private slots:
    void remembered_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("secret"); // text that must not reach the settings file
        QTest::newRow("absolute file") << "/srv/keys/shop.db" << "/srv/keys/shop.db" << QString();
        QTest::newRow("file beside the working folder") << "shop.db" << "/home/ann/work/shop.db" << QString();
        QTest::newRow("file up and across") << "../keys/./shop.db" << "/home/ann/keys/shop.db" << QString();
        QTest::newRow("file that looks like an option") << "password=x.db" << "/home/ann/work/password=x.db"
                                                        << QString();
        QTest::newRow("server, no password")
            << "postgresql://shop@db.example:5433/keys?sslmode=verify-full"
            << "postgresql://shop@db.example:5433/keys?sslmode=verify-full" << QString();
        QTest::newRow("server, password in the user part")
            << "postgresql://shop:Tr0ub4dor@db.example/keys" << "postgresql://shop@db.example/keys"
            << "Tr0ub4dor";
        QTest::newRow("server, password option")
            << "postgresql://shop@db.example/keys?password=Tr0ub4dor&connect_timeout=5"
            << "postgresql://shop@db.example/keys?connect_timeout=5" << "Tr0ub4dor";
        QTest::newRow("server, password option alone, socket")
            << "postgres:///keys?host=%2Fvar%2Frun%2Fpostgresql&password=Tr0ub4dor"
            << "postgres:///keys?host=%2Fvar%2Frun%2Fpostgresql" << "Tr0ub4dor";
        QTest::newRow("server, key file password") << "postgresql://shop@db.example/keys?sslpassword=Tr0ub4dor"
                                                   << "postgresql://shop@db.example/keys" << "Tr0ub4dor";
        QTest::newRow("server, both forms")
            << "postgresql://shop:Tr0ub4dor@db.example/keys?password=C0rrect"
            << "postgresql://shop@db.example/keys" << "C0rrect";
    }
    void remembered()
    {
        QFETCH(QString, named);
        QFETCH(QString, remembered);
        QFETCH(QString, secret);
        QTemporaryDir dir;
        const QString file = dir.filePath("Cylindra.conf");
        {
            QSettings settings(file, QSettings::IniFormat);
            QCOMPARE(store::rememberedStore(settings), QString()); // none before the first start
            store::rememberStore(settings, named, "/home/ann/work");
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        // What a later start reads, through settings of its own.
        const QSettings later(file, QSettings::IniFormat);
        QCOMPARE(store::rememberedStore(later), remembered);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(!bytes.isEmpty());
        if (!secret.isEmpty())
            QVERIFY2(!bytes.contains(secret.toUtf8()), bytes.constData());
        QVERIFY2(!bytes.contains("Tr0ub4dor"), bytes.constData());
    }

    // The store named last is the one remembered.
    void aLaterStoreReplacesTheEarlier()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath("Cylindra.conf"), QSettings::IniFormat);
        store::rememberStore(settings, "postgresql://shop@db.example/keys", "/home/ann");
        store::rememberStore(settings, "back.db", "/home/ann");
        QCOMPARE(store::rememberedStore(settings), QString("/home/ann/back.db"));
    }
};

QTEST_GUILESS_MAIN(TestLastStore)
#include "tst_laststore.moc"
