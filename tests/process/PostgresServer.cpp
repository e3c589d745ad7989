/*
 * Runs a throwaway PostgreSQL server for tests inside a temporary folder. initdb creates a cluster
 * owned by an unprivileged account, and postgres then listens only on a Unix socket in that folder
 * at port(). A shell guard started beside the server stops it and deletes the folder if the test
 * process ends without stop(). Each PostgresSession opens its own uniquely named QPSQL connection
 * through connect() and removes it when destroyed. The admin helpers each open a session to the
 * postgres database, and start() must succeed before any of them. PostgresOnDemand starts one
 * shared server on the first get() and remembers why none is available.
 */
#include "PostgresServer.h"
#include "Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVersionNumber>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

// The newest server installed the Debian way, else whatever PATH offers.
QString serverTool(const QString& name)
{
    // Version folders are sorted as version numbers, not as strings. For "9.6" and "16", a string
    // sort would put "16" first; this sort puts 9.6 before 16, and the reverse loop then tries 16
    // first. The result is empty when neither source has the tool.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) < QVersionNumber::fromString(b);
    });
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString tool = versions.filePath(*it + QStringLiteral("/bin/") + name);
        if (QFileInfo(tool).isExecutable())
            return tool;
    }
    return QStandardPaths::findExecutable(name);
}

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Who runs the server: ourselves, unless we are root, which the server refuses.
bool serverAccount(Account* account, QString* why)
{
    // Without root, the server runs under this process's effective user and group. As root, it
    // runs as postgres if that account exists, else as nobody.
    if (::geteuid() != 0) {
        account->uid = ::geteuid();
        account->gid = ::getegid();
        return true;
    }
    for (const char* name : {"postgres", "nobody"}) {
        if (const passwd* pw = ::getpwnam(name)) {
            account->uid = pw->pw_uid;
            account->gid = pw->pw_gid;
            return true;
        }
    }
    *why = QStringLiteral("running as root and neither a postgres nor a nobody account exists");
    return false;
}

// The command that runs tool as the server's account (no fork in between, so
// that a signal to the process reaches the server itself).
QStringList asServerAccount(const Account& account, const QString& tool, const QStringList& args)
{
    // For another account, setpriv sets the real and effective user and group, drops supplementary
    // groups, and then runs the tool in its own place. The process id QProcess reports is
    // therefore the server's, which stop() and the guard signal.
    if (account.uid == ::geteuid())
        return QStringList{tool} + args;
    return QStringList{QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                       QStringLiteral("--reuid=%1").arg(account.uid),
                       QStringLiteral("--regid=%1").arg(account.gid), QStringLiteral("--clear-groups"),
                       QStringLiteral("--"), tool} +
           args;
}

// The folder serves as both HOME and working directory, and LC_ALL=C fixes the language of the
// messages. Output and errors share one channel. command must not be empty.
void prepare(QProcess& p, const QStringList& command, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProgram(command.first());
    p.setArguments(command.mid(1));
}

} // namespace

PostgresServer::~PostgresServer()
{
    stop();
}

// Checks, in order, the server tools, Qt's PostgreSQL driver, and, for root, the means to drop
// privileges. The first missing one sets why.
bool PostgresServer::available(QString* why)
{
    if (serverTool(QStringLiteral("initdb")).isEmpty() || serverTool(QStringLiteral("postgres")).isEmpty()) {
        *why = QStringLiteral("PostgreSQL is not installed (no initdb or postgres; ./scripts/deps installs it)");
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        *why = QStringLiteral("Qt's QPSQL driver is not installed (libqt6sql6-psql; ./scripts/deps installs it)");
        return false;
    }
    if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
        *why = QStringLiteral("running as root without setpriv to drop to an unprivileged account");
        return false;
    }
    return true;
}

