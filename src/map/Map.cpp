/*
 * Turns a map row's text columns into typed values, and a reply's map data into the districts,
 * boss zones and links of a walk. init reads column by column and survives a bad one, while
 * parsingMapData throws on bad data. The latter works in a fixed order: size and ends, one query
 * for the enemy rows, districts, boss zones, links, dialogs. The order matters, because zones are
 * found by walking districtDict and zone dialogs are hung on the entries of bossZoneList. The
 * dialog step logs bad text and goes on, so a broken story does not stop the build.
 */
#include "map/Map.h"

#include <algorithm>

#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/DialogData.h"
#include "foundation/EnemyData.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Link.h"
#include "map/MapWalk.h"
#include "net/Reward.h"

namespace {

// A column's JSON text; throws when it does not parse.
Value parseColumn(const std::string& text) {
    // The arguments switch exceptions off, so broken text comes back as a discarded value instead.
    // Empty text is not valid JSON and ends the same way.
    Value v = Value::parse(text, nullptr, false);
    if (v.is_discarded()) throw FormatException("not JSON: " + text);
    return v;
}

// One column's step of init: a value that does not read is logged and the step's member
// keeps what it had, so one bad column loses none of the others.
template <typename Step>
void readColumn(int mapId, const char* column, Step&& step) {
    // What a step assigned before it threw stays assigned; nothing is rolled back. Exceptions not
    // derived from std::exception pass through.
    try {
        step();
    } catch (const std::exception& e) {
        DebugHelper::LogError("Map " + std::to_string(mapId) + ": the column \"" + column + "\" does not read: " + e.what());
    }
}

}  // namespace

// The parsed members double as markers of work done: the first four blocks are skipped once their
// member is set, so even a forced init does not parse those columns again. The continue cost has
// no such marker and is read anew on each run.
void Map::init(bool forceInit) {
    using OE = ObjectExtensions;
    if (isInitiated(forceInit)) return;
    if (!pathList && !path.empty())
        readColumn(map_id, "path", [&] {
            Value list = parseColumn(path);
            if (!list.is_array()) throw FormatException("not a list");
            std::vector<int> ids;
            for (const auto& id : list) ids.push_back(OE::ToInt(id));
            pathList = std::move(ids);
        });
    if (!requirementDict)
        readColumn(map_id, "requirement", [&] {
            Value object = parseColumn(requirement);
            if (!object.is_object()) throw FormatException("not a JSON object");
            // Stored before the energy lookup, since the iterator below must point into the kept
            // object. A requirement without "energy" therefore still fills requirementDict, is
            // logged, and leaves energy at its former value.
            requirementDict = std::make_shared<Value>(std::move(object));
            auto it = requirementDict->find("energy");
            if (it == requirementDict->end()) throw KeyNotFoundException("no \"energy\"");
            energy = OE::ToInt(*it);
        });
    if (!displayReward) {
        // The empty Reward goes in first, so displayReward is non-null after this block even when
        // the column is empty or bad. The challenge rewards below follow the same pattern with an
        // empty list.
        displayReward = std::make_shared<Reward>();
        if (!display_reward.empty())
            readColumn(map_id, "display_reward", [&] {
                Value object = parseColumn(display_reward);
                if (!object.is_object()) throw FormatException("not a JSON object");
                displayReward = std::make_shared<Reward>(std::make_shared<Value>(std::move(object)));
            });
    }
    if (!challengeRewardList) {
        challengeRewardList.emplace();
        if (!turn_limit_reward.empty())
            readColumn(map_id, "turn_limit_reward", [&] {
                Value list = parseColumn(turn_limit_reward);
                if (!list.is_array()) throw FormatException("not a list");
                std::vector<std::shared_ptr<Reward>> rewards;
                for (const auto& r : list) rewards.push_back(std::make_shared<Reward>(std::make_shared<Value>(r)));
                challengeRewardList = std::move(rewards);
            });
    }
    // -1 stands for no readable cost: it remains when the column is empty, does not parse or lacks
    // "credit". With {"credit":5} it becomes 5.
    continueReuireCredits = -1;
    if (!continue_requirement.empty())
        readColumn(map_id, "continue_requirement", [&] {
            Value object = parseColumn(continue_requirement);
            if (!object.is_object()) throw FormatException("not a JSON object");
            auto it = object.find("credit");
            if (it == object.end()) throw KeyNotFoundException("no \"credit\"");
            continueReuireCredits = OE::ToInt(*it);
        });
}

namespace {

const Value& requiredKey(const Value& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end()) throw KeyNotFoundException(std::string("The map data lacks \"") + key + "\".");
    return *it;
}

}  // namespace

