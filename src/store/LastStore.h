#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The store the user named last with --db, kept in the user's settings, so
// that a start without --db opens it again.
namespace store {

// Where the store a start opens comes from.
enum class StoreSource {
    Default,    // the program's own place (StoreLocation.h)
    Named,      // --db on the command line
    Remembered, // the store named at an earlier start
};

struct StartStore {
    QString location;
    StoreSource source = StoreSource::Default;
};

// The text the settings keep for a store named with --db: a file by its
// absolute path (the next start may run in another folder), a server by
// its URI without any password (shownLocation).
QString rememberedForm(const QString& location, const QString& workingFolder);

// The user's settings of the program ($XDG_CONFIG_HOME/Cylindra/Cylindra.conf).
std::unique_ptr<QSettings> userSettings();

// The store remembered there; empty when none is.
QString rememberedStore(const QSettings& settings);
// Remembers a store named with --db that a start has opened.
void rememberStore(QSettings& settings, const QString& location, const QString& workingFolder);

} // namespace store
