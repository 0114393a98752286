/*
 * Keeps the list of hero ids in memory, backed by one JSON text in the user-default store, and
 * answers whether an id is absent from it. The calls that touch the list take the mutex first and
 * then go through load(), which reads storage while the cache pointer is null. Writers change the
 * cached vector in place, and save() then rewrites the whole list. Once Clear or an engine reset
 * empties the pointer, the next call reads storage again.
 */
#include "net/HeroCollectionHelper.h"

#include <algorithm>

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/UserDefaultGManager.h"
#include "net/UserHero.h"
#include "platform/engine/Engine.h"

std::recursive_mutex& HeroCollectionHelper::mutex() {
    static std::recursive_mutex m;
    return m;
}

std::shared_ptr<std::vector<int32_t>>& HeroCollectionHelper::cache() {
    // Null means not loaded yet; a loaded list without ids is a non-null pointer to an empty
    // vector.
    static std::shared_ptr<std::vector<int32_t>> ids;
    static std::once_flag hook;
    // The cache belongs to a run: a test reset starts a new one.
    std::call_once(hook, [] {
        // The hook calls cache() itself, so it has to run after this call_once has finished, as it
        // does when a reset triggers it.
        engine::Engine::addResetHook([] {
            std::lock_guard<std::recursive_mutex> lock(mutex());
            cache().reset();
        });
    });
    return ids;
}

// The caller must hold mutex(). The returned reference points into the cached vector and dangles
// once the cache is reset.
std::vector<int32_t>& HeroCollectionHelper::load() {
    auto& ids = cache();
    if (ids) return *ids;
    std::string text =
        UserDefaultGManager::GetInstance()->Load(kHeroCollectionTag, UserDefaultGManager::FileType::UserDefault, "[]", true);
    // With exceptions turned off, malformed text comes back as a discarded value, so both kinds of
    // bad text end in the same FormatException.
    Value parsed = Value::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        throw FormatException("Stored hero collection is not a JSON list: " + text);
    // The ids go into a local vector that is published after the loop. A throw halfway through
    // [1,"x"] therefore leaves the cache null, not half filled.
    auto loaded = std::make_shared<std::vector<int32_t>>();
    for (const auto& e : parsed) {
        int32_t id = 0;
        if (!e.is_number_integer() || !ObjectExtensions::tryParseInt32(ObjectExtensions::ToString(e), id))
            throw FormatException("Stored hero collection holds a value that is not a hero id: " + text);
        loaded->push_back(id);
    }
    ids = loaded;
    return *ids;
}

// Dereferences the cache unchecked, so load() must have succeeded earlier under the same lock.
void HeroCollectionHelper::save() {
    Value list = Value::array();
    for (int32_t id : *cache()) list.push_back(id);
    UserDefaultGManager::GetInstance()->Save(list.dump(), kHeroCollectionTag, UserDefaultGManager::FileType::UserDefault);
}

bool HeroCollectionHelper::IsNewHero(int32_t heroId) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    const auto& ids = load();
    return std::find(ids.begin(), ids.end(), heroId) == ids.end();
}

bool HeroCollectionHelper::IsNewHero(const UserHero& userHero) { return IsNewHero(userHero.heroId); }
bool HeroCollectionHelper::IsNewHero(const HeroData& heroData) { return IsNewHero(heroData.hero_id); }

bool HeroCollectionHelper::ContainNewHero(const std::vector<int32_t>& heroIds) {
    // The lock is taken anew for each id, not held over the whole list. An empty list gives false.
    return std::any_of(heroIds.begin(), heroIds.end(), [](int32_t id) { return IsNewHero(id); });
}

bool HeroCollectionHelper::ContainNewHero(const std::vector<std::shared_ptr<UserHero>>& userHeroes) {
    // Null entries are skipped and count as not new.
    return std::any_of(userHeroes.begin(), userHeroes.end(), [](const auto& h) { return h && IsNewHero(*h); });
}

bool HeroCollectionHelper::ContainNewHero(const std::vector<std::shared_ptr<HeroData>>& heroDatas) {
    return std::any_of(heroDatas.begin(), heroDatas.end(), [](const auto& h) { return h && IsNewHero(*h); });
}

void HeroCollectionHelper::SaveHero(int32_t heroId) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    auto& ids = load();
    if (std::find(ids.begin(), ids.end(), heroId) != ids.end()) return;
    ids.push_back(heroId);
    save();
}

void HeroCollectionHelper::SaveHeroes(std::vector<int32_t>& heroIds) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    auto& ids = load();
    // Compares with the stored ids, not within the batch: with 1001 stored, {1001,1002,1002}
    // becomes {1002,1002}.
    std::erase_if(heroIds, [&](int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
    if (heroIds.empty()) return;
    ids.insert(ids.end(), heroIds.begin(), heroIds.end());
    save();
}

void HeroCollectionHelper::Clear() {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    UserDefaultGManager::GetInstance()->Save("[]", kHeroCollectionTag, UserDefaultGManager::FileType::UserDefault);
    cache().reset();
}

std::vector<int32_t> HeroCollectionHelper::collectedHeroIds() {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    // Returns a copy, which the caller can keep after the lock is released.
    return load();
}
