// The shop manager: credit first, then the limits, then the confirmation whose answer
// reaches the buyer; the not-enough-credit popup leads to the shop, or is a plain notice
// inside the older shop; coins; gift packs; the success popup; nothing is sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/http/Client.h"
#include "platform/http/FakeClient.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"

namespace {

using engine::GameObject;

// A buyer that is both a component and a callback, so the manager holds it weakly and the tests
// can destroy it while a popup is open. It records each answer with its item, in order of arrival.
class ShopManagerTestBuyer : public engine::MonoBehaviour, public ShopManagerCallBack {
public:
    std::vector<std::pair<ShopUserItem, PopupButton>> answers;
    std::shared_ptr<int> heard = std::make_shared<int>(0);  // outlives the buyer
    void onConfirmBuyItem(ShopUserItem item, PopupButton button) override {
        answers.emplace_back(item, button);
        ++*heard;
    }
};

// A popup listener that is not a component, for giving showSuccessPopup a callback other than the
// manager itself.
class ShopManagerTestAnswers : public IPopupCallBack {
public:
    std::vector<PopupButton> got;
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { got.push_back(b); }
};

// Gives each test a player with 30 credits and every limit below its maximum, so by default a
// price up to 30 reaches the confirmation and 31 falls one short. A test changes only the value it
// is about.
class ShopManagerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tests count logged warnings and print the log when they fail, so debug logging is
        // turned on here.
        QB_Setting::SHOW_DEBUG_LOG = true;
        http_ = std::make_shared<http::FakeClient>();
        // Installed before anything else is built, so a request made at any point in a test lands
        // in this client and TearDown can see it.
        http::Client::setShared(http_);
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Each text has its own wording, so comparing a popup's description also proves which key
        // was chosen. {0} takes the price and {1} the amount or the pack's name.
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"},
                                           {"[[popup_buy_quorvel]]", "You need {0} gems. Buy some?"},
                                           {"[[popup_reach_hero_limit]]", "Hero box at its largest."},
                                           {"[[popup_reach_fd_limit]]", "Friend list at its largest."},
                                           {"[[popup_full_energy]]", "Energy is full."},
                                           {"[[popup_buy_hero_limit]]", "Spend {0} gems for {1} hero slots?"},
                                           {"[[popup_buy_fd_limit]]", "Spend {0} gems for {1} friend slots?"},
                                           {"[[popup_buy_sta]]", "Spend {0} gems to refill {1} energy?"},
                                           {"[[popup_buy_success]]", "Thank you!"},
                                           {"[[popup_no_usercredit]]", "Not enough gems: {0} needed."},
                                           {"[[popup_no_usercoin]]", "Not enough coins."},
                                           {"[[popup_buy_giftpack]]", "Spend {0} gems on {1}?"},
                                           {"[[popup_buy_giftpack_item]]", "Spend {0} gems for {1}?"}});
        gui::Localization::setLanguage("English");
        settings = std::make_shared<LocalSettingData>();
        settings->maxHeroLimit = 200;
        settings->maxFriendLimit = 50;
        InfoController::GetInstance()->setInstanceInfo(settings);
        // Hero slots 100 of 200, friend slots 20 of 50 and energy 10 of 40 all leave room, so the
        // limit checks pass unless a test raises one of them.
        user = std::make_shared<User>();
        user->credit = 30;
        user->hero_limit = 100;
        user->friend_limit = 20;
        user->energy = 10;
        user->max_energy = 40;
        InfoController::GetInstance()->setInstanceInfo(user);
        lobby = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        lobby->setEnabled(false);  // only its routes are wanted
        // The layer the lobby opens when RIGHT is pressed on the buy-credit popup. It carries only
        // a panel and the Shop2Layer component, which is enough to recognise it as the current
        // layer.
        lobby->shopLayerTemplate = engine::PoolTemplate::fromFactory("Shop2Layer", [](engine::Transform* parent) {
            GameObject* go = GameObject::create("Shop2Layer", parent);
            go->addComponent<gui::UIPanel>();
            go->addComponent<Shop2Layer>();
            return go;
        });
        LayerController::GetInstance()->init();
        buyer = GameObject::create("Buyer")->addComponent<ShopManagerTestBuyer>();
    }
    // Runs after every test, so each scenario also proves that no request went out. The shared
    // client is cleared before the base class tears down, so it does not carry over into the next
    // test.
    void TearDown() override {
        EXPECT_TRUE(http_->sent().empty()) << "the shop manager sends no request";
        http::Client::setShared(nullptr);
        EngineTest::TearDown();
    }
    // The popup showing now (after its show animation).
    GeneralPopupController* shown() {
        // Ten steps of 0.05 make half a second of game time. Tests that expect no popup wait just
        // as long, so a null result is not merely a popup that has yet to appear.
        step(10, 0.05f);
        for (const auto& p : PopupGManager::openPopups())
            if (auto* g = dynamic_cast<GeneralPopupController*>(p.get())) return g;
        return nullptr;
    }
    // Clicks through the UI camera, so the button's own wiring is exercised too. The one-button
    // layout keeps CenterButton under OkPanel and the two-button layout keeps the others under
    // ConfirmPanel. The lookup result is used unchecked, so the popup must have the named button.
    // The steps afterwards let the answer and the closing finish.
    void press(GeneralPopupController* p, const char* button) {
        const char* panel = std::string(button) == "CenterButton" ? "OkPanel" : "ConfirmPanel";
        gui::UICamera::click(p->transform()->find(std::string(panel) + "/" + button)->gameObject());
        step(10, 0.05f);
    }
    ShopManager* shop() { return ShopManager::GetInstance(); }

    std::shared_ptr<http::FakeClient> http_;
    std::shared_ptr<LocalSettingData> settings;
    std::shared_ptr<User> user;
    // The lobby and the buyer belong to their game objects. These plain pointers do not notice
    // destruction, so a test that destroys one must not use it afterwards.
    LobbySceneController* lobby = nullptr;
    ShopManagerTestBuyer* buyer = nullptr;
};

