/*
 * Drives the summon result screen with simulated taps and hand-stepped game time, then checks its
 * flags, sounds, effects and popups after set delays. The fixture builds summoned heroes, opens
 * the screen over the summon screen and moves time in 0.05 s frames. A test usually taps once to
 * start and once more to skip the cube, then steps up to the moment it checks. Delays add up from
 * the last tap or popup answer, so changing one wait in the screen's routines shifts the later
 * checks of a test.
 */
#include "shop/summon/GachaLayer.h"

#include <gtest/gtest.h>

#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/HeroTalentData.h"
#include "heroes/HeroDetailPopupController.h"
#include "net/HeroCollectionHelper.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/Animator.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "shop/summon/SummonWorld_test.h"

namespace {

// Hero ids stand for rarities in these tests: id 1 is rarity 3 and silver, id 2 is rarity 4 and
// gold, id 3 is rarity 5. In a ten summon only id 3 of these brings the first-appearance popup,
// which holds up the reveal until it is answered. Choosing an id therefore also chooses the
// timing.
class GachaLayerTest : public summontest::SummonTest {
protected:
    void SetUp() override {
        SummonTest::SetUp();
        for (const char* key : {"#sfx_013", "#sfx_014", "#sfx_015", "#sfx_016", "#sfx_017", "#sfx_019", "#sfx_021",
                                "#sfx_022"})
            addClip(key);
        gachaTemplate = GachaLayer::buildTemplate();
        // The collection is reached through static calls and can outlast a test, so it is emptied
        // here to keep ids saved by an earlier test out of the next one.
        HeroCollectionHelper::Clear();
    }
    // Builds an owned hero the way the screen receives it, with its data row looked up by hero id.
    // An id without a row leaves heroData as UserHero created it.
    std::shared_ptr<UserHero> summoned(int userHeroId, int heroId, int talentRate = 0) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = userHeroId;
        h->heroId = heroId;
        for (const auto& row : *settings->heroDataList)
            if (row->hero_id == heroId) h->heroData = row;
        // A rate of 0 leaves the hero without talents. Otherwise a second talent of rate 2 is
        // added beside the requested one, so a screen that took the last or the lowest talent
        // instead of the highest would pick the wrong effect.
        if (talentRate > 0) {
            auto t = std::make_shared<UserHeroTalentData>();
            t->heroTalentData = std::make_shared<HeroTalentData>();
            t->heroTalentData->rate = talentRate;
            h->talentDict[1] = t;
            auto low = std::make_shared<UserHeroTalentData>();
            low->heroTalentData = std::make_shared<HeroTalentData>();
            low->heroTalentData->rate = 2;
            h->talentDict[2] = low;
        }
        return h;
    }
    // Over the summon screen, as a summon opens it (the screen leaves back to it).
    GachaLayer* openGacha(GachaLayer::GaChaType type, std::vector<std::shared_ptr<UserHero>> heroes) {
        // In tests that open the screen several times, the summon screen is already current again
        // after the first pass and is not opened twice.
        if (!current<HeroSummonLayer>()) open(-1, 2);
        auto info = std::make_shared<GachaLayer::GachaLayerInfo>(lobby);
        info->type = type;
        info->summonedHeroList = std::move(heroes);
        LayerController::GetInstance()->addLayer(gachaTemplate, info, false);
        settle();
        return current<GachaLayer>();
    }
    // Adding 0.5 rounds to the nearest whole frame. A quotient such as 0.3 / 0.05 can land just
    // under 6 in float, and plain truncation would then lose a frame; a delay of 0 steps no frame.
    void advance(float seconds) { step(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }
    static void tap(GachaLayer* g) { click(g->gachaButton.get()); }
    // An empty track gives an empty string, so a comparison fails with a readable message instead
    // of dereferencing null.
    static std::string track0(const engine::Ref<skeleton::SkeletonAnimation>& a) {
        auto e = a->state().getCurrent(0);
        return e ? e->animationName() : "";
    }
    // The popup closes, then answers, as its buttons do.
    void closeFirst(HeroFirstTimeAppearPopupController* p, PopupButton b) {
        PopupGManager::ClosePopUp(p, false);
        settle();
        p->answer(b);
        settle();
    }
    // Reads the first renderer only, as a sample for the whole cube. An empty renderer list throws
    // here.
    static engine::MaterialPtr cubeMaterial(GachaLayer* g) { return g->meshRendererList.at(0)->sharedMaterial(); }
    // Counts the effects the screen still holds under this id, passing over empty references. The
    // screen clears the list when it leaves, so this also shows when looping effects are given
    // back.
    static int looping(GachaLayer* g, const std::string& fxId) {
        int n = 0;
        for (auto& fx : g->_loopingGfx)
            if (fx && fx->fxId() == fxId) ++n;
        return n;
    }
    std::shared_ptr<engine::PoolTemplate> gachaTemplate;
};

// Rarity 4 is the lowest that turns gold, and one such hero anywhere in a ten summon is enough;
// the third case puts it last so that a check of only the first hero would fail.
TEST_F(GachaLayerTest, RarityPicksTheGoldOrSilverForm) {
    struct Case {
        const char* what;
        GachaLayer::GaChaType type;
        std::vector<int> heroIds;
        // Index of the closed cube's material; the burst material follows it. Gold goes from 0 to
        // 1, silver from 2 to 3.
        int before;
        std::string anim;
    };
    const std::vector<Case> cases = {
        {"one of rarity 4", GachaLayer::GaChaType::One, {2}, 0, "summon_gold"},
        {"one of rarity 3", GachaLayer::GaChaType::One, {1}, 2, "summon_silver"},
        {"ten, only the last gold", GachaLayer::GaChaType::Ten, {1, 1, 2}, 0, "summon_gold"},
        {"ten, none gold", GachaLayer::GaChaType::Ten, {1, 1}, 2, "summon_silver"},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<UserHero>> list;
        for (size_t i = 0; i < c.heroIds.size(); ++i) list.push_back(summoned(static_cast<int>(700 + i), c.heroIds[i]));
        auto* g = openGacha(c.type, list);
        ASSERT_NE(g, nullptr) << c.what;
        EXPECT_EQ(g->materialIdx, c.before) << c.what;
        EXPECT_EQ(g->mGaChaAnimName, c.anim) << c.what;
        EXPECT_EQ(track0(g->gaChaAnim), "summon_idle") << c.what;
        EXPECT_EQ(track0(g->goddessAnim), "summon_idle00") << c.what;
        tap(g);
        advance(2.3f);  // the first flash loop has shown the cube in its closed skin
        EXPECT_EQ(track0(g->goddessAnim), c.anim) << c.what;
        EXPECT_EQ(cubeMaterial(g), g->materialList[c.before]) << c.what;
        // 3.8 s after the tap, beyond the burst sound that the timeline test finds by 3.6 s.
        advance(1.5f);  // past the burst
        EXPECT_EQ(cubeMaterial(g), g->materialList[c.before + 1]) << c.what;
        // Each case leaves before the next one opens, so a single summon result screen is up at a
        // time.
        leave();
        settle();
    }
}

// Checks each sound from both sides: still absent one or two frames before its time and present
// just after. A wait that becomes shorter or longer is caught either way.
TEST_F(GachaLayerTest, TimelineRunsInOrderOnGameTime) {
    auto* g = openGacha(GachaLayer::GaChaType::One, {summoned(700, 2)});
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->finger->gameObject()->activeSelf());
    EXPECT_EQ(sounds("#sfx_013"), 1) << "the idle sound loops while waiting";
    advance(3);
    EXPECT_FALSE(g->mStart);
    EXPECT_EQ(sounds("#sfx_021"), 0) << "nothing happens before the tap";
    tap(g);
    EXPECT_TRUE(g->mStart);
    EXPECT_EQ(sounds("#sfx_013"), 0);
    tap(g);  // before the routine resumes the start handler is still in place: nothing more
    advance(0.3f);
    EXPECT_FALSE(g->finger->gameObject()->activeSelf());
    EXPECT_EQ(sounds("#sfx_021"), 0);
    struct Mark {
        // Marks must be in ascending order, because the loop steps by the difference to the
        // previous one. Two marks with the same time step no frame and check two sounds at one
        // moment.
        float at;  // seconds after the tap
        const char* sound;
        int count;
    };
    // The routine resumes on the frame after the tap (0.05 s); each wait counts from the last.
    const std::vector<Mark> marks = {{0.6f, "#sfx_021", 1}, {0.6f, "#sfx_014", 0}, {0.7f, "#sfx_014", 1},
                                     {3.1f, "#sfx_015", 0}, {3.2f, "#sfx_015", 1}, {3.5f, "#sfx_016", 0},
                                     {3.6f, "#sfx_016", 1}, {5.0f, "#sfx_017", 0}, {5.1f, "#sfx_017", 1}};
    float now = 0.3f;
    for (const auto& m : marks) {
        advance(m.at - now);
        now = m.at;
        EXPECT_EQ(sounds(m.sound), m.count) << m.sound << " at " << m.at;
    }
    EXPECT_FLOAT_EQ(g->cubeAnimator->speed(), 1);
    EXPECT_TRUE(g->cubeAnimator->isTriggerSet("explode"));
    EXPECT_FALSE(g->summonStone->gameObject()->activeSelf()) << "the stone has risen and gone";
    // The last mark leaves now at 5.1, so this steps 1.2 s to 6.3 s after the tap. The cube
    // completes by 6.4 s without a second tap, and the popup follows about 0.5 s later, once the
    // flash is over.
    advance(6.3f - now);
    EXPECT_FALSE(g->mCompleteCube);
    EXPECT_TRUE(g->mCanSkip);
    advance(0.1f);
    EXPECT_TRUE(g->mCompleteCube);
    EXPECT_FALSE(g->mCanSkip);
    EXPECT_TRUE(g->mComplete);
    advance(0.4f);
    EXPECT_EQ(shown<HeroFirstTimeAppearPopupController>(), nullptr) << "the white flash first";
    advance(0.1f);
    auto* first = shown<HeroFirstTimeAppearPopupController>();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->heroDataList.size(), 1u);
    EXPECT_EQ(first->heroDataList[0]->hero_id, 2);
}

