#include "platform/engine/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshCollider.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SphereCollider.h"

using namespace engine;

namespace {

class PhysicsTest : public qbtest::EngineTest {};

std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->gameObject()->name());
    return out;
}

BoxCollider* box(const char* name, Vector3 pos, Vector3 size = {1, 1, 1}, Transform* parent = nullptr) {
    auto* go = GameObject::create(name, parent);
    go->transform()->setLocalPosition(pos);
    auto* b = go->addComponent<BoxCollider>();
    b->size = size;
    return b;
}

std::shared_ptr<Mesh> cornerTriangle() {
    auto m = std::make_shared<Mesh>();
    m->name = "corner";
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    m->triangles = {0, 2, 1};
    m->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    return m;
}

// Reads the first touch each frame and casts it through the main camera.
class TouchCaster : public Behaviour {
public:
    std::vector<std::vector<std::string>> casts;
    std::vector<RaycastHit> lastHits;
    void update() override {
        if (Input::touchCount() == 0) return;
        Touch t = Input::getTouch(0);
        if (t.phase != TouchPhase::Began) return;
        Ray r = Camera::main()->screenPointToRay(Vector3(t.position, 0));
        lastHits = Physics::raycastAll(r);
        casts.push_back(names(lastHits));
    }
};

TEST_F(PhysicsTest, TouchThroughTopDownCameraHitsBoxAndMeshInOneCast) {
    Screen::setResolution(1000, 1000);
    auto* camGo = GameObject::create("Main Camera");
    camGo->setTag("MainCamera");
    camGo->transform()->setPosition({0, 10, 0});
    camGo->transform()->setEulerAngles({90, 0, 0});
    auto* cam = camGo->addComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    ASSERT_NEAR(cam->transform()->forward().y, -1, 1e-5);

    // A tile with its hit detector, over a board mesh, and decoys that must not be hit.
    auto* tile = GameObject::create("Tile");
    tile->transform()->setPosition({2, 0, 3});
    auto* detector = box("HitDetector", {0, 0.25f, 0}, {1, 0.1f, 0.2f}, tile->transform());
    detector->transform()->setLocalScale({1, 1, 5});
    auto* body = GameObject::create("Grid Body");
    body->transform()->setPosition({1.2f, 0, 2.2f});
    body->transform()->setLocalScale({2, 1, 2});
    body->addComponent<MeshCollider>()->setSharedMesh(cornerTriangle());
    box("Elsewhere", {-3, 0, -3});
    box("Hidden", {2, 1, 3})->gameObject()->setActive(false);
    box("Switched off", {2, 2, 3})->setEnabled(false);

    auto* caster = GameObject::create("caster")->addComponent<TouchCaster>();
    Vector3 aim = cam->worldToScreenPoint({2, 0, 3});
    Input::scriptTap({aim.x, aim.y});
    step(3);

    ASSERT_EQ(caster->casts.size(), 1u);
    EXPECT_EQ(caster->casts[0], (std::vector<std::string>{"HitDetector", "Grid Body"}));
    const auto& hits = caster->lastHits;
    // The ray starts on the near plane, 0.3 below the camera.
    EXPECT_NEAR(hits[0].distance, 9.7f - 0.3f, 1e-4);
    EXPECT_NEAR(hits[0].point.y, 0.3f, 1e-4);
    EXPECT_NEAR(hits[1].point.x, 2, 1e-4);
    EXPECT_NEAR(hits[1].point.z, 3, 1e-4);
    EXPECT_NEAR(hits[1].normal.y, 1, 1e-5);
    EXPECT_EQ(hits[0].transform()->parent()->gameObject(), tile);
}

