/*
 * Runs the pause popup through the popup manager against a small made-up player state and run, and
 * checks what its labels, hero widgets, paging and check box end up showing. The fixture stores
 * the player's heroes and team in InfoController and builds one InGameData, which create() hands
 * to the popup. A test bends that state first, then opens the popup, because the lookups happen on
 * show. open(), closeIt() and page() step the engine until the popup or its scroll view reaches
 * the awaited state. Several tests change the run between two shows of one popup to prove that
 * nothing from the first show lingers.
 */
#include "battle/view/PausePopupController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PauseTestKit.h"
#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/InGame_Team.h"
#include "battle/view/UI_BossInfoNode.h"
#include "battle/view/UI_TeamHeroNode_v2.h"
#include "board/InputController.h"
#include "foundation/PoolHelper.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/UI_TeamHeroNode.h"
#include "map/Map.h"
#include "missions/UI_MissionRewardNode.h"
#include "net/Reward.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UIRoot.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterCenterOnChild.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_PageControl.h"

namespace {

using engine::GameObject;
using Hero_Pos = InGame_Character::Hero_Pos;
using FriendStatus = UserFriend::FriendStatus;

// The stats are filler; what the tests rely on is the position, the two ids and the level, which
// is the ninth constructor argument. userHeroId ties the run's hero to the owned hero with the
// same number, so 11 here means ownedHero(3001, 11, ...).
std::shared_ptr<InGame_Hero> runHero(Hero_Pos pos, int heroId, int userHeroId, int level) {
    auto h = std::make_shared<InGame_Hero>(1000, 0.0f, 100, 0.0f, 10, 0.0f, 0.0f, 0.0f, level, 0, 1.0f, 1.0f,
                                           Element(Element::Type::Fire), "hero_a", 1, 1);
    h->pos = pos;
    h->heroId = heroId;
    h->userHeroId = userHeroId;
    return h;
}

// Starts from the preview factory and clears the dummy flag, so that tests can tell an owned hero
// from a preview the popup made itself. Attack and hp are set afterwards because the factory takes
// neither.
std::shared_ptr<UserHero> ownedHero(int heroId, int userHeroId, int level, int attack, int hp) {
    auto h = UserHero::CreateDummyHero(heroId, level, 0);
    h->isDummyUserHero = false;
    h->userHeroId = userHeroId;
    h->attack = attack;
    h->hp = hp;
    return h;
}

// Skill texts show whole numbers rounded down: a realAtk of 456 times 0.1 is 45.6 and must read
// "45".
std::string floorText(double v) { return std::to_string(static_cast<long long>(std::floor(v))); }

// Owns the run and the two heroes as shared pointers, so tests can compare by identity and not
// just by equal ids.
class PausePopupTest : public pausekit::PauseTest {
protected:
    // Sets up the case where every lookup of the leader succeeds; the single tests then break one
    // link at a time.
    void SetUp() override {
        PauseTest::SetUp();
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        PopupGManager::GetInstance();

        // Ids 3001/11 and 3002/12 return in the run's hero list below. Keep both places in step,
        // or the fallback from the run's leader to the owned hero finds no match.
        leader = ownedHero(3001, 11, 20, 400, 1000);
        member = ownedHero(3002, 12, 5, 100, 300);
        auto heroes = std::make_shared<UserHeroList>(UserHeroList{leader, member});
        InfoController::GetInstance()->setInstanceInfo(heroes);
        auto team = std::make_shared<UserHeroTeam>();
        team->team_id = 5;
        team->teamHeroDict[UserHeroTeam::JobRoll::Leader] = leader;
        team->teamHeroDict[UserHeroTeam::JobRoll::Member_1] = member;
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroTeamList>(UserHeroTeamList{team}));

