#pragma once

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

// A PostgreSQL server of the test run's own: a cluster made with initdb in a
// temporary folder, reachable only through a Unix socket in that folder (no
// TCP), stopped and removed with the object. The suite runs as root and the
// server refuses root, so the cluster is made and run as an unprivileged
// account (postgres where it exists, else nobody), which alone owns the folder.
// A test process that dies without stopping it (a crash, a fatal message)
// takes the server and the folder with it: a guard process stops and removes
// them when the test process's end of a pipe closes.
class PostgresServer {
public:
    // A test run trades durability for speed (no fsync, no full-page
    // writes, commits not waited for); a measurement of what a shop's server
    // costs keeps the server's own defaults.
    enum class Durability { TestRun, ServerDefaults };

    explicit PostgresServer(Durability durability = Durability::TestRun) : durability(durability) {}
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Whether this machine can run one; *why says what is missing when not.
    static bool available(QString* why);

    // Makes the cluster and starts the server; returns once it accepts
    // connections. On failure *why holds what initdb or the server said.
    bool start(QString* why);

    QString socketFolder() const { return folder.path(); }
    qint64 processId() const { return server.processId(); }
    int port() const { return 5432; }
    static QString userName() { return QStringLiteral("cylindra"); }

    // Creates an empty database; returns false with the server's message.
    bool createDatabase(const QString& name, QString* why);
    // Opens a QPSQL connection of that name to a database on this server
    // (PostgresSession below opens and removes one for a scope).
    bool connect(const QString& connectionName, const QString& database, QString* why) const;

    // A libpq URI of a database on this server, through its socket; with a
    // password when one is given.
    QString uri(const QString& database, const QString& user = userName(), const QString& password = {}) const;
    // Adds a login role that must give its password over the socket (the
    // cluster trusts every other account); returns once the server asks
    // that role for it.
    bool addPasswordRole(const QString& role, const QString& password, QString* why);

    // Creates a database holding a copy of the delivered store (through
    // the store's own copy, which opens and closes the run's store).
    bool createStore(const QString& database, QString* why);
    // Creates such a database and opens it as the run's store, with the
    // run's state new.
    bool openNewStore(const QString& database, QString* why);
    // The same on a database named anew on each call ("store1", "store2",
    // ...); returns its name, or fails the test run loudly.
    QString openNextStore();
    // Ends every session on the database, as an administrator or a server
    // restart would, and returns once they are gone. The clients learn of
    // it with their next statement.
    bool endSessions(const QString& database, QString* why);
    // Refuses (or takes again) new connections to the database: a server
    // that cannot be reached again yet.
    bool allowConnections(const QString& database, bool allow, QString* why);

    // What the server has written to its output so far.
    QString said();

private:
    void stop();
    // Runs one statement on the postgres database with values bound.
    bool runAsAdmin(const QString& statement, const QVariantList& values, QString* why);
    bool startGuard(QString* why);
    QString logFile() const;

    Durability durability;
    int storesOpened = 0;
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/cylindra-pg-XXXXXX")};
    QProcess server;
    QProcess guard;
};

// A session of its own on a database of a kit server, open for the life of
// the object: another workstation on the same store, or an administrator
// ending sessions or changing the database under the run's feet.
class PostgresSession {
public:
    PostgresSession(const PostgresServer& server, const QString& database);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    // Whether it connected; when not, error() holds the server's message.
    bool isOpen() const { return failure.isEmpty(); }
    QString error() const { return failure; }
    QSqlDatabase db() const;
    // Runs the statements in order, unprepared, so that any statement may
    // run; empty when all ran, else the first that failed and why.
    QString run(const QStringList& statements) const;
    // The first column of every row of a query; a failure comes back as one
    // line saying so, so that a comparison with the rows expected shows it.
    QStringList column(const QString& query) const;

private:
    QString name;
    QString failure;
};

// The kit's server for a test that needs one in some of its cases only:
// started by the first case that asks for it, stopped with the object.
class PostgresOnDemand {
public:
    // The running server; nullptr where this machine cannot run one, with
    // why() saying what it lacks. A server that could run but does not
    // start ends the test run with what it said.
    PostgresServer* get();
    QString why() const { return noServer; }
    void stop() { server.reset(); }

private:
    std::unique_ptr<PostgresServer> server;
    QString noServer;
};

// In a test function: starts `server` (a PostgresServer), or skips the test
// saying what this machine lacks to run one; a server that could run but
// does not start fails the test with what it said.
#define START_POSTGRES_OR_SKIP(server)                                                                       \
    do {                                                                                                     \
        QString noServer_;                                                                                   \
        if (!PostgresServer::available(&noServer_))                                                          \
            QSKIP(qPrintable(noServer_));                                                                    \
        QVERIFY2((server).start(&noServer_), qPrintable(noServer_));                                         \
    } while (false)