TEST_F(ShopManagerTest, ShortOfCreditShowsTheBuyCreditPopupAndNoConfirmation) {
    // The price is 31 against 30 credits, the smallest shortfall. The popup quotes the whole
    // price, 31, not the one credit that is missing.
    shop()->buyUserItem(lobby, ShopUserItem::HeroLimit, 31, 5, buyer);
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, shop()->buyCreditPopupController());
    EXPECT_FALSE(shop()->shopPopupController()) << "no confirmation while short of credit";
    EXPECT_EQ(p->title(), "Notice");
    EXPECT_EQ(p->description(), "You need 31 gems. Buy some?");
    EXPECT_TRUE(p->hasTwoButtons());
    press(p, "LeftButton");
    // The buyer hears this LEFT although it never got as far as a confirmation, so an
    // implementation has to check the button and not treat being called as consent.
    EXPECT_EQ(buyer->answers, (std::vector<std::pair<ShopUserItem, PopupButton>>{{ShopUserItem::HeroLimit, PopupButton::LEFT}}))
        << "the other answers of the buy-credit popup reach the buyer";
    EXPECT_FALSE(shop()->buyCreditPopupController()) << "released after its answer";
}

TEST_F(ShopManagerTest, TheBuyCreditPopupsRightOpensTheShopThroughTheLobby) {
    shop()->buyUserItem(lobby, ShopUserItem::Energy, 500, -1, buyer);
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    press(p, "RightButton");
    // One more second of game time, because the new layer needs longer to become current than the
    // popup needs to close.
    step(20, 0.05f);
    EXPECT_TRUE(dynamic_cast<Shop2Layer*>(LayerController::GetInstance()->getCurrentLayer())) << logs.dump();
    EXPECT_TRUE(buyer->answers.empty()) << "RIGHT goes to the shop, not to the buyer";
}

