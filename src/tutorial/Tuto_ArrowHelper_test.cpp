/*
 * Exercises the finger and the panels against real templates, a real pool and a generated board,
 * moving time forward by hand. Most expectations are points on a timeline: step(n, dt) runs n
 * frames of dt seconds, and the sums must agree with the helper's rest, move and fade times. The
 * main fixture supplies a UI root, the templates and a component for the one-frame wait, while
 * tests of board paths build a zone as well. A second fixture starts without those registrations,
 * to check that the factories alone are enough for the registry.
 */
#include "tutorial/Tuto_ArrowHelper.h"

#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "board/BoardTestKit_test.h"
#include "board/Zone.h"
#include "board/ZoneController.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Tweens.h"
#include "tutorial/Tuto_Arrow.h"
#include "tutorial/Tuto_Templates.h"

namespace {

// The zone stays null until a test calls buildBoard, and cell() depends on it. The accessors ask
// the helper for the finger each time, so they follow a despawn or a newly made finger.
class TutoArrowHelperTest : public qbtest::EngineTest {
  protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        uiRoot = engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>()->transform();
        Tuto_Templates::registerTemplates();
        scene = engine::GameObject::create("Scene")->addComponent<engine::MonoBehaviour>();
    }
    gui::UIWidget* finger() const { return Tuto_ArrowHelper::arrow(); }
    // Includes inactive objects, as the sprite is switched off during the first frame of a board
    // path.
    gui::UISprite* sprite() const {
        return finger() ? finger()->gameObject()->getComponentInChildren<gui::UISprite>(true) : nullptr;
    }
    gui::UIFollowTarget* follow() const {
        return finger() ? finger()->gameObject()->getComponent<gui::UIFollowTarget>() : nullptr;
    }
    Tuto_Arrow* pulse() const {
        return finger() ? finger()->gameObject()->getComponentInChildren<Tuto_Arrow>(true) : nullptr;
    }
    // Searches the whole scene by name, inactive objects included, instead of asking the helper,
    // so an anchor that the helper has lost track of is still counted.
    static int anchorCount() {
        int n = 0;
        for (auto* go : engine::findObjectsOfType<engine::Transform>(true))
            if (go->gameObject()->name() == "arrowAnchor") ++n;
        return n;
    }
    // The board's cells from a real zone layout of side x side cells.
    void buildBoard(int side = 6) {
        qbtest::ContentBuilder content(tempDir() + "/db");
        content.rows("tbl_tile", {{{"tile_id", 175}, {"type", 1}, {"asset_key", "tile_field_175"}},
                                  {{"tile_id", 300}, {"type", 2}, {"asset_key", "tile_ice_300"}}});
        auto* db = DatabaseGManager::GetInstance();
        db->savingPath_db = content.folder();
        db->SetDBFileNames(content.fileNames());
        zone = engine::GameObject::create("ZoneController")->addComponent<ZoneController>();
        zone->gridTemplate = boardtest::tileTemplate();
        boardtest::LayoutShape shape;
        // The side decides which keys exist: 6 provides the index 5 that "1|5" needs, while 5
        // stops at 4.
        shape.mapWidth = shape.mapHeight = shape.activezone = side;
        Zone z;
        z.data = boardtest::layoutJson(shape).dump();
        auto layout = z.getParsedZoneDataDict();
        // A fatal assertion can only be used in a function returning void, which is why the zone
        // is left in a member instead of being returned.
        ASSERT_TRUE(layout);
        zone->init(*layout);
        std::vector<Grid*> deco;
        zone->generateGameZone(*layout, 1, deco);
    }
    // Where the anchor should be for a cell. The 2.5 repeats the offset in showArrow, so the two
    // must change together; at() throws for a key the board lacks.
    engine::Vector3 cell(const std::string& key) const {
        return zone->__Tuto__grids().at(key)->transform()->position() + engine::Vector3(0, 2.5f, 0);
    }
    engine::Transform* uiRoot = nullptr;
    engine::MonoBehaviour* scene = nullptr;
    ZoneController* zone = nullptr;
};

