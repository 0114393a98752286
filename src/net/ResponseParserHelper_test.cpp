// The reply parser over real content rows: the login pass with every block, the merge
// rules of items, heroes, themes and stars, the map-progress files and the failure paths.
#include <gtest/gtest.h>

#include "HeroModelsFixture.h"
#include "foundation/Exceptions.h"
#include "foundation/LocalSettingData.h"
#include "foundation/UserDefaultGManager.h"
#include "net/HeroCollectionHelper.h"
#include "net/NetworkGManager.h"
#include "net/Promotion.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"
#include "net/ShopProduct.h"
#include "net/SpecialMission.h"
#include "net/StarData.h"
#include "net/StarBlocks_test.h"
#include "net/ThemeBonus.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserGameStatus.h"
#include "net/UserHeroTeam.h"
#include "net/UserItem.h"
#include "net/UserLoginBonusInfo.h"
#include "net/UserLuckyDrawInfo.h"
#include "net/UserSideMissionInfo.h"
#include "net/UserStarExtract.h"
#include "net/UserUnlockedTheme.h"
#include "platform/engine/Log.h"
#include "shell/NotificationGManager.h"

namespace {

using FileType = UserDefaultGManager::FileType;

// Number fields come in more than one form on purpose: "credit" is text while "coin" is a number,
// and "facebook_id" is text as well. A caller picks the account id to tell two profiles apart, as
// the reward test does with 88 against the default 77.
Value userBlock(int accountId = 77) {
    Value u = Value::parse(R"({
        "account_id": 77, "name": "Aster", "credit": "120", "coin": 5000, "level": 12, "exp": 340,
        "level_up_exp": 500, "energy": 3, "max_energy": 10, "energy_refill_ts": 4102444800,
        "power": 4, "max_power": 8, "power_refill_ts": 1700000000, "gender": 1, "zodiac": 5,
        "hero_limit": 60, "friend_limit": 30, "language": "en", "referral_code": "ABC123",
        "referral_count": 2, "referred": 1, "last_constellation_id": 3, "last_star_id": 0,
        "last_map_id": 41, "facebook_id": "0", "password": 1, "tutor_complete": 2,
        "tutor_step": 129, "payment": 0})");
    // Replaces the 77 written in the text above, so the parameter alone decides the id.
    u["account_id"] = accountId;
    return u;
}

// The quantity is the part the merge rules turn on: itemBlock(5, 0) asks for user item 5 to be
// removed, itemBlock(9, 2) adds or replaces user item 9.
Value itemBlock(int userItemId, int qty) {
    return Value{{"user_item_id", userItemId}, {"item_id", 5}, {"item_type", 1}, {"qty", qty}, {"extra", nullptr}};
}

// The leader is a nested hero object inside the friend entry. Only the account id varies, so two
// entries in one list can be told apart by it.
Value friendBlock(int accountId) {
    Value leader = Value{{"hero_id", 1001}, {"level", 10}, {"attack", 1000}, {"hp", 500}, {"critical", 40},
                         {"critical_chance", 0.53}, {"active_skill_level", 2}, {"active_skill_countdown", 9}};
    return Value{{"account_id", accountId}, {"last_active_ts", 4102444800LL}, {"name", "Vega"}, {"level", 30},
                 {"leader", leader}, {"friend_status", 1}};
}

// Keeps the list's order, because the merge tests check where a hero ends up and not just that it
// is there. A null list gives an empty vector, so a missing list fails the comparison instead of
// being dereferenced.
std::vector<int> ids(const std::shared_ptr<UserHeroList>& heroes) {
    std::vector<int> out;
    if (heroes)
        for (const auto& h : *heroes) out.push_back(h->userHeroId);
    return out;
}

class ParserTest : public HeroModelsTest {
protected:
    InfoController* store() { return InfoController::GetInstance(); }
    // The default of -1 lies outside the 0 to 100 range of stored percentages, so an absent map
    // differs from one stored as 0. The tests lean on this: map "3" must read 0 (written,
    // clamped), map "98" must read -1 (gone).
    float explored(const std::string& mapId) {
        return UserDefaultGManager::GetInstance()->Load<float>(mapId, FileType::MapExploration, -1.0f);
    }
    // An absent key and a stored false both read as false here, so this can show that a map is
    // completed or is not, but not whether its key exists.
    bool completed(const std::string& mapId) {
        return UserDefaultGManager::GetInstance()->Load<bool>(mapId, FileType::MapCompletion, false);
    }

