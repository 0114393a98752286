/*
 * Checks the camera's conversions against positions worked out by hand, then by round trips with
 * turned cameras and a partial viewport. Further tests cover which camera is found as main or for
 * a layer, the screen's refusal of bad sizes, and the view stamp. Tests that depend on pixels set
 * the screen resolution first, because aspect and pixel rect are read from it at each call.
 */
#include "platform/engine/Camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Screen.h"

using namespace engine;

namespace {

class CameraTest : public qbtest::EngineTest {};

// The camera is enabled as it is added, so the order of calls to this helper is the enable order
// that main() and allCameras() go by. The angles are in degrees.
Camera* makeCamera(const char* name, bool ortho, Vector3 pos, Vector3 euler) {
    auto* go = GameObject::create(name);
    go->transform()->setPosition(pos);
    go->transform()->setEulerAngles(euler);
    auto* cam = go->addComponent<Camera>();
    cam->orthographic = ortho;
    return cam;
}

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, OrthographicProjectionMatchesItsSizeAndTheScreen) {
    Screen::setResolution(800, 400);
    auto* cam = makeCamera("cam", true, {0, 0, -10}, {0, 0, 0});
    cam->orthographicSize = 5;
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // The view is 20 by 10 world units; the point (5, 2.5) is three quarters across.
    expectNear(cam->worldToViewportPoint({5, 2.5f, 0}), {0.75f, 0.75f, 10});
    // Three quarters of 800 and of 400 pixels.
    expectNear(cam->worldToScreenPoint({5, 2.5f, 0}), {600, 300, 10});
    // The bottom-left corner of the view. Its depth is 3 - (-10) = 13, and with an orthographic
    // camera that extra depth does not move x or y.
    expectNear(cam->worldToScreenPoint({-10, -5, 3}), {0, 0, 13});
    expectNear(cam->screenToWorldPoint({400, 200, 10}), {0, 0, 0});
}

TEST_F(CameraTest, ACameraDrawingIntoATextureTakesTheTexturesPixels) {
    Screen::setResolution(800, 400);
    auto* cam = makeCamera("cam", true, {0, 0, -10}, {0, 0, 0});
    cam->orthographicSize = 5;
    auto target = Camera::createRenderTexture("HeroBackground", 300, 300);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->name, "HeroBackground");
    EXPECT_EQ(target->kind(), AssetKind::Texture) << "a texture widget can show it";
    cam->targetTexture = target;
    // A square texture makes the view 10 by 10 world units instead of 20 by 10, so the point (5,
    // 5) below falls on its top-right corner, pixel (300, 300).
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    EXPECT_EQ(cam->pixelWidth(), 300);
    EXPECT_EQ(cam->pixelHeight(), 300);
    expectNear(cam->worldToScreenPoint({5, 5, 0}), {300, 300, 10});
    cam->targetTexture.reset();
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f) << "back on the screen";
}

