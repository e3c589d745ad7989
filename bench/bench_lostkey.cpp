// Speed of a lost unit's account on the largest system with a busy site's
// records (5 000 labelled keys in the register, 5 000 doors of which 4 000
// are assigned, 20 000 units with their holders, a ledger with an added and
// an issued event for every unit): the grand master's, which opens every
// door, and a change key's. Each is timed whole (the store's rows and the
// rule) and for the rule alone on rows read once.
//
//   cylindra-bench-lostkey [--db URI | --server] [rounds]

#include "BenchKit.h"

#include "keying/LostKey.h"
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
    const int rounds = bench::rounds(argc, argv, 30);

    QTemporaryDir dir;
    bench::openFreshStore(dir.path());
    const bench::System created = bench::createLargeSystem();
    const int n = created.number;
    bench::SiteOptions options;
    options.reserveKeys = true;
    options.grandMasterAndAllStaff = true;
    bench::fillSite(n, options);
    if (store::Store::hasLedger()) {
        store::Transaction transaction;
        for (int i = 0; i < 20000; ++i) {
            const QString key = store::labelColumn(bench::keyId(i % 5000));
            const QString id = QString::number(i / 5000 + 1);
            store::recordKeyEvent(n, key, id, QString(), store::EventKind::Added);
            store::recordKeyEvent(n, key, id, bench::holder((i * 7) % 5000), store::EventKind::Issued);
        }
        transaction.commit();
    }
    std::printf("system: 7 pins, %lld patterns; %s; 40 000 events; %d rounds\n",
                static_cast<long long>(created.patternRows), qPrintable(bench::siteSummary()), rounds);

    const QString gm = QStringLiteral("GM");
    const QString changeKey = bench::keyId(1234);
    keying::LostKey k;
    measure("grand master: lost-key account (rows and rule)", rounds,
            [&](int) { k = keying::lostKeyOf(n, gm, QStringLiteral("1")); });
    if (k.doors.size() != 4000 || k.cylinders != 4000)
        bench::fail(QStringLiteral("the grand master opens %1 door rows, %2 cylinders")
                        .arg(k.doors.size())
                        .arg(k.cylinders));
    const keying::LostKeyRows gmRows = keying::lostKeyRows(n, gm);
    measure("grand master: the rule alone", rounds, [&](int) { k = keying::lostKey(gmRows, gm, "1"); });

    measure("change key: lost-key account (rows and rule)", rounds,
            [&](int) { k = keying::lostKeyOf(n, changeKey, QStringLiteral("1")); });
    if (k.doors.size() != 1 || k.otherUnits.size() != 3)
        bench::fail(QStringLiteral("the change key opens %1 doors and has %2 other units")
                        .arg(k.doors.size())
                        .arg(k.otherUnits.size()));
    std::printf("change key %s: %d cylinders, replacement %s\n", qPrintable(changeKey), k.cylinders,
                k.replacement ? qPrintable(k.replacement->cuts) : "none");
    return 0;
}
