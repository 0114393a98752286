// The hero model on its stand, the press-to-detail component and the hero detail popup,
// over real hero rows, models from a bundle file and the loopback game server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "battle/view/PauseTestKit.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "heroes/HeroDetailPopupController.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/LoopbackFixture_test.h"
#include "net/UserHero.h"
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
#include "ui/PopupGManager.h"

namespace {

using engine::GameObject;

// Heroes of the pause kit: 3001 fire (3 stars, max 50, type 2, model with Ground at 10),
// 3002 water, 3003 heart (no model of its own), 3004 thunder.
class HeroDetailFixture : public pausekit::PauseTest {
protected:
    void SetUp() override {
        PauseTest::SetUp();
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        PopupGManager::GetInstance();
    }
    std::shared_ptr<HeroData> row(int heroId) {
        for (const auto& h : *settings->heroDataList)
            if (h && h->hero_id == heroId) return h;
        return nullptr;
    }
    std::shared_ptr<UserHero> owned(int userHeroId, int heroId, int level) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = userHeroId;
        h->heroId = heroId;
        h->level = level;
        h->heroData = row(heroId);
        return h;
    }
    UI_TeamHeroNode* spawnNode() {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_TeamHeroNode::poolTemplate(),
                                                      gui::UIRoot::first()->transform());
        return t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    }
    static std::vector<float> starXs(const UI_TeamHeroNode* node) {
        std::vector<float> xs;
        for (const auto& s : node->stars()) xs.push_back(s->transform()->localPosition().x);
        return xs;
    }
};

// --- the stand model ----------------------------------------------------------------------

class UI_TeamHeroNodeTest : public HeroDetailFixture {};

TEST_F(UI_TeamHeroNodeTest, StarsAreCentredEighteenApartAndKeptForTheSameCount) {
    UI_TeamHeroNode* node = spawnNode();
    ASSERT_NE(node, nullptr);
    node->SetStars(1);
    EXPECT_EQ(starXs(node), (std::vector<float>{0}));
    node->SetStars(3);
    EXPECT_EQ(starXs(node), (std::vector<float>{-18, 0, 18}));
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
    const float groundY = -10 * node->GetSkeletonAnimation()->transform()->localScale().y;
    EXPECT_FLOAT_EQ(node->GetSkeletonAnimation()->transform()->localPosition().y, groundY) << "stands on its Ground bone";
    EXPECT_EQ(node->heroTransform()->parent(), node->heroPanel->transform());
    node->SetLevel(50);
    EXPECT_EQ(node->levelLabel->text(), "MAX");
    node->SetLevel(49);
    EXPECT_EQ(node->levelLabel->text(), "Lv.49");

    // A heart hero keeps the previous stand.
    node->UpdateHero(owned(2, 3003, 5), false);
    EXPECT_EQ(node->stageSprite->spriteName(), "ModelStand001");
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
    node->UpdateSortingOrder(5);
    EXPECT_EQ(node->starPanel->sortingOrder(), 6);
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 6);
    // Setting the shown hero again does not update or reload it.
    fire->level = 30;
    node->userHero(fire);
    EXPECT_EQ(node->levelLabel->text(), "Lv.20");
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 6) << "a reload would have put the model back at 1";
    // Another hero is shown with its model.
    node->userHero(owned(9, 3004, 7));
    EXPECT_EQ(node->levelLabel->text(), "Lv.7");
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 1);
}

