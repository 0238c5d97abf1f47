/*
 * Pins down the rules three list types share and where they differ. Helpers fill a list with heap
 * items whose value equals their key, so a cursor walk shows both the order and which keys
 * survive. An accepted item belongs to the list; a refused one stays with the caller. The indexed
 * list must keep positions right after edits, while the lockable list answers by position only
 * when locked and then refuses single edits. A walk starts with ResetCursor, and Next moves it on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/IndexedList.h"
#include "resources/LinkedList.h"
#include "resources/LockableList.h"

namespace {

struct Rec {
    int value;
};

void* Item(int v) { return NewListItem<Rec>(v); }
// -999 stands for a missing item, so a null lookup shows as a mismatch rather than a crash.
int ValueOf(void* item) { return item ? static_cast<Rec*>(item)->value : -999; }

// Values in list order, read through a cursor walk.
std::vector<int> Walk(LinkedList& list) {
    std::vector<int> values;
    void* item = nullptr;
    // This moves the list's own cursor, so Walk must not be called in the middle of another walk
    // of the same list.
    list.ResetCursor();
    while (list.Next(&item)) values.push_back(ValueOf(item));
    return values;
}

// ASSERT_EQ needs a void function and on failure returns only from Fill; the calling test goes on.
void Fill(LinkedList& list, const std::vector<int>& keys) {
    for (int k : keys) ASSERT_EQ(list.Append(Item(k), k), 1);
}

}  // namespace

TEST(LinkedList, RemoveUpToDecidesEachEntryOnItsKey) {
    struct Case {
        // -1 is a special case that empties the list, although -2 removes just the -5 entry. That
        // entry stands after 7, so the removal may not stop at the first larger key.
        int maxKey;
        std::vector<int> left;
    } cases[] = {{3, {7}}, {-1, {}}, {-2, {0, 3, 7}}, {0, {3, 7}}, {7, {}}};
    for (const Case& c : cases) {
        LinkedList list;
        Fill(list, {0, 3, 7, -5});
        list.RemoveUpTo(c.maxKey);
        std::vector<int> expected = c.left;
        EXPECT_EQ(Walk(list), expected) << "maxKey " << c.maxKey;
        EXPECT_EQ(list.Count(), static_cast<int>(c.left.size()));
    }
}

TEST(LinkedList, PositionsOutsideTheListAreRefused) {
    LinkedList list;
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    Fill(list, {10, 20, 30});
    void* spare = Item(99);
    EXPECT_EQ(list.InsertAt(4, spare, 0), 0);
    EXPECT_EQ(list.InsertAt(-1, spare, 0), 0);
    FreeListItem(spare);  // refused inserts leave the item with the caller
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.RemoveAt(3, 0), 0);
    EXPECT_EQ(list.RemoveAt(-1, 0), 0);
    EXPECT_EQ(list.InsertAt(3, Item(40), 40), 1);  // count appends
    EXPECT_EQ(list.Prepend(Item(5), 5), 1);
    EXPECT_EQ(Walk(list), (std::vector<int>{5, 10, 20, 30, 40}));
    EXPECT_EQ(ValueOf(list.First()->item), 5);
    EXPECT_EQ(ValueOf(list.Last()->item), 40);
}

TEST(LinkedList, GetAtWalksFromTheNearerEndToTheRightEntry) {
    LinkedList list;
    Fill(list, {0, 1, 2, 3, 4});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ValueOf(list.GetAt(i)), i);
    EXPECT_EQ(list.InsertAt(2, Item(9), 9), 1);
    EXPECT_EQ(Walk(list), (std::vector<int>{0, 1, 9, 2, 3, 4}));
}

TEST(LinkedList, RemoveAtKeepsEntriesBelowMinKey) {
    LinkedList list;
    Fill(list, {1, 5});
    EXPECT_EQ(list.RemoveAt(0, 2), 2);  // key 1 < 2: kept, unchanged count
    EXPECT_EQ(list.RemoveAt(0, 1), 1);
    // Here 0 means the list is now empty, but a position out of range also gives 0; Count tells
    // the two apart.
    EXPECT_EQ(list.RemoveAt(0, 0), 0);  // the only entry: count 0
    EXPECT_EQ(list.Count(), 0);
}

TEST(LinkedList, CursorRules) {
    LinkedList list;
    void* item = nullptr;
    list.ResetCursor();
    EXPECT_FALSE(list.Next(&item));
    EXPECT_EQ(list.RemoveCurrent(), 0);

    Fill(list, {1, 2, 3});
    list.ResetCursor();
    EXPECT_EQ(list.RemoveCurrent(), 3);  // on the head sentinel
    EXPECT_EQ(list.GetCurrentKey(), 0);
    while (list.Next(&item)) {
    }
    EXPECT_EQ(list.RemoveCurrent(), 3);  // on the tail
    EXPECT_EQ(list.GetCurrentKey(), 0);
    EXPECT_FALSE(list.Next(&item));

    // Removing the walked entry steps back, so the next Next gives the follower.
    list.ResetCursor();
    ASSERT_TRUE(list.Next(&item));
    ASSERT_TRUE(list.Next(&item));
    EXPECT_EQ(list.GetCurrentKey(), 2);
    EXPECT_EQ(list.RemoveCurrent(), 2);
    ASSERT_TRUE(list.Next(&item));
    EXPECT_EQ(ValueOf(item), 3);
}

TEST(LinkedList, RemovingEveryEntryDuringAWalkVisitsEachOnce) {
    LinkedList list;
    Fill(list, {1, 2, 3, 4});
    std::vector<int> seen;
    void* item = nullptr;
    list.ResetCursor();
    while (list.Next(&item)) {
        seen.push_back(ValueOf(item));
        // The four calls return 3, 2, 1 and 0; the 0 says that nothing is left and ends the walk.
        if (list.RemoveCurrent() == 0) break;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.Count(), 0);
}

TEST(LinkedList, RemovingTheCursorEntryByKeyLeavesAUsableCursor) {
    LinkedList list;
    Fill(list, {1, 2, 3});
    void* item = nullptr;
    list.ResetCursor();
    ASSERT_TRUE(list.Next(&item));
    ASSERT_TRUE(list.Next(&item));  // on key 2
    // This removes the entry under the cursor, so the cursor has to move off it; the next entry
    // given is then key 3.
    list.RemoveUpTo(2);
    ASSERT_TRUE(list.Next(&item));
    EXPECT_EQ(ValueOf(item), 3);
}

TEST(IndexedList, SortAndFindStrings) {
    IndexedList list;
    EXPECT_EQ(list.SortByString(8), 0);
    EXPECT_EQ(list.FindSorted("a", 8), -1);
    for (const char* s : {"pear", "apple", "fig", "banana"}) ASSERT_EQ(list.Append(NewListString(s), 0), 1);
    EXPECT_EQ(list.SortByString(8), 1);
    const char* expected[] = {"apple", "banana", "fig", "pear"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(static_cast<const char*>(list.GetAt(i)), expected[i]);
        EXPECT_EQ(list.FindSorted(expected[i], 8), i);
    }
    // A miss gives -1, not the place between fig and pear where grape would sort.
    EXPECT_EQ(list.FindSorted("grape", 8), -1);
    // Over three characters banjo and banana are both ban, hence position 1.
    EXPECT_EQ(list.FindSorted("banjo", 3), 1);  // over 3 characters
}

TEST(IndexedList, IndexFollowsEveryEdit) {
    IndexedList list;
    Fill(list, {0, 1, 2});
    // The lookup comes before the edits so that an index left stale by one would show: position 0
    // holds 0, then 1, then 2.
    EXPECT_EQ(ValueOf(list.GetAt(2)), 2);
    EXPECT_EQ(list.RemoveAt(0, 0), 2);
    EXPECT_EQ(ValueOf(list.GetAt(0)), 1);
    void* item = nullptr;
    list.ResetCursor();
    ASSERT_TRUE(list.Next(&item));
    EXPECT_EQ(list.RemoveCurrent(), 1);
    EXPECT_EQ(ValueOf(list.GetAt(0)), 2);  // never a freed item
    EXPECT_EQ(list.GetAt(1), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(LockableList, LockedListRefusesEditsAndAnswersFromTheSnapshot) {
    LockableList list;
    Fill(list, {1, 2, 3});
    EXPECT_EQ(list.GetAt(0), nullptr);  // unlocked: no lookups
    list.Lock();
    ASSERT_TRUE(list.IsLocked());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ValueOf(list.GetAt(i)), i + 1);
    EXPECT_EQ(list.GetAt(3), nullptr);

    void* spare = Item(9);
    EXPECT_EQ(list.Append(spare, 9), 0);
    EXPECT_EQ(list.Prepend(spare, 9), 0);
    EXPECT_EQ(list.InsertAt(0, spare, 9), 0);
    FreeListItem(spare);
    EXPECT_EQ(list.RemoveAt(0, 0), -1);
    void* item = nullptr;
    list.ResetCursor();
    ASSERT_TRUE(list.Next(&item));
    // Walking works while locked, but the removal gives 0 although three entries remain, so 0
    // alone does not prove an empty list.
    EXPECT_EQ(list.RemoveCurrent(), 0);
    EXPECT_EQ(list.Count(), 3);

    list.Lock();  // a second lock keeps the first snapshot
    EXPECT_EQ(ValueOf(list.GetAt(2)), 3);
    list.Unlock();
    EXPECT_FALSE(list.IsLocked());
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.RemoveAt(0, 0), 2);
    // A lock taken after Unlock makes a new snapshot, so position 0 is now 2.
    list.Lock();
    EXPECT_EQ(ValueOf(list.GetAt(0)), 2);
}

TEST(LockableList, RemoveUpToWorksWhileLockedAndUnlocks) {
    LockableList list;
    Fill(list, {0, 5});
    list.Lock();
    // Unlike the single edits, RemoveUpTo and Clear act on a locked list and leave it unlocked.
    list.RemoveUpTo(0);
    EXPECT_FALSE(list.IsLocked());
    EXPECT_EQ(list.Count(), 1);
    list.Lock();
    list.Clear();
    EXPECT_FALSE(list.IsLocked());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Append(Item(1), 1), 1);
}