TEST_F(GachaLayerTest, SingleSkipShowsTheHeroThenItsDetailThenLeaves) {
    auto* g = openGacha(GachaLayer::GaChaType::One, {summoned(700, 2)});
    ASSERT_NE(g, nullptr);
    tap(g);
    advance(1.0f);
    tap(g);
    EXPECT_TRUE(g->mCompleteCube);
    EXPECT_FALSE(g->mCanSkip);
    advance(0.1f);
    tap(g);  // ignored after the skip
    advance(0.6f);
    EXPECT_EQ(sounds("#sfx_015"), 0) << "the skipped cube plays no more";
    auto* first = shown<HeroFirstTimeAppearPopupController>();
    ASSERT_NE(first, nullptr);
    closeFirst(first, PopupButton::CENTER);
    EXPECT_TRUE(g->_isFirstTimeAppearPopupClosed);
    auto* detail = shown<HeroDetailPopupController>();
    ASSERT_NE(detail, nullptr) << logs.dump();
    // The user hero id names the owned copy, which the hero id alone could not tell apart from
    // another copy of the same hero.
    EXPECT_EQ(detail->userHero->userHeroId, 700);
    EXPECT_TRUE(detail->enableLock());
    EXPECT_EQ(current<GachaLayer>(), g);
    answer(detail, PopupButton::BACK);
    settle();
    EXPECT_NE(current<GachaLayer>(), g) << "the detail's answer leaves the screen";
}

