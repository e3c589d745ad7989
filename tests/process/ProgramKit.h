#pragma once

#include "Wait.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The built program run as a person runs it: on an X display of its own
// (Xvfb), its windows found and answered with xdotool, and closed by the
// frame as a window manager closes them.

// An Xvfb server on a free display for the life of the object. The display
// is handed out only once it has answered a client, and it never resets:
// Xvfb resets when its last client leaves, and a reset drops a client that
// is still connecting (the program starting while xdotool comes and goes).
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb; on failure *why says what is missing or what Xvfb said.
    bool start(QString* why);
    QString name() const { return display; }
    // What Xvfb has written to its error output so far.
    QString said();

private:
    bool startOnce(QString* why);
    void stop();

    QProcess server;
    QString display;
    void* held = nullptr; // our own connection, open while the display lives
    QByteArray errors;
};


struct SeenWindow {
    qulonglong id = 0;
    QString name;
    bool dialog = false; // a message box or another dialog
};

enum class WindowKind { Any, Dialog, Form };

// One run of the program copied into a folder of its own, where it finds
// its store (a copy of the executable finds DemoSystem.db beside itself).
class ProgramRun {
public:
    // folder must hold the store; the executable is copied there.
    ProgramRun(const VirtualDisplay& display, const QString& folder,
               const QProcessEnvironment& extra = QProcessEnvironment(), const QStringList& arguments = {});
    // Runs an installed program where it lies, in working folder `folder`.
    ProgramRun(const VirtualDisplay& display, const QString& folder, const QProcessEnvironment& extra,
               const QString& installedProgram);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return process.state() == QProcess::Running; }
    qint64 pid() const { return process.processId(); }

    // Waits for a visible window of this program, not handed out before,
    // whose title is `name`; returns its id, or 0 when none came in time or
    // the program ended.
    qulonglong waitForWindow(const QString& name, WindowKind kind = WindowKind::Any, int timeoutMs = 30000);
    // The titles of the program's windows visible now.
    QStringList visibleNow();
    // Every window of the program seen so far, in the order they appeared.
    const QList<SeenWindow>& windowsSeen() const { return seen; }
    // Gives the window the keyboard and presses keys there (xdotool key names).
    void press(qulonglong window, const QStringList& keys);
    void type(qulonglong window, const QString& text);
    // Answers a message box with a key and waits for it to go; false when it stays.
    bool answer(qulonglong box, const QString& key = QStringLiteral("Return"));
    // Answers the message boxes titled `title` with Return as they come, up
    // to `most` of them, as a person clicks away a failed start's messages;
    // how many came and went. A box that stays after its answer ends the
    // count (with a warning saying so).
    int answerMessageBoxes(int most, const QString& title = QStringLiteral("Cylindra"));
    // What the window shows now, once the program has handled everything
    // sent to it before; a null image when the window cannot be read.
    QImage picture(qulonglong window);
    // Asks the window to close, as its frame's close box does.
    void closeByFrame(qulonglong window);
    // Waits until the program has handled everything sent to the window
    // before (true at once when the window is gone); false when it did not
    // answer in time.
    bool settle(qulonglong window, int timeoutMs = 10000);
    // Waits until no visible window of the program has this title.
    bool waitUntilGone(const QString& name, int timeoutMs = 10000);
    // Waits for the process to end; false when it lives on.
    bool waitForEnd(int timeoutMs);
    int exitCode() const { return process.exitCode(); }
    bool crashed() const { return process.exitStatus() != QProcess::NormalExit; }
    QString output();

private:
    void start(const QString& executable, const QString& folder, const QProcessEnvironment& extra,
               const QStringList& arguments = {});
    void look();
    void focus(qulonglong window);

    const VirtualDisplay& display;
    // The run's own settings folder, unless the test gives one: the program
    // remembers the store it was started with, and a store of one test must
    // never be what another test's run opens.
    QTemporaryDir settings;
    QProcess process;
    QList<SeenWindow> seen;
    QSet<qulonglong> known;
    QSet<qulonglong> handedOut;
    QByteArray log;
};

// The administration account's password in the kit's stores: not the
// delivered one, so a log-on goes on without asking for a new password.
inline const QString kitAdministratorPassword = QStringLiteral("kit-admin-pass");

// Logs on as the administrator at the log-on window (whose user name box may
// hold a name already), with kitAdministratorPassword; false when no log-on
// window came.
bool logOnAsAdministrator(ProgramRun& run);

// Logs on as the administrator, opens the first system of the
// catalogue and waits for the main window, titled `title`; returns its id,
// or 0 with a warning saying which window never came.
qulonglong openMainWindow(ProgramRun& run, const QString& title = QStringLiteral("Cylindra for Acme"));

// Opens a window from the main window's menus: each key but the last opens
// a menu (or a submenu), pressed once the one before shows; the last picks
// the entry. Returns the form titled windowTitle, or 0 when none came.
qulonglong openFromMenu(ProgramRun& run, qulonglong main, const QStringList& keys,
                        const QString& windowTitle);

// Waits for the program to end; an empty text when it ended normally with
// status 0, else what happened and what the program said.
QString endsCleanly(ProgramRun& run);
// Ends the run as a person does from the main window, titled `title`: File,
// Exit, then OK in the exit window; the same answer as endsCleanly.
QString exitFromMainWindow(ProgramRun& run, qulonglong main,
                           const QString& title = QStringLiteral("Cylindra for Acme"));

// The base of a test case that runs the built program: its display, started
// once for the case; the case is skipped when Xvfb or xdotool is missing
// and fails when no display can be had.
class ProgramTest : public QObject {
    Q_OBJECT
protected:
    VirtualDisplay display;
private slots:
    void initTestCase();
};

// Runs xdotool on the display; returns its standard output.
QString xdotool(const VirtualDisplay& display, const QStringList& args);

// Where the built programs are, and whether the tools the tests drive them
// with are there.
QString programPath();
QString cliPath();
bool toolsPresent(QString* why);

// Store files for a run, made in `folder` as DemoSystem.db.
namespace stores {
// The delivered store with a company row, so that the run goes straight to
// the log-on, and kitAdministratorPassword for the administrator; with
// `systems` small key systems written into it.
QString withCompany(const QString& folder, int systems);
// Runs SQL on a store file through a connection of its own.
bool exec(const QString& path, const QStringList& statements);
// The first column of every row of a query on a store file, through a
// connection of its own; a failure comes back as a one-line text saying so.
QStringList column(const QString& path, const QString& sql);
// Copies a whole store with the built cylindra-cli, a file or a server's
// URI on either side; empty when it did, else what the tool said.
QString copy(const QString& from, const QString& to);
} // namespace stores

// How many pixels differ between two pictures of a window (all when their
// sizes differ). A caret blinking in a box changes a few dozen; a page of
// keys drawn anew, more than pageChange.
qsizetype differingPixels(const QImage& a, const QImage& b);
constexpr qsizetype pageChange = 1000;

// One step of the mouse wheel (button 5 down a page, 4 up) over the page of
// keys of the main window, then the pointer out of the window, so that no
// hover mark stays. The page of keys fills the middle of the window at any
// scale.
void wheelOverPage(const VirtualDisplay& display, qulonglong main, const QImage& picture, int button);

QByteArray contentHash(const QString& path);