        run = std::make_shared<InGameData>();
        run->isInGameScene = true;
        // Equals the stored team's team_id. The tests for a vanished team set 99 instead, which
        // matches nothing.
        run->team_id = 5;
        // No friend is stored here, so account 77 is unknown until a test calls setFriends; by
        // default the borrowed hero is built from the hero id and level below.
        run->friendAccountId = 77;
        run->friendHeroId = 3004;
        run->friendHeroLevel = 30;
        run->inGameHeroList = {runHero(Hero_Pos::Leader, 3001, 11, 20), runHero(Hero_Pos::Member_1, 3002, 12, 5)};
        InGame_Team::setupInGameTeam(run->inGameHeroList);
        run->map = std::make_shared<Map>();
        run->map->map_id = 31;
        run->map->theme_id = 2;
        run->map->name = "[[map_31_name]]";
        run->map->turn_limit = 20;
        run->map->exploration = 40;
        run->map->display_enemy_id = 4001;
        // An empty reward is enough, because the tests compare the pointer and not the content.
        run->map->displayReward = std::make_shared<Reward>();
    }

    // Stores a fresh friend list in InfoController. Every entry shares the one hero passed in, and
    // without it the friends have a null hero. Call it before open(), since the popup reads the
    // list when shown.
    void setFriends(std::vector<std::pair<int, FriendStatus>> entries, std::shared_ptr<UserHero> hero = nullptr) {
        auto list = std::make_shared<UserFriendList>();
        for (auto [account, status] : entries) {
            auto f = std::make_shared<UserFriend>();
            f->accountId = account;
            f->friendStatus = status;
            f->userHero = hero;
            list->push_back(f);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }

    // Registering again in each test is harmless because registerTemplate is idempotent. The null
    // check uses EXPECT because gtest's ASSERT macros return without a value and so do not compile
    // in a function returning a pointer; callers should assert on the result themselves.
    PausePopupController* create(bool battle = true) {
        PausePopupController::registerTemplate();
        auto* p = PopupGManager::Create<PausePopupController>(PausePopupController::kTemplateName);
        EXPECT_NE(p, nullptr);
        if (p) p->init(nullptr, run, battle);
        return p;
    }
    // Returns false when the popup has not reached NORMAL within the step limit, so callers wrap
    // it in ASSERT_TRUE before reading any label or widget.
    bool open(PausePopupController* p) {
        PopupGManager::ShowPopUp(p, true);
        return stepUntil([p] { return p->getPopStatus() == PopupState::NORMAL; }, 300);
    }
    // Waits for INACTIVE but does not despawn, so the same popup can be opened again afterwards.
    bool closeIt(PausePopupController* p) {
        PopupGManager::ClosePopUp(p, true);
        return stepUntil([p] { return p->getPopStatus() == PopupState::INACTIVE; }, 300);
    }
    // Presses a paging button and waits for the centring to finish.
    bool page(PausePopupController* p, bool left) {
        if (left)
            p->onScrollLeftBtnClick();
        else
            p->onScrollRightBtnClick();
        // These checks run before any engine step, so the click itself has to hide the buttons and
        // lock the scroll view, not some later frame.
        EXPECT_FALSE(p->scrollLeftBtn->gameObject()->activeSelf()) << "hidden while centring";
        EXPECT_FALSE(p->scrollRightBtn->gameObject()->activeSelf());
        EXPECT_FALSE(p->missionInfoDialogScrollView->enabled()) << "no dragging while centring";
        // The scroll view being enabled again is the sign that centring is over. That only works
        // because it was just seen disabled; otherwise the wait would end at once, before the page
        // had moved.
        return stepUntil([p] { return p->missionInfoDialogScrollView->enabled(); }, 600);
    }

    std::shared_ptr<UserHero> leader, member;
    // The popup holds this same object, so a change made here between two shows is visible to the
    // next one.
    std::shared_ptr<InGameData> run;
};

TEST_F(PausePopupTest, CreationSetsTheFixedTextsAndTheStoredMatchHelpSetting) {
    // Saved before create(), because the popup reads the stored setting once, at creation. False
    // is used since helpCheckBoxValue() also answers true when there is no check box, so true
    // would prove less.
    UserDefaultGManager::GetInstance()->Save<bool>(false, "matchDiceHelp", UserDefaultFileType::UserDefault);
    auto* p = create();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->popupName, PopupName::POPUP_PAUSE_GAME);
    EXPECT_FALSE(p->helpCheckBoxValue());
    EXPECT_FALSE(p->helpCheckBox->value()) << "the HUD's name for the same toggle";
    struct Case {
        engine::Ref<gui::UILabel> label;
        std::string key;
    };
    for (const Case& c : {Case{p->challengeLabel, "[[common_challenge]]"}, Case{p->angryLabel, "[[common_angry_state]]"},
                          Case{p->tiredLabel, "[[common_tired]]"}, Case{p->poisonLabel, "[[common_poison]]"},
                          Case{p->sleepLabel, "[[common_sleep]]"}, Case{p->continueLabel, "[[common_continue_game]]"},
                          Case{p->quitLabel, "[[common_quit_game]]"}, Case{p->inhibitionLabel, "[[tips_16_description]]"},
                          Case{p->inhibitionTitleLabel, "[[tips_16_title]]"},
                          Case{p->diceCountLabel, "[[common_diceCountLabel]]"},
                          Case{p->stunShieldLabel, "[[common_stunShieldLabel]]"}}) {
        ASSERT_TRUE(c.label) << c.key;
        EXPECT_EQ(c.label->text(), c.key);
    }
    // A template without the optional state labels leaves them out silently.
    p->diceCountLabel.reset();
    // With two optional labels gone, init() is run a second time on the same popup; the log is
    // cleared first so that an entry can only come from this call.
    p->stunShieldLabel.reset();
    logs.clear();
    p->init();
    EXPECT_TRUE(logs.entries().empty()) << logs.dump();
}

