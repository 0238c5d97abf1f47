#pragma once
#include <memory>

#include "resources/LinkedList.h"

// A LinkedList with an array of its items in list order, for one-read lookup
// by position. The array is rebuilt whole after every edit, never patched.
class IndexedList : public LinkedList {
public:
    IndexedList() = default;

    void RemoveUpTo(int maxKey) override;
    void* GetAt(int index) override;
    int RemoveAt(int index, int minKey) override;
    int RemoveCurrent() override;
    int InsertAt(int index, void* item, int key) override;
    int SortByString(int n) override;
    virtual void RebuildIndex();

    // The position of an item equal to key over n characters, or -1. The list
    // must be in the order SortByString leaves.
    int FindSorted(const char* key, int n);

protected:
    // A fresh array of the items in list order; null (with n 0) when it cannot be allocated.
    std::unique_ptr<void*[]> CopyItems(int* n) const;

    std::unique_ptr<void*[]> index;
    int indexSize = 0;
};