    // A login "i" object with every block.
    static Value fullLogin() {
        // The keys are the two-letter ones of a login reply. Tests take this object as the good
        // state and spoil one block of it, so a change to any entry here can shift what those
        // tests prove.
        Value i = Value::object();
        i["us"] = userBlock();
        i["ui"] = Value::array({itemBlock(5, 3), itemBlock(7, 1)});
        // User hero ids 101 and 102 are the ones the team in "ut" names as leader and first
        // member. The login test looks up member 102 through the team, so these ids have to stay
        // in step.
        i["uh"] = Value::array({ownHero(101, 1001), ownHero(102, 1002)});
        i["ut"] = Value::parse(R"([{"user_hero_team_id": 1, "leader": 101, "member_1": 102}])");
        // Two games with different status values; the login test expects 55 to be the one kept,
        // which is both the first entry and the one with status 1.
        i["ug"] = Value::parse(R"([{"user_game_id": 55, "status": 1}, {"user_game_id": 56, "status": 0}])");
        i["uf"] = Value::array({friendBlock(9)});
        i["uc"] = Value::parse(R"([{"hero_id": 1001}, {"hero_id": 1003}])");
        i["se"] = starblocks::extraction(31, 21);
        // One type is a number and the other is text, and both must arrive: the login test expects
        // two receive types from this list.
        i["un"] = Value::parse(R"({"type": [1, "3"], "time_range": 2})");
        i["ul"] = Value::parse(R"({"draw_date": "2026-12-27", "max_draw_count": 3, "consecutive_day": 2, "today_draw_count": 1})");
        i["ub"] = Value::parse(R"({"last_claim_id": 4, "last_claim_ts": 1700000000})");
        i["ux"] = Value::parse(R"({"assign_ts": 1700000000, "count": 2, "difficulty": 1})");
        // Fractions become percentages and are clamped: 0.5 gives 50, 1.7 would be 170 and gives
        // 100, -0.2 would be -20 and gives 0. The third map id is text, to show that both forms of
        // id end up as the same kind of key.
        i["mp"] = Value::parse(R"([{"map_id": 1, "exploration": 0.5}, {"map_id": 2, "exploration": 1.7},
                                   {"map_id": "3", "exploration": -0.2}])");
        // Map 4 is in both progress lists, so the completed set has to be a union: 3, 4 and 5.
        i["tp"] = Value::parse(R"([{"progress": [3, 4]}, {"progress": [4, 5]}])");
        i["uu"] = Value::parse(R"({"12": 1800000000, "13": 1900000000})");
        // "bonus" is JSON held as text, and the 0.8 inside it is what the test reads back as the
        // event value. The second entry has an id that does not convert, which costs that entry
        // alone and not the whole list or the pass.
        i["tb"] = Value::parse(R"([{"theme_bonus_id": 7, "theme_id": 2, "type": 3, "bonus": "{\"x\":0.8}",
                                     "valid_from": null, "valid_to": "2030-01-01 00:00:00"},
                                    {"theme_bonus_id": "seven", "theme_id": 4, "type": 3, "bonus": "{}"}])");
        // Holds one theme id as a number and one as text, and one period that is an object next to
        // one that is not, so conversion and skipping are covered by a single block.
        i["ts"] = Value::parse(R"({"theme_id_list": [21, "22"],
                                   "period_list": [{"start": "10:00:00", "end": "11:00:00"}, 5]})");
        // A promotion entry carries every key; the optional ones may be null.
        i["pr"] = Value::parse(R"([{"promotion_id": 1, "title": "a", "description": null, "order": 1, "extra": null,
                                     "type": 1, "valid_weekday": null, "valid_from": null, "valid_to": null},
                                    {"promotion_id": 2, "title": "b", "description": null, "order": null,
                                     "extra": "{\"url\": \"https://a.test\"}", "type": 3, "valid_weekday": 0,
                                     "valid_from": null, "valid_to": null}])");
        // The requirement is JSON text naming an item, which is what makes the product count as
        // item priced. "extra" is present but null, and there is no "order" key; both are
        // accepted, and the shop product test builds its refused entries from this one.
        i["sp"] = Value::parse(R"([{"shop_product_id": 8, "type": 3, "name": "n", "description": "", "popup_type": 2,
                                   "reward": {}, "requirement": "{\"item\":{\"5\":1}}", "extra": null}])");
        // The second element has no star id. The star merge passes over it, so one star is stored
        // from two elements.
        i["st"] = Value::array({starblocks::star(21, 2), Value{{"no_star_id", 1}}});
        return i;
    }
};