TEST_F(PausePopupTest, ANormalThemeShowsOnlyTheMapNameOthersThemeHyphenMap) {
    struct Case {
        int themeId;
        std::string name;
    };
    // Theme 1 gives the map's name alone, while 2 and 3 put the theme's name and a hyphen in
    // front. Theme 42 gives the map's name alone, as does a null theme list below.
    for (const Case& c : {Case{1, "Old Harbour"}, Case{2, "Weekly Isle-Old Harbour"}, Case{3, "Special Isle-Old Harbour"},
                          Case{42, "Old Harbour"}}) {
        SCOPED_TRACE(c.themeId);
        run->map->theme_id = c.themeId;
        EXPECT_EQ(PausePopupController::missionNameOf(*run->map, settings->themeList.get()), c.name);
    }
    EXPECT_EQ(PausePopupController::missionNameOf(*run->map, nullptr), "Old Harbour");

    run->map->theme_id = 2;
    auto* p = create();
    ASSERT_TRUE(open(p));
    EXPECT_EQ(p->missionLabel->text(), "Weekly Isle-Old Harbour");
    EXPECT_EQ(p->missionLabel2->text(), "Weekly Isle-Old Harbour");
    // Built from the run's map: exploration 40 becomes "Explored 40%" and turn_limit 20 becomes
    // "20 turns".
    EXPECT_EQ(p->exploreLabel->text(), "Explored 40%");
    EXPECT_EQ(p->challengeValueLabel->text(), "20 turns");
}

TEST_F(PausePopupTest, TheBossPanelShowsTheIconTextureAndThePassiveSkill) {
    auto* p = create();
    ASSERT_TRUE(open(p));
    UI_BossInfoNode* boss = p->bossInfoNode.get();
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->weaknessTitleLabel->text(), "Weakness");
    // The texture and the sprite icon exclude each other: with the texture found, the icon object
    // must be inactive.
    EXPECT_EQ(boss->passiveSkillTitleLabel->text(), "Passive");
    EXPECT_TRUE(boss->bossTexture->gameObject()->activeSelf());
    ASSERT_TRUE(boss->bossTexture->mainTexture());
    EXPECT_EQ(boss->bossTexture->mainTexture()->name, "#boss_a-icon");
    EXPECT_FALSE(boss->bossIcon->gameObject()->activeSelf());
    EXPECT_EQ(boss->weaknessLabel->text(), "Fears water");
    EXPECT_EQ(boss->skillLabel->text(), "Hardens its shell");
}

