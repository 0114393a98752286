// The older shop screen through the screen stack, over the loopback game server: its five
// rows, the sales line from the live shop promotions, the shopkeeper on the engine's time,
// the energy purchase in two steps, the slot purchases from the stored products, and the
// two rows that open their screens above this one.
#include <gtest/gtest.h>

#include "ShopWorld_test.h"

#include "foundation/TemplateGManager.h"
#include "net/Promotion.h"
#include "net/ShopProduct.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "shop/ShopLayer.h"
#include "shop/UI_ShopListNode.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "ui/UIBetterGrid.h"

namespace {

using qbtest::GameServer;

// Added to the shop world's texts.
const char* kShopLayerTexts =
    "[[common_shop_quorvel]],Gems\n"
    "[[common_shop_gift_pack]],Gift packs\n"
    "[[common_shop_energy]],Energy\n"
    "[[popup_buy_sta]],Refill energy for {0} gems?\n"
    "[[popup_buy_hero_limit]],{1} hero slots for {0} gems?\n"
    "[[popup_buy_fd_limit]],{1} friend slots for {0} gems?\n"
    "[[promo_spring]],Spring sale!\n"
    "[[promo_summer]],Summer sale!\n";

class ShopLayerTest : public shoptest::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        gui::Localization::loadCSV(std::string(shoptest::kShopTexts) + kShopLayerTexts);
        lobby->buyQuorvelAnLayerTemplate = BuyQuorvelAnLayer::buildTemplate();
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        for (const char* key : {"#sfx_1011", "#sfx_1012", "#sfx_1013"}) {
            auto clip = std::make_shared<engine::AudioClipAsset>();
            clip->name = key;
            clip->length = 1000;  // still playing when counted
            bundles->RegisterAsset(key, {{"type", "sound"}});
            bundles->AddCache(key, clip, true);
        }
        storeProducts({product(1, 40, Value{{"friend_limit", 5}}), product(2, 30, Value{{"hero_limit", 10}}),
                       product(3, 12, Value{{"energy", 40}})});
        server->reply("b/b", GameServer::ok(GameServer::success(Value{{"i", {{"us", userBlock(70, 1000)}}}})));
    }

    static Value product(int id, int credit, const Value& reward) {
        return shoptest::productEntry(id, 8, 1, Value{{"credit", credit}}, reward);
    }
    static void storeProducts(const std::vector<Value>& entries) {
        auto list = std::make_shared<ModelList<ShopProduct>>();
        for (const auto& e : entries) {
            auto p = std::make_shared<ShopProduct>();
            p->productDict = std::make_shared<Value>(e);
            p->init(false);
            list->push_back(p);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    static Value promotion(int id, int type, const std::string& description, const std::string& from,
                           const std::string& to) {
        return Value{{"promotion_id", id},  {"title", "t"},       {"description", description}, {"order", id},
                     {"extra", nullptr},    {"type", type},       {"valid_weekday", 0},              {"valid_from", from},
                     {"valid_to", to}};
    }
    static void storePromotions(const std::vector<Value>& entries) {
        auto list = std::make_shared<ModelList<Promotion>>();
        for (const auto& e : entries) {
            auto p = std::make_shared<Promotion>();
            p->promotionDataDict = std::make_shared<Value>(e);
            p->init(false);
            list->push_back(p);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }

    // Opens the screen from its registered template, as a go-to-shop button does.
    ShopLayer* openOlderShop() {
        auto tpl = TemplateGManager::GetInstance()->getTemplate<engine::PoolTemplate>(ShopLayer::kTemplateName);
        if (!tpl) return nullptr;
        LayerController::GetInstance()->addLayer(tpl, std::make_shared<ShopLayer::ShopLayerInfo>(lobby), false);
        settle();
        return dynamic_cast<ShopLayer*>(LayerController::GetInstance()->getCurrentLayer());
    }
    static std::vector<UI_ShopListNode*> rowsOf(ShopLayer* screen) {
        std::vector<UI_ShopListNode*> out;
        for (engine::Transform* t : screen->shopGrid->GetChildList())
            if (auto* r = t->gameObject()->getComponent<UI_ShopListNode>()) out.push_back(r);
        return out;
    }
    static void tapRow(ShopLayer* screen, int row) { gui::UICamera::click(rowsOf(screen)[row]->itemBtn->gameObject()); }
    // The shopkeeper's sounds so far, in the order they were played.
    static std::vector<std::string> happySounds() {
        std::vector<std::string> out;
        for (const auto& src : SoundGManager::GetInstance()->sfxList)
            if (src && src->clip && src->clip->name().rfind("#sfx_101", 0) == 0 && src->clip->name() != "#sfx_1014")
                out.push_back(src->clip->name());
        return out;
    }
    static std::string animationOf(ShopLayer* screen) {
        auto entry = screen->goddessAnimator->state().getCurrent(0);
        return entry ? entry->animationName() : std::string();
    }
};

TEST_F(ShopLayerTest, FiveRowsWithTheirIconsAndTitlesAgainAfterHideAndShow) {
    ShopLayer* screen = openOlderShop();
    ASSERT_NE(screen, nullptr) << logs.dump();
    const std::vector<std::pair<std::string, std::string>> expected = {{"IconCredit", "Gems"},
                                                                       {"MailGift001", "Gift packs"},
                                                                       {"ShopIcon001", "Energy"},
                                                                       {"ShopIcon002", "Hero slots"},
                                                                       {"ShopIcon003", "Friend slots"}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first show" : "shown again");
        auto rows = rowsOf(screen);
        ASSERT_EQ(rows.size(), 5u);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->icon->spriteName(), expected[i].first);
            EXPECT_EQ(rows[i]->productNameLabel->text(), expected[i].second);
        }
        EXPECT_EQ(screen->titleLabel->text(), "Gift packs") << "the world's \"[[common_shop_title]]\"";
        ASSERT_NE(screen->shopHeroProduct, nullptr);
        EXPECT_EQ(screen->shopHeroProduct->product_ID, "2");
        EXPECT_EQ(screen->shopFriendProduct->product_ID, "1");
        EXPECT_EQ(screen->shopEnergyProduct->product_ID, "3");
        screen->Hide();
        settle();
        EXPECT_TRUE(rowsOf(screen).empty()) << "the rows go back to the pool at hide";
        EXPECT_TRUE(screen->_productList.empty());
        screen->gameObject()->setActive(true);
        screen->Show();
        settle();
    }
}

