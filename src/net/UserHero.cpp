/*
 * Turns the server's description of a hero into numbers and skill lists, joins them with rows of
 * the stored settings cache, and builds preview heroes that have no server block. init fills the
 * fields first; the bonus getters then derive their values lazily through ensureStats, which works
 * from hp, attack, critical, swallowCount and heroData. Both CreateDummyHero overloads start from
 * previewBase, which sets the level-dependent attributes, and then add critical chance and active
 * skill progress. They share calculateActiveSkillProperties, which turns experience into a skill
 * level and countdown.
 */
#include "net/UserHero.h"

#include <algorithm>
#include <cmath>

#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "net/ContentRows.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHeroHelper.h"

namespace {

// A JSON list or object that the server sends as text; a value already decoded is taken as is.
std::optional<Value> jsonOf(const Value& v) {
    // The result is empty for a value that is neither a container nor text. Text may still parse
    // to a number or another kind of value, so callers check for a list or object themselves.
    if (v.is_array() || v.is_object()) return v;
    if (!v.is_string()) return std::nullopt;
    return DataModelBase::parseJson(v.get<std::string>());
}

// A hero's list of skill definitions of one kind. A whole "extra" that gives no list leaves the
// hero without skills of that kind; it is a content error and logged as one bad definition is.
std::optional<Value> skillListOf(const Value& extra, const char* kind, int32_t userHeroId) {
    auto list = jsonOf(extra);
    if (list && list->is_array()) return list;
    // An empty result means the text did not parse, while a filled one that gets this far parsed
    // to something other than a list; the message tells the two apart.
    DebugHelper::LogError(std::string("The ") + kind + " skill \"extra\" of user hero " + std::to_string(userHeroId) +
                          (list ? " is not a list" : " is not JSON text") + "; the hero has no " + kind + " skill");
    return std::nullopt;
}

// The platform's clamp: below the minimum gives the minimum, else above the maximum the maximum.
template <typename T>
T clampValue(T v, T lo, T hi) {
    // The minimum is tested first and the bounds need not be ordered: clampValue(1, 5, 3) gives 5,
    // whereas std::clamp has undefined behaviour when the minimum exceeds the maximum. The content
    // rows supply the bounds in this file, so their order is not certain.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// The stored settings cache; the content tables the hero joins with are read from it.
std::shared_ptr<LocalSettingData> settingsCache() {
    // The result can be null, so the row lookups below take a plain pointer and test it. The rows
    // they return are shared pointers and stay valid without the cache.
    return InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
}

// A linear search in list order, so the first of several matching rows wins. Null entries are
// skipped, and a missing list gives the same null as no match.
template <typename T, typename Pred>
std::shared_ptr<T> firstRow(const LocalSettingData::RowList<T>& rows, Pred pred) {
    if (!rows) return nullptr;
    for (const auto& r : *rows)
        if (r && pred(*r)) return r;
    return nullptr;
}

std::shared_ptr<HeroData> heroRow(const LocalSettingData* settings, int32_t heroId) {
    if (!settings) return nullptr;
    return firstRow(settings->heroDataList, [&](const HeroData& h) { return h.hero_id == heroId; });
}

// Level steps belong to an experience type, not to a hero, so both parts of the key are needed:
// the same level occurs once for each exp_type.
std::shared_ptr<HeroLevelData> levelRow(const LocalSettingData* settings, int32_t expType, int32_t level) {
    if (!settings) return nullptr;
    return firstRow(settings->heroLevelDataList,
                    [&](const HeroLevelData& r) { return r.exp_type == expType && r.level == level; });
}

std::shared_ptr<SkillData> skillRow(const LocalSettingData* settings, int32_t heroSkillId) {
    if (!settings) return nullptr;
    return firstRow(settings->skillDataList, [&](const SkillData& s) { return s.hero_skill_id == heroSkillId; });
}

int32_t roundHalfEven(float v) {
    // nearbyint follows the current rounding mode, by default nearest with halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    float r = std::nearbyint(v);
    // The negated test also catches NaN, for which both comparisons are false. The upper bound is
    // exclusive because the largest int32_t has no exact float; converting a value outside the
    // range would be undefined.
    if (!(r >= -2147483648.0f && r < 2147483648.0f)) return 0;
    return static_cast<int32_t>(r);
}

}  // namespace

// Reads the block in one pass: plain numbers, teams, content rows, skills, then talents. heroId
// and level must be read before the row lookups, which use them as keys.
void UserHero::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!userHeroDict) return;
    const Value& d = *userHeroDict;
    // A friend's hero keeps the previous values of these four fields, so its userHeroId stays 0
    // unless it was set elsewhere, and that number then appears in the skill messages.
    if (!isFriendUserHero) {
        userHeroId = DictReader::toInt(d, "user_hero_id");
        exp = DictReader::toInt(d, "exp");
        activeSkillExp = DictReader::toInt(d, "active_skill_exp");
        locked = DictReader::isOne(d, "lock");
    }
    heroId = DictReader::toInt(d, "hero_id");
    level = DictReader::toInt(d, "level");
    attack = DictReader::toInt(d, "attack");
    hp = DictReader::toInt(d, "hp");
    critical = DictReader::toInt(d, "critical");
    criticalChance = DictReader::toFloat(d, "critical_chance");
    // These optional numbers go back to 0 when their key is absent, so a repeated init does not
    // keep an old value. "new" and "slot" differ: without their key the field stays as it was.
    swallowCount = DictReader::has(d, "swallow_count") ? DictReader::toInt(d, "swallow_count") : 0;
    damageRate = DictReader::has(d, "damage_rate") ? DictReader::toFloat(d, "damage_rate") : 0.0f;
    defenseRate = DictReader::has(d, "defense_rate") ? DictReader::toFloat(d, "defense_rate") : 0.0f;
    activeSkillLevel = DictReader::toInt(d, "active_skill_level");
    activeSkillCountdown = DictReader::toInt(d, "active_skill_countdown");
    if (DictReader::has(d, "new")) isNew = DictReader::isOne(d, "new");

    // Starting from an empty list makes an absent or null "team" mean no teams. The text "[1,2]"
    // and the list [1,2] both give the ids 1 and 2.
    teamList = std::vector<int32_t>{};
    if (DictReader::hasValue(d, "team")) {
        auto team = jsonOf(d.at("team"));
        if (team && team->is_array()) {
            for (const auto& id : *team) teamList->push_back(ObjectExtensions::ToInt(id));
        } else {
            teamList.reset();
        }
    }

    auto settings = settingsCache();
    heroData = heroRow(settings.get(), heroId);
    // A hero at its maximum level has no next step, so nextLevelExp is left alone and no missing
    // row is logged. A friend's hero is passed over because its exp is not read either.
    if (heroData && !isFriendUserHero && level < heroData->max_level) {
        if (auto row = levelRow(settings.get(), heroData->exp_type, level)) {
            nextLevelExp = row->exp;
        } else {
            DebugHelper::LogError("HeroLevelData not find during UserHero initialization: userHeroId => " +
                                  std::to_string(userHeroId) + ", level => " + std::to_string(level) +
                                  ", exp_type => " + std::to_string(heroData->exp_type));
        }
    }

    if (DictReader::hasValue(d, "leader_skill")) {
        // The list is made before the shape is checked, so a "leader_skill" that is present but
        // not an object gives an empty list rather than a null one.
        leaderSkillDataList = std::make_shared<LeaderSkillList>();
        const Value& leader = d.at("leader_skill");
        if (leader.is_object()) {
            if (auto list = skillListOf(DictReader::require(leader, "extra"), "leader", userHeroId)) {
                // The position counts from 1 and advances for rejected entries too. If the second
                // of three definitions is dropped, the third is still read as position 3.
                int position = 0;
                for (const auto& e : *list)
                    if (auto skill = LeaderSkillData::tryRead(userHeroId, e, ++position)) leaderSkillDataList->push_back(skill);
            }
        }
    }

    if (DictReader::hasValue(d, "active_skill")) {
        activeSkillDataList = std::make_shared<ActiveSkillList>();
        const Value& active = d.at("active_skill");
        if (active.is_object()) {
            // Name and description are read before the "extra" list, so they are kept even when
            // that list is unusable and the hero ends up without active skills.
            activeSkillName = DictReader::text(active, "name");
            activeSkillDesc = DictReader::text(active, "description");
            if (auto list = skillListOf(DictReader::require(active, "extra"), "active", userHeroId)) {
                int position = 0;
                for (const auto& e : *list)
                    if (auto skill = ActiveSkillData::tryRead(userHeroId, e, ++position)) activeSkillDataList->push_back(skill);
            }
        }
    }

    if (DictReader::has(d, "slot")) talentSlot = DictReader::toInt(d, "slot");

    // Clearing first keeps slots of an earlier init from surviving when the new block has fewer
    // talents or none.
    talentDict.clear();
    if (DictReader::hasValue(d, "talent")) {
        auto talents = jsonOf(d.at("talent"));
        if (talents && talents->is_object()) {
            for (const auto& [slot, entry] : talents->items()) {
                auto talent = std::make_shared<UserHeroTalentData>();
                // An entry that is not an object leaves dataDict null. The talent's init then
                // returns early, and the slot holds a talent with default values instead of being
                // missing.
                if (entry.is_object()) talent->dataDict = std::make_shared<Value>(entry);
                talent->init(false);
                // JSON object keys are text while the map is keyed by number, so "2" becomes slot
                // 2. Two keys that convert to the same number leave the later one in place.
                talentDict[ObjectExtensions::ToInt(Value(slot))] = talent;
            }
        }
    }

    // d refers to the content of userHeroDict, so the block may be given up only here, after the
    // last read.
    DictReader::consume(userHeroDict);
}