TEST_F(PausePopupTest, WithoutADisplayEnemyOrItsTextureTheFallbackIconShows) {
    struct Case {
        int enemyId;
        bool textureShown;
        std::string weakness;
        std::string log;
    };
    // Id 0 means no displayed enemy and expects no particular log. 4002 lacks its texture, 4003
    // has a texture but no skill row, and 5555 has no enemy row. The 77 in the log text is an
    // enemy skill id, unrelated to friend account 77. The complete enemy 4001 comes last, so
    // fallback icons or texts left over from the earlier rows would show up.
    for (const Case& c : {Case{0, false, "None", ""}, Case{4002, false, "None", "Texture not found.#boss_b-icon"},
                          Case{4003, true, "None", "no enemy skill row for id 77"},
                          Case{5555, false, "None", "no enemy row for id 5555"}, Case{4001, true, "Fears water", ""}}) {
        SCOPED_TRACE(c.enemyId);
        run->map->display_enemy_id = c.enemyId;
        logs.clear();
        auto* p = create();
        ASSERT_TRUE(open(p));
        UI_BossInfoNode* boss = p->bossInfoNode.get();
        EXPECT_EQ(boss->bossTexture->gameObject()->activeSelf(), c.textureShown);
        EXPECT_EQ(boss->bossIcon->gameObject()->activeSelf(), !c.textureShown);
        if (!c.textureShown) {
            EXPECT_EQ(boss->bossIcon->spriteName(), UI_BossInfoNode::kFallbackIcon);
            EXPECT_EQ(boss->bossIcon->atlas(), boss->team2Atlas.get());
        }
        EXPECT_EQ(boss->weaknessLabel->text(), c.weakness);
        // Weakness and skill text fall back together in these cases, so the expected skill follows
        // from the weakness column.
        EXPECT_EQ(boss->skillLabel->text(), c.weakness == "None" ? "None" : "Hardens its shell");
        if (!c.log.empty()) {
            EXPECT_TRUE(logs.contains(c.log)) << logs.dump();
        }
        // Each round ends with a close and a despawn, so the next one creates its popup anew
        // instead of stacking a second one on top.
        ASSERT_TRUE(closeIt(p));
        PopupGManager::DespawnPopup(p);
    }
}

TEST_F(PausePopupTest, ABorrowedHeroWhoseOwnerIsNoLongerAFriendIsAPreviewOfTheRunsKindAndLevel) {
    // Account 77 owns the borrowed hero but is merely Invited, so filtering by status leaves just
    // account 78. Both carry a level 45 hero 3001, which differs from the run's level 30 hero
    // 3004, so a wrongly taken friend hero would be noticed.
    setFriends({{77, FriendStatus::Invited}, {78, FriendStatus::Friend}}, ownedHero(3001, 90, 45, 800, 900));
    auto* p = create();
    ASSERT_TRUE(open(p));
    EXPECT_EQ(p->_friendList.size(), 1u) << "only friends are listed";
    EXPECT_FALSE(p->userFriend);
    ASSERT_TRUE(p->userFriendHero);
    EXPECT_TRUE(p->userFriendHero->isDummyUserHero);
    EXPECT_EQ(p->userFriendHero->heroId, 3004);
    EXPECT_EQ(p->userFriendHero->level, 30);
    EXPECT_EQ(p->userFriendHero->swallowCount, 0);
    EXPECT_EQ(p->friendStatus, FriendStatus::NotFriend);

    UI_TeamHeroNode_v2* node = p->friendNode.get();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->heroData->hero_id, 3004);
    EXPECT_EQ(node->levelLabel->text(), "Lv.30");
    // Hero 3004 has four stars and hero 3001 three, which the widget reuse test also relies on.
    EXPECT_EQ(node->stars().size(), 4u);
    EXPECT_EQ(node->transform()->parent(), p->userHeroContainerList[1].get());
    // -50 and 11 are written out here and in the leader's test, so changing kHeroNodeY or
    // kHeroSortingOrder means changing these expectations too.
    EXPECT_EQ(node->transform()->localPosition(), engine::Vector3(0, -50, 0));
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 11);
    EXPECT_EQ(node->starPanel->sortingOrder(), 11);
    EXPECT_FALSE(node->typeContainer->gameObject()->activeSelf());
    ASSERT_TRUE(node->heroTransform());
    auto* renderer = node->heroTransform()->gameObject()->getComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_TRUE(renderer && !renderer->materials().empty());
    EXPECT_EQ(renderer->materials()[0]->shader(), p->heroShader);
    EXPECT_EQ(p->friendSkillNameLabel->text(), "Storm");
    EXPECT_EQ(p->friendSkillDescLabel->text(), "Adds " + floorText(p->userFriendHero->realAtk() * 0.1) + " damage");
}

