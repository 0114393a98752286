// The hero model on its stand, the press-to-detail component and the hero detail popup,
// over real hero rows, models from a bundle file and the loopback game server.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "battle/view/PauseTestKit.h"
#include "foundation/HeroData.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "battle/view/UI_HeroInfoNode.h"
#include "heroes/HeroDetailPopupController.h"
#include "heroes/UI_HeroSkillNode.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/LoopbackFixture_test.h"
#include "net/UserHero.h"
#include "net/User.h"
#include "net/UserHeroHelper.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIToggle.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroEvolveData.h"
#include "heroes/UI_HeroDetailBG.h"
#include "heroes/UI_HeroTalentIcon.h"
#include "net/HeroCollectionHelper.h"
#include "net/InfoController.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Camera.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/Skeleton.h"
#include "foundation/HeroTalentData.h"
#include "net/UserHeroTalentData.h"
#include "platform/gui/UITexture.h"
#include "ui/PopupGManager.h"
#include "ui/UI_PageControl.h"

namespace {

using engine::GameObject;

// Heroes of the pause kit: 3001 fire (3 stars, max 50, type 2, model with Ground at 10),
// 3002 water, 3003 heart (no model of its own), 3004 thunder.
class HeroDetailFixture : public pausekit::PauseTest {
protected:
    // The root has to be there before a test body runs: spawnNode and the "Icon" of
    // UI_ShowDetailTest hang their objects under UIRoot::first(). The manager's return value is
    // dropped, so that call is there just for its effect. A derived SetUp calls this one first and
    // adds its own objects afterwards.
    void SetUp() override {
        PauseTest::SetUp();
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        PopupGManager::GetInstance();
    }
    // Returns the shared row from the settings, not a copy, or null when no row has the id. Null
    // entries of the list are skipped. A test that changes a field of the row first wraps it in a
    // new HeroData, as in make_shared<HeroData>(*row(3001)), so that the change stays out of the
    // settings.
    std::shared_ptr<HeroData> row(int heroId) {
        for (const auto& h : *settings->heroDataList)
            if (h && h->hero_id == heroId) return h;
        return nullptr;
    }
    // Builds a new object on each call, so two calls with the same userHeroId give two separate
    // heroes; the lock test relies on that for its stored hero and its team copy. An id without a
    // row, such as 4242, leaves heroData null. Fields not set here keep the defaults of UserHero.
    std::shared_ptr<UserHero> owned(int userHeroId, int heroId, int level) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = userHeroId;
        h->heroId = heroId;
        h->level = level;
        h->heroData = row(heroId);
        return h;
    }
    // Takes the node from the UI pool, the same pool that the despawn checks ask later. Gives null
    // when the spawn fails, so callers assert the result before using it.
    UI_TeamHeroNode* spawnNode() {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_TeamHeroNode::poolTemplate(),
                                                      gui::UIRoot::first()->transform());
        return t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    }
    // Lists the local x of the stars in the order the node holds them. The tests compare these
    // floats with ==, which works because the expected positions are multiples of 9 and so are
    // exact in a float.
    static std::vector<float> starXs(const UI_TeamHeroNode* node) {
        std::vector<float> xs;
        for (const auto& s : node->stars()) xs.push_back(s->transform()->localPosition().x);
        return xs;
    }
};

// --- the stand model ----------------------------------------------------------------------

class UI_TeamHeroNodeTest : public HeroDetailFixture {};

// Star i of n stands at (i - (n - 1) / 2) * 18. With n = 4 the first is at -1.5 * 18 = -27 and the
// last at 27; with n = 3 the middle one is at 0. Asking for the count already shown must not
// respawn anything.
TEST_F(UI_TeamHeroNodeTest, StarsAreCentredEighteenApartAndKeptForTheSameCount) {
    UI_TeamHeroNode* node = spawnNode();
    ASSERT_NE(node, nullptr);
    node->SetStars(1);
    EXPECT_EQ(starXs(node), (std::vector<float>{0}));
    node->SetStars(3);
    EXPECT_EQ(starXs(node), (std::vector<float>{-18, 0, 18}));
    // Raw pointers are kept on purpose: they prove identity after the second SetStars(3), and at
    // the end they are used to ask the pool about sprites the node no longer lists. That works
    // because a despawned sprite goes back to the pool and is not destroyed.
    std::vector<gui::UISprite*> before;
    for (const auto& s : node->stars()) before.push_back(s.get());
    node->SetStars(3);
    ASSERT_EQ(node->stars().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(node->stars()[i].get(), before[i]) << "the same sprites";
    EXPECT_EQ(node->stars()[0]->width(), 28);
    EXPECT_EQ(node->stars()[0]->transform()->parent(), node->starContainer->transform());
    node->SetStars(4);
    EXPECT_EQ(starXs(node), (std::vector<float>{-27, -9, 9, 27}));
    node->SetStars(0);
    EXPECT_TRUE(node->stars().empty());
    for (gui::UISprite* s : before) EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(s->transform()));
}

// One node is led through several heroes in a row, so each check shows both what an update changes
// and what it leaves from the hero before. The order of the heroes matters: the stand expected for
// 3003 is the one 3001 left behind.
TEST_F(UI_TeamHeroNodeTest, AHeroShowsItsStandLevelTypeStarsAndModel) {
    UI_TeamHeroNode* node = spawnNode();
    auto fire = owned(1, 3001, 20);
    node->init(fire, true);
    EXPECT_EQ(node->stageSprite->spriteName(), "ModelStand001");
    EXPECT_EQ(node->levelLabel->text(), "Lv.20");
    EXPECT_EQ(node->typeLabel->text(), "Defender");
    EXPECT_FALSE(node->typeContainer->gameObject()->activeSelf()) << "init hides the type";
    EXPECT_FALSE(node->detailBox->gameObject()->activeSelf()) << "and the tap box";
    EXPECT_EQ(node->stars().size(), 3u);
    EXPECT_EQ(node->detailBox->userHero, fire);
    ASSERT_NE(node->GetSkeletonAnimation(), nullptr);
    EXPECT_NE(node->GetSkeleton(), nullptr);
    // The model's Ground bone is at 10, so the model is moved down by 10 times its own scale to
    // bring that bone to the stand's origin. At a scale of 0.5 the expected y would be -5. The
    // scale is read back from the transform, so the check holds for whatever scale the node picks.
    const float groundY = -10 * node->GetSkeletonAnimation()->transform()->localScale().y;
    EXPECT_FLOAT_EQ(node->GetSkeletonAnimation()->transform()->localPosition().y, groundY) << "stands on its Ground bone";
    EXPECT_EQ(node->heroTransform()->parent(), node->heroPanel->transform());
    // SetLevel compares with the maximum level of the hero now shown, which is 50 for 3001. At 50
    // the number gives way to "MAX", and 49 brings the "Lv." form back, so the label is rebuilt on
    // each call.
    node->SetLevel(50);
    EXPECT_EQ(node->levelLabel->text(), "MAX");
    node->SetLevel(49);
    EXPECT_EQ(node->levelLabel->text(), "Lv.49");

    // A heart hero keeps the previous stand.
    node->UpdateHero(owned(2, 3003, 5), false);
    EXPECT_EQ(node->stageSprite->spriteName(), "ModelStand001");
    // The star count changed from 3 to 4, which proves that the update for 3003 went through
    // although the stand stayed the same.
    EXPECT_EQ(node->stars().size(), 4u);
    node->UpdateHero(owned(3, 3002, 5), false);
    EXPECT_EQ(node->stageSprite->spriteName(), "ModelStand003");
    node->UpdateHero(owned(4, 3004, 5), false);
    EXPECT_EQ(node->stageSprite->spriteName(), "ModelStand004");
    // A null hero changes nothing else.
    node->UpdateHero(nullptr, true);
    EXPECT_FALSE(node->userHero());
    EXPECT_EQ(node->stageSprite->spriteName(), "ModelStand004");
    EXPECT_EQ(node->levelLabel->text(), "Lv.5");
}