TEST_F(ShopManagerTest, ALimitAtItsMaximumShowsTheOneButtonNotice) {
    struct Case {
        ShopUserItem item;
        const char* text;
    };
    // Hero slots sit exactly at the maximum of 200, friend slots one past theirs at 51 of 50, and
    // energy at 40 of 40. Both equal and above must therefore count as full.
    user->hero_limit = 200;
    user->friend_limit = 51;
    user->energy = 40;
    for (const Case& c : {Case{ShopUserItem::HeroLimit, "Hero box at its largest."},
                          Case{ShopUserItem::FriendLimit, "Friend list at its largest."},
                          Case{ShopUserItem::Energy, "Energy is full."}}) {
        // With price and credit both 30, the notice can only come from the limit check. Each press
        // below empties the slot, so the next case gets a popup of its own.
        shop()->buyUserItem(lobby, c.item, 30, 5, buyer);  // credit exactly the price passes
        GeneralPopupController* p = shown();
        ASSERT_NE(p, nullptr) << c.text;
        EXPECT_EQ(p, shop()->limitedPopupController());
        EXPECT_EQ(p->description(), c.text);
        EXPECT_FALSE(p->hasTwoButtons());
        EXPECT_FALSE(shop()->shopPopupController());
        press(p, "CenterButton");
        EXPECT_TRUE(buyer->answers.empty()) << c.text << ": the buyer never hears of a refused purchase";
    }
}

TEST_F(ShopManagerTest, TheConfirmationIsFormattedAndItsRightReachesTheBuyer) {
    struct Case {
        ShopUserItem item;
        int maxEnergy;
        const char* text;
    };
    // Energy ignores the amount passed in, 5. It shows the player's maximum but never less than
    // 50, so a maximum of 40 reads as 50 and a maximum of 120 reads as 120.
    const std::vector<Case> cases = {
        {ShopUserItem::HeroLimit, 40, "Spend 20 gems for 5 hero slots?"},
        {ShopUserItem::FriendLimit, 40, "Spend 20 gems for 5 friend slots?"},
        {ShopUserItem::Energy, 40, "Spend 20 gems to refill 50 energy?"},
        {ShopUserItem::Energy, 120, "Spend 20 gems to refill 120 energy?"},
    };
    for (const Case& c : cases) {
        user->max_energy = c.maxEnergy;
        // The same buyer serves every case, so its record is emptied first. The comparison below
        // then proves exactly one answer per confirmation.
        buyer->answers.clear();
        shop()->buyUserItem(lobby, c.item, 20, 5, buyer);
        GeneralPopupController* p = shown();
        ASSERT_NE(p, nullptr) << c.text;
        EXPECT_EQ(p, shop()->shopPopupController());
        EXPECT_EQ(p->description(), c.text);
        EXPECT_TRUE(p->hasTwoButtons());
        EXPECT_TRUE(buyer->answers.empty()) << "nothing before the answer";
        press(p, "RightButton");
        EXPECT_EQ(buyer->answers, (std::vector<std::pair<ShopUserItem, PopupButton>>{{c.item, PopupButton::RIGHT}}))
            << c.text;
    }
    EXPECT_EQ(user->credit, 30) << "the stand-in changes nothing of the player";
}

TEST_F(ShopManagerTest, ABuyerThatWentAwayHearsNothing) {
    shop()->buyUserItem(lobby, ShopUserItem::HeroLimit, 20, 5, buyer);
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    // The counter is copied while the buyer still exists, because neither the buyer nor its
    // answers can be read once its object is destroyed. A count of 0 then shows that the late
    // RIGHT was dropped, while the popup was still released.
    std::shared_ptr<int> heard = buyer->heard;
    engine::destroy(buyer->gameObject());
    step();
    press(p, "RightButton");
    EXPECT_EQ(*heard, 0) << "the destroyed buyer is not called";
    EXPECT_FALSE(shop()->shopPopupController());
}