// The second show passes another parent, but a parent only matters when the finger is spawned. The
// tag and the local position do change, and that position is still relative to the first parent.
TEST_F(TutoArrowHelperTest, TheFingerIsMadeOnceAndKeepsItsFirstParent) {
    auto* scroll = engine::GameObject::create("ScrollView", uiRoot)->transform();
    Tuto_ArrowHelper::showArrow(scene, uiRoot, engine::Vector3(355, 237, 0), "362_8", false);
    engine::Ref<gui::UIWidget> first(finger());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), uiRoot);
    Tuto_ArrowHelper::hideArrow();
    EXPECT_FALSE(first->gameObject()->activeSelf());
    Tuto_ArrowHelper::showArrow(scene, scroll, engine::Vector3(368, -134, 0), "364_3", false);
    EXPECT_EQ(finger(), first.get());
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), uiRoot);
    auto view = Tuto_ArrowHelper::fingerView();
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.tag, "364_3");
    EXPECT_EQ(view.parent, uiRoot);
    EXPECT_EQ(view.localPosition, engine::Vector3(368, -134, 0));
    EXPECT_TRUE(view.pathKeys.empty());
}

// Goes from the rotated to the upright pose on the same sprite, so a value that the second pose
// failed to write would show up, such as the y scale staying at -1.
TEST_F(TutoArrowHelperTest, TheTwoPoses) {
    Tuto_ArrowHelper::showArrow(scene, uiRoot, engine::Vector3(460, -755, 0), "9.3.4", true);
    ASSERT_TRUE(sprite());
    auto* st = sprite()->transform();
    EXPECT_EQ(st->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(st->localScale(), engine::Vector3(1, -1, 1));
    // Compares the rotations themselves, since different Euler angles can describe the same one.
    EXPECT_TRUE(engine::math::sameRotation(st->localRotation(), engine::math::euler(0, 0, 90)));
    Tuto_ArrowHelper::showArrow(scene, uiRoot, engine::Vector3(-407, 533, 0), "5.10", false);
    EXPECT_EQ(st->localPosition(), engine::Vector3(45, -160, 0));
    EXPECT_EQ(st->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_TRUE(engine::math::sameRotation(st->localRotation(), engine::math::euler(0, 0, 0)));
}

// The tags repeat the helper's own list, so a change there has to be made here too.
TEST_F(TutoArrowHelperTest, TapTagsPulseAndOtherTagsStandStill) {
    for (const char* tag : {"5.10", "9.3.4", "onPanEnemyCameraBtnClick", "362_3", "362_8", "362_13", "363_3",
                            "363_8", "364_3"}) {
        SCOPED_TRACE(tag);
        Tuto_ArrowHelper::showArrow(scene, uiRoot, engine::Vector3(10, 20, 0), tag, false);
        ASSERT_TRUE(pulse());
        EXPECT_TRUE(tween::Tweens::isTweening(tween::TweenId(pulse()->arrow.get())));
        EXPECT_EQ(pulse()->arrow->localScale(), engine::Vector3(2, 2, 2));
        Tuto_ArrowHelper::hideArrow();
        // hideArrow kills tweens by the finger's id, and the pulse runs under another one. This
        // therefore checks that the pulse also ends when the finger is hidden.
        EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(pulse()->arrow.get())));
    }
    // "5.9" is in neither motion table, so 30 x 0.1 = 3 s must pass with no pulse, no anchor and
    // no change of position.
    Tuto_ArrowHelper::showArrow(scene, uiRoot, engine::Vector3(-288, 400, 0), "5.9", false);
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(pulse()->arrow.get())));
    step(30, 0.1f);
    EXPECT_EQ(finger()->transform()->localPosition(), engine::Vector3(-288, 400, 0));
    EXPECT_FALSE(follow()->enabled());
    EXPECT_EQ(anchorCount(), 0);
}

