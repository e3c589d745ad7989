// Build step: writes the delivered store file unless one is there already.
#include "store/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: cylindra-makestore FILE ADMIN-PASSWORD\n";
        return 2;
    }
    if (QFileInfo::exists(args[1]))
        return 0;
    QString error;
    if (!store::createDeliveredStore(args[1], args[2], &error)) {
        err << error << '\n';
        return 1;
    }
    return 0;
}
