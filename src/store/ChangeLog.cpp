/*
 * Keeps a hash-chained record of changes in the ChangeLog table. recordChanges reads the last
 * entry, numbers each new entry after it and hashes the entry's fields together with the previous
 * entry's hash through libsodium's generic hash. changeEntryHash serves both writing and checking,
 * so checkChangeLog can rebuild each hash in order and stop at the first entry whose number, link
 * or hash does not match. Creating or deleting a system is logged as one summary entry, and
 * storedSystem reads the row for the deletion entry. Readers and writers first ask
 * Store::hasChangeLogTable, so a store without the table logs nothing and reports an empty chain.
 */
#include "store/ChangeLog.h"

#include "store/Ledger.h"
#include "store/ListRows.h"
#include "store/RunState.h"
#include "store/Store.h"

#include <QSqlQuery>
#include <QVariant>

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace store {
namespace {

// The digest length asked of crypto_generichash, and half the width of every hex hash, including
// the start hash.
constexpr size_t hashBytes = crypto_generichash_BYTES; // 32
constexpr int shortHashDigits = 16;

// Names the serialisation, so that a later form of it can never hash alike.
const QByteArray hashTag = QByteArrayLiteral("cylindra change log entry 1");

// Shared by the INSERT in recordChanges and the SELECT in changeLog; changeLog reads columns by
// position, so this order must stay in step with its mapping: column 0 is the number, columns 1 to
// 9 are the texts.
const QString entryFields = QStringLiteral("EntryNumber, EntryTime, Account, TableName, Record, Field, "
                                           "OldValue, NewValue, PreviousHash, Hash");

// Each field is fed as an 8-byte length and then its bytes, so a 3-byte field "abc" goes in as 00
// 00 00 00 00 00 00 03 followed by 61 62 63; without the length, "ab" then "c" would hash like "a"
// then "bc".
void addField(crypto_generichash_state& state, const QByteArray& bytes)
{
    // The length first, 8 bytes big-endian: no two lists of fields give the
    // same bytes.
    std::array<unsigned char, 8> length{};
    quint64 n = static_cast<quint64>(bytes.size());
    // The low byte goes into the last slot first: a length of 300 (0x12C) gives 0x01 in length[6],
    // 0x2C in length[7] and zeros before them.
    for (int i = 7; i >= 0; --i) {
        length[static_cast<size_t>(i)] = static_cast<unsigned char>(n & 0xff);
        n >>= 8;
    }
    crypto_generichash_update(&state, length.data(), length.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.constData()),
                              static_cast<unsigned long long>(bytes.size()));
}

void sodiumReady()
{
    // sodium_init runs once per process through this static; its result is kept, so after a
    // failure every later call throws without trying again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// Ordering by EntryNumber and then rowid picks the most recently inserted row among rows with the
// same number. An empty table gives number 0 and the start hash, so the first entry written is
// number 1, chained from the zeros.
ChangeLogHead lastEntry()
{
    QSqlQuery q = runBound(
        QStringLiteral("SELECT EntryNumber, Hash FROM ChangeLog ORDER BY EntryNumber DESC, rowid DESC LIMIT 1"));
    if (!q.next())
        return {0, changeLogStartHash()};
    return {q.value(0).toLongLong(), q.value(1).toString()};
}

// A system's parameters as its KeySystem row holds them.
std::optional<SystemSummary> storedSystem(int n)
{
    QSqlQuery q = runBound(QStringLiteral("SELECT SystemName, Address, LockBrand, NumberOfPins, minimumpin, "
                                          "MaximumPin, SafetyFactor, PinIncrement FROM KeySystem "
                                          "WHERE SystemID = ? ORDER BY rowid LIMIT 1"),
                           {n});
    if (!q.next())
        return std::nullopt;
    SystemSummary s;
    s.systemNumber = n;
    // The pointer list follows the SELECT's column order, so reordering one of them without the
    // other puts values in the wrong fields.
    QString* texts[] = {&s.name,       &s.address,    &s.lockBrand,    &s.numberOfPins,
                        &s.minimumPin, &s.maximumPin, &s.safetyFactor, &s.pinIncrement};
    for (int i = 0; i < 8; ++i)
        *texts[i] = q.value(i).toString();
    // The number of Patterns rows for the system at the moment of the call.
    s.keys = firstValue(QStringLiteral("SELECT count(*) FROM Patterns WHERE SystemNumber = ?"), {n}).toLongLong();
    return s;
}

// systemRecord(4) gives "system 4", the same prefix that unitRecordText writes.
QString systemRecord(int n) { return QStringLiteral("system %1").arg(n); }

} // namespace

QStringList changeLogStatements()
{
    return {
        "CREATE TABLE ChangeLog (EntryNumber INTEGER, EntryTime TEXT, Account TEXT, TableName TEXT, "
        "Record TEXT, Field TEXT, OldValue TEXT, NewValue TEXT, PreviousHash TEXT, Hash TEXT)",
        // Every write reads the last entry through it.
        "CREATE INDEX ChangeLogByNumber ON ChangeLog (EntryNumber)",
    };
}

// Its length matches a real hash in hex, and checkChangeLog requires entry 1's previousHash to
// equal it.
QString changeLogStartHash() { return QString(int(hashBytes * 2), QLatin1Char('0')); }

// The inputs are the tag, the number as text and then the eight texts, ending with previousHash;
// the stored hash is not an input. Changing this order or the tag makes every existing entry fail
// the check.
QString changeEntryHash(const ChangeEntry& e)
{
    sodiumReady();
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, hashBytes);
    addField(state, hashTag);
    // Decimal text, so entry 12 is hashed as the two bytes "12" with a length of 2.
    addField(state, QByteArray::number(e.number));
    for (const QString* text : {&e.time, &e.account, &e.table, &e.record, &e.field, &e.before, &e.after,
                                &e.previousHash})
        addField(state, text->toUtf8());
    std::array<unsigned char, hashBytes> out{};
    crypto_generichash_final(&state, out.data(), out.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size())).toHex());
}

