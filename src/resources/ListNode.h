#pragma once
#include <cstdint>

// One entry of a LinkedList, or one of its two sentinels (key 0, no item).
struct ListNode {
    int32_t key = 0;
    void* item = nullptr;
    ListNode* next = nullptr;
    ListNode* prev = nullptr;
};
