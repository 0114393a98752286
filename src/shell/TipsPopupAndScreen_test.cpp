// The tips popup (which tips its opener's settings show, what a reset leaves) and the tips
// screen (every tip in order, paging with the arrows).
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "shell/TipsLayer.h"
#include "shell/TipsPopupController.h"
#include "shell/UI_GameHints.h"
#include "shell/UI_GameHintsDetailNode.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/UI_PageControl.h"

namespace {

using Ids = std::optional<std::vector<int>>;

// The tip numbers a viewer shows, read back from its pages' pictures ("TIP00nn").
std::vector<int> shownTips(const UI_GameHints& hints) {
    std::vector<int> out;
    for (const auto& page : hints.hintsDetailNodeList) {
        // A page without a picture gives -1 and is not skipped, so the positions stay aligned and
        // a comparison with the expected tips fails visibly.
        auto* sprite = page ? page->hintsSprite.get() : nullptr;
        // Cutting off the three letters leaves the digits: "TIP0012" becomes "0012" and then 12.
        out.push_back(sprite ? std::stoi(sprite->spriteName().substr(3)) : -1);
    }
    return out;
}

// Opens and closes the popup through the popup manager, so each test passes through the real
// opening and closing states.
class TipsPopupTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, since the UI root is created in the engine it
        // prepares.
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    }
    TipsPopupController* open(int count, bool random, Ids ids) {
        auto* p = PopupGManager::Create<TipsPopupController>("TipsPopup");
        if (!p) return nullptr;
        // The settings must be in place before ShowPopUp, because showPopUp() passes them to the
        // viewer as soon as it is spawned.
        p->showSpecifiedTipsIdList = std::move(ids);
        p->showTipsCount = count;
        p->isTipsRandom = random;
        PopupGManager::ShowPopUp(p, true);
        // Frames are stepped until the opening has ended; the popup is then in its normal state
        // and its pages can be read.
        stepUntil([p] { return p->getPopStatus() == PopupState::NORMAL; });
        return p;
    }
    // Closes the popup and gives it back to the pool.
    void dispose(TipsPopupController*& p) {
        PopupGManager::ClosePopUp(p, true);
        // The popup may go back to the pool only after its closing has run to the end, so the
        // order is close, wait for INACTIVE, despawn.
        EXPECT_TRUE(stepUntil([p] { return p->getPopStatus() == PopupState::INACTIVE; })) << "the popup closes normally";
        PopupGManager::DespawnPopup(p);
        step();
    }
};

TEST_F(TipsPopupTest, TheOpenersSettingsPickTheTips) {
    TipsPopupController::registerTemplate(16);  // tips 1 to 15
    // `tips` is the exact sequence of pages expected, and `arrowsAndDots` tells whether paging
    // stays available.
    struct Case {
        const char* name;
        int count;
        bool random;
        Ids ids;
        std::vector<int> tips;
        bool arrowsAndDots;
    } cases[] = {
        {"one id: a single page without arrows or dots", 1, false, Ids(std::vector<int>{8}), {8}, false},
        {"two ids in their order", 2, false, Ids(std::vector<int>{7, 4}), {7, 4}, true},
        {"ids outside the tips are dropped; three ids keep the arrows", 3, false, Ids(std::vector<int>{0, 3, 99}), {3}, true},
        {"the first n in order", 4, false, std::nullopt, {1, 2, 3, 4}, true},
        {"more asked than exist: each tip once", 20, false, std::nullopt,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
        {"none asked", 0, false, std::nullopt, {}, true},
        {"an empty id list", 0, false, Ids(std::vector<int>{}), {}, true},
    };
    // The cases share one template, and a pooled popup keeps its count across a reset, so open()
    // writes all three settings anew each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = open(c.count, c.random, c.ids);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->gameHints);
        EXPECT_EQ(p->gameHints->transform()->parent(), p->gameHintsContainer->transform());
        // The order counts as well: the ids 7 and 4 must appear as 7, 4 and not sorted.
        EXPECT_EQ(shownTips(*p->gameHints), c.tips);
        EXPECT_EQ(p->gameHints->scrollLeftBtn->activeSelf(), c.arrowsAndDots);
        // Swiping follows the same rule as the arrows. The list {0, 3, 99} keeps both although one
        // page is left, so the surviving page count does not decide it.
        EXPECT_EQ(p->gameHints->scrollView->enabled(), c.arrowsAndDots);
        ASSERT_TRUE(p->gameHints->pageControl);
        // The page control counts the pages really made: 20 tips asked from 16 atlases give 15.
        EXPECT_EQ(p->gameHints->pageControl->TotalPage(), static_cast<int>(c.tips.size()));
        dispose(p);
    }
}