// The RIGHT answer takes the other branch from CENTER: no detail popup comes up and the screen
// leaves without further steps of time.
TEST_F(GachaLayerTest, FirstAppearanceSummonAgainLeavesAtOnce) {
    auto* g = openGacha(GachaLayer::GaChaType::One, {summoned(700, 3)});
    ASSERT_NE(g, nullptr);
    tap(g);
    advance(0.2f);
    tap(g);
    advance(0.6f);
    auto* first = shown<HeroFirstTimeAppearPopupController>();
    ASSERT_NE(first, nullptr);
    closeFirst(first, PopupButton::RIGHT);
    EXPECT_NE(current<GachaLayer>(), g);
    EXPECT_EQ(shown<HeroDetailPopupController>(), nullptr);
}

// The four heroes cover the branches of the reveal: a rarity 5 with a rate 5 talent, the same hero
// id again, a rarity 3 with a rate 4 talent and a rarity 4 without talents.
TEST_F(GachaLayerTest, TenRevealsEachHeroOnceAndLeavesAfterTheWait) {
    auto* g = openGacha(GachaLayer::GaChaType::Ten,
                        {summoned(700, 3, 5), summoned(701, 3), summoned(702, 1, 4), summoned(703, 2)});
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->uiPlanet->gameObject()->activeSelf());
    advance(0.5f);  // the models load one every 0.1 s
    for (int i = 0; i < 4; ++i) ASSERT_NE(g->skeletonLoaders[i]->Skeleton(), nullptr) << "slot " << i;
    EXPECT_EQ(g->skeletonLoaders[4]->Skeleton(), nullptr);
    EXPECT_FALSE(g->skeletonLoaders[0]->Skeleton()->gameObject()->activeSelf()) << "hidden until revealed";
    tap(g);
    advance(0.2f);
    tap(g);  // skip the cube
    EXPECT_TRUE(g->mCompleteCube);
    advance(1.1f);  // flash (1 s) and the stage rises
    EXPECT_EQ(looping(g, "GFX0101"), 1);
    EXPECT_EQ(sounds("#sfx_019"), 1);
    tap(g);  // ignored: not the final wait yet
    EXPECT_FALSE(g->mComplete);
    advance(1.0f + 0.4f + 0.1f);  // the first wait, the first reveal effect
    EXPECT_TRUE(g->skeletonLoaders[0]->Skeleton()->gameObject()->activeSelf());
    EXPECT_EQ(looping(g, "GFX0212"), 1) << "highest talent rate 5";
    EXPECT_EQ(looping(g, "GFX0214"), 1);
    advance(0.3f);
    auto* first = shown<HeroFirstTimeAppearPopupController>();
    ASSERT_NE(first, nullptr) << "rarity 5";
    EXPECT_EQ(first->heroDataList[0]->hero_id, 3);
    // These 2 s would be enough to reveal further heroes, so slot 1 staying hidden shows that the
    // open popup holds the routine.
    advance(2);
    EXPECT_FALSE(g->skeletonLoaders[1]->Skeleton()->gameObject()->activeSelf()) << "waits for the popup";
    closeFirst(first, PopupButton::CENTER);  // answered 0.6 s before its end
    advance(2.4f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(g->skeletonLoaders[i]->Skeleton()->gameObject()->activeSelf()) << i;
    EXPECT_EQ(g->heroIdList, (std::vector<int32_t>{3})) << "the second hero of id 3 gets no popup";
    EXPECT_EQ(shown<HeroFirstTimeAppearPopupController>(), nullptr);
    EXPECT_EQ(looping(g, "GFX0211"), 1) << "rate 4 on the third hero";
    EXPECT_EQ(looping(g, "GFX0213"), 1);
    EXPECT_TRUE(g->mCanSkip) << "the final wait";
    // The two steps bracket the 5 s wait. Not complete after 3.8 s but complete after 4.1 s means
    // the wait had already run between 0.9 and 1.2 s when the previous step ended.
    advance(5.0f - 1.2f);
    EXPECT_FALSE(g->mComplete);
    advance(0.3f);
    EXPECT_TRUE(g->mComplete);
    EXPECT_EQ(current<GachaLayer>(), g) << "the fade first";
    EXPECT_EQ(looping(g, "GFX0212"), 1) << "the talent effects loop until the screen leaves";
    advance(0.6f);
    EXPECT_NE(current<GachaLayer>(), g);
    EXPECT_TRUE(g->_loopingGfx.empty()) << "returned with the screen";
}