// The timeline for "1.4" is a rest until 0.3 s, a move until 1.3 s, a rest until 1.8 s and then
// the jump back. The checks fall inside these phases or at the arrival, and the last, at 1.9 s, is
// 0.1 s into the second round.
TEST_F(TutoArrowHelperTest, ABoardPathRestsMovesRestsAndJumpsBack) {
    buildBoard();
    Tuto_ArrowHelper::showArrow(scene, uiRoot, engine::Vector3(-288, 400, 0), "1.4", false);
    engine::GameObject* anchor = Tuto_ArrowHelper::pathAnchor();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->name(), "arrowAnchor");
    EXPECT_EQ(anchor->transform()->parent(), nullptr);
    const engine::Vector3 a = cell("2|2"), b = cell("3|2");
    // Read before any step, so it is showArrow itself that must place the anchor, not the first
    // update of the loop.
    EXPECT_EQ(anchor->transform()->position(), a);  // at once
    EXPECT_EQ(follow()->target.get(), anchor->transform());
    EXPECT_TRUE(follow()->enabled());
    // The finger shows one frame later, in place.
    EXPECT_FALSE(sprite()->gameObject()->activeSelf());
    step(1, 0.1f);
    EXPECT_TRUE(sprite()->gameObject()->activeSelf());
    // Positions are compared with a tolerance because steps of 0.1 s add up with rounding errors.
    auto near = [](const engine::Vector3& p, const engine::Vector3& q) { return glm::length(p - q) < 1e-3f; };
    EXPECT_TRUE(near(anchor->transform()->position(), a));  // 0.1 s: resting
    step(1, 0.1f);
    EXPECT_TRUE(near(anchor->transform()->position(), a));  // 0.2 s
    step(6, 0.1f);
    // The move began at 0.3 s and lasts 1 s, so at 0.8 s it is (0.8 - 0.3) / 1.0 = 0.5 of the way.
    EXPECT_TRUE(near(anchor->transform()->position(), (a + b) * 0.5f));  // 0.8 s: half way
    step(5, 0.1f);
    EXPECT_TRUE(near(anchor->transform()->position(), b));  // 1.3 s: arrived
    step(4, 0.1f);
    EXPECT_TRUE(near(anchor->transform()->position(), b));  // 1.7 s: resting at the end
    step(2, 0.1f);
    EXPECT_TRUE(near(anchor->transform()->position(), a));  // 1.9 s: back at the start
    auto view = Tuto_ArrowHelper::fingerView();
    EXPECT_EQ(view.pathKeys, (std::vector<std::string>{"2|2", "3|2"}));
    EXPECT_EQ(view.tag, "1.4");
}

TEST_F(TutoArrowHelperTest, AMissingCellIsLoggedAndSkipped) {
    buildBoard(5);  // no cells with a 5 in them
    Tuto_ArrowHelper::showArrow(scene, uiRoot, engine::Vector3(0, 0, 0), "364_2", false);
    // Of the six keys of "364_2" just "2|5" and "1|5" lie outside a board of side 5, hence two
    // errors.
    EXPECT_EQ(logs.count("the board has no cell", engine::LogLevel::Error), 2);
    EXPECT_TRUE(logs.contains("\"2|5\""));
    EXPECT_TRUE(logs.contains("\"1|5\""));
    engine::GameObject* anchor = Tuto_ArrowHelper::pathAnchor();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->transform()->position(), cell("2|4"));
    // The rest of the path runs without the missing cells: 0.3 s rest, then to "1|4".
    step(13, 0.1f);
    EXPECT_LT(glm::length(anchor->transform()->position() - cell("1|4")), 1e-3f);
}

TEST_F(TutoArrowHelperTest, RetriesLeaveOneAnchorAndOneLoopAndAHideLeavesNone) {
    buildBoard();
    // A baseline taken before the shows, so that tweens unrelated to the finger do not disturb the
    // counts.
    const size_t before = tween::Tweens::activeCount();
    // Three paths in a row with no hide between them: each show has to release the anchor and loop
    // of the one before.
    for (const char* tag : {"1.4", "4.1", "362_8.2"})
        Tuto_ArrowHelper::showArrow(scene, uiRoot, {}, tag, false);
    step();
    EXPECT_EQ(anchorCount(), 1);
    // These tags do not pulse, so the one extra tween is the loop of the last path.
    EXPECT_EQ(tween::Tweens::activeCount(), before + 1);
    EXPECT_EQ(Tuto_ArrowHelper::fingerView().pathKeys,
              (std::vector<std::string>{"1|5", "1|3", "1|1", "5|1"}));
    Tuto_ArrowHelper::hideArrow();
    step();
    EXPECT_EQ(anchorCount(), 0);
    EXPECT_EQ(tween::Tweens::activeCount(), before);
    EXPECT_FALSE(Tuto_ArrowHelper::fingerView().shown);
    // despawn does the same
    Tuto_ArrowHelper::showArrow(scene, uiRoot, {}, "4.1", false);
    Tuto_ArrowHelper::despawnArrow();
    step();
    EXPECT_EQ(anchorCount(), 0);
    EXPECT_EQ(finger(), nullptr);
}

