#pragma once
// Which hero kinds the player has already seen on this device, so screens can mark a kind
// as new. The ids are cached for the whole run and saved in the per-user settings file as
// a JSON array ("[1001,1002]") under "User_Collected_Hero_IDs".
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/HeroData.h"

class UserHero;

class HeroCollectionHelper {
public:
    static inline const std::string kHeroCollectionTag = "User_Collected_Hero_IDs";

    // A stored text that is not a JSON array of integers raises FormatException (the cache
    // stays empty and the next call reads the file again).
    static bool IsNewHero(int32_t heroId);
    static bool IsNewHero(const UserHero& userHero);
    static bool IsNewHero(const HeroData& heroData);
    static bool ContainNewHero(const std::vector<int32_t>& heroIds);
    static bool ContainNewHero(const std::vector<std::shared_ptr<UserHero>>& userHeroes);
    static bool ContainNewHero(const std::vector<std::shared_ptr<HeroData>>& heroDatas);
    // Records a new id and saves; an id already seen changes nothing.
    static void SaveHero(int32_t heroId);
    // Removes the ids already seen from heroIds; records the rest in their order and saves once.
    static void SaveHeroes(std::vector<int32_t>& heroIds);
    // Saves "[]" and forgets the cached ids.
    static void Clear();

    // The cached ids (loading them first); for diagnostics and tests.
    static std::vector<int32_t> collectedHeroIds();

private:
    static std::shared_ptr<std::vector<int32_t>>& cache();
    static std::recursive_mutex& mutex();
    static std::vector<int32_t>& load();
    static void save();
};
