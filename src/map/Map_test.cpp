/*
 * Runs map rows through a real content table and checks what Map derives from them: the JSON text
 * columns, the dialog lists of the map and its boss zones, the boss zone walk, and what a save or
 * a copy keeps. A test overrides a few columns of a default row, reads it back through
 * DatabaseGManager with init(true), and may then parse a small district graph. The shared log
 * capture is part of the result, since a broken column must show as a logged error while its
 * neighbours still read. Several tests compare unset with empty, because the two are different
 * outcomes here.
 */
#include "map/Map.h"

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "EngineFixture.h"
#include "foundation/Clone.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DialogData.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationHelper.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "net/Reward.h"

namespace {

using qbtest::BattleFixture;

// Builds a full row with valid values, so a test names just the columns it cares about. An
// override replaces the whole column: passing a new "requirement" text drops both the default
// energy 5 and the default map list. The JSON columns are strings holding JSON, not nested
// objects.
Value mapRowObject(int id, const Value& overrides = Value::object()) {
    Value row{{"map_id", id},
              {"theme_id", 1},
              {"difficulty", 1},
              {"x", 1},
              {"y", 2},
              {"path", "[102,103]"},
              {"requirement", R"({"energy":5,"map":[100]})"},
              {"name", "[[map_name]]"},
              {"display_reward", R"({"coin":100})"},
              {"display_enemy_id", 2001},
              {"turn_limit", 12},
              {"turn_limit_reward", R"([{"coin":10},{"credit":1}])"},
              {"dialog", ""},
              {"continue_requirement", R"({"credit":30})"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) row[it.key()] = it.value();
    return row;
}

// Gives the ids in list order. An unset list and an empty one both come out as {}, so a test that
// cares about the difference has to check the optional itself.
std::vector<int> dialogIds(const std::optional<Map::DialogList>& list) {
    std::vector<int> out;
    if (list)
        for (const auto& d : *list) out.push_back(d->dialog_id);
    return out;
}

// Holds the content database for one test and the helpers that push rows through it. The log
// capture and the temporary directory come from the base fixture.
class MapTest : public qbtest::EngineTest {
protected:
    // The base set-up runs first, before tempDir() is used to place the database.
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        fixture = std::make_unique<BattleFixture>(tempDir() + "/db");
    }

    // Writes the rows as the content's map table and reads them back, each initialised.
    std::vector<std::shared_ptr<Map>> readRows(const std::vector<Value>& rows) {
        // The table has to be written before its file names are handed to the manager and the
        // query runs.
        fixture->content().rows("tbl_map", rows);
        auto* db = DatabaseGManager::GetInstance();
        db->SetDBFileNames(fixture->content().fileNames());
        auto maps = db->getDataFromDB<Map>(DatabaseGManager::QueryEnum::GetMapList, {});
        for (auto& m : maps) m->init(true);
        return maps;
    }
    // The size check does not stop the test, so an empty result is returned as null and callers
    // assert on the pointer.
    std::shared_ptr<Map> readRow(const Value& row) {
        auto maps = readRows({row});
        EXPECT_EQ(maps.size(), 1u);
        return maps.empty() ? nullptr : maps[0];
    }
    // Reads a row with the given dialog text and then parses the small map's graph. The graph is
    // needed because the boss zone dialogs are stored on the entries of bossZoneList.
    std::shared_ptr<Map> withDialog(const std::string& dialog) {
        auto map = readRow(mapRowObject(101, Value{{"dialog", dialog}}));
        map->parsingMapData(BattleFixture::smallMapData(), Value::object());
        return map;
    }

    std::unique_ptr<BattleFixture> fixture;
};

TEST_F(MapTest, InitDerivesTheJsonColumnsOfARow) {
    auto map = readRow(mapRowObject(101));
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->pathList);
    EXPECT_EQ(*map->pathList, (std::vector<int>{102, 103}));
    ASSERT_TRUE(map->requirementDict);
    EXPECT_EQ((*map->requirementDict)["map"], Value::array({100}));
    EXPECT_EQ(map->energy, 5);
    ASSERT_TRUE(map->displayReward);
    EXPECT_EQ((*map->displayReward->rewardDict)["coin"], 100);
    ASSERT_TRUE(map->challengeRewardList);
    // The list keeps the column's order: index 0 is the coin reward and index 1 the credit one.
    ASSERT_EQ(map->challengeRewardList->size(), 2u);
    EXPECT_EQ((*map->challengeRewardList->at(1)->rewardDict)["credit"], 1);
    EXPECT_EQ(map->continueReuireCredits, 30);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

// Empty text is an accepted value, not an error, but the columns differ in what it yields: the
// path stays unset, the display reward exists with an empty dictionary, the challenge list exists
// with no entries, and the price becomes -1.
TEST_F(MapTest, EmptyColumnsGiveEmptyValuesAndNoContinuePrice) {
    auto map = readRow(mapRowObject(
        102, Value{{"path", ""}, {"display_reward", ""}, {"turn_limit_reward", ""}, {"continue_requirement", ""}}));
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->pathList);
    ASSERT_TRUE(map->displayReward);
    EXPECT_TRUE(map->displayReward->rewardDict->empty());
    ASSERT_TRUE(map->challengeRewardList);
    EXPECT_TRUE(map->challengeRewardList->empty());
    EXPECT_EQ(map->continueReuireCredits, -1);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

TEST_F(MapTest, AForcedReInitKeepsDerivedValuesButReReadsTheContinuePrice) {
    auto map = readRow(mapRowObject(101));
    ASSERT_TRUE(map);
    // The first init has already run inside readRow, so these edits change raw text whose derived
    // values exist. Path and energy keep their first results, while the emptied price column is
    // read again and turns 30 into -1.
    map->path = "[7]";
    map->requirement = R"({"energy":9})";
    map->continue_requirement = "";
    map->init(false);  // already initiated: nothing changes
    EXPECT_EQ(map->continueReuireCredits, 30);
    map->init(true);
    EXPECT_EQ(*map->pathList, (std::vector<int>{102, 103}));
    EXPECT_EQ(map->energy, 5);
    EXPECT_EQ(map->continueReuireCredits, -1);
}

// Each case breaks one column, either with text that is not JSON or with JSON of the wrong shape,
// such as an object where the path needs a list. Exactly one error may be logged, and the broken
// column falls back to its empty value.
TEST_F(MapTest, AColumnThatDoesNotReadIsALoggedErrorAndTheOthersAreStillRead) {
    struct Case {
        const char* column;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"path", "[102,"},
        {"path", R"({"a":1})"},
        {"requirement", "[5]"},
        {"requirement", R"({"map":[1]})"},
        {"requirement", "energy 5"},
        {"display_reward", "{coin"},
        {"display_reward", "[1]"},
        {"turn_limit_reward", R"({"coin":1})"},
        {"continue_requirement", "credit"},
        {"continue_requirement", R"({"credit":"many"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.text);
        // Cleared for each case, otherwise the count of exactly one error would include those of
        // earlier cases.
        logs.clear();
        auto map = readRow(mapRowObject(101, Value{{c.column, c.text}}));
        ASSERT_TRUE(map);  // the row is kept
        EXPECT_TRUE(logs.contains(std::string("Map 101: the column \"") + c.column + "\" does not read",
                                  engine::LogLevel::Error))
            << logs.dump();
        EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 1) << logs.dump();
        const std::string column = c.column;
        // Every other column is still read.
        if (column != "path") {
            EXPECT_EQ(*map->pathList, (std::vector<int>{102, 103}));
        } else {
            EXPECT_FALSE(map->pathList);
        }
        if (column != "requirement") {
            EXPECT_EQ(map->energy, 5);
        }
        if (column != "display_reward") {
            EXPECT_EQ((*map->displayReward->rewardDict)["coin"], 100);
        } else {
            EXPECT_TRUE(map->displayReward->rewardDict->empty());
        }
        if (column != "turn_limit_reward") {
            EXPECT_EQ(map->challengeRewardList->size(), 2u);
        } else {
            EXPECT_TRUE(map->challengeRewardList->empty());
        }
        // A price that cannot be read ends like an absent one, at -1, also when the JSON is valid
        // but the credit is the text "many".
        EXPECT_EQ(map->continueReuireCredits, column == "continue_requirement" ? -1 : 30);
        EXPECT_EQ(map->map_id, 101);
        EXPECT_EQ(map->turn_limit, 12);
    }
}