TEST_F(PhysicsTest, LayerMaskAndDistanceFilterHits) {
    auto* dice = box("die", {0, 0, 5});
    dice->gameObject()->setLayer(Layers::nameToLayer("Dice"));
    box("wall", {0, 0, 2});
    Ray r({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(names(Physics::raycastAll(r)), (std::vector<std::string>{"wall", "die"}));
    EXPECT_EQ(names(Physics::raycastAll(r, 200, Physics::layerMask({"Dice"}))), std::vector<std::string>{"die"});
    EXPECT_EQ(names(Physics::raycastAll(r, 200, Physics::layerMask({"Default"}))), std::vector<std::string>{"wall"});
    EXPECT_TRUE(Physics::raycastAll(r, 200, Physics::layerMask({"UI"})).empty());
    EXPECT_EQ(names(Physics::raycastAll(r, 3)), std::vector<std::string>{"wall"});
    RaycastHit nearest;
    ASSERT_TRUE(Physics::raycast(r, nearest, 200, Physics::layerMask({"Dice"})));
    EXPECT_NEAR(nearest.distance, 4.5f, 1e-5);
    EXPECT_FALSE(Physics::raycast(r, 1.0f));
    EXPECT_EQ(Physics::layerMask({"NoSuchLayer"}), 0u);
    EXPECT_TRUE(logs.contains("no layer named 'NoSuchLayer'", LogLevel::Error));
}

TEST_F(PhysicsTest, BoxFollowsRotationAndScale) {
    auto* b = box("long", {0, 0, 0}, {2, 1, 0.2f});
    b->transform()->setEulerAngles({0, 45, 0});
    b->transform()->setLocalScale({2, 1, 1});  // 4 units long along its own x
    auto down = [](Vector3 p) { return Ray(p + Vector3(0, 5, 0), {0, -1, 0}); };
    Transform* t = b->transform();
    EXPECT_EQ(Physics::raycastAll(down(t->transformPoint({0.9f, 0, 0}))).size(), 1u);
    EXPECT_EQ(Physics::raycastAll(down(t->transformPoint({-0.9f, 0, 0.09f}))).size(), 1u);
    EXPECT_TRUE(Physics::raycastAll(down(t->transformPoint({0, 0, 0.2f}))).empty());
    EXPECT_TRUE(Physics::raycastAll(down(t->transformPoint({1.1f, 0, 0}))).empty());
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast(Ray({0, 5, 0}, {0, -1, 0}), h));
    EXPECT_NEAR(h.point.y, 0.5f, 1e-5);
    EXPECT_NEAR(h.normal.y, 1, 1e-5);
}

TEST_F(PhysicsTest, RayStartingInsideOrPointingAwayMisses) {
    box("b", {0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(Physics::raycastAll(Ray({0, 0, 0}, {1, 0, 0})).empty());
    EXPECT_TRUE(Physics::raycastAll(Ray({0, 0, -5}, {0, 0, -1})).empty());
    auto hits = Physics::raycastAll(Ray({0, 0, -5}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].normal.z, -1, 1e-5);
}

TEST_F(PhysicsTest, MeshIsHitFromItsFrontOnly) {
    auto* go = GameObject::create("tri");
    go->addComponent<MeshCollider>()->setSharedMesh(cornerTriangle());
    EXPECT_EQ(Physics::raycastAll(Ray({0.2f, 1, 0.2f}, {0, -1, 0})).size(), 1u);
    EXPECT_TRUE(Physics::raycastAll(Ray({0.2f, -1, 0.2f}, {0, 1, 0})).empty());
    EXPECT_TRUE(Physics::raycastAll(Ray({0.6f, 1, 0.6f}, {0, -1, 0})).empty());  // outside the triangle
}

TEST_F(PhysicsTest, MeshWithBadIndicesIsRefused) {
    auto m = cornerTriangle();
    m->triangles = {0, 2, 9};
    auto* mc = GameObject::create("bad")->addComponent<MeshCollider>();
    mc->setSharedMesh(m);
    EXPECT_EQ(mc->sharedMesh(), nullptr);
    EXPECT_TRUE(logs.contains("index 9 is outside the 3 vertices", LogLevel::Error)) << logs.dump();
    // A mesh broken after it was set is skipped triangle by triangle, never read out of range.
    auto good = cornerTriangle();
    mc->setSharedMesh(good);
    good->triangles = {0, 2, 1, 0, 2, 40};
    EXPECT_EQ(Physics::raycastAll(Ray({0.2f, 1, 0.2f}, {0, -1, 0})).size(), 1u);
}

TEST_F(PhysicsTest, SphereHitsAtItsSurface) {
    auto* go = GameObject::create("ball");
    go->transform()->setPosition({0, 0, 10});
    go->addComponent<SphereCollider>()->radius = 2;
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast(Ray({0, 0, 0}, {0, 0, 1}), h));
    EXPECT_NEAR(h.distance, 8, 1e-4);
    EXPECT_NEAR(h.normal.z, -1, 1e-5);
    EXPECT_FALSE(Physics::raycast(Ray({0, 2.5f, 0}, {0, 0, 1})));
}

// The same shapes without their bounding sphere: every ray goes through the exact test.
class PhysicsUnboundedBox : public BoxCollider {
protected:
    bool localBounds(Vector3&, float&) const override { return false; }
};
class PhysicsUnboundedSphere : public SphereCollider {
protected:
    bool localBounds(Vector3&, float&) const override { return false; }
};

TEST_F(PhysicsTest, TheBoundingSphereRefusesOnlyRaysThatMissTheShape) {
    // Pairs of one shape under a parent and child transform (or standing alone) of random
    // position, rotation and (also non-uniform) scale, one with the early refusal and one without, on layers of their
    // own; random rays, partly aimed at the shape, partly with a short reach, must hit both or
    // neither at the same distance.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    auto v = [&](float k) { return Vector3(u(rng) * k, u(rng) * k, u(rng) * k); };
    const int bounded = Layers::nameToLayer("Default");
    const int exact = Layers::nameToLayer("UI");
    ASSERT_GE(bounded, 0);
    ASSERT_GE(exact, 0);
    int hits = 0;
    for (int shape = 0; shape < 40; ++shape) {
        Transform* parents[2];
        Collider* colliders[2];
        const Vector3 pos = v(4), euler = v(180), scale = Vector3(0.3f) + glm::abs(v(2));
        const Vector3 childPos = v(1), childEuler = v(180), childScale = Vector3(0.5f) + glm::abs(v(1.5f));
        const Vector3 centre = v(0.5f), size = Vector3(0.2f) + glm::abs(v(2));
        for (int k = 0; k < 2; ++k) {
            parents[k] = GameObject::create("parent")->transform();
            parents[k]->setPosition(pos);
            parents[k]->setEulerAngles(euler);
            parents[k]->setLocalScale(scale);
            // Every other pair of shapes stands on its own, the rest under the parent.
            const bool standsAlone = shape % 4 >= 2;
            auto* go = GameObject::create("shape", standsAlone ? nullptr : parents[k]);
            go->setLayer(k == 0 ? bounded : exact);
            go->transform()->setLocalPosition(childPos);
            go->transform()->setLocalEulerAngles(childEuler);
            go->transform()->setLocalScale(childScale);
            if (shape % 2 == 0) {
                BoxCollider* b = k == 0 ? go->addComponent<BoxCollider>() : go->addComponent<PhysicsUnboundedBox>();
                b->center = centre;
                b->size = size;
                colliders[k] = b;
            } else {
                SphereCollider* c = k == 0 ? go->addComponent<SphereCollider>() : go->addComponent<PhysicsUnboundedSphere>();
                c->center = centre;
                c->radius = size.x;
                colliders[k] = c;
            }
        }
        const Vector3 target = colliders[0]->transform()->transformPoint(centre);
        for (int r = 0; r < 200; ++r) {
            const Vector3 origin = target + v(12);
            const Vector3 dir = r % 2 == 0 ? (target + v(1.5f)) - origin : v(1);
            const float reach = r % 3 == 0 ? 4.0f + u(rng) * 3 : std::numeric_limits<float>::infinity();
            const Ray ray(origin, dir);
            RaycastHit a, b;
            const bool hitA = Physics::raycast(ray, a, reach, 1u << bounded);
            const bool hitB = Physics::raycast(ray, b, reach, 1u << exact);
            ASSERT_EQ(hitA, hitB) << "shape " << shape << " ray " << r;
            if (hitA) {
                ++hits;
                EXPECT_NEAR(a.distance, b.distance, 1e-4f);
            }
        }
        // A shape under its parent goes with it; one standing alone is destroyed on its own.
        const Ref<Collider> shapes[2] = {Ref<Collider>(colliders[0]), Ref<Collider>(colliders[1])};
        for (Transform* p : parents) destroyImmediate(p->gameObject());
        for (const Ref<Collider>& c : shapes)
            if (c) destroyImmediate(c->gameObject());
    }
    EXPECT_GT(hits, 1000) << "the rays must reach the shapes often enough to mean something";
}

TEST_F(PhysicsTest, BoundsHoldEachShapeAsItsTransformPlacesIt) {
    auto expectBox = [](const Collider& c, Vector3 lo, Vector3 hi) {
        Vector3 a, b;
        ASSERT_TRUE(c.bounds(a, b)) << c.gameObject()->name();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a[i], lo[i], 1e-4f) << c.gameObject()->name() << " lo " << i;
            EXPECT_NEAR(b[i], hi[i], 1e-4f) << c.gameObject()->name() << " hi " << i;
        }
    };
    // A box off its object's centre, stretched by its own scale and turned by its parent's
    // yaw (+z turns towards +x).
    auto* parent = GameObject::create("parent");
    parent->transform()->setPosition({10, 0, 0});
    parent->transform()->setEulerAngles({0, 90, 0});
    auto* b = box("box", {0, 0, 0}, {2, 1, 0.2f}, parent->transform());
    b->center = {0, 0, 1};
    b->transform()->setLocalScale({1, 2, 1});
    expectBox(*b, {10.9f, -1, -1}, {11.1f, 1, 1});
    // A negative size measures as its magnitude, as the ray casts take it.
    b->size = {-2, 1, 0.2f};
    expectBox(*b, {10.9f, -1, -1}, {11.1f, 1, 1});

    auto* ball = GameObject::create("ball");
    ball->transform()->setPosition({0, 0, 10});
    ball->addComponent<SphereCollider>()->radius = 2;
    expectBox(*ball->getComponent<SphereCollider>(), {-2, -2, 8}, {2, 2, 12});

    // A triangle's box holds its corners, not the turned corners of the mesh's local box,
    // and a vertex no triangle uses is left out.
    auto* tri = GameObject::create("tri");
    tri->transform()->setEulerAngles({0, 45, 0});
    tri->transform()->setLocalScale(Vector3(2));
    auto mesh = cornerTriangle();
    mesh->vertices.push_back({5, 5, 5});
    auto* mc = tri->addComponent<MeshCollider>();
    mc->setSharedMesh(mesh);
    const float r = std::sqrt(2.0f);
    expectBox(*mc, {0, 0, -r}, {r, 0, r});

    // Empty shapes have no box.
    Vector3 lo, hi;
    auto* empty = GameObject::create("empty")->addComponent<MeshCollider>();
    EXPECT_FALSE(empty->bounds(lo, hi));
    auto none = std::make_shared<Mesh>();
    none->vertices = {{1, 2, 3}};
    empty->setSharedMesh(none);
    EXPECT_FALSE(empty->bounds(lo, hi));
}