TEST_F(UI_TeamHeroNodeTest, BackInThePoolTheNodeIsBlankAndABareTemplateIsSafe) {
    UI_TeamHeroNode* node = spawnNode();
    node->init(owned(1, 3001, 20), true);
    node->showType(true);
    node->showDetail(true);
    EXPECT_TRUE(node->detailBox->gameObject()->activeSelf());
    node->gameObject()->addComponent<UI_PlaySkeletonAnim>();
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    step();
    EXPECT_TRUE(node->stars().empty());
    EXPECT_FALSE(node->typeContainer->gameObject()->activeSelf());
    EXPECT_FALSE(node->detailBox->gameObject()->activeSelf());
    EXPECT_FALSE(node->GetSkeletonAnimation());
    EXPECT_FALSE(node->gameObject()->getComponent<UI_PlaySkeletonAnim>());
    EXPECT_FALSE(node->detailBox->userHero) << "the tap box forgets its hero";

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

TEST_F(UI_ShowDetailTest, APressHeldPastHalfASecondOpensOnce) {
    ASSERT_TRUE(detail->eventTrigger);
    ASSERT_TRUE(detail->boxCollider);
    gui::UICamera::press(detail->gameObject());
    EXPECT_TRUE(detail->pressed);
    hold(4);
    EXPECT_EQ(opened(), 0) << "exactly 0.5 s does not open";
    hold(1);
    EXPECT_EQ(opened(), 1);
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
    hold(8);
    EXPECT_EQ(opened(), 0);
    EXPECT_FALSE(detail->pressed);
    EXPECT_EQ(detail->lastPress(), -1);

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
    HeroDetailPopupController* popup = detail->heroDetailPopupController();
    ASSERT_NE(popup, nullptr);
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
    PopupGManager::ShowPopUp(popup, true);
    EXPECT_TRUE(logs.contains("shown without a hero", engine::LogLevel::Warning)) << logs.dump();
    ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::INACTIVE; }, 200))
        << "the empty popup closed once it could answer";
}

// --- the detail popup ---------------------------------------------------------------------

class HeroDetailPopupTest : public nettest::LoopbackTest<HeroDetailFixture> {
protected:
    HeroDetailPopupTest() { accessToken = "at-detail"; }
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
    const std::vector<Case> cases = {
        {"own at max", 50, false, 5, 0, 0.1f, "MAX", 1.0f, 0.5f},
        {"preview at max", 50, true, 30, 120, 0.2f, "50/50", 0.25f, 1.0f},
        {"below max", 20, false, 60, 240, 0.3f, "20/50", 0.25f, 1.0f},
        {"no next level exp", 20, false, 60, 0, 0.05f, "20/50", -1, 0.25f},
    };
    for (const Case& c : cases) {
        auto h = owned(21, 3001, c.level);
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

TEST_F(HeroDetailPopupTest, TheStandModelIsMirroredAndTheOtherCamerasGoOffWhileShown) {
    auto* other = GameObject::create("ScreenCamera")->addComponent<gui::UICamera>();
    auto* offAlready = GameObject::create("OffCamera")->addComponent<gui::UICamera>();
    offAlready->setEnabled(false);
    auto* popup = open(owned(31, 3001, 20));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->_teamHeroNode);
    UI_TeamHeroNode* node = popup->_teamHeroNode.get();
    EXPECT_EQ(node->transform()->parent(), popup->heroDetailContainer->transform());
    EXPECT_EQ(node->skeletonLoader->Skeleton()->localScale().x, -1) << "mirrored";
    EXPECT_TRUE(node->typeContainer->gameObject()->activeSelf());
    EXPECT_FALSE(node->lvContainer->gameObject()->activeSelf());
    ASSERT_NE(node->GetSkeleton(), nullptr);
    EXPECT_FLOAT_EQ(node->GetSkeleton()->alpha(), 1.0f) << "faded in by the show";
    EXPECT_FALSE(other->enabled());
    EXPECT_FALSE(offAlready->enabled());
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
    for (const Case& c : {Case{"friend", friendHero, true, false}, Case{"preview", preview, true, false},
                          Case{"forbidden", owned(43, 3001, 20), false, false}, Case{"own", owned(44, 3001, 20), true, true}}) {
        auto* popup = open(c.hero, c.enableLock);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->heroLockToggle->gameObject()->activeSelf(), c.shown) << c.name;
        closeAndDespawn(popup);
    }
}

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
    ASSERT_TRUE(pump([&] { return popup->getPopStatus() != PopupState::NORMAL; })) << logs.dump();
    EXPECT_EQ(server->requestCount("h/l"), 1);
    EXPECT_TRUE(stored->locked);
    auto storedTeams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>();
    EXPECT_TRUE(storedTeams->front()->teamHeroDict[UserHeroTeam::JobRoll::Leader]->locked) << "the team copy too";
}

}  // namespace
