/*
 * Tests the list views that transforms and game objects hand out, using real parents, children and
 * components built on the engine fixture. The static assertions fix the element types at compile
 * time. The tests then change a hierarchy while a view, an iterator or a copied vector of it is
 * held, and compare what each one reports afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ListView.h"

using namespace engine;

namespace {

// The views hand out plain pointers by value: nothing a caller gets from them can
// change the list.
using ChildView = decltype(std::declval<Transform&>().children());
using ComponentView = decltype(std::declval<GameObject&>().components());
static_assert(std::is_same_v<decltype(*std::declval<ChildView>().begin()), Transform*>);
static_assert(std::is_same_v<decltype(std::declval<ComponentView>()[0]), Component*>);
// Holds because the iterator yields a pointer by value; a reference to the stored pointer would be
// assignable and would let a caller replace a child.
static_assert(!std::is_assignable_v<decltype(*std::declval<ChildView>().begin()), Transform*>);

// Two empty types, so that one object can hold two components told apart by address and order.
class Marker : public Behaviour {};
class Other : public Behaviour {};

class ListViewTest : public qbtest::EngineTest {
protected:
    std::vector<std::string> names(const std::vector<Transform*>& list) {
        std::vector<std::string> out;
        for (Transform* t : list) out.push_back(t->name());
        return out;
    }
    // Makes a parent with n children named c0 upwards, in that order. n must not exceed 6, the
    // length of kNames.
    GameObject* parentWith(int n) {
        auto* p = GameObject::create("parent");
        static const char* const kNames[] = {"c0", "c1", "c2", "c3", "c4", "c5"};
        for (int i = 0; i < n; ++i) GameObject::create(kNames[i], p->transform());
        return p;
    }
};

TEST_F(ListViewTest, ChildrenViewIsLiveAndASnapshotIsNot) {
    auto* p = parentWith(3);
    auto view = p->transform()->children();
    // Naming the vector type triggers the copying conversion; with auto this would be a second
    // live view.
    std::vector<Transform*> snapshot = view;
    GameObject::create("c3", p->transform());
    EXPECT_EQ(view.size(), 4u);
    EXPECT_EQ(snapshot.size(), 3u);
    EXPECT_EQ(view.front()->name(), "c0");
    EXPECT_EQ(view.back()->name(), "c3");
    EXPECT_EQ(view[2]->name(), "c2");
    // Four children fill places 0 to 3, so 4 is the first place out of range.
    EXPECT_EQ(view.at(4), nullptr);
    EXPECT_EQ(names(std::vector<Transform*>(view.rbegin(), view.rend())),
              (std::vector<std::string>{"c3", "c2", "c1", "c0"}));
    EXPECT_EQ(std::distance(view.begin(), view.end()), 4);
    auto found = std::find_if(view.begin(), view.end(), [](Transform* t) { return t->name() == "c1"; });
    ASSERT_NE(found, view.end());
    EXPECT_EQ(found - view.begin(), 1);
    EXPECT_TRUE(GameObject::create("leaf")->transform()->children().empty());
}

TEST_F(ListViewTest, AWalkThatMovesChildrenAwayStaysInsideTheList) {
    auto* p = parentWith(4);
    auto* other = GameObject::create("other");
    std::vector<std::string> visited;
    // Each move shifts the rest down one place: the walk sees every other child and stops
    // at the list's end as it is now, never past it.
    for (Transform* t : p->transform()->children()) {
        visited.push_back(t->name());
        t->setParent(other->transform());
    }
    // Moving c0 leaves c1, c2, c3 and the walk goes on at place 1, which is c2. Moving that leaves
    // c1, c3, and place 2 is now the end.
    EXPECT_EQ(visited, (std::vector<std::string>{"c0", "c2"}));
    EXPECT_EQ(names(p->transform()->children()), (std::vector<std::string>{"c1", "c3"}));
    // Walking a snapshot moves them all.
    for (Transform* t : std::vector<Transform*>(p->transform()->children())) t->setParent(other->transform());
    EXPECT_TRUE(p->transform()->children().empty());
    // The first walk brought c0 and c2, and the snapshot walk then appended c1 and c3.
    EXPECT_EQ(names(other->transform()->children()), (std::vector<std::string>{"c0", "c2", "c1", "c3"}));
}

TEST_F(ListViewTest, AnIteratorHeldAcrossAShrinkReadsAsTheEnd) {
    auto* p = parentWith(3);
    auto view = p->transform()->children();
    auto last = view.begin() + 2;
    ASSERT_NE(last, view.end());
    // The later child goes first, so that place 1 still names c1 on the next line.
    view[2]->setParent(nullptr);
    view[1]->setParent(nullptr);
    // The iterator still stores place 2, but one child is left, so it reads as 1, the same as the
    // end.
    EXPECT_EQ(last, view.end());
    EXPECT_EQ(view.end() - view.begin(), 1);
}

TEST_F(ListViewTest, ComponentsViewGivesPlainPointersInOrder) {
    auto* go = GameObject::create("holder");
    auto view = go->components();
    // A new object already holds its transform as component 0, so added components start at place
    // 1.
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0], go->transform());
    auto* m = go->addComponent<Marker>();
    auto* o = go->addComponent<Other>();
    std::vector<Component*> seen(view.begin(), view.end());
    EXPECT_EQ(seen, (std::vector<Component*>{go->transform(), m, o}));
    std::vector<Component*> snapshot = go->components();
    EXPECT_EQ(snapshot, seen);
    EXPECT_EQ(view.back(), o);
}

}  // namespace