TEST_F(ShopManagerTest, AStoredProductGivesThePriceAndTheAmountAndABadAmountShowsNothing) {
    // Builds a product from JSON text. A null argument leaves that dictionary unset, which stands
    // for a product stored without it.
    auto product = [](const char* requirement, const char* reward) {
        auto p = std::make_shared<ShopProduct>();
        p->product_ID = "2";
        p->requirementDict = requirement ? std::make_shared<Value>(Value::parse(requirement)) : nullptr;
        p->rewardDict = reward ? std::make_shared<Value>(Value::parse(reward)) : nullptr;
        return p;
    };
    // The price is a JSON number and the amount a string. Both are accepted, so "10" appears as 10
    // in the text.
    auto good = product(R"({"credit": 25})", R"({"hero_limit": "10"})");
    shop()->buyUserItem(lobby, ShopUserItem::HeroLimit, good.get(), buyer);
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->description(), "Spend 25 gems for 10 hero slots?");
    press(p, "LeftButton");
    EXPECT_EQ(buyer->answers, (std::vector<std::pair<ShopUserItem, PopupButton>>{{ShopUserItem::HeroLimit, PopupButton::LEFT}}));

    // Three ways for the amount to be unusable: no reward at all, a reward for another item, and a
    // list where a number belongs. Each must log exactly one warning, so the log is cleared on
    // every pass.
    for (const char* reward : {static_cast<const char*>(nullptr), R"({"friend_limit": 10})", R"({"hero_limit": [10]})"}) {
        logs.clear();
        auto b = product(R"({"credit": 25})", reward);
        shop()->buyUserItem(lobby, ShopUserItem::HeroLimit, b.get(), buyer);
        EXPECT_EQ(shown(), nullptr) << (reward ? reward : "null");
        EXPECT_EQ(logs.countLevel(engine::LogLevel::Warning), 1) << logs.dump();
    }
    shop()->buyUserItem(lobby, ShopUserItem::HeroLimit, nullptr, buyer);
    EXPECT_EQ(shown(), nullptr);
    // The one answer is the LEFT given to the good product. Neither the unusable rewards nor the
    // null product added another.
    EXPECT_EQ(buyer->answers.size(), 1u);
}

TEST_F(ShopManagerTest, CreditEqualToThePricePassesWithNoPopup) {
    // Credit of exactly 30 is enough for a price of 30, so the check refuses only when the balance
    // is below the price. A coin price of 0 passes without the test giving the player coins.
    EXPECT_TRUE(shop()->checkUserCredit(30, lobby));
    EXPECT_TRUE(shop()->checkUserCoin(0, lobby));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(shop()->buyCreditPopupController());
}

TEST_F(ShopManagerTest, ShortOfCreditInsideTheOlderShopIsAOneButtonNoticeWhoseAnswerReachesTheBuyer) {
    auto olderShop = engine::PoolTemplate::fromFactory("ShopLayer", [](engine::Transform* parent) {
        GameObject* go = GameObject::create("ShopLayer", parent);
        go->addComponent<gui::UIPanel>();
        go->addComponent<ShopLayer>();
        return go;
    });
    // Which not-enough-credit popup appears depends on the current layer, so the older shop has to
    // be on screen before the purchase starts.
    LayerController::GetInstance()->addLayer(olderShop, std::make_shared<ShopLayer::ShopLayerInfo>(lobby), false);
    step(20, 0.05f);
    // Asserted rather than expected: if the older shop were not current, the checks below would be
    // testing the two-button popup instead.
    ASSERT_TRUE(dynamic_cast<ShopLayer*>(LayerController::GetInstance()->getCurrentLayer()));
    shop()->buyUserItem(lobby, ShopUserItem::FriendLimit, 45, 5, buyer);
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, shop()->buyCreditPopupController());
    // The notice also quotes the price, 45, and it shares the buy-credit slot with the two-button
    // popup. The slot alone does not tell which layout is showing.
    EXPECT_EQ(p->description(), "Not enough gems: 45 needed.");
    EXPECT_FALSE(p->hasTwoButtons());
    press(p, "CenterButton");
    EXPECT_EQ(buyer->answers,
              (std::vector<std::pair<ShopUserItem, PopupButton>>{{ShopUserItem::FriendLimit, PopupButton::CENTER}}));
}

TEST_F(ShopManagerTest, TheBackKeyOnTheBuyCreditPopupReachesTheBuyerAndANewCheckMakesFreshPopups) {
    shop()->buyUserItem(lobby, ShopUserItem::Energy, 31, -1, buyer);
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    // Calls the popup's back handler directly. Back counts as an answer like any button, so it
    // reaches the buyer as BACK and releases the popups.
    p->onBackBtnClick();
    step(10, 0.05f);
    EXPECT_EQ(buyer->answers, (std::vector<std::pair<ShopUserItem, PopupButton>>{{ShopUserItem::Energy, PopupButton::BACK}}));
    EXPECT_FALSE(shop()->buyCreditPopupController()) << "every popup released after an answer";
    // A bare check names no buyer. The LEFT pressed further down would reach the earlier buyer if
    // the first answer had not cleared it, and the record would grow to 2.
    EXPECT_FALSE(shop()->checkUserCredit(99, lobby));
    GeneralPopupController* again = shown();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, shop()->buyCreditPopupController()) << "a new popup in the emptied slot";
    EXPECT_EQ(again->description(), "You need 99 gems. Buy some?");
    press(again, "LeftButton");
    EXPECT_EQ(buyer->answers.size(), 1u) << "the answer forgot the buyer";
}

