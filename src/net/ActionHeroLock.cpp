/*
 * Sends the heroes to lock and those to unlock, and keeps both lists because the reply handler
 * works from them alone. It sets the flags on the stored heroes first, then has the teams refresh
 * the members concerned, and passes the reply to the base class last. A hero or team list that is
 * not in the store is skipped, without affecting the other.
 */
#include "net/ActionHeroLock.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "net/ActionReply.h"
#include "net/InfoController.h"
#include "net/UserHeroTeam.h"

void ActionHeroLock::setParams(const std::vector<int32_t>& lockUserHeroIdList,
                               const std::vector<int32_t>& unlockUserHeroIdList) {
    _lockUserHeroIdList = lockUserHeroIdList;
    _unlockUserHeroIdList = unlockUserHeroIdList;
    DebugHelper::Log("Lock Hero : " + ActionReply::joined(lockUserHeroIdList));
    DebugHelper::Log("UnLock Hero : " + ActionReply::joined(unlockUserHeroIdList));
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "l";
    p["l"] = ActionReply::idListJson(lockUserHeroIdList);
    p["u"] = ActionReply::idListJson(unlockUserHeroIdList);
    setActionParams(p);
}

void ActionHeroLock::send() {
    _actionName = ActionName::ACTION_HEROLOCK;
    postRequest(false);
}

void ActionHeroLock::parseResponse(Value& responseDict) {
    auto* store = InfoController::GetInstance();
    auto contains = [](const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (auto heroes = store->getInstanceInfo<UserHeroList>(true)) {
        for (auto& hero : *heroes)
            if (hero && contains(_lockUserHeroIdList, hero->userHeroId)) hero->locked = true;
        // Unlocking is a second pass, so a hero named in both lists ends up unlocked.
        for (auto& hero : *heroes)
            if (hero && contains(_unlockUserHeroIdList, hero->userHeroId)) hero->locked = false;
        store->setInstanceInfo(heroes);
    }
    // A team's copy is outdated whichever way the flag went, so both lists count: locking {3, 5}
    // and unlocking {8} gives {3, 5, 8}.
    std::vector<int32_t> changed = _lockUserHeroIdList;
    changed.insert(changed.end(), _unlockUserHeroIdList.begin(), _unlockUserHeroIdList.end());
    // The teams are handed ids without flags, so the heroes must have been changed and stored
    // before this step.
    if (auto teams = store->getInstanceInfo<UserHeroTeamList>(true)) {
        for (auto& team : *teams)
            if (team) team->updateTeamMemberIfNeeded(changed);
        store->setInstanceInfo(teams);
    }
    ActionBase::parseResponse(responseDict);
}
