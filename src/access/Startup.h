#pragma once

#include <QString>

// Opens the store file and its KeySystem table. On failure shows the store's
// own description of it and returns false; the file is left untouched.
bool openTheDatabase(const QString& path);