// Computes at once instead of at the next getter call. The getters do not notice writes to hp,
// attack, critical, swallowCount or heroData, so code that changes one of them calls this or
// markAsChanged.
void UserHero::updateStats() {
    updateFlag_ = true;
    ensureStats();
}

// Const because the getters call it; the cache members it writes are mutable. Those writes are not
// synchronised, so even const getters must not run on one hero from several threads at once.
void UserHero::ensureStats() const {
    if (!updateFlag_) return;
    auto settings = settingsCache();
    // The flag stays set on this path, so each later getter call tries again until the table is
    // there. Until then the getters return what the cache last held, which is 0 for a new hero.
    if (!settings || !settings->heroSwallowDataList) return;  // no feeding table: the cache stays stale
    const auto& rows = settings->heroSwallowDataList;
    if (heroData) {
        for (const auto& row : *rows) {
            // The feeding count must match exactly; there is no interpolation and no fallback to a
            // lower count.
            if (row && row->rarity == heroData->rarity && row->swallow_count == swallowCount) {
                exHpRate_ = row->ex_hp_rate;
                exAttackRate_ = row->ex_attack_rate;
                exCriticalRate_ = row->ex_critical_rate;
                break;
            }
        }
    }
    // The rates are fractions of the base value, not total factors: hp 1000 with a rate of 0.2
    // gives exHp 200, and realHp then adds the two to 1200.
    exHp_ = static_cast<float>(hp) * exHpRate_;
    exAttack_ = static_cast<float>(attack) * exAttackRate_;
    exCritical_ = static_cast<float>(critical) * exCriticalRate_;
    updateFlag_ = false;
}

