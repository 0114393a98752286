#pragma once
// The rules of the merge and evolution screens, apart from the widgets: a recipe's
// requirement in the order its JSON gives, what the player can afford, the experience the
// materials bring and the level it buys, the talents the merged hero inherits, which slot
// takes which owned hero, which heroes a material selector refuses, the recipe list of the
// merge tutorial, and the star row and level text of a slot.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Value.h"

class HeroEvolveData;
class HeroLevelData;
class HeroMergeData;
class HeroTalentData;
class UserHero;
class UserItem;

class MergeMath {
public:
    using Entries = std::vector<std::pair<int, int>>;  // id -> count, in the JSON's order

    // A recipe's "requirement": "coin", "hero" {id: n} and "item" {id: n}. Text that is not
    // a JSON object leaves the recipe invalid (logged): nobody can afford it.
    struct Requirement {
        bool valid = false;
        int cost = 0;
        Entries heroes;
        Entries items;
    };
    static Requirement readRequirement(const std::string& requirementJson, const std::string& context);
    static Requirement readRequirement(const HeroMergeData& recipe);
    static Requirement readRequirement(const HeroEvolveData& row);

    // What the player lacks of a price: whether the coins are short and the ids of the
    // short items, in the requirement's order (every item tested, not stopping at the first).
    struct Shortage {
        bool coinShort = false;
        std::vector<int> shortItems;
        bool any() const { return coinShort || !shortItems.empty(); }
    };
    static Shortage shortage(const Requirement& req, int coins, const std::vector<std::shared_ptr<UserItem>>& owned);
    // The owned entry of an item id, or none.
    static std::shared_ptr<UserItem> ownedItem(const std::vector<std::shared_ptr<UserItem>>& owned, int itemId);

    // ---- Evolution
    // The row of a hero kind: evolutionId 0 takes the kind's first row, any other the row of
    // that id; none when there is no such row.
    static std::shared_ptr<HeroEvolveData> evolutionRow(const std::vector<std::shared_ptr<HeroEvolveData>>& rows,
                                                        int heroId, int evolutionId);
    // The rows whose evolve_from is the kind, in table order.
    static std::vector<std::shared_ptr<HeroEvolveData>> evolutionOptions(
        const std::vector<std::shared_ptr<HeroEvolveData>>& rows, int heroId);

    // ---- Merge experience and level
    // max(0.1, min(0.7, (rarity + 1) x 0.1)) in single precision.
    static float rarityFactor(int rarity);
    // The experience of the curve's levels below level.
    static int levelExpSum(const std::vector<std::shared_ptr<HeroLevelData>>& rows, int expType, int level);
    // What one material brings: (exp + levelExpSum) x rarityFactor.
    static float materialExp(const UserHero& hero, const std::vector<std::shared_ptr<HeroLevelData>>& rows);
    // The level reached from startLevel with exp on the curve, never above maxLevel; a missing
    // level row ends the climb (logged).
    static int findMaxLevel(const std::vector<std::shared_ptr<HeroLevelData>>& rows, int expType, int maxLevel,
                            int startLevel, int exp);

    // The preview of the merged hero from the slots' heroes (null: an empty slot).
    struct Preview {
        bool slotsFilled = true;  // every slot holds a real hero
        bool anyReal = false;
        int totalExp = 0;
        int feed = 0;              // floor of the average feeding count
        float damageRate = 0, defenseRate = 0;
    };
    // Averages over no slot at all are 0.
    static Preview preview(const std::vector<std::shared_ptr<UserHero>>& slots,
                           const std::vector<std::shared_ptr<HeroLevelData>>& rows);

    // The talents the merged hero inherits: the best row of each group (a higher rate
    // replaces, an equal one keeps the first), highest rate first, and how many icons show:
    // 0 without real material, else max(1, talent slots / materials).
    struct Inheritance {
        int count = 0;
        std::vector<std::shared_ptr<HeroTalentData>> rows;
    };
    static Inheritance inheritTalents(const std::vector<std::shared_ptr<UserHero>>& slots);
    // "Talent000a" for rate 1 ... "Talent000e" for rate 5; empty for any other rate.
    static std::string talentSpriteOfRate(int rate);

    // ---- Slots and selectors
    // How a material slot starts.
    struct SlotPlan {
        int heroId = 0;
        std::shared_ptr<UserHero> prefilled;  // the one obvious hero, fixed in the slot
        bool owned = false;                   // at least one hero of the kind is owned
    };
    // One slot per required hero, in the requirement's order. A slot is pre-filled when
    // exactly one hero of its kind is free for it: in no team, not locked and not already
    // placed in another slot, so no owned hero is named twice.
    static std::vector<SlotPlan> planSlots(const Entries& requireHeroes,
                                           const std::vector<std::shared_ptr<UserHero>>& owned,
                                           const std::vector<int32_t>& teamHeroIds);
    // Why a material selector refuses a hero (none: it may be chosen).
    enum class Refusal { None, InUse, Locked };
    static Refusal refusal(const UserHero& hero, const std::set<int32_t>& heroesInUse, bool enableLock);
    // The recipes the recipe selector lists: all of them, or, while the merge tutorial is
    // open and the zodiac mapping has the player's sign, only the recipe of that sign's hero.
    static std::vector<std::shared_ptr<HeroMergeData>> listedRecipes(
        const std::vector<std::shared_ptr<HeroMergeData>>& recipes, bool mergeTutorialOpen, const Value* zodiacHeroDict,
        int horoscopeCode);

    // A preview of the kind at level 1 without feeding, flagged dummy, whose active-skill
    // countdown is the max_countdown of its skill row (999 without one); none when the kind
    // has no hero row (logged).
    static std::shared_ptr<UserHero> previewHero(int heroId);

    // x of star i of n stars 18 wide, centred.
    static float starX(int n, int i);
    // "Lv. MAX" at the kind's maximum level, else "Lv. {level}".
    static std::string levelText(int level, int maxLevel);
};
