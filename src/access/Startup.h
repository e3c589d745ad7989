#pragma once

#include "store/LastStore.h"

#include <QString>

// Opens the store and its KeySystem table. On failure shows the store's
// own description of it and returns false; the file is left untouched.
bool openTheDatabase(const store::StartStore& start);

// The message of a store the start cannot use: the store's own text and,
// for the store remembered from an earlier start, which store that is and
// how to open another (the user named none this time, and may have
// forgotten that one was named before).
QString storeRefusalText(const QString& storeText, const store::StartStore& start);
