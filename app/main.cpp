// Cylindra: master-keyed pin-tumbler systems and their records.
#include "access/Pictures.h"
#include "flow/WindowFlow.h"
#include "store/LastStore.h"
#include "store/Store.h"
#include "store/StoreLocation.h"
#include "ui/Services.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts when it finds no display; say so plainly instead.
bool displayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

// The store named on the command line (--db FILE or --db URI, see
// store/Backend.h); empty when none is.
QString storeArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--db") && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(QLatin1String("--db=")))
            return arguments[i].mid(5);
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (!displayAvailable()) {
        std::fputs("cylindra: no display found (DISPLAY is not set); run it on a desktop or under Xvfb.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cylindra"));
    // The emblem in every window's frame and the task bar, matching the
    // installed icon; the desktop entry's name ties the windows to it.
    QApplication::setDesktopFileName(QStringLiteral("cylindra"));
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(emblemPicture(QSize(side, side), 1.0));
    QApplication::setWindowIcon(icon);
    QApplication::setQuitOnLastWindowClosed(false);
    // A store named with --db is used where it is, file or server, and
    // remembered once the start has read it. Without --db the store named
    // last is opened again: a refusal of it names it rather than quietly
    // opening another store, whose records the user did not mean to change.
    // With none remembered, an installed program whose folder the user
    // cannot write keeps the store in the user's data folder.
    store::StartStore start{storeArgument(QApplication::arguments()), store::StoreSource::Named};
    if (start.location.isEmpty())
        start = {store::rememberedStore(*store::userSettings()), store::StoreSource::Remembered};
    if (start.location.isEmpty()) {
        QString error;
        start = {store::prepareStoreLocation(store::deliveryFolder(),
                                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                             &error),
                 store::StoreSource::Default};
        if (!error.isEmpty())
            ui::message(error);
    }
    flow::startUp(start);
    const int rc = QApplication::exec();
    store::Store::close();
    return rc;
}
