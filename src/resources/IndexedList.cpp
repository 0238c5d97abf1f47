/*
 * Keeps an array of the list's item pointers beside the nodes, so that GetAt and the binary search
 * in FindSorted need no walk. The edits run the LinkedList version first and then, where the list
 * may have changed, copy it again through RebuildIndex, because the old array may hold freed
 * items. When that copy cannot be allocated, indexSize is 0 and lookups find nothing until a later
 * rebuild succeeds.
 */
#include "resources/IndexedList.h"

#include <cstring>

std::unique_ptr<void*[]> IndexedList::CopyItems(int* n) const {
    *n = 0;
    // At least one slot, so that null means a failed allocation and not an empty list.
    std::unique_ptr<void*[]> items(new (std::nothrow) void*[count > 0 ? count : 1]);
    if (!items) return nullptr;
    int i = 0;
    for (ListNode* node = First(); node && node != tail; node = node->next) items[i++] = node->item;
    *n = i;
    return items;
}

void IndexedList::RebuildIndex() {
    index.reset();
    index = CopyItems(&indexSize);
}

void IndexedList::RemoveUpTo(int maxKey) {
    LinkedList::RemoveUpTo(maxKey);
    RebuildIndex();
}

void* IndexedList::GetAt(int i) {
    if (i < 0 || i >= count || i >= indexSize) return nullptr;
    return index[i];
}

int IndexedList::RemoveAt(int i, int minKey) {
    int result = LinkedList::RemoveAt(i, minKey);
    if (result != 0) RebuildIndex();
    // The last entry going also returns 0, and must not leave a freed item behind.
    else if (count == 0) RebuildIndex();
    return result;
}

int IndexedList::RemoveCurrent() {
    int before = count;
    int result = LinkedList::RemoveCurrent();
    // A freed item must never stay reachable through the index.
    if (count != before) RebuildIndex();
    return result;
}

int IndexedList::InsertAt(int i, void* item, int key) {
    int result = LinkedList::InsertAt(i, item, key);
    if (result) RebuildIndex();
    return result;
}

int IndexedList::SortByString(int n) {
    int result = LinkedList::SortByString(n);
    RebuildIndex();
    return result;
}

int IndexedList::FindSorted(const char* key, int n) {
    if (!key || count == 0 || indexSize != count) return -1;
    const size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
    int lo = 0, hi = indexSize - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        const char* s = static_cast<const char*>(index[mid]);
        // A null item ranks below the key, matching SortByString, which puts nulls first.
        int c = s ? std::strncmp(s, key, limit) : -1;
        // Among several equal items this is whichever the halving meets first.
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}
