// The mission result screen as the lobby opens it: real content rows (levels, skill levels,
// items, heroes), the stored player and tutorial, the real template, taps through the
// stages, where it leaves, the title and record, the coins and experience, the reward
// rows and the first-appearance popup, the skill rows, and the turn-limit challenge
// claimed on the loopback game server.
#include "map/MissionCompleteLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "battle/EndGameTempData.h"
#include "battle/view/ComboCounter.h"
#include "battle/view/DamageCounterNode.h"
#include "board/ComboBlock.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/QB_Setting.h"
#include "foundation/TemplateGManager.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "map/UI_HeroRewardDetailNode.h"
#include "map/UI_RewardChallengeCell.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "map/UI_RewardChipCell.h"
#include "map/UI_RewardHeroCell.h"
#include "map/UI_RewardStoneCell.h"
#include "net/HeroCollectionHelper.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Assets.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Workers.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/services/Analytics.h"
#include "platform/services/Share.h"
#include "shell/LobbySceneController.h"
#include "social/AddFriendLayer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/DialogPopup.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"

namespace {

using engine::GameObject;
using JobRoll = UserHeroTeam::JobRoll;
using FileType = UserDefaultGManager::FileType;

// Drives the mission result screen from opening to exit and checks what the player would see, hear
// and be sent to. The base fixture writes content tables, loads them, and stores a player and
// tutorial state in InfoController. A test then builds a battle record, opens the layer with it,
// and alternates between waiting for a transition and tapping. The controllers, scene log and
// layer stack are shared state, so tests that open the screen twice reset them in between. The
// derived fixture adds challenge rewards and scripted server replies for the claim.
constexpr int kResultChipA = 100001, kResultStone = 200001, kResultChest = 300001, kResultEgg = 400001,
              kResultKey = 500001;

// Copies the JSON into its own shared value, so the literals written in the tests may go away once
// the reward is built.
std::shared_ptr<Reward> missionReward(const Value& v) { return std::make_shared<Reward>(std::make_shared<Value>(v)); }

class MissionResultScreenTest : public nettest::LoopbackTest<qbtest::EngineTest> {
protected:
    // Set in the constructor because GoogleTest builds the fixture before it calls SetUp, so the
    // values are in place when the base SetUp runs.
    MissionResultScreenTest() {
        accessToken = "at-71";
        quickRetry = true;
    }

    // The order matters: tables are written first, the database manager is pointed at them, then
    // the settings load from them, and then the player, analytics and lobby follow. A table
    // changed after the load would not be in the settings object the tests read.
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        HeroFirstTimeAppearPopupController::registerTemplate();
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->writeSampleContent();
        // Level n needs 100 * n experience, so levels 1, 2 and 3 need 100, 200 and 300. The
        // experience test counts on these sizes when it works back to the level before the battle.
        std::vector<Value> levels;
        for (int lv = 1; lv <= 6; ++lv)
            levels.push_back({{"level_id", lv}, {"level", lv}, {"exp", 100 * lv}, {"base_energy", 30}, {"extra", "{}"}});
        content->rows("tbl_level", levels);
        // Skill level n also needs 100 * n, with rows for levels 1 to 4 under a maximum of 5. A
        // hero at skill level 5 therefore has no row of its own and is shown with a full bar.
        std::vector<Value> skillLevels;
        for (int lv = 1; lv <= 4; ++lv)
            skillLevels.push_back({{"hero_skill_level_id", lv}, {"level", lv}, {"max_level", 5}, {"max_level_exp", 200},
                                   {"exp", 100 * lv}, {"extra", "{}"}});
        content->rows("tbl_hero_skill_level", skillLevels);
        // The second argument is the item kind: 1 is a chip, 2 a stone, 3 a chest, 4 an egg and 5
        // a key, matching the constants passed in. The result screen makes cells for chips and
        // stones.
        auto item = [](int id, int type, const char* key) {
            return Value{{"item_id", id}, {"type", type}, {"subtype", 1}, {"display_priority", 1}, {"asset_key", key},
                         {"name", "[[item_" + std::to_string(id) + "_name]]"}, {"description", ""}};
        };
        std::vector<Value> items = {item(kResultStone, 2, "stone_1"), item(kResultChest, 3, "chest_1"), item(kResultEgg, 4, "egg_1"),
                                    item(kResultKey, 5, "key_1")};
        // Seven chips with consecutive ids, 100001 to 100007. The packing test takes six of them,
        // one more than fits in a row of five, and the challenge tests take theirs from the start
        // of the same range.
        for (int i = 0; i < 7; ++i) items.push_back(item(kResultChipA + i, 1, "chip_1"));
        content->rows("tbl_item", items);
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        settings = std::make_shared<LocalSettingData>();
        // The load runs on a worker thread and SetUp blocks until it is done, so the theme and
        // hero lists can be read without a race from here on.
        engine::Workers::runOnWorkerAndWait([s = settings] { s->setupLocalSettingData(); });
        // A theme of type 2 is appended in memory after the load. The title test points its map at
        // id 40 to get the theme name in front of the map name, while other records keep theme 3.
        auto weekly = std::make_shared<Theme>();
        weekly->theme_id = 40;
        weekly->type = 2;
        weekly->name = "Weekly";
        // The list may be null after the load, so it is created before the push.
        if (!settings->themeList) settings->themeList = std::make_shared<std::vector<std::shared_ptr<Theme>>>();
        settings->themeList->push_back(weekly);
        InfoController::GetInstance()->setInstanceInfo(settings);
        auto user = std::make_shared<User>();
        user->coin = 1000;
        user->level = 3;
        user->exp = 50;
        InfoController::GetInstance()->setInstanceInfo(user);
        // All steps done and a phase other than 5.15, so by default neither the story dialog nor
        // an unfinished stage battle changes the way out. Tests that need those call storeTutorial
        // again.
        storeTutorial(Tuto_Data::AllTutorSteps, "7");
        // The clips have to be in the asset cache before a tap asks for them, because played()
        // recognises a sound by the name of the clip on its source.
        for (const char* key : {"#sfx_001", "#sfx_004", "#sfx_049"}) cacheClip(key);
        analytics = std::make_shared<services::RecordingAnalytics>();
        services::Analytics::install(analytics);
        lobby = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        lobby->setEnabled(false);  // its start is not wanted; its services are
        LayerController::GetInstance()->init();
        // Kept as a member and handed to each layer made by open(), so that leaving towards the
        // add-friend screen has something to instantiate. The panel is added before the layer
        // component.
        addFriendTemplate = engine::PoolTemplate::fromFactory("AddFriendLayer", [](engine::Transform* p) {
            GameObject* go = GameObject::create("AddFriendLayer", p);
            go->addComponent<gui::UIPanel>();
            go->addComponent<AddFriendLayer>();
            return go;
        });
    }