TEST_F(PausePopupTest, AFriendsOwnHeroFillsTheBorrowedHerosSkillText) {
    auto lent = ownedHero(3001, 90, 45, 800, 900);
    setFriends({{77, FriendStatus::Friend}}, lent);
    auto* p = create();
    ASSERT_TRUE(open(p));
    ASSERT_TRUE(p->userFriend);
    // The friend's own hero object is used, although its id 3001 and level 45 differ from the 3004
    // and 30 recorded in the run.
    EXPECT_EQ(p->userFriendHero, lent);
    EXPECT_EQ(p->friendStatus, FriendStatus::Friend);
    // The wording is that of hero 3004's skill, the one the run names, while the number comes from
    // the lent hero's attack; hero 3001's own leader skill would read "Heals ... each turn".
    EXPECT_EQ(p->friendSkillDescLabel->text(), "Adds " + floorText(lent->realAtk() * 0.1) + " damage");
}

TEST_F(PausePopupTest, TheLeaderOfTheRunsTeamWithItsLeaderSkill) {
    auto* p = create();
    ASSERT_TRUE(open(p));
    EXPECT_TRUE(p->selectedTeam);
    EXPECT_EQ(p->leaderUserHero, leader);
    // The team has two heroes, yet a single skill is expected in the list: the leader's.
    ASSERT_EQ(p->allTeam_skillDataList.size(), 1u);
    EXPECT_EQ(p->allTeam_skillDataList[0]->hero_skill_id, 701);
    UI_TeamHeroNode* node = p->leaderNode.get();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->userHero(), leader);
    // The popup's node has no stand or level block: only its stars show.
    EXPECT_TRUE(node->starPanel->gameObject()->activeSelf());
    ASSERT_NE(node->GetSkeletonAnimation(), nullptr) << "the model was loaded";
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 11);
    EXPECT_EQ(node->starPanel->sortingOrder(), 11);
    auto* renderer = node->GetSkeletonAnimation()->gameObject()->getComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_TRUE(renderer && !renderer->materials().empty());
    EXPECT_EQ(renderer->materials()[0]->shader(), p->heroShader);
    EXPECT_EQ(node->transform()->parent(), p->userHeroContainerList[0].get());
    EXPECT_EQ(node->transform()->localPosition(), engine::Vector3(0, -50, 0));
    EXPECT_EQ(p->leaderSkillNameLabel->text(), "Iron Wall");
    EXPECT_EQ(p->leaderSkillDescLabel->text(), "Heals " + floorText(leader->realHp() * 0.5) + " each turn");
}

TEST_F(PausePopupTest, ATeamNoLongerAmongThePlayersTeamsTakesTheLeaderFromTheRun) {
    // No stored team has id 99, so the leader must be found through the run's Leader hero, whose
    // userHeroId 11 still belongs to an owned hero.
    run->team_id = 99;
    auto* p = create();
    ASSERT_TRUE(open(p)) << logs.dump();
    EXPECT_TRUE(p->isShown());
    EXPECT_FALSE(p->selectedTeam);
    EXPECT_EQ(p->leaderUserHero, leader) << "the owned hero the run's leader was made from";
    ASSERT_TRUE(p->leaderNode);
    EXPECT_EQ(p->leaderNode->userHero(), leader);
    EXPECT_EQ(p->leaderSkillNameLabel->text(), "Iron Wall");
    EXPECT_TRUE(logs.contains("team 99 has no leader")) << logs.dump();
    ASSERT_TRUE(closeIt(p));

    // Neither the team nor the owned hero is left: a preview of the run's leader.
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroList>());
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroTeamList>());
    // userHeroId 11 no longer leads to an owned hero, so the hero id and level must come from the
    // run itself. 3004 and 17 differ from the first show's 3001 and 20, which exposes a leader
    // kept from before.
    run->inGameHeroList[0] = runHero(Hero_Pos::Leader, 3004, 11, 17);
    ASSERT_TRUE(open(p)) << logs.dump();
    ASSERT_TRUE(p->leaderUserHero);
    EXPECT_TRUE(p->leaderUserHero->isDummyUserHero);
    EXPECT_EQ(p->leaderUserHero->heroId, 3004);
    EXPECT_EQ(p->leaderUserHero->level, 17);
    EXPECT_EQ(p->leaderSkillNameLabel->text(), "Storm");
}

