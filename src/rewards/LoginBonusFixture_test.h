#pragma once
// Shared by the login-bonus tests: the rewards fixture with the chain's settings tables,
// the player's progress, the texts, the popup and effect templates and a box widget built
// from its own template. The device clock is frozen at the real time (the loopback server
// checks request times against its own clock), so countdowns read exact seconds.
#include <chrono>
#include <memory>
#include <string>

#include "FixedNow.h"
#include "RewardsFixture_test.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/TemplateGManager.h"
#include "net/UserHero.h"
#include "net/UserLoginBonusInfo.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UICamera.h"
#include "rewards/LoginBonusPopupController.h"
#include "rewards/UI_LoginBonus.h"

namespace rewardstest {

inline const char* kLoginBonusTexts =
    "KEY,en\n"
    "[[popup_title]],Notice\n"
    "[[common_hour]],h\n"
    "[[common_day]],d\n"
    "[[common_minute]],m\n"
    "[[common_10k]],w\n"
    "[[common_upper_limit]],Limit\n"
    "[[popup_add_hero_limit_confirm]],Add hero slots?\n"
    "[[popup_energy_limit]],Energy cannot pass {0}\n"
    "[[popup_login_reward_hero_content]],A {0}-star {1} joins you\n"
    "[[notification_default_title]],Quest\n"
    "[[notification_10_msg]],Your login bonus is ready\n";

// An effect template as the content would give it: one particle system of that length.
inline void loginBonusEffect(const std::string& fxId, float duration) {
    const std::string name = FXLManager::templateNameOf(fxId);
    engine::Templates::registerTemplate(name, [duration](engine::GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = duration;
        root->addComponent<engine::ParticleSystemRenderer>()->setSortingOrder(2);
        root->addComponent<FXLManager>();
    });
    TemplateGManager::GetInstance()->addTemplate(name, engine::PoolTemplate::registered(name));
}

class LoginBonusTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        nowSeconds = qbtest::kNow;  // a fixed instant: the claims' days do not follow the run's date
        engine::Clock::setFixed(nowSeconds * 1000, 120);
        DateTimeHelper::localServerTimeDiff = 0;
        gui::Localization::loadCSV(kLoginBonusTexts);
        content->rows("tbl_item", {Value{{"item_id", 700}, {"type", 2}, {"subtype", 1}, {"asset_key", "stone_7"}},
                                   Value{{"item_id", 900003}, {"type", 3}, {"subtype", 3}, {"asset_key", "chest_s"}},
                                   Value{{"item_id", 900001}, {"type", 3}, {"subtype", 5}, {"asset_key", "chest_g"}}});
        // The settings read their item list when built.
        settings = buildSettings();
        settings->gameFeatureUnlockedDict = std::make_shared<Value>(Value{{"constellation", "5"}, {"hero_swallow", ""}});
        user->hero_limit = 5;
        user->energy = 10;
        user->friend_limit = 20;
        settings->maxEnergy = 100;
        settings->maxHeroLimit = 50;
        settings->maxFriendLimit = 50;
        setTable(3);
        storeProgress(0, nowSeconds - 10);
        ownHeroes(0);
        LoginBonusPopupController::registerTemplate();
        loginBonusEffect("GFX0218", 1.0f);
        loginBonusEffect("GFX0219", 1.0f);
        uiCamera = engine::GameObject::create("UICamera")->addComponent<gui::UICamera>();
        lobby->uiCamera = engine::Ref<gui::UICamera>(uiCamera);
        engine::GameObject* go = engine::GameObject::create("LoginBonus");
        UI_LoginBonus::buildTemplate(go);
        bonus = go->getComponent<UI_LoginBonus>();
    }
    void TearDown() override {
        DateTimeHelper::localServerTimeDiff = 0;
        LobbySceneController::enableBackKey = true;
        PopupGManager::enableBackKey = true;
        RewardsTest::TearDown();
    }

    // n rewards of 60·id seconds each, coins unless given.
    void setTable(int n, const Value& firstReward = Value{{"coin", 100}}) {
        Value t = Value::object();
        for (int id = 1; id <= n; ++id)
            t[std::to_string(id)] = Value{{"interval", 60 * id}, {"reward", id == 1 ? firstReward : Value{{"coin", 10 * id}}}};
        settings->loginBonusRewardDict = std::make_shared<Value>(t);
    }
    void setEntry(int id, const Value& entry) { (*settings->loginBonusRewardDict)[std::to_string(id)] = entry; }
    static void storeProgress(int lastClaimId, int64_t lastClaimTs) {
        auto info = std::make_shared<UserLoginBonusInfo>();
        info->last_claim_id = lastClaimId;
        info->last_claim_ts = lastClaimTs;
        InfoController::GetInstance()->setInstanceInfo(info);
    }
    static void ownHeroes(int n) {
        auto list = std::make_shared<ModelList<UserHero>>();
        for (int i = 0; i < n; ++i) {
            auto h = std::make_shared<UserHero>();
            h->userHeroId = 100 + i;
            h->heroId = 1002;
            list->push_back(h);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    // The claim's reply: the reward block and the new progress.
    static qbtest::CannedReply claimReply(const Value& reward, int lastClaimId, int64_t ts, const Value& heroes = Value()) {
        Value block{{"reward", reward}};
        if (!heroes.is_null()) block["uh"] = heroes;
        return qbtest::GameServer::ok(qbtest::GameServer::success(
            Value{{"reward", block}, {"i", {{"ub", {{"last_claim_id", lastClaimId}, {"last_claim_ts", ts}}}}}}));
    }
    bool inputOn() const { return LobbySceneController::enableBackKey && uiCamera->useTouch && uiCamera->useMouse; }
    std::string timer() const { return bonus->timerLabel->text(); }

    int64_t nowSeconds = 0;
    gui::UICamera* uiCamera = nullptr;
    UI_LoginBonus* bonus = nullptr;
};

}  // namespace rewardstest
