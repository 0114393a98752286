// The chip summon result screen over the summon screen: its timeline on game time, its
// popups, the lobby bars, and the way back to the chip tab.
#include "shop/summon/ChipSummonLayer.h"

#include <gtest/gtest.h>

#include "battle/cutscene/FXLManager.h"
#include "heroes/HeroDetailPopupController.h"
#include "net/HeroCollectionHelper.h"
#include "platform/engine/Animator.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "shell/BotBarController.h"
#include "shop/summon/ChipWorld_test.h"

namespace {

// Adds to the chip world what the result screen itself needs: its template, and a bottom bar whose
// body barsShown can read.
class ChipSummonLayerTest : public chiptest::ChipSummonTest {
protected:
    void SetUp() override {
        // The base world comes first, because the bar built below is hung on its lobby.
        ChipSummonTest::SetUp();
        resultTemplate = ChipSummonLayer::buildTemplate();
        auto* bot = engine::GameObject::create("BotBar")->addComponent<BotBarController>();
        bot->bodyContainer =
            engine::Ref<gui::UIWidget>(engine::GameObject::create("Body", bot->transform())->addComponent<gui::UIWidget>());
        lobby->botBarController = engine::Ref<BotBarController>(bot);
    }
    // Builds an owned hero with its hero row already joined. An id that is not in the hero list
    // leaves heroData null.
    std::shared_ptr<UserHero> summoned(int userHeroId, int heroId) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = userHeroId;
        h->heroId = heroId;
        h->heroData = heroData(heroId);
        return h;
    }
    // Over the summon screen (on its normal tab); steps until the timeline starts, the
    // fade-in's end, so the marks below count from the timeline's own start.
    ChipSummonLayer* openResult(int heroId) {
        // The summon screen is opened only when it is not already on top, so a test can call this
        // several times.
        if (!current<HeroSummonLayer>()) open(-1, 2);
        auto info = std::make_shared<ChipSummonLayer::ChipSummonLayerInfo>(lobby, summoned(900, heroId));
        LayerController::GetInstance()->addLayer(resultTemplate, info, false);
        auto* l = current<ChipSummonLayer>();
        if (!l) return nullptr;
        // The routine creates the effects as it starts, so either reference turning up marks time
        // zero. 200 steps of 0.01 s bound the wait at 2 s.
        EXPECT_TRUE(stepUntil([l] { return l->GFX0060 || l->GFX0061; }, 200, 0.01f));
        return l;
    }
    // Rounds to the nearest whole step: 0.06 s held as 0.0599 still gives 6 steps, where plain
    // truncation would give 5 and shift the later marks.
    void advance(float seconds) { step(static_cast<int>(seconds / 0.01f + 0.5f), 0.01f); }
    static engine::MaterialPtr cubeMaterial(ChipSummonLayer* l) { return l->meshRendererList.at(0)->sharedMaterial(); }
    // A paused effect counts as not playing, because both effects exist in a paused state long
    // before their turn.
    static bool playing(const engine::Ref<FXLManager>& fx) {
        return fx && fx->ps_head() && fx->ps_head()->isPlaying() && !fx->ps_head()->isPaused();
    }
    // The top bar is judged by its own object, the bottom bar by its body container; both must be
    // on.
    bool barsShown() const {
        return lobby->topBarController->gameObject()->activeSelf() &&
               lobby->botBarController->bodyContainer->gameObject()->activeSelf();
    }
    std::shared_ptr<engine::PoolTemplate> resultTemplate;
};

TEST_F(ChipSummonLayerTest, RarityPicksTheCubesMaterialSets) {
    struct Case {
        int heroId;
        int first;
    };
    // Rarity 4 is the lowest that counts as gold and 3 falls just below it, so the cases cover
    // both sides of the limit.
    for (const Case& c : {Case{2, 0}, Case{3, 0}, Case{1, 2}}) {  // rarities 4, 5 and 3
        auto* l = openResult(c.heroId);
        ASSERT_NE(l, nullptr) << c.heroId;
        EXPECT_EQ(l->materialIdx, c.first) << c.heroId;
        EXPECT_EQ(cubeMaterial(l), l->materialList[c.first]) << c.heroId;
        // The swap falls at about 1.6 s, so 1.65 s is just past it and the second set of the pair
        // must be on the cube.
        advance(1.65f);
        EXPECT_EQ(cubeMaterial(l), l->materialList[c.first + 1]) << c.heroId;
        leave();
        settle();
    }
}

