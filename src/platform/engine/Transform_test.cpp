#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/ChildOrder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"

using namespace engine;

namespace {
void expectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

class TransformTest : public qbtest::EngineTest {};

namespace {
// Components of many types, half of which hear a change of parent: more types than a small
// memo of the types that do not hear it has slots, so hearing types share slots with them.
template <int N>
class DeafToMoves : public Component {};
template <int N>
class HearsMoves : public Component {
public:
    explicit HearsMoves(std::vector<int>* heard) : heard_(heard) {}
    void onTransformParentChanged() override { ++(*heard_)[N]; }

private:
    std::vector<int>* heard_;
};
class DeafParent : public Component {};
class HearingOfDeafParent : public DeafParent {
public:
    explicit HearingOfDeafParent(int* heard) : heard_(heard) {}
    void onTransformParentChanged() override { ++*heard_; }

private:
    int* heard_;
};
constexpr int kTypes = 24;

template <int... N>
void addBoth(GameObject* go, std::vector<int>* heard, std::integer_sequence<int, N...>) {
    (go->addComponent<DeafToMoves<N>>(), ...);
    (go->addComponent<HearsMoves<N>>(heard), ...);
}
}  // namespace

// Components whose notice is the base one are passed over once seen: every component that
// hears the notice still hears each move of its object or of an object above it, whatever
// it shares its object, its slot or its base class with.
TEST_F(TransformTest, EveryComponentThatHearsAMoveHearsEachOne) {
    auto* left = GameObject::create("left");
    auto* right = GameObject::create("right");
    right->transform()->setPosition({3, 0, 0});
    auto* mover = GameObject::create("mover", left->transform());
    auto* below = GameObject::create("below", mover->transform());
    std::vector<int> heardMover(kTypes), heardBelow(kTypes);
    int heardDerivedMover = 0, heardDerivedBelow = 0;
    for (auto [go, heard, derived] : {std::tuple{mover, &heardMover, &heardDerivedMover},
                                      std::tuple{below, &heardBelow, &heardDerivedBelow}}) {
        go->addComponent<DeafParent>();
        go->addComponent<HearingOfDeafParent>(derived);
        addBoth(go, heard, std::make_integer_sequence<int, kTypes>());
    }
    int moves = 0;
    for (int round = 0; round < 6; ++round) {
        // Both ways of moving, the moved object itself and the one below it.
        mover->transform()->setParent((round % 2 ? left : right)->transform(), round % 3 == 0);
        ++moves;
        for (int n = 0; n < kTypes; ++n) {
            EXPECT_EQ(heardMover[n], moves) << "type " << n << ", move " << moves;
            EXPECT_EQ(heardBelow[n], moves) << "type " << n << " below, move " << moves;
        }
        EXPECT_EQ(heardDerivedMover, moves);
        EXPECT_EQ(heardDerivedBelow, moves);
    }
    // A new object of the same types after the deaf ones are known hears its first move too.
    auto* late = GameObject::create("late");
    std::vector<int> heardLate(kTypes);
    addBoth(late, &heardLate, std::make_integer_sequence<int, kTypes>());
    late->transform()->setParent(below->transform(), false);
    mover->transform()->setParent(nullptr, true);
    for (int n = 0; n < kTypes; ++n) EXPECT_EQ(heardLate[n], 2) << "type " << n;
}

TEST_F(TransformTest, EulerOrderIsZThenXThenY) {
    // Rotating forward by x = 90 (about right) points it down; then y = 90 about world up
    // keeps it down. Rotating right by z = 90 points it up; then x, then y.
    Quaternion q = math::euler(90, 90, 0);
    expectVec(q * math::forward(), {0, -1, 0});
    Quaternion r = math::euler(0, 90, 90);
    expectVec(r * math::right(), {0, 1, 0});
    // y alone: forward turns to the right.
    expectVec(math::euler(0, 90, 0) * math::forward(), {1, 0, 0});
    // The composition is exactly Ry * Rx * Rz.
    Quaternion c = math::angleAxis(30, math::up()) * math::angleAxis(20, math::right()) * math::angleAxis(10, math::forward());
    EXPECT_TRUE(math::sameRotation(math::euler(20, 30, 10), c));
}

TEST_F(TransformTest, QuarterTurnsRoundTripThroughEulerAngles) {
    const float quarters[] = {0, 90, 180, 270};
    for (float x : quarters)
        for (float y : quarters)
            for (float z : quarters) {
                Quaternion q = math::euler(x, y, z);
                Vector3 e = math::eulerAngles(q);
                for (float v : {e.x, e.y, e.z}) {
                    EXPECT_GE(v, 0.0f);
                    EXPECT_LT(v, 360.0f);
                }
                EXPECT_TRUE(math::sameRotation(math::euler(e), q)) << x << "," << y << "," << z;
            }
    // Away from the x = ±90 pole the angles themselves come back.
    for (Vector3 e : {Vector3(0, 90, 0), Vector3(0, 180, 270), Vector3(45, 270, 90), Vector3(315, 10, 200)})
        expectVec(math::eulerAngles(math::euler(e)), e, 1e-3f);
    expectVec(math::eulerAngles(math::euler(-90, 0, 0)), {270, 0, 0}, 1e-3f);
}

TEST_F(TransformTest, WorldAndLocalPlacement) {
    auto* parent = GameObject::create("parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setEulerAngles({0, 90, 0});
    parent->transform()->setLocalScale({2, 2, 2});
    auto* child = GameObject::create("child", parent->transform());
    child->transform()->setLocalPosition({0, 0, 1});
    expectVec(child->transform()->position(), {12, 0, 0});
    expectVec(child->transform()->forward(), {1, 0, 0});
    expectVec(parent->transform()->inverseTransformPoint({12, 0, 0}), {0, 0, 1});
    expectVec(parent->transform()->transformPoint({0, 1, 0}), {10, 2, 0});
    child->transform()->setPosition({10, 4, 0});
    expectVec(child->transform()->localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalPlacement) {
    auto* a = GameObject::create("a");
    a->transform()->setPosition({1, 2, 3});
    a->transform()->setEulerAngles({0, 90, 0});
    a->transform()->setLocalScale({2, 2, 2});
    auto* b = GameObject::create("b");
    b->transform()->setPosition({5, 5, 5});
    b->transform()->setEulerAngles({0, 0, 90});
    Vector3 wp = b->transform()->position();
    Quaternion wr = b->transform()->rotation();
    b->transform()->setParent(a->transform(), true);
    expectVec(b->transform()->position(), wp);
    EXPECT_TRUE(math::sameRotation(b->transform()->rotation(), wr));
    expectVec(b->transform()->lossyScale(), {1, 1, 1});

    auto* c = GameObject::create("c");
    c->transform()->setLocalPosition({1, 0, 0});
    c->transform()->setParent(a->transform(), false);
    expectVec(c->transform()->localPosition(), {1, 0, 0});
    expectVec(c->transform()->position(), {1, 2, 1});
}

TEST_F(TransformTest, RotateAboutOwnAxesAndWorldAxes) {
    auto* go = GameObject::create("a");
    go->transform()->setEulerAngles({0, 90, 0});
    go->transform()->rotate(90, 0, 0);  // about its own right axis, which now is world -z
    expectVec(go->transform()->forward(), {0, -1, 0});
    auto* w = GameObject::create("w");
    w->transform()->rotate(Vector3(0, 0, 90), Space::World);
    w->transform()->rotate(Vector3(0, 90, 0), Space::World);
    expectVec(w->transform()->right(), {0, 1, 0});
    expectVec(w->transform()->up(), {0, 0, 1});
}

TEST_F(TransformTest, SiblingOrder) {
    auto* p = GameObject::create("p");
    auto* a = GameObject::create("a", p->transform());
    auto* b = GameObject::create("b", p->transform());
    auto* c = GameObject::create("c", p->transform());
    c->transform()->setAsFirstSibling();
    EXPECT_EQ(p->transform()->getChild(0), c->transform());
    EXPECT_EQ(a->transform()->getSiblingIndex(), 1);
    a->transform()->setAsLastSibling();
    EXPECT_EQ(p->transform()->getChild(2), a->transform());
    EXPECT_EQ(b->transform()->getSiblingIndex(), 1);
    EXPECT_EQ(p->transform()->getChild(3), nullptr);
}

namespace {
std::vector<std::string> transformTestNames(const Transform* p) {
    std::vector<std::string> out;
    for (Transform* t : p->children()) out.push_back(t->name());
    return out;
}
}  // namespace

// Children leaving from the front, the back or the middle of a list leave the others in their
// order, whichever end of the list they are nearer.
TEST_F(TransformTest, ChildrenLeavingAnywhereKeepTheOthersInOrder) {
    struct Case {
        const char* what;
        std::vector<int> leaving;  // indices into the list of six, in the order they leave
        std::vector<std::string> left;
    };
    const std::vector<Case> cases{
        {"front", {0, 1}, {"c2", "c3", "c4", "c5"}},
        {"back", {5, 4}, {"c0", "c1", "c2", "c3"}},
        {"middle", {3, 2}, {"c0", "c1", "c4", "c5"}},
        {"both ends", {0, 5, 1}, {"c2", "c3", "c4"}},
        {"all, back to front", {5, 4, 3, 2, 1, 0}, {}},
    };
    for (const Case& c : cases) {
        auto* p = GameObject::create("p");
        auto* elsewhere = GameObject::create("elsewhere");
        std::vector<GameObject*> kids;
        for (int i = 0; i < 6; ++i) kids.push_back(GameObject::create("c" + std::to_string(i), p->transform()));
        std::vector<std::string> moved;
        for (int i : c.leaving) {
            kids[static_cast<size_t>(i)]->transform()->setParent(elsewhere->transform(), false);
            moved.push_back("c" + std::to_string(i));
        }
        EXPECT_EQ(transformTestNames(p->transform()), c.left) << c.what;
        EXPECT_EQ(transformTestNames(elsewhere->transform()), moved) << c.what;
        for (int i : c.leaving) EXPECT_EQ(kids[static_cast<size_t>(i)]->transform()->parent(), elsewhere->transform()) << c.what;
    }
}

// A new order of every child is taken at once and moves the subtree's stamp on; anything but
// the children each once is refused and leaves the list as it was.
TEST_F(TransformTest, ChildOrderTakesAPermutationOfTheChildrenOnly) {
    auto* p = GameObject::create("p");
    auto* a = GameObject::create("a", p->transform());
    auto* b = GameObject::create("b", p->transform());
    auto* c = GameObject::create("c", p->transform());
    auto* stranger = GameObject::create("stranger");
    Transform *ta = a->transform(), *tb = b->transform(), *tc = c->transform();
    const uint64_t era = Transform::beginStampEra();
    ASSERT_TRUE(setChildOrder(p->transform(), {tc, ta, tb}));
    EXPECT_EQ(transformTestNames(p->transform()), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_GT(p->transform()->subtreeStamp(), era);
    EXPECT_EQ(tc->getSiblingIndex(), 0);
    EXPECT_EQ(tb->getSiblingIndex(), 2);
    struct Bad {
        const char* what;
        std::vector<Transform*> order;
    };
    const std::vector<Bad> bad{
        {"one missing", {ta, tb}},
        {"one twice", {ta, ta, tb}},
        {"one twice for another", {ta, tb, tb}},
        {"a stranger", {ta, tb, stranger->transform()}},
        {"one extra", {tc, ta, tb, stranger->transform()}},
    };
    for (const Bad& x : bad) {
        EXPECT_FALSE(setChildOrder(p->transform(), x.order)) << x.what;
        EXPECT_EQ(transformTestNames(p->transform()), (std::vector<std::string>{"c", "a", "b"})) << x.what;
    }
    EXPECT_EQ(stranger->transform()->parent(), nullptr);
}

// The world matrix a transform keeps between calls is, bit for bit, the product walked down
// from the root, after every kind of change above, at or below it.
namespace {
Matrix4x4 transformTestLocal(const Transform* t) {
    const glm::mat3 r = glm::mat3_cast(t->localRotation());
    const Vector3 s = t->localScale();
    Matrix4x4 m;
    m[0] = Vector4(r[0] * s.x, 0.0f);
    m[1] = Vector4(r[1] * s.y, 0.0f);
    m[2] = Vector4(r[2] * s.z, 0.0f);
    m[3] = Vector4(t->localPosition(), 1.0f);
    return m;
}
Matrix4x4 transformTestFresh(const Transform* t) {
    return t->parent() ? transformTestFresh(t->parent()) * transformTestLocal(t) : transformTestLocal(t);
}
bool transformTestSameBits(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// rotation() as the plain product of the local rotations from the root down.
Quaternion plainWorldRotation(const Transform* t) {
    return t->parent() ? glm::normalize(plainWorldRotation(t->parent()) * t->localRotation()) : t->localRotation();
}
}  // namespace

// Read in three orders: the versions first, or the matrices from the leaves up (each walk
// checks the ancestors) or from the roots down (each finds its parent current already).
enum class KeptRead { VersionsFirst, MatricesFromTheLeaves, MatricesFromTheRoots };

TEST_F(TransformTest, KeptWorldMatricesMatchAFreshProductAfterEveryChange) {
    auto pool = ObjectPool::get("TransformTestPool");
    auto pooled = PoolTemplate::fromFactory("turned", [](Transform* parent) {
        GameObject* go = GameObject::create("pooled", parent);
        go->transform()->setLocalEulerAngles({20, 30, 40});
        GameObject::create("pooledChild", go->transform())->transform()->setLocalEulerAngles({1, 2, 3});
        return go;
    });
    for (KeptRead order : {KeptRead::VersionsFirst, KeptRead::MatricesFromTheLeaves, KeptRead::MatricesFromTheRoots}) {
        SCOPED_TRACE(static_cast<int>(order));
        GameObject* a = GameObject::create("a");
        GameObject* b = GameObject::create("b", a->transform());
        GameObject* c = GameObject::create("c", b->transform());
        GameObject* d = GameObject::create("d", c->transform());
        GameObject* other = GameObject::create("other");
        other->transform()->setLocalPosition({-3.25f, 7.5f, 1});
        std::vector<Transform*> all{a->transform(), b->transform(), c->transform(), d->transform(), other->transform()};
        Transform* spawned = nullptr;
        struct Step {
            const char* what;
            std::function<void()> change;
        };
        const std::vector<Step> steps{
            {"root moved", [&] { a->transform()->setLocalPosition({10.3f, -2, 0.7f}); }},
            {"middle rotated", [&] { b->transform()->setLocalEulerAngles({10, 33, 71}); }},
            {"middle scaled", [&] { c->transform()->setLocalScale({1.5f, 0.3f, 2}); }},
            {"leaf moved in world space", [&] { d->transform()->setPosition({1, 2, 3}); }},
            {"leaf rotated", [&] { d->transform()->setLocalEulerAngles({3, 5, 8}); }},
            {"root rotated", [&] { a->transform()->setLocalEulerAngles({13, 0, 21}); }},
            {"middle turned in world space", [&] { c->transform()->setRotation(math::euler(5, 6, 7)); }},
            {"rotated about a point", [&] { b->transform()->rotateAround({1, 0, 0}, {0, 0, 1}, 17); }},
            {"translated", [&] { c->transform()->translate({0.1f, 0.2f, 0.3f}); }},
            {"re-parented keeping the world place", [&] { c->transform()->setParent(other->transform()); }},
            {"re-parented without keeping it", [&] { b->transform()->setParent(other->transform(), false); }},
            {"made a root", [&] { c->transform()->setParent(nullptr); }},
            {"back under its first parent", [&] { c->transform()->setParent(b->transform(), false); }},
            {"new root moved", [&] { other->transform()->setLocalPosition({0.5f, 0.25f, -9}); }},
            {"looked at a point", [&] { d->transform()->lookAt({4, -4, 4}); }},
            // A leaf's move changes its own matrix only; once it has a child its moves change the
            // child's too, as does the loss of its parent.
            {"leaf given a child", [&] { all.push_back(GameObject::create("e", d->transform())->transform()); }},
            {"former leaf moved", [&] { d->transform()->setLocalPosition({-1, 0.5f, 2}); }},
            {"former leaf scaled", [&] { d->transform()->setLocalScale({3, 1, 0.5f}); }},
            {"former leaf turned", [&] { d->transform()->setLocalEulerAngles({0, 90, 0}); }},
            {"former leaf made a root", [&] { d->transform()->setParent(nullptr, false); }},
            {"former leaf under the other root keeping its place", [&] { d->transform()->setParent(other->transform()); }},
            {"the other root turned", [&] { other->transform()->setLocalEulerAngles({0, 0, 31}); }},
            // An instance and its child taken from a pool, given back and taken again elsewhere.
            {"spawned under the middle",
             [&] {
                 spawned = pool->spawn(pooled, b->transform());
                 all.push_back(spawned);
                 all.push_back(spawned->getChild(0));
             }},
            {"despawned", [&] { pool->despawn(spawned); }},
            {"the pool's holder turned", [&] { pool->holder()->transform()->setLocalEulerAngles({0, 45, 0}); }},
            {"spawned again under the other root", [&] { ASSERT_EQ(pool->spawn(pooled, other->transform()), spawned); }},
            {"the other root turned again", [&] { other->transform()->setLocalEulerAngles({60, 0, 0}); }},
        };
        auto matricesMatch = [&](const char* what, bool fromTheLeaves) {
            std::vector<Transform*> read(all);
            if (fromTheLeaves) std::reverse(read.begin(), read.end());
            for (Transform* t : read)
                EXPECT_TRUE(transformTestSameBits(t->localToWorldMatrix(), transformTestFresh(t))) << what << ", " << t->name();
        };
        for (const Step& s : steps) {
            // All of them kept, with their world versions, then the change.
            std::map<const Transform*, std::pair<Matrix4x4, uint64_t>> kept;
            for (Transform* t : all) kept[t] = {t->localToWorldMatrix(), t->worldVersion()};
            s.change();
            if (order != KeptRead::VersionsFirst) matricesMatch(s.what, order == KeptRead::MatricesFromTheLeaves);
            for (Transform* t : all) {
                // The version is read first, before anything brings the matrix up to date: a matrix
                // that changed has a new version, and the version holds while nothing changes.
                const uint64_t version = t->worldVersion();
                EXPECT_EQ(t->worldVersion(), version) << s.what << ", " << t->name();
                if (auto it = kept.find(t);
                    it != kept.end() && !transformTestSameBits(it->second.first, transformTestFresh(t)))
                    EXPECT_NE(version, it->second.second) << s.what << ", " << t->name();
                EXPECT_TRUE(transformTestSameBits(t->localToWorldMatrix(), transformTestFresh(t)))
                    << s.what << ", " << t->name();
                EXPECT_TRUE(transformTestSameBits(t->worldToLocalMatrix(), glm::inverse(transformTestFresh(t))))
                    << s.what << ", " << t->name();
                EXPECT_EQ(t->worldVersion(), version) << s.what << ", " << t->name();
            }
        }
    }
}

TEST_F(TransformTest, SubtreeStampMovesOnChangesBelowAndNotOnChangesBeside) {
    GameObject* root = GameObject::create("root");
    GameObject* left = GameObject::create("left", root->transform());
    GameObject* leaf = GameObject::create("leaf", left->transform());
    GameObject* right = GameObject::create("right", root->transform());
    struct Step {
        const char* what;
        std::function<void()> change;
        bool rootMoves, leftMoves, rightMoves;
    };
    const std::vector<Step> steps{
        {"leaf moved", [&] { leaf->transform()->setLocalPosition({1, 0, 0}); }, true, true, false},
        {"right scaled (its own placement)", [&] { right->transform()->setLocalScale({2, 2, 2}); }, true, false, false},
        {"leaf deactivated", [&] { leaf->setActive(false); }, true, true, false},
        {"component added to leaf", [&] { leaf->addComponent<Behaviour>(); }, true, true, false},
        {"component disabled", [&] { leaf->getComponent<Behaviour>()->setEnabled(false); }, true, true, false},
        {"child created under right", [&] { GameObject::create("new", right->transform()); }, true, false, true},
        {"leaf moved to right", [&] { leaf->transform()->setParent(right->transform()); }, true, true, true},
        {"siblings reordered", [&] { left->transform()->setAsLastSibling(); }, true, false, false},
        {"left's component destroyed", [&] { destroy(left->addComponent<Behaviour>()); }, true, true, false},
        {"root moved (its own placement)", [&] { root->transform()->setLocalPosition({0, 5, 0}); }, false, false, false},
        {"leaf set where it is", [&] { leaf->transform()->setLocalPosition(leaf->transform()->localPosition()); }, false,
         false, false},
    };
    for (const Step& s : steps) {
        const uint64_t era = Transform::beginStampEra();
        const uint64_t r0 = root->transform()->subtreeStamp(), l0 = left->transform()->subtreeStamp(),
                       g0 = right->transform()->subtreeStamp();
        s.change();
        EXPECT_EQ(root->transform()->subtreeStamp() > era, s.rootMoves) << s.what;
        EXPECT_EQ(left->transform()->subtreeStamp() != l0, s.leftMoves) << s.what;
        EXPECT_EQ(right->transform()->subtreeStamp() != g0, s.rightMoves) << s.what;
        EXPECT_GE(root->transform()->subtreeStamp(), r0) << s.what;
    }
}


// A move that keeps the world place gives the local rotation that undoes the new parent's world
// rotation from the old world rotation, bit for bit, whatever the old and new parents share:
// a sibling, an ancestor, a cousin, none (to and from the root), and chains deeper than the
// ancestors a move keeps at hand.
TEST_F(TransformTest, AMoveKeepingTheWorldPlaceUndoesTheNewParentsRotationExactly) {
    auto turned = [](const char* name, Transform* parent, float x, float y, float z) {
        GameObject* go = GameObject::create(name, parent);
        go->transform()->setLocalEulerAngles({x, y, z});
        go->transform()->setLocalPosition({x * 0.01f, -y * 0.02f, z * 0.03f});
        return go->transform();
    };
    Transform* root = turned("root", nullptr, 3, 47, 11);
    Transform* a = turned("a", root, 31, 5, 77);
    Transform* b = turned("b", a, 13, 61, 7);
    Transform* c = turned("c", b, 71, 19, 29);
    Transform* d = turned("d", root, 23, 83, 2);
    Transform* e = turned("e", d, 41, 9, 53);
    Transform* other = turned("other", nullptr, 17, 37, 67);
    std::vector<Transform*> deep{turned("deep0", other, 1, 2, 3)};
    for (int i = 1; i < 45; ++i) deep.push_back(turned("deep", deep.back(), 7.0f * i, 3.0f + i, 11.0f * i));
    Transform* mover = turned("mover", c, 59, 43, 89);
    GameObject::create("moverChild", mover)->transform()->setLocalEulerAngles({9, 8, 7});
    const std::vector<std::pair<const char*, Transform*>> moves{
        {"to a cousin", e},          {"to the shared root", root},   {"to a sibling's child", c},
        {"to the root's other child", d}, {"to the root of the scene", nullptr}, {"from none to a deep one", deep[44]},
        {"along the deep chain", deep[40]}, {"up the deep chain", deep[3]},   {"from a deep one to a shallow one", b},
        {"to a deep one from a shallow one", deep[33]}, {"to another tree", a},       {"to its old parent's parent", root},
    };
    for (const auto& [what, to] : moves) {
        const Quaternion world = plainWorldRotation(mover);
        const Quaternion expected =
            to ? glm::normalize(glm::inverse(plainWorldRotation(to)) * world) : glm::normalize(world);
        const Vector3 place = mover->position();
        mover->setParent(to, true);
        ASSERT_EQ(mover->parent(), to) << what;
        const Quaternion got = mover->localRotation();
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
            << what << ": " << got.w << " " << got.x << " " << got.y << " " << got.z << " against " << expected.w << " "
            << expected.x << " " << expected.y << " " << expected.z;
        expectVec(mover->position(), place, 1e-2f);
    }
}
