// Where the program keeps its store: the rule on its own (a table), and the
// rule carried out on real folders, the delivered store copied into the
// user's data folder only when the program's folder cannot be written and
// never over a store that is there.
#include "store/Store.h"
#include "store/StoreLocation.h"
#include "support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString program = QStringLiteral("/opt/cylindra/share/cylindra");
const QString data = QStringLiteral("/home/ann/.local/share/Cylindra");
const QString inProgram = program + QStringLiteral("/DemoSystem.db");
const QString inData = data + QStringLiteral("/DemoSystem.db");

// A folder that this account cannot write, root included (made immutable
// where the file system allows it), for the lifetime of the object.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path(path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        QFile probe(QDir(path).filePath(QStringLiteral("probe")));
        made = !probe.open(QIODevice::WriteOnly);
        if (!made)
            probe.remove();
    }
    ~ReadOnlyFolder()
    {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool made = false;

private:
    QString path;
    bool immutable = false;
};

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestStoreLocation : public QObject {
    Q_OBJECT
private slots:
    void rule_data()
    {
        QTest::addColumn<bool>("programWritable");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<bool>("dataStore");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("copy");
        // program folder writable: the store is used where it is, whatever
        // the data folder holds
        QTest::newRow("build tree") << true << true << data << false << inProgram << false;
        QTest::newRow("writable, data store too") << true << true << data << true << inProgram << false;
        QTest::newRow("writable, no store at all") << true << false << data << false << inProgram << false;
        // installed read-only: the data folder, filled once
        QTest::newRow("first run") << false << true << data << false << inData << true;
        QTest::newRow("later run") << false << true << data << true << inData << false;
        QTest::newRow("nothing delivered, nothing copied")
            << false << false << data << false << inData << false;
        QTest::newRow("data store kept without a delivered one")
            << false << false << data << true << inData << false;
        // a system that names no data folder leaves the program's folder
        QTest::newRow("no data folder") << false << true << QString() << false << inProgram << false;
    }
    void rule()
    {
        QFETCH(bool, programWritable);
        QFETCH(bool, delivered);
        QFETCH(QString, dataFolder);
        QFETCH(bool, dataStore);
        QFETCH(QString, path);
        QFETCH(bool, copy);
        store::StorePlaces places;
        places.programFolder = program;
        places.programFolderWritable = programWritable;
        places.deliveredStoreExists = delivered;
        places.dataFolder = dataFolder;
        places.dataStoreExists = dataStore;
        const store::StoreChoice choice = store::chooseStoreLocation(places);
        QCOMPARE(choice.path, path);
        QCOMPARE(choice.copyDelivered, copy);
    }

    // A writable program folder keeps its store, and no data folder is made;
    // also when the store itself is read-only (opening it then says so).
    void writableFolderIsUsedInPlace_data()
    {
        QTest::addColumn<bool>("readOnlyStore");
        QTest::newRow("store writable") << false;
        QTest::newRow("store read-only") << true;
    }
    void writableFolderIsUsedInPlace()
    {
        QFETCH(bool, readOnlyStore);
        QTemporaryDir root;
        const QString programDir = root.filePath("program");
        const QString dataDir = root.filePath("data/Cylindra");
        QDir().mkpath(programDir);
        const QString delivered = copyDeliveredStore(programDir);
        std::unique_ptr<ReadOnlyFile> readOnly;
        if (readOnlyStore) {
            readOnly = std::make_unique<ReadOnlyFile>(delivered);
            if (!readOnly->made)
                QSKIP("this account writes read-only files here: no read-only store to test");
        }
        QString error;
        QCOMPARE(store::prepareStoreLocation(programDir, dataDir, &error), delivered);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!QFileInfo::exists(dataDir));
    }

    void readOnlyFolder_data()
    {
        QTest::addColumn<QString>("before"); // what the data folder holds: "", "store", "no folder"
        QTest::newRow("first run: copied") << "";
        QTest::newRow("first run, data folder not there yet: made and copied") << "no folder";
        QTest::newRow("later run: the user's store is kept") << "store";
    }
    void readOnlyFolder()
    {
        QFETCH(QString, before);
        QTemporaryDir root;
        const QString programDir = root.filePath("program");
        const QString dataDir = root.filePath("home/.local/share/Cylindra");
        QDir().mkpath(programDir);
        if (before != "no folder")
            QDir().mkpath(dataDir);
        const QString delivered = copyDeliveredStore(programDir);
        const QByteArray deliveredBytes = bytes(delivered);
        const QString target = QDir(dataDir).filePath("DemoSystem.db");
        const QByteArray usersStore = "the user's own store, not to be replaced";
        if (before == "store") {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(usersStore);
        }
        // An installed file is read-only: the copy must still be the user's to write.
        QFile::setPermissions(delivered, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        ReadOnlyFolder readOnly(programDir);
        if (!readOnly.made)
            QSKIP(
                "this account can write any folder here (root without chattr): no read-only folder to test");

        QString error;
        QCOMPARE(store::prepareStoreLocation(programDir, dataDir, &error), target);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(bytes(target), before == "store" ? usersStore : deliveredBytes);
        QCOMPARE(bytes(delivered), deliveredBytes);
        QCOMPARE(QDir(dataDir).entryList(QDir::Files), QStringList{"DemoSystem.db"});
        QVERIFY(QFileInfo(target).permissions() & QFile::WriteOwner);
        if (before != "store") {
            // The copy opens as a store that can be written.
            QString openError;
            QVERIFY2(store::Store::open(target, &openError), qPrintable(openError));
            QCOMPARE(store::openStorePath(), target);
            QCOMPARE(store::openStoreSize(), deliveredBytes.size());
            store::Store::close();
        }
        // A second run finds the same store and copies nothing over it.
        QFile f(target);
        QVERIFY(f.open(QIODevice::Append));
        f.write("x");
        f.close();
        const QByteArray grown = bytes(target);
        QCOMPARE(store::prepareStoreLocation(programDir, dataDir, &error), target);
        QCOMPARE(bytes(target), grown);
    }

    // Two first runs at once each copy through a temporary file of their
    // own: the other run's copy in progress is neither cut short nor taken.
    void twoFirstRunsCopyThroughFilesOfTheirOwn()
    {
        QTemporaryDir root;
        const QString programDir = root.filePath("program");
        const QString dataDir = root.filePath("data");
        QDir().mkpath(programDir);
        QDir().mkpath(dataDir);
        const QString delivered = copyDeliveredStore(programDir);
        const QString target = QDir(dataDir).filePath("DemoSystem.db");
        // The other run's half-written copy, under every name a copy has used.
        const QByteArray othersCopy = "another run's copy, half written";
        const QStringList othersNames{"DemoSystem.db.copying", "DemoSystem.db.partial"};
        for (const QString& name : othersNames) {
            QFile f(QDir(dataDir).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(othersCopy);
        }
        ReadOnlyFolder readOnly(programDir);
        if (!readOnly.made)
            QSKIP(
                "this account can write any folder here (root without chattr): no read-only folder to test");
        QString error;
        QCOMPARE(store::prepareStoreLocation(programDir, dataDir, &error), target);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(bytes(target), bytes(delivered));
        for (const QString& name : othersNames)
            QCOMPARE(bytes(QDir(dataDir).filePath(name)), othersCopy);
        QStringList expected = othersNames + QStringList{"DemoSystem.db"};
        expected.sort();
        QCOMPARE(QDir(dataDir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    // A data folder that cannot be made is said, naming it.
    void dataFolderThatCannotBeMade()
    {
        QTemporaryDir root;
        const QString programDir = root.filePath("program");
        QDir().mkpath(programDir);
        copyDeliveredStore(programDir);
        QFile blocker(root.filePath("home"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should go
        blocker.close();
        const QString dataDir = root.filePath("home/Cylindra");
        ReadOnlyFolder readOnly(programDir);
        if (!readOnly.made)
            QSKIP(
                "this account can write any folder here (root without chattr): no read-only folder to test");
        QString error;
        QCOMPARE(store::prepareStoreLocation(programDir, dataDir, &error),
                 QDir(dataDir).filePath("DemoSystem.db"));
        QVERIFY2(error.contains(dataDir), qPrintable(error));
    }

    void versionsAreTheLibraries()
    {
        // Dotted version numbers, as the libraries report them.
        const QRegularExpression dotted(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*$"));
        QVERIFY2(dotted.match(store::sqliteVersion()).hasMatch(), qPrintable(store::sqliteVersion()));
        QVERIFY2(dotted.match(store::sodiumVersion()).hasMatch(), qPrintable(store::sodiumVersion()));
        QCOMPARE(store::openStorePath(), QString());
        QCOMPARE(store::openStoreSize(), -1);
    }
};

QTEST_GUILESS_MAIN(TestStoreLocation)
#include "tst_storelocation.moc"