    // Puts a fresh Tuto_Data in InfoController in place of the earlier one. The steps are a bit
    // mask, so a test clears one step with & ~flag and combines several with |.
    static void storeTutorial(int32_t steps, const std::string& phase) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        t->current_phase = phase;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    // Registers the key as a sound and then puts a ready clip in the cache under the same key, so
    // no bundle file is needed to play it.
    static void cacheClip(const std::string& key) {
        auto a = std::make_shared<engine::AudioClipAsset>();
        a->name = key;
        a->length = 10000;
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        bundles->RegisterAsset(key, {{"type", "sound"}});
        bundles->AddCache(key, a, true);
    }
    // Counts the sources in sfxList that hold the named clip, not the play calls themselves. A
    // null sound manager or an empty source counts as nothing, so the result is 0 when no sound
    // was ever started.
    static int played(const std::string& key) {
        int n = 0;
        if (auto* s = SoundGManager::GetInstance())
            for (auto& src : s->sfxList)
                if (src && src->clip && src->clip->name() == key) ++n;
        return n;
    }
    // Returns the shared row from the settings, or null for an unknown id. Changing the returned
    // object changes it for every hero built from the same id, so copy it first, as the skill row
    // test does.
    std::shared_ptr<HeroData> heroRow(int id) const {
        for (const auto& h : *settings->heroDataList)
            if (h->hero_id == id) return h;
        return nullptr;
    }
    // userHeroId is the player's own copy of a hero and is the key used for skill experience
    // rewards; heroId picks the content row. Two heroes in one team may share a heroId but need
    // different userHeroIds.
    std::shared_ptr<UserHero> hero(int userHeroId, int heroId, int skillLevel, int skillExp) const {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = userHeroId;
        h->level = 10;
        h->activeSkillLevel = skillLevel;
        h->activeSkillExp = skillExp;
        h->heroData = heroRow(heroId);
        return h;
    }
    // A won mission's record: map 101 of theme 3, one hero, nothing gained.
    std::shared_ptr<EndGameTempData> record(const Value& reward = Value::object()) const {
        // The ids 9001 and 101 come back as the fields of the challenge claim, and 101 is also the
        // key of the stored exploration value, so change them together with those checks.
        auto r = std::make_shared<EndGameTempData>();
        r->completedGameId = 9001;
        r->completedMap = std::make_shared<Map>();
        r->completedMap->map_id = 101;
        r->completedMap->theme_id = 3;
        r->completedMap->name = "Forest";
        r->usedEnergy = 12;
        r->usedTeam = std::make_shared<UserHeroTeam>();
        r->usedTeam->teamHeroDict[JobRoll::Leader] = hero(5, 1, 5, 0);
        r->gainedReward = missionReward(reward);
        r->highest_totalDamageInOneTurn = 1234;
        r->best_oneElement_DiceCleared = 3;
        r->best_twoElement_DiceCleared = 1;
        return r;
    }

    // Opens the layer as the lobby does and steps two short frames so that its start has run. The
    // cast gives null when another layer, or none, is on top, which is why callers assert on the
    // result first.
    MissionCompleteLayer* open(std::shared_ptr<EndGameTempData> r) {
        auto tpl = engine::PoolTemplate::fromFactory("MissionCompleteLayer", [this](engine::Transform* p) {
            GameObject* go = GameObject::create("MissionCompleteLayer", p);
            MissionCompleteLayer::buildTemplate(go);
            // The template has to be assigned here, after buildTemplate has added the component
            // and before the layer is started by addLayer.
            go->getComponent<MissionCompleteLayer>()->addFriendLayerTemplate = addFriendTemplate;
            return go;
        });
        LayerController::GetInstance()->addLayer(tpl, std::make_shared<MissionCompleteLayerInfo>(lobby, std::move(r)),
                                                 false);
        step(2, 0.02f);
        return dynamic_cast<MissionCompleteLayer*>(LayerController::GetInstance()->getCurrentLayer());
    }
    // Runs up to 3000 frames of 0.05 s, about 150 simulated seconds, and returns false if the
    // transition has still not finished. A tap before this point fast-forwards the running stage
    // instead of moving to the next.
    bool settle(MissionCompleteLayer* l) {
        return stepUntil([l] { return l->_currentTransitionDone; }, 3000, 0.05f);
    }
    static void tap(MissionCompleteLayer* l) { gui::UICamera::click(l->layerButton.get()); }
    // Taps through every stage until the screen has left; false when it never does.
    bool tapToTheEnd(MissionCompleteLayer* l) {
        // The bound turns a stuck screen into a failed assertion instead of an endless loop; six
        // taps are more than the stages need.
        for (int i = 0; i < 6; ++i) {
            if (!settle(l)) return false;
            const int before = l->_currentStage;
            tap(l);
            // True means the tap moved the screen to the challenge stage or beyond without
            // entering the challenge. It does not prove that a scene was loaded: the add-friend
            // screen or the story dialog may have opened instead, so callers check lastScene()
            // themselves.
            if (l->_currentStage >= MissionResultRules::kChallengeStage && before != l->_currentStage &&
                !l->_challengeEntered)
                return true;
        }
        return false;
    }
    // Gives an empty string while nothing has been loaded. The log keeps growing within a test, so
    // call Loading::resetForTests() before a second opening or an earlier load will satisfy the
    // check.
    static std::string lastScene() {
        auto loads = Loading::sceneLoads();
        return loads.empty() ? std::string() : loads.back().sceneName;
    }

    std::unique_ptr<qbtest::ContentBuilder> content;
    // The same object that InfoController holds, so the theme added in SetUp and the rows returned
    // by heroRow() are the ones the screen sees.
    std::shared_ptr<LocalSettingData> settings;
    std::shared_ptr<services::RecordingAnalytics> analytics;
    // A plain pointer to a component owned by its game object; the fixture does not delete it.
    LobbySceneController* lobby = nullptr;
    std::shared_ptr<engine::PoolTemplate> addFriendTemplate;
};

