#pragma once

#include "keying/Parameters.h"

#include <QString>

#include <functional>

namespace keying {

// What the Create command reports when writing a system fails.
inline constexpr const char* creationErrorText = "There has been an error in Creation Process";

// The number a new system takes: the SystemID of the last KeySystem row in
// stored order plus 1, or 1 when there is none. Throws store::StoreError.
int nextSystemNumber();

// The brand rule: the Manufacturer rows are read in stored order, and a row
// matches when one name is a prefix of the other, letter case ignored. A
// blank brand adds nothing, and a blank row stored earlier matches nothing.
// Without a match a row is added with Name = brand and every pin size a
// single blank. Returns whether a row was added.
// Throws store::StoreError.
bool applyBrandRule(const QString& brand);

struct CreateOptions {
    // Also run the brand rule for fields.lockBrand, inside the same
    // transaction as the system (the window runs it on its own when the
    // brand field is left).
    bool applyBrandRule = false;
    // Called after each Patterns row is handed to the store, with the number
    // handed over so far; an exception thrown from it aborts the creation
    // like a store error.
    std::function<void(qsizetype rowsWritten)> afterPatternRow;
};

struct CreateResult {
    bool ok = false;
    int systemNumber = 0;
    qsizetype patternRows = 0;
    bool brandAdded = false;
    QString error; // the underlying description when !ok
};

// Writes a new system into the open store: its KeySystem row (the parameter
// texts as given, the master key scrambled) and every Patterns row, all in
// one transaction. On any failure nothing of it stays in the store; the
// caller reports creationErrorText. The fields are expected to have passed
// checkCreate().
CreateResult createSystem(const CreationFields& fields, const CreateOptions& options = {});

} // namespace keying
