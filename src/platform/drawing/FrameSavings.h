#pragma once

namespace plat {

// The ways the device draws less than it is asked to, each one meant to
// leave the picture as it would be without it. Each can be turned off, so
// that a picture with it can be held against the picture without.
struct FrameSavings {
    bool layer = true;     // a kept layer of the frame is copied back instead of drawn
    bool base = true;      // a frame starts from a kept clear with its first sprite's opaque pieces
    bool clear = true;     // a whole clear waits until something draws
    bool parts = true;     // a sprite draws its visible parts, its solid ones unblended
    bool runs = true;      // a sprite joins an earlier run of its kind
    bool nearest = true;   // a sprite one to one on whole pixels is sampled nearest
    bool floor = true;     // a subset at many worlds goes in one draw (the picture may differ slightly)

    static FrameSavings AllOff();
};

// From VELKARIS_FRAME_SAVINGS, a list split by commas: "off" turns every
// saving off, "no-NAME" the one of that name (no-layer, no-floor, ...).
// An item it does not know is one line on standard error and changes nothing.
FrameSavings FrameSavingsFromEnvironment();
FrameSavings ParseFrameSavings(const char* text);

}  // namespace plat