// The reward has coins but no items or heroes, and no challenge was met, so after the coin stage
// there is nothing left to stop at and the stage number goes from 1 straight to 4.
TEST_F(MissionResultScreenTest, ATapDuringTheFirstStageOnlyFastForwardsAndANoRewardMissionLeavesSilentlyAtStageFour) {
    MissionCompleteLayer* l = open(record(Value{{"coin", 40}}));
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->_currentTransitionDone);
    step(3, 0.05f);
    tap(l);  // during the title's slide
    EXPECT_EQ(l->_currentStage, 0);
    // The fast-forward makes no tap sound; the count rises to 1 with the first tap that really
    // changes the stage, and stays there for the silent exit.
    EXPECT_EQ(played("#sfx_001"), 0);
    ASSERT_TRUE(settle(l));
    tap(l);
    EXPECT_EQ(l->_currentStage, 1);
    EXPECT_EQ(played("#sfx_001"), 1);
    EXPECT_FALSE(l->gameResultPart->gameObject()->activeSelf());
    step(2, 0.05f);
    tap(l);  // the coins stage is still counting: nothing moves on
    EXPECT_EQ(l->_currentStage, 1);
    ASSERT_TRUE(settle(l));
    EXPECT_EQ(l->coinValueLabel->text(), "40");
    tap(l);  // nothing to show: the screen leaves at once, without the tap sound
    EXPECT_EQ(l->_currentStage, 4);
    EXPECT_EQ(played("#sfx_001"), 1);
    EXPECT_FALSE(l->coinsAndExpPart->gameObject()->activeSelf());
    EXPECT_EQ(lastScene(), "DownloadScene");
}

// Three conditions must hold together for the add-friend screen: a hero was borrowed, its owner
// has status NotFriend, and the stage battle step is done. Each case before the last breaks one of
// them and must end in DownloadScene.
TEST_F(MissionResultScreenTest, LeavingOpensTheAddFriendScreenOnlyForAStrangerAfterTheStageBattle) {
    struct Case {
        const char* name;
        bool lender;
        UserFriend::FriendStatus status;
        int32_t steps;
        bool addFriend;
    };
    const int32_t all = Tuto_Data::AllTutorSteps;
    const Case cases[] = {
        {"a friend", true, UserFriend::FriendStatus::Friend, all, false},
        {"invited", true, UserFriend::FriendStatus::Invited, all, false},
        {"inviting", true, UserFriend::FriendStatus::Being_invited, all, false},
        {"no borrowed hero", false, UserFriend::FriendStatus::NotFriend, all, false},
        {"before the stage battle", true, UserFriend::FriendStatus::NotFriend, all & ~Tuto_Data::Finished_STAGE_BATTLE,
         false},
        {"a stranger after it", true, UserFriend::FriendStatus::NotFriend, all, true},
    };
    // Scene log, layer stack and tutorial are reset for each case, because all cases share one
    // test body and one set of controllers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loading::resetForTests();
        LayerController::GetInstance()->init();
        storeTutorial(c.steps, "7");
        auto r = record();
        if (c.lender) {
            r->lastGameFriend = std::make_shared<UserFriend>();
            r->lastGameFriend->friendStatus = c.status;
            r->lastGameFriend->userHero = hero(77, 2, 1, 0);
        }
        MissionCompleteLayer* l = open(r);
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(tapToTheEnd(l));
        // One simulated second gives the next layer time to come up before the current layer is
        // read.
        step(20, 0.05f);
        auto* addFriend = dynamic_cast<AddFriendLayer*>(LayerController::GetInstance()->getCurrentLayer());
        if (c.addFriend) {
            ASSERT_NE(addFriend, nullptr);
            auto* info = addFriend->lastInfo<AddFriendLayer::AddFriendLayerInfo>();
            ASSERT_NE(info, nullptr);
            // Compares pointers, so the add-friend screen must receive the very friend and map
            // objects of the record, not copies.
            EXPECT_EQ(info->userFriend, r->lastGameFriend);
            EXPECT_EQ(info->map, r->completedMap);
            EXPECT_TRUE(lastScene().empty());
        } else {
            EXPECT_EQ(addFriend, nullptr);
            EXPECT_EQ(lastScene(), "DownloadScene");
        }
    }
}

// The story dialog's stand-in popup: answers its caller when told to.
class MissionResultDialogProbe : public PopupBaseController {};

// At phase 5.15 the last tap opens a story dialog instead of leaving. The phase change to 6.1 and
// the scene load wait for the dialog's answer, so the scene log has to be empty until the button
// is clicked.
TEST_F(MissionResultScreenTest, AtPhase515TheGoddessSpeaksFirstWithoutSkipThenThePhaseIs61AndTheScreenLeaves) {
    auto tpl = engine::PoolTemplate::fromFactory("DialogPopup", [](engine::Transform* p) {
        GameObject* go = GameObject::create("DialogPopup", p);
        go->addComponent<MissionResultDialogProbe>();
        return go;
    });
    // Registered under the popup's name, so the real popup queue builds the probe. The payload can
    // then be inspected and the answer given by hand.
    TemplateGManager::GetInstance()->addTemplate("DialogPopup", tpl);
    storeTutorial(Tuto_Data::Finished_BATTLE | Tuto_Data::Finished_STAGE_BATTLE, "5.15");
    MissionCompleteLayer* l = open(record());
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(tapToTheEnd(l));
    EXPECT_TRUE(lastScene().empty());
    auto* dialog = PopupQueueController::GetInstance()->getCurrentPopup();
    ASSERT_NE(dialog, nullptr);
    // The queue hands over the popup's data as a base pointer, so it is cast back to read the
    // sentences and the skip flag.
    auto payload = std::dynamic_pointer_cast<DialogPopup>(dialog->popupObject);
    ASSERT_TRUE(payload);
    EXPECT_FALSE(payload->enableSkipBtn);
    EXPECT_EQ(payload->popupName, PopupName::POPUP_DIALOG);
    ASSERT_EQ(payload->dialogDataList.size(), 1u);
    EXPECT_EQ(payload->dialogDataList[0]->sentenceList.size(), 3u);
    EXPECT_EQ(payload->dialogDataList[0]->emotionList,
              (std::vector<DialogData::Emotion>{DialogData::Emotion::Shock, DialogData::Emotion::None,
                                                DialogData::Emotion::Evil}));
    EXPECT_EQ(payload->dialogDataList[0]->real_Position, DialogData::Position::P_3);
    // Answers through the left button, as the dialog's caller expects at the end of the text. The
    // checks below rely on this reply being handled within the call.
    dialog->onLeftBtnClick();  // read to its end
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->current_phase, "6.1");
    EXPECT_EQ(lastScene(), "DownloadScene");
}

