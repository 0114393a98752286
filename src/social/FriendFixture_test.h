#pragma once
// Shared by the friend tests: hero content rows (fire, water, wood, thunder and one of an
// unlisted type), the friend screens' texts, the stored friend-limit product, players as
// the server sends them, and rows read in the order their grid laid them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/HeroData.h"
#include "net/ShopProduct.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/Transform.h"
#include "social/SocialFixture_test.h"
#include "ui/LayerController.h"
#include "ui/UIBetterGrid.h"

namespace friendtest {

inline const char* kFriendTexts =
    "KEY,en\n"
    "[[common_filter_fire]],Fire\n"
    "[[common_filter_water]],Water\n"
    "[[common_filter_wood]],Wood\n"
    "[[common_filter_thunder]],Thunder\n"
    "[[common_remove]],Remove\n"
    "[[common_confirm]],OK\n"
    "[[common_cancel]],Withdraw\n"
    "[[common_delete]],Reject\n"
    "[[common_cancel_button]],Cancel\n"
    "[[common_add_friend]],Add {0} as a friend?\n"
    "[[common_confirm_add_friend]],Invite {0}?\n"
    "[[common_current_friend_amount]],Friends\n"
    "[[popup_remove_friend]],Remove\n"
    "[[popup_cancel_invited_friend]],Withdraw the invitation?\n"
    "[[popup_fill_in_friend_id]],Please fill in a friend's id\n"
    "[[popup_id_not_found]],No player has this id\n"
    "[[popup_reach_fd_limit]],The friend list cannot grow further\n"
    "[[popup_buy_fd_limit]],Buy {1} slots for {0}?\n"
    "[[popup_buy_exceed_fd_limit]],Your list is full: {1} more for {0}?\n"
    "[[popup_buy_quorvel]],You need {0} crystals\n"
    "[[popup_buy_success]],Bought\n"
    "[[popup_try_again_later]],Try again later\n";

// Content rows: hero 1 fire, 2 water, 3 wood, 4 thunder (types 1-4 in that order), 5 fire
// of type 9 (no listed type); each with maximum level 50, maximum critical chance 0.5 and
// an active skill.
inline void storeHeroRows(LocalSettingData& settings) {
    settings.heroDataList = std::make_shared<std::vector<std::shared_ptr<HeroData>>>();
    const int rows[][3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 1, 9}};
    for (const auto& r : rows) {
        auto h = std::make_shared<HeroData>();
        h->hero_id = r[0];
        h->element = r[1];
        h->type = r[2];
        h->rarity = r[0];
        h->asset_key = "hero_00" + std::to_string(r[0]);
        h->max_level = 50;
        h->max_critical_chance = 0.5f;
        h->active_skill_id = 7;
        h->real_element = Element(h->element);
        settings.heroDataList->push_back(h);
    }
}

// A player entry as the server sends it; leaderHero 0 sends no leader (null).
inline Value friendEntry(int accountId, const std::string& name, int status, int64_t lastActive = 1000, int level = 10,
                         int leaderHero = 1, int leaderLevel = 20, int countdown = 3) {
    Value leader = nullptr;
    if (leaderHero != 0)
        leader = Value{{"hero_id", leaderHero}, {"level", leaderLevel}, {"attack", 100}, {"hp", 200}, {"critical", 30},
                       {"critical_chance", 0.25}, {"active_skill_level", 1}, {"active_skill_countdown", countdown}};
    return Value{{"account_id", accountId}, {"name", name}, {"level", level}, {"last_active_ts", lastActive},
                 {"friend_status", status}, {"leader", leader}};
}

// The same as the client's model, read through its own init.
inline std::shared_ptr<UserFriend> friendModel(const Value& entry) {
    auto f = std::make_shared<UserFriend>();
    f->userFriendDataDict = std::make_shared<Value>(entry);
    f->init(true);
    return f;
}

inline qbtest::CannedReply friendListReply(const std::vector<Value>& entries, int requestDot = 0) {
    Value list = Value::array();
    for (const auto& e : entries) list.push_back(e);
    return qbtest::GameServer::ok(
        qbtest::GameServer::success(Value{{"i", {{"uf", list}}}, {"notice", {{"m", 0}, {"a", 0}, {"q", 0}, {"c", 0}, {"f", requestDot}}}}));
}

// The grid's children in the order its last layout placed them (top first).
inline std::vector<engine::Transform*> laidOut(const UIBetterGrid* grid) {
    std::vector<engine::Transform*> rows(grid->transform()->children().begin(), grid->transform()->children().end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](engine::Transform* a, engine::Transform* b) { return a->localPosition().y > b->localPosition().y; });
    return rows;
}

class FriendTest : public socialtest::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        gui::Localization::loadCSV(std::string(socialtest::kSocialTexts) + std::string(kFriendTexts).substr(7));
        storeHeroRows(*settings);
        settings->maxFriendLimit = 100;
        user->account_id = 777;
        user->friend_limit = 30;
        user->credit = 100;
        auto product = std::make_shared<ShopProduct>();
        product->productDict = std::make_shared<Value>(
            Value{{"shop_product_id", "1"}, {"type", 1}, {"name", "[[shop_friend_limit]]"}, {"description", ""},
                  {"popup_type", 1}, {"requirement", R"({"credit":10})"}, {"reward", {{"friend_limit", 5}}},
                  {"extra", nullptr}});
        auto products = std::make_shared<ModelList<ShopProduct>>();
        products->push_back(product);
        InfoController::GetInstance()->setInstanceInfo(products);
        LayerController::GetInstance()->init();
    }
    void TearDown() override {
        if (HasFailure()) std::cerr << logs.dump();
        SocialTest::TearDown();
    }
    // Friend entries 1..n (accounts 1001...), all friends.
    static std::vector<Value> friends(int n, int firstId = 1001) {
        std::vector<Value> out;
        for (int i = 0; i < n; ++i)
            out.push_back(friendEntry(firstId + i, "P" + std::to_string(i), 1, 1000 + i, 10, 1 + i % 4));
        return out;
    }
    std::string requestField(const std::string& route, const std::string& field, size_t index = 0) const {
        auto all = requestsOn(route);
        return index < all.size() ? all[index].field(field) : std::string("<no request>");
    }
};

}  // namespace friendtest