// The comma operator runs ensureStats before the cached member is read, so the value returned is
// the refreshed one. The other getters rely on the same order.
float UserHero::exAttack() const { return ensureStats(), exAttack_; }
float UserHero::exHp() const { return ensureStats(), exHp_; }
float UserHero::exCritical() const { return ensureStats(), exCritical_; }
float UserHero::exHpRate() const { return ensureStats(), exHpRate_; }
float UserHero::exAttackRate() const { return ensureStats(), exAttackRate_; }
float UserHero::exCriticalRate() const { return ensureStats(), exCriticalRate_; }

// A skill id below 1 counts as no skill. A friend's hero also needs a friendStatus other than
// NotFriend, which is the field's default, so the status has to be set for the skill to become
// available.
bool UserHero::isActiveSkillAvailible() const {
    return heroData && heroData->active_skill_id >= 1 &&
           (!isFriendUserHero || friendStatus != UserFriend::FriendStatus::NotFriend);
}

std::string UserHero::CriticalChancePercentage() const {
    float percent = criticalChance * 100.0f;
    // The small addition keeps a product that falls just short of a whole percent from losing a
    // point: 28.99999 becomes 29.00009 and shows as 29%, while 28.5 still shows as 28%.
    percent = percent + 0.0001f;
    return std::to_string(static_cast<int64_t>(std::floor(percent))) + "%";
}