TEST_F(TipsPopupTest, RandomTipsAreDistinctAndFollowTheSeed) {
    TipsPopupController::registerTemplate(16);
    auto draw = [this](uint32_t seed, int count) {
        // Seeding comes directly before the opening, so the tips drawn depend on the seed and not
        // on earlier draws.
        engine::Random::seed(seed);
        auto* p = open(count, true, std::nullopt);
        std::vector<int> tips = p && p->gameHints ? shownTips(*p->gameHints) : std::vector<int>{};
        if (p) dispose(p);
        return tips;
    };
    for (uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        auto tips = draw(seed, 3);
        ASSERT_EQ(tips.size(), 3u);
        EXPECT_EQ(std::set<int>(tips.begin(), tips.end()).size(), 3u);
        for (int t : tips) {
            EXPECT_GE(t, 1);
            EXPECT_LE(t, 15);
        }
        // draw() seeds again with the same value, so the second popup must repeat the numbers and
        // their order.
        EXPECT_EQ(draw(seed, 3), tips) << "the same seed picks the same tips";
    }
    // All fifteen at random: a permutation, and the draw ends.
    auto all = draw(99, 40);
    // Forty are asked but only fifteen exist. The set must be the full range 1 to 15, while the
    // order is left open.
    EXPECT_EQ(std::set<int>(all.begin(), all.end()), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // A scripted source: the first pick is the scripted one.
    engine::Random::script({0.2});
    auto* p = open(1, true, std::nullopt);
    ASSERT_TRUE(p && p->gameHints);
    EXPECT_EQ(shownTips(*p->gameHints).size(), 1u);
    dispose(p);
}

TEST_F(TipsPopupTest, WithoutTipsNothingIsShownAndThePopupStillCloses) {
    TipsPopupController::registerTemplate(1);  // atlas 0 only: no tip
    auto* p = open(3, true, std::nullopt);
    ASSERT_NE(p, nullptr);
    // The viewer itself exists; it merely has no pages. The popup can therefore be closed in the
    // usual way.
    ASSERT_TRUE(p->gameHints);
    EXPECT_TRUE(p->gameHints->hintsDetailNodeList.empty());
    dispose(p);
}

TEST_F(TipsPopupTest, PicturesComeFromTheTipsOwnAtlas) {
    TipsPopupController::registerTemplate(16);
    auto* p = open(2, false, Ids(std::vector<int>{3, 12}));
    ASSERT_TRUE(p && p->gameHints);
    ASSERT_EQ(p->gameHints->hintsDetailNodeList.size(), 2u);
    auto* page3 = p->gameHints->hintsDetailNodeList[0].get();
    auto* page12 = p->gameHints->hintsDetailNodeList[1].get();
    EXPECT_EQ(page3->hintsSprite->spriteName(), "TIP0003");
    EXPECT_EQ(page12->hintsSprite->spriteName(), "TIP0012");
    // The atlas index is the tip number itself, with no shift by one, because slot 0 is not used
    // for a tip. Tip 3 is on the first page here, which tells the tip number apart from the page
    // index.
    EXPECT_EQ(page3->hintsSprite->atlas(), page3->tipAtlas[3].get());
    EXPECT_EQ(page12->hintsSprite->atlas(), page12->tipAtlas[12].get());
    dispose(p);
}

TEST_F(TipsPopupTest, ResetReturnsTheViewerAndForgetsTheChoiceButTheCount) {
    TipsPopupController::registerTemplate(16);
    auto* p = open(2, true, Ids(std::vector<int>{4, 7}));
    ASSERT_TRUE(p && p->gameHints);
    // A second reference is kept because reset() clears the popup's own, and the viewer is
    // examined afterwards.
    engine::Ref<UI_GameHints> viewer = p->gameHints;
    p->reset();
    EXPECT_FALSE(p->gameHints);
    EXPECT_FALSE(p->isTipsRandom);
    EXPECT_FALSE(p->showSpecifiedTipsIdList.has_value());
    EXPECT_EQ(p->showTipsCount, 2) << "openers set the count before each show";
    ASSERT_TRUE(viewer) << "pooled, not destroyed";
    // Despawning takes the viewer out of the container and empties its page list, so nothing of
    // the old choice is left for the next user.
    EXPECT_NE(viewer->transform()->parent(), p->gameHintsContainer->transform());
    EXPECT_TRUE(viewer->hintsDetailNodeList.empty());
    // Shown again: one viewer under the container.
    p->showSpecifiedTipsIdList = std::vector<int>{5};
    // showPopUp() is called directly, twice and without a close. The second call must return the
    // first viewer before it spawns another, which leaves one child.
    p->showPopUp();
    p->showPopUp();
    EXPECT_EQ(p->gameHintsContainer->transform()->childCount(), 1);
    // The count is still 2 from the first opening, but the list holds one id, and one page is
    // shown: the list wins.
    EXPECT_EQ(shownTips(*p->gameHints), (std::vector<int>{5}));
    dispose(p);
}

class TipsScreenTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // The layer controller is initialised after the UI root has been created, and before a
        // test adds its first layer.
        LayerController::GetInstance()->init();
    }
};

