/*
 * Builds a complete small shop world for each test and gives the tests the means to drive and
 * inspect it. ShopTest::SetUp goes from the loopback server through texts, item rows, settings and
 * user to the lobby and its templates, and ends with default empty replies. A test then sets its
 * own reply, calls openShop and uses waitFor to let requests, replies and the loading overlay
 * finish. What the player would notice is read back through shownPopup, sounds and topBarCredit,
 * and what was sent through requests and requestsOn.
 */
#pragma once
// Shared by the shop screen tests: the loopback game server, a UI root, the texts, a stored
// player with game settings and item rows from real content tables, a lobby controller with
// a top bar and the shop templates, pictures in the bundle cache, and shop-product entries
// as the server sends them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/User.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace shoptest {

// The tests compare popups with these texts after filling, so a change of wording here has to be
// made there too. For example, the coin text with 50, 2 and Water stone becomes "50 coins for 2 x
// Water stone?".
inline const char* kShopTexts =
    "KEY,en\n"
    "[[popup_title]],Notice\n"
    "[[shop_tab1]],Gems\n"
    "[[shop_tab2]],Packs\n"
    "[[shop_tab3]],Offers\n"
    "[[shop_tab4]],Stones\n"
    "[[shop_tab5]],Heroes\n"
    "[[shop_tab6]],Other\n"
    "[[common_shop_title]],Gift packs\n"
    "[[common_shop_hero_limit]],Hero slots\n"
    "[[common_shop_frd_limit]],Friend slots\n"
    "[[popup_etc_buy_energy_confirm]],Buy the energy pack?\n"
    "[[popup_etc_buy_hero_confirm]],Buy hero slots?\n"
    "[[popup_etc_buy_friend_confirm]],Buy friend slots?\n"
    "[[popup_buy_success]],Thank you!\n"
    "[[popup_buy_quorvel]],You need {0} gems. Buy some?\n"
    "[[popup_no_usercredit]],Not enough gems: {0}\n"
    "[[popup_no_usercoin]],Not enough coins.\n"
    "[[popup_buy_giftpack]],\"Spend {0} on {1}?\"\n"
    "[[popup_buy_giftpack_item]],\"Spend {0} for {1}?\"\n"
    "[[popup_credit_buy_stone_confirm]],\"{0} gems for {1} x {2}?\"\n"
    "[[popup_coin_buy_stone_confirm]],\"{0} coins for {1} x {2}?\"\n"
    "[[item_200001_name]],Fire stone\n"
    "[[item_200002_name]],Water stone\n"
    "[[pack_a]],Pack A\n"
    "[[hero_offer]],Hero offer\n";

// A shop-product entry as the server sends it.
inline Value productEntry(int id, int type, int popupType, const Value& requirement, const Value& reward,
                          const Value& extra = nullptr, int order = 0) {
    // requirement, reward and extra go in as given, either as an object or as JSON text, and the
    // tests use both forms.
    Value e{{"shop_product_id", id}, {"type", type},           {"name", "[[pack_a]]"},
            {"description", ""},     {"popup_type", popupType}, {"reward", reward},
            {"requirement", requirement}, {"extra", extra}};
    // An order of 0 means the key is absent, so an entry with an explicit order of 0 cannot be
    // made with this helper.
    if (order) e["order"] = order;
    return e;
}
inline qbtest::CannedReply productList(const std::vector<Value>& entries, const Value& user = nullptr) {
    // Made as an array from the start, so that no entries give an empty list in the reply and not
    // a null.
    Value list = Value::array();
    for (const auto& e : entries) list.push_back(e);
    Value i{{"sp", list}};
    // The user block is added on request; without it the reply has no "us" key and carries the
    // list alone.
    if (!user.is_null()) i["us"] = user;
    return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", i}}));
}