TEST_F(ParserTest, LoginPassFillsEverySlotAndBothMapFiles) {
    // Plants a key in each map file that the login data does not mention. Both must be gone
    // afterwards, which shows that the files are replaced as a whole and not merged into.
    UserDefaultGManager::GetInstance()->Save(true, "99", FileType::MapCompletion);
    UserDefaultGManager::GetInstance()->Save(12.0f, "98", FileType::MapExploration);
    Value i = fullLogin();
    ResponseParserHelper::handleLoginUserData(i);
    // The pass catches its own errors, so a failure would not surface as an exception here. An
    // empty exception log is the sign that it ran to its end, and the dump names the cause if it
    // did not.
    EXPECT_FALSE(logs.contains("", engine::LogLevel::Exception)) << logs.dump();

    EXPECT_TRUE(store()->getInstanceInfo<LocalSettingData>());
    auto user = store()->getInstanceInfo<User>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->account_id, 77);
    auto items = store()->getInstanceInfo<UserItemList>();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 2u);
    EXPECT_EQ(ids(store()->getInstanceInfo<UserHeroList>()), (std::vector<int>{101, 102}));
    auto teams = store()->getInstanceInfo<UserHeroTeamList>();
    ASSERT_TRUE(teams && teams->size() == 1);
    EXPECT_EQ(teams->at(0)->teamHeroDict.at(UserHeroTeam::JobRoll::Member_1)->userHeroId, 102);
    ASSERT_TRUE(store()->getInstanceInfo<UserGameStatus>());
    EXPECT_EQ(store()->getInstanceInfo<UserGameStatus>()->userGameId, 55);
    ASSERT_TRUE(store()->getInstanceInfo<UserFriendList>());
    EXPECT_EQ(store()->getInstanceInfo<UserFriendList>()->at(0)->accountId, 9);
    EXPECT_EQ(HeroCollectionHelper::collectedHeroIds(), (std::vector<int32_t>{1001, 1003}));
    ASSERT_TRUE(store()->getInstanceInfo<UserStarExtract>());
    EXPECT_EQ(store()->getInstanceInfo<UserStarExtract>()->user_star_extract_id, 31);
    ASSERT_TRUE(store()->getInstanceInfo<UserLuckyDrawInfo>());
    EXPECT_EQ(store()->getInstanceInfo<UserLuckyDrawInfo>()->max_draw_count, 3);
    ASSERT_TRUE(store()->getInstanceInfo<UserLoginBonusInfo>());
    EXPECT_EQ(store()->getInstanceInfo<UserLoginBonusInfo>()->last_claim_id, 4);
    ASSERT_TRUE(store()->getInstanceInfo<UserSideMissionInfo>());
    auto themes = store()->getInstanceInfo<UserUnlockedThemeList>();
    ASSERT_TRUE(themes && themes->size() == 2);
    EXPECT_EQ(themes->at(1)->themeId, 13);
    EXPECT_EQ(themes->at(1)->expiry_ts, 1900000000);
    // The bonus whose id does not convert is left out (logged); the other is usable.
    auto bonuses = store()->getInstanceInfo<ModelList<ThemeBonus>>();
    ASSERT_TRUE(bonuses && bonuses->size() == 1);
    EXPECT_EQ(std::tuple(bonuses->at(0)->themeBonusId, bonuses->at(0)->themeId, bonuses->at(0)->type), std::tuple(7, 2, 3));
    EXPECT_FLOAT_EQ(bonuses->at(0)->eventValue, 0.8f);
    EXPECT_FALSE(bonuses->at(0)->validFrom);
    EXPECT_EQ(bonuses->at(0)->validTo, std::optional<std::string>("2030-01-01 00:00:00"));
    EXPECT_TRUE(logs.contains("A theme bonus is left out", engine::LogLevel::Error)) << logs.dump();
    // The schedule is read and its source dropped; the period that is no object is skipped.
    auto special = store()->getInstanceInfo<SpecialMission>();
    ASSERT_TRUE(special);
    EXPECT_FALSE(special->missionDict);
    EXPECT_EQ(special->theme_id_list, (std::optional<std::vector<int>>(std::vector<int>{21, 22})));
    ASSERT_TRUE(special->period_list && special->period_list->size() == 1);
    EXPECT_EQ((*special->period_list->at(0))["end"], "11:00:00");
    ASSERT_TRUE(store()->getInstanceInfo<ModelList<Promotion>>());
    EXPECT_EQ(store()->getInstanceInfo<ModelList<Promotion>>()->size(), 2u);
    auto products = store()->getInstanceInfo<ModelList<ShopProduct>>();
    ASSERT_TRUE(products && products->size() == 1);
    EXPECT_EQ(products->at(0)->product_ID, "8");
    EXPECT_TRUE(products->at(0)->isItemPriced());
    auto stars = store()->getInstanceInfo<ModelList<StarData>>();
    ASSERT_TRUE(stars && stars->size() == 1);
    EXPECT_EQ(stars->at(0)->starId, 21);

    // Map files: clamped percentages as floats, the completed maps' union, old keys gone.
    EXPECT_FLOAT_EQ(explored("1"), 50.0f);
    EXPECT_FLOAT_EQ(explored("2"), 100.0f);
    EXPECT_FLOAT_EQ(explored("3"), 0.0f);
    EXPECT_FLOAT_EQ(explored("98"), -1.0f);
    for (const char* key : {"3", "4", "5"}) EXPECT_TRUE(completed(key)) << key;
    EXPECT_FALSE(completed("99"));

    // The notification settings arrive one frame later, on the main thread.
    using RT = NotificationGManager::ReceiveType;
    auto* notes = NotificationGManager::GetInstance();
    // Read before any frame has run: the rest of the login data is already in the store at this
    // point, while the notification settings still hold their old value.
    EXPECT_EQ(notes->timeRange, NotificationGManager::ReceiveTimeRange::AnyTime);
    step(2);
    EXPECT_EQ(notes->timeRange, NotificationGManager::ReceiveTimeRange::DayTime_8_am_12_pm);
    EXPECT_EQ(notes->receiveTypeList, (std::vector<RT>{RT::STA_Full, RT::Constellation}));
    // The setting is also written to the device. The fallback is 0, so reading 2 can only come
    // from a stored value.
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<int>("notificationSetting_timeRange", FileType::UserDefault, 0), 2);

    // The consumed blocks are emptied in the reply.
    EXPECT_TRUE(i["us"].empty());
    // The list itself keeps its element; it is the hero object inside that has been emptied.
    EXPECT_TRUE(i["uh"][0].empty());
}

