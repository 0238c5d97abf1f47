#pragma once
#include <cstddef>

namespace plat {

// A loader's one line on standard error for bytes it refuses. One damaged
// member can be loaded by several owners within one screen visit (the book's
// table and the menu's, a picture decoded ahead and then loaded): the same
// bytes refused for the same reason are told once until ForgetRefusals.
// Safe on the worker thread.
void ReportRefusal(const void* data, size_t size, const char* line);
// A new screen visit: what was told may be told again.
void ForgetRefusals();

}  // namespace plat
