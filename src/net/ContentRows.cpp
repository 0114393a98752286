#include "net/ContentRows.h"

#include <mutex>

#include "foundation/DatabaseGManager.h"

namespace {

using Q = DatabaseGManager::QueryEnum;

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
    std::shared_ptr<DatabaseGManager> db;
    {
        std::lock_guard<std::mutex> lock(databaseMutex());
        db = configuredDatabase();
    }
    if (!db) db = std::make_shared<DatabaseGManager>();
    auto rows = db->getDataFromDB<T>(q, params);
    for (auto& r : rows)
        if (r) r->init(true);
    return rows;
}

template <typename T, typename Pred>
std::shared_ptr<T> first(const std::vector<std::shared_ptr<T>>& rows, Pred pred) {
    for (const auto& r : rows)
        if (r && pred(*r)) return r;
    return nullptr;
}

}  // namespace

void ContentRows::setDatabase(std::shared_ptr<DatabaseGManager> database) {
    std::lock_guard<std::mutex> lock(databaseMutex());
    configuredDatabase() = std::move(database);
}

std::shared_ptr<HeroData> ContentRows::heroData(int32_t heroId) {
    return first(query<HeroData>(Q::GetHeroByHeroId, {heroId}), [&](const HeroData& h) { return h.hero_id == heroId; });
}

std::shared_ptr<HeroLevelData> ContentRows::heroLevel(int32_t expType, int32_t level) {
    return first(query<HeroLevelData>(Q::GetHeroLevelList),
                 [&](const HeroLevelData& r) { return r.exp_type == expType && r.level == level; });
}

std::optional<std::vector<std::shared_ptr<HeroSwallowData>>> ContentRows::heroSwallowList() {
    auto rows = query<HeroSwallowData>(Q::GetHeroSwallowList);
    if (rows.empty()) return std::nullopt;
    return rows;
}

std::shared_ptr<SkillData> ContentRows::skill(int32_t heroSkillId) {
    return first(query<SkillData>(Q::GetSkillBySkillId, {heroSkillId}),
                 [&](const SkillData& s) { return s.hero_skill_id == heroSkillId; });
}

std::vector<std::shared_ptr<HeroSkillLevel>> ContentRows::skillLevels(int32_t maxLevel, int32_t maxLevelExp) {
    return query<HeroSkillLevel>(Q::GetHeroSkillLevelByMaxLv_MaxLvExp, {maxLevel, maxLevelExp});
}

std::shared_ptr<HeroTalentData> ContentRows::heroTalent(int32_t heroTalentId) {
    return first(query<HeroTalentData>(Q::GetHeroTalentList),
                 [&](const HeroTalentData& t) { return t.hero_talent_id == heroTalentId; });
}

std::shared_ptr<Item> ContentRows::item(int32_t itemId) {
    return first(query<Item>(Q::GetItemByItemId, {itemId}), [&](const Item& i) { return i.item_id == itemId; });
}
