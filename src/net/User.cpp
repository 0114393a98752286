/*
 * Parses the profile block into fields and answers questions that combine them with other stored
 * records. init fills the fields and merges the tutorial mask into the stored Tuto_Data. The
 * energy forecast runs from the stored settings through secondsUntilEnergyFull, which works in
 * server time, to a local date on the device clock. The feature check reads map completion from
 * the saved settings and writes its result back there. These paths share the InfoController store,
 * and a missing settings record is logged and treated as having no data.
 */
#include "net/User.h"

#include <algorithm>
#include <climits>

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/HeroCollectionHelper.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/StarData.h"
#include "net/UserHeroTeam.h"
#include "tutorial/Tuto_Data.h"

// Fields are assigned one by one as they are read, straight into this object. The block is
// released only in the last step, so a read that throws leaves userInfo in place for another init.
void User::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!userInfo) return;
    const Value& d = *userInfo;
    account_id = DictReader::toInt(d, "account_id");
    name = DictReader::text(d, "name");
    credit = DictReader::toCount(d, "credit");
    coin = DictReader::toCount(d, "coin");
    level = DictReader::toCount(d, "level");
    exp = DictReader::toCount(d, "exp");
    level_up_exp = DictReader::toCount(d, "level_up_exp");
    energy = DictReader::toCount(d, "energy");
    max_energy = DictReader::toCount(d, "max_energy");
    energy_refill_ts = DictReader::toInt64(d, "energy_refill_ts");
    power = DictReader::toCount(d, "power");
    max_power = DictReader::toCount(d, "max_power");
    power_refill_ts = DictReader::toInt64(d, "power_refill_ts");
    gender = DictReader::toInt(d, "gender");
    horoscrope = Horoscrope(DictReader::toInt(d, "zodiac"));
    hero_limit = DictReader::toCount(d, "hero_limit");
    friend_limit = DictReader::toCount(d, "friend_limit");
    language = DictReader::text(d, "language");
    referral_code = DictReader::text(d, "referral_code");
    referral_count = DictReader::toCount(d, "referral_count");
    referred = DictReader::toInt(d, "referred");
    last_constellation_id = DictReader::toInt(d, "last_constellation_id");
    last_star_id = DictReader::toInt(d, "last_star_id");
    last_map_id = DictReader::toInt(d, "last_map_id");
    facebook_id = DictReader::text(d, "facebook_id");
    password = DictReader::toInt(d, "password");
    tutor_complete = DictReader::isOne(d, "tutor_complete");
    tutor_step = DictReader::toInt(d, "tutor_step");
    payment = DictReader::isOne(d, "payment");

    // Every profile block carries the tutorial mask. The stored record also holds the
    // tutorial's current phase, which no profile block carries: keep it and update the
    // mask only, so a reward's profile block does not send the tutorial back a phase.
    // A checkpoint sent and not yet confirmed stays set, so the next save sends it again.
    auto* store = InfoController::GetInstance();
    // The required keys have all been read by now, so a block that lacks one throws before the
    // tutorial record is touched. The stored record is cloned, changed and put back as a whole;
    // without one, a fresh record is used.
    auto stored = store->getInstanceInfo<Tuto_Data>();
    auto tuto = stored ? Tuto_Data::members().cloneShared(*stored) : std::make_shared<Tuto_Data>();
    // Bits the server now reports are no longer waiting for confirmation; the rest are added to
    // the server's mask. With unconfirmed 6 and a server mask of 2, unconfirmed becomes 4 and the
    // record's tutor_step 6, while this object's own tutor_step stays 2.
    tuto->unconfirmed_step &= ~tutor_step;
    tuto->tutor_step = tutor_step | tuto->unconfirmed_step;
    store->setInstanceInfo(tuto);

    // The one optional key: without it the default team already held here is kept.
    if (DictReader::hasValue(d, "default_hero_team_id")) defaultHeroTeamId = DictReader::toInt(d, "default_hero_team_id");
    // Must stay last, as d refers to the value that userInfo holds.
    DictReader::consume(userInfo);
}

// Defined here because the header only forward-declares StarData, so its members cannot be read
// there.
bool User::IsExtractingStar(const StarData& starData) const {
    return IsExtractingStar(starData.constellationId, starData.starId);
}