TEST_F(UI_TeamHeroNodeTest, SortingOrderAndTheSameHeroSetAgain) {
    UI_TeamHeroNode* node = spawnNode();
    auto fire = owned(1, 3001, 20);
    node->init(fire, true);
    // The given order is a base: the stars and the model are drawn one above it, so 5 becomes 6
    // for both.
    node->UpdateSortingOrder(5);
    EXPECT_EQ(node->starPanel->sortingOrder(), 6);
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 6);
    // Setting the shown hero again does not update or reload it.
    fire->level = 30;
    // The level was changed inside the object the node already holds. The setter compares the hero
    // itself and not its contents, so the label keeps "Lv.20". Code that changes a shown hero in
    // place has to ask for the update by another call, such as SetLevel or UpdateHero.
    node->userHero(fire);
    EXPECT_EQ(node->levelLabel->text(), "Lv.20");
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 6) << "a reload would have put the model back at 1";
    // Another hero is shown with its model.
    node->userHero(owned(9, 3004, 7));
    EXPECT_EQ(node->levelLabel->text(), "Lv.7");
    // Loading a model puts its sorting order back to 1, so the 6 set earlier is lost with the new
    // hero. Whoever swaps the hero and needs another order has to call UpdateSortingOrder again
    // after the swap.
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 1);
}

TEST_F(UI_TeamHeroNodeTest, BackInThePoolTheNodeIsBlankAndABareTemplateIsSafe) {
    UI_TeamHeroNode* node = spawnNode();
    node->init(owned(1, 3001, 20), true);
    node->showType(true);
    node->showDetail(true);
    EXPECT_TRUE(node->detailBox->gameObject()->activeSelf());
    // This component is not there after a plain spawn. It is added by hand to show that going back
    // to the pool strips it, so the next user of the node does not inherit a tap animation.
    node->gameObject()->addComponent<UI_PlaySkeletonAnim>();
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    // One frame passes before the checks. The node pointer stays usable after the despawn, since
    // the pool keeps the object; what must be gone is its content: stars, model, hero and the two
    // switched-on containers.
    step();
    EXPECT_TRUE(node->stars().empty());
    EXPECT_FALSE(node->typeContainer->gameObject()->activeSelf());
    EXPECT_FALSE(node->detailBox->gameObject()->activeSelf());
    EXPECT_FALSE(node->GetSkeletonAnimation());
    EXPECT_FALSE(node->gameObject()->getComponent<UI_PlaySkeletonAnim>());
    EXPECT_FALSE(node->detailBox->userHero) << "the tap box forgets its hero";

    // A component added directly to an empty object has none of the references that the pool
    // template fills in. Each setter called below therefore has to cope with unset labels,
    // containers and loaders, and finishing without a crash is most of what this half checks.
    auto* bare = GameObject::create("Bare")->addComponent<UI_TeamHeroNode>();
    bare->init(owned(2, 3001, 3), true);
    bare->showLv(true);
    bare->showStar(true);
    bare->showStage(true);
    bare->showDetail(true);
    bare->UpdateSortingOrder(2);
    bare->SetStars(2);
    EXPECT_TRUE(bare->stars().empty()) << "without a star template no star is made";
    EXPECT_FALSE(bare->GetSkeletonAnimation());
}

// --- press to detail --------------------------------------------------------------------

class UI_ShowDetailTest : public HeroDetailFixture {
protected:
    // Builds the smallest object that can be pressed: an icon under the root with the component on
    // it. The two callbacks only record their heroes, so a test can check both how often they ran
    // and with which object. The last step lets a frame pass before the first press.
    void SetUp() override {
        HeroDetailFixture::SetUp();
        GameObject* go = GameObject::create("Icon", gui::UIRoot::first()->transform());
        detail = go->addComponent<UI_ShowDetail>();
        hero = owned(11, 3001, 20);
        detail->userHero = hero;
        detail->OnShowHeroDetail = [this](std::shared_ptr<UserHero> h) { shownHeroes.push_back(h); };
        detail->OnCloseHeroDetail = [this](std::shared_ptr<UserHero> h) { closedHeroes.push_back(h); };
        step();
    }
    // Steps of 1/8 s of real time (exact in binary), game time frozen.
    void hold(int eighths) { stepReal(eighths, 0.0f, 0.125f); }
    // Counts the detail popups in the manager's history of shown popups, which still holds the
    // ones closed since. The result is therefore the number of openings, not of popups now open:
    // one closed and one open give 2. The cast leaves out popups of other types and null entries.
    int opened() const {
        int n = 0;
        for (const auto& p : PopupGManager::shownHistory())
            if (dynamic_cast<HeroDetailPopupController*>(p.get())) ++n;
        return n;
    }
    UI_ShowDetail* detail = nullptr;
    std::shared_ptr<UserHero> hero;
    std::vector<std::shared_ptr<UserHero>> shownHeroes, closedHeroes;
};

// The limit is strict: 4 steps make exactly 0.5 s and must not open, and the fifth brings the
// press to 0.625 s and does. The eighths matter here, because steps of 0.1 s would add up with
// rounding errors right at the limit.
TEST_F(UI_ShowDetailTest, APressHeldPastHalfASecondOpensOnce) {
    ASSERT_TRUE(detail->eventTrigger);
    ASSERT_TRUE(detail->boxCollider);
    gui::UICamera::press(detail->gameObject());
    EXPECT_TRUE(detail->pressed);
    hold(4);
    EXPECT_EQ(opened(), 0) << "exactly 0.5 s does not open";
    hold(1);
    EXPECT_EQ(opened(), 1);
    // Two more seconds with the finger down are four times the limit, so a press that started its
    // wait again after opening would be counted here.
    hold(16);
    EXPECT_EQ(opened(), 1) << "once, although the finger stays down";
    gui::UICamera::release();
    ASSERT_EQ(shownHeroes.size(), 1u);
    EXPECT_EQ(shownHeroes[0], hero);
    ASSERT_TRUE(detail->heroDetailPopupController());
    EXPECT_EQ(detail->heroDetailPopupController()->userHero, hero);
    EXPECT_EQ(detail->heroDetailPopupController()->popupName, PopupName::POPUP_HERODETAIL);
}

TEST_F(UI_ShowDetailTest, AnEarlyReleaseOrADragOpensNothing) {
    gui::UICamera::press(detail->gameObject());
    hold(3);  // 0.375 s
    gui::UICamera::release();
    // Another second after the release shows that the time held before it is dropped and does not
    // go on counting towards the limit. The press time of -1 checked below stands for "no press".
    hold(8);
    EXPECT_EQ(opened(), 0);
    EXPECT_FALSE(detail->pressed);
    EXPECT_EQ(detail->lastPress(), -1);

    // The second press names its position, so the move to (60, 0) is a drag of 60 from a known
    // start. It comes after 0.25 s, before the limit, and the 6 steps that follow would open the
    // popup if the press were still counted.
    gui::UICamera::press(detail->gameObject(), {0, 0});
    hold(2);
    gui::UICamera::moveTouch({60, 0}, 0, detail->gameObject());  // past the drag threshold
    EXPECT_FALSE(detail->pressed) << "the drag ended the press";
    hold(6);  // to 1 s
    EXPECT_EQ(opened(), 0);
    gui::UICamera::release();
}