void recordChange(const QString& table, const QString& record, const QString& field, const QString& before,
                  const QString& after)
{
    recordChanges(table, record, {{field, before, after}});
}

void recordChanges(const QString& table, const QString& record, const QList<FieldChange>& changes)
{
    // Nothing is read or written when the store has no ChangeLog table.
    if (!Store::hasChangeLogTable())
        return;
    ChangeLogHead last;
    bool read = false;
    // The last entry is read only on the first real change, so a call in which every field is
    // unchanged touches nothing.
    for (const FieldChange& change : changes) {
        if (change.before == change.after)
            continue;
        if (!read) {
            last = lastEntry();
            read = true;
        }
        ChangeEntry e;
        // If the last entry is #7 with hash H, two changed fields give #8 chained from H and #9
        // chained from #8's hash, because last moves forward after each insert instead of being
        // read again.
        e.number = last.number + 1;
        e.time = ledgerTimeText();
        e.account = runState().AccountName;
        e.table = table;
        e.record = record;
        e.field = change.field;
        e.before = change.before;
        e.after = change.after;
        e.previousHash = last.hash;
        e.hash = changeEntryHash(e);
        runBound(QStringLiteral("INSERT INTO ChangeLog (") + entryFields
                     + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {e.number, e.time, e.account, e.table, e.record, e.field, e.before, e.after, e.previousHash,
                  e.hash});
        last = {e.number, e.hash};
    }
}

QString unitRecordText(int n, const QString& keyId, const QString& unitId)
{
    // The ids are trimmed so that padding in stored ids does not change the record text.
    return QStringLiteral("system %1 key %2 unit %3").arg(n).arg(keyId.trimmed(), unitId.trimmed());
}

QString eventChangeText(int n, const QString& keyId, const QString& unitId, const QString& holder,
                        const QString& dueDate, const QString& note)
{
    // With holder "Reception", an empty due date and note "spare", the result is "system 2 key A1
    // unit 3; holder: Reception; note: spare".
    QStringList parts{unitRecordText(n, keyId, unitId)};
    const struct {
        const char* caption;
        const QString& value;
    } optional[] = {{"holder", holder}, {"due", dueDate}, {"note", note}};
    for (const auto& part : optional)
        if (!part.value.isEmpty())
            parts << QLatin1String(part.caption) + QStringLiteral(": ") + part.value;
    return parts.join(QStringLiteral("; "));
}

QString systemSummaryText(const SystemSummary& s)
{
    // The first arg fills %1 to %8 with texts; keys is a number, so a second arg fills %9, the
    // lowest marker left.
    return QStringLiteral("%1; address: %2; brand: %3; pins: %4; pin range: %5 to %6; safety factor: %7; "
                          "increment: %8; keys: %9")
        .arg(s.name, s.address, s.lockBrand, s.numberOfPins, s.minimumPin, s.maximumPin, s.safetyFactor,
             s.pinIncrement)
        .arg(s.keys);
}

