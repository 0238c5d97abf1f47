/*
 * Adds a lock on top of the indexed list: Lock copies the item pointers into snapshot, GetAt reads
 * from that copy, and the overrides that insert or remove single entries turn calls away until
 * Unlock. RemoveUpTo works in either state and ends unlocked, since the snapshot would otherwise
 * point at freed items. An empty list can be locked too, as CopyItems still returns an array for
 * it.
 */
#include "resources/LockableList.h"

void LockableList::RemoveUpTo(int maxKey) {
    IndexedList::RemoveUpTo(maxKey);
    snapshot.reset();
    snapshotSize = 0;
    RebuildIndex();
    locked = 0;
}

void* LockableList::GetAt(int i) {
    if (!locked || i < 0 || i >= count || i >= snapshotSize) return nullptr;
    return snapshot[i];
}

// The edits keep the index current too, so FindSorted never meets a freed item.
int LockableList::RemoveAt(int i, int minKey) {
    if (locked) return -1;
    return IndexedList::RemoveAt(i, minKey);
}

int LockableList::RemoveCurrent() {
    if (locked) return 0;
    return IndexedList::RemoveCurrent();
}

int LockableList::InsertAt(int i, void* item, int key) {
    if (locked) return 0;
    return IndexedList::InsertAt(i, item, key);
}

int LockableList::Append(void* item, int key) {
    if (locked) return 0;
    // Ends in the virtual InsertAt, which brings the index up to date.
    return LinkedList::Append(item, key);
}

int LockableList::Prepend(void* item, int key) {
    if (locked) return 0;
    return LinkedList::Prepend(item, key);
}

void LockableList::Lock() {
    if (locked) return;
    snapshot.reset();
    snapshot = CopyItems(&snapshotSize);
    if (snapshot) locked = 1;
}

void LockableList::Unlock() {
    if (!locked) return;
    snapshot.reset();
    snapshotSize = 0;
    locked = 0;
}