// Null entries are skipped, and the first team with the id wins. The result is a clone, so
// changing it does not edit the stored list.
std::shared_ptr<UserHeroTeam> User::getDefaultUserHeroTeam() const {
    auto teams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>();
    if (!teams) return nullptr;
    for (const auto& team : *teams)
        if (team && team->team_id == defaultHeroTeamId) return UserHeroTeam::members().cloneShared(*team);
    return nullptr;
}

void User::ClearAllUserData() {
    InfoController::GetInstance()->resetInfoController();
    UserDefaultGManager::GetInstance()->ClearCache();
    SerializationGManager::GetInstance()->ClearInGameDataAndUserDefault();
    HeroCollectionHelper::Clear();
    // Written after both clean-ups, so neither of them can remove it. It goes to the GlobalDefault
    // file because the per-user settings have just been deleted.
    UserDefaultGManager::GetInstance()->Save(true, "global_logout_flag", UserDefaultGManager::FileType::GlobalDefault);
}

// Example: energy 3 of 10 with 2 per step lacks 7 and needs 4 steps. With refillTs 1000,
// refillTime 300 and serverNow 1100, the wait is 1000 + 1200 - 1100 = 1100 seconds. The result is
// negative when that moment has already passed.
int64_t User::secondsUntilEnergyFull(int32_t energy, int32_t maxEnergy, int64_t refillTs, int64_t serverNow,
                                     int32_t refillAmount, int32_t refillTime) {
    // This also keeps zero out of the division below.
    if (refillAmount <= 0) {
        DebugHelper::LogWarning("Energy refill amount is " + std::to_string(refillAmount) +
                                ": energy never fills, answering now");
        return 0;
    }
    // Passes of the server's refill: at least one, then until energy reaches the cap.
    int64_t missing = static_cast<int64_t>(maxEnergy) - static_cast<int64_t>(energy);
    // Energy at or above the cap gives a missing amount of zero or less, and still counts as one
    // step. Only a shortage larger than one step needs the division, which rounds up.
    int64_t passes = 1;
    if (missing > refillAmount) passes = (missing + refillAmount - 1) / refillAmount;
    // The step count can approach 2^32 and refillTime 2^31, so their product plus refillTs may not
    // fit in 64 bits. The sum is formed in 128 bits and then clamped to the int64_t range.
    __extension__ typedef __int128 Wide;
    Wide wait = static_cast<Wide>(refillTs) + static_cast<Wide>(passes) * refillTime - serverNow;
    if (wait > INT64_MAX) return INT64_MAX;
    if (wait < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(wait);
}

// Without stored settings both values are passed as 0, which secondsUntilEnergyFull answers with a
// wait of 0. That case leaves an error from here and a warning from there in the log.
DateTime User::getEnergyFullyRecoveredDate_Local() const {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!settings) DebugHelper::LogError("getEnergyFullyRecoveredDate_Local: no game settings are stored");
    return getEnergyFullyRecoveredDate_Local(settings ? settings->autoRefillAmount : 0,
                                             settings ? settings->autoRefillTime : 0);
}

DateTime User::getEnergyFullyRecoveredDate_Local(int32_t autoRefillAmount, int32_t autoRefillTime) const {
    // energy_refill_ts is server time, so it is compared with the corrected clock. The wait is
    // then a plain duration that can be added to the device clock: server 1000, device 940 and a
    // wait of 300 give 1240.
    int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    DebugHelper::Log("currentEnergy: " + std::to_string(energy) + "\ncurrent_energy_refill_ts: " +
                     std::to_string(energy_refill_ts) + "\ncurrent_timeStamp: " + std::to_string(now));
    int64_t wait = secondsUntilEnergyFull(energy, max_energy, energy_refill_ts, now, autoRefillAmount, autoRefillTime);
    // The device clock without the server correction, as the notification is scheduled on it.
    int64_t device = DateTimeHelper::getCurrentTimeStamp(false, true);
    // A day short of the last representable date, so the local-time shift stays in range.
    constexpr int64_t kLastSecond = 253402214399LL;  // 9999-12-30 23:59:59
    __extension__ typedef __int128 Wide;
    // The wait may be as large as INT64_MAX, so adding the device time in 64 bits could overflow.
    // The clamp then keeps the moment between 0 and kLastSecond.
    Wide sum = static_cast<Wide>(device) + wait;
    int64_t x = sum < 0 ? 0 : (sum > kLastSecond ? kLastSecond : static_cast<int64_t>(sum));
    DebugHelper::Log("x: " + std::to_string(x));
    // The timestamp counts in UTC, so the value is marked as such before it is shifted to local
    // time.
    return DateTimeHelper::ConvertFromUnixTimestamp(x).withKind(DateTimeKind::Utc).toLocalTime();
}

