#pragma once
// Turns the player-state blocks of a server reply into the models the model store keeps,
// and into the two local map-progress files (MapExploration, MapCompletion).
//
// handleLoginUserData applies every block of a login-type reply's "i" object in a fixed
// order inside one guard: the first error is written to the engine's exception log and
// ends the pass (the steps already done stay done). It runs on a worker while the
// requesting routine waits; the notification settings alone are applied on the main
// thread one frame later.
//
// The single operations run on the main thread and have no guard: a missing block, or a
// block of the wrong type where the operation checks it, returns without effect; a bad
// element (not an object, a missing id, a number that does not parse) raises, for the
// calling request's parser to handle. Where a table gives two keys ("user_info", then
// "us"), the first one present is used.
//
// Blocks whose models consume their source (profile, heroes, teams, items) are left in the
// reply as emptied objects: a request parser that needs such a value reads it first.
#include <cstdint>
#include <memory>

#include "foundation/Value.h"
#include "net/InfoSlot.h"

class User;
class UserItem;
class UserHero;
class UserHeroTeam;
class UserFriend;
class UserSideMissionInfo;
class StarData;
class Reward;

class ResponseParserHelper {
public:
    static void handleLoginUserData(Value& requestInfo);

    // "user_info" / "us": replace.
    static void updateUserInfo(Value& sourceDict);
    // "user_item_list" / "ui": merge by user item id; a quantity of 0 or less removes.
    static void updateUserItem(Value& sourceDict);
    // "user_hero": merges that one hero (the new-hero check on); its user hero id, or -1
    // without the block. Adds "user_hero_list" to sourceDict.
    static int32_t updateUserHero(Value& sourceDict, bool checkNewHero);
    // "user_hero_list" / "uh": merge by user hero id, then every team refreshed. The
    // refreshed teams, or null without a hero block. The merge is built on a copy of the
    // stored list and stored only when every hero parsed, so a bad element changes nothing.
    static std::shared_ptr<ModelList<UserHeroTeam>> updateUserHeroes(Value& sourceDict, bool checkNewHero);
    static std::shared_ptr<ModelList<UserHeroTeam>> updateUserHeroes(Value& sourceDict,
                                                                     std::shared_ptr<ModelList<UserHero>>& updatedHeroList,
                                                                     bool checkNewHero);
    // "uf" / "user_friend_list": replace when saving; without saving the entries are
    // parsed at once and returned unstored. Null without the block.
    static std::shared_ptr<ModelList<UserFriend>> updateUserFriend(Value& sourceDict, bool save);
    // The list form: null for a null list.
    static std::shared_ptr<ModelList<UserFriend>> updateUserFriend(const Value* sourceList, bool save);
    // "uc" / "user_collected_hero_list": the hero ids join the seen-hero record.
    static void updateHeroCollection(Value& sourceDict);
    static void updateUserLuckyDrawInfo(Value& sourceDict);   // "ul": replace
    static void updateUserLoginBonusInfo(Value& sourceDict);  // "ub": replace
    // "ux": replace; the stored model, or null.
    static std::shared_ptr<UserSideMissionInfo> updateUserSideMissionInfo(Value& sourceDict);
    // "user_unlocked_theme_list" / "uu" (theme id to expiry): merge by theme id.
    static void updateUserUnlockedThemes(Value& sourceDict);
    // "tb" / "theme_bonus_list", "pr" / "promotion_list", "sp" / "shop_product_list": replace.
    static void updateThemeBonus(Value& sourceDict);
    static void updateThemeBonus(const Value* sourceList);
    static void updatePromotion(Value& sourceDict);
    static void updatePromotion(const Value* sourceList);
    static void updateShopProduct(Value& sourceDict);
    static void updateShopProduct(const Value* sourceList);
    // "st" / "star_list": merge by star id; never null (empty and nothing stored without
    // the block).
    static std::shared_ptr<ModelList<StarData>> updateSystemStarData(Value& sourceDict);
    // "lb" of the whole reply: the server address (https only) and, on a device without
    // one, the language.
    static void updateLoadBalancerInfo(Value& sourceDict);
    // "reward": a Reward over the block, whose profile, item and hero blocks update the
    // store. Null without a reward object (and then updatedHeroList is null too).
    static std::shared_ptr<Reward> updateReward(Value& sourceDict);
    static std::shared_ptr<Reward> updateReward(Value& sourceDict, std::shared_ptr<ModelList<UserHero>>& updatedHeroList);
};
