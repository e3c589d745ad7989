#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The change log: every change the program makes to the records, one entry
// each, in the ChangeLog table. Each entry carries the hash of the one
// before it, so that an entry changed, removed or put out of order later
// breaks the chain from that entry on. The chain cannot stop someone who
// rewrites the whole store from rewriting the whole chain; a head printed or
// copied elsewhere is what anchors it.
namespace store {

// The schema of the change log, added to a store opened for writing that
// lacks it by its first write transaction (see Transaction).
QStringList changeLogStatements();

// One field of one record, before and after; an empty text is "no value".
struct FieldChange {
    QString field;
    QString before;
    QString after;
};

// Records changes inside the caller's open transaction, so that the entries
// go with the write or not at all; nothing when the store keeps no change
// log. Fields whose before and after are the same are left out.
void recordChange(const QString& table, const QString& record, const QString& field, const QString& before,
                  const QString& after);
void recordChanges(const QString& table, const QString& record, const QList<FieldChange>& changes);

// How an entry names a unit: "system 1 key A1 unit 3".
QString unitRecordText(int systemNumber, const QString& keyId, const QString& unitId);

// What the change log keeps of a ledger event: the unit, then the holder,
// due date and note where there are ones.
QString eventChangeText(int systemNumber, const QString& keyId, const QString& unitId, const QString& holder,
                        const QString& dueDate, const QString& note);

// A key system, as its creation and deletion enter the log: one entry each.
struct SystemSummary {
    int systemNumber = 0;
    QString name;
    QString address;
    QString lockBrand;
    QString numberOfPins;
    QString minimumPin;
    QString maximumPin;
    QString safetyFactor;
    QString pinIncrement;
    qsizetype keys = 0;
};
// "Name; address ...; 7 pins, pins 0-9, safety 2, increment 1; 26965 keys".
// The master key is never in it: the log is read by more people than the
// pinning is.
QString systemSummaryText(const SystemSummary& system);
void recordSystemCreated(const SystemSummary& system);
// Reads what the log needs of system n before it is deleted, then records it.
void recordSystemDeleted(int systemNumber);

// A stored entry. Hashes are lowercase hex BLAKE2b-256.
struct ChangeEntry {
    qint64 number = 0;
    QString time;    // UTC, ISO 8601
    QString account; // the program account that made the change
    QString table;
    QString record;
    QString field;
    QString before;
    QString after;
    QString previousHash;
    QString hash;
};

// The hash the chain gives an entry: over its fields and the previous hash,
// each written as its length and its UTF-8 bytes.
QString changeEntryHash(const ChangeEntry& entry);
// What the first entry chains from: 64 zeros.
QString changeLogStartHash();

// Every entry in order of its number; empty without a change log.
QList<ChangeEntry> changeLog();

// The last entry: its number and hash (number 0 and the start hash for an
// empty log).
struct ChangeLogHead {
    qint64 number = 0;
    QString hash;
};
ChangeLogHead changeLogHead();
// The caption to show a head under, wherever it is printed.
inline constexpr const char* changeLogHeadCaption = "Change log head";
// "#12 3f9a1c2b7d4e5f60": the number and the first 16 hex digits, enough
// to compare by eye with a copy.
QString changeLogHeadText(const ChangeLogHead& head);
// "Change log head: #12 3f9a1c2b7d4e5f60" for the open store now, the line
// printed copies carry so that a later check can be held against them.
QString changeLogHeadLine();

// The chain checked from the start. whole: every entry follows the one
// before it and holds what its hash says. Otherwise firstBad is the number
// of the first entry that was changed, removed or put out of order, and
// problem says which.
struct ChainCheck {
    bool whole = true;
    qint64 entries = 0;
    qint64 firstBad = 0;
    QString problem;
    ChangeLogHead head;
};
ChainCheck checkChangeLog(const QList<ChangeEntry>& entries);
ChainCheck verifyChangeLog();

} // namespace store
