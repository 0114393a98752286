/*
 * Turns map JSON into District and Link fields, checking it on the way. Both parsers read their
 * ground picture through one shared helper. Required keys go through a lookup that throws, while
 * optional ones are skipped when absent or null, so the field keeps the value it had. Enemies are
 * matched by id against the content rows the caller passes in. Fields are written as they are
 * read, so after a throw the object holds a mix of new and earlier values.
 */
#include "map/District.h"

#include "battle/InGame_Enemy.h"
#include "foundation/EnemyData.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "map/Link.h"
#include "net/Reward.h"

namespace {

// The reference points into dict, so it must not outlive it. A key holding null counts as present
// here; the caller's type check or conversion deals with it.
const Value& required(const Value& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end()) throw KeyNotFoundException(std::string("The map data lacks \"") + key + "\".");
    return *it;
}

// Folds null into absent: {"coin": null} and {} both give nullptr, so callers need a single test.
const Value* presentKey(const Value& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() || it->is_null() ? nullptr : &*it;
}

void readGround(const Value& owner, std::string& image, int32_t& x, int32_t& y) {
    const Value& ground = required(owner, "ground");
    if (!ground.is_object()) throw FormatException("\"ground\" is not an object.");
    image = ObjectExtensions::ToString(required(ground, "asset_key"));
    x = ObjectExtensions::ToInt(required(ground, "centerX"));
    y = ObjectExtensions::ToInt(required(ground, "centerY"));
}

}  // namespace

void Link::parsingJsonData(const Value& linkData) {
    if (!linkData.is_object()) throw FormatException("A link is not an object.");
    readGround(linkData, ground_image, ground_imageCenterX, ground_imageCenterY);
}

void District::parsingJsonData(const Value& d, const std::vector<std::shared_ptr<EnemyData>>& allEnemyData,
                               const Value& allSkillDataDict) {
    using OE = ObjectExtensions;
    if (!d.is_object()) throw FormatException("A district is not an object.");
    // The ids below are appended, so without this a second parse of [3] after [1, 2] would leave
    // 1, 2, 3.
    neighbourDistrictId.clear();
    const Value& neighbours = required(d, "neighbour");
    if (!neighbours.is_array()) throw FormatException("\"neighbour\" is not a list.");
    for (const auto& n : neighbours) neighbourDistrictId.push_back(OE::ToInt(n));
    type = static_cast<DistrictType>(OE::ToInt(required(d, "type")));
    readGround(d, ground_image, ground_imageCenterX, ground_imageCenterY);
    if (auto v = presentKey(d, "zone_id")) zone_id = OE::ToInt(*v);
    if (auto v = presentKey(d, "total_dice_max")) maxDicePercentage = readDiceShare(*v, "total_dice_max");
    // A value that is not an object is ignored rather than refused. The two limits are
    // independent: {"2": 4} sets the two-element limit to 4 and leaves the three-element one
    // alone.
    if (auto v = presentKey(d, "color_dice_max"); v && v->is_object()) {
        if (auto two = presentKey(*v, "2")) two_ElementDice_limit = OE::ToInt(*two);
        if (auto three = presentKey(*v, "3")) three_ElementDice_limit = OE::ToInt(*three);
    }
    if (auto v = presentKey(d, "reward")) districtReward = std::make_shared<Reward>(std::make_shared<Value>(*v));
    if (auto v = presentKey(d, "chest_reward")) chestReward = std::make_shared<Reward>(std::make_shared<Value>(*v));
    if (auto v = presentKey(d, "enemy"); v && v->is_object()) {
        // Built aside and moved in after the loop, so an entry that throws leaves the earlier list
        // untouched. An empty "enemy" object still gives a present, empty list, which differs from
        // the unset optional of a district without one.
        std::vector<std::shared_ptr<InGame_Enemy>> enemies;
        for (auto it = v->begin(); it != v->end(); ++it) {
            const Value& entry = it.value();
            int32_t enemyId = OE::ToInt(required(entry, "enemy_id"));
            std::shared_ptr<EnemyData> row;
            // Null rows are skipped, and the first row with the id wins if several share it.
            for (const auto& e : allEnemyData)
                if (e && e->enemy_id == enemyId) {
                    row = e;
                    break;
                }
            if (!row) throw KeyNotFoundException("The enemy " + std::to_string(enemyId) + " has no content row.");
            enemies.push_back(InGame_Enemy::createFrom(*row, entry, it.key(), allSkillDataDict));
        }
        inGameEnemyList = std::move(enemies);
    }
    if (auto v = presentKey(d, "coin")) coinChanged = OE::ToInt(*v);
    if (auto v = presentKey(d, "hp")) hpChangedPercentage = OE::ToFloat(*v);
    if (auto v = presentKey(d, "active_skill_countdown")) activeSkillCDMinus = OE::ToInt(*v);
    if (auto v = presentKey(d, "display_enemy_id")) display_enemy_id = OE::ToInt(*v);
    if (auto v = presentKey(d, "display_item_id")) display_item_id = OE::ToInt(*v);
}