// Covers both layouts in one test. Without an achievement the two remaining parts sit at x -200
// and 200; with one, its part takes -355 and exploration moves to 280.
TEST_F(MissionResultScreenTest, TheTitleShowsThemeAndMapLayoutExplorationAndTheDamageRecord) {
    // A weekly theme's map, no achievement, never explored, no record stored.
    auto r = record();
    r->completedMap->theme_id = 40;
    MissionCompleteLayer* l = open(r);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->missionNameLabel->text(), "Weekly-Forest");
    EXPECT_FALSE(l->missionAchievementPartContainer->gameObject()->activeSelf());
    EXPECT_EQ(l->requirementPartContainer->transform()->localPosition(), engine::Vector3(-200, -46, 0));
    EXPECT_EQ(l->explorationPartContainer->transform()->localPosition(), engine::Vector3(200, -46, 0));
    // No exploration value is stored for map 101 yet, and that reads as 0% rather than as an empty
    // label.
    EXPECT_EQ(l->ExplorationValueLabel->text(), "0%");
    EXPECT_EQ(l->requirementValueLabel->text(), "12");
    ASSERT_TRUE(settle(l));
    auto* files = UserDefaultGManager::GetInstance();
    // The default of -1 cannot be a real damage value, so this check fails if the record was not
    // written at all.
    EXPECT_EQ(files->Load<int>("HighestDamage", FileType::UserDefault, -1), 1234);
    EXPECT_TRUE(l->newRecordContainer->gameObject()->activeSelf());
    EXPECT_TRUE(l->shareBtn->isEnabled());

    // A normal theme's map, two achievements, explored to 60 %, a record equal to the damage.
    Loading::resetForTests();
    LayerController::GetInstance()->init();
    // Exploration is stored per map, with the map id as the key. The value 60 then shows as
    // \"60%\".
    files->Save(60, "101", FileType::MapExploration);
    files->Save(777, "HighestDamage", FileType::UserDefault);
    auto again = record();
    again->completedAchievementCount = 2;
    // Equal to the stored record on purpose: a new record needs more than the old value, so 777
    // against 777 shows no badge.
    again->highest_totalDamageInOneTurn = 777;
    MissionCompleteLayer* m = open(again);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->missionNameLabel->text(), "Forest");
    EXPECT_TRUE(m->missionAchievementPartContainer->gameObject()->activeSelf());
    EXPECT_EQ(m->missionAchievementPartContainer->transform()->localPosition(), engine::Vector3(-355, -46, 0));
    EXPECT_EQ(m->explorationPartContainer->transform()->localPosition(), engine::Vector3(280, -46, 0));
    EXPECT_EQ(m->ExplorationValueLabel->text(), "60%");
    ASSERT_TRUE(settle(m));
    EXPECT_FALSE(m->newRecordContainer->gameObject()->activeSelf());
    EXPECT_EQ(files->Load<int>("HighestDamage", FileType::UserDefault, -1), 777);
}

// Blocks are grouped by size alone. Sizes 9, 8 and 8 give two rows, 8 first and then 9, even
// though one block of size 8 also has a two-element die and the list began with 9.
TEST_F(MissionResultScreenTest, BlockRowsPlaceTheirDigitsByBlockSizeAndABorrowedHeroFillsSlotFour) {
    auto r = record();
    auto block = [](int size, int two) {
        auto b = std::make_shared<ComboBlock>();
        b->blockSize = size;
        b->countOfTwoElementDice = two;
        return b;
    };
    r->bestComboBlockList = {block(9, 0), block(8, 1), block(8, 0)};
    r->usedTeam->teamHeroDict[JobRoll::Member_2] = hero(6, 1, 1, 0);
    r->lastGameFriend = std::make_shared<UserFriend>();
    r->lastGameFriend->friendStatus = UserFriend::FriendStatus::Friend;
    r->lastGameFriend->userHero = hero(77, 2, 1, 0);
    MissionCompleteLayer* l = open(r);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->_comboCounterNodeDict.size(), 2u);
    EXPECT_EQ(l->_comboCounterNodeDict[0].first, 8);
    EXPECT_EQ(l->_comboCounterNodeDict[1].first, 9);
    // Returns the whole local position of the digits' parent, not just y. Row 0 is at y 0 and row
    // 1 is 50 lower.
    auto digitY = [&](size_t i) { return l->_comboCounterNodeDict[i].second->firstDigitContainer->parent()->localPosition(); };
    EXPECT_EQ(digitY(0), engine::Vector3(292, 0, 0));
    EXPECT_EQ(digitY(1), engine::Vector3(292, -50, 0));
    std::vector<bool> shown;
    // Anchors follow the team slots: the leader fills 0, Member_2 fills 2, and 4 is filled by the
    // hero in lastGameFriend although the team itself has no friend entry. Slots 1 and 3 stay
    // hidden.
    for (auto& a : l->iconAnchorList) shown.push_back(a->activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true}));
    ASSERT_TRUE(settle(l));
    // Read after the stage has settled, because the totals are the end values of the counting: two
    // blocks of size 8 and one of size 9.
    EXPECT_EQ(l->_comboCounterNodeDict[0].second->totalBlockCount(), 2);
    EXPECT_EQ(l->_comboCounterNodeDict[1].second->totalBlockCount(), 1);
}

// The damage count has its own skip, separate from the stage's. The tap ends the count but leaves
// the stage at 0, and the rest of the stage still has to finish by itself.
TEST_F(MissionResultScreenTest, ATapDuringTheDamageCountShowsTheFinalDamageAndTheStageGoesOn) {
    MissionCompleteLayer* l = open(record());
    ASSERT_NE(l, nullptr);
    // Waits in 0.02 s steps so that the tap lands while the count is running; tapping earlier
    // would hit another part of the stage.
    ASSERT_TRUE(stepUntil([l] { return l->_isHighestTotalDamagePart_Tweening; }, 400, 0.02f));
    tap(l);
    EXPECT_FALSE(l->_isHighestTotalDamagePart_Tweening);
    step(25, 0.02f);  // the count sees the cleared flag after its wait; the digits fade over 0.3 s
    std::string shown;
    // Each digit node holds ten children, one per numeral, and shows its value by activating one.
    // Reading every active child also catches a numeral left behind by the fade, since the string
    // would then be longer than 1234.
    for (const auto& d : l->damageCounter->digitNodes())
        for (int i = 0; i < 10; ++i)
            if (d->digitList[size_t(i)]->gameObject()->activeSelf()) shown += char('0' + i);
    EXPECT_EQ(shown, "1234");
    EXPECT_EQ(l->_currentStage, 0);
    ASSERT_TRUE(settle(l));
}

