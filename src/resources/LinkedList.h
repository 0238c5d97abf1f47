#pragma once
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "resources/ListNode.h"

// A doubly linked list of (key, item) entries that owns its items. An item is a
// plain record: when its entry leaves the list the block is freed without any
// destructor running, so owners release what an item holds before removing it.
// Make items with NewListItem; an insert that fails leaves the item with the caller.
class LinkedList {
public:
    LinkedList();
    virtual ~LinkedList();
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    virtual void Clear();
    // Removes every entry whose key is at most maxKey; -1 removes them all.
    virtual void RemoveUpTo(int maxKey);
    // Null outside 0..count-1.
    virtual void* GetAt(int index);
    // The new count; the unchanged count when the entry's key is below minKey;
    // 0 outside the list. The cursor does not move.
    virtual int RemoveAt(int index, int minKey);
    virtual void ResetCursor();
    virtual int GetCurrentKey();
    // Removes the cursor's entry and steps the cursor back, so the next Next
    // yields the following entry. Returns the count; nothing on a sentinel.
    virtual int RemoveCurrent();
    // 1 on success; 0 outside 0..count or when no node can be allocated.
    virtual int InsertAt(int index, void* item, int key);
    virtual int Append(void* item, int key);
    virtual int Prepend(void* item, int key);
    // Orders the items as strings compared over at most n characters.
    virtual int SortByString(int n);

    ListNode* First() const;
    ListNode* Last() const;
    // Steps the cursor; false at the end of the walk.
    bool Next(void** out);
    int Count() const { return count; }

protected:
    ListNode* NodeAt(int index) const;
    void Unlink(ListNode* node);

    ListNode* cursor = nullptr;
    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    int32_t count = 0;
};

// An item block the list can free: trivially destructible, since the list runs no destructor.
template <typename T, typename... Args>
T* NewListItem(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "list items are plain records");
    return new (std::nothrow) T{std::forward<Args>(args)...};
}

// Frees an item block the way the list does (for items that never went in).
void FreeListItem(void* item);
// A copy of a NUL-terminated string as a list item; null when it cannot be allocated.
char* NewListString(const char* text);
