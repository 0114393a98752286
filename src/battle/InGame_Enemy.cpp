/*
 * Builds one enemy from its content row and the district's entry for its position, then runs its
 * countdown and its fall to 0 hit points during the fight. createFrom takes the numbers from the
 * district entry and the identity from the row, and attaches reward, skill pools and passive
 * skills where the entry has them. The passive list is used again when damage lands:
 * updateCurrentHp searches it at the moment the hit points reach 0. Pools and passives are
 * optional members, so later code has to test them before use.
 */
#include "battle/InGame_Enemy.h"

#include <charconv>

#include "battle/RoundCounters.h"
#include "foundation/DebugHelper.h"
#include "foundation/EnemyData.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "net/Reward.h"

namespace {

// Looks up a key without failing: a missing key, or a dict that is no object, gives a shared null
// value. Lookups can therefore be chained, as with the skill row and its "extra" below. A found
// value is returned by reference into dict, so dict has to outlive it.
const Value& at(const Value& dict, const char* key) {
    static const Value none;
    if (!dict.is_object()) return none;
    auto it = dict.find(key);
    return it == dict.end() ? none : *it;
}

// The whole text must be one decimal number. "3" gives 3; "3a" stops before the end, and "" or an
// overflowing number fails, so these give 0, which is Enemy_Pos::P_Nil.
int32_t positionOf(const std::string& text) {
    int32_t n = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), n);
    return (res.ec == std::errc() && res.ptr == text.data() + text.size()) ? n : 0;
}

}  // namespace

// The defence test below is a negated range on purpose: both comparisons are false for NaN, so a
// NaN is refused along with values under 0 or over 1.
std::shared_ptr<InGame_Enemy> InGame_Enemy::createFrom(const EnemyData& row, const Value& d, const std::string& positionStr,
                                                       const Value& allSkillDataDict) {
    using OE = ObjectExtensions;
    // The three 0.0f arguments are the extra hit points, attack and critical, so an enemy's
    // realHp() starts as its plain "hp".
    auto enemy = std::make_shared<InGame_Enemy>(
        OE::ToInt(at(d, "hp")), 0.0f, OE::ToInt(at(d, "attack")), 0.0f, OE::ToInt(at(d, "critical")), 0.0f,
        OE::ToFloat(at(d, "critical_chance")), OE::ToFloat(at(d, "defense")), OE::ToInt(at(d, "level")),
        OE::ToInt(at(d, "swallow_count")), OE::ToFloat(at(d, "damage_rate")), OE::ToFloat(at(d, "defense_rate")),
        Element(Element::intCodeToElementType(OE::ToInt(at(d, "element")))), row.asset_key, row.type, row.race);
    enemy->enemy_id = row.enemy_id;
    // The defence is the fraction of a hit kept off: beyond 1 every hit's formula fails
    // and deals nothing, so the fight could not be won.
    if (!(enemy->realDefense() >= 0.0f && enemy->realDefense() <= 1.0f))
        throw FormatException("The enemy " + std::to_string(row.enemy_id) + "'s \"defense\" " +
                              OE::ToString(enemy->realDefense()) + " is no fraction of a hit (0 to 1).");
    enemy->display_size = OE::ToInt(at(d, "display_size"));
    enemy->pos = static_cast<Enemy_Pos>(positionOf(positionStr));
    enemy->max_CD = OE::ToInt(at(d, "countdown"));
    // The countdown starts full, so an enemy with a countdown of 3 does not act before its third
    // round.
    enemy->current_CD = enemy->max_CD;
    // The reward gets its own copy of the entry, because drop is a reference into the district
    // data.
    if (const Value& drop = at(d, "drop_reward"); !drop.is_null())
        enemy->dropReward = std::make_shared<Reward>(std::make_shared<Value>(drop));
    if (const Value& pools = at(d, "skill_pool"); pools.is_array()) {
        // A pool that does not read leaves the enemy without pools (it then makes its normal
        // attack) rather than ending the battle's start.
        try {
            // The member is assigned after the whole list has been read, so an exception leaves it
            // unset. The index -1 means no pool is chosen yet, and currentSkillPool() then returns
            // null.
            if (auto list = EnemySkillPool::createPoolList(&pools, allSkillDataDict)) {
                enemy->enemySkillPoolList = std::move(*list);
                enemy->currentSkillPoolIdx = -1;
            }
        } catch (const std::exception& e) {
            DebugHelper::LogError("Enemy " + std::to_string(row.enemy_id) + ": its skill pools do not read: " + e.what());
        }
    }
    if (const Value& passive = at(d, "passive_skill"); !passive.is_null()) {
        int32_t skillId = OE::ToInt(passive);
        if (skillId > 0) {
            // The list is created empty before the skill row is looked up. An enemy whose passive
            // id has no usable row therefore holds an empty list, while one without a positive id
            // holds none.
            enemy->passiveSkillDataList.emplace();
            const Value& skillRow = at(allSkillDataDict, std::to_string(skillId).c_str());
            const Value& extra = at(skillRow, "extra");
            bool typeOne = false;
            // A "type" that does not convert counts as not being 1, so it costs the passive skills
            // and does not end createFrom.
            try {
                typeOne = skillRow.is_object() && OE::ToInt(at(skillRow, "type")) == 1;
            } catch (const std::exception&) {
                typeOne = false;
            }
            if (typeOne && extra.is_string()) {
                // "extra" is text that itself holds a list. It is parsed with exceptions turned
                // off, so malformed text gives a value that is no array and the passive list stays
                // empty.
                Value list = Value::parse(extra.get<std::string>(), nullptr, false);
                if (list.is_array()) {
                    // The position is part of the owner id, which keeps two copies of one enemy
                    // apart: enemy 120 at position "2" gives "120_p:2".
                    const std::string owner = std::to_string(row.enemy_id) + "_p:" + std::to_string(positionOf(positionStr));
                    auto skills = InGame_SkillData::createFrom(&list, "enemy " + owner);
                    for (auto& s : skills) s->ownner_id = owner;
                    enemy->passiveSkillDataList = std::move(skills);
                }
            }
        }
    }
    return enemy;
}

