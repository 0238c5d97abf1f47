/*
 * Turns a comma-separated text into a set of switches, all on to begin with. Items are applied
 * from left to right and can only turn switches off, so their order does not matter; a null text,
 * as for an unset variable, leaves everything on.
 */
#include "platform/drawing/FrameSavings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace plat {

namespace {

struct Named {
    const char* name;
    // A pointer to member lets AllOff and the parser share one table; a switch missing from it
    // could not be turned off by either.
    bool FrameSavings::*saving;
};

constexpr Named Savings[] = {
    {"layer", &FrameSavings::layer}, {"base", &FrameSavings::base},       {"clear", &FrameSavings::clear},
    {"parts", &FrameSavings::parts}, {"runs", &FrameSavings::runs},       {"nearest", &FrameSavings::nearest},
    {"floor", &FrameSavings::floor},
};

// An unknown item is shown up to this long, longer than any name above.
constexpr size_t MaxShownItem = 31;

}  // namespace

FrameSavings FrameSavings::AllOff() {
    FrameSavings s;
    for (const Named& n : Savings) s.*n.saving = false;
    return s;
}

FrameSavings ParseFrameSavings(const char* text) {
    FrameSavings s;
    if (!text) return s;
    std::string_view rest(text);
    while (true) {
        const size_t comma = rest.find(',');
        // Without a comma the count is npos, which takes the rest of the text.
        const std::string_view item = rest.substr(0, comma);
        // Empty items, as in "no-layer,,no-floor", pass silently.
        bool known = item.empty() || item == "on";
        if (item == "off") {
            s = FrameSavings::AllOff();
            known = true;
        }
        for (const Named& n : Savings)
            if (item.size() > 3 && item.substr(0, 3) == "no-" && item.substr(3) == n.name) {
                s.*n.saving = false;
                known = true;
            }
        if (!known)
            std::fprintf(stderr, "Velkaris: VELKARIS_FRAME_SAVINGS: \"%.*s\" is not a saving; it is left as it is\n",
                         static_cast<int>(std::min(item.size(), MaxShownItem)), item.data());
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return s;
}

FrameSavings FrameSavingsFromEnvironment() { return ParseFrameSavings(std::getenv("VELKARIS_FRAME_SAVINGS")); }

}  // namespace plat
