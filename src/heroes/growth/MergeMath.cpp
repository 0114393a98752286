/*
 * Works out what a merge or evolution costs, which owned heroes can fill its slots and what the
 * result inherits. readRequirement turns a row's JSON into a Requirement, which shortage checks
 * against coins and items and whose hero entries can feed planSlots; preview and inheritTalents
 * then read the chosen slots, both ignoring empty and dummy heroes. Rows and owned lists are
 * passed in, and only previewHero fetches settings through InfoController. Bad content is logged
 * and answered with a fallback. Totals that may pass the int range are gathered in wider types and
 * stopped at its ends.
 */
#include "heroes/growth/MergeMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/DataModelBase.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroMergeData.h"
#include "foundation/HeroTalentData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/SkillData.h"
#include "foundation/ObjectExtensions.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "net/UserItem.h"

namespace {

// Converting an int64 outside the int range directly would wrap, so it is clamped first.
int mergeMathToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// An {id: n} object in its own order; an entry that is no number is logged and left out.
MergeMath::Entries mergeMathEntries(const Value& object, const std::string& context) {
    MergeMath::Entries out;
    // Something other than an object gives an empty list without a log line.
    if (!object.is_object()) return out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        int32_t id = 0;
        if (!ObjectExtensions::tryParseInt32(it.key(), id)) {
            DebugHelper::LogError(context + ": the id \"" + it.key() + "\" is no number; left out");
            continue;
        }
        try {
            out.emplace_back(id, ObjectExtensions::ToInt(it.value()));
        } catch (const std::exception& e) {
            DebugHelper::LogError(context + ": the count of " + it.key() + " is unreadable (" + e.what() + "); left out");
        }
    }
    return out;
}

}  // namespace

// valid is set once the text has parsed and cleared again if the coin price is unreadable;
// shortage then reports the coins as short whatever the player owns. Unreadable hero or item
// entries are dropped without touching valid. An absent key leaves its field at the default.
MergeMath::Requirement MergeMath::readRequirement(const std::string& requirementJson, const std::string& context) {
    Requirement req;
    auto parsed = DataModelBase::parseJsonObject(requirementJson);
    if (!parsed) {
        DebugHelper::LogError(context + ": the requirement is no JSON object, so it cannot be afforded: " + requirementJson);
        return req;
    }
    req.valid = true;
    if (auto it = parsed->find("coin"); it != parsed->end()) {
        try {
            req.cost = ObjectExtensions::ToInt(*it);
        } catch (const std::exception& e) {
            DebugHelper::LogError(context + ": the coin price is unreadable (" + e.what() + "), so it cannot be afforded");
            req.valid = false;
        }
    }
    if (auto it = parsed->find("hero"); it != parsed->end()) req.heroes = mergeMathEntries(*it, context + " hero");
    if (auto it = parsed->find("item"); it != parsed->end()) req.items = mergeMathEntries(*it, context + " item");
    return req;
}

MergeMath::Requirement MergeMath::readRequirement(const HeroMergeData& recipe) {
    return readRequirement(recipe.requirement, "Merge recipe " + std::to_string(recipe.hero_merge_id));
}

MergeMath::Requirement MergeMath::readRequirement(const HeroEvolveData& row) {
    return readRequirement(row.requirement, "Evolution " + std::to_string(row.hero_evolve_id));
}

// Null entries are skipped and the first match wins; quantities of several entries with the same
// id are not added up.
std::shared_ptr<UserItem> MergeMath::ownedItem(const std::vector<std::shared_ptr<UserItem>>& owned, int itemId) {
    for (const auto& i : owned)
        if (i && i->itemId == itemId) return i;
    return nullptr;
}

// Covers coins and items only; the required heroes are not looked at here. An item the player has
// no entry for counts as short even when the required quantity is 0.
MergeMath::Shortage MergeMath::shortage(const Requirement& req, int coins,
                                        const std::vector<std::shared_ptr<UserItem>>& owned) {
    Shortage s;
    s.coinShort = !req.valid || coins < req.cost;
    for (const auto& [id, qty] : req.items) {
        auto item = ownedItem(owned, id);
        if (!item || item->qty < qty) s.shortItems.push_back(id);
    }
    return s;
}

