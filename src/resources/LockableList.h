#pragma once
#include "resources/IndexedList.h"

// An IndexedList with an edit lock for a scene's lifetime: Lock takes a
// snapshot of the items; while locked the list refuses edits and answers
// GetAt from the snapshot with one array read. Unlocked, GetAt gives null.
class LockableList : public IndexedList {
public:
    LockableList() = default;

    // Not refused while locked: removes, drops the snapshot and unlocks.
    void RemoveUpTo(int maxKey) override;
    void* GetAt(int index) override;
    // -1 while locked.
    int RemoveAt(int index, int minKey) override;
    // 0 while locked.
    int RemoveCurrent() override;
    int InsertAt(int index, void* item, int key) override;
    int Append(void* item, int key) override;
    int Prepend(void* item, int key) override;
    // Nothing when already locked. When the snapshot cannot be allocated the list stays unlocked.
    virtual void Lock();
    virtual void Unlock();

    bool IsLocked() const { return locked != 0; }

private:
    std::unique_ptr<void*[]> snapshot;
    int snapshotSize = 0;
    int32_t locked = 0;
};