// Climbs one level at a time, paying each step from the experience. With steps of 100 at level 1
// and 200 at level 2, 250 experience from level 1 pays the first step and ends at level 2 with 150
// left. Only steps climbed in this call change the countdown, so the preview builders start from
// level 1 rather than from a level already reached.
void UserHero::calculateActiveSkillProperties(const SkillData& activeSkillData, int32_t skillLevel, int32_t curExp,
                                              int32_t& newSkillLevel, int32_t& expRemain, int32_t& skillCD) {
    auto rows = ContentRows::skillLevels(activeSkillData.max_level, activeSkillData.max_level_exp);
    int32_t L = skillLevel;
    int64_t X = curExp;
    int64_t S = 0;
    // Zero or negative experience skips the climb. The clamps below then give the starting level,
    // 0 experience left and a countdown without step changes.
    if (X >= 1) {
        while (L < activeSkillData.max_level) {
            std::shared_ptr<HeroSkillLevel> row;
            for (const auto& r : rows)
                if (r && r->level == L) {
                    row = r;
                    break;
                }
            if (!row) {
                DebugHelper::LogError("HeroSkillLevel not found: skill " + std::to_string(activeSkillData.hero_skill_id) +
                                      ", level " + std::to_string(L));
                break;
            }
            // The step is listed under the level being left: the row of level L holds the cost of
            // going from L to L + 1.
            if (X < row->exp) break;
            L += 1;
            X -= row->exp;
            S += row->skillCountdown;
            // Stops once the experience is used up, so a following step that costs 0 is not taken
            // for free.
            if (X < 1) break;
        }
    }
    newSkillLevel = clampValue<int32_t>(L, 0, activeSkillData.max_level);
    // A negative start value comes out as 0, so callers can pass a negative balance.
    expRemain = static_cast<int32_t>(std::clamp<int64_t>(X, 0, INT32_MAX));
    // The sum starts at max_countdown and is capped there, so only negative step values have an
    // effect: from 10, two steps of -1 give 8, and min_countdown is the floor.
    skillCD = static_cast<int32_t>(
        clampValue<int64_t>(activeSkillData.max_countdown + S, activeSkillData.min_countdown, activeSkillData.max_countdown));
}

// Sets what depends on the kind and level alone. The feeding count, critical chance and active
// skill fields keep their defaults for the callers to fill, and the leader and active skill lists
// stay null.
std::shared_ptr<UserHero> UserHero::previewBase(int32_t hero_id, int32_t level) {
    auto settings = settingsCache();
    auto row = heroRow(settings.get(), hero_id);
    if (!row) {
        DebugHelper::LogError("Preview hero: no content row for hero " + std::to_string(hero_id));
        return nullptr;
    }
    auto hero = std::make_shared<UserHero>();
    hero->heroData = row;
    hero->heroId = hero_id;
    hero->level = level;
    hero->exp = 0;
    auto levelStep = levelRow(settings.get(), row->exp_type, level);
    // A missing level row is not an error for a preview; unlike in init, it gives 0 and is not
    // logged.
    hero->nextLevelExp = levelStep ? levelStep->exp : 0;
    UserHeroHelper helper;
    float t = row->attriibuteCurveValue;
    // Each attribute runs through the same growth curve between its own base and maximum. The
    // bonus factor is 1 because feeding is added later by the ex getters.
    hero->attack = helper.CalculateAttribute(row->base_attack, row->max_attack, level, row->max_level, t, 1.0f);
    hero->hp = helper.CalculateAttribute(row->base_hp, row->max_hp, level, row->max_level, t, 1.0f);
    hero->critical = helper.CalculateAttribute(row->base_critical, row->max_critical, level, row->max_level, t, 1.0f);
    hero->locked = false;
    hero->isNew = false;
    // This mark makes the zodiac check answer false for previews.
    hero->isDummyUserHero = true;
    return hero;
}

