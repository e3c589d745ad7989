// Speed and memory of the main window on the largest system: seven pins,
// master 6543210, 256 pages, 26 965 rows. Opens the real window offscreen
// (or on the display given), then measures
//   - opening the main window (load and first activation), first and later,
//   - a page turn through the page bar (save check, drawing, selection,
//     repainting), and the drawing of a page alone,
//   - resident memory with the system open.
//
//   QT_QPA_PLATFORM=offscreen cylindra-bench-mainview [rounds]

#include "flow/WindowFlow.h"
#include "keying/SystemWriter.h"
#include "mainview/PageCells.h"
#include "mainview/frmMain.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Form.h"
#include "ui/Navigator.h"
#include "ui/Services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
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

struct Stats {
    double min, median, p95, max;
};

Stats statsOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
}

void print(const char* what, const Stats& s, size_t count)
{
    std::printf("%-34s n=%-5zu min %7.3f  median %7.3f  p95 %7.3f  max %7.3f ms\n", what, count, s.min, s.median,
                s.p95, s.max);
}

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// Message boxes would wait for a person; here they answer at once.
class QuietDialogs final : public ui::DialogService {
public:
    ui::Answer message(const QString&, const QString&, ui::Buttons b, ui::Icon) override
    {
        return b == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::OK;
    }
};

frmMain* openMain(int system)
{
    auto& rs = store::runState();
    rs.CurrentSystemNumber = system;
    rs.CurrentPage = 1;
    rs.CurrentPosition = 0;
    flow::install();
    ui::navigator().open(ui::Window::frmMain);
    QCoreApplication::processEvents();
    return ui::FormSlot<frmMain>::loaded();
}

void unload()
{
    delete ui::FormSlot<frmMain>::loaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QuietDialogs quiet;
    ui::services().dialogs = &quiet;

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("DemoSystem.db"));
    if (!QFile::copy(QStringLiteral(CYL_DELIVERED_DB), path)) {
        std::fprintf(stderr, "cannot copy %s\n", CYL_DELIVERED_DB);
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    if (!store::Store::open(path, &error)) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        return 1;
    }
    const long rssBefore = statusKb("VmRSS:");

    keying::CreationFields fields;
    fields.systemName = QStringLiteral("Bench");
    fields.numberOfPins = QStringLiteral("7");
    fields.masterKey = QStringLiteral("6543210");
    const auto createStart = Clock::now();
    const keying::CreateResult created = keying::createSystem(fields);
    if (!created.ok) {
        std::fprintf(stderr, "cannot create the system: %s\n", qPrintable(created.error));
        return 1;
    }
    std::printf("system: 7 pins, %lld rows, created in %.1f ms\n", static_cast<long long>(created.patternRows),
                msSince(createStart));

    auto& rs = store::runState();
    rs.ProgramTitle = QStringLiteral("Cylindra for Bench");
    rs.ReadPrintPinning = rs.AlterKeyInformation = rs.AddEditProgramUsers = rs.CreateSystem = rs.RunReports =
        true;

    // Opening: the first one pays for fonts, pictures and the query plans.
    std::vector<double> opens;
    double firstOpen = 0;
    for (int r = 0; r < rounds + 1; ++r) {
        const auto start = Clock::now();
        frmMain* w = openMain(created.systemNumber);
        const double ms = msSince(start);
        if (!w || !w->isVisible()) {
            std::fprintf(stderr, "the main window did not open\n");
            return 1;
        }
        if (r == 0)
            firstOpen = ms;
        else
            opens.push_back(ms);
        if (r < rounds)
            unload();
    }
    frmMain* w = ui::FormSlot<frmMain>::loaded();
    std::printf("main window open, first             %7.1f ms\n", firstOpen);
    print("main window open, again", statsOf(opens), opens.size());
    std::printf("pages: %d\n", w->MaxPage);

    // Page turns through the bar, every page forwards then backwards.
    std::vector<double> turns;
    for (int r = 0; r < rounds; ++r) {
        for (int page = 2; page <= w->MaxPage; ++page) {
            const auto start = Clock::now();
            w->scrlPage->setValue(page);
            turns.push_back(msSince(start));
        }
        for (int page = w->MaxPage - 1; page >= 1; --page) {
            const auto start = Clock::now();
            w->scrlPage->setValue(page);
            turns.push_back(msSince(start));
        }
    }
    print("page turn (bar change)", statsOf(turns), turns.size());

    // The drawing alone: the page's rows and the upper masters from the store.
    std::vector<double> draws;
    mainview::PageCells cells;
    mainview::PageRequest request;
    request.systemNumber = created.systemNumber;
    request.pinCount = 7;
    request.masterKeyCuts = w->MasterKeyCuts;
    request.readPrintPinning = true;
    for (int r = 0; r < rounds; ++r) {
        for (int page = 1; page <= w->MaxPage; ++page) {
            request.page = page;
            const auto start = Clock::now();
            mainview::fillPage(cells, request);
            draws.push_back(msSince(start));
        }
    }
    print("page drawing alone (fillPage)", statsOf(draws), draws.size());

    // Selecting cells reads nothing from the store.
    std::vector<double> selects;
    for (int r = 0; r < rounds; ++r) {
        for (int cell : {0, 60, 64, 85, 89, 101, 104, 108}) {
            const auto start = Clock::now();
            w->SelectCell(cell);
            selects.push_back(msSince(start));
        }
    }
    print("cell selection", statsOf(selects), selects.size());

    // A key record save scans the shared view for the key's rows.
    std::vector<double> saves;
    for (int r = 0; r < rounds; ++r) {
        w->SelectCell(r % 60);
        w->txtKeyID->setText(QStringLiteral("B%1").arg(r));
        const auto start = Clock::now();
        w->SelectCell(r % 60 + 1);
        saves.push_back(msSince(start));
    }
    print("selection with a record save", statsOf(saves), saves.size());

    std::printf("resident memory: before the system %ld kB, with it open %ld kB, peak %ld kB\n", rssBefore,
                statusKb("VmRSS:"), statusKb("VmHWM:"));
    unload();
    store::Store::close();
    return 0;
}
