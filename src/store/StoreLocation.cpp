#include "store/StoreLocation.h"

#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sodium.h>
#include <sqlite3.h>

namespace store {

StoreChoice chooseStoreLocation(const StorePlaces& places)
{
    const QString name = QString::fromLatin1(storeFileName);
    const QString inProgramFolder = QDir(places.programFolder).filePath(name);
    if (places.programFolderWritable || places.dataFolder.isEmpty())
        return {inProgramFolder, false};
    const QString inDataFolder = QDir(places.dataFolder).filePath(name);
    // Without a delivered store there is nothing to copy: opening the data
    // folder's path then says that the store is missing.
    return {inDataFolder, !places.dataStoreExists && places.deliveredStoreExists};
}

QString deliveryFolder()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    if (programDir.exists(QString::fromLatin1(storeFileName)) || programDir.exists(QStringLiteral("help")))
        return programDir.path();
    const QString shared = programDir.filePath(QStringLiteral("../share/cylindra"));
    if (QFileInfo(shared).isDir())
        return QDir::cleanPath(shared);
    return programDir.path();
}

namespace {

// Whether the folder takes new files. A store that is read-only in a
// writable folder stays where it is: opening it says it is read-only, rather
// than a copy of it being used unseen.
bool canWrite(const QString& folder)
{
    const QFileInfo dir(folder);
    return dir.isDir() && dir.isWritable();
}

// Copies through a temporary file, so that a copy cut short never looks like
// a store, and never replaces a file that is there by then.
bool copyStore(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The delivered store %1 cannot be read: %2").arg(from, source.errorString());
        return false;
    }
    const QString partial = to + QStringLiteral(".copying");
    QFile target(partial);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("The store cannot be copied to %1: %2").arg(to, target.errorString());
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 16);
        if (block.isEmpty() && source.error() != QFile::NoError)
            break;
        if (target.write(block) != block.size())
            break;
    }
    const bool complete =
        source.error() == QFile::NoError && target.error() == QFile::NoError && target.flush();
    target.close();
    // The user's copy is the user's to write, whatever the installed file allows.
    target.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!complete || QFile::exists(to) || !QFile::rename(partial, to)) {
        const QString why =
            complete ? QStringLiteral("the file could not be put in place") : target.errorString();
        QFile::remove(partial);
        if (QFile::exists(to))
            return true; // another run copied it a moment ago: that one is used
        *error = QStringLiteral("The store cannot be copied to %1: %2").arg(to, why);
        return false;
    }
    return true;
}

} // namespace

QString prepareStoreLocation(const QString& programFolder, const QString& dataFolder, QString* error)
{
    const QString name = QString::fromLatin1(storeFileName);
    StorePlaces places;
    places.programFolder = programFolder;
    const QString delivered = QDir(places.programFolder).filePath(name);
    places.programFolderWritable = canWrite(places.programFolder);
    places.deliveredStoreExists = QFileInfo(delivered).isFile();
    places.dataFolder = dataFolder;
    if (!dataFolder.isEmpty())
        places.dataStoreExists = QFileInfo::exists(QDir(dataFolder).filePath(name));

    const StoreChoice choice = chooseStoreLocation(places);
    if (choice.copyDelivered) {
        if (!QDir().mkpath(dataFolder)) {
            *error = QStringLiteral("The folder %1 cannot be made for the store.").arg(dataFolder);
            return choice.path;
        }
        copyStore(delivered, choice.path, error);
    }
    return choice.path;
}

namespace {

// The store is opened by a file: URI (with its open mode as the query); the
// file is the URI's local path.
QString openFile()
{
    if (!Store::isOpen())
        return QString();
    const QString name = Store::db().databaseName();
    if (name.startsWith(QLatin1String("file:")))
        return QUrl(name).toLocalFile();
    return QFileInfo(name).absoluteFilePath();
}

} // namespace

QString openStorePath()
{
    return QDir::toNativeSeparators(openFile());
}

qint64 openStoreSize()
{
    const QString file = openFile();
    return file.isEmpty() ? -1 : QFileInfo(file).size();
}

QString sqliteVersion()
{
    return QString::fromLatin1(sqlite3_libversion());
}

QString sodiumVersion()
{
    return QString::fromLatin1(sodium_version_string());
}

} // namespace store