TEST_F(PausePopupTest, WithoutAnyLeaderOrSkillTheEmptySkillTextsShow) {
    run->team_id = 99;
    // Team 99 rules out the stored team, and the empty list also removes the fallback to the run's
    // leader. A friendHeroId of 0 stands for no borrowed hero.
    run->inGameHeroList.clear();
    run->friendHeroId = 0;
    auto* p = create();
    ASSERT_TRUE(open(p)) << logs.dump();
    EXPECT_FALSE(p->leaderNode);
    EXPECT_EQ(p->leaderSkillNameLabel->text(), "No skill");
    EXPECT_EQ(p->leaderSkillDescLabel->text(), "Nothing happens");
    EXPECT_EQ(p->friendSkillNameLabel->text(), "No skill");
    EXPECT_EQ(p->friendSkillDescLabel->text(), "Nothing happens");
}

TEST_F(PausePopupTest, PagingWrapsFromTheFirstPageToTheLastAndBack) {
    auto* p = create();
    ASSERT_TRUE(open(p));
    // Lets the first centring settle. centredPageIndex() is 0 before any centring as well, so the
    // page control's own count and current page are checked beside it.
    step(5);
    ASSERT_EQ(p->pageCount(), 4);
    EXPECT_EQ(p->centredPageIndex(), 0);
    ASSERT_TRUE(p->pageControl);
    EXPECT_EQ(p->pageControl->TotalPage(), 4);
    EXPECT_EQ(p->pageControl->CurrentPage(), 0);

    ASSERT_TRUE(page(p, true));  // left on the first page
    // The pages are 0 mission, 1 team, 2 element guide and 3 state guide. Left from 0 wraps to 3,
    // and right from 3 wraps back to 0.
    EXPECT_EQ(p->centredPageIndex(), 3);
    EXPECT_EQ(p->centerOnChild_Mission->centeredObject(), p->stateInfoContainer.get());
    EXPECT_EQ(p->pageControl->CurrentPage(), 3);
    EXPECT_TRUE(p->scrollLeftBtn->gameObject()->activeSelf()) << "shown again when the centring finished";
    EXPECT_TRUE(p->scrollRightBtn->gameObject()->activeSelf());

    ASSERT_TRUE(page(p, false));  // right on the last page
    EXPECT_EQ(p->centredPageIndex(), 0);
    EXPECT_EQ(p->pageControl->CurrentPage(), 0);

    ASSERT_TRUE(page(p, false));
    EXPECT_EQ(p->centredPageIndex(), 1);
    EXPECT_EQ(p->centerOnChild_Mission->centeredObject(), p->teamInfoContainer.get());
    ASSERT_TRUE(page(p, true));
    EXPECT_EQ(p->centredPageIndex(), 0);

    // Centring on something that is no page leaves the dots alone.
    p->onCenterCallBack(p->missionInfoTouchPanel->gameObject());
    p->onCenterCallBack(nullptr);
    EXPECT_EQ(p->pageControl->CurrentPage(), 0);
    // Calls the callback directly without scrolling, which shows that the dots follow the object
    // passed in: the element guide is page 2.
    p->onCenterCallBack(p->inhibitionInfoContainer.get());
    EXPECT_EQ(p->pageControl->CurrentPage(), 2);

    // A drag start hides the buttons.
    p->missionInfoDialogScrollView->onDragStarted.invoke();
    EXPECT_FALSE(p->scrollLeftBtn->gameObject()->activeSelf());
}

TEST_F(PausePopupTest, ClosingOnTheTeamPageReopensOnTheMissionPage) {
    auto* p = create();
    ASSERT_TRUE(open(p));
    step(5);
    ASSERT_TRUE(page(p, false));
    ASSERT_EQ(p->centerOnChild_Mission->centeredObject(), p->teamInfoContainer.get());
    ASSERT_TRUE(closeIt(p));
    // Checked before reopening: the return to the mission page belongs to closing, not to the next
    // show.
    EXPECT_EQ(p->centerOnChild_Mission->centeredObject(), p->missionInfoContainer.get());
    ASSERT_TRUE(open(p));
    step(5);
    EXPECT_EQ(p->centredPageIndex(), 0);
    EXPECT_EQ(p->pageControl->CurrentPage(), 0);
}