std::shared_ptr<HeroEvolveData> MergeMath::evolutionRow(const std::vector<std::shared_ptr<HeroEvolveData>>& rows,
                                                        int heroId, int evolutionId) {
    for (const auto& r : rows) {
        if (!r) continue;
        // An evolutionId of 0 means no particular evolution was chosen, so the first row starting
        // from heroId is taken. Any other id is matched alone, and heroId plays no part.
        if (evolutionId == 0 ? r->evolve_from == heroId : r->hero_evolve_id == evolutionId) return r;
    }
    return nullptr;
}

std::vector<std::shared_ptr<HeroEvolveData>> MergeMath::evolutionOptions(
    const std::vector<std::shared_ptr<HeroEvolveData>>& rows, int heroId) {
    std::vector<std::shared_ptr<HeroEvolveData>> out;
    for (const auto& r : rows)
        if (r && r->evolve_from == heroId) out.push_back(r);
    return out;
}

// Grows by a tenth per rarity step between fixed ends: rarity 0 or below gives 0.1, rarity 3 gives
// 0.4, and 6 or above stays at 0.7.
float MergeMath::rarityFactor(int rarity) {
    // Widened first: a content row's rarity may be the largest int.
    float f = static_cast<float>(static_cast<int64_t>(rarity) + 1) * 0.1f;
    return std::max(0.1f, std::min(0.7f, f));
}

int MergeMath::levelExpSum(const std::vector<std::shared_ptr<HeroLevelData>>& rows, int expType, int level) {
    // Summed wide: a long curve of large rows passes the int range long before the int64 one.
    int64_t sum = 0;
    for (const auto& r : rows)
        if (r && r->exp_type == expType && r->level < level) sum += r->exp;
    return mergeMathToInt(sum);
}

// Values a hero by everything fed to it, then scales by rarity. Level 3 with 50 experience over
// rows of 100 and 200 is 350, and at rarity 3 about 140. The addition is done in 64 bits because
// both parts may be near the int maximum.
float MergeMath::materialExp(const UserHero& hero, const std::vector<std::shared_ptr<HeroLevelData>>& rows) {
    if (!hero.heroData) {
        DebugHelper::LogError("HeroMergeLayer: material hero " + std::to_string(hero.userHeroId) +
                              " has no hero row and brings no experience");
        return 0;
    }
    int levelExp = levelExpSum(rows, hero.heroData->exp_type, hero.level);
    return static_cast<float>(static_cast<int64_t>(hero.exp) + levelExp) * rarityFactor(hero.heroData->rarity);
}

// Climbs from startLevel, paying each level's row out of exp. With rows 100, 200, 300 and 400, 650
// experience from level 1 pays three rows and returns level 4. Without a usable row for startLevel
// the result is startLevel itself.
int MergeMath::findMaxLevel(const std::vector<std::shared_ptr<HeroLevelData>>& rows, int expType, int maxLevel,
                            int startLevel, int exp) {
    std::map<int, int> byLevel;
    for (const auto& r : rows)
        if (r && r->exp_type == expType && r->exp < exp) byLevel[r->level] = r->exp;
    int level = startLevel;
    int64_t left = exp;  // a row of negative experience adds to it
    auto start = byLevel.find(level);
    if (start != byLevel.end()) {
        int a = start->second;
        while (left >= a && level < maxLevel) {
            // The current row is paid before the next is looked up, so a gap in the table still
            // grants the level just reached.
            left -= a;
            level += 1;
            auto next = byLevel.find(level);
            if (next == byLevel.end()) {
                // Reaching maxLevel without a row is the normal end and stays silent; a gap below
                // it is a content error.
                if (level < maxLevel)
                    DebugHelper::LogError("HeroMergeLayer :: Hero Level Data cannot find with exp_type:" +
                                          std::to_string(expType) + " at level:" + std::to_string(level));
                break;
            }
            a = next->second;
        }
    }
    DebugHelper::Log("Exp Remain:" + std::to_string(left));
    return level;
}

