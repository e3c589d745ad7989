#pragma once

#include <functional>

// Polls pred() until it holds or timeoutMs passes; returns pred(). The one
// place where the tests pause between looks.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);