bool PostgresServer::start(QString* why)
{
    if (!available(why))
        return false;
    if (!folder.isValid()) {
        *why = QStringLiteral("no temporary folder: ") + folder.errorString();
        return false;
    }
    Account account;
    if (!serverAccount(&account, why))
        return false;
    const QByteArray path = QFile::encodeName(folder.path());
    // The folder holds the data directory, the socket and the log. It is handed to the server's
    // account and closed to every other user, or initdb, running as that account, could not write
    // there.
    if (::chown(path.constData(), account.uid, account.gid) != 0 || ::chmod(path.constData(), 0700) != 0) {
        *why = QStringLiteral("cannot hand the folder %1 to the server's account").arg(folder.path());
        return false;
    }
    const QString data = folder.filePath(QStringLiteral("data"));

    QProcess initdb;
    // Makes userName() the superuser and trusts every local log-on, so connect() needs no
    // password. The cluster is UTF-8 with the C locale, and --no-sync skips flushing the new files
    // to disk. initdb gets two minutes.
    prepare(initdb,
            asServerAccount(account, serverTool(QStringLiteral("initdb")),
                            {QStringLiteral("-D"), data, QStringLiteral("-U"), userName(),
                             QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                             QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}),
            folder.path());
    initdb.start();
    if (!initdb.waitForFinished(120000) || initdb.exitStatus() != QProcess::NormalExit || initdb.exitCode() != 0) {
        *why = QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(initdb.readAll()) + initdb.errorString();
        return false;
    }

    // Only the socket in our own folder. A test run needs no durability,
    // nor vacuuming of the few rows a test writes.
    QStringList arguments{QStringLiteral("-D"), data, QStringLiteral("-k"), folder.path(), QStringLiteral("-p"),
                          QString::number(port()), QStringLiteral("-c"), QStringLiteral("listen_addresses=")};
    if (durability == Durability::TestRun)
        for (const char* setting : {"fsync=off", "full_page_writes=off", "synchronous_commit=off", "autovacuum=off"})
            arguments << QStringLiteral("-c") << QLatin1String(setting);
    prepare(server, asServerAccount(account, serverTool(QStringLiteral("postgres")), arguments), folder.path());
    // Into a file, not a pipe: a pipe nobody reads fills after some 64 KiB
    // of log lines (every checkpoint logs two), and then every server
    // process that logs waits for good.
    server.setStandardOutputFile(logFile());
    server.start();
    // waitForStarted only confirms that the process launched; readiness is probed below.
    if (!server.waitForStarted(30000)) {
        *why = QStringLiteral("the server did not start: ") + server.errorString();
        return false;
    }
    // The guard starts right after the server, so a test process that dies from here on still
    // takes the server and folder with it.
    if (!startGuard(why))
        return false;
    // Ready when it takes a connection; a server that ends says why.
    bool ended = false;
    QString last;
    // The probe returns true either when the server has stopped or when a connection to the
    // postgres database opens. ended tells the two outcomes apart afterwards, and last keeps the
    // latest connection error for the message.
    const bool ready = waitUntil(
        [&] {
            ended = server.state() != QProcess::Running;
            if (ended)
                return true;
            const PostgresSession probe(*this, QStringLiteral("postgres"));
            last = probe.error();
            return probe.isOpen();
        },
        60000);
    if (ended) {
        *why = QStringLiteral("the server ended: ") + said();
        return false;
    }
    if (ready)
        return true;
    *why = QStringLiteral("the server took no connection within a minute: ") + last + QStringLiteral("; it said: ") + said();
    return false;
}

bool PostgresServer::connect(const QString& connectionName, const QString& database, QString* why) const
{
    // The host is the socket folder, a path, which libpq treats as a Unix-socket directory. The
    // name must not already be in use, because addDatabase with a taken name replaces that
    // connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(folder.path());
    db.setPort(port());
    db.setUserName(userName());
    db.setDatabaseName(database);
    if (db.open())
        return true;
    *why = db.lastError().text();
    return false;
}

bool PostgresServer::createDatabase(const QString& name, QString* why)
{
    // The name goes into a double-quoted identifier, so a name containing a quote is refused
    // rather than inserted.
    if (name.isEmpty() || name.contains(QLatin1Char('"'))) {
        *why = QStringLiteral("not a database name: ") + name;
        return false;
    }
    const PostgresSession admin(*this, QStringLiteral("postgres"));
    if (!admin.isOpen()) {
        *why = admin.error();
        return false;
    }
    QSqlQuery q(admin.db());
    if (q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)))
        return true;
    *why = q.lastError().text();
    return false;
}

QString PostgresServer::uri(const QString& database, const QString& user, const QString& password) const
{
    // Every part is percent-encoded, including the socket path in the host parameter. Example:
    // user "a b" with password "p:w" becomes "a%20b:p%3Aw", and the path "/tmp/x" becomes
    // "%2Ftmp%2Fx".
    const auto part = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    QString account = part(user);
    if (!password.isEmpty())
        account += QLatin1Char(':') + part(password);
    // Joined, not formatted: the encoded parts are full of '%'.
    return QStringLiteral("postgresql://") + account + QStringLiteral("@/") + part(database) +
           QStringLiteral("?host=") + part(folder.path()) + QStringLiteral("&port=") + QString::number(port());
}