TEST_F(PausePopupTest, EachShowReplacesTheHeroWidgetsAndThePageDots) {
    auto* p = create();
    ASSERT_TRUE(open(p));
    UI_TeamHeroNode_v2* firstFriend = p->friendNode.get();
    ASSERT_TRUE(closeIt(p));
    // Changes the borrowed hero between the shows, from four-star 3004 to three-star 3001, so a
    // widget that kept its old content would fail below.
    run->friendHeroId = 3001;
    ASSERT_TRUE(open(p));
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    // A count of one after two shows means the first widget went back to the pool; two would mean
    // that a show spawned without returning the old one.
    EXPECT_EQ(pool->spawnedCount("PauseFriendNode"), 1);
    EXPECT_EQ(pool->spawnedCount("PauseLeaderNode"), 1);
    EXPECT_EQ(pool->spawnedCount("PausePageControl"), 1);
    ASSERT_TRUE(p->friendNode);
    EXPECT_EQ(p->friendNode->heroData->hero_id, 3001);
    // The pool hands back the same object, so the previous four stars have to be removed, not just
    // added to.
    EXPECT_EQ(p->friendNode->stars().size(), 3u);
    EXPECT_EQ(p->friendNode.get(), firstFriend) << "the pooled widget is reused";
    EXPECT_EQ(p->missionRewardNode->reward(), run->map->displayReward);
    EXPECT_EQ(p->missionRewardNode->shownCount(), 2);
}

TEST_F(PausePopupTest, TheCheckBoxSetsTheBoardsMatchHelpOnlyInTheBattle) {
    auto* input = GameObject::create("InputController")->addComponent<InputController>();
    input->matchDiceHelp = true;
    // Passing false marks the opener as not being the battle scene, so toggling must leave the
    // board's setting alone.
    auto* p = create(false);
    ASSERT_TRUE(open(p));
    p->checkbox->setValue(false);
    EXPECT_TRUE(input->matchDiceHelp) << "the district walk has no board";
    p->isInGameScene = true;
    // The box is already off from the step above, so it goes on first to make the final
    // setValue(false) a real change.
    p->checkbox->setValue(true);
    p->checkbox->setValue(false);
    EXPECT_FALSE(input->matchDiceHelp);
    EXPECT_FALSE(p->helpCheckBoxValue());
}

TEST_F(PausePopupTest, ARunWithoutAMapOrStoredStateStillOpensWithTheFallbacks) {
    // Removes everything InfoController holds, including the heroes and the team from SetUp. The
    // run still names borrowed hero 3004, yet the popup has to open and show the fallback texts.
    InfoController::GetInstance()->clearAll();
    run->map.reset();
    auto* p = create();
    ASSERT_TRUE(open(p));
    // The missing map must be reported at Error level while the popup still reaches NORMAL.
    EXPECT_TRUE(logs.contains("the run has no map", engine::LogLevel::Error));
    EXPECT_EQ(p->bossInfoNode->bossIcon->spriteName(), UI_BossInfoNode::kFallbackIcon);
    EXPECT_EQ(p->bossInfoNode->weaknessLabel->text(), "None");
    EXPECT_EQ(p->friendSkillNameLabel->text(), "No skill");
    EXPECT_FALSE(p->missionRewardNode->reward());
}

TEST_F(PausePopupTest, DespawningResetsTheRewardAndUnhooksThePaging) {
    auto* p = create();
    ASSERT_TRUE(open(p));
    ASSERT_TRUE(p->missionRewardNode->reward());
    UIBetterCenterOnChild* centre = p->centerOnChild_Mission.get();
    // Confirms the hook is in place while shown; without this, finding it empty after the despawn
    // would prove nothing.
    ASSERT_TRUE(centre->onCenter);
    ASSERT_TRUE(closeIt(p));
    // Fetched before the despawn and read after it, so the test counts on the despawned popup's
    // objects staying alive.
    UI_MissionRewardNode* reward = p->missionRewardNode.get();
    PopupGManager::DespawnPopup(p);
    EXPECT_FALSE(reward->reward());
    EXPECT_FALSE(centre->onCenter);
    EXPECT_FALSE(centre->onFinished);
}

}  // namespace
