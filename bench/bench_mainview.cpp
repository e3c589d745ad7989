// Speed and memory of the main window on the largest system: seven pins,
// master 6543210, 256 pages, 26 965 rows. Opens the real window offscreen
// (or on the display given), then measures
//   - opening the main window (load and first activation), first and later,
//   - a page turn through the page bar (save check, drawing, selection,
//     repainting), and the drawing of a page alone,
//   - resident memory with the system open.
//
//   QT_QPA_PLATFORM=offscreen cylindra-bench-mainview [--db URI | --server] [rounds]

#include "BenchKit.h"
#include "BenchWindows.h"

#include "mainview/frmMain.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Form.h"
#include "ui/Services.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

using bench::Clock;
using bench::msSince;

int main(int argc, char** argv)
{
    bench::takeStoreOptions(argc, argv);
    QApplication app(argc, argv);
    const int rounds = bench::rounds(argc, argv, 3);
    bench::QuietDialogs quiet;
    ui::services().dialogs = &quiet;

    QTemporaryDir dir;
    bench::openFreshStore(dir.path());
    const long rssBefore = bench::statusKb("VmRSS:");
    const bench::System created = bench::createLargeSystem();
    std::printf("store: %s; system: 7 pins, %lld rows, created in %.1f ms\n", qPrintable(bench::backendName()),
                static_cast<long long>(created.patternRows), created.createMs);

    auto& rs = store::runState();
    rs.ProgramTitle = QStringLiteral("Cylindra for Bench");
    rs.ReadPrintPinning = rs.AlterKeyInformation = rs.AddEditProgramUsers = rs.CreateSystem = rs.RunReports =
        true;

    // Opening: the first one pays for fonts, pictures and the query plans.
    std::vector<double> opens;
    double firstOpen = 0;
    for (int r = 0; r < rounds + 1; ++r) {
        const auto start = Clock::now();
        frmMain* w = bench::openMainWindow(created.number);
        const double ms = msSince(start);
        if (!w) {
            std::fprintf(stderr, "the main window did not open\n");
            return 1;
        }
        if (r == 0)
            firstOpen = ms;
        else
            opens.push_back(ms);
        if (r < rounds)
            bench::unloadMainWindow();
    }
    frmMain* w = ui::FormSlot<frmMain>::loaded();
    std::printf("main window open, first             %7.1f ms\n", firstOpen);
    bench::print("main window open, again", opens);
    std::printf("pages: %d\n", w->maxPage());

    // Page turns through the bar, every page forwards then backwards.
    const std::vector<double> turns = bench::pageTurns(w, rounds);
    bench::print("page turn (bar change)", turns);

    // The drawing alone: the page's rows and the upper masters from the store.
    const std::vector<double> draws = bench::pageDrawings(w, created.number, rounds);
    bench::print("page drawing alone (fillPage)", draws);

    // Selecting cells reads nothing from the store.
    std::vector<double> selects;
    for (int r = 0; r < rounds; ++r) {
        for (int cell : {0, 60, 64, 85, 89, 101, 104, 108}) {
            const auto start = Clock::now();
            w->SelectCell(cell);
            selects.push_back(msSince(start));
        }
    }
    bench::print("cell selection", selects);

    // A key record save scans the shared view for the key's rows.
    std::vector<double> saves;
    for (int r = 0; r < rounds; ++r) {
        w->SelectCell(r % 60);
        w->controls().txtKeyID->setText(QStringLiteral("B%1").arg(r));
        const auto start = Clock::now();
        w->SelectCell(r % 60 + 1);
        saves.push_back(msSince(start));
    }
    bench::print("selection with a record save", saves);

    std::printf("resident memory: before the system %ld kB, with it open %ld kB, peak %ld kB\n", rssBefore,
                bench::statusKb("VmRSS:"), bench::statusKb("VmHWM:"));
    bench::unloadMainWindow();
    store::Store::close();
    return 0;
}