// The screen works back from the stored player, who already has the reward. Of the 350 gained, 50
// were earned in level 3, 200 filled level 2 and 100 filled level 1, so the display begins at
// level 1 with 0.
TEST_F(MissionResultScreenTest, NoCoinLeavesTheCoinLabelAloneAndAGainAcrossTwoLevelsEndsAtThePresentLevel) {
    // Level 3 with 50 now; +350 from level 1 at 0 of 100: fills 100, 200, then 50 of 300.
    auto r = record(Value{{"exp", 350}});
    MissionCompleteLayer* l = open(r);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->_fakeUserLevel, 1);
    EXPECT_EQ(l->_fakeUserExp, 0);
    EXPECT_EQ(l->nextLvExpValueLabel->text(), "100");
    ASSERT_TRUE(settle(l));
    tap(l);
    ASSERT_TRUE(settle(l));
    // With no coin in the reward, the label keeps the text it had when the screen opened.
    EXPECT_EQ(l->coinValueLabel->text(), "0");
    EXPECT_EQ(l->_fakeUserLevel, 3);
    EXPECT_EQ(l->_fakeUserExp, 50);
    EXPECT_FLOAT_EQ(l->userExpBar->value(), 50.0f / 300.0f);
    // What is still missing for the next level: 300 needed at level 3 minus the 50 reached.
    EXPECT_EQ(l->nextLvExpValueLabel->text(), "250");
    EXPECT_EQ(l->expValueLabel->text(), "350");
}

// Six chips and one stone get cells, while the chest, egg and key are reported without one. The
// unknown id 999999 logs an error and is skipped without disturbing the rest.
TEST_F(MissionResultScreenTest, ChipsPackIntoRowsOfFiveAndOtherItemKindsOnlyReachAnalytics) {
    Value items = Value::object();
    for (int i = 0; i < 6; ++i) items[std::to_string(kResultChipA + i)] = 1 + i;
    items[std::to_string(kResultStone)] = 2;
    items[std::to_string(kResultChest)] = 1;
    items[std::to_string(kResultEgg)] = 1;
    items[std::to_string(kResultKey)] = 3;
    items["999999"] = 1;  // no such item row: left out
    MissionCompleteLayer* l = open(record(Value{{"item", items}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->_chipCellList.size(), 6u);
    EXPECT_TRUE(logs.contains("Item 999999 not found", engine::LogLevel::Error));
    EXPECT_EQ(l->_stoneCellList.size(), 1u);
    ASSERT_EQ(l->_chipGridList.size(), 2u);
    // Counts the inactive children of a row, which are the cells that only pad it to its full
    // width.
    auto hidden = [](engine::GameObject* row) {
        int n = 0;
        for (engine::Transform* c : row->transform()->children())
            if (!c->gameObject()->activeSelf()) ++n;
        return n;
    };
    EXPECT_EQ(l->_chipGridList[0]->transform()->childCount(), 5);
    // Six chips make a full row and a second one with 1 used and 4 hidden cells. The single stone
    // leaves 3 hidden cells in its row.
    EXPECT_EQ(hidden(l->_chipGridList[0].get()), 0);
    EXPECT_EQ(l->_chipGridList[1]->transform()->childCount(), 5);
    EXPECT_EQ(hidden(l->_chipGridList[1].get()), 4);
    EXPECT_EQ(hidden(l->_stoneGridList[0].get()), 3);
    EXPECT_FALSE(l->heroTitleContainer->gameObject()->activeSelf());
    // The table: stone title, its row, chip title, its two rows, then the hidden hero title.
    std::vector<std::string> order;
    // The child order is the order on screen, so this pins where each title stands relative to its
    // rows. The hero title is still a child although it is inactive.
    for (engine::Transform* c : l->table->transform()->children()) order.push_back(c->gameObject()->name());
    EXPECT_EQ(order, (std::vector<std::string>{"StoneTitleContainer", "RewardStoneGrid", "ChipsTitleContainer",
                                               "RewardChipsGrid", "RewardChipsGrid", "HeroTitleContainer"}));
    int rewardHits = 0;
    // Filters by action and category so that other hits do not count. The 10 are six chips, the
    // stone, the chest, the egg and the key, one hit per item id whatever its amount.
    for (const auto& h : analytics->sentHits())
        if (h.action == "Get Reward" && h.category == "Stage") ++rewardHits;
    EXPECT_EQ(rewardHits, 10);
    // One local copy, so that the begin and end passed to any_of belong to the same container.
    const auto hits = analytics->sentHits();
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const services::AnalyticsHit& h) {
        return h.label == "(Map Id: 101 | Item Id: 500001)" && h.value == 3;
    }));
    // Through the stages: the chips open one by one, then the tap leaves.
    ASSERT_TRUE(settle(l));
    tap(l);
    ASSERT_TRUE(settle(l));
    tap(l);
    // Unlike the mission with nothing but coins, this one stops at stage 2 because there are
    // rewards to open.
    EXPECT_EQ(l->_currentStage, 2);
    ASSERT_TRUE(settle(l));
    for (auto& c : l->_chipCellList) EXPECT_TRUE(c->showsPicture());
    tap(l);
    EXPECT_EQ(lastScene(), "DownloadScene");
}

// Cells are made per reward entry, three here, but the popup lists a hero once however often it
// was drawn. Closing the popup is what lets the transition finish.
TEST_F(MissionResultScreenTest, TheSameNewHeroTwiceMakesTwoCellsOnePopupAndIsSavedAsSeen) {
    HeroCollectionHelper::Clear();
    MissionCompleteLayer* l = open(record(Value{{"hero", {Value{{"hero_id", 2}}, Value{{"hero_id", 2}}, Value{{"hero_id", 1}}}}}));
    ASSERT_NE(l, nullptr);
    // Saved after the screen was opened and still respected, so whether a hero is new is decided
    // when the reward stage reaches it, not when the cells are built.
    HeroCollectionHelper::SaveHero(1);  // seen before: no popup for it
    EXPECT_EQ(l->_heroCellList.size(), 3u);
    ASSERT_TRUE(settle(l));
    tap(l);
    ASSERT_TRUE(settle(l));
    tap(l);
    // Waits for the flag to turn false, which marks the popup as open; until then the controller
    // may not exist yet.
    ASSERT_TRUE(stepUntil([l] { return !l->_isFirstTimeAppearPopupClosed; }, 2000, 0.05f));
    auto* popup = l->_heroFirstTimeAppearPopupController.get();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->heroDataList.size(), 1u);
    EXPECT_EQ(popup->heroDataList[0]->hero_id, 2);
    // Open until the player taps the close area, which shows after the presentation.
    ASSERT_TRUE(stepUntil([popup] { return popup->tapToExit->activeSelf(); }, 2000, 0.05f));
    EXPECT_FALSE(l->_isFirstTimeAppearPopupClosed);
    popup->onScreenClick();
    ASSERT_TRUE(settle(l));
    EXPECT_EQ(PopupGManager::shownHistory().size(), 1u);
    EXPECT_FALSE(HeroCollectionHelper::IsNewHero(2));
    const auto seen = HeroCollectionHelper::collectedHeroIds();
    // Hero 2 came twice in the reward but must be stored once, so a duplicate entry in the
    // collection fails here.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 2), 1);
}