// Cleaning up with nothing shown is a legal call, so it must not log an error either. A null panel
// means all panels, here an empty list.
TEST_F(TutoArrowHelperTest, HideAndDespawnBeforeAnyShowDoNothing) {
    Tuto_ArrowHelper::hideArrow();
    Tuto_ArrowHelper::despawnArrow();
    Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
    EXPECT_EQ(finger(), nullptr);
    EXPECT_FALSE(Tuto_ArrowHelper::fingerView().shown);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
}

TEST_F(TutoArrowHelperTest, AFingerDestroyedByASceneLoadReadsNoneAndTheNextShowMakesANewOne) {
    // The new scene brings its own UI root, because the load destroys the fixture's one along with
    // the finger under it.
    engine::SceneManager::registerScene("TutoArrowNext", [](const engine::Scene&) {
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    });
    Tuto_ArrowHelper::showArrow(scene, uiRoot, {}, "362_8", false);
    engine::Ref<gui::UIWidget> old(finger());
    ASSERT_TRUE(old);
    engine::SceneManager::loadScene("TutoArrowNext");
    step(2);
    // The test's own Ref must turn empty too, which shows that the object is really gone and not
    // merely forgotten by the helper.
    EXPECT_FALSE(old);
    EXPECT_EQ(finger(), nullptr);
    auto* newRoot = gui::UIRoot::first()->transform();
    // No component is passed, and none is needed: only a board path has a frame to wait for, and
    // "362_13" is a tap tag. As this finger is newly made, the new parent takes effect.
    Tuto_ArrowHelper::showArrow(nullptr, newRoot, engine::Vector3(1, 2, 0), "362_13", false);
    ASSERT_TRUE(finger());
    EXPECT_EQ(finger()->transform()->parent(), newRoot);
}

TEST_F(TutoArrowHelperTest, AMissingFingerTemplateIsLoggedAndNothingIsShown) {
    // The reset drops the templates registered in SetUp along with the helper's state, so the root
    // is built again and the logs are emptied before counting.
    engine::Engine::resetForTests();
    uiRoot = engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>()->transform();
    QB_Setting::SHOW_DEBUG_LOG = true;
    logs.clear();
    Tuto_ArrowHelper::showArrow(nullptr, uiRoot, {}, "362_8", false);
    EXPECT_EQ(finger(), nullptr);
    EXPECT_EQ(logs.count("no template \"TutoArrow\"", engine::LogLevel::Error), 1) << logs.dump();
    // "362" is in the panel table, so this failure comes from the template lookup and not from an
    // unknown tag.
    EXPECT_EQ(Tuto_ArrowHelper::showBlackOrArrowPanel("362"), nullptr);
    EXPECT_EQ(logs.count("no template \"Tuto_BlockTouchPanel_362\"", engine::LogLevel::Error), 1);
}

// Nothing is hidden between the rounds, which is why six panels are still listed at the end.
TEST_F(TutoArrowHelperTest, EachPanelTagShowsItsTemplateFadingIn) {
    const std::pair<const char*, const char*> table[] = {
        {"362", "Tuto_BlockTouchPanel_362"}, {"362_1", "Tuto_BlockTouchPanel_362_1"},
        {"4.1", "Tuto_BlockTouchPanel_4_1"}, {"4.2", "Tuto_BlockTouchPanel_4_2"},
        {"5.10", "Tuto_BlackPanel_5_10"},    {"9.3.2", "Tuto_BlackPanel_9_3_2"}};
    for (const auto& [tag, name] : table) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(Tuto_ArrowHelper::panelTemplateFor(tag), name);
        engine::Transform* p = Tuto_ArrowHelper::showBlackOrArrowPanel(tag);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->gameObject()->name(), name);
        EXPECT_EQ(p->parent(), uiRoot);
        auto* panel = p->gameObject()->getComponent<gui::UIPanel>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->alpha(), 0);
        // 4 x 0.1 = 0.4 s is half of the 0.8 s fade, so alpha is 0.5; four more steps complete it.
        step(4, 0.1f);
        EXPECT_NEAR(panel->alpha(), 0.5f, 1e-3);
        step(4, 0.1f);
        EXPECT_NEAR(panel->alpha(), 1, 1e-3);
    }
    EXPECT_EQ(Tuto_ArrowHelper::panels().size(), 6u);
    // An unknown tag fails at the table and returns before a template is looked for.
    EXPECT_EQ(Tuto_ArrowHelper::showBlackOrArrowPanel("5.11"), nullptr);
    EXPECT_TRUE(logs.contains("no panel for the tag \"5.11\""));
}

