/*
 * Builds the scene, stored records and canned replies that the task tab tests run on. SetUp lays
 * down texts, content, player and tutorial progress first, then the lobby, and last the two tabs,
 * which it leaves inactive. A test queues a reply built by dailyList or newbieList and calls
 * showDaily or showNewbie, which initialise the controller, activate its tab and run frames until
 * the request has been made and the overlay is down. The id helpers then read the rows the
 * controller made, and requestsOn reads what was sent.
 */
#pragma once
// Shared by the task tab tests: the loopback game server, real content (items with their
// kinds, heroes), the texts, a stored player and tutorial progress, a lobby controller that
// is found in the scene but runs no start of its own (its routing operations, bars and
// feature locks are the real ones), and a test screen hosting the daily and newbie tabs
// built from their own template builders, each on an inactive panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/AssetBundleManager.h"
#include "foundation/LocalSettingData.h"
#include "platform/engine/Assets.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/User.h"
#include "platform/engine/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "rewards/DailyMissionController.h"
#include "rewards/NewbieMissionController.h"
#include "rewards/MailBoxPopupController.h"
#include "rewards/UI_DailyMissionMsgNode.h"
#include "rewards/UI_NewbieMissionMsgNode.h"
#include "rewards/UI_PaymentBonusMsgNode.h"
#include "net/ActionClaimDailyMissionReward.h"
#include "net/ActionClaimNewbieMissionReward.h"
#include "net/ActionClaimPaymentBonus.h"
#include "net/ActionGetDailyMissionList.h"
#include "net/ActionGetNewbieMissionList.h"
#include "ui/UIBetterGrid.h"
#include "constellation/ConstellationLayer.h"
#include "heroes/growth/HeroMergeLayer.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "shell/BotBarController.h"
#include "missions/MainMissionLayer.h"
#include "shell/LobbyLayer.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/Shop2Layer.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace rewardstest {

// A CSV table with the key in the first column and the English text in the second. The texts hold
// no commas, since a comma ends a column. The {0} in the locked-feature text is a placeholder to
// be filled in when the text is used.
inline const char* kRewardsTexts =
    "KEY,en\n"
    "[[popup_title]],Notice\n"
    "[[popup_feature_locked]],Complete {0} first\n"
    "[[common_claim_reward]],Claim\n"
    "[[common_claimed_reward]],Claimed\n"
    "[[common_go_button]],Go\n"
    "[[common_confirm]],OK\n"
    "[[task_name]],Win three battles\n"
    "[[task_desc]],Win three battles today\n"
    "[[task_long]],Clear the harbour map without losing a single hero and with every chest opened before the boss appears at the end of the last district of the island\n"
    "[[bonus_name]],First purchase\n"
    "[[bonus_desc]],Buy any pack\n"
    "[[common_tuto_daily_mission_reward_title]],Daily missions\n"
    "[[common_tuto_daily_mission_reward_desc]],Finish the tutorial battle to unlock them\n"
    "[[common_tuto_daily_mission_reward_detail]],Coins every day\n"
    "[[common_tuto_newbie_mission_reward_title]],Newbie missions\n"
    "[[common_tuto_newbie_mission_reward_desc]],Finish the tutorial battle first\n"
    "[[common_tuto_newbie_mission_reward_detail]],Starter rewards\n";

// Runs no start routine: the tests call the services the tabs use.
class RewardsTestLobby : public LobbySceneController {
public:
    void start() override {}
    // Overridden as well as start, so running frames in a test does not run the base lobby's
    // per-frame work.
    void update() override {}
};

// The made object carries just a panel and the component T, with no child widgets built here,
// which is enough when a test only has to see that the lobby can open the layer. The name is
// captured by value because the factory can run long after this call has returned.
template <typename T>
std::shared_ptr<engine::PoolTemplate> rewardsScreen(const std::string& name) {
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        go->addComponent<gui::UIPanel>();
        go->addComponent<T>();
        return go;
    });
}