void Map::parsingMapData(const Value& mapDataDict, const Value& allSkillDataDict) {
    using OE = ObjectExtensions;
    if (!mapDataDict.is_object()) throw FormatException("The map data is not an object.");
    map_size = OE::ToInt(requiredKey(mapDataDict, "size"));
    // The walk lays the districts out on a grid of (2 size - 1)^2 points with int keys.
    if (!MapWalk::mapSizeFits(map_size))
        throw FormatException("The map size " + std::to_string(map_size) + " has no grid: it must be 1 to " +
                              std::to_string(MapWalk::kMaxMapSize) + ".");
    start_district_id = OE::ToInt(requiredKey(mapDataDict, "start"));
    end_district_id_List.clear();
    const Value& ends = requiredKey(mapDataDict, "end");
    if (!ends.is_array()) throw FormatException("\"end\" is not a list.");
    for (const auto& e : ends) end_district_id_List.push_back(OE::ToInt(e));
    const Value& districts = requiredKey(mapDataDict, "district");
    if (!districts.is_object()) throw FormatException("\"district\" is not an object.");

    // Every enemy id once, in the order met.
    std::vector<int> ids;
    // An entry that is no object or has no "enemy_id" is passed over without an error. The ids 11,
    // 12, 11 give 11, 12.
    auto collect = [&](const Value& enemy) {
        if (!enemy.is_object() || !enemy.contains("enemy_id")) return;
        int id = OE::ToInt(enemy["enemy_id"]);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };
    // First of two passes over the districts: it gathers ids from the raw data alone, so that one
    // query can serve them all. The pool's enemies sit one level deeper than the plain ones, under
    // "_v".
    for (auto it = districts.begin(); it != districts.end(); ++it) {
        std::optional<Value> enemies, pool;
        District::tryGetTempEnemyDictAndPoolList(it.value(), enemies, pool);
        if (enemies)
            for (const auto& e : *enemies) collect(e);
        if (pool)
            for (const auto& p : *pool)
                if (p.is_object() && p.contains("_v")) collect(p["_v"]);
    }
    std::vector<std::shared_ptr<EnemyData>> allEnemyData;
    if (!ids.empty()) {
        std::vector<DBParam> params(ids.begin(), ids.end());
        allEnemyData = DatabaseGManager::GetInstance()->getDataFromDB<EnemyData>(
            DatabaseGManager::QueryEnum::GetEnemyByEnemyId_Batch, params);
        for (auto& e : allEnemyData) e->init(false);
    }

    districtDict.clear();
    std::vector<std::pair<std::shared_ptr<District>, const Value*>> bossDistricts;
    for (auto it = districts.begin(); it != districts.end(); ++it) {
        auto district = std::make_shared<District>();
        // The key text becomes a number here, and the neighbour search turns numbers back into
        // text, so a key has to be plain decimal: "13" is found again, "013" would not be.
        district->districtId = OE::ToInt(Value(it.key()));
        district->parsingJsonData(it.value(), allEnemyData, allSkillDataDict);
        districtDict[it.key()] = district;
        if (district->type == District::DistrictType::boss) bossDistricts.emplace_back(district, &it.value());
    }
    bossZoneList.clear();
    // Zones wait until here because the search follows neighbour ids through districtDict, and a
    // neighbour can stand after the boss in the data. Each boss district opens a zone of its own,
    // with the boss as its first district.
    for (const auto& [boss, data] : bossDistricts) {
        std::vector<std::shared_ptr<District>> zoneDistricts;
        getBossZoneDistrictFromHead(boss, zoneDistricts);
        auto zone = std::make_shared<BossZone>();
        zone->initWithDistrict(boss, *data, std::move(zoneDistricts), allEnemyData, allSkillDataDict);
        bossZoneList.push_back(std::move(zone));
    }
    linkDict.clear();
    const Value& links = requiredKey(mapDataDict, "link");
    if (!links.is_object()) throw FormatException("\"link\" is not an object.");
    for (auto it = links.begin(); it != links.end(); ++it) {
        auto link = std::make_shared<Link>();
        link->parsingJsonData(it.value());
        linkDict[it.key()] = link;
    }
    parsingDialogs();
}

// Runs one query per id and keeps the order of the ids. The result can be shorter than the input:
// 101, 102, 103 with no row for 102 give 101 and 103. Errors are thrown to parsingDialogs, which
// decides how much to drop.
Map::DialogList Map::dialogDataListOf(const Value& dialogIds) {
    if (!dialogIds.is_array()) throw FormatException("the dialog ids are not a list: " + dialogIds.dump());
    DialogList list;
    auto* db = DatabaseGManager::GetInstance();
    for (const auto& idValue : dialogIds) {
        const int id = ObjectExtensions::ToInt(idValue);
        auto rows = db->getDataFromDB<DialogData>(DatabaseGManager::QueryEnum::GetDialogDataByDialogId, {DBParam(id)});
        if (rows.empty() || !rows[0]) {
            DebugHelper::LogWarning("The dialog " + std::to_string(id) + " has no content row; it is left out.");
            continue;
        }
        rows[0]->init(false);
        list.push_back(rows[0]);
    }
    return list;
}

