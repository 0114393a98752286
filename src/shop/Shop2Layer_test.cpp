// The shop screen from its own template: captions, visible tabs, the tab selected on each
// show, reopening through the lobby; and the other-items tab's purchases on the loopback
// game server.
#include <gtest/gtest.h>

#include "ShopWorld_test.h"
#include "net/ActionBase.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "shop/ShopEtcController.h"
#include "shop/ShopHeroController.h"
#include "shop/ShopStoneController.h"
#include "shop/UI_ShopListNode.h"
#include "shop/store/BuyQuorvelAndroidController.h"
#include "shop/store/BuyQuorvelController.h"
#include "shop/store/ShopFeatureAnController.h"
#include "shop/store/ShopFeatureController.h"

namespace {

// Adds nothing to the shared fixture; it gives the tests of the screen itself their own suite
// name.
class Shop2LayerTest : public shoptest::ShopTest {};

// Checks the state right after opening, when both init and the first show have run.
TEST_F(Shop2LayerTest, CaptionsVisibleTabsAndTheInitialisedPanels) {
    Shop2Layer* shop = openShop();
    ASSERT_NE(shop, nullptr) << logs.dump();
    // "Gems" stands first and last because the seventh tab uses the caption key of the first.
    const char* captions[] = {"Gems", "Packs", "Offers", "Stones", "Heroes", "Other", "Gems"};
    gui::UILabel* labels[] = {shop->tab1Label.get(), shop->tab2Label.get(), shop->tab3Label.get(), shop->tab4Label.get(),
                              shop->tab5Label.get(), shop->tab6Label.get(), shop->tab7Label.get()};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(labels[i]->text(), captions[i]) << "tab " << i + 1;
    EXPECT_FALSE(shop->tab1->gameObject()->activeSelf());
    EXPECT_FALSE(shop->tab2->gameObject()->activeSelf());
    EXPECT_TRUE(shop->tab3->gameObject()->activeSelf());
    EXPECT_TRUE(shop->tab7->gameObject()->activeSelf());
    EXPECT_TRUE(shop->tab7->value()) << "the screen opens on tab 7";
    // Being active in the hierarchy needs the panel and its parents to be active, so this shows
    // that selecting the toggle really opened the panel.
    EXPECT_TRUE(shop->buyQuorvelAndroidController->gameObject()->activeInHierarchy());
    EXPECT_EQ(shop->buyQuorvelAndroidController->lobby(), lobby);
    EXPECT_EQ(shop->buyQuorvelAndroidController->shop(), shop);
    EXPECT_EQ(shop->shopFeatureAnController->shop(), shop);
    EXPECT_EQ(shop->shopFeatureAnController->lobby(), lobby);
    // shop() is still null here because init was not called on this controller, although its panel
    // was built with the others.
    EXPECT_EQ(shop->buyQuorvelController->shop(), nullptr) << "the App Store panels stay uninitialised";
    EXPECT_EQ(shop->shopFeatureController->shop(), nullptr);
    EXPECT_EQ(shop->layerInfo->lobbySceneController.get(), lobby);
}

// Moves to tab 6 first. If tab 7 stayed selected throughout, the test could not tell a fresh
// selection from one left over.
TEST_F(Shop2LayerTest, EachShowSelectsTab7AndEachHideSwitchesEveryTabOff) {
    Shop2Layer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Index 5 is tab 6. Selecting it also switches tab 7 off, since the two toggles share a group.
    shop->tabs[5]->setValue(true);
    settle();
    EXPECT_FALSE(shop->tab7->value());
    EXPECT_TRUE(shop->shopEtcController->gameObject()->activeInHierarchy());
    // Both halves of hiding are called by hand, so the tabs are cleared at once instead of at the
    // end of a transition.
    shop->Hide();
    shop->OnHideDone();
    for (size_t i = 0; i < shop->tabs.size(); ++i) EXPECT_FALSE(shop->tabs[i]->value()) << "tab " << i + 1;
    EXPECT_FALSE(shop->shopEtcController->gameObject()->activeSelf());
    // Shows the same instance again without another init; the references and the lobby from the
    // first opening are still in place.
    shop->Show();
    settle();
    EXPECT_TRUE(shop->tab7->value());
    EXPECT_TRUE(shop->buyQuorvelAndroidController->gameObject()->activeSelf());
}

// Tab 6 serves as a marker: it survives when opening does nothing, and gives way to tab 7 when the
// screen is really shown again.
TEST_F(Shop2LayerTest, OpeningWhileCurrentDoesNothingAndWhileDeeperBringsItToTheTopOnTab7) {
    Shop2Layer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    shop->tabs[5]->setValue(true);
    settle();
    lobby->OnShopLayerBtnClick();
    settle();
    EXPECT_EQ(LayerController::GetInstance()->getCurrentLayer(), shop);
    EXPECT_TRUE(shop->tabs[5]->value()) << "opening the current shop changes nothing";
    // Counts the screens in the scene, so a second shop opened on top of the first would be
    // noticed.
    EXPECT_EQ(engine::findObjectsOfType<Shop2Layer>().size(), 1u);

    // Puts the gift-pack screen on top, which leaves the shop open but no longer current.
    lobby->OnBuyPackageClick();
    settle();
    ASSERT_TRUE(dynamic_cast<BuyGiftPackLayer*>(LayerController::GetInstance()->getCurrentLayer()));
    lobby->OnShopLayerBtnClick();
    settle();
    EXPECT_EQ(LayerController::GetInstance()->getCurrentLayer(), shop);
    EXPECT_TRUE(shop->tab7->value()) << "brought forward on tab 7";
    EXPECT_EQ(engine::findObjectsOfType<Shop2Layer>().size(), 1u);
}

// Spawns the template directly instead of opening it through the lobby, since the lobby would pass
// an info of the right kind.
TEST_F(Shop2LayerTest, AnOpenInfoOfAnotherKindIsAnError) {
    auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, Shop2Layer::buildTemplate());
    auto* shop = t->gameObject()->getComponent<Shop2Layer>();
    // This info also derives from LobbyScreenInfo and carries a valid lobby, so it is refused for
    // its type alone.
    shop->init(std::make_shared<BuyGiftPackLayer::BuyGiftPackLayerInfo>(lobby));
    EXPECT_TRUE(logs.contains("no Shop2LayerInfo", engine::LogLevel::Error));
    EXPECT_EQ(shop->layerInfo, nullptr);
    EXPECT_EQ(shop->buyQuorvelAndroidController->lobby(), nullptr) << "no panel initialised";
}