TEST_F(CameraTest, PerspectiveProjectionNarrowsWithDistance) {
    Screen::setResolution(1000, 1000);
    auto* cam = makeCamera("cam", false, {0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90;  // half height equals the distance
    // At distance 4 the half height is 4, so 2 / 4 * 0.5 + 0.5 = 0.75 on both axes.
    expectNear(cam->worldToViewportPoint({2, 2, 4}), {0.75f, 0.75f, 4});
    expectNear(cam->worldToViewportPoint({4, -4, 4}), {1, 0, 4});
    // The right edge at depth 8 lies 8 units from the axis, twice as far as at depth 4.
    expectNear(cam->viewportToWorldPoint({1, 0.5f, 8}), {8, 0, 8});
}

struct RoundTripCase {
    const char* name;
    bool ortho;
    Vector3 pos, euler;
};
// GoogleTest finds this overload by its name and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ConversionsGoBackAndForth) {
    const auto& p = GetParam();
    Screen::setResolution(1280, 720);
    auto* cam = makeCamera(p.name, p.ortho, p.pos, p.euler);
    // The viewport is off centre and smaller than the screen, so a conversion that forgot the
    // rect's offset or size would fail the checks against the screen.
    cam->rect = Rect(0.25f, 0.1f, 0.5f, 0.8f);
    const Vector3 worlds[] = {{1, 2, 3}, {-4, 0.5f, 7}, {0, -3, 12}};
    for (const Vector3& w0 : worlds) {
        // The offsets are given in camera space with a positive z, then turned and moved with the
        // camera. That is why the viewport depth below must equal w0.z, however the camera is
        // tilted.
        Vector3 w = p.pos + cam->transform()->rotation() * w0;  // in front of the camera
        SCOPED_TRACE(::testing::Message() << w.x << "," << w.y << "," << w.z);
        Vector3 v = cam->worldToViewportPoint(w);
        EXPECT_NEAR(v.z, w0.z, 1e-3);
        expectNear(cam->viewportToWorldPoint(v), w);
        Vector3 s = cam->worldToScreenPoint(w);
        expectNear(cam->screenToWorldPoint(s), w);
        expectNear(cam->screenToViewportPoint(s), v);
        expectNear(cam->viewportToScreenPoint(v), s);
        // The ray through the screen point passes through the world point.
        Ray r = cam->screenPointToRay(s);
        Vector3 toW = w - r.origin;
        // The length of the offset along the ray. If the ray passes through the point, going that
        // far from its origin lands on it again; the near plane at 0.3 lies before all the points,
        // whose depths start at 3, so it must be positive.
        float along = glm::dot(toW, r.direction);
        EXPECT_GT(along, 0);
        expectNear(r.getPoint(along), w, 2e-3f);
    }
}

// The last argument names each instance after its case. GoogleTest needs these names to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cameras, CameraRoundTrip,
                         ::testing::Values(RoundTripCase{"orthoStraight", true, {0, 0, -10}, {0, 0, 0}},
                                           RoundTripCase{"orthoTopDown", true, {3, 20, 1}, {90, 0, 0}},
                                           RoundTripCase{"perspStraight", false, {0, 0, 0}, {0, 0, 0}},
                                           RoundTripCase{"perspTilted", false, {2, 5, -3}, {30, 45, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* ui = makeCamera("ui", true, {}, {});
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = makeCamera("a", false, {}, {});
    a->gameObject()->setTag("MainCamera");
    auto* b = makeCamera("b", false, {}, {});
    b->gameObject()->setTag("MainCamera");
    // Both a and b carry the tag; a was enabled first.
    EXPECT_EQ(Camera::main(), a);
    a->setEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabling a again gives it a later place than b, but b's object is inactive, so a is the only
    // candidate.
    a->setEnabled(true);
    EXPECT_EQ(Camera::main(), a);
    // The destroyed camera must drop out at once, before any frame has run; b is still inactive,
    // so no main camera is left.
    destroy(a->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{ui});
    step();
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, AllCamerasByDepthAndTheCameraForALayer) {
    auto* c1 = makeCamera("c1", false, {}, {});
    auto* c2 = makeCamera("c2", true, {}, {});
    auto* c3 = makeCamera("c3", true, {}, {});
    c1->depth = 2;
    c2->depth = -1;
    c3->depth = 2;
    // The lowest depth comes first; c1 and c3 tie at 2 and keep the order in which they were
    // enabled.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c2, c1, c3}));
    c2->cullingMask = 1u << 5;
    c1->cullingMask = 1u << 8;
    c3->cullingMask = Camera::kEverything;
    // The mask of c3 holds every layer, so it could serve layers 5 and 8 too, but c2 and c1 come
    // before it in the list. Only c3 holds layer 0.
    EXPECT_EQ(Camera::findForLayer(5), c2);
    EXPECT_EQ(Camera::findForLayer(8), c1);
    EXPECT_EQ(Camera::findForLayer(0), c3);
    // Layers outside 0 to 31 are refused before the mask is shifted.
    EXPECT_EQ(Camera::findForLayer(40), nullptr);
}

TEST_F(CameraTest, ScreenSizeIsSettableAndRefusesNonsense) {
    Screen::setResolution(640, 480);
    Screen::setDpi(200);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 480);
    // A refused size leaves the last good one in place and logs an error.
    Screen::setResolution(0, 100);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_TRUE(logs.contains("is not a screen size", LogLevel::Error));
    Screen::setDpi(-1);
    EXPECT_FLOAT_EQ(Screen::dpi(), 200);
    Engine::resetForTests();
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
}

// A view stamp stays while nothing the conversions read changes and moves with each thing
// that does; two cameras never hold the same stamp.
TEST_F(CameraTest, ViewStampMovesWithEachInputOfTheConversions) {
    struct Case {
        const char* name;
        std::function<void(Camera&)> change;
        // The size case needs an orthographic camera and the field of view case a perspective one,
        // since each kind ignores the other's setting and the point would not move.
        bool orthographic = false;  // the camera's kind before the change
    };
    const std::vector<Case> cases = {
        {"moved", [](Camera& c) { c.transform()->setPosition({1, 0, -10}); }},
        {"turned", [](Camera& c) { c.transform()->setEulerAngles({0, 15, 0}); }},
        {"its parent moved", [](Camera& c) { c.transform()->parent()->setPosition({0, 3, 0}); }},
        {"orthographic", [](Camera& c) { c.orthographic = true; }},
        {"orthographic size", [](Camera& c) { c.orthographicSize = 7; }, true},
        {"field of view", [](Camera& c) { c.fieldOfView = 35; }},
        {"aspect set", [](Camera& c) { c.setAspect(3); }},
        {"viewport", [](Camera& c) { c.rect = Rect(0, 0, 1, 0.5f); }},
        {"screen size", [](Camera&) { Screen::setResolution(720, 1280); }},
        {"render texture", [](Camera& c) { c.targetTexture = Camera::createRenderTexture("view", 300, 100); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The parent is there for the case that moves it: the camera's local position stays the
        // same and only its world matrix changes.
        auto* holder = GameObject::create("rig");
        Camera* cam = makeCamera("cam", k.orthographic, {0, 0, -10}, {});
        cam->transform()->setParent(holder->transform());
        const uint64_t first = cam->viewStamp();
        EXPECT_EQ(cam->viewStamp(), first);
        const Vector3 before = cam->worldToViewportPoint({1, 1, 0});
        k.change(*cam);
        const uint64_t second = cam->viewStamp();
        EXPECT_NE(second, first);
        EXPECT_EQ(cam->viewStamp(), second);
        // Each of them is an input: the same world point lands elsewhere.
        EXPECT_NE(cam->worldToViewportPoint({1, 1, 0}), before);
        Camera* other = makeCamera("other", false, {0, 0, -10}, {});
        EXPECT_NE(other->viewStamp(), second);
        destroy(holder);
        destroy(other->gameObject());
        // Undoes the screen size case, so that each camera starts from the same screen.
        Screen::resetForTests();
        step();
    }
    // The render texture's own size is read too.
    Camera* cam = makeCamera("cam", true, {}, {});
    cam->targetTexture = Camera::createRenderTexture("view", 300, 100);
    const uint64_t onTexture = cam->viewStamp();
    // The camera still points to the same texture, but its aspect falls from 3 to 1, and the stamp
    // compares the aspect rather than the pointer.
    cam->targetTexture->height = 300;
    EXPECT_NE(cam->viewStamp(), onTexture);
}

}  // namespace
