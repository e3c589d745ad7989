#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A property that must hold for every input: when it does not, the input is
// a finding. The fuzzer keeps the input that made the process abort.
#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "fuzz check failed: %s\n  %s\n  at %s:%d\n", #condition,                    \
                         qPrintable(QString(what)), __FILE__, __LINE__);                                     \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
