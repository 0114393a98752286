/*
 * Sends a recipe with the heroes to consume, then brings the stored hero list in line with the
 * result. Parsing stores the new hero, notes the kinds of the consumed ones, removes them, and
 * finally takes the profile and items from "i". The removal relies on the ids kept by setParams,
 * so they must still be the ones that were sent.
 */
#include "net/ActionHeroMerge.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "net/ActionReply.h"
#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "net/UserHero.h"

void ActionHeroMerge::setParams(int32_t hero_merge_id, const std::vector<int32_t>& merge_user_hero_id_list) {
    mergedUserHeroIDs = merge_user_hero_id_list;
    DebugHelper::Log("Hero Merge ID:" + std::to_string(hero_merge_id) + " is going to merge with mergeIds " +
                     ActionReply::joined(mergedUserHeroIDs));
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "m";
    p["m"] = hero_merge_id;
    p["h"] = ActionReply::idListJson(mergedUserHeroIDs);
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"ui", Value::array()}});
    setActionParams(p);
}

void ActionHeroMerge::send() {
    _actionName = ActionName::ACTION_HERO_MERGE;
    postRequest(true);
}

void ActionHeroMerge::parseResponse(Value& responseDict) {
    // Must run before the list is fetched below, so that the list written back contains the new
    // hero.
    mergedUserHeroId = ResponseParserHelper::updateUserHero(responseDict, true);
    auto* store = InfoController::GetInstance();
    auto heroes = store->getInstanceInfo<UserHeroList>(true);
    if (!heroes) heroes = std::make_shared<UserHeroList>();
    // Parsing a second reply would otherwise append to the kinds of the first.
    mergedHeroIDs.clear();
    // The kinds are looked up while the heroes are still in the list. With ids {11, 12, 13} and 12
    // unknown, two kinds are kept, so positions in mergedHeroIDs need not match those in
    // mergedUserHeroIDs.
    for (int32_t id : mergedUserHeroIDs) {
        auto it = std::find_if(heroes->begin(), heroes->end(),
                               [id](const std::shared_ptr<UserHero>& h) { return h && h->userHeroId == id; });
        if (it == heroes->end()) {
            DebugHelper::LogError("Hero merge: the consumed hero " + std::to_string(id) + " is not in the stored hero list");
            continue;
        }
        mergedHeroIDs.push_back((*it)->heroId);
    }
    // Removal waits until all lookups are done; otherwise an id given twice would be logged as
    // missing the second time.
    for (int32_t id : mergedUserHeroIDs)
        std::erase_if(*heroes, [id](const std::shared_ptr<UserHero>& h) { return h && h->userHeroId == id; });
    store->setInstanceInfo(heroes);
    if (Value* info = ActionReply::info(responseDict)) {
        ResponseParserHelper::updateUserInfo(*info);
        ResponseParserHelper::updateUserItem(*info);
    }
    ActionBase::parseResponse(responseDict);
}
