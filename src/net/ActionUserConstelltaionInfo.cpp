/*
 * Requests the tutorial star's rewards and reads the reply's "ct" block, whose "self" and "group"
 * parts have the same shape and go through one helper. The results stay on the action; nothing is
 * written to the store here.
 */
#include "net/ActionUserConstelltaionInfo.h"

#include "net/ActionReply.h"
#include "net/DictReader.h"

namespace {
// Fills the caller's fields through references. A missing side, rate or reward leaves its field
// untouched, so the defaults of 0 and null remain.
void readSide(Value& ct, const char* key, int32_t& chipRate, std::shared_ptr<Reward>& reward) {
    Value* side = ActionReply::objectOrNull(ct, key);
    if (!side) return;
    if (side->contains("reward_chip_rate")) chipRate = DictReader::toInt(*side, "reward_chip_rate");
    if (auto r = side->find("reward"); r != side->end() && r->is_object())
        reward = std::make_shared<Reward>(std::make_shared<Value>(*r));
}
}  // namespace

void ActionUserConstelltaionInfo::setParams() {
    setActionParams(Value{{"i", JsonWriter::Serialize(Value{{"ct", Value::array()}})}});
}

void ActionUserConstelltaionInfo::send() {
    _actionName = ActionName::ACTION_USER_CONSTELLATION_TUTORIAL_INFO;
    postRequest(true);
}

void ActionUserConstelltaionInfo::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        if (Value* ct = ActionReply::objectOrNull(*info, "ct")) {
            readSide(*ct, "self", selfRewardChipRate, selfReward);
            readSide(*ct, "group", groupRewardChipRate, groupReward);
        }
    }
    ActionBase::parseResponse(responseDict);
}