TEST_F(ShopLayerTest, ThePromotionLineShowsTheLastLiveShopPromotion) {
    struct Case {
        const char* name;
        std::vector<Value> promotions;
        std::string line;
    };
    const std::string past = "2000-01-01 00:00:00", future = "2999-01-01 00:00:00";
    const std::vector<Case> cases = {
        {"two live shop promotions",
         {promotion(1, Promotion::PromotionType::Shop, "[[promo_spring]]", past, future),
          promotion(2, Promotion::PromotionType::Shop, "[[promo_summer]]", past, future),
          promotion(3, Promotion::PromotionType::Shop, "[[promo_spring]]", past, past),
          promotion(4, Promotion::PromotionType::Banner, "[[promo_spring]]", past, future)},
         "Summer sale!"},
        {"none live: the label keeps its text", {promotion(1, Promotion::PromotionType::Shop, "[[promo_spring]]", past, past)},
         "template text"},
        {"a description key the table lacks shows the key",
         {promotion(1, Promotion::PromotionType::Shop, "[[promo_gone]]", past, future)},
         "[[promo_gone]]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storePromotions(c.promotions);
        ShopLayer* screen = openOlderShop();
        ASSERT_NE(screen, nullptr);
        screen->Hide();
        settle();
        screen->promotionLabel->setText("template text");
        screen->gameObject()->setActive(true);
        screen->Show();
        settle();
        EXPECT_EQ(screen->promotionLabel->text(), c.line);
        LayerController::GetInstance()->removeLayer();
        settle();
    }
}

TEST_F(ShopLayerTest, TheShopkeeperAlternatesFiveSecondsIdleAndOnePointOneHappyOnGameTime) {
    struct Case {
        const char* name;
        int toggleShopBanner;
        std::vector<std::string> sounds;
    };
    const std::vector<Case> cases = {
        {"sounds in turn", 0, {"#sfx_1011", "#sfx_1012", "#sfx_1011"}},
        {"shop sales on", 1, {"#sfx_1013", "#sfx_1013", "#sfx_1013"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->toggleShopBanner = c.toggleShopBanner;
        InfoController::GetInstance()->setInstanceInfo(settings);
        std::vector<engine::AudioSource*> earlier;
        for (const auto& src : SoundGManager::GetInstance()->sfxList)
            if (src) earlier.push_back(src.get());
        for (auto* src : earlier) SoundGManager::StopAndDestroy(src);
        settle();
        ShopLayer* screen = openOlderShop();  // the routine starts with the show
        ASSERT_NE(screen, nullptr);
        // The shopkeeper starts idle and turns happy at once; each later change of
        // animation is taken with the game time of the frame that shows it.
        std::vector<std::pair<std::string, double>> changes{{animationOf(screen), engine::Time::time()}};
        EXPECT_EQ(changes[0].first, "emo_happy");
        while (changes.size() < 6) {
            step(1, 0.05f);
            if (animationOf(screen) != changes.back().first) changes.emplace_back(animationOf(screen), engine::Time::time());
        }
        for (size_t i = 1; i < changes.size(); ++i) {
            const bool wasHappy = changes[i - 1].first == "emo_happy";
            EXPECT_EQ(changes[i].first, wasHappy ? "idle00" : "emo_happy");
            if (i == 1) continue;  // the first happy spell began inside the opening frames
            const double lasted = changes[i].second - changes[i - 1].second;
            EXPECT_NEAR(lasted, wasHappy ? ShopLayer::kHappySeconds : ShopLayer::kIdleSeconds, 0.051) << "change " << i;
        }
        EXPECT_EQ(happySounds(), c.sounds);
        LayerController::GetInstance()->removeLayer();
        settle();
    }
}

TEST_F(ShopLayerTest, EnergyAsksForThePriceThenConfirmsAndBuysTheStoredEnergyProduct) {
    server->reply("i:sp", shoptest::productList({product(3, 25, Value{{"energy", 40}})}));
    ShopLayer* screen = openOlderShop();
    ASSERT_NE(screen, nullptr);
    tapRow(screen, 2);
    ASSERT_TRUE(waitFor("i:sp", 1));
    EXPECT_EQ(requestsOn("i:sp")[0].field("i"), R"({"sp":{"type":3}})");
    GeneralPopupController* p = shownPopup();
    ASSERT_NE(p, nullptr) << logs.dump();
    EXPECT_EQ(p->description(), "Refill energy for 25 gems?") << "the reply's price";
    p->onRightBtnClick();
    ASSERT_TRUE(waitFor("b/b", 1));
    auto buy = requestsOn("b/b");
    EXPECT_EQ(buy[0].field("p"), "3");
    EXPECT_EQ(buy[0].field("q"), "1");
    EXPECT_EQ(sounds("#sfx_1014"), 1);
    EXPECT_EQ(topBarCredit(), "70");
    EXPECT_EQ(shownPopup(), ShopManager::GetInstance()->buySuccessPopupController());
    ASSERT_NE(screen->user, nullptr);
    EXPECT_EQ(screen->user->credit, 70) << "a fresh player read after the purchase";
}

TEST_F(ShopLayerTest, EnergyWithTooLittleCreditShowsTheOneButtonNoticeAndAnEmptyReplyBuysNothing) {
    storeUser(10, 1000);
    server->reply("i:sp", shoptest::productList({product(3, 25, Value{{"energy", 40}})}));
    ShopLayer* screen = openOlderShop();
    ASSERT_NE(screen, nullptr);
    tapRow(screen, 2);
    ASSERT_TRUE(waitFor("i:sp", 1));
    GeneralPopupController* p = shownPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->description(), "Not enough gems: 25");
    EXPECT_FALSE(p->hasTwoButtons()) << "this screen is current";
    p->onCenterBtnClick();
    settle();

    storeUser(100, 1000);
    server->reply("i:sp", shoptest::productList({}));
    logs.clear();
    tapRow(screen, 2);
    ASSERT_TRUE(waitFor("i:sp", 2));
    EXPECT_EQ(shownPopup(), nullptr);
    EXPECT_TRUE(logs.contains("the energy price list is empty", engine::LogLevel::Error)) << logs.dump();
    EXPECT_EQ(requests("b/b"), 0);
}

TEST_F(ShopLayerTest, SlotRowsQuoteTheStoredProductAndAMissingOneDoesNothing) {
    struct Case {
        const char* name;
        int row;
        std::string quote;
    };
    const std::vector<Case> cases = {{"hero slots", 3, "10 hero slots for 30 gems?"},
                                     {"friend slots", 4, "5 friend slots for 40 gems?"}};
    ShopLayer* screen = openOlderShop();
    ASSERT_NE(screen, nullptr);
    int bought = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tapRow(screen, c.row);
        settle();
        GeneralPopupController* p = shownPopup();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->description(), c.quote);
        p->onRightBtnClick();
        ASSERT_TRUE(waitFor("b/b", ++bought));
        EXPECT_EQ(requestsOn("b/b").back().field("p"), c.row == 3 ? "2" : "1");
        EXPECT_EQ(shownPopup(), ShopManager::GetInstance()->buySuccessPopupController());
        ShopManager::GetInstance()->buySuccessPopupController()->onCenterBtnClick();
        settle();
    }
    // Without stored slot products the rows warn and show nothing.
    storeProducts({product(3, 12, Value{{"energy", 40}})});
    screen->Hide();
    settle();
    screen->gameObject()->setActive(true);
    screen->Show();
    settle();
    logs.clear();
    tapRow(screen, 3);
    tapRow(screen, 4);
    settle();
    EXPECT_EQ(shownPopup(), nullptr);
    EXPECT_EQ(logs.count("no shop product", engine::LogLevel::Warning), 2) << logs.dump();
}

TEST_F(ShopLayerTest, TheFirstTwoRowsOpenTheirScreensAboveThisOneAndBackReturnsHere) {
    ShopLayer* screen = openOlderShop();
    ASSERT_NE(screen, nullptr);
    tapRow(screen, 0);
    settle();
    EXPECT_NE(dynamic_cast<BuyQuorvelAnLayer*>(LayerController::GetInstance()->getCurrentLayer()), nullptr);
    LayerController::GetInstance()->removeLayer();
    settle();
    ASSERT_EQ(LayerController::GetInstance()->getCurrentLayer(), screen);
    EXPECT_EQ(rowsOf(screen).size(), 5u);
    tapRow(screen, 1);
    settle();
    EXPECT_NE(dynamic_cast<BuyGiftPackLayer*>(LayerController::GetInstance()->getCurrentLayer()), nullptr);
    LayerController::GetInstance()->removeLayer();
    settle();
    EXPECT_EQ(LayerController::GetInstance()->getCurrentLayer(), screen);
}

}  // namespace
