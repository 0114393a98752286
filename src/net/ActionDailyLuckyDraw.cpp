/*
 * Makes one draw and brings the stored draw record in line with the reply. setParams keeps the
 * caller's count from before the draw, which parseResponse compares with the new count to
 * recognise the day's first draw. After everything is read, the record, the action's fields, the
 * profile and the drawer state change in that order, ahead of the base class's parsing.
 */
#include "net/ActionDailyLuckyDraw.h"

#include "foundation/UserDefaultGManager.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "net/UserLuckyDrawInfo.h"

void ActionDailyLuckyDraw::setParams(const std::string& draw_date, int32_t original_draw_count) {
    _original_draw_count = original_draw_count;
    setActionParams(
        Value{{"c", "u"}, {"a", "d"}, {"k", draw_date}, {"i", JsonWriter::Serialize(Value{{"us", Value::array()}})}});
}

void ActionDailyLuckyDraw::send() {
    _actionName = ActionName::ACTION_DAILY_LUCKY_DRAW;
    postRequest(true);
}

void ActionDailyLuckyDraw::parseResponse(Value& reply) {
    // Everything is read before the stored record changes: a reply that fails to parse is
    // refused and leaves the last good draw state in place.
    int32_t count = DictReader::toInt(reply, "today_draw_count");
    // Stays -1 when the reply has no "next_requirement" object, and is stored as the record's
    // price in that case.
    int32_t price = -1;
    auto next = reply.find("next_requirement");
    if (next != reply.end() && next->is_object()) price = DictReader::toInt(*next, "credit");
    const int32_t index = DictReader::toInt(reply, "reward_index");
    const Value& reward = DictReader::require(reply, "reward");
    auto gained = std::make_shared<Reward>(reward.is_object() ? std::make_shared<Value>(reward) : nullptr);
    std::string assetKey = DictReader::text(reply, "reward_asset");
    // Both counts must agree: 0 before and 1 after is the first draw, while 0 before and 2 after
    // is not, as when the caller's count was out of date.
    bool firstDrawOfTheDay = _original_draw_count == 0 && count == 1;

    auto* store = InfoController::GetInstance();
    if (auto info = store->getInstanceInfo<UserLuckyDrawInfo>(true)) {
        // Saved before the record is overwritten: with a stored price of 20 and a new one of 40,
        // this field keeps 20 and the record gets 40.
        original_require_credit = info->require_credit;
        if (firstDrawOfTheDay) info->consecutive_day += 1;
        info->today_draw_count = count;
        info->require_credit = price;
        store->setInstanceInfo(info);
    }

    rewardIdx = index;
    gainedReward = std::move(gained);
    rewardAssetKey = std::move(assetKey);
    if (reply.contains("i")) ResponseParserHelper::updateUserInfo(reply["i"]);
    if (firstDrawOfTheDay)
        UserDefaultGManager::GetInstance()->Save(static_cast<int32_t>(DrawerShowEventState::Ready_To_Show),
                                                 "drawerShowEventState", UserDefaultGManager::FileType::UserDefault);
    ActionBase::parseResponse(reply);
}