// Skipping a chip in the middle of its turn must leave it complete: picture shown, no longer
// opening, full scale.
TEST_F(MissionResultScreenTest, ATapDuringAChipTurnOverShowsTheChipAtScaleOne) {
    MissionCompleteLayer* l = open(record(Value{{"item", {{std::to_string(kResultChipA), 1}}}}));
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(settle(l));
    tap(l);
    ASSERT_TRUE(settle(l));
    tap(l);
    UI_RewardChipCell* chip = l->_chipCellList.at(0).get();
    // Picks the moment when the chip is opening, its effect object is gone and the cell is
    // squeezed below 0.9 in height, which means the turn is running and the picture is not yet
    // swapped in.
    ASSERT_TRUE(stepUntil([chip] { return chip->isOpening && chip->_gfxManager.get() == nullptr &&
                                          chip->chipTextureContainer->localScale().y < 0.9f; },
                          2000, 0.02f));
    EXPECT_FALSE(chip->showsPicture());
    tap(l);
    EXPECT_FALSE(chip->isOpening);
    EXPECT_TRUE(chip->showsPicture());
    EXPECT_EQ(chip->chipTextureContainer->localScale(), engine::Vector3(1, 1, 1));
    // Runs one more second to show that no remaining animation changes the scale after the skip.
    step(20, 0.05f);
    EXPECT_EQ(chip->chipTextureContainer->localScale(), engine::Vector3(1, 1, 1));
    ASSERT_TRUE(settle(l));
}

// The bar starts where the hero stood before the reward. Of the 150 gained, 40 lie in level 3, so
// 110 were earned in level 2, and 200 - 110 gives the starting 90 of 200.
TEST_F(MissionResultScreenTest, SkillRowsStartBeforeTheBattleAndFillLevelByLevel) {
    // Skill level 3 with 40 after +150; level 2 needs 200 (rows of 100 per level).
    auto r = record(Value{{"hero_active_skill_exp", {{"5", 150}, {"6", 30}}}});
    r->usedTeam->teamHeroDict[JobRoll::Leader] = hero(5, 1, 3, 40);
    r->usedTeam->teamHeroDict[JobRoll::Member_1] = hero(6, 1, 5, 0);  // at the skill's maximum level
    auto noSkill = hero(8, 1, 1, 0);
    // Copies the content row before clearing the skill id. The row is shared with the other heroes
    // of id 1 in this team, which would otherwise lose their skill rows too.
    noSkill->heroData = std::make_shared<HeroData>(*noSkill->heroData);
    noSkill->heroData->active_skill_id = 0;
    r->usedTeam->teamHeroDict[JobRoll::Member_2] = noSkill;
    r->usedTeam->teamHeroDict[JobRoll::Friend] = hero(9, 1, 1, 0);
    MissionCompleteLayer* l = open(r);
    ASSERT_NE(l, nullptr);
    UI_HeroRewardDetailNode* climbing = l->heroRewardDetailNodeList[0].get();
    UI_HeroRewardDetailNode* top = l->heroRewardDetailNodeList[1].get();
    EXPECT_TRUE(climbing->gameObject()->activeSelf());
    EXPECT_TRUE(top->gameObject()->activeSelf());
    EXPECT_FALSE(l->heroRewardDetailNodeList[2]->gameObject()->activeSelf());  // neither the friend nor no skill
    EXPECT_EQ(climbing->skillLevelLabel->text(), "Lv2/5");
    EXPECT_FLOAT_EQ(climbing->skillExpBar->value(), 90.0f / 200.0f);
    EXPECT_EQ(climbing->skillExpLabel->text(), "+0");
    // A picture that cannot be found hides the icon and writes a log line, while the rest of the
    // row is still shown.
    EXPECT_FALSE(climbing->heroIconTexture->gameObject()->activeSelf());  // no picture in the bundles
    EXPECT_TRUE(logs.contains("Texture not found.#hero_001-icon"));
    EXPECT_EQ(top->skillLevelLabel->text(), "Lv5/5");
    EXPECT_FLOAT_EQ(top->skillExpBar->value(), 1.0f);
    ASSERT_TRUE(settle(l));
    tap(l);
    // Catches the label at the moment of the level change, so a jump straight to the end without
    // passing level 3's label would still have to show Lv3/5 before the stage settles.
    ASSERT_TRUE(stepUntil([climbing] { return climbing->skillLevelLabel->text() == "Lv3/5"; }, 2000, 0.02f));
    ASSERT_TRUE(settle(l));
    EXPECT_EQ(climbing->_originalLevel, 3);
    EXPECT_EQ(climbing->_originalExp, 40);
    // Level 3 needs 300, so the remaining 40 are measured against the new level's size and not
    // against the 200 of the level just left.
    EXPECT_FLOAT_EQ(climbing->skillExpBar->value(), 40.0f / 300.0f);
    EXPECT_EQ(climbing->skillExpLabel->text(), "+150");
    // At the maximum level the gained amount is still shown, but the bar was full from the start
    // and stays full.
    EXPECT_EQ(top->skillExpLabel->text(), "+30");
    EXPECT_FLOAT_EQ(top->skillExpBar->value(), 1.0f);
    EXPECT_TRUE(top->skillExpUpContainer->gameObject()->activeSelf());
}

// Calls addLayer directly because open() wraps its record in the right info type. The first
// opening passes an info of another type, the second the right type with a null record; both log
// an error and leave without any tap.
TEST_F(MissionResultScreenTest, ABadOpenInfoOrARecordWithoutDataLeavesThroughTheDownloadScene) {
    auto tpl = engine::PoolTemplate::fromFactory("MissionCompleteLayer", [](engine::Transform* p) {
        GameObject* go = GameObject::create("MissionCompleteLayer", p);
        MissionCompleteLayer::buildTemplate(go);
        return go;
    });
    LayerController::GetInstance()->addLayer(tpl, std::make_shared<LobbyScreenInfo>(lobby), false);
    step(3, 0.02f);
    EXPECT_TRUE(logs.contains("without a MissionCompleteLayerInfo", engine::LogLevel::Error));
    EXPECT_EQ(lastScene(), "DownloadScene");
    // Needed for the second half to mean anything: without it the scene loaded by the first
    // opening would satisfy the last check.
    Loading::resetForTests();
    LayerController::GetInstance()->init();
    LayerController::GetInstance()->addLayer(tpl, std::make_shared<MissionCompleteLayerInfo>(lobby, nullptr), false);
    step(3, 0.02f);
    EXPECT_TRUE(logs.contains("no EndGameTempData", engine::LogLevel::Error));
    EXPECT_EQ(lastScene(), "DownloadScene");
}

