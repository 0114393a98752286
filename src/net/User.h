#pragma once
// The player's profile as the server last sent it ("us" / "user_info" blocks): account,
// currencies, level, energy and power with their refill times, limits, default team,
// language, referral data, the running star extraction, login bindings and the tutorial
// mask. The model store holds one; screens work on copies.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/DateTime.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/Horoscrope.h"
#include "net/InfoSlot.h"

class StarData;
class UserHeroTeam;

class User : public DataModelBase {
public:

    std::shared_ptr<Value> userInfo;  // the source block; consumed by init
    bool payment = false;
    int32_t account_id = 0;
    std::string name;
    int32_t credit = 0;
    int32_t coin = 0;
    int32_t level = 0;
    int32_t exp = 0;
    int32_t level_up_exp = 0;
    int32_t energy = 0;
    int32_t gender = 0;
    int32_t max_energy = 0;
    int64_t energy_refill_ts = 0;  // server time of the last energy refill step
    int32_t power = 0;
    int64_t power_refill_ts = 0;
    int32_t max_power = 0;
    Horoscrope horoscrope;
    int32_t hero_limit = 0;
    int32_t friend_limit = 0;
    int32_t defaultHeroTeamId = 0;
    std::string language;
    std::string referral_code;
    int32_t referral_count = 0;
    int32_t referred = 0;
    int32_t last_constellation_id = 0;
    int32_t last_star_id = 0;
    int32_t last_map_id = 0;
    std::string facebook_id;
    int32_t password = 0;
    bool tutor_complete = false;
    int32_t tutor_step = 0;


    // Parses userInfo: every key of the block is required but "default_hero_team_id". A missing
    // key or a value that does not convert raises its error; the block is then kept.
    // Also hands the tutorial mask to the stored tutorial record.
    void init(bool forceInit) override;

    bool IsExtractingStar() const { return last_constellation_id != 0 && last_star_id != 0; }
    bool IsExtractingStar(int32_t constellationId, int32_t starId) const {
        return last_constellation_id == constellationId && last_star_id == starId;
    }
    // True when the running extraction is of this star (its constellation and star ids).
    bool IsExtractingStar(const StarData& starData) const;
    bool IsBindedWithFacebook() const { return !facebook_id.empty() && facebook_id != "0"; }
    bool IsBindedWithPassword() const { return password == 1; }
    bool IsBinded() const { return IsBindedWithFacebook() || IsBindedWithPassword(); }
    // A copy of the stored team whose id is defaultHeroTeamId; null when no teams are stored
    // or none matches.
    std::shared_ptr<UserHeroTeam> getDefaultUserHeroTeam() const;

    // The device-clock moment, in local time, at which the server will have added the refill
    // step that fills energy, with the refill amount and time of the stored settings cache.
    // With a refill amount of zero or less (or no cache, which is logged) energy never
    // fills: the answer is now.
    DateTime getEnergyFullyRecoveredDate_Local() const;
    // The same with the refill amount and time given.
    DateTime getEnergyFullyRecoveredDate_Local(int32_t autoRefillAmount, int32_t autoRefillTime) const;
    // Records under "FeatureUnLock" ("a|b") the features of QB_Setting::lockedFeatureList
    // whose unlocking map (gameFeatureUnlockedDict of the stored settings cache: feature name
    // -> map id text) is completed.
    static void checkIfFeatureUnlocked();
    // The same with the unlocking maps given.
    static void checkIfFeatureUnlocked(const Value& gameFeatureUnlockedDict);

    // Logout: empties the model store, forgets the cached settings files, deletes the saved
    // battle and the per-user settings and map files, empties the seen-hero record, and
    // marks the device as logged out ("global_logout_flag" in the device's settings file).
    static void ClearAllUserData();

    // Seconds from serverNow until the server adds the refill step that brings energy to
    // maxEnergy: at least one step of refillTime after refillTs. A refill amount of zero or
    // less never fills energy; the answer is then 0 (now) and a warning is logged.
    static int64_t secondsUntilEnergyFull(int32_t energy, int32_t maxEnergy, int64_t refillTs, int64_t serverNow,
                                          int32_t refillAmount, int32_t refillTime);

    static const MemberTable<User>& members();
};

QB_INFO_SLOT(User, 3, "user")