std::shared_ptr<UserHero> UserHero::CreateDummyHero(int32_t hero_id, int32_t level, int32_t swallowCount) {
    auto hero = previewBase(hero_id, level);
    if (!hero) return nullptr;
    const HeroData& row = *hero->heroData;
    hero->swallowCount = swallowCount;
    const float maxSwallow = static_cast<float>(QB_Setting::MaxSwallowCount);
    float base = row.base_critical_chance, max = row.max_critical_chance;
    // The chance grows in a straight line with the feedings. Between 0.1 and 0.3, half of
    // MaxSwallowCount gives 0.2; the clamp holds counts beyond the maximum at 0.3.
    hero->criticalChance = clampValue(base + static_cast<float>(swallowCount) * (max - base) / maxSwallow, base, max);
    if (auto skill = skillRow(settingsCache().get(), row.active_skill_id)) {
        // One feeding's share is rounded before it is multiplied. If 1000 experience were spread
        // over 3 feedings, each would give 333 and all three 999, not 1000.
        int32_t exp = roundHalfEven(static_cast<float>(skill->max_level_exp) / maxSwallow) * swallowCount;
        // The last three arguments are outputs written straight into the hero. Without a skill row
        // they stay 0.
        calculateActiveSkillProperties(*skill, 1, exp, hero->activeSkillLevel, hero->activeSkillExp,
                                       hero->activeSkillCountdown);
    }
    return hero;
}

// Carries the source hero's progress over to the new kind: the part due to its feedings is taken
// out, and the part due to the requested feedings is put in at the new kind's scale.
std::shared_ptr<UserHero> UserHero::CreateDummyHero(int32_t hero_id, const std::shared_ptr<UserHero>& userHero,
                                                    int32_t level, int32_t swallowCount) {
    if (!userHero) throw ArgumentNullException("userHero");
    auto hero = previewBase(hero_id, level);
    if (!hero) return nullptr;
    const UserHero& s = *userHero;
    const HeroData& nRow = *hero->heroData;
    const float maxSwallow = static_cast<float>(QB_Setting::MaxSwallowCount);
    const float c = static_cast<float>(s.swallowCount), n = static_cast<float>(swallowCount);
    hero->swallowCount = swallowCount;
    float sMax = s.heroData ? s.heroData->max_critical_chance : 0.0f;
    float nBase = nRow.base_critical_chance, nMax = nRow.max_critical_chance;
    // Here a feeding is worth a share of the full maximum chance, not of the distance from base to
    // maximum. A source at 0.3 with maximum 0.4 and half its feedings loses 0.2; half the feedings
    // at a new maximum of 0.5 add 0.25, giving 0.35 before the clamp. A source without a content
    // row loses nothing.
    hero->criticalChance =
        clampValue(s.criticalChance - std::min(c / maxSwallow * sMax, sMax) + std::min(n / maxSwallow * nMax, nMax), nBase, nMax);

    // With the same active skill the progress is copied as it is, and swallowCount has no
    // influence on it.
    if (s.heroData && nRow.active_skill_id == s.heroData->active_skill_id) {
        hero->activeSkillLevel = s.activeSkillLevel;
        hero->activeSkillExp = s.activeSkillExp;
        hero->activeSkillCountdown = s.activeSkillCountdown;
        return hero;
    }
    auto settings = settingsCache();
    auto newSkill = skillRow(settings.get(), nRow.active_skill_id);
    if (!newSkill) return hero;
    // The starting state of the new skill. It remains the answer when the old skill has no row,
    // since its experience cannot then be worked out.
    hero->activeSkillLevel = 1;
    hero->activeSkillExp = 0;
    hero->activeSkillCountdown = newSkill->max_countdown;
    auto oldSkill = s.heroData ? skillRow(settings.get(), s.heroData->active_skill_id) : nullptr;
    if (oldSkill) {
        // activeSkillExp holds only what is left within the current level, so the steps already
        // paid are added up again. At level 3, after steps of 100 and 200 with 50 left, the total
        // is 350.
        int64_t invested = 0;
        for (const auto& r : ContentRows::skillLevels(oldSkill->max_level, oldSkill->max_level_exp))
            if (r && r->level < s.activeSkillLevel) invested += r->exp;
        float oldMax = static_cast<float>(oldSkill->max_level_exp), newMax = static_cast<float>(newSkill->max_level_exp);
        // The old feeding share comes off and the new one goes on. A total of 350, half fed on an
        // old maximum of 1000 and half on a new one of 2000, gives 350 - 500 + 1000 = 850. Each
        // share is capped at its skill's maximum, and here the product is rounded, not the share
        // of one feeding.
        int64_t experience = invested + s.activeSkillExp - roundHalfEven(std::min(c / maxSwallow * oldMax, oldMax)) +
                             roundHalfEven(std::min(n / maxSwallow * newMax, newMax));
        // The sum is kept in 64 bits and limited before narrowing. It can be negative, which the
        // climb turns into the starting level with no experience.
        experience = std::clamp<int64_t>(experience, INT32_MIN, INT32_MAX);
        calculateActiveSkillProperties(*newSkill, 1, static_cast<int32_t>(experience), hero->activeSkillLevel,
                                       hero->activeSkillExp, hero->activeSkillCountdown);
    }
    return hero;
}

