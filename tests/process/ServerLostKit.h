#pragma once

#include "PostgresServer.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <thread>

// Cutting a store's connection at the moment after its COMMIT: the kit's
// server is given a synchronous standby that never comes (setStandby), a
// session that asks for synchronous commits (SET synchronous_commit = on;
// the kit's sessions do not) then commits and waits for it, and
// CutAfterCommit ends that session from a connection of its own. The commit
// is in the store; its answer never reaches the client.

// Names the server's synchronous standbys (empty: none); sessions see it
// once they have taken the server's new settings.
inline bool setStandby(const PostgresServer& server, const QString& names, QString* why)
{
    const QString name = QStringLiteral("standby");
    bool done = false;
    {
        if (server.connect(name, QStringLiteral("postgres"), why)) {
            QSqlQuery q(QSqlDatabase::database(name, false));
            // ALTER SYSTEM takes no parameters; names is the test's own.
            done = q.exec(QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '%1'").arg(names)) &&
                   q.exec(QStringLiteral("SELECT pg_reload_conf()"));
            if (!done)
                *why = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// Ends, from a connection of its own, the session of a database that has
// committed and waits for a standby that never comes (the server's
// synchronous_standby_names names one): the commit is in the store, and its
// answer never reaches the client.
class CutAfterCommit {
public:
    CutAfterCommit(const PostgresServer& server, const QString& database)
        : worker([this, &server, database] { cut(server, database); })
    {
    }
    ~CutAfterCommit() { done(); }
    CutAfterCommit(const CutAfterCommit&) = delete;
    CutAfterCommit& operator=(const CutAfterCommit&) = delete;
    // Whether a session was found waiting and was ended; waits for the cut.
    bool done()
    {
        if (worker.joinable())
            worker.join();
        return ended;
    }
    QString why;

private:
    void cut(const PostgresServer& server, const QString& database)
    {
        const QString name = QStringLiteral("cut-after-commit");
        {
            // The postgres database, so that a store refusing connections
            // does not refuse this one.
            if (!server.connect(name, QStringLiteral("postgres"), &why)) {
                QSqlDatabase::removeDatabase(name);
                return;
            }
            QSqlQuery q(QSqlDatabase::database(name, false));
            q.prepare(QStringLiteral("SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity "
                                     "WHERE datname = ? AND wait_event = 'SyncRep'"));
            q.addBindValue(database);
            const QDeadlineTimer deadline(60000);
            while (!ended && !deadline.hasExpired()) {
                if (!q.exec()) {
                    why = q.lastError().text();
                    break;
                }
                if (q.next())
                    ended = q.value(0).toBool();
                else
                    QThread::msleep(2);
            }
            if (!ended && why.isEmpty())
                why = QStringLiteral("no session waited for its standby");
        }
        QSqlDatabase::removeDatabase(name);
    }
    std::atomic<bool> ended{false};
    std::thread worker;
};

