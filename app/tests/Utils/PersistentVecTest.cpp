/*
 * Exercises a versioned list whose changes are collected in an Update and published by commit.
 * Views keep the elements of their version readable, so a removed slot is first retired and
 * becomes free only when no earlier view is left to need it. Tests hold such views in an optional
 * to release them at a chosen moment.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Utils/PersistentVec.h"

namespace {

using Vec = PersistentVec<std::string>;

// Reads through the handles of the view, so it also works for elements that the current version no
// longer has.
std::vector<std::string> elements(const Vec& store, const Vec::View& view) {
    std::vector<std::string> result;
    for (Vec::Handle handle : view.order())
        result.push_back(store[handle]);
    return result;
}

// Handles come back in the order of the names; in a new store they take slots 0, 1, 2 and so on.
std::vector<Vec::Handle> insertAll(Vec& store, std::initializer_list<const char*> names) {
    Vec::Update update = store.beginUpdate();
    std::vector<Vec::Handle> handles;
    for (const char* name : names)
        handles.push_back(update.insert(name));
    update.commit();
    return handles;
}

TEST(PersistentVecTest, ANewStoreHasAnEmptyVersionZero) {
    Vec store;
    EXPECT_EQ(store.currentVersion(), 0u);
    EXPECT_TRUE(store.view().empty());
    EXPECT_EQ(store.view().version(), 0u);
}

TEST(PersistentVecTest, OldViewsKeepTheirElementsUntilReleasedThenSlotsAreReusedLastFreedFirst) {
    Vec store;
    const std::vector<Vec::Handle> handles = insertAll(store, {"a", "b", "c"});
    std::optional<Vec::View> old = store.view();

    Vec::Update removeAll = store.beginUpdate();
    for (Vec::Handle handle : handles)
        removeAll.remove(handle);
    removeAll.commit();
    EXPECT_EQ(store.currentVersion(), 2u);
    EXPECT_TRUE(store.view().empty());
    EXPECT_EQ(elements(store, *old), (std::vector<std::string>{"a", "b", "c"}));
    // The old view still reaches all three elements, so their slots are retired, not free.
    EXPECT_TRUE(store.freeSlots().empty());
    EXPECT_EQ(store.retiredCount(), 3u);

    old.reset();
    // A commit without changes follows the release, and after it the retired slots are expected on
    // the free list.
    store.beginUpdate().commit();
    EXPECT_EQ(store.retiredCount(), 0u);
    EXPECT_EQ(store.freeSlots(), (std::vector<std::ptrdiff_t>{0, 1, 2}));

    Vec::Update refill = store.beginUpdate();
    // The free list 0, 1, 2 is used from its end, so x takes slot 2 and y slot 1. The view still
    // lists x first: order follows insertion, not slot numbers.
    EXPECT_EQ(refill.insert("x").index, 2);
    EXPECT_EQ(refill.insert("y").index, 1);
    refill.commit();
    EXPECT_EQ(elements(store, store.view()), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(store.slotCount(), 3u);
}

TEST(PersistentVecTest, KeepingEveryHandleGivesANewVersionWithTheSameOrder) {
    Vec store;
    const std::vector<Vec::Handle> handles = insertAll(store, {"a", "b"});
    const Vec::View before = store.view();
    Vec::Update update = store.beginUpdate();
    for (Vec::Handle handle : store.main())
        update.keep(handle);
    update.commit();
    const Vec::View after = store.view();
    // The version grows even though the content is the same.
    EXPECT_EQ(after.version(), before.version() + 1);
    EXPECT_FALSE(after.isSameSnapshot(before));
    EXPECT_EQ(after.order(), before.order());
    EXPECT_EQ(after.order(), handles);
    EXPECT_TRUE(store.freeSlots().empty());
    EXPECT_EQ(store.retiredCount(), 0u);
}

TEST(PersistentVecTest, AnEmptyFilteredViewStillHoldsBackSlotsRetiredAfterIt) {
    Vec store;
    const std::vector<Vec::Handle> handles = insertAll(store, {"a", "b"});
    // The filter matches nothing, yet the view belongs to version 1 and holds back the slot of
    // "a", which the next commit removes.
    std::optional<Vec::View> none = store.view([](const std::string& name) { return name == "zzz"; });
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(none->version(), 1u);

    Vec::Update update = store.beginUpdate();
    update.keep(handles[1]);
    update.remove(handles[0]);
    update.commit();
    EXPECT_TRUE(store.freeSlots().empty());

    none.reset();
    store.beginUpdate().commit();
    EXPECT_EQ(store.freeSlots(), (std::vector<std::ptrdiff_t>{0}));
}

TEST(PersistentVecTest, WithOnlyThePublishedViewARemovedSlotIsFreeAtTheEndOfTheSameCommit) {
    Vec store;
    const std::vector<Vec::Handle> handles = insertAll(store, {"a", "b"});
    Vec::Update update = store.beginUpdate();
    update.keep(handles[0]);
    update.remove(handles[1]);
    update.commit();
    // No test variable holds a view here, so slot 1 needs no further commit to become free.
    EXPECT_EQ(store.freeSlots(), (std::vector<std::ptrdiff_t>{1}));
    EXPECT_EQ(elements(store, store.view()), (std::vector<std::string>{"a"}));
}

TEST(PersistentVecTest, AFilteredViewKeepsListOrder) {
    Vec store;
    insertAll(store, {"b1", "a", "b2", "c", "b3"});
    const Vec::View view = store.view([](const std::string& name) { return name.front() == 'b'; });
    EXPECT_EQ(elements(store, view), (std::vector<std::string>{"b1", "b2", "b3"}));
}

TEST(PersistentVecDeathTest, CommittingTwiceStopsTheProgram) {
    // The statement runs in a child process, which must die with this message on its error output.
    EXPECT_DEATH(
        {
            Vec store;
            Vec::Update update = store.beginUpdate();
            update.commit();
            update.commit();
        },
        "committed twice");
}

} // namespace
