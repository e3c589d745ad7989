#pragma once

#include <QString>
#include <QStringList>

// Finding a key of a system by its Key ID, its cuts or its description, and
// listing the units held by a key user or a department, as the find window
// asks for them. Search texts are compared as given, never read as SQL or
// as a pattern: %, _, ', *, ? and [ are plain characters.
namespace store {

// The find window's lists, each in the order the sorted list shows it.
struct FindKeyLists {
    QStringList users;        // the holder text of every key user
    QStringList departments;  // Department rows not empty and not beginning with a blank
    QStringList descriptions; // pattern descriptions not empty and not beginning with a blank
    // Whether the system has patterns at all: a search in a system without
    // any finds nothing and says nothing.
    bool hasPatterns = false;
};

// Loading the find window: opens the shared views of the system again
// (openFindKeyViews), PatternsView in page and position order from now on
// for every window that reads it, and returns the lists. Throws StoreError.
FindKeyLists loadFindKey(int systemNumber);

// The first pattern in page and position order that meets a search.
struct FoundKey {
    bool found = false;
    int page = 0;
    int position = 0;
    // Position above 104 (a base, group, system or grand master): the key
    // shows on every page, which the window tells the user ("This Key can be
    // found on numerous pages!").
    bool onNumerousPages = false;
};

// By Key ID: the Label followed by a blank begins with text followed by a
// blank, so the first word of the Key ID equals text, letter case counting
// (A1 finds A1, not A10; a1 finds neither). Throws StoreError.
FoundKey findByKeyId(int systemNumber, const QString& text);

// By cuts: the first pinCount characters of the key's cuts equal the first
// pinCount characters of text (fewer characters, or letters, find nothing).
// Throws StoreError.
FoundKey findByCuts(int systemNumber, int pinCount, const QString& text);

// By description (a description list entry): the keys whose Description is
// the entry, in page order; only when there is none, those whose Description
// begins with it. When shown (the key the main window shows) is one of them,
// the next one after it, round to the first, so that Go again moves on
// through keys of one description. An empty entry (nothing chosen) finds
// nothing. Throws StoreError.
FoundKey findByDescription(int systemNumber, const QString& entry, const FoundKey& shown = {});

// The units held by the key user of a holder text: for every holder row
// whose UserID equals it, CutAtDoubleSpace(UserID, 36) + " - " + KeyID +
// two blanks + UnitID; in the order the sorted list shows them. A holder
// text longer than 49 characters matches none (UserID holds 49).
QStringList keysOfUser(int systemNumber, const QString& holderText);

// The units held in a department: for every holder row in the department
// (holderIsInDepartment), or for every holder row when the name stands for
// everyone, KeyID + two blanks + UnitID + " - " + UserID; sorted as shown.
QStringList keysOfDepartment(int systemNumber, const QString& department);

// Whether a department name stands for everyone: its first word is "All" or
// "Everyone", letter case ignored ("All Staff", "EVERYONE"; not "ALLERGY CLINIC").
bool departmentMeansEveryone(const QString& department);

} // namespace store
