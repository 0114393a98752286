#pragma once
// Shared by the lucky-draw tests: the rewards fixture with a stored draw state, the texts,
// an atlas holding the prize and badge sprites, the effect templates, and the lobby's UI
// camera with an engine camera whose rays reach the screen's touch detector.
#include <memory>
#include <string>
#include <vector>

#include "LoginBonusFixture_test.h"
#include "foundation/TemplateGManager.h"
#include "foundation/UIAtlasManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/UserLuckyDrawInfo.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "rewards/DrawDailyRewardLayer.h"
#include "rewards/UI_DailyRewardDrawer.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shop/ShopLayer.h"

namespace rewardstest {

inline const char* kLuckyDrawTexts =
    "KEY,en\n"
    "[[popup_title]],Notice\n"
    "[[popup_luckdraw_pay_credit]],Pay {0} credits?\n"
    "[[popup_buy_quorvel]],Not enough credit\n"
    "[[stone_name]],Fire stone\n";

inline void luckyDrawLoopingEffect(const std::string& fxId) {
    const std::string name = FXLManager::templateNameOf(fxId);
    engine::Templates::registerTemplate(name, [](engine::GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = 1.0f;
        ps->loop = true;
        root->addComponent<engine::ParticleSystemRenderer>()->setSortingOrder(2);
        root->addComponent<FXLManager>();
    });
    TemplateGManager::GetInstance()->addTemplate(name, engine::PoolTemplate::registered(name));
}

class LuckyDrawTest : public RewardsTest {
protected:
    using FileType = UserDefaultGManager::FileType;
    using EventState = UI_DailyRewardDrawer::DrawerShowEventState;

    void SetUp() override {
        RewardsTest::SetUp();
        gui::Localization::loadCSV(kLuckyDrawTexts);
        content->rows("tbl_item", {Value{{"item_id", 700}, {"type", 2}, {"subtype", 1}, {"asset_key", "stone_7"},
                                         {"name", "[[stone_name]]"}}});
        settings = buildSettings();
        settings->gameFeatureUnlockedDict = std::make_shared<Value>(Value{{"constellation", "5"}, {"hero_swallow", ""}});
        user->credit = 100;
        GoogleAnalyticsGManager::clearSentEvents();
        luckyDrawLoopingEffect("GFX0183");
        luckyDrawLoopingEffect("GFX0185");
        loginBonusEffect("GFX0184", 1.0f);
        // The prizes and badges, found by name like content atlases.
        QuorvelBrevint::UIAtlasManager::GetInstance()->RemoveAll();
        auto* atlas = engine::GameObject::create("LuckyAtlas")->addComponent<gui::UIAtlas>();
        std::vector<gui::UISpriteData> sprites;
        for (int k = 0; k < 6; ++k) sprites.push_back(gui::UISpriteData{"prize_" + std::to_string(k), 0, 0, 96, 96});
        for (const char* badge : {"badge_x2", "badge_x3", "info_3", "info_7"}) sprites.push_back(gui::UISpriteData{badge, 0, 0, 40, 24});
        atlas->setSpriteList(sprites);
        QuorvelBrevint::UIAtlasManager::GetInstance()->SaveAtlas("LuckyAtlas", atlas);
        // The lobby's UI camera, with the engine camera its rays start from.
        engine::Screen::setResolution(800, 400);
        engine::GameObject* cam = engine::GameObject::create("UICamera");
        auto* camera = cam->addComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        cam->transform()->setPosition({0, 0, -10});
        uiCamera = cam->addComponent<gui::UICamera>();
        lobby->uiCamera = engine::Ref<gui::UICamera>(uiCamera);
        storeDraw(0, 0, 1, 2);
        // A screen below the draw, for it to go back to.
        LayerController::GetInstance()->addLayer(rewardsScreen<ShopLayer>("HomeStandIn"),
                                                 std::make_shared<ShopLayer::ShopLayerInfo>(lobby), false);
        settle(0.5f);
    }
    void TearDown() override {
        LobbySceneController::enableBackKey = true;
        QuorvelBrevint::UIAtlasManager::GetInstance()->RemoveAll();
        RewardsTest::TearDown();
    }

    // A draw state: price, draws made and allowed, the run of days and the six prizes.
    static void storeDraw(int price, int made, int allowed, int days, int prizes = 6) {
        auto d = std::make_shared<UserLuckyDrawInfo>();
        d->draw_date = "2027-01-15";
        d->require_credit = price;
        d->today_draw_count = made;
        d->max_draw_count = allowed;
        d->consecutive_day = days;
        for (int k = 0; k < prizes; ++k) {
            d->rewardList.push_back(std::make_shared<Reward>(std::make_shared<Value>(Value{{"coin", 10 * (k + 1)}})));
            d->rewardSpriteNameList.push_back("prize_" + std::to_string(k));
        }
        InfoController::GetInstance()->setInstanceInfo(d);
    }
    static void setMultiple(const Value& v) {
        InfoController::GetInstance()->getInstanceInfo<LocalSettingData>()->dailyLuckyDrawRewardMultipleDict =
            std::make_shared<Value>(v);
    }
    static std::shared_ptr<UserLuckyDrawInfo> stored() {
        return InfoController::GetInstance()->getInstanceInfo<UserLuckyDrawInfo>();
    }
    static int eventState() {
        return UserDefaultGManager::GetInstance()->Load<int32_t>(UI_DailyRewardDrawer::kEventStateKey, FileType::UserDefault, 0);
    }
    static void saveEventState(EventState s) {
        UserDefaultGManager::GetInstance()->Save(static_cast<int32_t>(s), UI_DailyRewardDrawer::kEventStateKey,
                                                 FileType::UserDefault);
    }
    // The draw reply: the day's count after it, the next price (none: no next draw), the
    // prize index, the prize and its sprite.
    static qbtest::CannedReply drawReply(int count, std::optional<int> next, const Value& index, const Value& reward,
                                         const std::string& asset) {
        Value r{{"today_draw_count", count}, {"reward_index", index}, {"reward", reward}, {"reward_asset", asset}};
        if (next) r["next_requirement"] = Value{{"credit", *next}};
        return qbtest::GameServer::ok(qbtest::GameServer::success(r));
    }
    DrawDailyRewardLayer* openDraw() {
        LayerController::GetInstance()->addLayer(DrawDailyRewardLayer::makeTemplate(),
                                                 std::make_shared<DrawDailyRewardLayer::DrawDailyRewardLayerInfo>(lobby), false);
        settle(0.5f);
        // The shop screen is found where the lobby registers it, not handed to the screen.
        TemplateGManager::GetInstance()->addTemplate(ShopLayer::kTemplateName, rewardsScreen<ShopLayer>("ShopLayer"));
        return dynamic_cast<DrawDailyRewardLayer*>(current());
    }
    // The analytics hits of the draw.
    static std::vector<AnalyticsEvent> drawEvents() {
        std::vector<AnalyticsEvent> out;
        for (const auto& e : GoogleAnalyticsGManager::sentEvents())
            if (e.category == "Luck Draw") out.push_back(e);
        return out;
    }
    bool inputOn() const { return LobbySceneController::enableBackKey && uiCamera->useTouch && uiCamera->useMouse; }

    gui::UICamera* uiCamera = nullptr;
};

}  // namespace rewardstest