// A login reply without blocks must leave the models of an earlier login alone. The first pass
// fills the store, the second gets an empty object, and the comparison is by pointer: the same
// User object must still be there, while the settings cache must be a new one. Holding the old
// settings in a variable keeps that object alive, so the new one cannot reuse its address.
TEST_F(ParserTest, EmptyLoginDataReplacesOnlyTheSettingsCache) {
    Value i = fullLogin();
    ResponseParserHelper::handleLoginUserData(i);
    auto settings = store()->getInstanceInfo<LocalSettingData>();
    auto user = store()->getInstanceInfo<User>();
    Value empty = Value::object();
    ResponseParserHelper::handleLoginUserData(empty);
    EXPECT_NE(store()->getInstanceInfo<LocalSettingData>(), settings);
    EXPECT_EQ(store()->getInstanceInfo<User>(), user);
    EXPECT_EQ(ids(store()->getInstanceInfo<UserHeroList>()), (std::vector<int>{101, 102}));

    // An empty list is not the same as a missing block, yet it must not clear the stored status
    // either: game 55 from the first pass stays.
    Value emptyStatus{{"ug", Value::array()}};
    ResponseParserHelper::handleLoginUserData(emptyStatus);
    ASSERT_TRUE(store()->getInstanceInfo<UserGameStatus>());
    EXPECT_EQ(store()->getInstanceInfo<UserGameStatus>()->userGameId, 55);
}

TEST_F(ParserTest, LoginPassStopsAtTheFirstBadBlock) {
    // Each row spoils one block, and the three flags say how far the pass got. They also pin the
    // order of the steps: profile, then heroes, then map exploration, then unlocked themes, then
    // the special mission, with promotions after all of them. Moving a step in the parser changes
    // these flags.
    struct Case {
        const char* name;
        std::function<void(Value&)> spoil;
        bool userStored, explorationWritten, themesStored;
    } cases[] = {
        {"uh not a list", [](Value& i) { i["uh"] = Value::object(); }, true, false, false},
        {"map id twice",
         [](Value& i) { i["mp"] = Value::parse(R"([{"map_id": 1, "exploration": 0.1}, {"map_id": "1", "exploration": 0.2}])"); },
         true, false, false},
        {"exploration text", [](Value& i) { i["mp"][1]["exploration"] = "much"; }, true, false, false},
        {"ts a number", [](Value& i) { i["ts"] = 5; }, true, true, true},
    };
    // In the duplicate row, 1 and "1" name the same map and are refused. In the text row, entry 0
    // is good and entry 1 is bad, yet map "1" must stay unwritten: the exploration file is saved
    // only once every entry has been read.
    for (const auto& c : cases) {
        // Both resets are needed. The models live in the store and the exploration values in a
        // separate settings file, so a value left by one row would make the next one look as if
        // its step had run.
        store()->resetInfoController();
        UserDefaultGManager::GetInstance()->SaveMapExploration(Value::object());
        Value i = fullLogin();
        c.spoil(i);
        logs.clear();
        ResponseParserHelper::handleLoginUserData(i);
        EXPECT_TRUE(logs.contains("The login data could not be applied", engine::LogLevel::Exception)) << c.name;
        EXPECT_EQ(bool(store()->getInstanceInfo<User>()), c.userStored) << c.name;
        EXPECT_EQ(explored("1") >= 0, c.explorationWritten) << c.name;
        EXPECT_EQ(bool(store()->getInstanceInfo<UserUnlockedThemeList>()), c.themesStored) << c.name;
        EXPECT_FALSE(store()->getInstanceInfo<ModelList<Promotion>>()) << c.name;  // after every spoiled step
    }
}

