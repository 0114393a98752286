// The settings tables of the star and reward screens as the development server serves them:
// its content opened as the client's database, the settings cache built from it as the login
// builds it, and the screens' own readers on what it holds ("star_extract_time", the price
// table, the login-bonus chain and its replacements, the lucky draw's day badges).
#include <gtest/gtest.h>

#include "ContentPackStars.h"
#include "DevServerTestFixture.h"
#include "constellation/UI_ConstellationStarDetail.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "foundation/DBFileNames.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/UIAtlasManager.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "net/StarData.h"
#include "net/User.h"
#include "net/UserLuckyDrawInfo.h"
#include "net/UserStarExtract.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "rewards/UI_DailyRewardDrawer.h"
#include "rewards/UI_LoginBonus.h"

namespace {

using namespace qbservertest;
namespace starcontent = qbserver::starcontent;

class QbServerStarSettingsTest : public QbServerGameTest {
protected:
    // The served content as the device holds it after the download, read as the login does.
    std::shared_ptr<LocalSettingData> servedSettings() {
        return useServedSettings();
    }
};

TEST_F(QbServerStarSettingsTest, TheExtractionTimesAndThePriceTableReachTheStarScreens) {
    auto settings = servedSettings();
    ASSERT_NE(settings->starExtractTimeDict, nullptr);
    for (int g = 1; g <= 5; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ((*settings->starExtractTimeDict)[std::to_string(g)], starcontent::extractSeconds(g));
    }
    // The tutorial's extraction lasts the first grade's time.
    EXPECT_EQ(UserStarExtract::tutorialExtractSeconds(), starcontent::extractSeconds(1));
    // The star detail's price for a star of each grade.
    engine::GameObject* detailObject = engine::GameObject::create("Detail");
    UI_ConstellationStarDetail::buildTemplate(detailObject);
    auto* detail = detailObject->getComponent<UI_ConstellationStarDetail>();
    ASSERT_NE(detail, nullptr);
    for (int g = 1; g <= 5; ++g) {
        SCOPED_TRACE(g);
        auto star = std::make_shared<StarData>();
        star->starDict = std::make_shared<Value>(Value{{"star_id", 10 + g}, {"constellation_id", 3}, {"type", 1}, {"rate", g},
                                                       {"x", 1}, {"y", 1}, {"reward_chip_rate", g}, {"requirement", {{"power", 3}}},
                                                       {"extract_count", 0}, {"extract_limit", 4}, {"extra", nullptr},
                                                       {"valid_from", "2026-01-01 00:00:00"}, {"valid_to", "2099-01-01 00:00:00"}});
        star->init(true);
        engine::GameObject* nodeObject = engine::GameObject::create("Node");
        UI_ConstellationStarNode::buildTemplate(nodeObject);
        auto* node = nodeObject->getComponent<UI_ConstellationStarNode>();
        ASSERT_NE(node, nullptr);
        node->init(star);
        detail->Show(node, nullptr);
        EXPECT_EQ(detail->determineCostLabel->text(), std::to_string(starcontent::determineCredit(g)));
    }
}

TEST_F(QbServerStarSettingsTest, TheLoginChainItsReplacementsAndTheDrawsDayBadgesReachTheRewardScreens) {
    auto settings = servedSettings();
    const Value& chain = starcontent::loginBonusList();
    ASSERT_NE(settings->loginBonusRewardDict, nullptr);
    ASSERT_EQ(settings->loginBonusRewardDict->size(), chain.size());
    for (int id = 1; id <= static_cast<int>(chain.size()); ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(UI_LoginBonus::intervalOf(settings->loginBonusRewardDict.get(), id),
                  chain[std::to_string(id)]["interval"].get<int64_t>());
    }
    EXPECT_EQ(UI_LoginBonus::nextClaimIdOf(static_cast<int32_t>(chain.size()), static_cast<int32_t>(chain.size())), 1);
    // A limit the reward would take past its maximum shows the content's replacement (coins).
    auto user = std::make_shared<User>();
    user->hero_limit = settings->maxHeroLimit;
    user->friend_limit = settings->maxFriendLimit - 5;
    InfoController::GetInstance()->setInstanceInfo(user);
    ASSERT_EQ(settings->maxHeroLimit, 200) << "\"user_max_hero_limit\"";
    ASSERT_EQ(settings->maxFriendLimit, 50) << "\"user_max_friend_limit\"";
    auto* sprite = engine::GameObject::create("Icon")->addComponent<gui::UISprite>();
    const struct {
        const char* name;
        Value reward;
        const char* sprite;
    } cases[] = {
        {"a hero limit past the maximum", Value{{"hero_limit", 1}}, "IconCoin"},
        {"a friend limit within it", Value{{"friend_limit", 1}}, "ShopIcon003"},
        {"a friend limit past it", Value{{"friend_limit", 6}}, "IconCoin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setSpriteName("before");
        UI_LoginBonus::setFlyingRewardIcon(sprite, std::make_shared<Reward>(std::make_shared<Value>(c.reward)), nullptr, nullptr,
                                           settings->loginBonusRewardReplaceDict.get());
        EXPECT_EQ(sprite->spriteName(), c.sprite);
    }
    // The drawer's day-3 and day-7 badges, with the player's draw state as the server sends it.
    Player p = newPlayer("Vega");
    Value state = info(p.token, R"({"ul":[]})");
    ResponseParserHelper::updateUserLuckyDrawInfo(state);
    ASSERT_NE(InfoController::GetInstance()->getInstanceInfo<UserLuckyDrawInfo>(), nullptr);
    engine::GameObject* drawerObject = engine::GameObject::create("Drawer");
    UI_DailyRewardDrawer::buildTemplate(drawerObject);
    auto* drawer = drawerObject->getComponent<UI_DailyRewardDrawer>();
    ASSERT_NE(drawer, nullptr);
    drawer->init(nullptr);
    EXPECT_EQ(drawer->day_3_BonusSprite->spriteName(), "LuckyDrawInfoX2");
    EXPECT_EQ(drawer->day_7_BonusSprite->spriteName(), "LuckyDrawInfoX3");
    // The won reward's badge of those days.
    const Value& multiple = *settings->dailyLuckyDrawRewardMultipleDict;
    EXPECT_EQ(multiple["3"]["rewardSprite"], "LuckyDrawX2");
    EXPECT_EQ(multiple["7"]["rewardSprite"], "LuckyDrawX3");
    EXPECT_FALSE(multiple.contains("1")) << "no badge on other days";
}

}  // namespace