MergeMath::Preview MergeMath::preview(const std::vector<std::shared_ptr<UserHero>>& slots,
                                      const std::vector<std::shared_ptr<HeroLevelData>>& rows) {
    Preview p;
    float sum = 0;
    int64_t swallow = 0;  // several counts near the int maximum pass it
    float damage = 0, defense = 0;
    for (const auto& h : slots) {
        if (!h || h->isDummyUserHero) {
            p.slotsFilled = false;
            continue;
        }
        sum += materialExp(*h, rows);
        p.anyReal = true;
        swallow += h->swallowCount;
        damage += h->damageRate;
        defense += h->defenseRate;
    }
    // Several large materials pass the int range; the total stops at its end.
    const float total = std::floor(sum);
    p.totalExp = total >= 2147483648.0f ? std::numeric_limits<int>::max()
                 : total < -2147483648.0f ? std::numeric_limits<int>::min()
                                          : static_cast<int>(total);
    // Without slots there is nothing to divide by, and the averages keep their defaults.
    if (!slots.empty()) {
        float n = static_cast<float>(slots.size());
        // An average at the int maximum rounds to 2^31 in single precision.
        const float feed = std::floor(static_cast<float>(swallow) / n);
        p.feed = feed >= 2147483648.0f ? std::numeric_limits<int>::max()
                 : feed < -2147483648.0f ? std::numeric_limits<int>::min()
                                         : static_cast<int>(feed);
        p.damageRate = damage / n;
        p.defenseRate = defense / n;
    }
    return p;
}

// Keeps one row per talent group, the one with the highest rate; on a tie the one met first stays.
// The rows come back sorted by falling rate and are not cut to count, so there may be more rows
// than talent slots.
MergeMath::Inheritance MergeMath::inheritTalents(const std::vector<std::shared_ptr<UserHero>>& slots) {
    Inheritance out;
    std::vector<std::pair<int, std::shared_ptr<HeroTalentData>>> best;  // group -> row, first seen first
    int talentSlots = 0, n = 0;
    for (const auto& h : slots) {
        if (!h || h->isDummyUserHero) continue;
        talentSlots += h->talentSlot;
        n += 1;
        for (const auto& [key, talent] : h->talentDict) {
            if (!talent || !talent->heroTalentData) continue;
            const auto& row = talent->heroTalentData;
            auto it = std::find_if(best.begin(), best.end(), [&](const auto& e) { return e.first == row->group; });
            if (it == best.end())
                best.emplace_back(row->group, row);
            else if (row->rate > it->second->rate)
                it->second = row;
        }
    }
    // Whole-number average over the real heroes: 2 and 3 slots give 5 / 2 = 2. One real hero is
    // enough for at least one slot; with none the count is 0, which also avoids the division.
    out.count = n == 0 ? 0 : std::max(1, talentSlots / n);
    for (auto& [group, row] : best) out.rows.push_back(row);
    // A stable sort keeps groups of equal rate in the order they were first met, so the result
    // does not shuffle between calls.
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const auto& a, const auto& b) { return a->rate > b->rate; });
    return out;
}

std::string MergeMath::talentSpriteOfRate(int rate) {
    // Only rates 1 to 5 have a letter, a to e: rate 1 gives Talent000a and rate 5 gives
    // Talent000e.
    if (rate < 1 || rate > 5) return "";
    return std::string("Talent000") + static_cast<char>('a' + rate - 1);
}

