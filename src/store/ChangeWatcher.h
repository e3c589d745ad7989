#pragma once

#include <QObject>
#include <QTimer>

struct sqlite3;

// Notices changes that another program (a second Cylindra, cylindra-cli)
// committed to the SQLite file this run has open, and announces them on the
// run's change notice (store/Changes.h) as changes of every kind of record
// of an unknown system, so that every window following the store reads its
// records again.
//
// How another program's writes are told from this run's own: SQLite's
// PRAGMA data_version, read on the run's own connection, changes only when
// some other connection has committed to the file since the last read; the
// run's own commits leave it as it is (they announce themselves when they
// commit). A look costs one pragma, no table is read.
namespace store {

// The store's data_version on this connection; -1 when it cannot be read.
qint64 dataVersion(sqlite3* db);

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
    // announced it). A store closed or reopened since the last look, or one
    // that is not SQLite, announces nothing.
    bool look();

private:
    QTimer timer;
    sqlite3* watched = nullptr;
    qint64 lastVersion = -1;
};

// The watcher of the run: the program starts it once the store is open;
// closing the store stops it.
ChangeWatcher& otherPrograms();

} // namespace store
