#pragma once

#include "PostgresServer.h"
#include "Wait.h"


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
    // ALTER SYSTEM takes no parameters; names is the test's own.
    *why = PostgresSession(server, QStringLiteral("postgres"))
               .run({QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '%1'").arg(names),
                     QStringLiteral("SELECT pg_reload_conf()")});
    return why->isEmpty();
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
        // The postgres database, so that a store refusing connections does
        // not refuse this one. The database name is the test's own.
        const PostgresSession admin(server, QStringLiteral("postgres"));
        const QString endWaiting = QStringLiteral("SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity "
                                                  "WHERE datname = '%1' AND wait_event = 'SyncRep'")
                                       .arg(database);
        // No row while the session has yet to commit; "true" once it is
        // ended; anything else says what failed.
        QStringList answer;
        waitUntil([&] { return !(answer = admin.column(endWaiting)).isEmpty(); }, 60000);
        ended = answer == QStringList{QStringLiteral("true")};
        if (!ended)
            why = answer.isEmpty() ? QStringLiteral("no session waited for its standby")
                                   : answer.join(QLatin1Char(' '));
    }
    std::atomic<bool> ended{false};
    std::thread worker;
};