TEST_F(ShopManagerTest, TooFewCoinsShowsTheCoinNotice) {
    // With 99 coins, a price of 99 passes silently and 100 is refused, the same boundary as for
    // credit.
    user->coin = 99;
    EXPECT_TRUE(shop()->checkUserCoin(99, lobby));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(shop()->checkUserCoin(100, lobby));
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    // The coin notice uses the slot of the limit notices, not the buy-credit slot, so a reader of
    // either slot must not take it for one particular message.
    EXPECT_EQ(p, shop()->limitedPopupController());
    EXPECT_EQ(p->description(), "Not enough coins.");
    EXPECT_FALSE(p->hasTwoButtons());
}

TEST_F(ShopManagerTest, AGiftPackQuotesItsNameOnceThenTheReward) {
    // The name must be set before buyUserItem, which picks the text by whether a name is present
    // and then empties it. Otherwise the next pack would be offered under this one's name.
    shop()->rewardName = "Starter Pack";
    shop()->buyUserItem(lobby, ShopUserItem::GiftPack, 20, 3, buyer);
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->description(), "Spend 20 gems on Starter Pack?");
    EXPECT_EQ(shop()->rewardName, "") << "emptied once shown";
    press(p, "RightButton");
    // The same call with the name now empty, so the text falls back to the reward amount, 3. The
    // press above released the first popup, so this one is made anew.
    shop()->buyUserItem(lobby, ShopUserItem::GiftPack, 20, 3, buyer);
    p = shown();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->description(), "Spend 20 gems for 3?");
    press(p, "RightButton");
    EXPECT_EQ(buyer->answers, (std::vector<std::pair<ShopUserItem, PopupButton>>{
                                  {ShopUserItem::GiftPack, PopupButton::RIGHT}, {ShopUserItem::GiftPack, PopupButton::RIGHT}}));
}

TEST_F(ShopManagerTest, StonesHeroesAndNothingShowNothingWithEnoughCredit) {
    // The price of 10 is affordable, so the credit check passes and these items end there: no
    // confirmation, and no answer to the buyer.
    for (ShopUserItem item : {ShopUserItem::Stone, ShopUserItem::Hero, ShopUserItem::None}) {
        shop()->buyUserItem(lobby, item, 10, 1, buyer);
        EXPECT_EQ(shown(), nullptr) << static_cast<int>(item);
    }
    EXPECT_TRUE(buyer->answers.empty());
    // The same item at 31, one credit too dear, does show a popup. This proves that the silence
    // above comes after the credit check and not before it.
    shop()->buyUserItem(lobby, ShopUserItem::Stone, 31, 1, buyer);
    EXPECT_NE(shown(), nullptr) << "the credit check still comes first";
}

TEST_F(ShopManagerTest, TheSuccessPopupAnswersItsCallerOrTheShopManager) {
    auto answers = std::make_shared<ShopManagerTestAnswers>();
    shop()->showSuccessPopup(PopupCallBackRef(answers));
    GeneralPopupController* p = shown();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, shop()->buySuccessPopupController());
    EXPECT_EQ(p->description(), "Thank you!");
    EXPECT_FALSE(p->hasTwoButtons());
    press(p, "CenterButton");
    EXPECT_EQ(answers->got, (std::vector<PopupButton>{PopupButton::CENTER}));
    // Only an answer the manager itself hears empties its slots. A caller that passes its own
    // callback leaves the popup in place for the next call to reuse.
    EXPECT_EQ(shop()->buySuccessPopupController(), p) << "kept: its answer went to another";

    // This reuses the kept popup, so the callback has to be replaced on every call. If the old one
    // stayed, the listener would record a second answer.
    shop()->showSuccessPopup(nullptr);
    p = shown();
    ASSERT_NE(p, nullptr);
    press(p, "CenterButton");
    EXPECT_EQ(answers->got.size(), 1u) << "the second answer went to the shop manager only";
    EXPECT_FALSE(shop()->buySuccessPopupController()) << "which released its popups";
}

}  // namespace