// Reads text such as {"enter_map":{"1":[101,102]},"enter_boss_zone":{"7":[205]}}: rows 101 and 102
// go to the map, row 205 to the zone that holds district 7. The two try levels bound the loss: a
// bad district entry costs itself, a bad top entry costs that entry, and the rest is still read.
void Map::parsingDialogs() {
    if (dialog.empty()) return;
    const std::string context = "Map " + std::to_string(map_id) + ": the column \"dialog\"";
    Value parsed = Value::parse(dialog, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        DebugHelper::LogError(context + " is not a JSON object; the map has no story dialogs: " + dialog);
        return;
    }
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        const std::string& key = it.key();
        const bool mapEntry = key == "enter_map" || key == "leave_map";
        const bool zoneEntry = key == "enter_boss_zone" || key == "boss_killed";
        if (!mapEntry && !zoneEntry) continue;
        try {
            if (!it.value().is_object()) throw FormatException("not an object");
            if (mapEntry) {
                auto ids = it.value().find("1");
                if (ids == it.value().end()) throw KeyNotFoundException("no \"1\"");
                (key == "enter_map" ? enterMap_DialogDataList : leaveMap_DialogDataList) = dialogDataListOf(*ids);
                continue;
            }
            for (auto entry = it.value().begin(); entry != it.value().end(); ++entry) {
                try {
                    const int districtId = ObjectExtensions::ToInt(Value(entry.key()));
                    std::shared_ptr<BossZone> zone;
                    // The id can be any district of the zone, not just the boss's; the first zone
                    // that holds it is taken. If two entries name districts of one zone, the one
                    // read later replaces the list.
                    for (const auto& z : bossZoneList)
                        if (z && z->containsDistrict(districtId)) {
                            zone = z;
                            break;
                        }
                    if (!zone) continue;  // a district of no boss zone
                    (key == "enter_boss_zone" ? zone->enterBossZone_DialogDataList : zone->bossKilled_DialogDataList) =
                        dialogDataListOf(entry.value());
                } catch (const std::exception& e) {
                    DebugHelper::LogError(context + ": \"" + key + "\" of district " + entry.key() + " does not read: " + e.what());
                }
            }
        } catch (const std::exception& e) {
            DebugHelper::LogError(context + ": \"" + key + "\" does not read: " + e.what());
        }
    }
}

void Map::parsingMapRewardAndCoinPool(const Value& mapRewardDict, int coinPool) {
    mapCoin = coinPool;
    mapReward = std::make_shared<Reward>(std::make_shared<Value>(mapRewardDict));
}

std::shared_ptr<District> Map::GetDistrict(const std::string& key) const {
    const auto* d = districtDict.get(key);
    return d ? *d : nullptr;
}

// list is both the result and the record of visited districts, so it has to start empty, and rings
// of neighbours end. Say boss 7 has the neighbours 6, a chest, and 8, a bosszone whose neighbours
// are 7 and an unknown 9: 6 is refused by its type, 7 is already listed, 9 yields null, and the
// list is 7, 8.
void Map::getBossZoneDistrictFromHead(const std::shared_ptr<District>& current,
                                      std::vector<std::shared_ptr<District>>& list) const {
    if (!current) return;
    if (current->type != District::DistrictType::boss && current->type != District::DistrictType::bosszone) return;
    if (std::find(list.begin(), list.end(), current) != list.end()) return;
    list.push_back(current);
    for (int id : current->neighbourDistrictId)
        if (auto next = GetDistrict(std::to_string(id))) getBossZoneDistrictFromHead(next, list);
}

const MemberTable<Map>& Map::members() {
    using C = Map;
    static const MemberTable<C> table = MemberTable<C>("Map")
        .inherit(DataModelBase::members())
        .field("map_id", &C::map_id)
        .field("theme_id", &C::theme_id)
        .field("difficulty", &C::difficulty)
        .field("x", &C::x)
        .field("y", &C::y)
        .field("path", &C::path)
        .field("requirement", &C::requirement)
        .field("name", &C::name)
        .field("display_reward", &C::display_reward)
        .field("display_enemy_id", &C::display_enemy_id)
        .field("turn_limit", &C::turn_limit)
        .field("turn_limit_reward", &C::turn_limit_reward)
        .field("dialog", &C::dialog)
        .field("continue_requirement", &C::continue_requirement)
        .field("map_size", &C::map_size)
        .field("start_district_id", &C::start_district_id)
        .field("end_district_id_List", &C::end_district_id_List)
        .field("bossZoneList", &C::bossZoneList)
        .field("exploration", &C::exploration)
        .field("mapReward", &C::mapReward)
        .field("mapCoin", &C::mapCoin)
        .field("continueReuireCredits", &C::continueReuireCredits)
        .field("enterMap_DialogDataList", &C::enterMap_DialogDataList)
        .field("leaveMap_DialogDataList", &C::leaveMap_DialogDataList)
        .field("districtDict", &C::districtDict)
        .field("linkDict", &C::linkDict)
        .field("pathList", &C::pathList)
        .field("requirementDict", &C::requirementDict)
        .field("displayReward", &C::displayReward)
        .field("challengeRewardList", &C::challengeRewardList)
        .field("energy", &C::energy);
    return table;
}