TEST_F(GachaLayerTest, TapInTheFinalWaitLeavesAtOnce) {
    auto* g = openGacha(GachaLayer::GaChaType::Ten, {summoned(700, 1)});
    ASSERT_NE(g, nullptr);
    tap(g);
    advance(0.2f);
    tap(g);
    // Stage rise, first wait, reveal effect and the pause after it come to 2.8 s. One rarity 3
    // hero brings no popup, so the final wait is reached without an answer.
    advance(1.1f + 1.0f + 0.4f + 0.3f);
    ASSERT_TRUE(g->mCanSkip);
    tap(g);
    EXPECT_TRUE(g->mComplete);
    EXPECT_FALSE(g->mCanSkip);
    // Only the fade is left to run; without the tap the 5 s wait would still keep the screen up
    // here.
    advance(0.6f);
    EXPECT_NE(current<GachaLayer>(), g);
}

// Tries the list well below and just above the 11 slots. Every hero has id 1, so no popup stops
// the walk, and the surplus twelfth hero must neither break the reveal nor block leaving.
TEST_F(GachaLayerTest, StageWalksOnlyHeroesItHasSlotsFor) {
    for (int count : {1, 12}) {
        std::vector<std::shared_ptr<UserHero>> list;
        for (int i = 0; i < count; ++i) list.push_back(summoned(700 + i, 1));
        // Cleared in each pass so that the error count below belongs to this list alone.
        logs.clear();
        auto* g = openGacha(GachaLayer::GaChaType::Ten, list);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(logs.count("12 heroes for 11 stage slots", engine::LogLevel::Error), count == 12 ? 1 : 0);
        tap(g);
        advance(0.2f);
        tap(g);
        // The skip tap has set mCanSkip to false, so its next true marks the final wait. The limit
        // of 400 frames is 20 s, which leaves room for the longer walk over 11 heroes.
        ASSERT_TRUE(stepUntil([g] { return g->mCanSkip; }, 400, 0.05f)) << count << " heroes";
        int shownModels = 0;
        for (auto& l : g->skeletonLoaders)
            if (l->Skeleton() && l->Skeleton()->gameObject()->activeSelf()) ++shownModels;
        EXPECT_EQ(shownModels, std::min(count, GachaLayer::kStageSlots)) << count << " heroes";
        // Covers the 5 s wait and the fade after it.
        advance(6);
        EXPECT_NE(current<GachaLayer>(), g) << count << " heroes";
    }
}