// The dictionary and the energy are separate results: with no energy key the map list [3] is still
// available and energy stays 0.
TEST_F(MapTest, AMissingEnergyKeepsTheRequirementDictionary) {
    auto map = readRow(mapRowObject(101, Value{{"requirement", R"({"map":[3]})"}}));
    ASSERT_TRUE(map && map->requirementDict);
    EXPECT_EQ((*map->requirementDict)["map"], Value::array({3}));
    EXPECT_EQ(map->energy, 0);
}

// Map entries list their dialogs under the key "1", zone entries under a district id. Either
// district of the zone leads to the same zone, so "7" fills the enter list and "6" the killed
// list. District 3 and the unknown key "other" are passed over without an error.
TEST_F(MapTest, TheDialogColumnFillsTheMapsAndTheZonesLists) {
    // District 7 is the boss zone's second district, 6 its head; 3 belongs to no zone.
    auto map = withDialog(R"({"enter_map":{"1":[2,1]},"leave_map":{"1":[1]},"enter_boss_zone":{"7":[2],"3":[1]},)"
                          R"("boss_killed":{"6":[1,99,2]},"other":{"1":[1]}})");
    EXPECT_EQ(dialogIds(map->enterMap_DialogDataList), (std::vector<int>{2, 1}));
    EXPECT_EQ(dialogIds(map->leaveMap_DialogDataList), (std::vector<int>{1}));
    ASSERT_EQ(map->bossZoneList.size(), 1u);
    const auto& zone = *map->bossZoneList[0];
    EXPECT_EQ(dialogIds(zone.enterBossZone_DialogDataList), (std::vector<int>{2}));
    EXPECT_EQ(dialogIds(zone.bossKilled_DialogDataList), (std::vector<int>{1, 2}));  // 99 has no row
    EXPECT_TRUE(logs.contains("The dialog 99 has no content row", engine::LogLevel::Warning)) << logs.dump();
    // The rows are initialised for the story popup.
    const auto& first = map->enterMap_DialogDataList->at(1);
    EXPECT_EQ(first->assetKey, "#npc_003-spine");
    EXPECT_EQ(first->sentenceList.size(), 2u);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

// The optionals are checked directly, since dialogIds would also accept empty lists.
TEST_F(MapTest, WithoutADialogColumnAllFourListsStayUnset) {
    auto map = withDialog("");
    EXPECT_FALSE(map->enterMap_DialogDataList);
    EXPECT_FALSE(map->leaveMap_DialogDataList);
    ASSERT_EQ(map->bossZoneList.size(), 1u);
    EXPECT_FALSE(map->bossZoneList[0]->enterBossZone_DialogDataList);
    EXPECT_FALSE(map->bossZoneList[0]->bossKilled_DialogDataList);
}

// A dialog fault must stay local. Text that is no JSON object loses all the dialogs, a bad entry
// loses only itself, and the district graph is complete in both situations.
TEST_F(MapTest, ADialogColumnThatDoesNotReadKeepsTheGraphAndTheGoodEntries) {
    struct Case {
        const char* name;
        const char* dialog;
        const char* logged;
        std::vector<int> leave;  // what "leave_map" still gives
    };
    const std::vector<Case> cases = {
        {"not JSON", R"({"enter_map":)", "is not a JSON object", {}},
        {"a list", "[1,2]", "is not a JSON object", {}},
        {"an entry that is not an object", R"({"enter_map":[1],"leave_map":{"1":[2]}})", "\"enter_map\" does not read", {2}},
        {"no \"1\" list", R"({"enter_map":{"2":[1]},"leave_map":{"1":[2]}})", "\"enter_map\" does not read", {2}},
        {"a dialog id that is not a number", R"({"enter_map":{"1":["x"]},"leave_map":{"1":[1]}})",
         "\"enter_map\" does not read", {1}},
        {"a zone list that is not a list", R"({"boss_killed":{"6":5,"7":[1]},"leave_map":{"1":[1]}})",
         "\"boss_killed\" of district 6 does not read", {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        std::shared_ptr<Map> map;
        ASSERT_NO_THROW(map = withDialog(c.dialog));
        EXPECT_TRUE(logs.contains(c.logged, engine::LogLevel::Error)) << logs.dump();
        // The counts belong to the small map, so they show that parsing was not cut short by the
        // dialog text.
        EXPECT_EQ(map->districtDict.size(), 8u);
        EXPECT_EQ(map->linkDict.size(), 7u);
        ASSERT_EQ(map->bossZoneList.size(), 1u);
        EXPECT_FALSE(map->enterMap_DialogDataList);
        EXPECT_EQ(dialogIds(map->leaveMap_DialogDataList), c.leave);
    }
    // The later district of a zone entry is still read after a bad one.
    auto map = withDialog(R"({"boss_killed":{"6":5,"7":[1]}})");
    EXPECT_EQ(dialogIds(map->bossZoneList[0]->bossKilled_DialogDataList), (std::vector<int>{1}));
}

TEST_F(MapTest, TheBossZoneWalkIsDepthFirstFromTheBossDistrict) {
    Map map;
    // Neighbours are stored one way, so each link in the graph below is listed on both of its
    // districts.
    auto add = [&](int id, District::DistrictType type, std::vector<int32_t> neighbours) {
        auto d = std::make_shared<District>();
        d->districtId = id;
        d->type = type;
        d->neighbourDistrictId = std::move(neighbours);
        map.districtDict[std::to_string(id)] = d;
    };
    using T = District::DistrictType;
    // 1 (boss) -> 2 and 3; 2 -> 4 (and the unknown 42); 3 -> 5 (a fight) -> 6 (zone, unreachable).
    add(1, T::boss, {2, 3});
    add(2, T::bosszone, {42, 4, 1});
    add(3, T::bosszone, {1, 5});
    add(4, T::bosszone, {2});
    add(5, T::battle_1, {3, 6});
    add(6, T::bosszone, {5});
    std::vector<std::shared_ptr<District>> list;
    // From 1 the walk enters 2, skips the unknown 42, takes 4, and finds 1 already listed. Back at
    // 1 it takes 3 and stops at the battle district 5, so 6 is not reached. The result is 1, 2, 4,
    // 3, where a breadth-first walk would give 1, 2, 3, 4.
    map.getBossZoneDistrictFromHead(map.GetDistrict("1"), list);
    std::vector<int32_t> ids;
    for (const auto& d : list) ids.push_back(d->districtId);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 4, 3}));
    EXPECT_EQ(map.GetDistrict("42"), nullptr);
}

