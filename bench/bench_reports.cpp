// Speed of the printed reports on the largest system: seven pins, master
// 6543210 (26 965 patterns), 5 000 labelled keys, 5 000 doors, 5 000 units
// of which 2 500 are held. The figure that matters most is Doors by Key for
// the grand master, which takes every labelled key of the system.
//
//   cylindra-bench-reports [seconds-per-figure]

#include "keying/SystemWriter.h"
#include "reports/PdfReport.h"
#include "reports/ReportData.h"
#include "reports/Reports.h"
#include "reports/Selection.h"
#include "reports/TextReportPrinter.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void exec(QSqlQuery& q)
{
    if (!q.exec())
        qFatal("bench setup failed: %s", qPrintable(q.lastQuery()));
}

// Median wall time of a task, repeated for the budget (at least 3 runs).
double median(double budget, const std::function<void()>& task, int* runsOut = nullptr)
{
    std::vector<double> times;
    const auto start = Clock::now();
    while (times.size() < 3 || secondsSince(start) < budget) {
        const auto t = Clock::now();
        task();
        times.push_back(secondsSince(t));
    }
    std::sort(times.begin(), times.end());
    if (runsOut)
        *runsOut = int(times.size());
    return times[times.size() / 2];
}

void report(const char* what, double seconds, int runs, const QString& extra = {})
{
    std::printf("%-58s %8.1f ms  (median of %d)%s\n", what, seconds * 1000, runs,
                extra.isEmpty() ? "" : qPrintable("  " + extra));
}

struct Bench {
    int system = 0;
    QString grandMaster;
    QStringList keys;  // label columns of the labelled change keys
    QStringList users; // key texts of the holders
};

