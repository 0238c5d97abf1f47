#pragma once

// Deletes what the slot holds and clears it; an empty slot is left alone, so
// releasing twice is harmless.
template <typename T>
void SafeDelete(T*& slot) {
    delete slot;
    slot = nullptr;
}

// Releases the interface the slot holds and clears it.
template <typename T>
void SafeRelease(T*& slot) {
    if (slot) {
        slot->Release();
        slot = nullptr;
    }
}