TEST_F(PhysicsTest, EveryHitLiesInsideTheBoundsOfItsShape) {
    // Shapes of random position, rotation and (also non-uniform) scale under a random parent;
    // every point a ray hits must lie in the shape's box, and rays aimed at the box's centre
    // of a box or sphere must hit (their centre is inside them).
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    auto v = [&](float k) { return Vector3(u(rng) * k, u(rng) * k, u(rng) * k); };
    int hits = 0;
    for (int shape = 0; shape < 30; ++shape) {
        auto* parent = GameObject::create("parent");
        parent->transform()->setPosition(v(4));
        parent->transform()->setEulerAngles(v(180));
        parent->transform()->setLocalScale(Vector3(0.3f) + glm::abs(v(2)));
        auto* go = GameObject::create("shape", parent->transform());
        go->transform()->setLocalPosition(v(1));
        go->transform()->setLocalEulerAngles(v(180));
        go->transform()->setLocalScale(Vector3(0.5f) + glm::abs(v(1.5f)));
        Collider* c = nullptr;
        if (shape % 3 == 0) {
            auto* bc = go->addComponent<BoxCollider>();
            bc->center = v(0.5f);
            bc->size = Vector3(0.2f) + glm::abs(v(2));
            c = bc;
        } else if (shape % 3 == 1) {
            auto* sc = go->addComponent<SphereCollider>();
            sc->center = v(0.5f);
            sc->radius = 0.2f + std::fabs(u(rng));
            c = sc;
        } else {
            auto* m = go->addComponent<MeshCollider>();
            auto mesh = cornerTriangle();
            mesh->triangles = {0, 2, 1, 0, 1, 2};  // both faces, so rays from either side hit
            m->setSharedMesh(mesh);
            c = m;
        }
        Vector3 lo, hi;
        ASSERT_TRUE(c->bounds(lo, hi));
        const Vector3 mid = (lo + hi) * 0.5f, slack(1e-3f);
        for (int r = 0; r < 200; ++r) {
            const Vector3 origin = mid + v(12);
            const Ray ray(origin, (mid + v(1.5f)) - origin);
            RaycastHit h;
            if (!c->raycast(ray, h, 100)) continue;
            ++hits;
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(h.point, lo - slack)) &&
                        glm::all(glm::lessThanEqual(h.point, hi + slack)))
                << "shape " << shape << " ray " << r;
        }
        if (shape % 3 != 2) {
            const Vector3 origin = mid + Vector3(0, 50, 0);
            RaycastHit h;
            EXPECT_TRUE(c->raycast(Ray(origin, mid - origin), h, 100)) << "shape " << shape;
        }
        destroyImmediate(parent);
    }
    EXPECT_GT(hits, 1000) << "the rays must reach the shapes often enough to mean something";
}