TEST_F(ParserTest, ShopProductListWithABadTypeIsRefusedWholeAndTheStoredListStays) {
    Value i = fullLogin();
    ResponseParserHelper::handleLoginUserData(i);
    auto before = store()->getInstanceInfo<ModelList<ShopProduct>>();
    ASSERT_TRUE(before && before->size() == 1);
    // Each change turns the accepted entry of fullLogin into a refused one. The contrasts matter:
    // a null "extra" is accepted but a missing one is not, a missing "order" is accepted but one
    // that does not convert is not, and "requirement" may not be null.
    struct Case {
        const char* name;
        std::function<void(Value&)> spoil;
    } cases[] = {
        {"a type that is neither member nor number", [](Value& e) { e["type"] = "Gem"; }},
        {"a popup type that is neither member nor number", [](Value& e) { e["popup_type"] = "Cash"; }},
        {"an order that does not convert", [](Value& e) { e["order"] = "first"; }},
        {"no name", [](Value& e) { e.erase("name"); }},
        {"no extra", [](Value& e) { e.erase("extra"); }},
        {"a null requirement", [](Value& e) { e["requirement"] = nullptr; }},
    };
    for (const auto& c : cases) {
        Value next = fullLogin();
        // The good entry is copied before the spoiling and gets id 9, so it differs from the
        // stored product 8. It stands first in the list: if entries were stored as they were read,
        // product 9 would show up in the store.
        Value good = next["sp"][0];
        good["shop_product_id"] = 9;
        Value bad = good;
        c.spoil(bad);
        next["sp"] = Value::array({good, bad});
        logs.clear();
        ResponseParserHelper::handleLoginUserData(next);
        EXPECT_EQ(logs.count("The login data could not be applied", engine::LogLevel::Exception), 1) << c.name;
        auto after = store()->getInstanceInfo<ModelList<ShopProduct>>();
        // Compares pointers, so even an equal list built anew would fail: the stored list must not
        // be touched at all.
        EXPECT_EQ(after, before) << c.name << ": the list stored before stays";
        EXPECT_EQ(after->at(0)->product_ID, "8") << c.name;
    }
}

TEST_F(ParserTest, ItemMerge) {
    Value first{{"ui", Value::array({itemBlock(5, 3), itemBlock(7, 1)})}};
    ResponseParserHelper::updateUserItem(first);
    // Carries both keys. "user_item_list" comes first and wins, so the quantity 50 under "ui" is
    // ignored and item 7 keeps its 1. Item 5 has quantity 0 and is removed, item 9 is appended,
    // which leaves 7 and 9 in that order.
    Value block{{"user_item_list", Value::array({itemBlock(5, 0), itemBlock(9, 2)})},
                {"ui", Value::array({itemBlock(7, 50)})}};
    ResponseParserHelper::updateUserItem(block);
    auto items = store()->getInstanceInfo<UserItemList>();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ(items->at(0)->userItemId, 7);
    EXPECT_EQ(items->at(0)->qty, 1);
    EXPECT_EQ(items->at(1)->userItemId, 9);
    EXPECT_EQ(items->at(1)->qty, 2);

    // An element without its other keys raises, and the stored list must be the same object as
    // before. A block that is not a list, tried next, returns quietly instead.
    Value bad{{"ui", Value::array({Value{{"user_item_id", 7}}})}};
    EXPECT_THROW(ResponseParserHelper::updateUserItem(bad), KeyNotFoundException);
    EXPECT_EQ(store()->getInstanceInfo<UserItemList>(), items);
    Value notList{{"ui", 3}};
    ResponseParserHelper::updateUserItem(notList);
    EXPECT_EQ(store()->getInstanceInfo<UserItemList>(), items);
}