// Id 1 is already collected and id 2 is summoned twice, yet each appears once. The ids are there
// as soon as the screen has opened, before any tap, so leaving early loses none.
TEST_F(GachaLayerTest, NewHeroIdsAreSavedOnce) {
    HeroCollectionHelper::SaveHero(1);
    auto* g = openGacha(GachaLayer::GaChaType::Ten, {summoned(700, 2), summoned(701, 2), summoned(702, 1), summoned(703, 3)});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(HeroCollectionHelper::collectedHeroIds(), (std::vector<int32_t>{1, 2, 3}));
}

class GachaLayerWithoutCubeEffectTest : public GachaLayerTest {
protected:
    // The constructor runs before SetUp, so the name is set before the template is built; setting
    // it in the test body would come too late for that.
    GachaLayerWithoutCubeEffectTest() { missingEffect = "GFX0060"; }
};

TEST_F(GachaLayerWithoutCubeEffectTest, MissingEffectsAreLeftOutWithoutTheirWaits) {
    auto* g = openGacha(GachaLayer::GaChaType::One, {summoned(700, 1)});
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->GFX0060);
    tap(g);
    // With the effect present, "#sfx_016" comes only between 3.5 and 3.6 s. Here it has already
    // played at 3.2 s, in step with "#sfx_015".
    advance(3.2f);  // to "#sfx_015"
    EXPECT_EQ(sounds("#sfx_015"), 1);
    EXPECT_EQ(sounds("#sfx_016"), 1) << "no wait for the missing effect's duration";
    EXPECT_EQ(logs.count("effect GFX0060 not found", engine::LogLevel::Error), 1);
}

}  // namespace