float District::readDiceShare(const Value& value, const char* key) {
    const float share = ObjectExtensions::ToFloat(value);
    // Written as a negated range test so that NaN is refused too: both comparisons are false for
    // it, and a test for below 0 or above 1 would let it through. The ends 0 and 1 are accepted;
    // 1.5 throws.
    if (!(share >= 0.0f && share <= 1.0f))
        throw FormatException(std::string("\"") + key + "\" " + ObjectExtensions::ToString(share) +
                              " is no share of the board's cells (0 to 1).");
    return share;
}

// Both outputs are emptied first, so nothing from an earlier call survives an early return. Each
// result is a copy, and a value of the wrong kind counts as none instead of throwing. The two are
// found independently of each other.
void District::tryGetTempEnemyDictAndPoolList(const Value& d, std::optional<Value>& tempEnemyDict,
                                              std::optional<Value>& poolList) {
    tempEnemyDict.reset();
    poolList.reset();
    if (!d.is_object()) return;
    if (auto it = d.find("enemy"); it != d.end() && it->is_object()) tempEnemyDict = *it;
    if (auto it = d.find("boss_minion_pool"); it != d.end() && it->is_object())
        if (auto p = it->find("pool"); p != it->end() && p->is_array()) poolList = *p;
}

const MemberTable<District>& District::members() {
    using C = District;
    // Built once, on the first call, and shared afterwards. The names are those of the C++
    // members, not the map keys: coinChanged, for one, is read from "coin". A new member has to be
    // added here by hand.
    static const MemberTable<C> table = MemberTable<C>("District")
                                            .field("districtReward", &C::districtReward)
                                            .field("chestReward", &C::chestReward)
                                            .field("maxDicePercentage", &C::maxDicePercentage)
                                            .field("two_ElementDice_limit", &C::two_ElementDice_limit)
                                            .field("three_ElementDice_limit", &C::three_ElementDice_limit)
                                            .field("districtId", &C::districtId)
                                            .field("type", &C::type)
                                            .field("neighbourDistrictId", &C::neighbourDistrictId)
                                            .field("zone_id", &C::zone_id)
                                            .field("inGameEnemyList", &C::inGameEnemyList)
                                            .field("coinChanged", &C::coinChanged)
                                            .field("hpChangedPercentage", &C::hpChangedPercentage)
                                            .field("activeSkillCDMinus", &C::activeSkillCDMinus)
                                            .field("display_enemy_id", &C::display_enemy_id)
                                            .field("display_item_id", &C::display_item_id)
                                            .field("ground_image", &C::ground_image)
                                            .field("ground_imageCenterX", &C::ground_imageCenterX)
                                            .field("ground_imageCenterY", &C::ground_imageCenterY);
    return table;
}
