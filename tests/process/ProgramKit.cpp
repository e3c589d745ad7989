/*
 * Runs the built program on a private Xvfb display and drives it as a person would. VirtualDisplay
 * starts the X server and keeps a connection of its own to it. ProgramRun launches the program
 * with that display in its environment, and xdotool finds its windows, focuses them and sends
 * keys. Each window id is recorded once in seen, with known keeping out duplicates, and is handed
 * to a caller at most once through handedOut, so two waits for the same title return two different
 * windows. The helpers below chain these steps into log-on, menu and exit sequences, and the
 * stores namespace writes and reads SQLite store files through short-lived connections.
 */
#include "ProgramKit.h"

#include "XWindows.h"

#include "keying/SystemWriter.h"
#include "store/Accounts.h"
#include "store/Store.h"
#include "support/TestStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

VirtualDisplay::~VirtualDisplay()
{
    // Stopping here means a display whose start failed, or a test that ended early, still leaves
    // no Xvfb running.
    stop();
}

void VirtualDisplay::stop()
{
    // The connection is released while the server still runs; held is cleared so a later stop
    // (after a failed attempt, then in the destructor) passes nullptr instead of the released
    // connection.
    xwindows::release(held);
    held = nullptr;
    // Terminate first, kill after 5 s without an end; the second wait reaps the killed process.
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished(5000);
    }
    // Read after the process has ended, so that said() also holds the server's last words.
    errors += server.readAllStandardError();
}

QString VirtualDisplay::said()
{
    // readAllStandardError drains the buffer, so each read is appended to keep everything written
    // so far.
    errors += server.readAllStandardError();
    return QString::fromLocal8Bit(errors).trimmed();
}

bool VirtualDisplay::start(QString* why)
{
    // A server that gave a display nobody can reach is stopped and another
    // one tried, as xvfb-run -a does; what each said goes into *why.
    QStringList failures;
    // Up to three servers are tried; the failures are joined with "; ", so *why shows every
    // server's reason in order.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QString failure;
        if (startOnce(&failure))
            return true;
        // The failed server and its held connection go before the next Xvfb starts.
        stop();
        failures << failure;
    }
    *why = failures.join(QStringLiteral("; "));
    return false;
}

bool VirtualDisplay::startOnce(QString* why)
{
    // Cleared so that said() for this attempt holds only this server's output.
    errors.clear();
    // Xvfb picks a free display itself and writes its number when it is ready.
    server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-noreset", "-screen", "0", "1600x1200x24",
                                          "-nolisten", "tcp"});
    if (!server.waitForStarted(5000)) {
        *why = QStringLiteral("Xvfb does not start");
        return false;
    }
    QByteArray number;
    // With -displayfd 1 the number arrives on standard output; the loop reads until a newline
    // comes or the server stops running, for at most 30 s.
    waitUntil(
        [&] {
            server.waitForReadyRead(100);
            number += server.readAllStandardOutput();
            return number.contains('\n') || server.state() != QProcess::Running;
        },
        30000);
    if (!number.contains('\n')) {
        *why = QStringLiteral("Xvfb gave no display; it said: ") + said();
        return false;
    }
    // Output "7\n" becomes the display name ":7".
    display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    const QByteArray name = display.toLatin1();
    // Connecting proves the display answers before it is handed out, and the held connection stays
    // open for the display's life.
    held = xwindows::hold(name.constData());
    if (!held) {
        *why = QStringLiteral("Xvfb gave display %1, which does not answer; Xvfb %2, said: %3")
                   .arg(display,
                        server.state() == QProcess::Running ? QStringLiteral("runs") : QStringLiteral("ended"),
                        said());
        return false;
    }
    return true;
}

QString xdotool(const VirtualDisplay& display, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.name());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    // A hung xdotool is killed after 15 s and yields an empty text, which callers treat as no
    // windows found and no output.
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(2000);
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

ProgramRun::ProgramRun(const VirtualDisplay& display, const QString& folder, const QProcessEnvironment& extra,
                       const QStringList& arguments)
    : display(display)
{
    const QString target = QDir(folder).filePath(QStringLiteral("cylindra"));
    // QFile::copy does not overwrite an existing file, so an old copy from an earlier run in the
    // folder is removed first.
    QFile::remove(target);
    if (!QFile::copy(programPath(), target))
        qFatal("cannot copy the program to %s", qPrintable(target));
    // Owner read, write and execute, so that the copy can be run.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    start(target, folder, extra, arguments);
}

ProgramRun::ProgramRun(const VirtualDisplay& display, const QString& folder, const QProcessEnvironment& extra,
                       const QString& installedProgram)
    : display(display)
{
    start(installedProgram, folder, extra);
}