TEST_F(UI_ShowDetailTest, ClosingReportsTheSameHeroAndReturnsThePopupToItsPool) {
    detail->ShowHeroDetail();
    // The pointer is taken while the component still refers to the popup, since that reference is
    // cleared on closing. It can be used afterwards because the popup goes back to its pool and is
    // not destroyed, which lets the test look at its emptied userHero.
    HeroDetailPopupController* popup = detail->heroDetailPopupController();
    ASSERT_NE(popup, nullptr);
    // Back is pressed only after the popup has reached NORMAL, the state in which it is fully
    // shown. No lock change is waiting, so the press leads straight to closing, with no request in
    // between.
    ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; }));
    popup->onBackBtnClick();  // nothing to lock: it closes
    ASSERT_TRUE(stepUntil([&] { return !detail->heroDetailPopupController(); }));
    ASSERT_EQ(closedHeroes.size(), 1u);
    EXPECT_EQ(closedHeroes[0], shownHeroes.at(0)) << "the same hero object";
    EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(popup->transform())) << "back in its pool";
    EXPECT_FALSE(popup->userHero) << "its content torn down";
    // The next opening makes a fresh popup.
    detail->ShowHeroDetail();
    EXPECT_TRUE(detail->heroDetailPopupController());
    EXPECT_EQ(opened(), 2);
}

// Two guards are covered. The component refuses a null hero and a hero with id 0 before it makes a
// popup or runs its callback. The popup itself, created here without the component, has to notice
// a missing hero on its own.
TEST_F(UI_ShowDetailTest, NoHeroOrAnEmptySlotOpensNothingAndAnEmptyPopupClosesItself) {
    detail->userHero = nullptr;
    detail->ShowHeroDetail();
    detail->userHero = owned(12, 0, 1);  // the empty slot of a selector
    detail->ShowHeroDetail();
    EXPECT_EQ(opened(), 0);
    EXPECT_TRUE(shownHeroes.empty());

    HeroDetailPopupController::registerTemplate();
    auto* popup = PopupGManager::Create<HeroDetailPopupController>(HeroDetailPopupController::kTemplateName);
    ASSERT_NE(popup, nullptr);
    // The popup is shown with userHero unset. It logs the warning during the show but cannot close
    // at that moment, so it remembers the wish and closes after the show is complete; hence the
    // wait for INACTIVE instead of a direct check.
    PopupGManager::ShowPopUp(popup, true);
    EXPECT_TRUE(logs.contains("shown without a hero", engine::LogLevel::Warning)) << logs.dump();
    ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::INACTIVE; }, 200))
        << "the empty popup closed once it could answer";
}

// --- the detail popup ---------------------------------------------------------------------

class HeroDetailPopupTest : public nettest::LoopbackTest<HeroDetailFixture> {
protected:
    // Both values are set in the constructor because gtest runs it before SetUp, so they are in
    // place when the fixture starts its server and client.
    HeroDetailPopupTest() {
        accessToken = "at-detail";
        quickRetry = true;
    }
    // The order is fixed: the template must be registered before Create can find it by name, and
    // enableLock and userHero must be set before ShowPopUp, which builds the content from them.
    // EXPECT is used instead of ASSERT because an ASSERT needs a void function; the null return
    // takes its place.
    HeroDetailPopupController* open(std::shared_ptr<UserHero> h, bool enableLock = true) {
        HeroDetailPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<HeroDetailPopupController>(HeroDetailPopupController::kTemplateName);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->enableLock(enableLock);
        popup->userHero = std::move(h);
        PopupGManager::ShowPopUp(popup, true);
        EXPECT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; }));
        return popup;
    }
    // Closing and returning to the pool are two calls because the popup does not go back by
    // itself: normally its opener does that when the popup answers. Here the test is the opener.
    // Loops use this after each case, so that no case meets content left by the one before.
    void closeAndDespawn(HeroDetailPopupController* popup) {
        PopupGManager::ClosePopUp(popup, false);
        PopupGManager::DespawnPopup(popup);
        step();
    }
};

TEST_F(HeroDetailPopupTest, LevelExperienceAndCriticalBars) {
    struct Case {
        const char* name;
        int level;
        bool preview;
        int exp, next;
        float critChance;
        const char* levelText;
        float expBar;  // -1: left as it was (0.3)
        float criBar;
    };
    // The critical bar is chance / max chance (0.2), held at 1: 0.1 gives 0.5, 0.05 gives 0.25,
    // and 0.3 would give 1.5 and is cut to 1. The experience bar is exp / next: 30 / 120 = 0.25.
    // An own hero at max level shows a full bar, while a preview keeps the numbers. With next = 0
    // there is no division and the bar is not touched.
    const std::vector<Case> cases = {
        {"own at max", 50, false, 5, 0, 0.1f, "MAX", 1.0f, 0.5f},
        {"preview at max", 50, true, 30, 120, 0.2f, "50/50", 0.25f, 1.0f},
        {"below max", 20, false, 60, 240, 0.3f, "20/50", 0.25f, 1.0f},
        {"no next level exp", 20, false, 60, 0, 0.05f, "20/50", -1, 0.25f},
    };
    for (const Case& c : cases) {
        auto h = owned(21, 3001, c.level);
        // The row is copied before its max_critical_chance is changed, since row() hands out the
        // object the settings hold.
        h->heroData = std::make_shared<HeroData>(*row(3001));
        h->heroData->max_critical_chance = 0.2f;
        h->isDummyUserHero = c.preview;
        h->exp = c.exp;
        h->nextLevelExp = c.next;
        h->criticalChance = c.critChance;
        h->hp = 1234;
        h->attack = 567;
        h->critical = 89;
        HeroDetailPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<HeroDetailPopupController>(HeroDetailPopupController::kTemplateName);
        ASSERT_NE(popup, nullptr);
        // The bar gets 0.3 between Create and ShowPopUp, so that the last case can tell "left
        // alone" from "set to 0". This is why the case does not go through open(), which shows the
        // popup at once.
        popup->heroExpBar->setValue(0.3f);
        popup->userHero = h;
        PopupGManager::ShowPopUp(popup, true);
        ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; })) << c.name;
        EXPECT_EQ(popup->heroLevelLabel->text(), c.levelText) << c.name;
        EXPECT_FLOAT_EQ(popup->heroExpBar->value(), c.expBar < 0 ? 0.3f : c.expBar) << c.name;
        EXPECT_FLOAT_EQ(popup->heroCriBar->value(), c.criBar) << c.name;
        EXPECT_EQ(popup->heroNoLabel->text(), "No. 3001");
        EXPECT_EQ(popup->heroHpLabel->text(), "1234");
        EXPECT_EQ(popup->heroAttLabel->text(), "567");
        EXPECT_EQ(popup->heroCriLabel->text(), "89");
        EXPECT_EQ(popup->heroHpExLabel->text(), "+0%");
        EXPECT_EQ(popup->starSpriteList.size(), 3u);
        closeAndDespawn(popup);
    }
}

