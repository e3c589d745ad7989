#pragma once

#include <QList>
#include <QString>

// The key systems of the store as the catalogue deals with them.
namespace store {

struct SystemEntry {
    int id = 0; // SystemID
    QString name;
};

// Every KeySystem row in stored order. Throws StoreError.
QList<SystemEntry> systemList();
// The name of a key system; empty when there is no such system. Throws StoreError.
QString systemName(int systemId);
// Whether the store holds any key system. Throws StoreError.
bool hasSystems();

// Deletes a key system with every row it has in the eight tables that hold
// it, in one transaction: on failure nothing is deleted and StoreError is
// thrown. Accounts, the company and the pin sizes are not touched.
void deleteSystem(int systemId);

} // namespace store