// Fixture for the other-items tab, which is the sixth tab of the shop.
class ShopEtcTest : public shoptest::ShopTest {
protected:
    // Returns null when the shop did not open, so tests assert on the result. The settle lets the
    // newly activated panel finish its start before its buttons and labels are used.
    ShopEtcController* openEtc() {
        Shop2Layer* shop = openShop();
        if (!shop) return nullptr;
        shop->tabs[5]->setValue(true);
        settle();
        return shop->shopEtcController.get();
    }
};

TEST_F(ShopEtcTest, TheRowsAndThePictureAndTheThreeButtonsWithTheirConfirmations) {
    // Registered before the tab opens, so the picture is there when the panel asks for it.
    addPicture("#giftpack_2-banner", 600, 200);
    ShopEtcController* etc = openEtc();
    ASSERT_NE(etc, nullptr);
    EXPECT_EQ(etc->heroLimitNode->productNameLabel->text(), "Hero slots");
    EXPECT_EQ(etc->frdLimitNode->productNameLabel->text(), "Friend slots");
    ASSERT_TRUE(etc->energyPackSprite->mainTexture());
    EXPECT_EQ(etc->energyPackSprite->mainTexture()->name, "#giftpack_2-banner");
    struct Case {
        const char* name;
        gui::UIButton* button;
        int productId;
        const char* text;
    };
    // Built after the tab has opened, because the entries hold plain pointers to the panel's live
    // buttons. The numbers are the product ids expected in product_id after a click: 5, 2 and 1.
    const Case cases[] = {
        {"energy pack", etc->energyPackBtn.get(), 5, "Buy the energy pack?"},
        {"hero slots", etc->heroLimitNode->itemBtn.get(), 2, "Buy hero slots?"},
        {"friend slots", etc->frdLimitNode->itemBtn.get(), 1, "Buy friend slots?"},
    };
    for (const auto& c : cases) {
        gui::UICamera::click(c.button->gameObject());
        settle();
        GeneralPopupController* p = shownPopup();
        ASSERT_NE(p, nullptr) << c.name;
        // While the question is open, the controller holds the popup; the check after the answer
        // expects that reference to be null again.
        EXPECT_EQ(p, etc->buyETCPopupController()) << c.name;
        EXPECT_EQ(etc->product_id, c.productId) << c.name;
        EXPECT_EQ(p->title(), "Notice");
        EXPECT_EQ(p->description(), c.text) << c.name;
        EXPECT_TRUE(p->hasTwoButtons());
        // Product 2 is answered with the back key and products 5 and 1 with the left button, so
        // both ways of declining are covered in one loop.
        if (c.productId == 2) p->onBackBtnClick();  // the back key, else cancel
        else p->onLeftBtnClick();
        settle();
        EXPECT_EQ(etc->buyETCPopupController(), nullptr) << c.name << ": released after its answer";
    }
    EXPECT_EQ(requests("b/b"), 0) << "cancel and back send nothing";
}

