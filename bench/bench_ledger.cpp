// Speed of the key ledger on the largest system with a busy site's records
// (5 000 labelled keys, 5 000 key users, 20 000 units with their holders),
// its ledger holding an added and an issued event for every unit: recording
// one event (a transaction with the event rule's reads), the whole write of
// a window (the event and the lists it reads again), and reading the
// history of a person with 1 000 events.
//
//   cylindra-bench-ledger [--db URI | --server] [rounds]

#include "BenchKit.h"

#include "store/KeyUsers.h"
#include "store/Ledger.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using bench::measure;

int main(int argc, char** argv)
{
    bench::takeStoreOptions(argc, argv);
    QCoreApplication app(argc, argv);
    const int rounds = bench::rounds(argc, argv, 50);

    QTemporaryDir dir;
    bench::openFreshStore(dir.path());
    if (!store::Store::hasLedger())
        bench::fail(QStringLiteral("the store has no ledger"));
    const bench::System created = bench::createLargeSystem();
    const int n = created.number;
    bench::fillSite(n);

    // The site's units as the ledger would have recorded them, and a person
    // with 1 000 events over 50 units (issued and returned in turn).
    const QString person = QStringLiteral("Busy Person - DEPT 01");
    {
        store::Transaction transaction;
        for (int i = 0; i < 20000; ++i) {
            const QString key = store::labelColumn(bench::keyId(i % 5000));
            const QString id = QString::number(i / 5000 + 1);
            store::recordKeyEvent(n, key, id, QString(), store::EventKind::Added);
            store::recordKeyEvent(n, key, id, bench::holder((i * 7) % 5000), store::EventKind::Issued);
        }
        for (int i = 0; i < 1000; ++i)
            store::recordKeyEvent(n, store::labelColumn(bench::keyId(i % 50)), QStringLiteral("9"), person,
                                  i % 2 ? store::EventKind::Returned : store::EventKind::Issued);
        transaction.commit();
    }
    std::printf("system: 7 pins, %lld patterns; %s; 41 000 events; %d rounds\n",
                static_cast<long long>(created.patternRows), qPrintable(bench::siteSummary()), rounds);

    const QString lostAndFound = bench::keyId(1234);
    measure("one event: a unit reported lost, then found", rounds, [&](int i) {
        if (i % 2 == 0)
            store::reportUnitLost(n, lostAndFound, QStringLiteral("2"));
        else
            store::reportUnitFound(n, lostAndFound, QStringLiteral("2"));
    });
    const QString issued = bench::keyId(4321);
    store::returnUnit(n, issued, QStringLiteral("3"));
    measure("one event: a unit issued with a due date, then returned", rounds, [&](int i) {
        if (i % 2 == 0)
            store::issueUnitTo(n, issued, QStringLiteral("3"), person, QStringLiteral("2099-01-31"));
        else
            store::returnUnit(n, issued, QStringLiteral("3"));
    });

    // The whole write of a window: the event, then the lists the key users
    // window reads again for the key (its units and who holds them).
    const QString caption = store::labelColumn(issued);
    measure("window write: issued then returned, + units, key users", rounds, [&](int i) {
        if (i % 2 == 0)
            store::issueUnitTo(n, caption, QStringLiteral("3"), person, QStringLiteral("2099-01-31"));
        else
            store::returnUnit(n, caption, QStringLiteral("3"));
        store::unitEntries(n, caption);
        store::unitUserEntries(n, caption);
    });

    qsizetype events = 0;
    measure("history of a person with 1 000 events", rounds,
            [&](int) { events = store::holderHistory(n, QStringLiteral("Busy Person")).size(); });
    if (events < 1000)
        bench::fail(QStringLiteral("the person's history has %1 events").arg(events));
    return 0;
}