// Two extra cameras are used, one on and one already off. Both must be off while the popup is
// shown, so that state alone does not tell them apart; what does is the close. Switching all
// cameras on at that point would pass for the first and fail for the second.
TEST_F(HeroDetailPopupTest, TheStandModelIsMirroredAndTheOtherCamerasGoOffWhileShown) {
    auto* other = GameObject::create("ScreenCamera")->addComponent<gui::UICamera>();
    auto* offAlready = GameObject::create("OffCamera")->addComponent<gui::UICamera>();
    offAlready->setEnabled(false);
    auto* popup = open(owned(31, 3001, 20));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->_teamHeroNode);
    // Kept as a raw pointer so that the pool can still be asked about the node at the end, after
    // the popup has let go of it.
    UI_TeamHeroNode* node = popup->_teamHeroNode.get();
    EXPECT_EQ(node->transform()->parent(), popup->heroDetailContainer->transform());
    EXPECT_EQ(node->skeletonLoader->Skeleton()->localScale().x, -1) << "mirrored";
    EXPECT_TRUE(node->typeContainer->gameObject()->activeSelf());
    EXPECT_FALSE(node->lvContainer->gameObject()->activeSelf());
    ASSERT_NE(node->GetSkeleton(), nullptr);
    EXPECT_FLOAT_EQ(node->GetSkeleton()->alpha(), 1.0f) << "faded in by the show";
    EXPECT_FALSE(other->enabled());
    EXPECT_FALSE(offAlready->enabled());
    // The cameras are checked between the close and the despawn, because the flags must come back
    // when closing starts and not with the return to the pool. Otherwise the screen behind would
    // take no input while the popup closes.
    PopupGManager::ClosePopUp(popup, true);
    step();
    EXPECT_TRUE(other->enabled()) << "back on when closing starts";
    EXPECT_FALSE(offAlready->enabled()) << "each camera gets its own flag back";
    PopupGManager::DespawnPopup(popup);
    step();
    EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(node->transform())) << "the node went back too";
}

TEST_F(HeroDetailPopupTest, NoLockToggleForAFriendsHeroAPreviewOrWhenTheOpenerForbidsIt) {
    auto friendHero = owned(41, 3001, 20);
    friendHero->isFriendUserHero = true;
    auto preview = owned(42, 3001, 50);
    preview->isDummyUserHero = true;
    struct Case {
        const char* name;
        std::shared_ptr<UserHero> hero;
        bool enableLock;
        bool shown;
    };
    // The toggle needs all three conditions: not a friend's hero, not a preview, and enableLock
    // set by the opener. Each of the first three cases breaks just one of them, and the last one
    // breaks none.
    for (const Case& c : {Case{"friend", friendHero, true, false}, Case{"preview", preview, true, false},
                          Case{"forbidden", owned(43, 3001, 20), false, false}, Case{"own", owned(44, 3001, 20), true, true}}) {
        auto* popup = open(c.hero, c.enableLock);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->heroLockToggle->gameObject()->activeSelf(), c.shown) << c.name;
        closeAndDespawn(popup);
    }
}

// The two heroes share userHeroId 51 but are separate objects, one in the hero list and one in a
// team. A successful lock has to reach both, otherwise the team screen would go on showing the old
// lock.
TEST_F(HeroDetailPopupTest, TheLockIsSentTwoSecondsAfterTheLastChangeOrAtOnceOnBack) {
    auto stored = owned(51, 3001, 20);
    auto teamCopy = owned(51, 3001, 20);
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroList>(UserHeroList{stored}));
    auto team = std::make_shared<UserHeroTeam>();
    team->team_id = 1;
    team->teamHeroDict[UserHeroTeam::JobRoll::Leader] = teamCopy;
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroTeamList>(UserHeroTeamList{team}));
    server->reply("h/l", qbtest::GameServer::ok(qbtest::GameServer::success()));

    auto* popup = open(stored);
    ASSERT_NE(popup, nullptr);
    gui::UIToggle* toggle = popup->heroLockToggle.get();
    ASSERT_TRUE(toggle->gameObject()->activeSelf());
    // On and off again within 2 s: nothing is sent.
    toggle->setValue(true);
    EXPECT_TRUE(popup->lockPending());
    // One second passes, half of the delay, so the change is still waiting when the toggle goes
    // back. The second change equals the stored lock, which cancels the wait. The 3 s that follow
    // are longer than the full delay and would reveal a timer left running.
    stepReal(10, 0.1f, 0.1f);
    toggle->setValue(false);
    EXPECT_FALSE(popup->lockPending());
    stepReal(30, 0.1f, 0.1f);
    EXPECT_EQ(server->requestCount("h/l"), 0);

    // A change, then back: sent at once, closed only after the reply.
    toggle->setValue(true);
    popup->onBackBtnClick();
    EXPECT_FALSE(popup->lockPending()) << "the timer gave way to the request";
    EXPECT_FALSE(toggle->enabled()) << "no more toggling while closing";
    EXPECT_EQ(popup->getPopStatus(), PopupState::NORMAL) << "still open until the reply";
    // pump is used here instead of stepUntil because the wait ends with a reply from the loopback
    // server. The popup leaves NORMAL once that reply has arrived.
    ASSERT_TRUE(pump([&] { return popup->getPopStatus() != PopupState::NORMAL; })) << logs.dump();
    // Exactly one request: back took over the waiting change, so the timer must not send it a
    // second time.
    EXPECT_EQ(server->requestCount("h/l"), 1);
    EXPECT_TRUE(stored->locked);
    auto storedTeams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>();
    EXPECT_TRUE(storedTeams->front()->teamHeroDict[UserHeroTeam::JobRoll::Leader]->locked) << "the team copy too";
}

// Pages, talent slots, portrait and background of the popup over real rows.
class HeroDetailPagesTest : public HeroDetailFixture {
protected:
    void SetUp() override {
        HeroDetailFixture::SetUp();
        // Hero 3001 evolves into 3004 and into 9999, which has no row.
        content->rows("tbl_hero_evolve", {Value{{"hero_evolve_id", 1}, {"evolve_from", 3001}, {"evolve_into", 3004},
                                                {"requirement", R"({"coin":800,"item":{"300001":2}})"}},
                                          Value{{"hero_evolve_id", 2}, {"evolve_from", 3001}, {"evolve_into", 9999},
                                                {"requirement", R"({"coin":100})"}}});
        // The rows have to be in the content before its file names are given to the database
        // manager, and the query comes after both. The result is then copied into the settings,
        // where the popup's evolution pages get their paths. The ASSERT stops the setup if the
        // query gave nothing, since the next line reads through the pointer.
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto paths = InfoController::GetInstance()->getDBInfoList<HeroEvolveData>(DatabaseGManager::QueryEnum::GetEvolveList);
        ASSERT_TRUE(paths);
        settings->evolveDataList = std::make_shared<std::vector<std::shared_ptr<HeroEvolveData>>>(paths->begin(), paths->end());
        gui::Localization::set("English", {{"[[hero_3001_description]]", "[name] keeps watch."},
                                           {"[[hero_3001_name]]", "Warden"},
                                           {"[[hero_3002_description]]", ""},
                                           {"[[common_level]]", "Lv."},
                                           {"[[common_downloading]]", "Downloading"},
                                           {"[[common_empty_skill_name]]", "No skill"}});
        gui::Localization::setLanguage("English");
        // The textures are named "#", the asset key, then "-portrait", so a hero row with
        // asset_key "p256" finds the 256 wide one. The three widths differ because the popup picks
        // size and position by width.
        engine::AssetBundleWriter w;
        w.addTexture("#hero_a-portrait", 512, 512);
        w.addTexture("#p256-portrait", 256, 256);
        w.addTexture("#p300-portrait", 300, 300);
        viewkit::openBundle(w, tempDir() + "/portraits", "portraits.bundle");
    }
    // This class has its own open without a lock parameter. enableLock_ starts as false, so the
    // lock toggle stays hidden in these tests and closing needs no server.
    HeroDetailPopupController* open(std::shared_ptr<UserHero> h) {
        HeroDetailPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<HeroDetailPopupController>(HeroDetailPopupController::kTemplateName);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->userHero = std::move(h);
        PopupGManager::ShowPopUp(popup, true);
        EXPECT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; }));
        return popup;
    }
    static int pages(HeroDetailPopupController* p) { return static_cast<int>(p->exDetailNodeList.size()); }
    // Waits until the scroll spring has come to rest. While autoScrolling is set, an arrow press
    // is ignored, so a test must settle between two presses that are both meant to count.
    void settle(HeroDetailPopupController* p) {
        EXPECT_TRUE(stepUntil([&] { return !p->autoScrolling; }, 600)) << "the spring finished";
    }
};

