#include "platform/drawing/FrameSavings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

struct Named {
    const char* name;
    bool FrameSavings::*saving;
};

constexpr Named Savings[] = {
    {"layer", &FrameSavings::layer}, {"base", &FrameSavings::base}, {"clear", &FrameSavings::clear},
    {"parts", &FrameSavings::parts}, {"runs", &FrameSavings::runs},         {"nearest", &FrameSavings::nearest},
    {"floor", &FrameSavings::floor},
};

// Long enough for any name above; a longer item is unknown anyway.
constexpr size_t MaxItemLength = 31;

}  // namespace

FrameSavings FrameSavings::AllOff() {
    FrameSavings s;
    for (const Named& n : Savings) s.*n.saving = false;
    return s;
}

FrameSavings ParseFrameSavings(const char* text) {
    FrameSavings s;
    if (!text) return s;
    for (const char* p = text; *p;) {
        const char* end = std::strchr(p, ',');
        const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        char item[MaxItemLength + 1] = {};
        const bool fits = length <= MaxItemLength;
        if (fits) std::memcpy(item, p, length);
        bool known = fits && (length == 0 || std::strcmp(item, "on") == 0);
        if (fits && std::strcmp(item, "off") == 0) {
            s = FrameSavings::AllOff();
            known = true;
        }
        for (const Named& n : Savings)
            if (fits && std::strncmp(item, "no-", 3) == 0 && std::strcmp(item + 3, n.name) == 0) {
                s.*n.saving = false;
                known = true;
            }
        if (!known)
            std::fprintf(stderr, "Velkaris: VELKARIS_FRAME_SAVINGS: \"%.*s\" is not a saving; it is left as it is\n",
                         static_cast<int>(fits ? length : MaxItemLength), p);
        p += length;
        if (*p == ',') ++p;
    }
    return s;
}

FrameSavings FrameSavingsFromEnvironment() { return ParseFrameSavings(std::getenv("VELKARIS_FRAME_SAVINGS")); }

}  // namespace plat
