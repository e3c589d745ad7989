// What the change log costs: an entry written inside a transaction (the
// read of the last entry, the hash, the insert), a door save with its entry
// as the doors window makes it, and checking and reading a log of many
// entries, as cylindra-cli log does.
//
//   cylindra-bench-changelog [entries]     (default 20000)

#include "store/ChangeLog.h"
#include "store/Doors.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(100, atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    const QString path = dir.filePath("DemoSystem.db");
    if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), path) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "cannot copy %s\n", CYL_DELIVERED_DB);
        return 1;
    }
    QString error;
    if (!store::Store::open(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // Entries alone, all in one transaction.
    auto start = Clock::now();
    {
        store::Transaction transaction;
        for (int i = 0; i < entries; ++i)
            store::recordChange(QStringLiteral("Doors"), QStringLiteral("system 1 door D%1").arg(i),
                                QStringLiteral("DoorLocation"), QStringLiteral("Hall"), QStringLiteral("Lobby"));
        transaction.commit();
    }
    const double writeMs = msSince(start);
    std::printf("entry written:      %.1f us each (%d entries in one transaction, %.0f ms)\n",
                writeMs * 1000.0 / entries, entries, writeMs);

    // A door save, one transaction with its entry, as the window makes it.
    std::vector<double> saves;
    for (int i = 0; i < 200; ++i) {
        start = Clock::now();
        store::SaveDoor(1, QStringLiteral("D%1").arg(i), QStringLiteral("Hall"), QStringLiteral("Front"));
        saves.push_back(msSince(start));
    }
    std::printf("door save + entry:  median %.2f ms over %zu saves\n", median(saves), saves.size());

    start = Clock::now();
    const QList<store::ChangeEntry> log = store::changeLog();
    const double readMs = msSince(start);
    start = Clock::now();
    const store::ChainCheck check = store::checkChangeLog(log);
    const double checkMs = msSince(start);
    std::printf("log read:           %.0f ms for %lld entries\n", readMs, static_cast<long long>(log.size()));
    std::printf("chain checked:      %.0f ms (%s, head %s)\n", checkMs, check.whole ? "whole" : "broken",
                qPrintable(store::changeLogHeadText(check.head)));
    store::Store::close();
    return check.whole ? 0 : 1;
}