void ProgramRun::start(const QString& target, const QString& folder, const QProcessEnvironment& extra,
                       const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The display is private and has no session bus. Said outright, so that
    // Qt's accessibility bridge does not try to autolaunch one: that attempt
    // can start a bus daemon that outlives the test, and libdbus keeps the
    // failed attempt's buffer, which a sanitizer build reports as a leak.
    if (!env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    // Set before the extra variables are applied, so a test that gives its own XDG_CONFIG_HOME in
    // extra overrides it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    // Extra values are inserted last and win over every variable above.
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    // Merged channels make output() hold standard output and error together, in the order written.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    process.start(target, arguments);
    // The result is not checked here; started() reports whether the program runs.
    process.waitForStarted(10000);
}

ProgramRun::~ProgramRun()
{
    // A test that failed half-way leaves no program behind.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void ProgramRun::look()
{
    // An ended program has no windows to search.
    if (process.state() != QProcess::Running)
        return;
    const QStringList ids = xdotool(display, {"search", "--onlyvisible", "--pid", QString::number(pid())})
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& text : ids) {
        // Unparsable text converts to 0, which is skipped along with ids already known.
        const qulonglong id = text.toULongLong();
        if (id == 0 || known.contains(id))
            continue;
        known.insert(id);
        const QByteArray name = display.name().toLatin1();
        // The title and the dialog flag are read once, at first sight; a later change of title is
        // not seen in seen.
        seen.append({id, xdotool(display, {"getwindowname", text}).trimmed(),
                     xwindows::isDialog(name.constData(), id)});
    }
}

QStringList ProgramRun::visibleNow()
{
    // look() first, so that a window that just appeared has a name; the second search then keeps
    // only the seen windows still visible, in the order they first appeared, so two windows with
    // one title give that title twice.
    look();
    const QStringList ids = xdotool(display, {"search", "--onlyvisible", "--pid", QString::number(pid())})
                                .split('\n', Qt::SkipEmptyParts);
    QStringList names;
    for (const SeenWindow& w : std::as_const(seen)) {
        if (ids.contains(QString::number(w.id)))
            names << w.name;
    }
    return names;
}

qulonglong ProgramRun::waitForWindow(const QString& name, WindowKind kind, int timeoutMs)
{
    qulonglong found = 0;
    waitUntil(
        [&] {
            look();
            for (const SeenWindow& w : std::as_const(seen)) {
                // Windows already given to an earlier caller and windows of other titles are
                // passed over.
                if (handedOut.contains(w.id) || w.name != name)
                    continue;
                // Dialog wants a dialog, Form wants a non-dialog, and Any takes either.
                if ((kind == WindowKind::Dialog && !w.dialog) || (kind == WindowKind::Form && w.dialog))
                    continue;
                found = w.id;
                return true;
            }
            // An ended program ends the wait at once rather than waiting out the timeout.
            return process.state() != QProcess::Running;
        },
        timeoutMs);
    if (found) {
        handedOut.insert(found);
        // The window takes input once the program has handled its showing.
        settle(found);
        return found;
    }
    // The warning lists every window seen, for example 'Cylindra' (dialog), 'Cylindra   Log On',
    // with whether the program still runs and what it said.
    QStringList names;
    for (const SeenWindow& w : std::as_const(seen))
        names << QStringLiteral("'%1'%2").arg(w.name, w.dialog ? QStringLiteral(" (dialog)") : QString());
    qWarning("no window '%s' came; seen: %s; program %s; it said: %s", qPrintable(name),
             qPrintable(names.join(", ")), process.state() == QProcess::Running ? "running" : "ended",
             qPrintable(output()));
    return 0;
}

bool ProgramRun::settle(qulonglong window, int timeoutMs)
{
    // A program that ended has nothing left to handle, so this counts as settled.
    if (process.state() != QProcess::Running)
        return true;
    const QByteArray name = display.name().toLatin1();
    if (xwindows::settle(name.constData(), window, timeoutMs))
        return true;
    qWarning("the program did not answer at window %llu within %d ms", window, timeoutMs);
    return false;
}

bool ProgramRun::waitUntilGone(const QString& name, int timeoutMs)
{
    // True also when the program has ended, since then no window of it is visible.
    return waitUntil([&] { return process.state() != QProcess::Running || !visibleNow().contains(name); },
                     timeoutMs);
}

void ProgramRun::focus(qulonglong window)
{
    // An already focused window gets no focus change and no extra settle.
    if (xdotool(display, {"getwindowfocus"}).trimmed().toULongLong() == window)
        return;
    xdotool(display, {"windowfocus", "--sync", QString::number(window)});
    // Keys that arrive before the program has taken the focus in are lost.
    settle(window);
}

void ProgramRun::press(qulonglong window, const QStringList& keys)
{
    focus(window);
    // 60 ms between keys.
    xdotool(display, QStringList{"key", "--delay", "60"} + keys);
    settle(window);
}

bool ProgramRun::answer(qulonglong box, const QString& key)
{
    // A message box is answered once it has gone; a key that came before the
    // box was ready is given again, as a person would press it again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each of up to three attempts presses the key and then gives the box 2 s to leave the
        // visible list; an ended program counts as the box gone.
        press(box, {key});
        const bool gone = waitUntil(
            [&] {
                if (process.state() != QProcess::Running)
                    return true;
                const QStringList visible =
                    xdotool(display, {"search", "--onlyvisible", "--pid", QString::number(pid())}).split('\n');
                return !visible.contains(QString::number(box));
            },
            2000);
        if (gone)
            return true;
    }
    return false;
}

