/*
 * Asks the server to open a talent slot and applies the outcome to the shared store. setParams
 * remembers the hero id, because parseResponse needs it to find the hero in the stored list.
 * Parsing runs in two phases: the result, the bonuses and the hero are gathered first, then the
 * profile, the fields, the hero and the teams are changed.
 */
#include "net/ActionTalentAwake.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "net/ActionReply.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"

void ActionTalentAwake::setParams(int32_t user_hero_id) {
    _user_hero_id = user_hero_id;
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "a";
    p["h"] = user_hero_id;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"ab", Value::array()}});
    setActionParams(p);
}

void ActionTalentAwake::send() {
    _actionName = ActionName::ACTION_TALENT_AWAKE;
    postRequest(true);
}

void ActionTalentAwake::parseResponse(Value& responseDict) {
    // Everything is read before anything is stored: a reply that fails to read half-way
    // must not leave a slot opened in the store while the tab hears of a failure.
    bool succeeded = false;
    // Only the value 1 counts as success; a missing key or another number is a failed try.
    if (responseDict.contains("awake_suc")) succeeded = DictReader::toInt(responseDict, "awake_suc") == 1;
    // A bonus the reply leaves out ends up as 0, so a value from an earlier reply does not linger.
    float fail = 0, shop = 0;
    Value* info = ActionReply::info(responseDict);
    if (info) {
        if (Value* ab = ActionReply::objectOrNull(*info, "ab")) {
            if (ab->contains("fail")) fail = DictReader::toFloat(*ab, "fail");
            if (ab->contains("shop")) shop = DictReader::toFloat(*ab, "shop");
        }
    }
    auto* store = InfoController::GetInstance();
    std::shared_ptr<UserHero> hero;
    if (succeeded) {
        if (auto heroes = store->getInstanceInfo<UserHeroList>(false)) {
            auto it = std::find_if(heroes->begin(), heroes->end(),
                                   [this](const std::shared_ptr<UserHero>& h) { return h && h->userHeroId == _user_hero_id; });
            if (it != heroes->end()) hero = *it;
        }
        if (!hero)
            DebugHelper::LogError("Talent awake: the hero " + std::to_string(_user_hero_id) + " is not in the stored hero list");
    }
    // The profile and the bonuses are applied after a failed try too; only the slot and team
    // changes need a hero.
    if (info) ResponseParserHelper::updateUserInfo(*info);
    success = succeeded;
    failureBonus = fail;
    creditBonus = shop;
    if (hero) {
        // The pointer is shared with the stored list, so the list shows the new slot without being
        // stored again.
        hero->talentSlot += 1;
        if (auto teams = store->getInstanceInfo<UserHeroTeamList>(true)) {
            for (auto& team : *teams)
                if (team) team->updateTeamMemberIfNeeded({_user_hero_id});
            store->setInstanceInfo(teams);
        }
    }
    ActionBase::parseResponse(responseDict);
}