TEST_F(TipsScreenTest, ShowsEveryTipInOrderAndPagesWithTheArrows) {
    // The default open info carries no lobby, so Show() skips the top bar's back button here.
    LayerController::GetInstance()->addLayer(TipsLayer::buildTemplate(16), std::make_shared<TipsLayer::TipsLayerInfo>(), false);
    // The new layer must be the current one and have finished its transition before its viewer is
    // read.
    ASSERT_TRUE(stepUntil([] {
        auto* l = dynamic_cast<TipsLayer*>(LayerController::GetInstance()->getCurrentLayer());
        return l && l->getLayerState() == Layer::LayerState::STATIC;
    }));
    auto* screen = dynamic_cast<TipsLayer*>(LayerController::GetInstance()->getCurrentLayer());
    ASSERT_TRUE(screen->gameHintsTrans);
    UI_GameHints* hints = screen->gameHintsTrans.get();
    EXPECT_EQ(shownTips(*hints), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_TRUE(hints->scrollLeftBtn->activeSelf());
    EXPECT_TRUE(hints->scrollRightBtn->activeSelf());
    ASSERT_TRUE(hints->pageControl);
    EXPECT_EQ(hints->pageControl->TotalPage(), 15);
    // Pages count from 0, so the fifteen pages are 0 to 14.
    EXPECT_EQ(hints->pageControl->CurrentPage(), 0);

    // Two quick taps move one page; the next tap counts once the page has centred.
    hints->OnRightArrowClick();
    hints->OnRightArrowClick();
    // `autoScrolling` stays true while a page moves to the centre, and a tap during that time is
    // ignored. Each tap that should count therefore waits for it to end: 0, 1, 2 and back to 1.
    ASSERT_TRUE(stepUntil([hints] { return !hints->autoScrolling; }, 600));
    EXPECT_EQ(hints->pageControl->CurrentPage(), 1);
    hints->OnRightArrowClick();
    ASSERT_TRUE(stepUntil([hints] { return !hints->autoScrolling; }, 600));
    EXPECT_EQ(hints->pageControl->CurrentPage(), 2);
    hints->OnLeftArrowClick();
    ASSERT_TRUE(stepUntil([hints] { return !hints->autoScrolling; }, 600));
    EXPECT_EQ(hints->pageControl->CurrentPage(), 1);

    // Back to the pool: the viewer goes with it; a second open shows one viewer again.
    engine::Ref<UI_GameHints> viewer(hints);
    // The hook is called directly, so the screen object stays usable and can be shown again below.
    screen->onDespawned();
    EXPECT_FALSE(screen->gameHintsTrans);
    EXPECT_TRUE(logs.contains("OnDespawned:"));
    // The first call spawns a viewer into the emptied screen; the second finds one and returns it
    // first, so the container again has one child.
    screen->Show();
    screen->Show();
    EXPECT_EQ(screen->gameHintsContainer->transform()->childCount(), 1);
}

TEST_F(TipsScreenTest, AnOpenInfoOfAnotherKindIsRefused) {
    auto tpl = TipsLayer::buildTemplate(4);
    auto* screen = tpl->instantiate(nullptr)->getComponent<TipsLayer>();
    // The base info fails the cast in init(), so `layerInfo` stays null and the refusal is logged
    // as an error.
    screen->init(std::make_shared<Layer::LayerInfo>());
    EXPECT_EQ(screen->layerInfo, nullptr);
    EXPECT_TRUE(logs.contains("no TipsLayerInfo", engine::LogLevel::Error));
}

}  // namespace