// The marks sit 0.03 s, or three steps, on either side of each event: 0.17 and 0.23 enclose the
// one at 0.2 s. This fixes the timing without depending on a single frame.
TEST_F(ChipSummonLayerTest, TimelineRunsOnGameTime) {
    auto* l = openResult(2);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(barsShown()) << "the lobby's bars hide while the screen shows";
    EXPECT_FALSE(l->summonButton->isEnabled());
    ASSERT_TRUE(l->GFX0060 && l->GFX0061);
    EXPECT_TRUE(l->GFX0060->ps_head()->isPaused());
    EXPECT_TRUE(l->GFX0061->ps_head()->isPaused());
    EXPECT_TRUE(l->cubeAnimator->getBool("fusion"));
    EXPECT_FLOAT_EQ(l->cubeAnimator->speed(), 1);
    struct Mark {
        float at;
        const char* sound;
        int count;
    };
    // Counts are running totals: the first sound comes at about 0.2, 0.5 and 0.8 s, and the last
    // row shows that the next one is still silent at 1.17 s.
    const std::vector<Mark> sounds20 = {{0.17f, "#sfx_0020", 0}, {0.23f, "#sfx_0020", 1}, {0.53f, "#sfx_0020", 2},
                                        {0.83f, "#sfx_0020", 3}, {1.17f, "#sfx_0015", 0}};
    float now = 0;
    for (const auto& m : sounds20) {
        // Marks are absolute times, so each step advances only by the difference from the one
        // before.
        advance(m.at - now);
        now = m.at;
        EXPECT_EQ(sounds(m.sound), m.count) << m.sound << " at " << m.at;
    }
    EXPECT_FLOAT_EQ(l->cubeAnimator->speed(), 1);
    EXPECT_FALSE(playing(l->GFX0060));
    advance(1.23f - now);
    now = 1.23f;
    // The cube stands still from about 1.2 s until its material changes at about 1.6 s.
    EXPECT_FLOAT_EQ(l->cubeAnimator->speed(), 0);
    EXPECT_EQ(sounds("#sfx_0015"), 1);
    EXPECT_TRUE(playing(l->GFX0060)) << "GFX0060 plays once";
    EXPECT_FALSE(playing(l->GFX0061));
    const int before = l->materialIdx;
    advance(1.57f - now);
    now = 1.57f;
    EXPECT_EQ(l->materialIdx, before);
    advance(1.63f - now);
    now = 1.63f;
    EXPECT_EQ(l->materialIdx, before + 1);
    EXPECT_FLOAT_EQ(l->cubeAnimator->speed(), 1);
    advance(2.3f - now);
    now = 2.3f;
    EXPECT_FALSE(l->GFX0060) << "forgotten when its one run ended";
    advance(3.57f - now);
    now = 3.57f;
    EXPECT_EQ(sounds("#sfx_0017"), 0);
    advance(3.63f - now);
    now = 3.63f;
    EXPECT_EQ(sounds("#sfx_0017"), 1);
    EXPECT_TRUE(playing(l->GFX0061));
    advance(4.87f - now);
    now = 4.87f;
    // The sprite must turn white before the panel becomes visible, or the flash would be black.
    EXPECT_EQ(l->fadeSprite->color(), gui::colors::black);
    advance(4.93f - now);
    now = 4.93f;
    EXPECT_EQ(l->fadeSprite->color(), gui::colors::white);
    EXPECT_GT(l->fadePanel->alpha(), 0.0f);
    advance(5.37f - now);
    now = 5.37f;
    // The flash starts at about 4.9 s and ends at about 5.4 s, so at 5.37 s it is nearly full and
    // the popup may not be there yet.
    EXPECT_LT(l->fadePanel->alpha(), 1.0f) << "the flash takes 0.5 s";
    EXPECT_EQ(shown<HeroFirstTimeAppearPopupController>(), nullptr);
    advance(5.5f - now);
    auto* first = shown<HeroFirstTimeAppearPopupController>();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->heroDataList.size(), 1u);
    EXPECT_EQ(first->heroDataList[0]->hero_id, 2);
    EXPECT_FALSE(l->fadePanel->gameObject()->activeSelf());
    // The totals are checked again at the end to prove that no sound was repeated later in the
    // timeline.
    EXPECT_EQ(sounds("#sfx_0020"), 3);
    EXPECT_EQ(sounds("#sfx_0015"), 1);
    EXPECT_EQ(sounds("#sfx_0017"), 1);
    EXPECT_FALSE(l->summonButton->isEnabled());
}