int ProgramRun::answerMessageBoxes(int most, const QString& title)
{
    int answered = 0;
    // Counting stops at most, at the first wait that finds no box (after waitForWindow's full
    // timeout), or at a box that stays; with most 3 and two boxes coming, it returns 2 only after
    // waiting in vain for a third.
    while (answered < most) {
        const qulonglong box = waitForWindow(title, WindowKind::Dialog);
        if (!box)
            break;
        if (!answer(box)) {
            qWarning("a message box stays after its answer");
            break;
        }
        ++answered;
    }
    return answered;
}

void ProgramRun::type(qulonglong window, const QString& text)
{
    focus(window);
    // 40 ms between typed characters.
    xdotool(display, {"type", "--delay", "40", text});
    settle(window);
}

QImage ProgramRun::picture(qulonglong window)
{
    // Settling first makes the picture show everything sent to the window before.
    settle(window);
    const QByteArray name = display.name().toLatin1();
    int width = 0;
    int height = 0;
    const std::vector<unsigned> pixels = xwindows::picture(name.constData(), window, &width, &height);
    if (pixels.empty())
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    return image;
}

void ProgramRun::closeByFrame(qulonglong window)
{
    const QByteArray name = display.name().toLatin1();
    xwindows::requestClose(name.constData(), window);
}

bool ProgramRun::waitForEnd(int timeoutMs)
{
    // An ended process counts as ended without waiting.
    if (process.state() == QProcess::NotRunning)
        return true;
    return process.waitForFinished(timeoutMs);
}

QString ProgramRun::output()
{
    // readAll drains the merged channel; log keeps all of it across calls.
    log += process.readAll();
    return QString::fromLocal8Bit(log);
}

QString programPath()
{
    return QStringLiteral(CYL_PROGRAM);
}
QString cliPath()
{
    return QStringLiteral(CYL_CLI);
}

bool toolsPresent(QString* why)
{
    // Only the first missing tool is named.
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            *why =
                QStringLiteral("%1 is not installed (./scripts/deps installs it)").arg(QLatin1String(tool));
            return false;
        }
    }
    return true;
}

bool logOnAsAdministrator(ProgramRun& run)
{
    const qulonglong window = run.waitForWindow(QStringLiteral("Cylindra   Log On"), WindowKind::Form);
    if (!window)
        return false;
    // Selects any name already in the user box, so the typed name replaces it.
    run.press(window, {"ctrl+a"});
    run.type(window, "Administrator");
    // Tab moves on to the next box, where the password is typed.
    run.press(window, {"Tab"});
    run.type(window, kitAdministratorPassword);
    run.press(window, {"Return"});
    return true;
}

qulonglong openMainWindow(ProgramRun& run, const QString& title)
{
    if (!logOnAsAdministrator(run)) {
        qWarning("no log-on window came");
        return 0;
    }
    const qulonglong catalogue = run.waitForWindow(QStringLiteral("Cylindra - Open File"), WindowKind::Form);
    if (!catalogue)
        return 0;
    // alt+o in the catalogue opens the selected system, which is waited for by the main window's
    // title.
    run.press(catalogue, {"alt+o"});
    return run.waitForWindow(title, WindowKind::Form);
}

qulonglong openFromMenu(ProgramRun& run, qulonglong main, const QStringList& keys, const QString& windowTitle)
{
    // A menu shows as a window that was not there before; a window that is
    // closing meanwhile does not count.
    auto appeared = [&run](const QStringList& before) {
        // Each earlier title is removed once only: before ["A"] and now ["A", "A"] leaves ["A"],
        // so a second window of the same title counts as appeared, while a window that closed in
        // the meantime cannot make the list non-empty.
        QStringList now = run.visibleNow();
        for (const QString& name : before)
            now.removeOne(name);
        return !now.isEmpty();
    };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QStringList before = run.visibleNow();
        run.press(main, {keys[i]});
        // Only keys before the last must open a menu; the last key's result is the form awaited
        // below.
        if (i + 1 < keys.size() && !waitUntil([&] { return appeared(before); })) {
            qWarning("the menu of %s did not open", qPrintable(keys[i]));
            return 0;
        }
    }
    return run.waitForWindow(windowTitle, WindowKind::Form);
}

