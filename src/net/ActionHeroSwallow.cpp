/*
 * Feeds several heroes to one and updates the stored list in two steps. The materials are removed
 * by the ids kept from setParams, since the reply is not consulted for them; the fed hero is then
 * refreshed from the block that the request asked for by its id.
 */
#include "net/ActionHeroSwallow.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "net/ActionReply.h"
#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "net/UserHero.h"

void ActionHeroSwallow::setParams(int32_t userHeroId_, const std::vector<int32_t>& swallowIds_) {
    userHeroId = userHeroId_;
    swallowIds = swallowIds_;
    DebugHelper::Log("Hero " + std::to_string(userHeroId) + " is going to swallow with swallowIds " +
                     ActionReply::joined(swallowIds));
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "w";
    p["h"] = userHeroId;
    p["s"] = ActionReply::idListJson(swallowIds);
    // Besides the profile, just the fed hero is asked for: hero 42 gives {"us": [], "uh":
    // {"user_hero_id_list": [42]}}.
    p["i"] = JsonWriter::Serialize(
        Value{{"us", Value::array()}, {"uh", Value{{"user_hero_id_list", Value::array({userHeroId})}}}});
    setActionParams(p);
}

void ActionHeroSwallow::send() {
    _actionName = ActionName::ACTION_HERO_SWALLOW;
    postRequest(true);
}

void ActionHeroSwallow::parseResponse(Value& responseDict) {
    auto* store = InfoController::GetInstance();
    if (auto heroes = store->getInstanceInfo<UserHeroList>(true)) {
        // An id that is not in the list, or is given twice, removes nothing further; null entries
        // are passed over and stay.
        for (int32_t id : swallowIds)
            std::erase_if(*heroes, [id](const std::shared_ptr<UserHero>& h) { return h && h->userHeroId == id; });
        store->setInstanceInfo(heroes);
    }
    if (Value* info = ActionReply::info(responseDict)) {
        ResponseParserHelper::updateUserInfo(*info);
        // Comes after the shortened list was stored, so the fed hero is updated in a list without
        // the materials.
        ResponseParserHelper::updateUserHeroes(*info, false);
    }
    ActionBase::parseResponse(responseDict);
}