// ---------------------------------------------------------------- the challenge

class MissionResultChallengeTest : public MissionResultScreenTest {
protected:
    // Reward i is chip kResultChipA + i with an amount of i + 1, so both the id and the amount
    // tell which reward a cell shows. Index 2, for example, is chip 100003 three times.
    std::shared_ptr<EndGameTempData> challengeRecord(int rewards) const {
        auto r = record();
        r->challengeSuccess = true;
        r->completedMap->challengeRewardList = std::vector<std::shared_ptr<Reward>>();
        for (int i = 0; i < rewards; ++i)
            r->completedMap->challengeRewardList->push_back(
                missionReward(Value{{"item", {{std::to_string(kResultChipA + i), i + 1}}}}));
        return r;
    }
    // Taps to the challenge stage and waits for its cells to shake.
    bool reachChallenge(MissionCompleteLayer* l) {
        // Settles before each tap so that every tap advances a stage. It gives up after four, and
        // the return value also demands that the challenge was entered and its own transition
        // finished.
        for (int i = 0; i < 4 && l->_currentStage != MissionResultRules::kChallengeStage; ++i) {
            if (!settle(l)) return false;
            tap(l);
        }
        return l->_challengeEntered && settle(l);
    }
    static bool triggerShown(UI_RewardChallengeCell* c) { return c->eventTrigger->gameObject()->activeSelf(); }
    // Sets the reply to the claim request. Call it before the pick, since the pick sends the
    // request.
    void answerClaim(const Value& reply) {
        server->reply("g/c", qbtest::GameServer::ok(qbtest::GameServer::success(reply)));
    }
};

// First a mission without the challenge, which builds no cells and passes the stage by, then one
// with three rewards. The part stays hidden until its stage, and there a tap outside the cells
// does nothing.
TEST_F(MissionResultChallengeTest, TheStageIsEnteredOnlyWhenTheChallengeWasMet) {
    MissionCompleteLayer* plain = open(record());
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->_challengeCellList.empty());
    ASSERT_TRUE(tapToTheEnd(plain));
    EXPECT_FALSE(plain->_challengeEntered);

    Loading::resetForTests();
    LayerController::GetInstance()->init();
    MissionCompleteLayer* l = open(challengeRecord(3));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->_challengeCellList.size(), 3u);
    EXPECT_FALSE(l->challengePart->gameObject()->activeSelf());
    ASSERT_TRUE(reachChallenge(l));
    EXPECT_TRUE(l->challengePart->gameObject()->activeSelf());
    for (auto& c : l->_challengeCellList) EXPECT_TRUE(triggerShown(c.get()));
    tap(l);  // before a pick the screen stays
    EXPECT_TRUE(lastScene().empty());
    EXPECT_EQ(l->_currentStage, MissionResultRules::kChallengeStage);
}

TEST_F(MissionResultChallengeTest, AMetChallengeOnAMapWithoutChallengeRewardsGoesOnToTheWayOut) {
    // The map row's challenge rewards as the content holds them: none, an empty list, no
    // list, a column that does not read. Each reads as no reward to pick.
    for (const char* column : {"", "[]", R"({"coin":5})", "[broken"}) {
        SCOPED_TRACE(column);
        Loading::resetForTests();
        LayerController::GetInstance()->init();
        auto r = record();
        r->challengeSuccess = true;
        // Feeds the raw column through the map's own init, so this covers the parsing as well as
        // the screen. All four texts must give a list that is present but empty.
        r->completedMap->turn_limit_reward = column;
        r->completedMap->init(true);
        ASSERT_TRUE(r->completedMap->challengeRewardList.has_value());
        ASSERT_TRUE(r->completedMap->challengeRewardList->empty());
        MissionCompleteLayer* l = open(r);
        ASSERT_NE(l, nullptr);
        // Keeps tapping until a scene is loaded, at most eight times, with a short run after each
        // tap. If the screen stopped at a challenge with no cells, the loop would end and the
        // scene check would fail.
        for (int i = 0; i < 8 && lastScene().empty(); ++i) {
            if (!settle(l)) break;
            tap(l);
            step(5, 0.05f);
        }
        EXPECT_FALSE(l->_challengeEntered);
        EXPECT_EQ(lastScene(), "DownloadScene");
    }
}

// The server decides the reward: drawn is an index into the map's challenge list. The player
// picked cell 0, yet that cell must show entry 2, and the two rewards not won go to the other
// cells.
TEST_F(MissionResultChallengeTest, APickClaimsOnceAndRevealsTheDrawnRewardInThePickedCell) {
    answerClaim(Value{{"drawn", 2}, {"reward", {{"reward", {{"item", {{std::to_string(kResultChipA + 2), 3}}}}}}}});
    MissionCompleteLayer* l = open(challengeRecord(3));
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(reachChallenge(l));
    UI_RewardChallengeCell* picked = l->_challengeCellList[0].get();
    gui::UICamera::click(picked->eventTrigger->gameObject());
    EXPECT_EQ(l->_selectedChallengeCell.get(), picked);
    for (auto& c : l->_challengeCellList) EXPECT_FALSE(triggerShown(c.get()));
    // The touch panel is off from the pick until the answer has been handled, so no tap can leave
    // the screen in between. Its return is the signal the waits in these tests use.
    EXPECT_FALSE(l->touchPanel->activeSelf());
    // Calls the handler directly, because the triggers are already hidden and a click could not
    // reach it. The request count of 1 below proves that the handler itself refuses a second pick.
    l->onChallengeBtnClick(l->_challengeCellList[1].get());  // a second pick is refused
    ASSERT_TRUE(pump([l] { return l->touchPanel->activeSelf(); }));
    EXPECT_EQ(server->requestCount("g/c"), 1);
    const auto req = server->requests().back();
    // The claim names the finished game and its map, taken from the record built by the fixture.
    EXPECT_EQ(req.field("g"), "9001");
    EXPECT_EQ(req.field("m"), "101");
    ASSERT_TRUE(picked->_rewardItem);
    EXPECT_EQ(picked->_rewardItem->item_id, kResultChipA + 2);
    EXPECT_EQ(picked->countLabel->text(), "3");
    std::vector<int> others;
    for (size_t i = 1; i < l->_challengeCellList.size(); ++i)
        others.push_back(l->_challengeCellList[i]->_rewardItem->item_id - kResultChipA);
    // Which of the other cells gets which reward is not fixed, so the ids are sorted and compared
    // as a set: entries 0 and 1, without the drawn 2.
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<int>{0, 1}));
    tap(l);  // revealed: the next tap leaves with the tap sound
    EXPECT_EQ(lastScene(), "DownloadScene");
}

