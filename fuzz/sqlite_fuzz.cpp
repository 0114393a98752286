// Downloaded content tables: a table file read through the content reader's queries and
// row mapping, then each row's own init.
//
// Input: byte 0 picks the table (its row model); byte 1 bit 0 set: the rest is the JSON
// of the table's rows (an array of objects, cells of any type), written as a real SQLite
// file first, so the row mapping sees odd cells; clear: the rest is the table file itself.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "ContentTables.h"
#include "FuzzSupport.h"
#include "foundation/ConstellationData.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DecorationData.h"
#include "foundation/DialogData.h"
#include "foundation/EnemyData.h"
#include "foundation/EnemySkillData.h"
#include "foundation/GameSetting.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroMergeData.h"
#include "foundation/HeroSkillLevel.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/HeroTalentData.h"
#include "foundation/HeroTalentLevelData.h"
#include "foundation/Item.h"
#include "foundation/Level.h"
#include "foundation/Map.h"
#include "foundation/SkillData.h"
#include "foundation/SummonChipData.h"
#include "foundation/SummonPromoData.h"
#include "foundation/Theme.h"
#include "foundation/TileData.h"

namespace {

using Q = DatabaseGManager::QueryEnum;

using Query = std::function<void(const DatabaseGManager&)>;

template <typename T>
Query table(const char*, Q q, std::vector<DBParam> params = {}) {
    return [q, params](const DatabaseGManager& db) {
        for (auto& row : db.getDataFromDB<T>(q, params)) row->init(true);
    };
}

const std::vector<Query>& queries() {
    // In the order of kContentTables.
    static const std::vector<Query> all = {
        table<Theme>("tbl_theme", Q::GetThemeList),
        table<Map>("tbl_map", Q::GetMapListByThemeIdAndDiff, {1, 1}),
        table<HeroData>("tbl_hero", Q::GetHeroList),
        table<EnemyData>("tbl_enemy", Q::GetEnemyByEnemyId_Batch, {1, 2, 3}),
        table<GameSetting>("tbl_game_setting", Q::GetGameSettingByKey, {"key"}),
        table<HeroLevelData>("tbl_hero_level", Q::GetHeroLevelList),
        table<SkillData>("tbl_hero_skill", Q::GetSkillList),
        table<EnemySkillData>("tbl_enemy_skill", Q::GetEnemySkillList),
        table<HeroEvolveData>("tbl_hero_evolve", Q::GetEvolveList),
        table<Item>("tbl_item", Q::GetItemByItemType, {1}),
        table<HeroSkillLevel>("tbl_hero_skill_level", Q::GetHeroSkillLevelByMaxLv_MaxLvExp, {10, 1}),
        table<Level>("tbl_level", Q::GetLevelDetail, {1}),
        table<TileData>("tbl_tile", Q::GetTileList),
        table<SummonPromoData>("tbl_hero_summon", Q::GetSummonPromoList),
        table<SummonChipData>("tbl_hero_summon", Q::GetSummonChipList),
        table<HeroMergeData>("tbl_hero_merge", Q::GetHeroMergeList),
        table<DecorationData>("tbl_decoration", Q::GetDecorationList),
        table<ConstellationData>("tbl_constellation", Q::GetConstellationList),
        table<DialogData>("tbl_dialog", Q::GetDialogDataByDialogId, {1}),
        table<HeroTalentData>("tbl_hero_talent", Q::GetHeroTalentList),
        table<HeroTalentLevelData>("tbl_hero_talent_level", Q::GetHeroTalentLevelList),
        table<HeroSwallowData>("tbl_hero_swallow", Q::GetHeroSwallowList),
    };
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    qbfuzz::resetEngine();
    static_assert(qbfuzz::kContentTables.size() == 22);
    const size_t pick = data[0] % qbfuzz::kContentTables.size();
    const std::string name = qbfuzz::kContentTables[pick];
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string folder = qbfuzz::scratchDir() + "db";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);  // one table file per input, not a growing folder
    qbtest::ContentBuilder content(folder);
    if (data[1] & 1) {
        Value rows = Value::parse(rest, nullptr, false);
        if (!rows.is_array() || rows.size() > 64) return 0;
        std::vector<Value> objects;
        for (auto& r : rows) {
            if (!r.is_object() || r.empty() || r.size() > 64) return 0;
            objects.push_back(r);
        }
        if (objects.empty()) return 0;
        try {
            content.rows(name, objects);
        } catch (const std::exception&) {
            return 0;  // cells the test writer cannot store (nested values)
        }
    } else {
        content.rawFile(name, rest);
    }
    DatabaseGManager db;
    db.savingPath_db = content.folder();
    db.SetDBFileNames(content.fileNames());
    queries().at(pick)(db);
    return 0;
}