TEST_F(ParserTest, HeroMergeReplacesAppendsMarksAndRefreshesTeams) {
    // The seen-hero record is emptied first so that it holds nothing from other tests when hero
    // 1003 is met.
    HeroCollectionHelper::Clear();
    storeHeroes({ownHero(11, 1001), ownHero(12, 1001), ownHero(13, 1002)});
    auto teams = std::make_shared<UserHeroTeamList>();
    auto team = std::make_shared<UserHeroTeam>();
    // The team names its heroes by user hero id only. It has to be in the store before the merge,
    // since the merge refreshes the stored teams from the merged heroes.
    team->teamDict = std::make_shared<Value>(Value::parse(R"({"user_hero_team_id": 1, "leader": 12, "member_1": 11})"));
    teams->push_back(team);
    store()->setInstanceInfo(teams);

    Value changed = ownHero(12, 1001, 25);
    Value block{{"uh", Value::array({changed, ownHero(14, 1003), ownHero(15, 1003)})}};
    std::shared_ptr<UserHeroList> updated;
    auto refreshed = ResponseParserHelper::updateUserHeroes(block, updated, true);
    auto heroes = store()->getInstanceInfo<UserHeroList>();
    // A replaced hero leaves its old place and joins the end with the new ones: 11, 12, 13 with
    // 12, 14, 15 coming in gives 11, 13, 12, 14, 15. Code that keeps an index into the hero list
    // cannot rely on it after a merge.
    EXPECT_EQ(ids(heroes), (std::vector<int>{11, 13, 12, 14, 15}));
    EXPECT_EQ(ids(updated), (std::vector<int>{12, 14, 15}));
    EXPECT_FALSE(heroes->at(2)->isNew);
    EXPECT_TRUE(heroes->at(3)->isNew);
    EXPECT_EQ(heroes->at(2)->level, 25);
    auto seen = HeroCollectionHelper::collectedHeroIds();
    // Heroes 14 and 15 are two copies of hero 1003, which must be recorded once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1003), 1);
    ASSERT_TRUE(refreshed && refreshed->size() == 1);
    // Level 25 shows that the team now points to the hero that came in and not to the replaced
    // one.
    EXPECT_EQ(refreshed->at(0)->teamHeroDict.at(UserHeroTeam::JobRoll::Leader)->level, 25);
    EXPECT_EQ(store()->getInstanceInfo<UserHeroTeamList>(), refreshed);

    // A malformed element changes nothing: the stored list, its heroes and the record stay.
    Value bad{{"user_hero_list", Value::array({ownHero(16, 1002), Value{{"user_hero_id", 17}, {"hero_id", 1001}}})}};
    EXPECT_ANY_THROW(ResponseParserHelper::updateUserHeroes(bad, true));
    EXPECT_EQ(store()->getInstanceInfo<UserHeroList>(), heroes);
    EXPECT_EQ(ids(heroes), (std::vector<int>{11, 13, 12, 14, 15}));
    Value noHeroes{{"coin", 1}, {"uh", "x"}};
    EXPECT_EQ(ResponseParserHelper::updateUserHeroes(noHeroes, false), nullptr);
}

// A hero reply whose whole skill list of one kind is unusable: the hero is stored with its
// other parts and its other kind of skill, has no skill of that kind, and the error is logged.
TEST_F(ParserTest, AHeroWhoseSkillListIsUnusableKeepsTheRestAndTheErrorIsLogged) {
    // Written as text and not as a parsed list, because that is the form in which a skill list
    // arrives in "extra".
    const Value leaderList =
        R"([{"skill_id":7,"id":1,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{"AtkChange":{}}}])";
    const Value activeList = R"([{"target":"EnemyTeam","effect":{"MakeDamage":{}}}])";
    // "logged" is the middle part of the expected message, joined to the kind and the hero id
    // further down, so its leading space counts.
    struct Case {
        const char* name;
        bool leader;  // which kind carries the hostile value
        Value extra;
        const char* logged;  // null: a usable list, nothing logged
    };
    // There are two errors to tell apart. A number, null, true or text that does not parse is "not
    // JSON text"; text that parses to something else than a list, or an object already decoded, is
    // "not a list". So the number 7 gives the first and the text "5" gives the second.
    const Case cases[] = {
        {"a usable list", true, leaderList, nullptr},
        {"leader: text that is no JSON", true, "not json", " is not JSON text"},
        {"leader: empty text", true, "", " is not JSON text"},
        {"leader: null", true, nullptr, " is not JSON text"},
        {"leader: a number", true, 7, " is not JSON text"},
        {"leader: an object as text", true, R"({"id":1,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{}})",
         " is not a list"},
        {"leader: a number as text", true, "5", " is not a list"},
        {"leader: a decoded object", true, Value{{"id", 1}}, " is not a list"},
        {"active: text that is no JSON", false, "[{\"target\":", " is not JSON text"},
        {"active: a decoded object", false, Value{{"target", "EnemyTeam"}}, " is not a list"},
        {"active: true", false, true, " is not JSON text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row from hero 11 alone; otherwise hero 40 of the row before would still be
        // stored.
        storeHeroes({ownHero(11, 1001)});
        Value hero = ownHero(40, 1002);
        // Only the kind under test gets the unusable value. The other kind gets its good list, so
        // a size of 1 there shows that one bad list does not cost the hero its other skills.
        hero["leader_skill"] = Value{{"extra", c.leader ? c.extra : leaderList}};
        hero["active_skill"] = Value{{"name", "Blaze"}, {"description", "Burns"}, {"extra", c.leader ? activeList : c.extra}};
        Value block{{"user_hero_list", Value::array({hero})}};
        logs.clear();
        ResponseParserHelper::updateUserHeroes(block, false);
        auto heroes = store()->getInstanceInfo<UserHeroList>();
        ASSERT_EQ(ids(heroes), (std::vector<int>{11, 40}));
        const auto& h = heroes->at(1);
        EXPECT_EQ(h->level, 10);
        EXPECT_EQ(h->activeSkillName, "Blaze");
        // An unusable list still leaves an empty list and not a null one, so code that walks the
        // skills needs no extra case.
        ASSERT_TRUE(h->leaderSkillDataList);
        ASSERT_TRUE(h->activeSkillDataList);
        const bool leaderBad = c.logged && c.leader, activeBad = c.logged && !c.leader;
        EXPECT_EQ(h->leaderSkillDataList->size(), leaderBad ? 0u : 1u);
        EXPECT_EQ(h->activeSkillDataList->size(), activeBad ? 0u : 1u);
        if (c.logged) {
            const std::string kind = c.leader ? "leader" : "active";
            EXPECT_TRUE(logs.contains("The " + kind + " skill \"extra\" of user hero 40" + c.logged + "; the hero has no " +
                                          kind + " skill",
                                      engine::LogLevel::Error))
                << logs.dump();
            // Exactly one error, so the same bad list is not reported twice and the good one is
            // not reported at all.
            EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 1) << logs.dump();
        } else {
            EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
        }
    }
}