class ShopTest : public nettest::LoopbackTest<> {
protected:
    ShopTest() { accessToken = "at-shop"; }
    // The order matters: the tables are written and their folder set before the item list is read
    // from them, and the templates are in place before a test opens the shop. A derived fixture
    // calls this first and then adds its own pictures and clock.
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::loadCSV(kShopTexts);
        content = std::make_unique<qbtest::ContentBuilder>(this->tempDir() + "/db");
        // The two items the tests can sell. Any other id, such as 999999, has no row and serves as
        // the unknown item.
        content->rows("tbl_item", {Value{{"item_id", 200001}, {"type", 2}, {"subtype", 1}, {"asset_key", "stone_1"},
                                         {"name", "[[item_200001_name]]"}},
                                   Value{{"item_id", 200002}, {"type", 2}, {"subtype", 2}, {"asset_key", "stone_2"},
                                         {"name", "[[item_200002_name]]"}}});
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        settings = std::make_shared<LocalSettingData>();
        settings->maxHeroLimit = 200;
        settings->maxFriendLimit = 50;
        // Read through the same query as real content, so the items come from the rows written
        // above and not from hand-made objects.
        settings->itemList = InfoController::GetInstance()->getDBInfoList<Item>(DatabaseGManager::QueryEnum::GetItemList);
        InfoController::GetInstance()->setInstanceInfo(settings);
        storeUser(100, 1000);
        auto* lobbyObject = engine::GameObject::create("Lobby");
        lobbyObject->setActive(false);  // only its services are wanted
        lobby = lobbyObject->addComponent<LobbySceneController>();
        auto* bar = engine::GameObject::create("TopBar")->addComponent<TopBarController>();
        bar->creditLabel =
            engine::Ref<gui::UILabel>(engine::GameObject::create("Credit", bar->transform())->addComponent<gui::UILabel>());
        lobby->topBarController = engine::Ref<TopBarController>(bar);
        lobby->shopLayerTemplate = Shop2Layer::buildTemplate();
        lobby->buyGiftPackLayerTemplate = BuyGiftPackLayer::buildTemplate();
        ShopLayer::registerTemplate();
        LayerController::GetInstance()->init();
        // A default for each list on this route, stone or hero, so that opening the shop gets an
        // answer in tests that set none. A test replaces it by calling reply again.
        server->reply("i:sp", productList({}));
        // The premium-currency tab (tab 7, selected at each show) asks for its products.
        server->reply("i:pp", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", Value{{"pp", Value::array()}}}})));
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto clip = std::make_shared<engine::AudioClipAsset>();
        clip->name = "#sfx_1014";
        clip->length = 30;
        // The purchase sound is registered and put in the cache under one key, which is also the
        // clip's name; sounds() finds it by that name.
        bundles->RegisterAsset("#sfx_1014", {{"type", "sound"}});
        bundles->AddCache("#sfx_1014", clip, true);
    }

    // Stores a fresh user in place of the current one. It may be called while the shop is open,
    // and the next tap is then checked against the new credit and coins.
    static void storeUser(int credit, int coin) {
        auto u = std::make_shared<User>();
        u->credit = credit;
        u->coin = coin;
        u->energy = 10;
        u->max_energy = 40;
        u->hero_limit = 50;
        u->friend_limit = 20;
        InfoController::GetInstance()->setInstanceInfo(u);
    }
    // The size given here is what a banner's height is worked out from, so the aspect ratio
    // matters and the picture needs no pixels.
    static void addPicture(const std::string& key, int width, int height) {
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto tex = std::make_shared<engine::TextureAsset>();
        tex->name = key;
        tex->width = width;
        tex->height = height;
        bundles->RegisterAsset(key, {{"type", "texture"}});
        bundles->AddCache(key, tex, true);
    }

    // Opens the shop through the lobby and lets it settle.
    Shop2Layer* openShop() {
        // Takes the lobby button's way in, as a player would. The result is null when the layer on
        // top is not the shop, so callers check it before use.
        lobby->OnShopLayerBtnClick();
        settle();
        return dynamic_cast<Shop2Layer*>(LayerController::GetInstance()->getCurrentLayer());
    }
    // Counts from the start of the test, not since the last call, so the n given to waitFor is a
    // running total.
    int requests(const std::string& route) const { return server->requestCount(route); }
    std::vector<qbtest::GameRequest> requestsOn(const std::string& route) const {
        std::vector<qbtest::GameRequest> out;
        for (const auto& r : server->requests())
            if (r.route == route) out.push_back(r);
        return out;
    }
    // Waits until the route has had n requests, their replies are handled and the
    // loading overlay is down again.
    bool waitFor(const std::string& route, int n) {
        // True for n or more requests. A test that must rule out an extra one compares requests()
        // afterwards.
        bool ok = pump([&] { return requests(route) >= n; });
        // The condition is never met, so this runs for its full time. It is needed because the
        // server counts a request before the client has handled the reply.
        pump([] { return false; }, std::chrono::milliseconds(400));  // the reply and its handling
        ok = ok && pump([] { return !Loading::IsActive(); });
        settle();
        return ok;
    }
    // The default of 0.6 in steps of 0.05 makes 12 frames.
    void settle(float seconds = 0.6f) { step(static_cast<int>(seconds / 0.05f), 0.05f); }
    // The general popups showing now.
    static std::vector<GeneralPopupController*> shownPopups() {
        std::vector<GeneralPopupController*> out;
        // Popups of other classes fail the cast and are skipped, as are general popups that are
        // open but not shown.
        for (const auto& p : PopupGManager::openPopups())
            if (auto* g = dynamic_cast<GeneralPopupController*>(p.get()); g && g->isShown()) out.push_back(g);
        return out;
    }
    static GeneralPopupController* shownPopup() {
        auto all = shownPopups();
        // The last in the list of open popups, or null when none is showing, which tests use to
        // prove that a tap did nothing.
        return all.empty() ? nullptr : all.back();
    }
    static int sounds(const std::string& key) {
        int n = 0;
        // Counts the sound sources that hold the clip, so a result of 1 also shows that the sound
        // was not started twice.
        for (const auto& src : SoundGManager::GetInstance()->sfxList)
            if (src && src->clip && src->clip->name() == key) ++n;
        return n;
    }
    std::string topBarCredit() const { return lobby->topBarController->creditLabel->text(); }

    std::unique_ptr<qbtest::ContentBuilder> content;
    std::shared_ptr<LocalSettingData> settings;
    LobbySceneController* lobby = nullptr;
};

}  // namespace shoptest
