#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace store {

// The rows that creating a key system writes. Every function throws
// StoreError with the store's description on failure; the caller holds the
// transaction.

// SystemID of the last KeySystem row in stored order, none for an empty table.
std::optional<int> lastSystemId();

struct KeySystemRow {
    int systemId = 0;
    QString systemName;
    QString address;
    QString lockBrand;
    QString minimumPin;
    QString maximumPin;
    QString safetyFactor;
    QString numberOfPins;
    QString pinIncrement;
    QString masterKey; // stored (scrambled) form
};
void insertKeySystem(const KeySystemRow& row);

// Adds the Patterns rows of one new system in the order given, with Label,
// Department and Description blank-filled (20, 34 and 80). Tens of thousands
// of rows go through it per system, so with SQLite it writes them straight
// through the engine, many rows per statement, and on a PostgreSQL server it
// streams them in one COPY (no other statement may run on the connection
// until finish()). Rows may wait in a buffer until finish(), which must be
// called before the transaction commits.
class PatternInserter {
public:
    explicit PatternInserter(int systemNumber);
    ~PatternInserter();
    PatternInserter(const PatternInserter&) = delete;
    PatternInserter& operator=(const PatternInserter&) = delete;

    void add(const QString& storedCuts, int page, int position, bool master);
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Manufacturer names in stored order, blank names left out.
QStringList manufacturerNames();
// A Manufacturer row for a new brand: the name and every pin size one blank.
// A blank name adds nothing.
void insertManufacturer(const QString& name);

} // namespace store