// One daily mission as the server would send it. The defaults describe a mission at 1 of 3 with a
// reward of 40 coins. The extra argument is passed on as a string, so a redirect is given as JSON
// text and not as a nested object.
inline Value dailyMission(int id, int completed, int claimed, int step = 3, double progress = 1, const std::string& extra = "",
                          const Value& reward = Value{{"coin", 40}}) {
    return Value{{"mission_id", id}, {"difficulty", 1}, {"name", "[[task_name]]"}, {"description", "[[task_desc]]"},
                 {"step", step},     {"progress", progress}, {"completed", completed}, {"reward", reward},
                 {"claimed", claimed}, {"extra", extra}};
}
// Differs from a daily mission in its keys: the id is achievement_id, the state flag is unlocked
// instead of completed, and there is no difficulty. For example newbieMission(4, 1, 0, 10, 3) is
// mission 4, unlocked, not claimed, at 3 of 10.
inline Value newbieMission(int id, int unlocked, int claimed, int step = 3, double progress = 1, const std::string& extra = "",
                           const Value& reward = Value{{"coin", 40}}) {
    return Value{{"achievement_id", id}, {"name", "[[task_name]]"}, {"description", "[[task_desc]]"}, {"step", step},
                 {"progress", progress}, {"unlocked", unlocked}, {"reward", reward}, {"claimed", claimed}, {"extra", extra}};
}
// A bonus has no step or progress; its state rests on the completed and claimed flags alone.
inline Value paymentBonus(int id, int completed, int claimed, const Value& reward = Value{{"credit", 50}}) {
    return Value{{"payment_bonus_id", id}, {"name", "[[bonus_name]]"}, {"description", "[[bonus_desc]]"},
                 {"completed", completed}, {"claimed", claimed}, {"reward", reward}};
}
// Bonuses travel under up and missions under um. Both start as Value::array(), so an empty list is
// sent as an empty array rather than as null or a missing key.
inline qbtest::CannedReply dailyList(const std::vector<Value>& bonuses, const std::vector<Value>& missions) {
    Value up = Value::array(), um = Value::array();
    for (const auto& b : bonuses) up.push_back(b);
    for (const auto& m : missions) um.push_back(m);
    return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"up", up}, {"um", um}}}}));
}
// The rows keep the order they are passed in, so a test can hand them over unsorted and check the
// tab's own sorting.
inline qbtest::CannedReply newbieList(const std::vector<Value>& missions) {
    Value ua = Value::array();
    for (const auto& m : missions) ua.push_back(m);
    return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"ua", ua}}}}));
}

class RewardsTest : public nettest::LoopbackTest<HeroModelsTest> {
protected:
    // Set in the constructor, which gtest runs before SetUp, so the flag already holds when the
    // base class sets itself up.
    RewardsTest() { quickRetry = true; }
    void SetUp() override {
        // Has to run first: the lines below use content, a member that comes from the base
        // classes.
        LoopbackTest::SetUp();
        engine::Clock::useSystem();  // the server checks request times against the real clock
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::loadCSV(kRewardsTexts);
        content->rows("tbl_item", {Value{{"item_id", 700}, {"type", 2}, {"subtype", 1}, {"asset_key", "stone_7"}},
                                   Value{{"item_id", 701}, {"type", 2}, {"subtype", 2}, {"asset_key", "stone_8"}},
                                   Value{{"item_id", 500001}, {"type", 5}, {"subtype", 1}, {"asset_key", "key_silver"}},
                                   Value{{"item_id", 500002}, {"type", 5}, {"subtype", 2}, {"asset_key", "key_gold"}}});
        settings = buildSettings();
        settings->gameFeatureUnlockedDict = std::make_shared<Value>(Value{{"constellation", "5"}, {"hero_swallow", ""}});
        user = std::make_shared<User>();
        // The starting balance, against which a test can tell a figure taken from a reply.
        user->coin = 100;
        InfoController::GetInstance()->setInstanceInfo(user);
        // The default is a player who is past the tutorial. A test that needs an earlier step
        // calls storeTutorial again before it shows a tab.
        storeTutorial(Tuto_Data::AllTutorSteps);
        auto clip = std::make_shared<engine::AudioClipAsset>();
        clip->name = "#sfx_1005";
        clip->length = 1;
        // The clip is registered and cached under the same key, its own name; the two keys must
        // stay equal for a lookup by name to reach this clip.
        QuorvelBrevint::AssetBundleManager::GetInstance()->RegisterAsset(clip->name, {{"type", "sound"}});
        QuorvelBrevint::AssetBundleManager::GetInstance()->AddCache(clip->name, clip, true);

        auto* lobbyObject = engine::GameObject::create("Lobby");
        lobby = lobbyObject->addComponent<RewardsTestLobby>();
        auto* bar = engine::GameObject::create("TopBar")->addComponent<TopBarController>();
        // The label that the claim tests read to see whether the top bar was refreshed.
        bar->coinsLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Coins", bar->transform())->addComponent<gui::UILabel>());
        lobby->topBarController = engine::Ref<TopBarController>(bar);
        lobby->botBarController =
            engine::Ref<BotBarController>(engine::GameObject::create("BotBar")->addComponent<BotBarController>());
        lobby->heroSummonLayerTemplate = rewardsScreen<HeroSummonLayer>("HeroSummonLayer");
        // The upgrade layer uses its own template instead of rewardsScreen, because a test looks
        // at its tabs and needs them built.
        lobby->heroUpgradeLayerTemplate = HeroUpgradeLayer::makeTemplate();
        lobby->heroMergeLayerTemplate = rewardsScreen<HeroMergeLayer>("HeroMergeLayer");
        lobby->constellationLayerTemplate = rewardsScreen<ConstellationLayer>("ConstellationLayer");
        lobby->shopLayerTemplate = rewardsScreen<Shop2Layer>("Shop2Layer");
        lobby->lobbyLayerTemplate = rewardsScreen<LobbyLayer>("LobbyLayer");
        // A static flag that outlives a single test, so it is set afresh each time and no test
        // inherits the value another one left.
        LobbySceneController::enableBackKey = true;

        screen = engine::GameObject::create("MissionTestScreen");
        screen->addComponent<gui::UIPanel>();
        dailyTab = engine::GameObject::create("DailyTab", screen->transform());
        DailyMissionController::buildTemplate(dailyTab);
        newbieTab = engine::GameObject::create("NewbieTab", screen->transform());
        NewbieMissionController::buildTemplate(newbieTab);
        // Both tabs stay off until a show helper has called init. Activating a tab is what makes
        // it ask for its list, and by then the controller must know its lobby.
        dailyTab->setActive(false);
        newbieTab->setActive(false);
        daily = dailyTab->getComponent<DailyMissionController>();
        newbie = newbieTab->getComponent<NewbieMissionController>();
    }

