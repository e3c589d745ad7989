#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QSqlDriver;
struct sqlite3;

// Notices changes that another program (a second Cylindra, cylindra-cli,
// another workstation) committed to the store this run has open, and
// announces them on the run's change notice (store/Changes.h) as changes of
// every kind of record of an unknown system, so that every window following
// the store reads its records again.
//
// How another program's writes are told from this run's own:
// - An SQLite file: PRAGMA data_version, read on the run's own connection,
//   changes only when some other connection has committed to the file since
//   the last read; the run's own commits leave it as it is (they announce
//   themselves when they commit). A look costs one pragma, no table is read.
// - A PostgreSQL server: every write transaction sends a notification on
//   changeChannel as it commits (store::Transaction), and the run's
//   connection listens on it. The server hands a session its own
//   notifications too; those carry the run's own backend process id and are
//   passed over. The driver hands notifications on from the event loop; a
//   look takes those that have reached the connection at once, without it.
namespace store {

// The store's data_version on this connection; -1 when it cannot be read.
qint64 dataVersion(sqlite3* db);

// The server's notification channel that committed writes are announced on.
inline constexpr const char* changeChannel = "cylindra_changes";

class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultIntervalMs = 1000;

    explicit ChangeWatcher(QObject* parent = nullptr);

    // Looks at the open store every intervalMs while the event loop runs,
    // from the state it is in now: what was committed before this call is
    // not announced. Starting again starts afresh.
    void start(int intervalMs = defaultIntervalMs);
    void stop();
    bool isWatching() const { return timer.isActive(); }

    // One look now; whether it found another program's change (and
    // announced it). A store closed or reopened since the watch began
    // announces nothing.
    bool look();

private:
    bool fileChanged();
    bool serverChanged();
    void listen();
    void stopListening();

    QTimer timer;
    sqlite3* watched = nullptr;
    qint64 lastVersion = -1;
    // The server connection listened on, and whether this watcher asked for
    // the notifications (then it also ends them).
    QPointer<QSqlDriver> listened;
    bool subscribed = false;
    QMetaObject::Connection heard;
};

// The watcher of the run: the program starts it once the store is open;
// closing the store stops it.
ChangeWatcher& otherPrograms();

} // namespace store
