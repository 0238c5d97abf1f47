/*
 * Holds the entries between two sentinel nodes, head and tail, so linking and unlinking need no
 * special case at the ends. Append and Prepend go through InsertAt, and the removals through
 * Unlink, which also frees the item and lowers count. A walk starts with ResetCursor and advances
 * with Next; removing the entry under the cursor moves it back one node, so the walk goes on with
 * the entry after it. When the sentinels cannot be allocated, head stays null and the list behaves
 * as empty.
 */
#include "resources/LinkedList.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Releases raw memory, so an item has to come from plain operator new, as in NewListString, and
// not from malloc or new[].
void FreeListItem(void* item) { ::operator delete(item); }

char* NewListString(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* s = static_cast<char*>(::operator new(n, std::nothrow));
    if (s) std::memcpy(s, text, n);
    return s;
}

LinkedList::LinkedList() {
    head = new (std::nothrow) ListNode;
    tail = new (std::nothrow) ListNode;
    if (!head || !tail) {
        delete head;
        delete tail;
        head = tail = nullptr;
        return;
    }
    head->next = tail;
    tail->prev = head;
}

LinkedList::~LinkedList() {
    // Not through the virtual slot: the derived parts are already gone.
    LinkedList::RemoveUpTo(-1);
    delete head;
    delete tail;
}

void LinkedList::Clear() { RemoveUpTo(-1); }

// The caller must first move the cursor off the node, which is deleted here, and must not pass a
// sentinel, which lacks a neighbour.
void LinkedList::Unlink(ListNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    if (node->item) FreeListItem(node->item);
    delete node;
    --count;
}

void LinkedList::RemoveUpTo(int maxKey) {
    if (!head) return;
    ListNode* node = head->next;
    while (node != tail) {
        ListNode* following = node->next;
        // Keys need not be in order, as the whole list is walked: with keys 5, 1, 3 and maxKey 3
        // only the 5 stays.
        if (maxKey == -1 || node->key <= maxKey) {
            if (cursor == node) cursor = node->prev;
            Unlink(node);
        }
        node = following;
    }
}

ListNode* LinkedList::NodeAt(int index) const {
    if (!head || index < 0 || index >= count) return nullptr;
    ListNode* node;
    // Walks from the nearer end: in a list of 10, index 7 is two steps back from the last entry.
    if (index < count / 2) {
        node = head->next;
        for (int i = 0; i < index; ++i) node = node->next;
    } else {
        node = tail->prev;
        for (int i = count - 1; i > index; --i) node = node->prev;
    }
    return node;
}

void* LinkedList::GetAt(int index) {
    ListNode* node = NodeAt(index);
    return node ? node->item : nullptr;
}

int LinkedList::RemoveAt(int index, int minKey) {
    ListNode* node = NodeAt(index);
    if (!node) return 0;
    if (node->key < minKey) return count;
    if (cursor == node) cursor = node->prev;
    Unlink(node);
    return count;
}

void LinkedList::ResetCursor() { cursor = head; }

int LinkedList::GetCurrentKey() { return cursor ? cursor->key : 0; }

int LinkedList::RemoveCurrent() {
    if (!cursor || cursor == head || cursor == tail) return count;
    ListNode* node = cursor;
    cursor = node->prev;
    Unlink(node);
    return count;
}

int LinkedList::InsertAt(int index, void* item, int key) {
    if (!head || index < 0 || index > count) return 0;
    // NodeAt has no node for index count, so the tail sentinel is used and the entry goes last.
    ListNode* before = index == count ? tail : NodeAt(index);
    ListNode* node = new (std::nothrow) ListNode;
    if (!node) return 0;
    node->key = key;
    node->item = item;
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
    ++count;
    return 1;
}

int LinkedList::Append(void* item, int key) { return InsertAt(count, item, key); }

int LinkedList::Prepend(void* item, int key) { return InsertAt(0, item, key); }

int LinkedList::SortByString(int n) {
    if (count == 0) return 0;
    std::vector<std::pair<void*, int32_t>> entries;
    entries.reserve(static_cast<size_t>(count));
    for (ListNode* node = head->next; node != tail; node = node->next) entries.emplace_back(node->item, node->key);
    const size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
    // Stable, so items equal over the limit keep their order; null items compare lowest.
    std::stable_sort(entries.begin(), entries.end(), [limit](const auto& a, const auto& b) {
        if (!a.first || !b.first) return !a.first && b.first;
        return std::strncmp(static_cast<const char*>(a.first), static_cast<const char*>(b.first), limit) < 0;
    });
    size_t i = 0;
    // Items and keys move between nodes that stay put, so the cursor keeps its position but may
    // now stand on a different item.
    for (ListNode* node = head->next; node != tail; node = node->next, ++i) {
        node->item = entries[i].first;
        node->key = entries[i].second;
    }
    return 1;
}

ListNode* LinkedList::First() const { return head && count > 0 ? head->next : nullptr; }

ListNode* LinkedList::Last() const { return head && count > 0 ? tail->prev : nullptr; }

bool LinkedList::Next(void** out) {
    // The cursor is null before the first ResetCursor and rests on tail after a finished walk;
    // both give false until ResetCursor runs.
    if (!cursor || cursor == tail) return false;
    cursor = cursor->next;
    if (cursor == tail) return false;
    if (out) *out = cursor->item;
    return true;
}
