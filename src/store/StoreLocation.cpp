#include "store/StoreLocation.h"

#include "store/ServerStore.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Copies into a folder of this run's own beside the store (two first runs
// at once must not write one file), so that a copy cut short never looks
// like a store; the copy takes its place only where no file is by then.
bool copyStore(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The delivered store %1 cannot be read: %2").arg(from, source.errorString());
        return false;
    }
    source.close();
    const QTemporaryDir own(to + QStringLiteral(".XXXXXX.copying"));
    const QString partial = own.filePath(QFileInfo(to).fileName());
    if (!own.isValid() || !source.copy(partial)) {
        *error = QStringLiteral("The store cannot be copied to %1: %2")
                     .arg(to, own.isValid() ? source.errorString() : own.errorString());
        return false;
    }
    // The user's copy is the user's to write, whatever the installed file allows.
    QFile::setPermissions(partial,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // A hard link puts the copy in place only when no file has that name;
    // the copy's own name goes with its folder.
    const QByteArray partialName = QFile::encodeName(partial);
    const QByteArray finalName = QFile::encodeName(to);
    if (::link(partialName.constData(), finalName.constData()) == 0)
        return true;
    const int linkError = errno;
    if (linkError == EEXIST)
        return true; // another run copied it a moment ago: that one is used
    // A file system without hard links: a rename, after a last look.
    if (QFile::exists(to) || QFile::rename(partial, to))
        return true;
    *error = QStringLiteral("The store cannot be copied to %1: the file could not be put in place (%2)")
                 .arg(to, QString::fromLocal8Bit(std::strerror(linkError)));
    return false;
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
    if (!Store::isOpen() || isServer(Store::db()))
        return QString();
    const QString name = Store::db().databaseName();
    if (name.startsWith(QLatin1String("file:")))
        return QUrl(name).toLocalFile();
    return QFileInfo(name).absoluteFilePath();
}

} // namespace

QString openStorePath()
{
    // A database on a server has no path; its name and host say where it is.
    if (Store::isOpen() && isServer(Store::db()))
        return QStringLiteral("%1 on %2").arg(Store::db().databaseName(), Store::db().hostName());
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