TEST_F(MapTest, TheDerivedValuesAndDialogsSurviveASaveAndACopy) {
    auto map = withDialog(R"({"enter_map":{"1":[1]},"boss_killed":{"6":[2]}})");
    // Exploration is not a column of the row, so its survival shows that values set later are
    // saved too.
    map->exploration = 40;
    auto back = SerializationHelper::decode<Map>(SerializationHelper::encode(*map));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back->pathList, (std::vector<int>{102, 103}));
    EXPECT_EQ(back->energy, 5);
    EXPECT_EQ((*back->displayReward->rewardDict)["coin"], 100);
    EXPECT_EQ(back->challengeRewardList->size(), 2u);
    EXPECT_EQ(back->continueReuireCredits, 30);
    EXPECT_EQ(dialogIds(back->enterMap_DialogDataList), (std::vector<int>{1}));
    EXPECT_EQ(back->enterMap_DialogDataList->at(0)->sentenceList.size(), 2u);
    // An unset list must come back unset, not as an empty list.
    EXPECT_FALSE(back->leaveMap_DialogDataList);
    EXPECT_EQ(dialogIds(back->bossZoneList.at(0)->bossKilled_DialogDataList), (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(back->exploration, 40);
    // Encoding the decoded map again must give the same result, which also covers encoded fields
    // that have no check of their own.
    EXPECT_EQ(SerializationHelper::encode(*back), SerializationHelper::encode(*map));
    // The game start works on a copy of the row: the derived values go with it.
    auto copy = Clone(map);
    ASSERT_TRUE(copy && copy->pathList && copy->displayReward);
    EXPECT_EQ(*copy->pathList, (std::vector<int>{102, 103}));
    EXPECT_EQ(copy->energy, 5);
    // The copy owns its own reward object, so changing it leaves the row's reward alone.
    EXPECT_NE(copy->displayReward, map->displayReward);
}

}  // namespace
