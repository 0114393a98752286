/*
 * Prepares the world a mail or referral screen test runs in and offers the helpers to drive it.
 * SetUp fills InfoController with the player, settings, tutorial and notice objects and builds a
 * lobby that open() hands to each screen through its Info object. A test usually queues server
 * replies made by mail, gift and page, opens a screen from its template, then uses waitFor and
 * settle to let requests and animations run. The user, settings and lobby members stay reachable,
 * so a test can adjust them before opening a screen.
 */
#pragma once
// Shared by the mail and referral screen tests: the loopback game server, a UI root, the
// texts, a stored player, game settings (energy cap, item rows, horoscope switch) and
// tutorial progress, a lobby controller with a top bar, and the screens built from their
// own templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/Notice.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace socialtest {

// The first row names the key column and the language column. Texts with {0} expect one value to
// be filled in.
inline const char* kSocialTexts =
    "KEY,en\n"
    "[[common_last_login_minute]],m\n"
    "[[common_last_login_time]],h\n"
    "[[common_last_login_date]],d\n"
    "[[popup_title]],Notice\n"
    "[[popup_energy_limit]],Energy cannot exceed {0}\n"
    "[[popup_delete_message]],Delete this message?\n"
    "[[popup_remove_all_msg]],Delete all read messages?\n"
    "[[popup_fill_referral_code]],Please fill in a code\n"
    "[[popup_referral_success]],Referral accepted\n"
    "[[popup_referral_code_success]],Code redeemed\n"
    "[[common_referral_success_count]],{0} friends joined\n"
    "[[common_claim_reward]],Claim\n"
    "[[common_claimed_reward]],Claimed\n"
    "[[common_mail]],Mail\n"
    "[[mail_gift_title]],A gift for you\n"
    "[[mail_a]],Hello\n"
    "[[mail_b]],friend\n"
    "[[common_horoscope_info_title]],Your stars\n"
    "[[horoscope_today]],A fine day\n";

// One message block as the server sends it.
inline Value mail(int id, const std::string& type, int status = 1, const std::string& extra = "", int64_t ts = 1700000000,
                  const std::string& title = "Hi", const std::string& content = "Text") {
    Value m{{"user_message_id", id}, {"type", type}, {"status", status}, {"title", title}, {"content", content},
            {"message_ts", ts}};
    // An empty extra leaves the field out of the block altogether, which is a different case for
    // the reader than a field holding an empty string.
    if (!extra.empty()) m["extra"] = extra;
    return m;
}
// The extra field is JSON kept as text inside the message, not a nested object. With the defaults,
// gift(3) yields the string {"reward":{"coin":10}} and status 2, where mail defaults to status 1.
// The reward argument must itself be valid JSON.
inline Value gift(int id, const std::string& reward = R"({"coin":10})", int status = 2) {
    return mail(id, "Gift", status, std::string(R"({"reward":)") + reward + "}");
}
// Wraps the blocks in the reply shape i -> ml, keeping their order. Starting from Value::array()
// makes an empty vector an empty list and not a null.
inline qbtest::CannedReply page(const std::vector<Value>& messages) {
    Value list = Value::array();
    for (const auto& m : messages) list.push_back(m);
    return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"ml", list}}}}));
}

class SocialTest : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        // The base goes first, because the server used at the end of this method belongs to it.
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::loadCSV(kSocialTexts);
        user = std::make_shared<User>();
        user->energy = 20;
        user->coin = 100;
        user->referral_code = "AST-77";
        user->referral_count = 3;
        InfoController::GetInstance()->setInstanceInfo(user);
        settings = std::make_shared<LocalSettingData>();
        settings->maxEnergy = 100;
        settings->toggleHoroscope = 1;
        // The list is held by pointer, so it has to be created before the items are pushed.
        settings->itemList = std::make_shared<std::vector<std::shared_ptr<Item>>>();
        auto key = std::make_shared<Item>();
        key->item_id = 500001;
        key->type = 5;
        key->subtype = 1;
        key->asset_key = "key_silver";
        settings->itemList->push_back(key);
        auto stone = std::make_shared<Item>();
        stone->item_id = 7;
        stone->type = 2;
        stone->asset_key = "stone_7";
        settings->itemList->push_back(stone);
        InfoController::GetInstance()->setInstanceInfo(settings);
        storeTutorial(Tuto_Data::AllTutorSteps);
        storeNotice(0);

        // The lobby controller is not started: its services are what the screens call.
        auto* lobbyObject = engine::GameObject::create("Lobby");
        // Switched off before the controller is added, so the component is not attached to an
        // active object.
        lobbyObject->setActive(false);
        lobby = lobbyObject->addComponent<LobbySceneController>();
        auto* bar = engine::GameObject::create("TopBar")->addComponent<TopBarController>();
        bar->coinsLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Coins", bar->transform())->addComponent<gui::UILabel>());
        lobby->topBarController = engine::Ref<TopBarController>(bar);
        // This flag is static and would carry over from an earlier test, so it is set again for
        // each one.
        LobbySceneController::enableBackKey = true;
        // A plain success without payload is registered under "*", so a test has to register its
        // own reply where a screen needs data.
        server->reply("*", qbtest::GameServer::ok(qbtest::GameServer::success()));
    }

    // Makes a new object on each call. SetUp stores AllTutorSteps; a test that needs other
    // progress calls this again before it opens the screen.
    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    static void storeNotice(int messageAvailable) {
        auto n = std::make_shared<Notice>();
        n->messageAvailable = messageAvailable;
        InfoController::GetInstance()->setInstanceInfo(n);
    }

    // Builds a screen from its template and opens it the way the lobby does.
    template <typename L, typename Info>
    L* open(const std::shared_ptr<engine::PoolTemplate>& tpl) {
        // The template must carry an L on its root object, as the component is looked up there and
        // used at once.
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
        EXPECT_NE(t, nullptr);
        // EXPECT_NE records the failure but lets the function run on, so this return is what
        // prevents the null access. The caller then receives nullptr.
        if (!t) return nullptr;
        auto* screen = t->gameObject()->getComponent<L>();
        // init comes before Show, so the screen has its Info when it appears.
        screen->init(std::make_shared<Info>(lobby));
        screen->Show();
        return screen;
    }

    int requests(const std::string& route) const { return server->requestCount(route); }
    std::vector<qbtest::GameRequest> requestsOn(const std::string& route) const {
        std::vector<qbtest::GameRequest> out;
        for (const auto& r : server->requests())
            if (r.route == route) out.push_back(r);
        return out;
    }
    // Waits until the route has had n requests and the loading overlay is down again.
    bool waitFor(const std::string& route, int n) {
        // n is compared with the total the server reports for the route, not with new requests:
        // after one earlier request, the next one is awaited with 2. Testing the overlay as well
        // keeps the wait going after the request has merely arrived.
        return pump([&] { return requests(route) >= n && !Loading::IsActive(); });
    }
    // Lets popups finish their animations.
    void settle(float seconds = 0.6f) { step(static_cast<int>(seconds / 0.05f), 0.05f); }

    std::shared_ptr<User> user;
    std::shared_ptr<LocalSettingData> settings;
    // Not owned here; it is a component of the Lobby object and is null until SetUp has run.
    LobbySceneController* lobby = nullptr;
};

}  // namespace socialtest