TEST_F(ParserTest, OneHeroMergeAndItsId) {
    storeHeroes({ownHero(11, 1001)});
    Value none = Value::object();
    EXPECT_EQ(ResponseParserHelper::updateUserHero(none, true), -1);
    Value one{{"user_hero", ownHero(20, 1002)}};
    EXPECT_EQ(ResponseParserHelper::updateUserHero(one, false), 20);
    EXPECT_EQ(ids(store()->getInstanceInfo<UserHeroList>()), (std::vector<int>{11, 20}));
    // The single hero is handed on as a list under this key, so the reply object is changed by the
    // call.
    EXPECT_TRUE(one.contains("user_hero_list"));
    auto seen = HeroCollectionHelper::collectedHeroIds();
    EXPECT_NE(std::find(seen.begin(), seen.end(), 1002), seen.end());  // the check is on whatever the flag says
}

TEST_F(ParserTest, ThemesStarsAndReplacedLists) {
    Value first{{"uu", Value::parse(R"({"12": 100, "13": 200})")}};
    ResponseParserHelper::updateUserUnlockedThemes(first);
    // Theme 12 takes the new expiry 900 and keeps its place at the front, unlike a replaced hero,
    // which moves to the end. Theme 13 is not mentioned and keeps 200.
    Value later{{"uu", Value::parse(R"({"12": 900})")}};
    ResponseParserHelper::updateUserUnlockedThemes(later);
    auto themes = store()->getInstanceInfo<UserUnlockedThemeList>();
    ASSERT_EQ(themes->size(), 2u);
    EXPECT_EQ(themes->at(0)->themeId, 12);
    EXPECT_EQ(themes->at(0)->expiry_ts, 900);
    EXPECT_EQ(themes->at(1)->expiry_ts, 200);

    auto rated = [](int id, int rate) {
        Value b = starblocks::star(id, 1);
        b["rate"] = rate;
        return b;
    };
    Value stars{{"st", Value::array({rated(1, 1), rated(2, 2)})}};
    ResponseParserHelper::updateSystemStarData(stars);
    // Star 2 goes from rate 2 to 3, the object without a star id is skipped and star 3 is added,
    // so two stored stars and three elements make three stars. Star 1 keeps its rate.
    Value more{{"star_list", Value::array({rated(2, 3), Value{{"x", 1}}, rated(3, 1)})}};
    auto list = ResponseParserHelper::updateSystemStarData(more);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->at(1)->rate, 3);
    EXPECT_EQ(list->at(0)->rate, 1);
    Value nothing = Value::object();
    auto empty = ResponseParserHelper::updateSystemStarData(nothing);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // The empty list returned above is only a return value; the three stored stars stay.
    EXPECT_EQ(store()->getInstanceInfo<ModelList<StarData>>()->size(), 3u);

    // Not every operation treats a wrong type alike: here a number raises, while the item merge
    // ignores one.
    Value notList{{"pr", 4}};
    EXPECT_THROW(ResponseParserHelper::updatePromotion(notList), InvalidCastException);
    Value friends{{"user_friend_list", Value::array({friendBlock(3), friendBlock(4)})}};
    auto unsaved = ResponseParserHelper::updateUserFriend(friends, false);
    ASSERT_TRUE(unsaved && unsaved->size() == 2);
    EXPECT_EQ(unsaved->at(1)->accountId, 4);
    EXPECT_FALSE(store()->getInstanceInfo<UserFriendList>());
    // Asks for saving, but a null list still gives null. The cast spells out that the list form is
    // meant.
    EXPECT_FALSE(ResponseParserHelper::updateUserFriend(static_cast<const Value*>(nullptr), true));
}

