/*
 * Copies a saved layer back while its key repeats: key 7 three frames running is drawn, then drawn
 * and saved, then restored.
 */
#include "graphics/KeptLayer.h"

#include "platform/drawing/GraphicsDevice.h"

bool KeptLayer::Restore(plat::GraphicsDevice* device, uint64_t key) {
    again_ = key != 0 && key == last_;
    last_ = key;
    if (!device || !again_ || key != kept_) return false;
    if (device->RestoreFrame()) return true;
    // again_ stays true, so the Drawn that follows saves a fresh copy.
    kept_ = 0;
    return false;
}

void KeptLayer::Drawn(plat::GraphicsDevice* device, uint64_t key, bool withDepth) {
    if (!device || !again_ || key != last_) return;
    kept_ = device->SaveFrame(withDepth) ? key : 0;
}