TEST_F(HeroDetailPagesTest, OnePageHasNoArrowsNoDragAndOneDot) {
    auto hero = owned(61, 3002, 5);  // no talents, no evolution, no story
    // Marks the hero as seen, so that the single page comes from the hero having nothing more to
    // show. A hero not yet seen would lose its evolution and story pages for that reason alone.
    HeroCollectionHelper::SaveHero(3002);
    auto* popup = open(hero);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(pages(popup), 1);
    EXPECT_FALSE(popup->leftArrow->activeSelf());
    EXPECT_FALSE(popup->rightArrow->activeSelf());
    ASSERT_TRUE(popup->pageControl);
    EXPECT_EQ(popup->pageControl->TotalPage(), 1);
    auto* drag = popup->exDetailNodeList[0]->getComponent<gui::UIDragScrollView>();
    ASSERT_NE(drag, nullptr);
    // The drag component stays on the page and is merely switched off, so a page keeps the same
    // components whatever the count is.
    EXPECT_FALSE(drag->enabled());
    EXPECT_FALSE(popup->heroEvolve->activeSelf());
}

// The count of 4 needs three pieces of setup: the hero marked as seen for evolution and story, a
// talentSlot above 0 for the talent page, and the path into 3004. The path into 9999 adds a
// warning but no page; otherwise there would be 5.
TEST_F(HeroDetailPagesTest, FourPagesWrapBothWaysAndAPressDuringTheSpringIsIgnored) {
    HeroCollectionHelper::SaveHero(3001);
    auto hero = owned(62, 3001, 20);
    hero->talentSlot = 2;
    auto* popup = open(hero);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(pages(popup), 4) << "skill, talent, one evolution (the path without a row is left out), story";
    EXPECT_TRUE(logs.contains("which has no row; it is left out", engine::LogLevel::Warning)) << logs.dump();
    EXPECT_TRUE(popup->heroEvolve->activeSelf());
    EXPECT_TRUE(popup->leftArrow->activeSelf() && popup->rightArrow->activeSelf());
    EXPECT_TRUE(popup->exDetailNodeList[1]->getComponent<gui::UIDragScrollView>()->enabled());
    EXPECT_EQ(popup->pageControl->TotalPage(), 4);
    // From page 0 a step of -1 wraps to 3, and a step of +1 from 3 wraps to 0. The second left
    // press comes while the spring runs; had it counted, the index would be 2.
    popup->onLeftBtnClick();
    EXPECT_EQ(popup->currentExDetailNodes, 3) << "left of the first page is the last";
    EXPECT_TRUE(popup->autoScrolling);
    popup->onLeftBtnClick();
    EXPECT_EQ(popup->currentExDetailNodes, 3) << "ignored during the spring";
    settle(popup);
    popup->onRightBtnClick();
    EXPECT_EQ(popup->currentExDetailNodes, 0) << "right of the last page is the first";
    EXPECT_EQ(popup->pageControl->CurrentPage(), 0);
    settle(popup);
    popup->onRightBtnClick();
    settle(popup);
    EXPECT_EQ(popup->currentExDetailNodes, 1);
    EXPECT_EQ(popup->pageControl->CurrentPage(), 1);
}

// The hero is the same as in the four-page test, but SaveHero is not called. Evolution and story
// are held back, and without talentSlot there is no talent page, which leaves the skills. Dimming
// sets the colour to 50 of 255, about 0.196, on both the model and the portrait.
TEST_F(HeroDetailPagesTest, ANeverSeenHeroIsDimmedAndHasNoEvolutionOrStoryPages) {
    auto hero = owned(63, 3001, 20);
    auto* popup = open(hero);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isUnkownHero);
    EXPECT_EQ(pages(popup), 1) << "the skill page only";
    EXPECT_TRUE(popup->heroEvolve->activeSelf()) << "the marker still shows the path";
    EXPECT_FALSE(popup->animateBox->gameObject()->activeSelf()) << "no tap animation";
    ASSERT_TRUE(popup->_teamHeroNode);
    skeleton::Skeleton* sk = popup->_teamHeroNode->GetSkeleton();
    ASSERT_NE(sk, nullptr);
    EXPECT_NEAR(sk->color.r, 50.0f / 255.0f, 1e-4);
    EXPECT_EQ(popup->_teamHeroNode->GetSkeletonAnimation()->timeScale, 0.0f) << "stands still";
    // The battle's portrait of the hero, dimmed too.
    ASSERT_TRUE(popup->_heroInfoNode);
    EXPECT_EQ(popup->_heroInfoNode->transform()->parent(), popup->heroDetailContainer->transform());
    EXPECT_EQ(popup->_heroInfoNode->transform()->localPosition(), engine::Vector3(-376, -227, 0));
    EXPECT_NEAR(popup->_heroInfoNode->heroIconTexture->color().r, 50.0f / 255.0f, 1e-3);
    EXPECT_FALSE(popup->_heroInfoNode->skillCountDownContainer->gameObject()->activeSelf());
    // Taken before closing, because the popup gives up its reference when it is despawned while
    // the pool check still needs the object.
    UI_HeroInfoNode* info = popup->_heroInfoNode.get();
    PopupGManager::ClosePopUp(popup, false);
    PopupGManager::DespawnPopup(popup);
    step();
    EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(info->transform())) << "back in its pool";
}

TEST_F(HeroDetailPagesTest, TalentSlotsShowTheirTalentsOrAHole) {
    auto talents = InfoController::GetInstance()->getDBInfoList<HeroTalentData>(DatabaseGManager::QueryEnum::GetHeroTalentList);
    auto hero = owned(64, 3001, 20);
    hero->talentSlot = 3;
    // Slots 1 and 3 are filled and slot 2 is left empty although it is unlocked, so all three
    // outcomes appear: talent, hole and hidden icon. Slots count from 1 and icons from 0, so slot
    // 3 is talentIcons[2]. Its type 10 + 3 = 13 becomes "Talent013", and slot 1 with rate 1
    // becomes "TalentBG001".
    for (int slot : {1, 3}) {
        auto t = std::make_shared<UserHeroTalentData>();
        t->talent_id = 7;
        t->heroTalentData = std::make_shared<HeroTalentData>();
        t->heroTalentData->rate = slot;
        t->heroTalentData->type = 10 + slot;
        hero->talentDict[slot] = t;
    }
    auto* popup = open(hero);
    ASSERT_NE(popup, nullptr);
    ASSERT_GE(popup->talentIcons.size(), 5u);
    EXPECT_TRUE(popup->talentIcons[0]->gameObject()->activeSelf());
    EXPECT_EQ(popup->talentIcons[0]->talenRateSprite->spriteName(), "TalentBG001");
    EXPECT_EQ(popup->talentIcons[0]->talenTypeSprite->spriteName(), "Talent011");
    EXPECT_TRUE(popup->talentIcons[1]->gameObject()->activeSelf());
    EXPECT_EQ(popup->talentIcons[1]->talenTypeSprite->spriteName(), "TalentHole");
    EXPECT_EQ(popup->talentIcons[2]->talenTypeSprite->spriteName(), "Talent013");
    // Icons beyond the three unlocked slots are hidden, not shown as holes.
    for (size_t i = 3; i < popup->talentIcons.size(); ++i) EXPECT_FALSE(popup->talentIcons[i]->gameObject()->activeSelf()) << i;
}

