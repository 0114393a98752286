#pragma once
// One bundle of things the server grants or promises: credit, coins, experience, energy,
// power, raised limits, items, heroes, merge heroes and active-skill experience. It wraps
// the server's dictionary (shared, never copied on assignment) and gives typed reads of it
// and a merge of two bundles. It never applies itself to the player's state.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"

namespace gui {
class UIAtlas;
class UISprite;
}  // namespace gui

class Reward {
public:
    using OnClaimRewardSuccessCallBack = std::function<void()>;

    static inline const std::string kCredit = "credit";
    static inline const std::string kCoin = "coin";
    static inline const std::string kExp = "exp";
    static inline const std::string kEnergy = "energy";
    static inline const std::string kPower = "power";
    static inline const std::string kFriendLimit = "friend_limit";
    static inline const std::string kHeroLimit = "hero_limit";
    static inline const std::string kItem = "item";
    static inline const std::string kHero = "hero";
    static inline const std::string kMergeHero = "merge_hero";
    static inline const std::string kHeroActiveSkillExp = "hero_active_skill_exp";

    Reward() : rewardDict(std::make_shared<Value>(Value::object())) {}
    explicit Reward(std::shared_ptr<Value> dict) : rewardDict(std::move(dict)) {}
    // A reward over an object value, or over a text holding a JSON object; none otherwise.
    static std::shared_ptr<Reward> fromObjectOrText(const Value& v);

    // The bundle's content; assigning makes the bundle use that dictionary itself.
    std::shared_ptr<Value> rewardDict;
    // Run once by the claim animation after the top bar was refreshed. Not saved.
    OnClaimRewardSuccessCallBack OnClaimRewardSuccessCallback;

    // True and the amount when the dictionary holds the key; false and 0 otherwise. A value
    // whose text is not a 32-bit integer raises the conversion error.
    bool TryGetCredit(int32_t& amount) const { return tryGetInt(kCredit, amount); }
    bool TryGetCoin(int32_t& amount) const { return tryGetInt(kCoin, amount); }
    bool TryGetExp(int32_t& amount) const { return tryGetInt(kExp, amount); }
    bool TryGetEnergy(int32_t& amount) const { return tryGetInt(kEnergy, amount); }
    bool TryGetPower(int32_t& amount) const { return tryGetInt(kPower, amount); }
    bool TryGetFriendLimit(int32_t& amount) const { return tryGetInt(kFriendLimit, amount); }
    bool TryGetHeroLimit(int32_t& amount) const { return tryGetInt(kHeroLimit, amount); }
    // The raw "merge_hero" list (none when the value is not a list); false without the key.
    bool TryGetMergeHero(std::optional<Value>& mergeHeroList) const;
    // Hero id to experience; false and none without the key; a value that is not an object
    // raises InvalidOperationException.
    bool TryGetHeroActiveSkill(std::optional<std::map<int32_t, int32_t>>& heroExp) const;

    // The item rows (of the stored settings cache) with their quantities, in the object's
    // order; an id without a row is logged ("Item {0} not found") and left out. False and
    // none without "item".
    bool TryGetItem(std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>>& items) const;
    // One hero row (of the stored settings cache) per entry of "hero"; an id without a row is
    // logged and left out.
    bool TryGetHero(std::optional<std::vector<std::shared_ptr<HeroData>>>& heroes) const;

    // This bundle now also holds the other's amounts, items and heroes (a deep copy of them).
    void addReward(const std::shared_ptr<Reward>& reward);
    void addReward(const Reward& reward);
    // True when the bundle would show as several things (more than one key, item, hero or
    // merge hero).
    bool ContainMultipleRewards() const;

    // The one icon and quantity text that stand for the whole bundle in a list cell: sets the
    // atlas on icon (mailAtlas or icon1Atlas by kind; heroes and merge heroes find theirs by
    // sprite name through the atlas manager) and gives the sprite name and "x{n}" (or the
    // localised upper limit and "+n" for raised limits). False, with nothing changed, when
    // the bundle holds nothing shown this way (experience, power or skill experience alone).
    bool TryGetInfo(gui::UIAtlas* mailAtlas, gui::UIAtlas* icon1Atlas, gui::UISprite* icon, std::string& spriteName,
                    std::string& qty) const;

    static const MemberTable<Reward>& members();

private:
    bool tryGetInt(const std::string& key, int32_t& amount) const;
};
