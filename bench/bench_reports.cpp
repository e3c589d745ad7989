// Speed of the printed reports on the largest system: seven pins, master
// 6543210 (26 965 patterns), 5 000 labelled keys, 5 000 doors, 5 000 units
// of which 2 500 are held. The figure that matters most is Doors by Key for
// the grand master, which takes every labelled key of the system.
//
//   cylindra-bench-reports [--db URI | --server] [seconds-per-figure]

#include "BenchKit.h"

#include "keying/SystemWriter.h"
#include "reports/PdfReport.h"
#include "reports/ReportData.h"
#include "reports/Reports.h"
#include "reports/Selection.h"
#include "reports/TextReportPrinter.h"
#include "store/Scramble.h"
#include "store/Store.h"
#include "store/TextRules.h"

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

// Uses the steady clock, so changes to the system time during a run do not bend the figures.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Median wall time of a task, repeated for the budget (at least 3 runs).
double median(double budget, const std::function<void()>& task, int* runsOut = nullptr)
{
    std::vector<double> times;
    const auto start = Clock::now();
    // The loop always makes at least three runs, even with a budget of zero or less. After that it
    // goes on until the budget is spent, checking the time only between runs.
    while (times.size() < 3 || secondsSince(start) < budget) {
        const auto t = Clock::now();
        task();
        times.push_back(secondsSince(t));
    }
    std::sort(times.begin(), times.end());
    if (runsOut)
        *runsOut = int(times.size());
    // The upper middle value: with 4 runs it returns sorted index 2. runsOut receives the number
    // of runs, for the printed "median of" count.
    return times[times.size() / 2];
}

// Pads the label to 58 columns and prints milliseconds to one decimal. The extra text, after two
// spaces, appears only when it is not empty.
void report(const char* what, double seconds, int runs, const QString& extra = {})
{
    std::printf("%-58s %8.1f ms  (median of %d)%s\n", what, seconds * 1000, runs,
                extra.isEmpty() ? "" : qPrintable("  " + extra));
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt chooses the platform when the application object is built, so this must be set before
    // QGuiApplication is constructed below.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::takeStoreOptions(argc, argv);
    QGuiApplication app(argc, argv);
    // Unlike the keying bench, there is no floor here. A non-number gives 0, and median still
    // makes three runs of each figure.
    const double budget = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 2.0;

    QTemporaryDir dir;
    bench::openFreshStore(dir.path());
    // The set-up time printed covers both creating the system and filling the report site.
    const auto setUpStart = Clock::now();
    const bench::System created = bench::createLargeSystem();
    const bench::ReportSite b = bench::fillReportSite(created.number);
    std::printf("set-up: %s, 7 pins, master 6543210, 5000 labelled keys, 5000 doors, 5000 units, 2500 held "
                "(%.1f s)\n\n",
                qPrintable(bench::backendName()), secondsSince(setUpStart));

    const auto sys = reports::reportSystem(created.number);
    // A fixed heading date keeps the laid-out text the same from run to run.
    const reports::ReportHeading heading{reports::programTitleFromStore(), sys->row.systemName,
                                         QDate(2024, 3, 5)};
    int runs = 0;
    qsizetype lines = 0;

    // Doors by Key for the grand master: every labelled key is a sub-key.
    const double doorsGather = median(
        budget, [&] { reports::doorsByKeyInput(*sys, heading, {b.grandMaster}); }, &runs);
    // This figure is the store read alone. No layout is done.
    report("Doors by Key, grand master: read the store", doorsGather, runs);
    // Gathered once, outside any timing, so the next figure measures only the layout of the same
    // input.
    const reports::DoorsByKeyInput doorsIn = reports::doorsByKeyInput(*sys, heading, {b.grandMaster});
    const double doorsBody = median(
        budget,
        [&] {
            reports::TextReportPrinter p;
            reports::printDoorsByKey(p, doorsIn);
            // lines is captured by reference, so the count reported is the one from the last run.
            lines = p.lines().size();
        },
        &runs);
    report("Doors by Key, grand master: lay out (text form)", doorsBody, runs,
           QStringLiteral("%1 lines").arg(lines));
    // Reading and layout together, for comparison with the two separate figures above.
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
            // Every run overwrites the same file in the temporary directory. pages holds the count
            // from the last run.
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
    // The 5000 labelled keys plus the grand master make the 5001 named in the label.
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

    // Gathers its own input from the store inside each run, so this figure includes the read.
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
    // Takes the first 600 labelled keys of b.keys.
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
    // Built once, outside the timing. Master rows are skipped, and the size check comes before
    // each push, so the selection never grows past PinningSelection::limit.
    for (const auto& row : store::labelledPatterns(b.system)) {
        if (selection.size() == reports::PinningSelection::limit)
            break;
        // The 7 matches the seven-pin system created above.
        if (!row.master)
            selection.push_back({row.description, reports::keyIdCutsText(row.label, row.cuts, 7)});
    }
    // Timed from the store read through to the written PDF file.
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
            // Input is gathered per run from the holder names in b.users.
            reports::TextReportPrinter p;
            reports::printKeysByUsers(p, reports::keysByUsersInput(*sys, heading, b.users));
            lines = p.lines().size();
        },
        &runs);
    report("Keys by Users, 2500 persons: read + lay out", users, runs, QStringLiteral("%1 lines").arg(lines));

    // Closes the store before the temporary directory is removed at the end of main.
    store::Store::close();
    return 0;
}
