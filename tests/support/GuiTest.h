#pragma once

#include "keying/Random.h"
#include "ui/Navigator.h"
#include "ui/Services.h"

#include <QDateTime>
#include <QList>
#include <QQueue>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

// Test doubles of the window-system services.

struct RecordedBox {
    QString title;
    QString text;
    ui::Buttons buttons;
    ui::Icon icon;
    ui::Answer answer;
};

// Records every message box and answers from a queue; when the queue is
// empty it answers with the box's first button (OK or Yes), but Cancel to
// Retry/Cancel, so that a script that runs out of answers never retries
// without end.
class ScriptedDialogs final : public ui::DialogService {
public:
    ui::Answer message(const QString& title, const QString& text, ui::Buttons buttons, ui::Icon icon) override;
    void answer(ui::Answer a) { answers.enqueue(a); }
    QStringList texts() const;
    QList<RecordedBox> boxes;
    QQueue<ui::Answer> answers;
    // Runs as each box is shown, before it is answered: what the world
    // does while a question is open (a server coming back).
    std::function<void(const QString& text, ui::Buttons buttons)> whileShown;
};

struct HelpCall {
    QString file;
    ui::HelpCommand command;
    int topic;
};

class RecordingHelp final : public ui::HelpService {
public:
    void showHelp(const QString& file, ui::HelpCommand command, int topic) override
    {
        calls.push_back({file, command, topic});
    }
    QList<HelpCall> calls;
};

class RecordingEnd final : public ui::ProgramEnd {
public:
    void endProgram() override { ++count; }
    bool hasEnded() const override { return count > 0; }
    int count = 0;
};

class FixedClock final : public ui::Clock {
public:
    QDateTime now() const override { return when; }
    QDateTime when = QDateTime(QDate(2026, 12, 12), QTime(10, 30));
};

// Hands out the numbers it was given, in order, then starts again.
class ScriptedRandom final : public keying::RandomSource {
public:
    double next() override
    {
        if (values.empty())
            return 0.0;
        const double v = values[pos % values.size()];
        ++pos;
        return v;
    }
    std::vector<double> values;
    size_t pos = 0;
};

// Records every window asked for ("frmDoors", "frmCompanyInfo from the main
// window", "frmManufacturer Schlage") and passes the request on to the
// program's own window flow.
class RecordingNavigator final : public ui::Navigator {
public:
    bool open(ui::Window window) override;
    void openCompanyInfo(ui::CompanyInfoFrom from) override;
    void openPinSizes(const QString& brand) override;
    void openChangePassword(int accountId) override;
    void hide(ui::Window window) override;
    ui::MainWindowLink* mainWindow() override;
    bool leaveSystem() override;
    void openReportLost(int systemNumber, const QString& keyCaption, const QString& unitId) override;
    QStringList requests;
};

// Installs the doubles for the lifetime of the object and closes every
// window left open when it goes.
class GuiServices {
public:
    GuiServices();
    ~GuiServices();
    ScriptedDialogs dialogs;
    RecordingHelp help;
    RecordingEnd end;
    ScriptedRandom random;
    FixedClock clock;
    RecordingNavigator navigator;
};

// The visible top-level window with this objectName, or nullptr.
QWidget* visibleWindow(const QString& objectName);
// Any loaded top-level window with this objectName, or nullptr.
QWidget* loadedWindow(const QString& objectName);
// Processes events until pred() holds or timeoutMs passes; returns pred().
template <class Pred> bool waitFor(Pred pred, int timeoutMs = 5000)
{
    return QTest::qWaitFor(pred, timeoutMs);
}
void closeAllWindows();