// With a single reward there are no other cells to fill, so the reveal must work without touching
// the random source.
TEST_F(MissionResultChallengeTest, OneRewardShowsInThePickedCell) {
    answerClaim(Value{{"drawn", 0}, {"reward", {{"reward", {{"item", {{std::to_string(kResultChipA), 1}}}}}}}});
    MissionCompleteLayer* l = open(challengeRecord(1));
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(reachChallenge(l));
    // Read after the stage has been reached, so draws made while opening the screen do not enter
    // the comparison.
    const auto draws = engine::Random::presentation().draws();
    l->onChallengeBtnClick(l->_challengeCellList[0].get());
    ASSERT_TRUE(pump([l] { return l->touchPanel->activeSelf(); }));
    EXPECT_EQ(engine::Random::presentation().draws(), draws);  // the picked cell takes no draw
    EXPECT_EQ(l->_challengeCellList[0]->_rewardItem->item_id, kResultChipA);
    EXPECT_TRUE(l->_challengeCellList[0]->challengeTexture_Known->gameObject()->activeSelf());
}

// Follows the order of the reveal: the box model appears while the reward picture is hidden, then
// the picture comes out during the animation, and then the touch panel returns.
TEST_F(MissionResultChallengeTest, ThePickedBoxOpensWithItsModelAndShowsTheRewardHalfWay) {
    answerClaim(Value{{"drawn", 0}, {"reward", {{"reward", {{"item", {{std::to_string(kResultChipA), 1}}}}}}}});
    MissionCompleteLayer* l = open(challengeRecord(1));
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(reachChallenge(l));
    UI_RewardChallengeCell* cell = l->_challengeCellList[0].get();
    // Makes sure the model has the animation at all; the rest of the test would otherwise not show
    // that the box opened.
    ASSERT_TRUE(cell->challengeSkeleton->skeletonData()->hasAnimation("openbox00"));
    l->onChallengeBtnClick(cell);
    // The box opens: the picture comes out at its event, not before.
    ASSERT_TRUE(pump([cell] { return cell->challengeSkeleton->gameObject()->activeSelf(); }));
    EXPECT_FALSE(cell->challengeTexture_Known->gameObject()->activeSelf());
    ASSERT_TRUE(pump([cell] { return cell->challengeTexture_Known->gameObject()->activeSelf(); }));
    ASSERT_TRUE(pump([l] { return l->touchPanel->activeSelf(); }));
    // Checks the log for the messages about absent skeleton data or animation, so a reveal that
    // went on without the model does not pass unnoticed.
    EXPECT_FALSE(logs.contains("no skeleton data", engine::LogLevel::Error));
    EXPECT_FALSE(logs.contains("openbox00", engine::LogLevel::Error));
    EXPECT_FALSE(logs.contains("no \"openbox00\" animation"));
}

// Two ways for a claim to bring no reward: an error answer, and a success whose index 5 does not
// fit a list of 2. Either way the picked cell stays without an item, and the touch panel has to
// come back or the player would be stuck.
TEST_F(MissionResultChallengeTest, AFailedClaimOrAnIndexOutsideTheListLetsTheScreenBeLeft) {
    struct Case {
        const char* name;
        qbtest::CannedReply reply;
        const char* logged;
    };
    const Case cases[] = {
        {"the server refuses", qbtest::GameServer::ok(qbtest::GameServer::failure("E100", "no")), "claim failed"},
        {"the drawn index is outside the list",
         qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"drawn", 5}, {"reward", {{"reward", Value::object()}}}})),
         "is not one of the 2 rewards"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loading::resetForTests();
        LayerController::GetInstance()->init();
        // Replaces the reply for the same route in each round, before the pick that sends the
        // request.
        server->reply("g/c", c.reply);
        MissionCompleteLayer* l = open(challengeRecord(2));
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(reachChallenge(l));
        l->onChallengeBtnClick(l->_challengeCellList[0].get());
        EXPECT_FALSE(l->touchPanel->activeSelf());
        ASSERT_TRUE(pump([l] { return l->touchPanel->activeSelf(); }));
        // The log is not cleared between the rounds, so each case looks for a message of its own.
        EXPECT_TRUE(logs.contains(c.logged));
        EXPECT_FALSE(l->_challengeCellList[0]->_rewardItem);
        tap(l);
        EXPECT_EQ(lastScene(), "DownloadScene");
    }
}

// The share button hides itself on the click and is back once the capture has been sent, so both
// states are checked around the few frames the capture takes.
TEST_F(MissionResultChallengeTest, TheShareButtonSendsAScreenCaptureToTheFacebookApp) {
    auto share = std::make_shared<services::RecordingShare>();
    services::Share::install(share);
    MissionCompleteLayer* l = open(record());
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(settle(l));
    gui::UICamera::click(l->shareBtn->gameObject());
    EXPECT_FALSE(l->shareBtn->gameObject()->activeSelf());
    step(3, 0.02f);
    ASSERT_EQ(share->shares().size(), 1u);
    const auto& s = share->shares()[0];
    EXPECT_TRUE(s.hadImage);
    EXPECT_EQ(s.width, engine::Screen::width());
    EXPECT_EQ(s.height, engine::Screen::height());
    EXPECT_EQ(s.format, engine::TextureFormat::RGB24);
    // RGB24 has three bytes per pixel and no row padding here. The cast to size_t comes first so
    // that the product is not computed in int.
    EXPECT_EQ(s.bytes, size_t(engine::Screen::width()) * engine::Screen::height() * 3);
    EXPECT_EQ(s.caption, "");
    EXPECT_EQ(s.message, "");
    // Part of the Android package name of the Facebook app, used to pick that app as the target;
    // caption and message stay empty, so the picture is all that is sent.
    EXPECT_EQ(s.packageFilter, "facebook.katana");
    EXPECT_TRUE(l->shareBtn->gameObject()->activeSelf());
}

}  // namespace