TEST_F(HeroDetailPagesTest, ThePortraitIsSizedByItsWidthAndAMissingOneKeepsTheTextBlinking) {
    struct Case {
        const char* asset;
        int size;
        size_t entry;
    };
    // Three widths take three branches. The 512 wide "hero_a" is shown at 642 in position 1 (y =
    // 60), the 256 wide one keeps 256 in position 0 (y = 120), and the 300 wide one is shown at
    // 870 in position 2 (y = 0). Height follows width, so the portrait stays square.
    for (const Case& c : {Case{"hero_a", 642, 1}, Case{"p256", 256, 0}, Case{"p300", 870, 2}}) {
        auto hero = owned(65, 3001, 20);
        hero->heroData = std::make_shared<HeroData>(*row(3001));
        hero->heroData->asset_key = c.asset;
        auto* popup = open(hero);
        ASSERT_NE(popup, nullptr);
        // The portrait is loaded by a routine that may still be running when the popup is fully
        // shown, so the test waits for the texture. Size and position are checked after it, since
        // both depend on the texture's width.
        ASSERT_TRUE(stepUntil([&] { return popup->heroPortrait->mainTexture() != nullptr; }, 100)) << c.asset;
        EXPECT_EQ(popup->heroPortrait->width(), c.size) << c.asset;
        EXPECT_EQ(popup->heroPortrait->height(), c.size) << c.asset;
        EXPECT_EQ(popup->heroPortrait->transform()->localPosition(), popup->portraitPositions[c.entry]) << c.asset;
        EXPECT_FALSE(popup->downloadLabel->gameObject()->activeSelf());
        PopupGManager::ClosePopUp(popup, false);
        PopupGManager::DespawnPopup(popup);
        step();
    }
    auto hero = owned(66, 3001, 20);
    hero->heroData = std::make_shared<HeroData>(*row(3001));
    hero->heroData->asset_key = "nowhere";
    auto* popup = open(hero);
    // Twenty steps give the load time to end. With no such asset the texture stays null and the
    // text stays visible, which is the state a player sees until a portrait arrives.
    step(20);
    EXPECT_FALSE(popup->heroPortrait->mainTexture());
    EXPECT_TRUE(popup->downloadLabel->gameObject()->activeSelf()) << "still downloading";
    EXPECT_EQ(popup->downloadLabel->text(), "Downloading");
}

TEST_F(HeroDetailPagesTest, TheBackgroundIsLitByTheHeroesElementAndDrawnIntoATexture) {
    auto* popup = open(owned(67, 3002, 5));  // water
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->_background);
    auto* bg = popup->_background->getComponentInChildren<UI_HeroDetailBG>(true);
    ASSERT_NE(bg, nullptr);
    ASSERT_EQ(bg->elementLight.size(), 4u);
    EXPECT_FALSE(bg->elementLight[0]->activeSelf());
    // The light is chosen by the hero's element: index 1 for water, while index 0 stays dark.
    EXPECT_TRUE(bg->elementLight[1]->activeSelf()) << "blue for water";
    auto* camera = popup->_background->getComponentInChildren<engine::Camera>(true);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(popup->renderTexture);
    // One texture links the two halves: the background's camera draws into it and the widget in
    // the popup shows it. If the two pointers differed, the widget would show something the camera
    // does not draw.
    EXPECT_EQ(camera->targetTexture, popup->renderTexture);
    EXPECT_EQ(popup->backgroundView->mainTexture(), popup->renderTexture);
    EXPECT_EQ(popup->_background->transform()->position(), engine::Vector3(50, 0, 0));
}

TEST_F(HeroDetailPagesTest, AZodiacHeroAlternatesItsPlainAndBoostedStatsOverTime) {
    auto user = std::make_shared<User>();
    user->horoscrope = Horoscrope(5);
    InfoController::GetInstance()->setInstanceInfo(user);
    // The bonus needs both sides to agree: the entry is keyed by the hero id as text, and its
    // required zodiac 5 equals the player's. Either one alone gives no alternation.
    settings->heroAttributeBonusDict =
        std::make_shared<Value>(Value::parse(R"({"3001": [{"requirement": {"zodiac": 5}}]})"));
    auto make = [&](int userHeroId) {
        auto h = owned(userHeroId, 3001, 25);
        h->heroData = std::make_shared<HeroData>(*row(3001));
        h->heroData->base_critical = 10;
        h->heroData->max_critical = 100;
        h->hp = 1500;
        h->attack = 700;
        h->critical = 80;
        return h;
    };
    UserHeroHelper helper;
    auto hero = make(71);
    // The plain value is computed from the row's range of 200 to 2000 at level 25 of 50, along the
    // row's own curve, while the hero's stored hp of 1500 counts as the boosted one. The ASSERT
    // below keeps the test meaningful: if the two were equal, no swap could be seen.
    const std::string plainHp = std::to_string(helper.CalculateAttribute(200, 2000, 25, 50, hero->heroData->attriibuteCurveValue, 1));
    ASSERT_NE(plainHp, "1500");
    HeroDetailPopupController::registerTemplate();
    auto* popup = PopupGManager::Create<HeroDetailPopupController>(HeroDetailPopupController::kTemplateName);
    popup->userHero = hero;
    // open() is not used, because it steps until the popup is fully shown and would use up part of
    // the time measured below. The first check must come at time 0.
    PopupGManager::ShowPopUp(popup, false);
    const auto white = gui::Color(1, 1, 1, 1);
    // Alpha is left out of the comparison, since the fade between the two values changes it and
    // only the colour tells which value is shown.
    auto rgb = [](const gui::Color& c) { return std::vector<float>{c.r, c.g, c.b}; };
    EXPECT_EQ(popup->heroHpLabel->text(), plainHp);
    EXPECT_EQ(rgb(popup->heroHpLabel->color()), rgb(white));
    step(13, 0.05f);  // 0.65 s
    EXPECT_EQ(popup->heroHpLabel->text(), plainHp) << "the plain value shows 0.5 s, then fades out";
    step(2, 0.05f);  // 0.75 s
    EXPECT_EQ(popup->heroHpLabel->text(), "1500") << "then the hero's value";
    EXPECT_EQ(rgb(popup->heroHpLabel->color()), (std::vector<float>{0, 1, 1})) << "in cyan";
    EXPECT_EQ(popup->heroAttLabel->text(), "700");
    EXPECT_EQ(popup->heroCriLabel->text(), "80");
    step(18, 0.05f);  // 1.65 s
    EXPECT_EQ(popup->heroHpLabel->text(), "1500");
    step(2, 0.05f);  // 1.75 s
    EXPECT_EQ(popup->heroHpLabel->text(), plainHp) << "a swap each second";
    EXPECT_EQ(rgb(popup->heroHpLabel->color()), rgb(white));
    PopupGManager::ClosePopUp(popup, false);
    PopupGManager::DespawnPopup(popup);
    step();

    // A friend's hero and a preview hero never alternate.
    auto friendHero = make(72);
    friendHero->isFriendUserHero = true;
    auto preview = make(73);
    preview->isDummyUserHero = true;
    for (const auto& h : {friendHero, preview}) {
        popup = PopupGManager::Create<HeroDetailPopupController>(HeroDetailPopupController::kTemplateName);
        popup->userHero = h;
        PopupGManager::ShowPopUp(popup, false);
        EXPECT_EQ(popup->heroHpLabel->text(), "1500");
        // At 1.5 s an alternating hero would also show "1500", but in cyan. What tells the two
        // apart is the white colour checked after the steps and the text checked before them,
        // where an alternating hero would show its plain value.
        step(30, 0.05f);
        EXPECT_EQ(popup->heroHpLabel->text(), "1500");
        EXPECT_EQ(rgb(popup->heroHpLabel->color()), rgb(white));
        PopupGManager::ClosePopUp(popup, false);
        PopupGManager::DespawnPopup(popup);
        step();
    }
}

