/*
 * Sends the blocks the caller chose and reads the reply in two phases: first into locals, then
 * into the fields and the shared InfoController. "es" gives the stocks, the reward notice and a
 * total, "fi" the friends' counters, and "se" the running extraction, which goes to InfoController
 * and not to a field here. Absent counters keep their earlier values, while absent stocks and
 * notices are cleared.
 */
#include "net/ActionGetConstellationInfo.h"

#include "net/ActionReply.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/UserStarExtract.h"

// Drops the notice and reward of an earlier reply, so they are not seen while the new request is
// under way. The stocks and counters stay until a reply replaces them.
void ActionGetConstellationInfo::setParams(const Value& blocks) {
    reward_notice = false;
    reward = nullptr;
    setActionParams(Value{{"i", JsonWriter::Serialize(blocks)}});
}

void ActionGetConstellationInfo::send() {
    _actionName = ActionName::ACTION_GET_CONSTELLATION_INFO;
    postRequest(true);
}

void ActionGetConstellationInfo::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        // Everything is read before anything is kept, so a reply that fails to parse
        // changes neither the request's results nor the stored extraction.
        std::map<int32_t, float> stocks;
        // A notice belongs to the reply that carries it: a later reply without one must not
        // show the last one again.
        bool notice = false;
        int32_t messageId = 0;
        std::shared_ptr<Reward> noticeReward;
        // Starts from the stored value, as the two friend counters below do, so a missing block or
        // key changes nothing.
        int32_t total = total_extract;
        if (Value* es = ActionReply::objectOrNull(*info, "es")) {
            if (auto list = es->find("list"); list != es->end() && list->is_array()) {
                for (const auto& element : *list) {
                    int32_t id = DictReader::toInt(element, "constellation_id");
                    float stock = DictReader::toFloat(element, "stock");
                    // If id 3 comes first with 1.5 and again with 2, the map keeps 1.5.
                    stocks.try_emplace(id, stock);  // the first occurrence wins
                }
            }
            if (es->contains("reward_notice")) {
                notice = true;
                Value& rewardNotice = (*es)["reward_notice"];
                messageId = DictReader::toInt(rewardNotice, "user_message_id");
                // A notice without a reward object still counts as a notice: reward_notice becomes
                // true and reward stays null, so users of reward have to check it.
                if (auto r = rewardNotice.find("reward"); r != rewardNotice.end() && r->is_object())
                    noticeReward = std::make_shared<Reward>(std::make_shared<Value>(*r));
            }
            if (es->contains("total_extract")) total = DictReader::toInt(*es, "total_extract");
        }
        int32_t friendCount = user_friend_extract_count;
        int32_t inviteCount = user_friend_invite_extract_count;
        if (Value* fi = ActionReply::objectOrNull(*info, "fi")) {
            if (fi->contains("user_friend_extract_count"))
                friendCount = DictReader::toInt(*fi, "user_friend_extract_count");
            if (fi->contains("user_friend_invite_extract_count"))
                inviteCount = DictReader::toInt(*fi, "user_friend_invite_extract_count");
        }
        std::shared_ptr<UserStarExtract> extract;
        // Tells a missing "se" from a null one, as extract is null in both cases. Missing leaves
        // the stored extraction alone, an object replaces it, and null or another type empties it.
        bool hasExtractBlock = false;
        if (auto se = info->find("se"); se != info->end()) {
            hasExtractBlock = true;
            if (se->is_object()) {
                extract = std::make_shared<UserStarExtract>();
                extract->userStarExtractDict = std::make_shared<Value>(*se);
                extract->init(true);  // throws on a bad block, before anything is kept
            }
        }
        if (hasExtractBlock) {
            if (extract)
                InfoController::GetInstance()->setInstanceInfo(extract);
            else
                InfoController::GetInstance()->resetInstanceInfo<UserStarExtract>();
        }
        // The map is replaced, not merged: a constellation absent from this reply's list also
        // disappears from stockDict.
        stockDict = std::move(stocks);
        reward_notice = notice;
        user_message_id = messageId;
        reward = std::move(noticeReward);
        total_extract = total;
        user_friend_extract_count = friendCount;
        user_friend_invite_extract_count = inviteCount;
    }
    ActionBase::parseResponse(responseDict);
}
