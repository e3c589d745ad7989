#pragma once

#include <QFlags>
#include <QMap>
#include <QObject>

// One notice for every change to the records of a system, so that windows
// showing those records read them again instead of asking each other. The
// store's own writes announce themselves when their transaction commits; a
// watcher for changes made by another program (SQLite's data_version, a
// PostgreSQL notification) announces through the same call.
namespace store {

enum class RecordKind : unsigned {
    Keys = 1u << 0,        // patterns: Key IDs, departments and descriptions of keys
    Departments = 1u << 1, // the department list
    Doors = 1u << 2,       // doors and the Key IDs they are assigned to
    KeyUsers = 1u << 3,    // key users, units and who holds them
    System = 1u << 4,      // the system itself was made or deleted
};
Q_DECLARE_FLAGS(RecordKinds, RecordKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(RecordKinds)

inline constexpr RecordKinds everyRecordKind =
    RecordKinds(RecordKind::Keys) | RecordKind::Departments | RecordKind::Doors | RecordKind::KeyUsers
    | RecordKind::System;

// Systems numbered 0: a change whose system is not known (another program
// wrote to the store); every window takes it as its own.
inline constexpr int anySystem = 0;

class ChangeNotice : public QObject {
    Q_OBJECT
public:
    // Records a change; the notice goes out once control is back in the
    // event loop, so that a window never reads in the middle of the write
    // that caused it. Changes announced meanwhile go out together, one
    // notice per system.
    void announce(int systemNumber, RecordKinds kinds);

    // Whether a notice about `kinds` of `systemNumber` concerns a window
    // showing `shown` of system `own`.
    static bool concerns(int systemNumber, RecordKinds kinds, int own, RecordKinds shown);

signals:
    void changed(int systemNumber, store::RecordKinds kinds);

private:
    void deliver();
    QMap<int, RecordKinds> pending;
};

// The notice of the run.
ChangeNotice& changeNotice();

} // namespace store