QString endsCleanly(ProgramRun& run)
{
    if (!run.waitForEnd(10000))
        return QStringLiteral("the program lives on; it said: ") + run.output();
    // The text names a crash or an exit status, together with all the program said.
    if (run.crashed() || run.exitCode() != 0)
        return QStringLiteral("the program ended with %1 %2; it said: %3")
            .arg(run.crashed() ? QStringLiteral("a crash, signal") : QStringLiteral("status"))
            .arg(run.exitCode())
            .arg(run.output());
    return {};
}

QString exitFromMainWindow(ProgramRun& run, qulonglong main, const QString& title)
{
    run.press(main, {"alt+x"});
    const qulonglong exitWindow = run.waitForWindow(title, WindowKind::Form);
    if (!exitWindow)
        return QStringLiteral("no exit window");
    run.press(exitWindow, {"alt+o"});
    return endsCleanly(run);
}

void ProgramTest::initTestCase()
{
    QString why;
    if (!toolsPresent(&why))
        QSKIP(qPrintable(why));
    // With the tools there, a display that cannot be had is a failure: a
    // skip would let every program test pass unseen.
    QVERIFY2(display.start(&why), qPrintable(why));
}

namespace stores {

bool exec(const QString& path, const QStringList& statements)
{
    // A connection name unique to this call, so it never clashes with another open connection.
    const QString connection = QStringLiteral("kit-") + QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // A failed open leaves ok false, and the && then keeps every statement from running;
        // likewise the first failing statement stops the rest.
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& sql : statements)
            ok = ok && q.exec(sql);
        // The query and database handle are finished and leave scope before removeDatabase, which
        // needs the connection no longer in use.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QString withCompany(const QString& folder, int systems)
{
    const QString path = copyDeliveredStore(folder);
    // With the company row present, the run goes straight to the log-on.
    if (!stores::exec(path, {"INSERT INTO CompanyInfo VALUES ('Acme', 'Main Street 1', '', '')"}))
        qFatal("cannot write the company row");
    QString error;
    if (!store::Store::open(path, &error))
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
    store::saveAccount(store::administratorId, QStringLiteral("Administrator"), kitAdministratorPassword, {});
    // Systems are named "Site 1" up to "Site <systems>"; systems 0 writes none.
    for (int i = 1; i <= systems; ++i) {
        keying::CreationFields fields;
        fields.systemName = QStringLiteral("Site %1").arg(i);
        fields.numberOfPins = QStringLiteral("5");
        fields.masterKey = QStringLiteral("92705");
        if (!keying::createSystem(fields).ok)
            qFatal("cannot write a key system");
    }
    // Closed so that the program run can open the file itself.
    store::Store::close();
    return path;
}

QStringList column(const QString& path, const QString& sql)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        if (!db.open())
            return {"cannot open " + path};
        QSqlQuery q(db);
        if (!q.exec(sql))
            return {"cannot read: " + sql};
        while (q.next())
            out << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return out;
}

} // namespace stores

QByteArray contentHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // SHA-256 of the whole file; an unreadable file gives an empty array.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString stores::copy(const QString& from, const QString& to)
{
    QProcess cli;
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(cliPath(), {QStringLiteral("copy"), QStringLiteral("--from"), from, QStringLiteral("--to"), to});
    // The tool has 60 s; its merged output is the failure text, or a fixed text when it said
    // nothing.
    if (!cli.waitForFinished(60000))
        return QStringLiteral("cylindra-cli copy did not finish: ") + cli.errorString();
    const QString said = QString::fromUtf8(cli.readAll());
    if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
        return said.isEmpty() ? QStringLiteral("cylindra-cli copy failed") : said;
    return {};
}

qsizetype differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qsizetype(a.width()) * a.height() + 1;
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += la[x] != lb[x];
    }
    return count;
}

void wheelOverPage(const VirtualDisplay& display, qulonglong main, const QImage& picture, int button)
{
    // The pointer goes to 48% across and 53% down the picture: for a 1000x800 picture, (480, 424)
    // within the window.
    xdotool(display, {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(main),
                      QString::number(picture.width() * 48 / 100), QString::number(picture.height() * 53 / 100)});
    xdotool(display, {QStringLiteral("click"), QString::number(button)});
    // Moving the pointer to 0 0 leaves no hover mark in later pictures.
    xdotool(display, {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
}