TEST_F(TutoArrowHelperTest, HidingOnePanelLeavesTheOthers) {
    engine::Transform* a = Tuto_ArrowHelper::showBlackOrArrowPanel("362");
    engine::Transform* b = Tuto_ArrowHelper::showBlackOrArrowPanel("9.3.2");
    // One second outlasts the 0.8 s fade-in, so both panels are at full alpha before one of them
    // is hidden.
    step(10, 0.1f);
    Tuto_ArrowHelper::hideBlackOrArrowPanel(a);
    // Checked before any step: the panel leaves the list when its fade starts, not when it ends.
    EXPECT_EQ(Tuto_ArrowHelper::panels(), std::vector<engine::Transform*>{b});
    step(10, 0.1f);
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    EXPECT_FALSE(pool->isSpawned(a));
    EXPECT_TRUE(pool->isSpawned(b));
    // Fades are stopped and started per rect, so the other panel's alpha must not have moved.
    EXPECT_EQ(b->gameObject()->getComponent<gui::UIPanel>()->alpha(), 1);
}

// Shows the same tag twice, which must give two separate instances, and both must go when no panel
// is named.
TEST_F(TutoArrowHelperTest, HidingAllFadesEveryPanelAndReturnsThemAfterTheFade) {
    engine::Transform* a = Tuto_ArrowHelper::showBlackOrArrowPanel("4.1");
    engine::Transform* b = Tuto_ArrowHelper::showBlackOrArrowPanel("4.1");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    step(10, 0.1f);
    Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
    EXPECT_TRUE(Tuto_ArrowHelper::panels().empty());
    step(4, 0.1f);
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    for (auto* p : {a, b}) {
        EXPECT_NEAR(p->gameObject()->getComponent<gui::UIPanel>()->alpha(), 0.5f, 1e-3);
        // Half way through the fade the panels are already off the list but must still be out of
        // the pool; they return only when the fade completes.
        EXPECT_TRUE(pool->isSpawned(p));
    }
    step(4, 0.1f);
    for (auto* p : {a, b}) EXPECT_FALSE(pool->isSpawned(p));
}

}  // namespace

namespace {

// Has no SetUp of its own, so the templates that the other fixture registers are absent here and
// the test has to begin with the factories.
class TutoArrowTemplatesTest : public qbtest::EngineTest {};

TEST_F(TutoArrowTemplatesTest, TheClientsFactoriesReachTheRegistryByName) {
    // As the client does it: factories first, the registry when the first scene makes it.
    Tuto_Templates::registerFactories();
    auto* registry = TemplateGManager::GetInstance();
    ASSERT_TRUE(registry);
    std::vector<std::string> names = Tuto_Templates::battlePanelNames();
    names.push_back("TutoArrow");
    names.push_back("TutoStartUpPopup");
    for (const auto& name : names) {
        // Two separate conditions: the name must be recognised as built in, and the registry must
        // be able to deliver a template for it.
        EXPECT_TRUE(TemplateGManager::isBuiltInTemplateName(name)) << name;
        EXPECT_TRUE(registry->getTemplate<engine::PoolTemplate>(name)) << name;
    }
    // The finger's parts.
    auto* go = engine::Templates::instantiate("TutoArrow");
    ASSERT_TRUE(go);
    // The widget must sit on the root itself, since showArrow looks there and gives back an
    // instance without one.
    EXPECT_TRUE(go->getComponent<gui::UIWidget>());
    auto* follow = go->getComponent<gui::UIFollowTarget>();
    ASSERT_TRUE(follow);
    EXPECT_FALSE(follow->enabled());
    auto* arrow = go->getComponentInChildren<Tuto_Arrow>(true);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->duration, 0.5f);
    EXPECT_TRUE(arrow->sprite());
    // showArrow poses the first sprite it finds under the finger, while the pulse belongs to
    // Tuto_Arrow. Both must mean the same sprite, or the pose and the motion would act on
    // different objects.
    EXPECT_EQ(go->getComponentInChildren<gui::UISprite>(true), arrow->sprite());
}

}  // namespace
