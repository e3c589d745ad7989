// A small program that runs one department, door, key user, unit or account
// action on a store (a file or a server URI), so that tests can watch the
// actions from another process: how they wait for another writer, what they
// leave when they give up, and which numbers writers running at once get.
//
//   assign_probe DB rename N OLD NEW
//   assign_probe DB delete-unit N KEYID UNIT
//   assign_probe DB save-door N LABEL LOCATION DESCRIPTION
//   assign_probe DB add-user N LASTNAME FIRSTNAME DEPARTMENT
//   assign_probe DB add-unit N KEYID UNIT
//   assign_probe DB add-account 0 NAME PASSWORD
//
// Prints what the action reports (the number a new row got); exits 0 when it
// went through, 1 with the store's text on stderr when the store refused it,
// 2 on bad usage.

#include "store/Accounts.h"
#include "store/Departments.h"
#include "store/Doors.h"
#include "store/KeyUsers.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: assign_probe DB rename N OLD NEW | delete-unit N KEYID UNIT | "
               "save-door N LABEL LOCATION DESCRIPTION | add-user N LASTNAME FIRSTNAME DEPARTMENT | "
               "add-unit N KEYID UNIT | add-account 0 NAME PASSWORD\n",
               stderr);
    return 2;
}

void say(const QString& text) { std::printf("%s\n", qPrintable(text)); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return usage();
    const QString action = args[1];
    bool numeric = false;
    const int n = args[2].toInt(&numeric);
    if (!numeric)
        return usage();

    QString error;
    if (!store::Store::open(args[0], &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    try {
        if (action == QLatin1String("rename") && args.size() == 5) {
            const std::optional<QString> stored = store::renameDepartment(n, args[3], args[4]);
            say(stored ? *stored : QStringLiteral("refused"));
        } else if (action == QLatin1String("delete-unit") && args.size() == 5) {
            const store::DeletedUnit d = store::deleteUnit(n, args[3], args[4]);
            say(QStringLiteral("%1 units, %2 holders").arg(d.units).arg(d.holders));
        } else if (action == QLatin1String("save-door") && args.size() == 6) {
            const store::SavedDoor d = store::SaveDoor(n, args[3], args[4], args[5]);
            say(QStringLiteral("%1 %2").arg(d.added ? "added" : "updated").arg(d.doorid, 0, 'f', 0));
        } else if (action == QLatin1String("add-user") && args.size() == 6) {
            say(QString::number(store::addKeyUser(n, args[3], args[4], args[5]).userId));
        } else if (action == QLatin1String("add-unit") && args.size() == 5) {
            const store::IssuedUnit u = store::issueUnit(n, args[3], args[4]);
            if (u.outcome != store::IssueOutcome::Issued) {
                std::fprintf(stderr, "not issued: %d\n", static_cast<int>(u.outcome));
                store::Store::close();
                return 1;
            }
            say(QString::number(u.unitIdNumber));
        } else if (action == QLatin1String("add-account") && args.size() == 5) {
            say(QString::number(store::addAccount(args[3], args[4], store::Rights{})));
        } else {
            store::Store::close();
            return usage();
        }
    } catch (const store::StoreError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        store::Store::close();
        return 1;
    }
    store::Store::close();
    return 0;
}
