#pragma once
// Shared by the App Store purchase tests: the shop world of the Google Play tests (loopback
// game server, lobby with its top bar, texts, the purchase sound, recording analytics and
// attribution) with the recording App Store plugin (receipts signed with a real key) and the
// App Store products of the "pp" list; the global settings file lives in the test's folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/UserDefaultGManager.h"
#include "net/User.h"
#include "platform/services/RecordingAppStorePurchases.h"
#include "shop/store/AppStorePurchaseHost.h"
#include "shop/store/BuyQuorvelController.h"
#include "shop/store/PendingReceipts.h"
#include "shop/store/StoreWorld_test.h"

namespace appstoretest {

using qbtest::CannedReply;
using qbtest::GameServer;

// The account of the stored player and of the verification replies' "us" block.
inline constexpr int kAccount = 7001;

// An App Store product entry of the "pp" list.
inline Value appEntry(int id, const std::string& sku, int limit = 0, int order = 0, const Value& extra = nullptr) {
    return storetest::paymentEntry(id, sku, limit, order, extra, "1");
}

class AppStoreTest : public storetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        app = std::make_shared<services::RecordingAppStorePurchases>(storetest::storeTestKeyPem());
        app->addProduct({"gems_60", "60 gems", "", 0.99f, "$", "$0.99"});
        app->addProduct({"gems_300", "300 gems", "", 12345.678f, "$", "$12,345.68"});
        app->addProduct({"12credits", "12 credits", "", 1.99f, "$", "$1.99"});
        services::AppStorePurchases::install(app);
        InfoController::GetInstance()->getInstanceInfo<User>()->account_id = kAccount;
        server->reply("i:pp", storetest::paymentList({appEntry(7, "gems_60", 0, 1), appEntry(8, "gems_300", 0, 2)}));
    }

    // The pending store as the next run reads it from the file.
    static Value stored() {
        std::string text = UserDefaultGManager::GetInstance()->Load<std::string>(PendingReceipts::kTag,
                                                                                 UserDefaultFileType::GlobalDefault, "");
        return text.empty() ? Value::object() : Value::parse(text);
    }
    static void storeEntries(const Value& dict) {
        UserDefaultGManager::GetInstance()->Save(dict.dump(), PendingReceipts::kTag, UserDefaultFileType::GlobalDefault);
    }
    static Value entry(const std::string& tx, const std::string& sku, const std::string& receipt, int account = kAccount) {
        Value e = Value::object();
        e["account_id"] = std::to_string(account);
        e["product_identifier"] = sku;
        e["transaction_identifier"] = tx;
        e["receipt"] = receipt;
        return e;
    }

    // A currency tab on a panel of its own, initialised with the lobby, then activated.
    BuyQuorvelController* makeTab(bool activate = true) {
        auto* panel = engine::GameObject::create("AppStoreTab");
        panel->setActive(false);
        auto* tab = BuyQuorvelController::buildPanel(panel);
        tab->init(nullptr, lobby);
        if (activate) panel->setActive(true);
        return tab;
    }
    // "IAP ..." hits as "action|label".
    std::vector<std::string> iap() const {
        std::vector<std::string> out;
        for (const auto& h : analytics->sentHits())
            if (h.action.rfind("IAP", 0) == 0) out.push_back(h.action + "|" + h.label);
        return out;
    }
    std::vector<std::string> appCalls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : app->calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    std::vector<qbtest::GameRequest> verifications() const { return requestsOn("p/v"); }
    // Lets requests and store events run until nothing is pending for a while.
    void runAll() { run(1.0f); }

    std::shared_ptr<services::RecordingAppStorePurchases> app;
};

}  // namespace appstoretest
