#include "net/ActionGetConstellationInfo.h"

#include "net/ActionReply.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/UserStarExtract.h"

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
        stockDict.clear();
        if (Value* es = ActionReply::objectOrNull(*info, "es")) {
            if (auto list = es->find("list"); list != es->end() && list->is_array()) {
                for (const auto& element : *list) {
                    int32_t id = DictReader::toInt(element, "constellation_id");
                    float stock = DictReader::toFloat(element, "stock");
                    stockDict.try_emplace(id, stock);  // the first occurrence wins
                }
            }
            if (es->contains("reward_notice")) {
                reward_notice = true;
                Value& notice = (*es)["reward_notice"];
                user_message_id = DictReader::toInt(notice, "user_message_id");
                if (auto r = notice.find("reward"); r != notice.end() && r->is_object())
                    reward = std::make_shared<Reward>(std::make_shared<Value>(*r));
            }
            if (es->contains("total_extract")) total_extract = DictReader::toInt(*es, "total_extract");
        }
        if (auto se = info->find("se"); se != info->end()) {
            if (se->is_object()) {
                auto extract = std::make_shared<UserStarExtract>();
                extract->userStarExtractDict = std::make_shared<Value>(*se);
                InfoController::GetInstance()->setInstanceInfo(extract);
            } else {
                InfoController::GetInstance()->resetInstanceInfo<UserStarExtract>();
            }
        }
        if (Value* fi = ActionReply::objectOrNull(*info, "fi")) {
            if (fi->contains("user_friend_extract_count"))
                user_friend_extract_count = DictReader::toInt(*fi, "user_friend_extract_count");
            if (fi->contains("user_friend_invite_extract_count"))
                user_friend_invite_extract_count = DictReader::toInt(*fi, "user_friend_invite_extract_count");
        }
    }
    ActionBase::parseResponse(responseDict);
}