Bench setUp()
{
    keying::CreationFields fields;
    fields.systemName = QStringLiteral("Bench");
    fields.numberOfPins = QStringLiteral("7");
    fields.masterKey = QStringLiteral("6543210");
    const keying::CreateResult created = keying::createSystem(fields);
    if (!created.ok)
        qFatal("creating the bench system failed: %s", qPrintable(created.error));
    Bench b;
    b.system = created.systemNumber;

    store::Transaction t;
    QSqlQuery rows(store::Store::db());
    rows.prepare(
        "SELECT rowid, Cuts, PageNumber, Position FROM Patterns WHERE SystemNumber = ? AND Master = 0 "
        "ORDER BY rowid LIMIT 5000");
    rows.addBindValue(b.system);
    exec(rows);
    QSqlQuery label(store::Store::db()), reg(store::Store::db()), door(store::Store::db()),
        unit(store::Store::db()), holder(store::Store::db());
    label.prepare("UPDATE Patterns SET Label = ?, Department = ?, Description = ? WHERE rowid = ?");
    reg.prepare(
        "INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, ?, ?)");
    door.prepare(
        "INSERT INTO Doors (SystemNumber, Doorid, DoorLabel, DoorLocation, DoorDescription, CutsLabel) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    unit.prepare("INSERT INTO KeyUnit (SystemNumber, UnitIDNumber, KeyID, UnitID) VALUES (?, ?, ?, ?)");
    holder.prepare(
        "INSERT INTO UsertoUnit (SystemNumber, UTUID, KeyID, UnitID, UserID) VALUES (?, ?, ?, ?, ?)");
    int n = 0;
    while (rows.next()) {
        ++n;
        const QString id = store::labelColumn(QStringLiteral("K%1").arg(n, 5, 10, QLatin1Char('0')));
        b.keys << id;
        label.addBindValue(id);
        label.addBindValue(QStringLiteral("DEPT %1").arg(n % 40));
        label.addBindValue(QStringLiteral("Room %1, wing %2").arg(n).arg(n % 7));
        label.addBindValue(rows.value(0));
        exec(label);
        reg.addBindValue(b.system);
        reg.addBindValue(id);
        reg.addBindValue(rows.value(1).toString().left(7));
        reg.addBindValue(rows.value(2));
        reg.addBindValue(rows.value(3));
        exec(reg);
        door.addBindValue(b.system);
        door.addBindValue(b.system * 10000.0 + n);
        door.addBindValue(QStringLiteral("D%1").arg(n, 5, 10, QLatin1Char('0')));
        door.addBindValue(QStringLiteral("Building %1").arg(n % 12));
        door.addBindValue(QStringLiteral("Door of room %1").arg(n));
        door.addBindValue(id);
        exec(door);
        if (n <= 2500) {
            for (int u = 1; u <= 2; ++u) {
                unit.addBindValue(b.system);
                unit.addBindValue(b.system * 100000 + 2 * n + u);
                unit.addBindValue(id);
                unit.addBindValue(QString::number(u));
                exec(unit);
            }
            const QString name = QStringLiteral("Holder%1 Person").arg(n, 4, 10, QLatin1Char('0'));
            b.users << name;
            holder.addBindValue(b.system);
            holder.addBindValue(n);
            holder.addBindValue(id);
            holder.addBindValue(QStringLiteral("1"));
            holder.addBindValue(name + QStringLiteral(" - DEPT"));
            exec(holder);
        }
    }
    // The grand master, the master key itself, bears a Key ID too.
    b.grandMaster = store::labelColumn(QStringLiteral("GM"));
    QSqlQuery gm(store::Store::db());
    gm.prepare("UPDATE Patterns SET Label = ?, Department = 'SECURITY', Description = 'Grand master' "
               "WHERE SystemNumber = ? AND Position = 108");
    gm.addBindValue(b.grandMaster);
    gm.addBindValue(b.system);
    exec(gm);
    gm.prepare(
        "INSERT INTO AllKeys (SystemNumber, KeyID, Cuts, PageNumber, Position) VALUES (?, ?, ?, 0, 108)");
    gm.addBindValue(b.system);
    gm.addBindValue(b.grandMaster);
    gm.addBindValue(ScrambleText(QStringLiteral("6543210")));
    exec(gm);
    t.commit();
    return b;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double budget = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 2.0;

    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("DemoSystem.db"));
    if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), db))
        qFatal("cannot copy the delivered store");
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    if (!store::Store::open(db, &error))
        qFatal("cannot open the store: %s", qPrintable(error));
    const auto setUpStart = Clock::now();
    const Bench b = setUp();
    std::printf("set-up: 7 pins, master 6543210, 5000 labelled keys, 5000 doors, 5000 units, 2500 held "
                "(%.1f s)\n\n",
                secondsSince(setUpStart));

    const auto sys = reports::reportSystem(b.system);
    const reports::ReportHeading heading{reports::programTitleFromStore(), sys->row.systemName,
                                         QDate(2024, 3, 5)};
    int runs = 0;
    qsizetype lines = 0;

    // Doors by Key for the grand master: every labelled key is a sub-key.
    const double doorsGather = median(
        budget, [&] { reports::doorsByKeyInput(*sys, heading, {b.grandMaster}); }, &runs);
    report("Doors by Key, grand master: read the store", doorsGather, runs);
    const reports::DoorsByKeyInput doorsIn = reports::doorsByKeyInput(*sys, heading, {b.grandMaster});
    const double doorsBody = median(
        budget,
        [&] {
            reports::TextReportPrinter p;
            reports::printDoorsByKey(p, doorsIn);
            lines = p.lines().size();
        },
        &runs);
    report("Doors by Key, grand master: lay out (text form)", doorsBody, runs,
           QStringLiteral("%1 lines").arg(lines));
    const double doorsAll = median(
        budget,
        [&] {
            reports::TextReportPrinter p;
            reports::printDoorsByKey(p, reports::doorsByKeyInput(*sys, heading, {b.grandMaster}));
        },
        &runs);
    report("Doors by Key, grand master: read + lay out", doorsAll, runs);
    int pages = 0;
    const double doorsPdf = median(
        budget,
        [&] {
            const auto r =
                reports::writePdf(dir.filePath("doors.pdf"), "bench", [&](reports::ReportPrinter& p) {
                    reports::printDoorsByKey(p, reports::doorsByKeyInput(*sys, heading, {b.grandMaster}));
                });
            pages = r.pages;
        },
        &runs);
    report("Doors by Key, grand master: read + PDF file", doorsPdf, runs,
           QStringLiteral("%1 pages").arg(pages));

    // Doors by Key for every labelled key: 5 000 change-key blocks.
    QStringList everyKey = b.keys;
    everyKey << b.grandMaster;
    const double doorsEvery = median(
        budget,
        [&] {
            reports::TextReportPrinter p;
            reports::printDoorsByKey(p, reports::doorsByKeyInput(*sys, heading, everyKey));
            lines = p.lines().size();
        },
        &runs);
    report("Doors by Key, all 5001 keys: read + lay out", doorsEvery, runs,
           QStringLiteral("%1 lines").arg(lines));

    const double keyList = median(
        budget,
        [&] {
            reports::TextReportPrinter p;
            reports::printKeyListChart(p, reports::keyListInput(*sys, heading));
            lines = p.lines().size();
        },
        &runs);
    report("Key List Chart, 5001 keys: read + lay out", keyList, runs, QStringLiteral("%1 lines").arg(lines));
    const double keyListPdf = median(
        budget,
        [&] {
            const auto r =
                reports::writePdf(dir.filePath("list.pdf"), "bench", [&](reports::ReportPrinter& p) {
                    reports::printKeyListChart(p, reports::keyListInput(*sys, heading));
                });
            pages = r.pages;
        },
        &runs);
    report("Key List Chart, 5001 keys: read + PDF file", keyListPdf, runs,
           QStringLiteral("%1 pages").arg(pages));

    // Key Issue Charts of 600 keys with two units each, against 2 500 holders.
    const QStringList issueKeys = b.keys.mid(0, 600);
    const double keyIssue = median(
        budget,
        [&] {
            reports::TextReportPrinter p;
            reports::printKeyIssueChart(p, reports::keyIssueInput(*sys, heading, issueKeys));
            lines = p.lines().size();
        },
        &runs);
    report("Key Issue Chart, 600 keys: read + lay out", keyIssue, runs,
           QStringLiteral("%1 lines").arg(lines));

    // The pinning chart of a full selection.
    std::vector<reports::PinningEntry> selection;
    for (const auto& row : store::labelledPatterns(b.system)) {
        if (selection.size() == reports::PinningSelection::limit)
            break;
        if (!row.master)
            selection.push_back({row.description, reports::keyIdCutsText(row.label, row.cuts, 7)});
    }
    const double pinning = median(
        budget,
        [&] {
            const auto r =
                reports::writePdf(dir.filePath("pin.pdf"), "bench", [&](reports::ReportPrinter& p) {
                    reports::printPinningChart(
                        p, reports::pinningInput(*sys, heading, selection, sys->row.lockBrand));
                });
            pages = r.pages;
        },
        &runs);
    report("Pinning Chart, 600 keys: read + PDF file", pinning, runs, QStringLiteral("%1 pages").arg(pages));

    // Keys by Users for every holder: one scan of the holders per person.
    const double users = median(
        budget,
        [&] {
            reports::TextReportPrinter p;
            reports::printKeysByUsers(p, reports::keysByUsersInput(*sys, heading, b.users));
            lines = p.lines().size();
        },
        &runs);
    report("Keys by Users, 2500 persons: read + lay out", users, runs, QStringLiteral("%1 lines").arg(lines));

    store::Store::close();
    return 0;
}
