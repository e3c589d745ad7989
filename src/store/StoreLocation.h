#pragma once

#include <QString>

// Where the program keeps its store, and what it reports about its
// surroundings (the About box).
namespace store {

// What the program sees of the places a store can be in.
struct StorePlaces {
    // The folder of the delivered files (the store and the help).
    QString programFolder;
    // Whether the folder takes new files (SQLite writes its journal beside
    // the store). A read-only store in a writable folder is still used there,
    // and opening it says that it is read-only.
    bool programFolderWritable = false;
    bool deliveredStoreExists = false;
    // The user's data folder; empty when the system names none.
    QString dataFolder;
    bool dataStoreExists = false;
};

// The decision: the store file to open, and whether the delivered store is
// to be copied there first.
struct StoreChoice {
    QString path;
    bool copyDelivered = false;

    bool operator==(const StoreChoice&) const = default;
};

// The program's folder when it is writable (a build tree, a copy in the
// user's own folders); else the user's data folder, into which the delivered
// store is copied when none is there yet, never over one that is.
StoreChoice chooseStoreLocation(const StorePlaces& places);

// The folder of the delivered files: the executable's folder when they lie
// beside it (a build tree), else the share/cylindra folder of the prefix
// the program is installed in.
QString deliveryFolder();

// Looks at the disk, decides, and makes the decision true: creates the data
// folder and copies the delivered store into it when so decided. Returns the
// store file to open. When the copy fails, *error says why (the store is
// then missing, and opening it says so too).
QString prepareStoreLocation(const QString& programFolder, const QString& dataFolder, QString* error);

// The path and size in bytes of the open store; -1 when none is open.
QString openStorePath();
qint64 openStoreSize();

// The versions of the libraries the store is built on.
QString sqliteVersion();
QString sodiumVersion();

} // namespace store
