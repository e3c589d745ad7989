// The two backends side by side: the same figures on an SQLite file and on a
// PostgreSQL server, printed as one table with the bound each figure has to
// keep:
//   - creating the largest system (seven pins, master 6543210, 26 965
//     patterns), each on a fresh store; the server's within 3 times SQLite's,
//   - opening the main window on it (after the first opening), under 300 ms,
//   - a page turn through the page bar, under 10 ms, and the page's
//     reading and layout alone (fillPage),
//   - Doors by Key for the grand master, read and laid out (text form), with
//     5 000 labelled keys and 5 000 doors, under 1 s.
// Each figure is the median of its rounds. Without --db the run starts a
// server of its own (initdb in a temporary folder, socket only, the server's
// default durability: fsync on).
//
//   QT_QPA_PLATFORM=offscreen cylindra-bench-backends [--db URI | --server] [rounds]

#include "BenchKit.h"
#include "BenchWindows.h"

#include "reports/ReportData.h"
#include "reports/Reports.h"
#include "reports/TextReportPrinter.h"
#include "store/Queries.h"
#include "store/Store.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::Clock;
using bench::msSince;

struct Figures {
    double create = 0;
    double openFirst = 0;
    double open = 0;
    double patternsView = 0;
    double pageTurn = 0;
    double pageTurnP95 = 0;
    double fillPage = 0;
    double doorsByKey = 0;
    int doorsByKeyLines = 0;
};

std::vector<double> timed(int rounds, const std::function<void()>& body)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        body();
        ms.push_back(msSince(start));
    }
    return ms;
}

Figures measureBackend(const QString& folder, int rounds)
{
    Figures f;
    std::printf("%s: creating the system %d times\n", qPrintable(bench::backendName()), rounds);
    std::fflush(stdout);
    std::vector<double> creates;
    bench::System created;
    for (int r = 0; r < rounds; ++r) {
        bench::openFreshStore(folder);
        created = bench::createLargeSystem();
        creates.push_back(created.createMs);
    }
    f.create = bench::statsOf(creates).median;
    bench::print("  create", creates);

    auto& rs = store::runState();
    rs.ProgramTitle = QStringLiteral("Cylindra for Bench");
    rs.ReadPrintPinning = rs.AlterKeyInformation = rs.AddEditProgramUsers = rs.CreateSystem = rs.RunReports =
        true;
    std::vector<double> opens;
    for (int r = 0; r < rounds + 1; ++r) {
        const auto start = Clock::now();
        if (!bench::openMainWindow(created.number))
            bench::fail(QStringLiteral("the main window did not open on ") + bench::backendName());
        const double ms = msSince(start);
        if (r == 0)
            f.openFirst = ms;
        else
            opens.push_back(ms);
        if (r < rounds)
            bench::unloadMainWindow();
    }
    f.open = bench::statsOf(opens).median;
    bench::print("  main window open, again", opens);
    // The biggest read of the opening: every pattern of the system by label.
    const std::vector<double> views =
        timed(rounds, [&] { store::runState().PatternsView = store::queries::patternsByLabel(created.number); });
    f.patternsView = bench::statsOf(views).median;
    bench::print("  its patterns view by label (26 965 rows)", views);

    frmMain* w = ui::FormSlot<frmMain>::loaded();
    const std::vector<double> turns = bench::pageTurns(w, 1);
    f.pageTurn = bench::statsOf(turns).median;
    f.pageTurnP95 = bench::statsOf(turns).p95;
    bench::print("  page turn (bar change)", turns);

    const std::vector<double> draws = bench::pageDrawings(w, created.number, 1);
    f.fillPage = bench::statsOf(draws).median;
    bench::print("  page reading and layout (fillPage)", draws);
    bench::unloadMainWindow();
    store::resetRunState();

    const bench::ReportSite site = bench::fillReportSite(created.number);
    const auto system = reports::reportSystem(created.number);
    const reports::ReportHeading heading{reports::programTitleFromStore(), system->row.systemName,
                                         QDate(2024, 3, 5)};
    const std::vector<double> doors = timed(rounds, [&] {
        reports::TextReportPrinter p;
        reports::printDoorsByKey(p, reports::doorsByKeyInput(*system, heading, {site.grandMaster}));
        f.doorsByKeyLines = int(p.lines().size());
    });
    f.doorsByKey = bench::statsOf(doors).median;
    bench::print("  Doors by Key, grand master: read + lay out", doors);
    store::Store::close();
    return f;
}

void row(const char* what, double file, double server, const QString& bound = {}, bool kept = true)
{
    std::printf("%-44s %10.2f %12.2f   %-28s %s\n", what, file, server, qPrintable(bound),
                bound.isEmpty() ? "" : kept ? "kept" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::takeStoreOptions(argc, argv);
    bench::startServerUnlessNamed();
    QApplication app(argc, argv);
    const int rounds = bench::rounds(argc, argv, 5);
    bench::QuietDialogs quiet;
    ui::services().dialogs = &quiet;

    QTemporaryDir dir;
    bench::storeOnServer(false);
    const Figures file = measureBackend(dir.path(), rounds);
    bench::storeOnServer(true);
    const Figures server = measureBackend(dir.path(), rounds);

    std::printf("\nmedians in ms, %d rounds                       SQLite   PostgreSQL   bound\n", rounds);
    row("create, 7 pins (26 965 patterns)", file.create, server.create,
        QStringLiteral("server <= 3 x SQLite (%1)").arg(3 * file.create, 0, 'f', 0),
        server.create <= 3 * file.create);
    row("main window open, first", file.openFirst, server.openFirst);
    row("main window open, again", file.open, server.open, QStringLiteral("< 300 on both"),
        file.open < 300 && server.open < 300);
    row("  of it: patterns view by label", file.patternsView, server.patternsView);
    row("page turn (bar change)", file.pageTurn, server.pageTurn, QStringLiteral("server < 10"),
        server.pageTurn < 10);
    row("page turn, p95", file.pageTurnP95, server.pageTurnP95);
    row("page reading and layout (fillPage)", file.fillPage, server.fillPage);
    row("Doors by Key, grand master (5 000 doors)", file.doorsByKey, server.doorsByKey,
        QStringLiteral("< 1000 on both"), file.doorsByKey < 1000 && server.doorsByKey < 1000);
    // The same report on both, or the figures compare different work.
    std::printf("Doors by Key: %d lines on SQLite, %d on the server%s\n", file.doorsByKeyLines,
                server.doorsByKeyLines, file.doorsByKeyLines == server.doorsByKeyLines ? "" : " (they DIFFER)");
    return 0;
}