TEST_F(ParserTest, LoadBalancerAddressAndLanguage) {
    auto* settings = UserDefaultGManager::GetInstance();
    Value reply{{"lb", Value{{"url", "https://lb.example.test:8443"}, {"lang", "ja"}}}};
    ResponseParserHelper::updateLoadBalancerInfo(reply);
    EXPECT_EQ(QB_Setting::APP_SERVER_URL(), "https://lb.example.test:8443");
    EXPECT_EQ(settings->Load<std::string>("language", FileType::GlobalDefault, ""), "ja");

    // The same kind of reply a second time: the address follows it, but the language does not,
    // because the device has one by now.
    Value again{{"lb", Value{{"url", "https://other.example.test"}, {"lang", "en"}}}};
    ResponseParserHelper::updateLoadBalancerInfo(again);
    EXPECT_EQ(QB_Setting::APP_SERVER_URL(), "https://other.example.test");
    EXPECT_EQ(settings->Load<std::string>("language", FileType::GlobalDefault, ""), "ja");  // never overwritten

    Value plain{{"lb", Value{{"url", "http://plain.example.test"}}}};
    ResponseParserHelper::updateLoadBalancerInfo(plain);
    EXPECT_EQ(QB_Setting::APP_SERVER_URL(), "https://other.example.test");
    EXPECT_TRUE(logs.contains("not an https address", engine::LogLevel::Error));

    // A null block counts as absent and does nothing, whereas a block of another wrong type
    // raises.
    Value nullLb{{"lb", nullptr}};
    ResponseParserHelper::updateLoadBalancerInfo(nullLb);
    Value badLb{{"lb", "x"}};
    EXPECT_THROW(ResponseParserHelper::updateLoadBalancerInfo(badLb), InvalidCastException);
}

// The load balancer's address is judged by the same check that every later post makes: an
// address taken is one the transport posts to, a refused one is logged and the current one
// kept, so the player is never cut off.
TEST_F(ParserTest, TheLoadBalancerAddressPassesTheSameCheckAsEveryPost) {
    const std::string current = "https://current.example.test";
    struct Case {
        std::string url;
        bool taken;
    };
    // The refused rows each break one part of an address: user information before the host, even
    // when empty; a port that is missing after its colon or is not a number; an empty host; a
    // scheme other than https. The scheme is compared without regard to case, so "HTTPS" is taken.
    const Case cases[] = {
        {"https://lb.example.test:8443", true},
        {"https://10.0.0.7", true},
        {"https://[::1]:443", true},
        {"HTTPS://upper.example.test", true},
        {"https://user:pw@lb.example.test:8443", false},
        {"https://@lb.example.test", false},
        {"https://lb.example.test:port", false},
        {"https://lb.example.test:", false},
        {"https://:8443", false},
        {"https://", false},
        {"https:///path", false},
        {"http://plain.example.test", false},
        {"ftp://lb.example.test", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Puts the known address back for each row, so an address taken by the row before cannot
        // pass for the one that should have been kept.
        QB_Setting::setAPP_SERVER_URL(current);
        logs.clear();
        Value reply{{"lb", Value{{"url", c.url}}}};
        ResponseParserHelper::updateLoadBalancerInfo(reply);
        EXPECT_EQ(QB_Setting::APP_SERVER_URL(), c.taken ? c.url : current);
        // Holds for taken and refused rows alike: whatever the reply said, the address in force
        // afterwards is one that can be posted to.
        EXPECT_TRUE(NetworkGManager::isSecureAddress(QB_Setting::APP_SERVER_API_URL()));
        EXPECT_EQ(logs.contains("not an https address", engine::LogLevel::Error), !c.taken);
    }
}

TEST_F(ParserTest, RewardAppliesItsBlocksAndKeepsItsKeys) {
    storeHeroes({ownHero(11, 1001)});
    Value reply{{"reward", Value{{"coin", 50}, {"user_info", userBlock(88)},
                                 {"user_hero_list", Value::array({ownHero(30, 1002)})}}}};
    std::shared_ptr<UserHeroList> heroes;
    auto reward = ResponseParserHelper::updateReward(reply, heroes);
    ASSERT_TRUE(reward);
    EXPECT_EQ(store()->getInstanceInfo<User>()->account_id, 88);
    EXPECT_EQ(ids(heroes), (std::vector<int>{30}));
    EXPECT_EQ(ids(store()->getInstanceInfo<UserHeroList>()), (std::vector<int>{11, 30}));
    ASSERT_TRUE(reward->rewardDict->contains("user_info"));
    // The profile was consumed by the User model, so its key stays in the reward with an emptied
    // object. A screen can still see that the reward had a profile, but must read the profile's
    // values from the store.
    EXPECT_TRUE((*reward->rewardDict)["user_info"].empty());
    EXPECT_EQ((*reward->rewardDict)["coin"], 50);

    Value coinsOnly{{"reward", Value{{"coin", 5}}}};
    // Passes the list filled by the first reward on purpose. It must be overwritten: empty for a
    // reward without heroes, null when there is no reward object, so a caller can tell the two
    // apart and sees nothing left from an earlier call.
    ResponseParserHelper::updateReward(coinsOnly, heroes);
    ASSERT_TRUE(heroes);
    EXPECT_TRUE(heroes->empty());
    Value noReward{{"reward", 3}};
    EXPECT_FALSE(ResponseParserHelper::updateReward(noReward, heroes));
    EXPECT_FALSE(heroes);
}

}  // namespace