    // Stores a new record with only tutor_step set; its other fields keep their defaults.
    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    int requests(const std::string& route) const { return server->requestCount(route); }
    // Returns copies in the order the server lists them. The result is empty for a route that has
    // seen no request, so wait for one before using [0] or back().
    std::vector<qbtest::GameRequest> requestsOn(const std::string& route) const {
        std::vector<qbtest::GameRequest> out;
        for (const auto& r : server->requests())
            if (r.route == route) out.push_back(r);
        return out;
    }
    // Waits until the route has had n requests and the loading overlay is down again.
    bool waitFor(const std::string& route, int n) {
        // The number n is a total since the server started counting, not a number of new requests:
        // after one earlier request, wait for 2 to see the next.
        return pump([&] { return requests(route) >= n && !Loading::IsActive(); });
    }
    // Runs frames of 0.05 seconds each: the default 0.6 gives 12 steps. A remainder smaller than a
    // step is dropped.
    void settle(float seconds = 0.6f) { step(static_cast<int>(seconds / 0.05f), 0.05f); }
    static Layer* current() { return LayerController::GetInstance()->getCurrentLayer(); }

    // The daily tab initialised and shown: its list is asked for and answered.
    void showDaily(int listRequests = 1) {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it. Pass
        // a higher listRequests when the route has been asked before.
        daily->init(lobby);
        dailyTab->setActive(true);
        ASSERT_TRUE(waitFor("i:up", listRequests));
    }
    void showNewbie(int listRequests = 1) {
        newbie->init(lobby);
        newbieTab->setActive(true);
        ASSERT_TRUE(waitFor("i:ua", listRequests));
    }
    // A row that is missing or has no data is reported as -1 instead of being skipped, so it
    // spoils the comparison with the expected ids.
    std::vector<int> dailyIds() const {
        std::vector<int> ids;
        for (const auto& r : daily->messageNodeList) ids.push_back(r && r->dailyMissionData ? r->dailyMissionData->id : -1);
        return ids;
    }
    std::vector<int> bonusIds() const {
        std::vector<int> ids;
        for (const auto& r : daily->paymentBonusNodeList)
            ids.push_back(r && r->paymentBonusData ? r->paymentBonusData->paymentBonusID : -1);
        return ids;
    }
    std::vector<int> newbieIds() const {
        std::vector<int> ids;
        for (const auto& r : newbie->messageNodeList) ids.push_back(r && r->newbieMissionData ? r->newbieMissionData->id : -1);
        return ids;
    }
    // The rows under the daily grid in the grid's order, by their object names.
    size_t gridRows(DailyMissionController* c) const { return c->bGrid->transform()->children().size(); }

    std::shared_ptr<LocalSettingData> settings;
    std::shared_ptr<User> user;
    // Plain pointers into the scene that SetUp fills; the fixture does not own or delete these
    // objects.
    RewardsTestLobby* lobby = nullptr;
    engine::GameObject* screen = nullptr;
    engine::GameObject* dailyTab = nullptr;
    engine::GameObject* newbieTab = nullptr;
    DailyMissionController* daily = nullptr;
    NewbieMissionController* newbie = nullptr;
};

}  // namespace rewardstest
