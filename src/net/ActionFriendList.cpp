/*
 * Nests the filters under "uf" as JSON text in "i", and takes the list out of the reply before the
 * base handling runs.
 */
#include "net/ActionFriendList.h"

#include "net/ActionReply.h"

void ActionFriendList::setParams(bool randomUsers, bool leader, bool starExtract, int32_t game, int32_t status) {
    Value filters = Value::object();
    // With game_id 5 and game 2, "g" is 5; with game_id 0 it is 2.
    filters["g"] = game_id != 0 ? game_id : game;
    filters["r"] = randomUsers;
    filters["l"] = leader;
    filters["e"] = starExtract;
    if (status >= 0) filters["s"] = status;
    setActionParams(Value{{"i", JsonWriter::Serialize(Value{{"uf", filters}})}});
}

void ActionFriendList::send() {
    _actionName = ActionName::ACTION_FRIENDLIST;
    postRequest(true);
}

void ActionFriendList::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        if (auto it = info->find("uf"); it != info->end()) userFriendList = *it;
    }
    ActionBase::parseResponse(responseDict);
}
