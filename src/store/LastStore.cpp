/*
 * Stores the location of the store opened last in the user's native settings under
 * Store/LastOpened, and reads it back. A server location is kept in its shown form. Any other
 * location is resolved against the working folder and cleaned, so the remembered path no longer
 * depends on that folder.
 */
#include "store/LastStore.h"

#include "store/Backend.h"

#include <QDir>
#include <QSettings>

namespace store {

namespace {
const QString lastStoreKey = QStringLiteral("Store/LastOpened");
}

QString rememberedForm(const QString& location, const QString& workingFolder)
{
    if (backendOf(location) == Backend::Server)
        return shownLocation(location);
    // Example: "data/keys.db" in working folder "/work" becomes "/work/data/keys.db"; an absolute
    // location is only cleaned.
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(location));
}

std::unique_ptr<QSettings> userSettings()
{
    // Named outright: the program sets no organisation, and its data folder
    // (QStandardPaths) must stay where it is.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Cylindra"),
                                       QStringLiteral("Cylindra"));
}

QString rememberedStore(const QSettings& settings)
{
    return settings.value(lastStoreKey).toString();
}

void rememberStore(QSettings& settings, const QString& location, const QString& workingFolder)
{
    settings.setValue(lastStoreKey, rememberedForm(location, workingFolder));
    // Synced at once, so the location reaches storage before the call returns.
    settings.sync();
}

} // namespace store