void recordSystemCreated(const SystemSummary& system)
{
    // The before text is empty and the after text never is, so this entry is never skipped as
    // unchanged.
    recordChange(QStringLiteral("KeySystem"), systemRecord(system.systemNumber), QStringLiteral("system"), {},
                 QStringLiteral("created: ") + systemSummaryText(system));
}

void recordSystemDeleted(int n)
{
    if (!Store::hasChangeLogTable())
        return;
    const std::optional<SystemSummary> system = storedSystem(n);
    // No entry is written for a system number that has no KeySystem row.
    if (!system)
        return;
    recordChange(QStringLiteral("KeySystem"), systemRecord(n), QStringLiteral("system"), systemSummaryText(*system),
                 QStringLiteral("deleted"));
}

QList<ChangeEntry> changeLog()
{
    QList<ChangeEntry> entries;
    if (!Store::hasChangeLogTable())
        return entries;
    // The same tie-break on rowid as lastEntry, so rows with the same number come in insertion
    // order.
    QSqlQuery q = runBound(QStringLiteral("SELECT ") + entryFields
                           + QStringLiteral(" FROM ChangeLog ORDER BY EntryNumber, rowid"));
    while (q.next()) {
        ChangeEntry e;
        e.number = q.value(0).toLongLong();
        QString* texts[] = {&e.time, &e.account, &e.table, &e.record, &e.field,
                            &e.before, &e.after, &e.previousHash, &e.hash};
        for (int i = 0; i < 9; ++i)
            *texts[i] = q.value(i + 1).toString();
        entries << e;
    }
    return entries;
}

ChangeLogHead changeLogHead()
{
    if (!Store::hasChangeLogTable())
        return {0, changeLogStartHash()};
    return lastEntry();
}

QString changeLogHeadText(const ChangeLogHead& head)
{
    return QStringLiteral("#%1 %2").arg(head.number).arg(head.hash.left(shortHashDigits));
}

QString changeLogHeadLine()
{
    return QLatin1String(changeLogHeadCaption) + QStringLiteral(": ") + changeLogHeadText(changeLogHead());
}

// For each entry it checks, in order, for a gap in the numbers, a repeated or backward number, the
// link to the previous hash, and the entry's own hash. With entries 1, 2 and 5, it reaches 5 while
// expecting 3 and reports firstBad 3 with "entries 3 to 4 were removed".
ChainCheck checkChangeLog(const QList<ChangeEntry>& entries)
{
    ChainCheck check;
    check.head = {0, changeLogStartHash()};
    qint64 expected = 1;
    for (const ChangeEntry& e : entries) {
        // Returns a copy of check with the failure filled in; head and entries still describe the
        // last entry that passed.
        auto broken = [&](qint64 number, const QString& problem) {
            check.whole = false;
            check.firstBad = number;
            check.problem = problem;
            return check;
        };
        if (e.number > expected)
            return broken(expected, expected + 1 == e.number
                                        ? QStringLiteral("entry %1 was removed").arg(expected)
                                        : QStringLiteral("entries %1 to %2 were removed").arg(expected).arg(e.number - 1));
        if (e.number < expected)
            return broken(e.number, QStringLiteral("entry %1 is there twice or out of order").arg(e.number));
        // An entry edited but left with its old hash fails the hash test below; one edited with a
        // new hash computed for it is caught here, at the next entry's link.
        if (e.previousHash != check.head.hash)
            return broken(e.number,
                          e.number == 1
                              ? QStringLiteral("entry 1 does not start the chain")
                              : QStringLiteral("entry %1 does not follow entry %2: an entry was changed, "
                                               "removed or put out of order")
                                    .arg(e.number)
                                    .arg(e.number - 1));
        if (changeEntryHash(e) != e.hash)
            return broken(e.number, QStringLiteral("entry %1 was changed").arg(e.number));
        check.head = {e.number, e.hash};
        ++check.entries;
        ++expected;
    }
    return check;
}

// Reads the whole log into memory and then checks it from entry 1.
ChainCheck verifyChangeLog() { return checkChangeLog(changeLog()); }

} // namespace store
