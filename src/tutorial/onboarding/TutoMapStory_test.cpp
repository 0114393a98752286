/*
 * Runs the tutorial map's second visit, phase "4.1", with a story character built in code, so that
 * its event names and times are known to the tests. The fixture registers that character as the
 * story template and opens a bundle of effects, both before a test enters the map. One test
 * follows the chain from animation "2.1" through the summon to the hero choice; the others check
 * how a loop reports its end and what the skip button does. They advance time by fixed frames and
 * read the result from the controller, the layer stack and the log.
 */
#include "tutorial/onboarding/Tuto_MapSceneTestKit_test.h"

#include <cmath>

#include "battle/InGame_Hero.h"
#include "battle/cutscene/FXLManager.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIScrollView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "tutorial/onboarding/ChooseStartHeroLayer.h"
#include "tutorial/onboarding/Tuto_GachaLayer.h"
#include "ui/Layer.h"

using tutomapkit::TutoMapSceneTest;

namespace {

// The story character: its animations carry the event table, and the bone "Gfxhelper".
std::shared_ptr<skeleton::SkeletonData> tutoMapStoryData() {
    auto d = std::make_shared<skeleton::SkeletonData>();
    d->name = "tutorial_story";
    d->width = 100;
    d->height = 200;
    d->addBone("root");
    d->addBone("Gfxhelper", "root", 10, 80);
    auto ev = [](const char* name, float t) {
        skeleton::Event e;
        e.name = name;
        e.time = t;
        return e;
    };
    // The events lie 0.1 s apart, so their order can be told at frames of 0.05 s. The unknown one
    // at 0.7 comes well before the end at 2.0: the story has to pass over it to reach "2.1loop".
    d->addAnimation("2.1", 2.0f,
                    {ev("event00_zoomout", 0.1f), ev("play_gfx00", 0.2f), ev("event01_cammove", 0.3f),
                     ev("event02_enemyicon", 0.4f), ev("play_gfx01", 0.5f), ev("", 0.6f), ev("no_such_event", 0.7f)});
    d->addAnimation("2.1loop", 1.0f);
    d->addAnimation("2.2", 1.0f, {ev("event03_cammove", 0.3f), ev("play_gfx04", 0.5f)});
    d->addAnimation("2.2loop", 1.0f);
    d->addAnimation("2.5loop", 1.0f);
    return d;
}

// Counts the effect anchors under the skip button's parent. It gives -1 when there is no
// controller or button, so a lost scene cannot be mistaken for a scene with no anchors left.
int tutoMapStoryAnchors() {
    int n = 0;
    engine::Transform* root = nullptr;
    if (auto* c = tutomapkit::sceneController())
        if (c->skipBtn) root = c->skipBtn->transform()->parent();
    if (!root) return -1;
    for (auto* t : root->gameObject()->getComponentsInChildren<engine::Transform>(true))
        if (t->gameObject()->name() == "boneAnchor" && t->gameObject()) ++n;
    return n;
}

class TutoMapStoryTest : public TutoMapSceneTest {
protected:
    void SetUp() override {
        TutoMapSceneTest::SetUp();
        // The real summon and start-hero screens, with their candidates and effects.
        heroTable({{1, 1}, {9, 2}, {13, 3}, {5, 4}});
        // Registered before the map is entered, so the map builds its story character from here.
        // Each instance gets its own skeleton data.
        engine::Templates::registerTemplate(Tuto_MapSceneController::StoryTemplateName, [](engine::GameObject* root) {
            // The model stands under the template's root, which walks with the map.
            engine::GameObject::create("story", root->transform())
                ->addComponent<skeleton::SkeletonAnimation>(tutoMapStoryData());
        });
        // Holds effects only; the model comes from the template above.
        engine::AssetBundleWriter w;
        for (const char* fx : {"GFX0063", "GFX0066", "GFX0067", "GFX0060", "GFX0061"})
            w.addParticleEffect(FXLManager::assetKeyOf(fx), 0.5f);
        ASSERT_EQ(qbtest::openBundle(w, tempDir(), "tuto_map_fx.bundle"), "");
    }
};

}  // namespace

