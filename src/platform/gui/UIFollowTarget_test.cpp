// A UI object following a world object through two cameras.
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIFollowTarget.h"

using engine::GameObject;
using namespace gui;

namespace {

class FollowTest : public qbtest::EngineTest {
protected:
    // orthographicSize is half the height of the view. Standing at z = -10, the camera has the
    // objects at z = 0 in front of it. The mask holds the one bit of its layer (1 << 5 = 32 for
    // layer 5), which is what the search by layer goes by.
    engine::Camera* camera(const std::string& name, float size, int layer) {
        auto* go = GameObject::create(name);
        go->transform()->setPosition({0, 0, -10});
        auto* c = go->addComponent<engine::Camera>();
        c->orthographic = true;
        c->orthographicSize = size;
        c->cullingMask = 1u << layer;
        return c;
    }
};

TEST_F(FollowTest, FollowsThroughBothCamerasAndHidesOutOfView) {
    engine::Camera* game = camera("game", 5, 0);   // 10 units tall
    engine::Camera* ui = camera("ui", 1, 5);       // 2 units tall
    auto* target = GameObject::create("hero");
    // In the viewport this is (2.5 + 5) / 10 = 0.75, and in the UI view -1 + 0.75 * 2 = 0.5, the y
    // expected below.
    target->transform()->setPosition({0, 2.5f, 0});  // three quarters up the view
    auto* marker = GameObject::create("marker");
    // The marker's layer leads start() to the UI camera, while the target stays on the layer of
    // the game camera.
    marker->setLayer(5);
    // The follower switches children, not its own object, so the hiding is checked on this icon.
    auto* icon = GameObject::create("icon", marker->transform());
    auto* follow = marker->addComponent<UIFollowTarget>();
    follow->target = target->transform();
    std::vector<bool> changes;
    follow->onChange = [&](bool v) { changes.push_back(v); };

    step();  // start finds the cameras by layer
    EXPECT_EQ(follow->gameCamera.get(), game);
    EXPECT_EQ(follow->uiCamera.get(), ui);
    EXPECT_TRUE(follow->isVisible());
    EXPECT_NEAR(marker->transform()->position().y, 0.5f, 1e-4);
    // The placement sets z to 0 in the parent's space, whatever the depth of the UI camera.
    EXPECT_NEAR(marker->transform()->position().z, 0, 1e-4);

    // The viewport y becomes (50 + 5) / 10 = 5.5, outside [0, 1].
    target->transform()->setPosition({0, 50, 0});  // far above the view
    step();
    EXPECT_FALSE(follow->isVisible());
    EXPECT_FALSE(icon->activeSelf());
    target->transform()->setPosition({0, 0, 0});
    step();
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_NEAR(marker->transform()->position().y, 0, 1e-4);
    // The first true comes from the first update: visibility starts out unknown, so even "in view"
    // is a change then.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

    // A destroyed target leaves the marker where it was.
    engine::destroy(target);
    // The reference to the target is empty now, so the update returns before it places or hides
    // anything.
    step();
    EXPECT_NEAR(marker->transform()->position().y, 0, 1e-4);
}


// An update with nothing changed places nothing; each input that does change (the target's
// or the cameras' placement and projection, the viewports, the screen and render textures
// the aspects come from, the parent, the object moved from where the last placement put it,
// another target or camera, a time switched off) is seen: the marker lands where a follower
// made afresh lands.
TEST_F(FollowTest, EveryInputOfThePlacementIsSeen) {
    using Change = std::function<void(engine::Camera& game, engine::Camera& ui, GameObject& holder,
                                      GameObject& target, GameObject& panel, GameObject& marker,
                                      UIFollowTarget& follow)>;
    // One input changed on its own, so a change the follower overlooks fails under that input's
    // name.
    struct Case {
        const char* name;
        bool moves;  // whether the change moves the marker
        Change change;
        // Before the first placement: the state the change starts from.
        std::function<void(engine::Camera& game, engine::Camera& ui)> prepare = nullptr;
    };
    // An orthographic view does not depend on the field of view, so those cases have to start from
    // a perspective camera.
    const auto perspectiveGame = [](engine::Camera& g, auto&) { g.orthographic = false; };
    const auto perspectiveUi = [](auto&, engine::Camera& u) { u.orthographic = false; };
    // The UI camera's aspect no longer follows the screen, so a new screen size changes
    // the game camera's only (both following it would cancel out).
    const auto uiAspectSet = [](auto&, engine::Camera& u) { u.setAspect(16.0f / 9.0f); };
    // For the resize case: the texture stays the same object and only its width changes, so
    // comparing the texture's pointer would not be enough to notice it.
    const auto gameOnTexture = [](engine::Camera& g, auto&) {
        g.targetTexture = engine::Camera::createRenderTexture("game view", 512, 512);
    };
    const std::vector<Case> cases = {
        {"target moves", true, [](auto&, auto&, auto&, GameObject& t, auto&, auto&, auto&) {
             t.transform()->setLocalPosition({1.5f, 0, 0});
         }},
        {"target's parent moves", true, [](auto&, auto&, GameObject& h, auto&, auto&, auto&, auto&) {
             // The target's local position stays as it is; only its world placement changes,
             // through the parent.
             h.transform()->setPosition({0, 2, 0});
         }},
        {"game camera moves", true, [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) {
             g.transform()->setPosition({0.5f, 0, -10});
         }},
        {"game camera turns", true, [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) {
             g.transform()->setEulerAngles({0, 0, 10});
         }},
        {"game camera zooms", true, [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) {
             // The target's y of 1 goes from (1 + 5) / 10 = 0.6 to (1 + 4) / 8 = 0.625 in the
             // viewport, which takes the marker's world y from 0.2 to 0.25.
             g.orthographicSize = 4;
         }},
        {"game camera's aspect", true, [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) {
             g.setAspect(2.5f);
         }},
        {"game camera goes perspective", true, [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) {
             g.orthographic = false;
         }},
        {"game camera's field of view", true,
         [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) { g.fieldOfView = 40; }, perspectiveGame},
        {"game camera's viewport", true,
         [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) { g.rect = engine::Rect(0, 0, 0.5f, 1); }},
        {"game camera's aspect set back to the screen's", true,
         [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) { g.resetAspect(); },
         [](engine::Camera& g, auto&) { g.setAspect(1); }},
        {"the screen's size", true,
         [](auto&, auto&, auto&, auto&, auto&, auto&, auto&) { engine::Screen::setResolution(1000, 1000); },
         uiAspectSet},
        {"game camera draws into a texture", true,
         [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) {
             // A square texture replaces the screen as the source of the camera's aspect.
             g.targetTexture = engine::Camera::createRenderTexture("game view", 512, 512);
         }},
        {"game camera's texture resized", true,
         [](engine::Camera& g, auto&, auto&, auto&, auto&, auto&, auto&) { g.targetTexture->width = 1024; },
         gameOnTexture},
        {"ui camera moves", true, [](auto&, engine::Camera& u, auto&, auto&, auto&, auto&, auto&) {
             u.transform()->setPosition({0.2f, 0, -10});
         }},
        {"ui camera zooms", true, [](auto&, engine::Camera& u, auto&, auto&, auto&, auto&, auto&) {
             // A viewport y of 0.6 now lies at -2 + 0.6 * 4 = 0.4 in the world instead of 0.2.
             u.orthographicSize = 2;
         }},
        {"ui camera's aspect", true, [](auto&, engine::Camera& u, auto&, auto&, auto&, auto&, auto&) {
             u.setAspect(0.5f);
         }},
        {"ui camera's field of view", true,
         [](auto&, engine::Camera& u, auto&, auto&, auto&, auto&, auto&) { u.fieldOfView = 75; }, perspectiveUi},
        {"ui camera's viewport", true,
         [](auto&, engine::Camera& u, auto&, auto&, auto&, auto&, auto&) { u.rect = engine::Rect(0.25f, 0, 0.5f, 1); }},
        {"parent moves", true, [](auto&, auto&, auto&, auto&, GameObject& p, auto&, auto&) {
             // The marker has to stay at the same world point, so its local position shifts the
             // other way: x by -0.2 and y by +0.2. The test compares local positions, hence this
             // counts as a move.
             p.transform()->setPosition({0.3f, -0.2f, 0});
         }},
        {"parent scales", true, [](auto&, auto&, auto&, auto&, GameObject& p, auto&, auto&) {
             // Twice the scale halves the local position for the same world point: y goes from 0.2
             // to 0.1.
             p.transform()->setLocalScale({2, 2, 1});
         }},
        {"marker moved by someone else", false, [](auto&, auto&, auto&, auto&, auto&, GameObject& m, auto&) {
             // No camera, target or parent changes here. Only the comparison of the local position
             // with the one last placed can notice this, and the marker must go back.
             m.transform()->setLocalPosition({0.7f, 0.7f, 0});
         }},
        {"marker under another parent", true, [](auto&, auto&, auto&, auto&, auto&, GameObject& m, auto&) {
             auto* other = GameObject::create("other");
             other->setLayer(5);
             other->transform()->setPosition({-0.4f, 0.1f, 0});
             m.transform()->setParent(other->transform(), false);
         }},
        {"another target", true, [](auto&, auto&, auto&, auto&, auto&, auto&, UIFollowTarget& f) {
             auto* other = GameObject::create("other target");
             other->transform()->setPosition({-2, -1, 0});
             f.target = other->transform();
         }},
        {"follower switched off while the target moves, then on", true,
         [this](auto&, auto&, auto&, GameObject& t, auto&, GameObject& m, UIFollowTarget& f) {
             const engine::Vector3 at = m.transform()->localPosition();
             // While it is off no update runs, so the change must be found later by comparing with
             // the last placement.
             f.setEnabled(false);
             t.transform()->setLocalPosition({-1, 0.5f, 0});
             step();
             EXPECT_EQ(m.transform()->localPosition(), at);  // off: left where it was
             f.setEnabled(true);
             step();
         }},
        {"another game camera", true, [](auto&, auto&, auto&, auto&, auto&, auto&, UIFollowTarget& f) {
             auto* go = GameObject::create("other game");
             go->transform()->setPosition({1, 1, -10});
             auto* c = go->addComponent<engine::Camera>();
             c->orthographic = true;
             c->orthographicSize = 5;
             // It draws no layer, so a search by layer would not pick it; it takes part only
             // because it is assigned directly.
             c->cullingMask = 0;
             f.gameCamera = c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Camera* game = camera("game", 5, 0);
        engine::Camera* ui = camera("ui", 1, 5);
        auto* holder = GameObject::create("holder");
        // With the target at local (1, 0, 0) the world position is (1, 1, 0), off the centre on
        // both axes. A target in the middle would stay there under a zoom or a new aspect, and
        // those cases would show nothing.
        holder->transform()->setPosition({0, 1, 0});
        auto* target = GameObject::create("hero", holder->transform());
        target->transform()->setLocalPosition({1, 0, 0});
        auto* panel = GameObject::create("panel");
        panel->setLayer(5);
        panel->transform()->setPosition({0.1f, 0, 0});
        auto* marker = GameObject::create("marker", panel->transform());
        marker->setLayer(5);
        auto* follow = marker->addComponent<UIFollowTarget>();
        follow->target = target->transform();
        // Set by hand, because updatePosition() is called directly below, before a frame has run
        // start().
        follow->gameCamera = game;
        follow->uiCamera = ui;
        if (c.prepare) c.prepare(*game, *ui);
        follow->updatePosition();
        // The first call places the marker and the second finds nothing changed, so the change
        // that follows meets a follower already in its skipping state.
        follow->updatePosition();
        const engine::Vector3 before = marker->transform()->localPosition();

        c.change(*game, *ui, *holder, *target, *panel, *marker, *follow);
        // Read between the change and the update, for the case in which the change itself moves
        // the marker.
        const engine::Vector3 changed = marker->transform()->localPosition();
        follow->updatePosition();
        const engine::Vector3 after = marker->transform()->localPosition();
        // Out of view the marker is not placed at all, and the comparisons below would say nothing
        // about the placement.
        EXPECT_TRUE(follow->isVisible());

        // A follower made now, under the same parent, with the same target and cameras.
        auto* twin = GameObject::create("twin", marker->transform()->parent());
        twin->setLayer(5);
        auto* fresh = twin->addComponent<UIFollowTarget>();
        fresh->target = follow->target;
        fresh->gameCamera = follow->gameCamera;
        fresh->uiCamera = follow->uiCamera;
        fresh->updatePosition();
        const engine::Vector3 expected = twin->transform()->localPosition();
        // Compared exactly, without a tolerance: the same inputs go through the same arithmetic.
        EXPECT_EQ(after, expected);
        // Where the marker itself was pushed to (0.7, 0.7), the correct result equals the earlier
        // position, so the check is that it left the pushed one.
        if (c.moves)
            EXPECT_NE(after, before);
        else
            EXPECT_NE(after, changed);
        // The cameras go before the next case creates its own pair, and the screen's size is put
        // back because one case changes it.
        engine::destroy(game->gameObject());
        engine::destroy(ui->gameObject());
        engine::Screen::resetForTests();
        step();
    }
}

}  // namespace