// Spawns a row on its own, without a shop, so init is the only thing that fills it. The
// first-purchase mark has to be hidden afterwards.
TEST_F(ShopEtcTest, AListRowShowsItsIconAndName) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_ShopListNode::buildTemplate());
    ASSERT_NE(t, nullptr);
    auto* row = t->gameObject()->getComponent<UI_ShopListNode>();
    ASSERT_NE(row, nullptr);
    row->init("IconEnergy", "Energy refill");
    EXPECT_EQ(row->icon->spriteName(), "IconEnergy");
    EXPECT_EQ(row->productNameLabel->text(), "Energy refill");
    EXPECT_FALSE(row->firstBuySprite->gameObject()->activeSelf());
}

// Checks the order of events as well as the result. Looking at the sound and the top bar after
// everything is done would also pass if the popup had come first, so a hook on the popup records
// both at the moment it is shown.
TEST_F(ShopEtcTest, RightBuysThenSoundTopBarAndTheSuccessPopup) {
    ShopEtcController* etc = openEtc();
    ASSERT_NE(etc, nullptr);
    // A success popup answered to another stays in its slot: its next showing tells what
    // the player saw by then.
    struct Probe : IPopupCallBack {
        // Ignores the answer; the popup just needs a receiver other than the shop.
        void onPopupBtnClick(PopupBaseControllerV2*, PopupButton) override {}
    };
    ShopManager::GetInstance()->showSuccessPopup(PopupCallBackRef(std::make_shared<Probe>()));
    settle();
    GeneralPopupController* kept = ShopManager::GetInstance()->buySuccessPopupController();
    ASSERT_NE(kept, nullptr);
    kept->onCenterBtnClick();
    settle();
    // The hook below is set on this instance, so it is useful only if the answered popup is kept
    // and shown again.
    ASSERT_EQ(ShopManager::GetInstance()->buySuccessPopupController(), kept);
    std::string creditWhenShown;
    // Starts at -1, so a hook that never ran cannot be mistaken for one that ran before any sound,
    // which would give 0.
    int soundsWhenShown = -1;
    // Captures the locals by reference, so it may run only while this test is still on the stack.
    // It fires before the popup appears.
    kept->onPopupWillShow = [&] {
        creditWhenShown = topBarCredit();
        soundsWhenShown = sounds("#sfx_1014");
    };
    Value us = userBlock(70, 1000);
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"us", us}}}})));
    // Calls the handler directly; the clicks on the real buttons are covered by the test of the
    // three confirmations.
    etc->onBuyHeroLimit();
    settle();
    ASSERT_NE(shownPopup(), nullptr);
    shownPopup()->onRightBtnClick();
    // Checked before waiting for the request, so the release must not depend on the server's
    // answer.
    EXPECT_EQ(etc->buyETCPopupController(), nullptr) << "released at once";
    ASSERT_TRUE(waitFor("b/b", 1));
    auto sent = requestsOn("b/b");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("p"), "2");
    EXPECT_EQ(sent[0].field("q"), "1");
    EXPECT_EQ(sent[0].field("i"), R"({"us":[]})");
    EXPECT_EQ(sounds("#sfx_1014"), 1);
    EXPECT_EQ(topBarCredit(), "70");
    GeneralPopupController* success = shownPopup();
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success, ShopManager::GetInstance()->buySuccessPopupController());
    EXPECT_EQ(success->description(), "Thank you!");
    // 70 is the credit in the server's reply, so finding it here means the new balance was applied
    // before the popup was shown.
    EXPECT_EQ(creditWhenShown, "70") << "the top bar showed the new credit before the success popup";
    EXPECT_EQ(soundsWhenShown, 1) << "and the sound had played";
}

// The player has nothing, yet the confirmation still appears and the request is sent: on this tab
// the server decides whether the credit is enough.
TEST_F(ShopEtcTest, ARefusalShowsTheRequestsErrorPopupNotTheNotEnoughCreditPopup) {
    storeUser(0, 0);
    ShopEtcController* etc = openEtc();
    ASSERT_NE(etc, nullptr);
    // The reply itself arrives normally and carries a refusal inside, so this tests a declined
    // purchase and not a lost connection.
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::failure("E_CREDIT", "Not enough credit")));
    etc->onBuyEnergyPack();
    settle();
    ASSERT_NE(shownPopup(), nullptr) << "the confirmation comes without a credit check";
    shownPopup()->onRightBtnClick();
    ASSERT_TRUE(waitFor("b/b", 1));
    EXPECT_EQ(requestsOn("b/b")[0].field("p"), "5");
    GeneralPopupController* p = shownPopup();
    ASSERT_NE(p, nullptr) << logs.dump();
    // The text is the message from the server's refusal, which shows that the popup comes from the
    // failed request.
    EXPECT_EQ(p->description(), "Not enough credit");
    // Both popups are expected to be null, so neither the offer to buy credit nor the thanks was
    // opened during this test.
    EXPECT_EQ(ShopManager::GetInstance()->buyCreditPopupController(), nullptr);
    EXPECT_EQ(ShopManager::GetInstance()->buySuccessPopupController(), nullptr);
    EXPECT_EQ(sounds("#sfx_1014"), 0);
}

}  // namespace
