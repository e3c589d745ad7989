#pragma once

// Window-system doubles for the benches that drive real windows: a message
// box would wait for a person, help would open a window.

#include "flow/WindowFlow.h"
#include "mainview/PageCells.h"
#include "mainview/frmMain.h"
#include "store/RunState.h"
#include "ui/Form.h"
#include "ui/Navigator.h"
#include "ui/Services.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

class QuietDialogs final : public ui::DialogService {
public:
    ui::Answer message(const QString&, const QString& text, ui::Buttons b, ui::Icon) override
    {
        last = text;
        if (b == ui::Buttons::OK && echo)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return b == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::OK;
    }
    QString last;
    bool echo = false; // say each OK message on stderr
};

class NoHelp final : public ui::HelpService {
public:
    void showHelp(const QString&, ui::HelpCommand, int) override {}
};

// Opens the main window on page 1 of a system as the catalogue does, through
// the navigator; the window, or nullptr when it did not open.
inline frmMain* openMainWindow(int system)
{
    auto& rs = store::runState();
    rs.CurrentSystemNumber = system;
    rs.CurrentPage = 1;
    rs.CurrentPosition = 0;
    flow::install();
    ui::navigator().open(ui::Window::frmMain);
    QCoreApplication::processEvents();
    frmMain* w = ui::FormSlot<frmMain>::loaded();
    return w && w->isVisible() ? w : nullptr;
}

inline void unloadMainWindow()
{
    delete ui::FormSlot<frmMain>::loaded();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Page turns through the page bar, every page forwards then backwards, each
// timed in ms.
inline std::vector<double> pageTurns(frmMain* w, int rounds)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> turns;
    auto turnTo = [&](int page) {
        const auto start = Clock::now();
        w->controls().scrlPage->setValue(page);
        turns.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    for (int r = 0; r < rounds; ++r) {
        for (int page = 2; page <= w->maxPage(); ++page)
            turnTo(page);
        for (int page = w->maxPage() - 1; page >= 1; --page)
            turnTo(page);
    }
    return turns;
}

// The drawing of every page alone (mainview::fillPage: the page's rows and
// its upper masters from the store), each timed in ms.
inline std::vector<double> pageDrawings(frmMain* w, int system, int rounds)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> draws;
    mainview::PageCells cells;
    mainview::PageRequest request;
    request.systemNumber = system;
    request.pinCount = 7;
    request.masterKeyCuts = w->masterKeyCuts();
    request.readPrintPinning = true;
    for (int r = 0; r < rounds; ++r) {
        for (int page = 1; page <= w->maxPage(); ++page) {
            request.page = page;
            const auto start = Clock::now();
            mainview::fillPage(cells, request);
            draws.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    return draws;
}

} // namespace bench