// Makes one slot for each required copy and fills it only when there is no choice to make. If two
// copies of a hero are required and one is owned, the first slot takes it and the second stays
// open; if two are owned, both slots stay open, as each has two candidates.
std::vector<MergeMath::SlotPlan> MergeMath::planSlots(const Entries& requireHeroes,
                                                      const std::vector<std::shared_ptr<UserHero>>& owned,
                                                      const std::vector<int32_t>& teamHeroIds) {
    std::vector<SlotPlan> out;
    // Heroes already put into a slot, so that one hero is not offered for two copies.
    std::set<int32_t> placed;
    auto inTeam = [&](const UserHero& h) {
        return std::find(teamHeroIds.begin(), teamHeroIds.end(), h.userHeroId) != teamHeroIds.end() ||
               (h.teamList && !h.teamList->empty());
    };
    for (const auto& [heroId, count] : requireHeroes) {
        for (int k = 0; k < count; ++k) {
            SlotPlan slot;
            slot.heroId = heroId;
            std::vector<std::shared_ptr<UserHero>> free;
            for (const auto& h : owned) {
                if (!h || h->heroId != heroId) continue;
                // Set before the placed check: it tells that the player has such a hero at all,
                // even if another slot took it.
                slot.owned = true;
                if (!placed.count(h->userHeroId)) free.push_back(h);
            }
            // The candidate count includes locked heroes and those in a team, so one free hero
            // beside a locked one still leaves the slot open for the player.
            if (free.size() == 1 && !inTeam(*free.front()) && !free.front()->locked) {
                slot.prefilled = free.front();
                placed.insert(slot.prefilled->userHeroId);
            }
            out.push_back(std::move(slot));
        }
    }
    return out;
}

// Being in use is checked before the lock, so a hero that is both reports InUse. With enableLock
// false the lock is ignored.
MergeMath::Refusal MergeMath::refusal(const UserHero& hero, const std::set<int32_t>& heroesInUse, bool enableLock) {
    if (heroesInUse.count(hero.userHeroId) || (hero.teamList && !hero.teamList->empty())) return Refusal::InUse;
    if (enableLock && hero.locked) return Refusal::Locked;
    return Refusal::None;
}

std::vector<std::shared_ptr<HeroMergeData>> MergeMath::listedRecipes(
    const std::vector<std::shared_ptr<HeroMergeData>>& recipes, bool mergeTutorialOpen, const Value* zodiacHeroDict,
    int horoscopeCode) {
    // The narrowing to the zodiac hero applies only during the tutorial. If the setting is absent,
    // lacks the sign or is unreadable, the full list is returned, so the player is not left
    // without recipes by a bad setting.
    if (!mergeTutorialOpen || !zodiacHeroDict || !zodiacHeroDict->is_object()) return recipes;
    auto it = zodiacHeroDict->find(std::to_string(horoscopeCode));
    if (it == zodiacHeroDict->end()) return recipes;
    int heroId = 0;
    try {
        heroId = ObjectExtensions::ToInt(*it);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("HeroMergeToSelectorPopupController: the zodiac hero is unreadable: ") + e.what());
        return recipes;
    }
    // A readable hero id filters strictly: when no recipe makes that hero, the list is empty.
    std::vector<std::shared_ptr<HeroMergeData>> out;
    for (const auto& r : recipes)
        if (r && r->hero_id == heroId) out.push_back(r);
    return out;
}

std::shared_ptr<UserHero> MergeMath::previewHero(int heroId) {
    auto hero = UserHero::CreateDummyHero(heroId, 1, 0);
    if (!hero) {
        DebugHelper::LogError("MergeMath: hero " + std::to_string(heroId) + " has no hero row; no preview");
        return nullptr;
    }
    hero->isDummyUserHero = true;
    // Stays at 999 when the settings, the hero row or a matching skill are absent.
    int countdown = 999;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (settings && settings->skillDataList && hero->heroData)
        for (const auto& s : *settings->skillDataList)
            if (s && s->hero_skill_id == hero->heroData->active_skill_id) {
                countdown = s->max_countdown;
                break;
            }
    hero->activeSkillCountdown = countdown;
    return hero;
}

// Places star i, counted from 0, in a row of n centred on 0 with a spacing of 18: three stars
// stand at -18, 0 and 18, two at -9 and 9.
float MergeMath::starX(int n, int i) { return -static_cast<float>(n) * 18 / 2 + 9 + static_cast<float>(i) * 18; }

std::string MergeMath::levelText(int level, int maxLevel) {
    // Only an exact match reads MAX; a level above maxLevel prints its number.
    return level == maxLevel ? std::string("Lv. MAX") : "Lv. " + std::to_string(level);
}
