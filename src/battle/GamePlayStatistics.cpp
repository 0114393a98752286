/*
 * Keeps the counts of a run in maps keyed by plain integers and writes them out as JSON text. The
 * four counting methods add to what is already stored, while countTotalDamage throws its map away
 * and fills it again from one value. ToJson only reads, so it can be called again as the run goes
 * on. A field added to the class has to be entered in reset, ToJson and members alike, because
 * each lists the fields by hand.
 */
#include "battle/GamePlayStatistics.h"

#include "battle/RoundCounters.h"
#include "foundation/HashHelper.h"
#include "foundation/QB_Setting.h"
#include "net/JsonWriter.h"

const std::vector<int32_t>& GamePlayStatistics::damageLevelList() {
    static const std::vector<int32_t> levels = {1000, 5000, 10000, 50000, 100000, 500000, 1000000};
    return levels;
}

// The counts are saved with the run and may hold any 32-bit value: they stop at the ends.
void GamePlayStatistics::diceClear(Element::Type type, int32_t sum) {
    // The reference points into the map, so the assignment below stores the new count.
    int32_t& n = dice_clear[Element::elementTypeToIntCode(type)];
    n = round_counters::sum(n, sum);
}

void GamePlayStatistics::multiElementDiceClear(int32_t numOfElement, int32_t sum) {
    int32_t& n = multi_element_dice_clear[numOfElement];
    n = round_counters::sum(n, sum);
}

void GamePlayStatistics::connectDiceClear(Element::Type type, int32_t blockCount, int32_t sum) {
    int32_t& n = connect_dice_clear[Element::elementTypeToIntCode(type)][blockCount];
    n = round_counters::sum(n, sum);
}

void GamePlayStatistics::enemyKill(int32_t enemy_id, int32_t sum) {
    int32_t& n = enemy_kill[enemy_id];
    n = round_counters::sum(n, sum);
}

void GamePlayStatistics::countTotalDamage(int32_t totalDamage) {
    // The marks describe this one value: a later call with a smaller number removes levels marked
    // before, so the caller has to pass the best damage so far.
    total_damage.clear();
    const auto& levels = damageLevelList();
    // Walked from the back so that the highest level is entered first. With 12000 the marks are
    // 10000, 5000 and 1000; with exactly 5000 only 1000 is marked, as the comparison is strict.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (*it < totalDamage) total_damage[*it] = 1;
}

void GamePlayStatistics::reset() {
    dice_clear.clear();
    multi_element_dice_clear.clear();
    connect_dice_clear.clear();
    enemy_kill.clear();
    total_damage.clear();
    enemy_exhaust = enemy_poison = enemy_stun = chest_open = active_skill_use = critical_trigger = 0;
    max_connect_block_clear = 0;
    cumulative_damage = 0;
}

namespace {

// Keys become text because JSON objects allow nothing else, and counts follow the same form: 3 ->
// 12 is written as "3":"12". An empty map gives an empty object.
Value textMap(const OrderedMap<int32_t, int32_t>& m) {
    Value out = Value::object();
    for (const auto& [k, v] : m) out[std::to_string(k)] = std::to_string(v);
    return out;
}

}  // namespace

std::string GamePlayStatistics::ToJson() const {
    Value out = Value::object();
    out["dice_clear"] = textMap(dice_clear);
    out["multi_element_dice_clear"] = textMap(multi_element_dice_clear);
    Value connect = Value::object();
    for (const auto& [k, inner] : connect_dice_clear) connect[std::to_string(k)] = textMap(inner);
    out["connect_dice_clear"] = std::move(connect);
    out["enemy_kill"] = textMap(enemy_kill);
    out["enemy_exhaust"] = std::to_string(enemy_exhaust);
    out["enemy_poison"] = std::to_string(enemy_poison);
    out["enemy_stun"] = std::to_string(enemy_stun);
    out["chest_open"] = std::to_string(chest_open);
    out["active_skill_use"] = std::to_string(active_skill_use);
    out["critical_trigger"] = std::to_string(critical_trigger);
    out["max_connect_block_clear"] = std::to_string(max_connect_block_clear);
    // Made once and used for both the value and the hash, so the two cannot differ in format.
    const std::string total = std::to_string(cumulative_damage);
    Value damage = Value::object();
    damage["v"] = total;
    damage["h"] = HashHelper::SHA1::getHashByString(total + QB_Setting::SECRET_SALT());
    out["cumulative_damage"] = std::move(damage);
    out["total_damage"] = textMap(total_damage);
    return JsonWriter::Serialize(out);
}

const MemberTable<GamePlayStatistics>& GamePlayStatistics::members() {
    using C = GamePlayStatistics;
    // Built on the first call and shared afterwards. Here cumulative_damage is the bare number,
    // without the check value ToJson adds.
    static const MemberTable<C> table = MemberTable<C>("GamePlayStatistics")
                                            .field("dice_clear", &C::dice_clear)
                                            .field("multi_element_dice_clear", &C::multi_element_dice_clear)
                                            .field("connect_dice_clear", &C::connect_dice_clear)
                                            .field("enemy_kill", &C::enemy_kill)
                                            .field("enemy_exhaust", &C::enemy_exhaust)
                                            .field("enemy_poison", &C::enemy_poison)
                                            .field("enemy_stun", &C::enemy_stun)
                                            .field("chest_open", &C::chest_open)
                                            .field("active_skill_use", &C::active_skill_use)
                                            .field("critical_trigger", &C::critical_trigger)
                                            .field("max_connect_block_clear", &C::max_connect_block_clear)
                                            .field("cumulative_damage", &C::cumulative_damage)
                                            .field("total_damage", &C::total_damage);
    return table;
}
