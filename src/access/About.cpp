/*
 * Gathers what the About box reports into an AboutFacts: program, operating system and library
 * versions, plus the open store's path, size and change-log head. aboutLines then turns those
 * facts into caption lines and formats the size through sizeText, so gatherAboutFacts has to run
 * first. licenseText returns licenseSource, which the included .inc file defines and the anonymous
 * namespace keeps local to this file.
 */
#include "access/About.h"

#include "store/ChangeLog.h"
#include "store/Store.h"
#include "store/StoreLocation.h"

#include <QLocale>
#include <QSysInfo>
#include <QtGlobal>

namespace {
#include "access/LicenseText.inc"
}

AboutFacts gatherAboutFacts()
{
    AboutFacts f;
    f.version = QStringLiteral(CYL_VERSION);
    f.operatingSystem = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
                        QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(", ") +
                        QSysInfo::currentCpuArchitecture() + QLatin1Char(')');
    f.qtVersion = QString::fromLatin1(qVersion());
    f.sqliteVersion = store::sqliteVersion();
    f.sodiumVersion = store::sodiumVersion();
    f.storePath = store::openStorePath();
    f.storeSize = store::openStoreSize();
    // The change log is read only while a store is open, so without one changeLogHead stays empty
    // and aboutLines shows "-". A StoreError during the read becomes "unreadable", so the box
    // still opens.
    if (store::Store::isOpen()) {
        try {
            f.changeLogHead = store::changeLogHeadText(store::changeLogHead());
        } catch (const store::StoreError&) {
            f.changeLogHead = QStringLiteral("unreadable");
        }
    }
    return f;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 0)
        return QStringLiteral("unknown");
    // A fixed English (United States) locale gives the same text on every machine: 1468006 becomes
    // "1,468,006 bytes" whatever the user's locale.
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    const QString exact =
        c.toString(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    if (bytes < 1024)
        return exact;
    return c.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat) + QStringLiteral(" (") + exact +
           QLatin1Char(')');
}

QStringList aboutLines(const AboutFacts& f)
{
    // An empty path means no store is open, and then the size line shows "-" instead of the
    // default -1, which sizeText would render as "unknown".
    const bool open = !f.storePath.isEmpty();
    return {
        QStringLiteral("Cylindra ") + f.version,
        QStringLiteral("Operating system: ") + f.operatingSystem,
        QStringLiteral("Qt: ") + f.qtVersion,
        QStringLiteral("SQLite: ") + f.sqliteVersion,
        QStringLiteral("libsodium: ") + f.sodiumVersion,
        QStringLiteral("Store: ") + (open ? f.storePath : QStringLiteral("none open")),
        QStringLiteral("Store size: ") + (open ? sizeText(f.storeSize) : QStringLiteral("-")),
        QLatin1String(store::changeLogHeadCaption) + QStringLiteral(": ") +
            (f.changeLogHead.isEmpty() ? QStringLiteral("-") : f.changeLogHead),
    };
}

QString licenseText()
{
    return QString::fromUtf8(licenseSource);
}