bool PostgresServer::addPasswordRole(const QString& role, const QString& password, QString* why)
{
    if (role.isEmpty() || role.contains(QLatin1Char('"'))) {
        *why = QStringLiteral("not a role name: ") + role;
        return false;
    }
    // The admin session lives in the inner block, so it is closed and removed before the probe
    // below connects.
    bool done = false;
    {
        const PostgresSession admin(*this, QStringLiteral("postgres"));
        if (!admin.isOpen()) {
            *why = admin.error();
            return false;
        }
        QSqlQuery q(admin.db());
        // The password is a literal here: CREATE ROLE takes no parameters.
        done = q.exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'")
                          .arg(role, QString(password).replace(QLatin1Char('\''), QStringLiteral("''"))));
        if (!done)
            *why = q.lastError().text();
        // The first line that matches decides: this role, before the trust
        // that initdb wrote for everyone.
        QFile hba(folder.filePath(QStringLiteral("data/pg_hba.conf")));
        if (done && hba.open(QIODevice::ReadWrite)) {
            // The whole file is read, then rewritten from its start with one line placed before
            // the old text. The file only grows, so nothing of the old text is left behind.
            const QByteArray rest = hba.readAll();
            hba.seek(0);
            hba.write("local all \"" + role.toUtf8() + "\" scram-sha-256\n" + rest);
            hba.close();
        } else if (done) {
            *why = QStringLiteral("cannot write pg_hba.conf: ") + hba.errorString();
            done = false;
        }
        // pg_reload_conf makes the server reread pg_hba.conf. The change takes effect only after
        // that.
        if (done && !q.exec(QStringLiteral("SELECT pg_reload_conf()"))) {
            *why = q.lastError().text();
            done = false;
        }
    }
    if (!done)
        return false;
    // The reload is done when a log-on without the password is refused.
    const QString probe = QStringLiteral("postgres-server-probe");
    const bool asked = waitUntil(
        [&] {
            // Each attempt connects as the role with no password. A refusal whose message mentions
            // a password shows that the new line is in force. The probe connection is removed
            // after every attempt, so the next attempt can add it again under the same name.
            bool refused = false;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), probe);
                db.setHostName(folder.path());
                db.setPort(port());
                db.setUserName(role);
                db.setDatabaseName(QStringLiteral("postgres"));
                refused = !db.open() && db.lastError().text().contains(QLatin1String("password"));
                db.close();
            }
            QSqlDatabase::removeDatabase(probe);
            return refused;
        },
        30000);
    if (!asked)
        *why = QStringLiteral("the server never asked %1 for a password").arg(role);
    return asked;
}

// Without values, the statement runs directly. With values, it is prepared and the values are
// bound in order to its ? placeholders. A false boolean in the first column of the first row
// counts as a failure.
bool PostgresServer::runAsAdmin(const QString& statement, const QVariantList& values, QString* why)
{
    const PostgresSession admin(*this, QStringLiteral("postgres"));
    if (!admin.isOpen()) {
        *why = admin.error();
        return false;
    }
    QSqlQuery q(admin.db());
    bool done = false;
    // Not every statement can be prepared (ALTER DATABASE cannot).
    if (values.isEmpty()) {
        done = q.exec(statement);
    } else {
        done = q.prepare(statement);
        for (const QVariant& v : values)
            q.addBindValue(v);
        done = done && q.exec();
    }
    if (!done) {
        *why = q.lastError().text();
        return false;
    }
    // A statement that reports a failure as a false row.
    if (q.next() && q.value(0).typeId() == QMetaType::Bool && !q.value(0).toBool()) {
        *why = statement + QStringLiteral(": false");
        return false;
    }
    return true;
}

// With no other session on the database, bool_and sees no rows and yields null, so coalesce turns
// that into true. The admin session's own backend is excluded, so it is never terminated.
bool PostgresServer::endSessions(const QString& database, QString* why)
{
    // With a timeout pg_terminate_backend waits for the session to end, and
    // is false when it did not.
    return runAsAdmin(QStringLiteral("SELECT coalesce(bool_and(pg_terminate_backend(pid, 60000)), true) "
                                     "FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"),
                      {database}, why);
}

bool PostgresServer::allowConnections(const QString& database, bool allow, QString* why)
{
    // The name is placed inside double quotes, since the statement takes no parameters, so a quote
    // in it is refused first.
    if (database.contains(QLatin1Char('"'))) {
        *why = QStringLiteral("not a database name: ") + database;
        return false;
    }
    // ALTER DATABASE takes no parameters.
    return runAsAdmin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                          .arg(database, allow ? QStringLiteral("true") : QStringLiteral("false")),
                      {}, why);
}