std::shared_ptr<EnemySkillPool> InGame_Enemy::currentSkillPool() const {
    // The list is tested first because the size check dereferences it. An index of -1 or one past
    // the end also gives null.
    if (!enemySkillPoolList || currentSkillPoolIdx < 0 ||
        currentSkillPoolIdx >= static_cast<int32_t>(enemySkillPoolList->size()))
        return nullptr;
    return (*enemySkillPoolList)[static_cast<size_t>(currentSkillPoolIdx)];
}

bool InGame_Enemy::updateEnemyCD_And_ResetIfAction() {
    // With max_CD 3 the values run 3, 2, 1: two calls return false, the third returns true and
    // sets 3 again. A max_CD of 1 or less acts on each call.
    if (current_CD > 1) {
        --current_CD;
        return false;
    }
    // Acting: any countdown of 1 or less, the least value too.
    current_CD = max_CD;
    round_counters::countUp(actionCount);
    return true;
}

void InGame_Enemy::updateCurrentHp(int32_t diff) {
    // The old value has to be read before the base class applies the change, since the test below
    // looks for the step from at least 1 to 0. Further damage at 0 does not pass it again.
    const int32_t old = currentHp();
    InGame_Character::updateCurrentHp(diff);
    if (old >= 1 && currentHp() <= 0 && passiveSkillDataList) {
        for (const auto& s : *passiveSkillDataList)
            if (s && s->triggerEvent == TriggerEvent::OnEnemyDeath) {
                isAttackBeforeDeath = true;
                break;
            }
    }
}

const MemberTable<InGame_Enemy>& InGame_Enemy::members() {
    using C = InGame_Enemy;
    // The table is built on the first call and then shared. The strings are the names in the save,
    // so changing one stops existing saves from matching that field.
    static const MemberTable<C> table = MemberTable<C>("InGame_Enemy")
                                            .inherit(InGame_Character::members())
                                            .field("enemy_id", &C::enemy_id)
                                            .field("display_size", &C::display_size)
                                            .field("pos", &C::pos)
                                            .field("max_CD", &C::max_CD)
                                            .field("current_CD", &C::current_CD)
                                            .field("isTargeted", &C::isTargeted)
                                            .field("isBoss", &C::isBoss)
                                            .field("revived", &C::revived)
                                            .field("isAttackBeforeDeath", &C::isAttackBeforeDeath)
                                            .field("dropReward", &C::dropReward)
                                            .field("actionCount", &C::actionCount)
                                            .field("enemySkillPoolList", &C::enemySkillPoolList)
                                            .field("currentSkillPoolIdx", &C::currentSkillPoolIdx)
                                            .field("passiveSkillDataList", &C::passiveSkillDataList)
                                            .field("deathSettled", &C::deathSettled)
                                            // Saves written before the rules settled deaths
                                            // had booked every death they show.
                                            .absentReadsAs([](C& e) {
                                                // At 0 hit points this gives true with
                                                // isAttackBeforeDeath clear and false with it set; a
                                                // living enemy gives false. It depends on both of
                                                // those fields already holding their restored
                                                // values.
                                                e.deathSettled = e.currentHp() < 1 && !e.isAttackBeforeDeath;
                                            });
    return table;
}