void User::checkIfFeatureUnlocked() {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!settings) DebugHelper::LogError("checkIfFeatureUnlocked: no game settings are stored");
    // The empty object matches no feature, so missing settings end in a log line and no save. The
    // temporary lives until the call returns.
    checkIfFeatureUnlocked(settings && settings->gameFeatureUnlockedDict ? *settings->gameFeatureUnlockedDict
                                                                         : Value::object());
}

// Collects the unlocked features in the order of lockedFeatureList. A feature without an entry, or
// with an empty map id, is passed over.
void User::checkIfFeatureUnlocked(const Value& gameFeatureUnlockedDict) {
    std::vector<std::string> unlocked;
    for (const auto& feature : QB_Setting::lockedFeatureList) {
        if (!gameFeatureUnlockedDict.is_object() || !gameFeatureUnlockedDict.contains(feature)) continue;
        std::string mapId = ObjectExtensions::ToString(gameFeatureUnlockedDict.at(feature));
        if (mapId.empty()) continue;
        bool completed = UserDefaultGManager::GetInstance()->Load<bool>(mapId, UserDefaultGManager::FileType::MapCompletion,
                                                                        false, true);
        // A feature listed twice is recorded once.
        if (completed && std::find(unlocked.begin(), unlocked.end(), feature) == unlocked.end())
            unlocked.push_back(feature);
    }
    std::string joined;
    for (size_t i = 0; i < unlocked.size(); ++i) joined += (i ? "|" : "") + unlocked[i];
    // With nothing unlocked the save is skipped, so a list saved earlier is not overwritten with
    // an empty text.
    if (!unlocked.empty())
        UserDefaultGManager::GetInstance()->Save(joined, "FeatureUnLock", UserDefaultGManager::FileType::UserDefault);
    DebugHelper::Log("Unlocked Feature => " + joined);
}

// Pairs each field name with its member pointer, after the entries of DataModelBase. The table is
// built on the first call and shared from then on; a new field needs its own entry here to be part
// of it.
const MemberTable<User>& User::members() {
    static const MemberTable<User> table = MemberTable<User>("User")
                                               .inherit(DataModelBase::members())
                                               .field("userInfo", &User::userInfo)
                                               .field("payment", &User::payment)
                                               .field("account_id", &User::account_id)
                                               .field("name", &User::name)
                                               .field("credit", &User::credit)
                                               .field("coin", &User::coin)
                                               .field("level", &User::level)
                                               .field("exp", &User::exp)
                                               .field("level_up_exp", &User::level_up_exp)
                                               .field("energy", &User::energy)
                                               .field("gender", &User::gender)
                                               .field("max_energy", &User::max_energy)
                                               .field("energy_refill_ts", &User::energy_refill_ts)
                                               .field("power", &User::power)
                                               .field("power_refill_ts", &User::power_refill_ts)
                                               .field("max_power", &User::max_power)
                                               .field("horoscrope", &User::horoscrope)
                                               .field("hero_limit", &User::hero_limit)
                                               .field("friend_limit", &User::friend_limit)
                                               .field("defaultHeroTeamId", &User::defaultHeroTeamId)
                                               .field("language", &User::language)
                                               .field("referral_code", &User::referral_code)
                                               .field("referral_count", &User::referral_count)
                                               .field("referred", &User::referred)
                                               .field("last_constellation_id", &User::last_constellation_id)
                                               .field("last_star_id", &User::last_star_id)
                                               .field("last_map_id", &User::last_map_id)
                                               .field("facebook_id", &User::facebook_id)
                                               .field("password", &User::password)
                                               .field("tutor_complete", &User::tutor_complete)
                                               .field("tutor_step", &User::tutor_step);
    return table;
}