TEST_F(HeroDetailPagesTest, SkeletalPortraitsStandStillOrFallBackToTheImage) {
    // The hero is marked as seen, so the stillness checked below comes from paper_doll = 1 and not
    // from the hero being unknown.
    HeroCollectionHelper::SaveHero(3001);
    auto still = owned(81, 3001, 20);
    still->heroData = std::make_shared<HeroData>(*row(3001));
    still->heroData->paper_doll = 1;
    auto* popup = open(still);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->skeletonLoader->Skeleton()) << logs.dump();
    EXPECT_EQ(popup->skeletonLoader->Skeleton()->localPosition(), engine::Vector3(0, -300, 0));
    ASSERT_NE(popup->skeletonLoader->skeletonAnimation(), nullptr);
    EXPECT_EQ(popup->skeletonLoader->skeletonAnimation()->timeScale, 0.0f) << "a still model";
    EXPECT_EQ(popup->heroPortrait->transform()->localPosition(), popup->portraitPositions[2]);
    // Ten more steps give an image load the chance to appear, which must not happen when a
    // skeletal portrait is in use.
    step(10);
    EXPECT_FALSE(popup->heroPortrait->mainTexture()) << "no image for a skeletal portrait";
    SkeletonLoader* loader = popup->skeletonLoader.get();
    PopupGManager::ClosePopUp(popup, false);
    PopupGManager::DespawnPopup(popup);
    step();
    EXPECT_FALSE(loader->Skeleton()) << "the loader was reset with the popup";

    auto animated = owned(82, 3001, 20);
    animated->heroData = std::make_shared<HeroData>(*row(3001));
    // The value 2 asks for an animated portrait from an asset of its own. That asset is missing,
    // so the popup falls back to the image. The width of 642 shows that it went through the same
    // sizing as a plain 512 wide portrait.
    animated->heroData->paper_doll = 2;  // there is no "#hero_a-spineAnimation"
    popup = open(animated);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(stepUntil([&] { return popup->heroPortrait->mainTexture() != nullptr; }, 100)) << "the image portrait instead";
    EXPECT_FALSE(popup->skeletonLoader->Skeleton());
    EXPECT_EQ(popup->heroPortrait->width(), 642);
}

TEST_F(HeroDetailPopupTest, ARefusedLockGivesTheToggleItsStoredValueBackAndTheNextBackCloses) {
    auto stored = owned(91, 3001, 20);
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroList>(UserHeroList{stored}));
    // The server refuses every lock of this hero (as it does for a hero no longer the player's).
    server->reply("h/l", qbtest::GameServer::ok(qbtest::GameServer::failure("E_LOCK", "not yours")));
    auto* popup = open(stored);
    ASSERT_NE(popup, nullptr);
    popup->heroLockToggle->setValue(true);
    popup->onBackBtnClick();
    EXPECT_FALSE(popup->heroLockToggle->enabled()) << "no toggling while the lock is on its way";
    // The toggle is switched off when back sends the lock and comes on again when the refusal is
    // handled, so its flag serves as the sign that the reply has arrived.
    ASSERT_TRUE(pump([&] { return popup->heroLockToggle->enabled(); })) << logs.dump();
    EXPECT_FALSE(stored->locked) << "a refusal changes nothing";
    EXPECT_FALSE(popup->heroLockToggle->value()) << "the toggle shows the stored lock again";
    EXPECT_EQ(popup->getPopStatus(), PopupState::NORMAL) << "the popup stays open with the error";
    EXPECT_TRUE(logs.contains("the lock change was refused", engine::LogLevel::Warning));
    // The count is taken after the refusal. The toggle now equals the stored lock, so the second
    // back finds no change, closes the popup and must leave this number as it is. If the refused
    // value stayed in the toggle, each back would send it again and the popup could not be closed.
    const int sent = server->requestCount("h/l");
    popup->onBackBtnClick();
    ASSERT_TRUE(pump([&] { return popup->getPopStatus() != PopupState::NORMAL; })) << logs.dump();
    step(20, 0.05f);
    EXPECT_EQ(server->requestCount("h/l"), sent) << "nothing more is sent";
    EXPECT_FALSE(stored->locked);
}

TEST_F(HeroDetailPopupTest, ARefusedLockCanBeChangedAgainAndSentOnTheNextBack) {
    auto stored = owned(92, 3001, 20);
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroList>(UserHeroList{stored}));
    server->reply("h/l", qbtest::GameServer::ok(qbtest::GameServer::failure("E_LOCK", "not now")));
    auto* popup = open(stored);
    ASSERT_NE(popup, nullptr);
    popup->heroLockToggle->setValue(true);
    popup->onBackBtnClick();
    ASSERT_TRUE(pump([&] { return popup->heroLockToggle->enabled(); })) << logs.dump();
    // Drops the refusal set up earlier and also restarts the request count: two locks are sent in
    // this test, yet the count expected at the end is 1.
    server->clear();
    server->reply("h/l", qbtest::GameServer::ok(qbtest::GameServer::success()));
    // This is a real change only because the refusal put the toggle back to false. Setting true on
    // a toggle still showing true would change nothing, and back would close without sending.
    popup->heroLockToggle->setValue(true);
    popup->onBackBtnClick();
    ASSERT_TRUE(pump([&] { return popup->getPopStatus() != PopupState::NORMAL; })) << logs.dump();
    EXPECT_EQ(server->requestCount("h/l"), 1);
    EXPECT_TRUE(stored->locked);
}