bool PostgresServer::startGuard(QString* why)
{
    // Its standard input is a pipe from this process: the read ends when this
    // process ends, however it ends. A stop() ends the guard first.
    const QString script = QStringLiteral(
        "read -r _; kill -INT \"$1\" 2>/dev/null; "
        "while kill -0 \"$1\" 2>/dev/null; do sleep 0.1; done; rm -rf \"$2\"");
    // The script sees "postgres-guard" as $0, the server's pid as $1 and the folder as $2. It
    // waits for a line on standard input, which nothing ever writes. When this process ends,
    // end-of-file arrives. The guard then sends SIGINT, polls every tenth of a second until the
    // server is gone, and deletes the folder.
    guard.setProgram(QStringLiteral("/bin/sh"));
    guard.setArguments({QStringLiteral("-c"), script, QStringLiteral("postgres-guard"),
                        QString::number(server.processId()), folder.path()});
    guard.setStandardOutputFile(QProcess::nullDevice());
    guard.setStandardErrorFile(QProcess::nullDevice());
    // WriteOnly keeps standard input as the pipe from this process; the guard's output goes to the
    // null device.
    guard.start(QIODevice::WriteOnly);
    if (guard.waitForStarted(30000))
        return true;
    *why = QStringLiteral("the guard of the server did not start: ") + guard.errorString();
    return false;
}

QString PostgresServer::logFile() const
{
    return folder.filePath(QStringLiteral("server.log"));
}

QString PostgresServer::said()
{
    QFile log(logFile());
    // The whole log so far, or an empty string if it cannot be opened.
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

void PostgresServer::stop()
{
    // The guard is killed first, so it cannot signal the server or delete the folder while stop()
    // is shutting the server down.
    if (guard.state() != QProcess::NotRunning) {
        guard.kill();
        guard.waitForFinished(10000);
    }
    if (server.state() == QProcess::NotRunning)
        return;
    // SIGINT is the fast shutdown: open connections are cut, not waited for.
    ::kill(static_cast<pid_t>(server.processId()), SIGINT);
    // If the fast shutdown takes longer than 30 seconds, SIGKILL follows.
    if (!server.waitForFinished(30000)) {
        server.kill();
        server.waitForFinished(10000);
    }
}

PostgresSession::PostgresSession(const PostgresServer& server, const QString& database)
{
    // A name of its own, so that sessions can be open side by side.
    static std::atomic<int> made{0};
    // The atomic counter keeps names unique within the process, even when sessions are made on
    // several threads.
    name = QStringLiteral("postgres-session-%1").arg(++made);
    // failure carries the driver's error text; the fallback covers a failure that reports none.
    if (!server.connect(name, database, &failure) && failure.isEmpty())
        failure = QStringLiteral("cannot connect to ") + database;
}

PostgresSession::~PostgresSession()
{
    {
        QSqlDatabase session = QSqlDatabase::database(name, false);
        session.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase PostgresSession::db() const
{
    return QSqlDatabase::database(name, false);
}

QString PostgresSession::run(const QStringList& statements) const
{
    // The statements run in order, and the first failure stops the run. The result names that
    // statement and its error; success returns an empty string.
    if (!isOpen())
        return QStringLiteral("cannot connect: ") + failure;
    QSqlQuery q(db());
    for (const QString& statement : statements) {
        if (!q.exec(statement))
            return statement + QStringLiteral(": ") + q.lastError().text();
    }
    return {};
}

QStringList PostgresSession::column(const QString& query) const
{
    // On failure, the list holds one error message instead of values; otherwise it holds the first
    // column of every row, as text.
    if (!isOpen())
        return {QStringLiteral("cannot connect: ") + failure};
    QSqlQuery q(db());
    if (!q.exec(query))
        return {query + QStringLiteral(": ") + q.lastError().text()};
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

PostgresServer* PostgresOnDemand::get()
{
    // A start is tried at most once: noServer is filled when the server is unavailable, and later
    // calls then return null without checking again. A server that is available but fails to start
    // ends the test run.
    if (!server && noServer.isEmpty() && PostgresServer::available(&noServer)) {
        server = std::make_unique<PostgresServer>();
        if (!server->start(&noServer))
            qFatal("the server did not start: %s", qPrintable(noServer));
    }
    return server.get();
}
