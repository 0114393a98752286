/*
 * Reads content rows through one query helper, which uses the configured database or, without one,
 * a fresh manager for that read. Item and skill rows come from queries and are initialised here;
 * talents are looked up in the stored settings and returned as they are.
 */
#include "net/ContentRows.h"

#include <mutex>

#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "net/InfoController.h"

namespace {

using Q = DatabaseGManager::QueryEnum;

// A function-local static is built on first use, so it does not depend on the start-up order of
// other files.
std::mutex& databaseMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<DatabaseGManager>& configuredDatabase() {
    static std::shared_ptr<DatabaseGManager> db;
    return db;
}

template <typename T>
std::vector<std::shared_ptr<T>> query(Q q, const std::vector<DBParam>& params = {}) {
    // Copies the pointer under the lock and queries outside it. The copy keeps the database alive
    // if setDatabase swaps it meanwhile.
    std::shared_ptr<DatabaseGManager> db;
    {
        std::lock_guard<std::mutex> lock(databaseMutex());
        db = configuredDatabase();
    }
    if (!db) db = std::make_shared<DatabaseGManager>();
    auto rows = db->getDataFromDB<T>(q, params);
    // Null rows are skipped here but stay in the result, so callers must test each row.
    for (auto& r : rows)
        if (r) r->init(true);
    return rows;
}

}  // namespace

void ContentRows::setDatabase(std::shared_ptr<DatabaseGManager> database) {
    std::lock_guard<std::mutex> lock(databaseMutex());
    configuredDatabase() = std::move(database);
}

std::vector<std::shared_ptr<HeroSkillLevel>> ContentRows::skillLevels(int32_t maxLevel, int32_t maxLevelExp) {
    return query<HeroSkillLevel>(Q::GetHeroSkillLevelByMaxLv_MaxLvExp, {maxLevel, maxLevelExp});
}

std::shared_ptr<Item> ContentRows::item(int32_t itemId) {
    for (const auto& i : query<Item>(Q::GetItemByItemId, {itemId}))
        if (i && i->item_id == itemId) return i;
    return nullptr;
}

std::shared_ptr<HeroTalentData> ContentRows::heroTalent(int32_t heroTalentId) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!settings || !settings->heroTalentDataList) return nullptr;
    for (const auto& t : *settings->heroTalentDataList)
        if (t && t->hero_talent_id == heroTalentId) return t;
    return nullptr;
}