TEST_F(TutoMapStoryTest, TheSecondVisitPlaysTheStoryIntoTheSummonAndTheHeroChoice) {
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    ASSERT_TRUE(c->characterSkeleton());
    UI_DistrictNode* neighbour = c->districtNode(3);
    ASSERT_TRUE(neighbour);
    // The "4.1" reveal keeps the battle neighbour without an icon.
    EXPECT_EQ(neighbour->iconType(), UI_DistrictNode::DistrictIconType::Null);
    // Kept before any pan, because the final view is checked relative to it: the half-way pan and
    // the pan back cancel out, and the move to district 5 leaves x0 - 350.
    const float x0 = c->scrollView->transform()->localPosition().x;
    ASSERT_TRUE(stepUntil([&] { return c->_playingAnimation == "2.1"; }, 100, 0.05f));
    EXPECT_FLOAT_EQ(c->characterSkeleton()->transform()->localScale().x, Tuto_MapSceneController::StoryScale);
    // The events: the enemy icon, the half-way pan, the effects on the bone.
    ASSERT_TRUE(stepUntil([&] { return neighbour->iconType() == UI_DistrictNode::DistrictIconType::Enemy; }, 40,
                          0.05f));
    // "play_gfx00" fires at 0.2 and the icon at 0.4, so at least one effect has been given its
    // anchor by now.
    EXPECT_GT(tutoMapStoryAnchors(), 0);
    // "2.1" ends: "2.1loop" and dialog "5.9".
    ASSERT_TRUE(closeDialogWhenShown()) << logs.dump();
    EXPECT_TRUE(logged("onAnimationEventTrigger: no_such_event"));
    // "2.2" plays, its pan brings the view back, then "2.2loop" and the summon, whose end
    // starts the move to district 5 and dialog "5.12.1".
    ASSERT_TRUE(stepUntil([&] { return tutomapkit::layerOnStack<Tuto_GachaLayer>() != nullptr; }, 200, 0.05f))
        << logs.dump();
    // Dialog "5.12.1" is read through as the player would.
    ASSERT_TRUE(stepUntil(
        [&] {
            // The predicate acts as well as tests: each frame it closes the dialog on show, for up
            // to 400 frames or 20 s, until the hero choice is on the stack.
            closeDialog();
            return tutomapkit::layerOnStack<ChooseStartHeroLayer>() != nullptr;
        },
        400, 0.05f))
        << logs.dump();
    EXPECT_NEAR(c->scrollView->transform()->localPosition().x, x0 - 350.0f, 0.01f);
    EXPECT_EQ(c->_playingAnimation, "2.5loop");
    EXPECT_EQ(c->characterTransform()->localPosition(), c->districtNode(5)->transform()->localPosition());
    EXPECT_FALSE(c->skipBtn->gameObject()->activeSelf());
    EXPECT_TRUE(logged("TrackType : User, step : 9<"));
    EXPECT_TRUE(logged("TrackType : User, step : 10<"));
    // Every effect went back to its pool, and its anchor with it.
    step(40, 0.05f);
    // Two seconds after the choice opened, zero means that the scene is still there and its
    // anchors are gone.
    EXPECT_EQ(tutoMapStoryAnchors(), 0);
}

TEST_F(TutoMapStoryTest, ALoopingAnimationReportsItsEndOnce) {
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    // Stops the story, which would otherwise play animations of its own and add to the completions
    // counted below. The log is cleared for the same reason.
    c->stopAllRoutines();
    logs.clear();
    c->playAnimation("2.5loop", true, false);
    step(80, 0.05f);  // four passes
    int completions = 0;
    for (const auto& e : logs.entries())
        if (e.text == "onAnimationCompleteTrigger") ++completions;
    // The animation lasts 1 s and runs for 4 s, so a report on each pass would give about four.
    EXPECT_EQ(completions, 1);
    // "2.9" is not in the story data: the call has to log that and return.
    c->playAnimation("2.9", false, false);
    EXPECT_TRUE(logged("animation name not found"));
}

TEST_F(TutoMapStoryTest, SkipInTheSecondVisitOpensTheHeroChoice) {
    struct Case {
        int district;
        bool moves;
    };
    // From district 2 the skip still has the move to do, so the character is replaced and the view
    // ends at x0 - 350. From 8 both stay as they were.
    for (const Case& k : {Case{2, true}, Case{8, false}}) {
        SCOPED_TRACE(k.district);
        GoogleAnalyticsGManager::clearSentEvents();
        // Events and log are emptied for each case, or the second would pass on what the first one
        // left.
        logs.clear();
        setPhase("4.1", Tuto_Data::Finished_DEMO);
        Tuto_MapSceneController* c = enter();
        ASSERT_TRUE(c) << logs.dump();
        // Set by hand after entering, so the skip sees the district of this case without the story
        // being played up to it.
        c->inGameData->currentDistrictId = k.district;
        engine::Transform* before = c->characterTransform();
        const float x0 = c->scrollView->transform()->localPosition().x;
        c->onSkipBtnClick();
        step(20, 0.05f);
        ASSERT_TRUE(tutomapkit::layerOnStack<ChooseStartHeroLayer>());
        EXPECT_EQ(LayerController::GetInstance()->currentLayer.get(), tutomapkit::layerOnStack<ChooseStartHeroLayer>());
        EXPECT_EQ(c->characterTransform() != before, k.moves);
        EXPECT_NEAR(c->scrollView->transform()->localPosition().x, k.moves ? x0 - 350.0f : x0, 0.01f);
        bool sawSkip = false;
        for (const auto& e : GoogleAnalyticsGManager::sentEvents())
            if (e.action == "Skip" && e.label == "Tutorial Part1" && !e.value) sawSkip = true;
        EXPECT_TRUE(sawSkip);
        EXPECT_TRUE(logged("TrackType : User, step : 11<"));
        EXPECT_FALSE(c->skipBtn->gameObject()->activeSelf());
    }
}