// Looks up the bonus table and leaves the comparison to the other overload. That one repeats the
// hero checks because it can be called directly with a table.
bool UserHero::checkIfSameZodiacWithUser(const std::shared_ptr<UserHero>& userHero) {
    if (!userHero || userHero->isFriendUserHero || userHero->isDummyUserHero) return false;
    auto settings = settingsCache();
    if (!settings || !settings->heroAttributeBonusDict) return false;
    return checkIfSameZodiacWithUser(userHero, *settings->heroAttributeBonusDict);
}

bool UserHero::checkIfSameZodiacWithUser(const std::shared_ptr<UserHero>& userHero, const Value& heroAttributeBonusDict) {
    if (!userHero || userHero->isFriendUserHero || userHero->isDummyUserHero) return false;
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    if (!user || !heroAttributeBonusDict.is_object()) return false;
    // The table is keyed by the decimal text of the hero id, so hero 12 is found under "12".
    auto it = heroAttributeBonusDict.find(std::to_string(userHero->heroId));
    if (it == heroAttributeBonusDict.end() || !it->is_array()) return false;
    int32_t zodiac = static_cast<int32_t>(user->horoscrope.type);
    for (const auto& entry : *it) {
        // Entries without a usable requirement are skipped rather than ending the search, and one
        // matching entry is enough.
        if (!entry.is_object() || !entry.contains("requirement")) continue;
        const Value& req = entry.at("requirement");
        if (req.is_object() && req.contains("zodiac") && ObjectExtensions::ToInt(req.at("zodiac")) == zodiac) return true;
    }
    return false;
}

// The table is built on the first call and shared afterwards. It starts from the base class's
// members and pairs names with member pointers; the feeding-bonus cache has no entry, so a copy
// starts with updateFlag_ set.
const MemberTable<UserHero>& UserHero::members() {
    static const MemberTable<UserHero> table = MemberTable<UserHero>("UserHero")
                                                   .inherit(DataModelBase::members())
                                                   .field("userHeroDict", &UserHero::userHeroDict)
                                                   .field("heroData", &UserHero::heroData)
                                                   .field("teamList", &UserHero::teamList)
                                                   .field("leaderSkillDataList", &UserHero::leaderSkillDataList)
                                                   .field("activeSkillName", &UserHero::activeSkillName)
                                                   .field("activeSkillDesc", &UserHero::activeSkillDesc)
                                                   .field("activeSkillDataList", &UserHero::activeSkillDataList)
                                                   .field("isFriendUserHero", &UserHero::isFriendUserHero)
                                                   .field("friendStatus", &UserHero::friendStatus)
                                                   .field("isDummyUserHero", &UserHero::isDummyUserHero)
                                                   .field("userHeroId", &UserHero::userHeroId)
                                                   .field("heroId", &UserHero::heroId)
                                                   .field("level", &UserHero::level)
                                                   .field("exp", &UserHero::exp)
                                                   .field("attack", &UserHero::attack)
                                                   .field("hp", &UserHero::hp)
                                                   .field("critical", &UserHero::critical)
                                                   .field("criticalChance", &UserHero::criticalChance)
                                                   .field("swallowCount", &UserHero::swallowCount)
                                                   .field("damageRate", &UserHero::damageRate)
                                                   .field("defenseRate", &UserHero::defenseRate)
                                                   .field("activeSkillLevel", &UserHero::activeSkillLevel)
                                                   .field("activeSkillExp", &UserHero::activeSkillExp)
                                                   .field("activeSkillCountdown", &UserHero::activeSkillCountdown)
                                                   .field("nextLevelExp", &UserHero::nextLevelExp)
                                                   .field("locked", &UserHero::locked)
                                                   .field("isNew", &UserHero::isNew)
                                                   .field("talentSlot", &UserHero::talentSlot)
                                                   .field("talentDict", &UserHero::talentDict);
    return table;
}