// Tests the decision logic alone, without popup, timer or server, which is why it is a plain TEST.
// The stored lock is passed into the calls by the caller, so the flow always judges against the
// value given to it at that moment.
TEST(HeroLockFlowTest, ABackWaitsForAChangeAndARefusalGivesTheStoredLockBack) {
    struct Case {
        const char* name;
        bool stored, tapped;  // the stored lock; the toggle tapped once before back
        HeroLockFlow::Back back;
    };
    for (const Case& c : {Case{"unchanged", false, false, HeroLockFlow::Back::Close},
                          Case{"locked", false, true, HeroLockFlow::Back::SendLock},
                          Case{"unlocked", true, true, HeroLockFlow::Back::SendLock}}) {
        SCOPED_TRACE(c.name);
        HeroLockFlow f;
        f.show(c.stored);
        if (c.tapped) {
            EXPECT_TRUE(f.toggle(!c.stored, c.stored)) << "a change is to be sent";
        }
        // back gives Close when the toggle equals the stored lock and SendLock when it differs. In
        // both cases the toggle is switched off, so the value being sent cannot change until the
        // reply.
        EXPECT_EQ(f.back(c.stored), c.back);
        EXPECT_FALSE(f.toggleEnabled());
        EXPECT_FALSE(f.toggle(c.stored, c.stored)) << "no taps while closing";
        // Nothing was sent in this case, so there is no reply that could be refused.
        if (c.back == HeroLockFlow::Back::Close) continue;
        f.refused(c.stored);
        EXPECT_EQ(f.shown(), c.stored);
        EXPECT_TRUE(f.toggleEnabled());
        EXPECT_EQ(f.back(c.stored), HeroLockFlow::Back::Close) << "the next back closes";
    }
    // A fresh flow, to check what a reply means with and without a back. The timer can also send a
    // lock while the popup stays in use; accepted then gives false and the popup remains open.
    // Only after back does the same reply give true.
    HeroLockFlow f;
    f.show(false);
    EXPECT_TRUE(f.toggle(true, false));
    EXPECT_FALSE(f.toggle(false, false)) << "back to the stored lock: nothing to send";
    EXPECT_FALSE(f.accepted()) << "a reply without a back keeps the popup open";
    f.toggle(true, false);
    f.back(false);
    EXPECT_TRUE(f.accepted()) << "a reply after a back closes";
}

TEST_F(HeroDetailPopupTest, FeedingBonusRatesAreWholePercentsOfTheSinglePrecisionRateRoundedAwayFromZero) {
    auto rate = std::make_shared<HeroSwallowData>();
    // The rate is looked up by rarity and feeding count, so 3 matches the three stars of hero 3001
    // and 4 matches the swallowCount set below.
    rate->rarity = 3;
    rate->swallow_count = 4;
    rate->ex_hp_rate = 0.125f;
    rate->ex_attack_rate = 0.145f;  // 0.1450000 to seven digits, 0.14499999 as a double
    rate->ex_critical_rate = 0.375f;
    HeroDetailFixture::settings->heroSwallowDataList = std::make_shared<std::vector<std::shared_ptr<HeroSwallowData>>>(
        std::vector<std::shared_ptr<HeroSwallowData>>{rate});
    auto hero = owned(92, 3001, 20);
    hero->swallowCount = 4;
    hero->markAsChanged();
    auto* popup = open(hero);
    ASSERT_NE(popup, nullptr);
    // 0.125 is 12.5 percent and becomes 13, where rounding to even would give 12. 0.145f times 100
    // in single precision is 14.5 and becomes 15; in double precision it would be 14.4999996 and
    // become 14. 37.5 becomes 38 under either rounding rule, so the first two lines carry the
    // proof.
    EXPECT_EQ(popup->heroHpExLabel->text(), "+13%");
    EXPECT_EQ(popup->heroAttExLabel->text(), "+15%");
    EXPECT_EQ(popup->heroCriExLabel->text(), "+38%");
}

// A hero can be owned while its content row is missing. The popup must still open and reach
// NORMAL, so each part that reads heroData has to handle null: the model is left out and the skill
// page shows its placeholder texts.
TEST_F(HeroDetailPagesTest, AHeroWithoutARowShowsNoModelAndTheEmptySkillTexts) {
    auto hero = owned(95, 4242, 3);
    ASSERT_FALSE(hero->heroData);
    auto* popup = open(hero);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->_teamHeroNode) << "no model";
    EXPECT_FALSE(popup->heroLockToggle->gameObject()->activeSelf());
    ASSERT_GE(pages(popup), 1);
    auto* skills = popup->exDetailNodeList[0]->getComponent<UI_HeroSkillNode>();
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(skills->activeSkillLabel->text(), "No skill");
    EXPECT_EQ(skills->activeSkillCountdownLabel->text(), "-");
    EXPECT_TRUE(logs.contains("hero 4242 has no content row", engine::LogLevel::Warning));
}

TEST_F(HeroDetailPagesTest, MergeLabelsAndTheVoiceActorLine) {
    gui::Localization::set("English", {{"[[merge_fire]]", "Fire"}, {"[[merge_knight]]", "Knight"}});
    gui::Localization::setLanguage("English");
    struct Case {
        const char* name;
        // The optional keeps apart two cases that look alike: no list at all hides the badge,
        // while an empty list still shows it, just without text. Labels are keys, translated one
        // by one and joined with a line break.
        std::optional<std::vector<std::string>> labels;
        std::string cv;
        bool badge;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"two labels", std::vector<std::string>{"[[merge_fire]]", "[[merge_knight]]"}, "A. Voice", true, "Fire\nKnight"},
        {"an empty list", std::vector<std::string>{}, "", true, ""},
        {"no list", std::nullopt, "", false, ""},
    };
    for (const Case& c : cases) {
        auto hero = owned(96, 3001, 20);
        hero->heroData = std::make_shared<HeroData>(*row(3001));
        hero->heroData->mergeLabels = c.labels;
        hero->heroData->cv = c.cv;
        auto* popup = open(hero);
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_EQ(popup->heroMergeSprite->gameObject()->activeSelf(), c.badge) << c.name;
        if (c.badge) {
            EXPECT_EQ(popup->heroMergeLabel->text(), c.text) << c.name;
        }
        EXPECT_EQ(popup->cvLabel->gameObject()->activeSelf(), !c.cv.empty()) << c.name;
        if (!c.cv.empty()) {
            // The three bytes are the UTF-8 form of the full-width colon U+FF1A. The space after
            // \x9A belongs to the expected text and also ends the escape; without it the A that
            // follows would be read as one more hex digit.
            EXPECT_EQ(popup->cvLabel->text(), "CV\xEF\xBC\x9A A. Voice") << "a full-width colon";
        }
        PopupGManager::ClosePopUp(popup, false);
        PopupGManager::DespawnPopup(popup);
        step();
    }
}

TEST_F(UI_ShowDetailTest, EnablingAgainRegistersMissingBindingsAndDisableTakesThemOut) {
    gui::UIEventTrigger* trigger = detail->eventTrigger.get();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->onPress.size(), 1u);
    EXPECT_EQ(trigger->onRelease.size(), 1u);
    EXPECT_EQ(trigger->onDragStart.size(), 1u);
    trigger->onPress.clear();  // as the lobby does for its own tap
    trigger->onRelease.clear();
    // Switching the object off and on runs the component's disable and enable. Enabling adds a
    // binding only where it is missing: press and release were cleared and come back, while the
    // drag start is still there and must stay at one entry, or a single drag would be reported
    // twice.
    detail->gameObject()->setActive(false);
    detail->gameObject()->setActive(true);
    EXPECT_EQ(trigger->onPress.size(), 1u) << "back after the component is enabled again";
    EXPECT_EQ(trigger->onRelease.size(), 1u);
    EXPECT_EQ(trigger->onDragStart.size(), 1u) << "the drag start keeps its first registration";
    detail->Disable();
    EXPECT_TRUE(trigger->onPress.empty());
    EXPECT_TRUE(trigger->onRelease.empty());
    // The press is held for a full second, twice the limit, so the result of 0 comes from the
    // missing bindings and not from a press that was too short.
    gui::UICamera::press(detail->gameObject());
    hold(8);
    gui::UICamera::release();
    EXPECT_EQ(opened(), 0) << "no long press without its bindings";
}

}  // namespace