TEST_F(ChipSummonLayerTest, DetailAnswerReturnsToTheChipTab) {
    HeroCollectionHelper::SaveHero(1);  // seen before: the popup shows all the same
    auto* l = openResult(1);
    ASSERT_NE(l, nullptr);
    // Opening the screen for a known hero must not add a second entry.
    EXPECT_EQ(HeroCollectionHelper::collectedHeroIds(), (std::vector<int32_t>{1}));
    advance(5.5f);
    auto* first = shown<HeroFirstTimeAppearPopupController>();
    ASSERT_NE(first, nullptr) << "also for a hero seen before";
    PopupGManager::ClosePopUp(first, false);
    settle();
    first->answer(PopupButton::CENTER);
    settle();
    auto* detail = shown<HeroDetailPopupController>();
    ASSERT_NE(detail, nullptr) << logs.dump();
    // 900 is the owned hero's id from openResult, so the detail shows that very hero and not just
    // one of the same kind.
    EXPECT_EQ(detail->userHero->userHeroId, 900);
    EXPECT_TRUE(detail->enableLock());
    EXPECT_FALSE(l->summonButton->isEnabled());
    // The reference outlives the screen's own one, which is cleared on leaving, so the end of the
    // test can tell a popup kept in its pool from a destroyed one.
    engine::Ref<HeroDetailPopupController> detailRef(detail);
    answer(detail, PopupButton::BACK);
    settle();
    auto* host = current<HeroSummonLayer>();
    ASSERT_NE(host, nullptr) << "the screen left";
    EXPECT_EQ(host->tabIdx, ChipSummonLayer::kChipTabIdx);
    EXPECT_EQ(host->selectedTab(), 3) << "back on the chip tab";
    EXPECT_TRUE(barsShown());
    EXPECT_FALSE(l->_heroDetailPopupController);
    ASSERT_TRUE(detailRef);
    EXPECT_FALSE(detailRef->gameObject()->activeInHierarchy()) << "back in its pool";
}

TEST_F(ChipSummonLayerTest, NewHeroIsSavedOnce) {
    auto* l = openResult(3);
    ASSERT_NE(l, nullptr);
    leave();
    settle();
    // The second opening finds hero 3 already collected, so the list must still hold it once.
    ASSERT_NE(openResult(3), nullptr);
    EXPECT_EQ(HeroCollectionHelper::collectedHeroIds(), (std::vector<int32_t>{3}));
}

// From the summon reply through the tab to the screen and back.
TEST_F(ChipSummonLayerTest, ChipSummonFromTheTabPresentsTheRepliedHero) {
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summontest::summonReply({{905, 2}}))));
    // This replaces the whole stored list, so only offer 22, which costs 5 of these chips, can be
    // paid and listed.
    storeItems({{100102, 12}});
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(listedOffers(tab), (std::vector<int>{22}));
    click(tab->summonButton.get());
    settle();
    answer(shownPopup(), PopupButton::RIGHT);
    ASSERT_TRUE(waitFor("h/c", 1)) << logs.dump();
    auto* l = current<ChipSummonLayer>();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(l->displayHeroData);
    EXPECT_EQ(l->displayHeroData->hero_id, 2);
    EXPECT_LT(l->materialIdx, 2) << "hero 2 is gold: sets 0 and 1";
    // Nothing has waited for the fade-in here, so 6 s leaves room for it on top of the timeline's
    // 5.4 s.
    advance(6);
    auto* first = shown<HeroFirstTimeAppearPopupController>();
    ASSERT_NE(first, nullptr);
    PopupGManager::ClosePopUp(first, false);
    settle();
    // BACK leads on to the detail popup just as CENTER does in the test above.
    first->answer(PopupButton::BACK);
    settle();
    answer(shown<HeroDetailPopupController>(), PopupButton::BACK);
    settle();
    auto* host = current<HeroSummonLayer>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->selectedTab(), 3);
    // 12 chips less the 5 of offer 22 leave 7, both on the node and in the stored list.
    EXPECT_EQ(nodeOf(tab, 22)->qty(), 7) << "the tab kept its nodes: chips are left";
    EXPECT_EQ(storedQty(100102), 7);
}

}  // namespace