TEST_F(PhysicsTest, DestroyedCollidersAreNotHitAndHitsReadNoneAfterwards) {
    auto* b = box("gone", {0, 0, 3});
    Ray r({0, 0, 0}, {0, 0, 1});
    auto hits = Physics::raycastAll(r);
    ASSERT_EQ(hits.size(), 1u);
    destroy(b->gameObject());
    EXPECT_TRUE(Physics::raycastAll(r).empty());
    EXPECT_EQ(hits[0].collider, nullptr);
    EXPECT_EQ(hits[0].gameObject(), nullptr);
    step();
    EXPECT_EQ(Physics::colliderCount(), 0u);
}

// Shapes at one distance come back in the order they were turned on, however many were turned
// off and on between (by the component or by its object) and however often the list was tidied.
TEST_F(PhysicsTest, EqualDistancesKeepTheOrderTheCollidersCameIn) {
    constexpr int kShapes = 48;
    std::vector<BoxCollider*> shapes;
    std::vector<std::string> model;  // the order they came in, as the casts must give it
    for (int i = 0; i < kShapes; ++i) {
        const std::string name = "s" + std::to_string(i);
        shapes.push_back(box(name.c_str(), {0, 0, 5}));
        model.push_back(name);
    }
    const Ray r({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(names(Physics::raycastAll(r)), model);
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        const int i = static_cast<int>(rng() % kShapes);
        BoxCollider* b = shapes[static_cast<size_t>(i)];
        const std::string& name = b->gameObject()->name();
        const bool on = std::find(model.begin(), model.end(), name) != model.end();
        // Most rounds turn one off: long runs of leaving, as a filter change gives.
        const bool turnOn = !on && rng() % 4 == 0;
        if (on == turnOn) continue;
        if (rng() % 2)
            b->setEnabled(turnOn);
        else
            b->gameObject()->setActive(turnOn);
        // The other switch stays on, so each shape is in the casts exactly when its last switch was on.
        if (turnOn) {
            b->setEnabled(true);
            b->gameObject()->setActive(true);
            model.push_back(name);
        } else {
            model.erase(std::find(model.begin(), model.end(), name));
        }
        ASSERT_EQ(names(Physics::raycastAll(r)), model) << "round " << round;
        ASSERT_EQ(Physics::colliderCount(), model.size()) << "round " << round;
    }
}

}  // namespace
