#pragma once
// The shop, store, summon and talent rows the development server's rules read: the same
// rows its content files give the client (talents, talent levels, summon offers, items and
// settings), and the server-only ones (in-game shop products, the stores' payment products,
// the summon odds). Built once from constant tables; read-only afterwards.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlayerStore.h"
#include "foundation/Value.h"

namespace qbtest {
class ContentBuilder;
}
namespace engine {
class AssetBundleWriter;
}

namespace qbserver {

// A receipt refusal with its own code. The codes that receiptRejectCodes() lists are final:
// the client consumes the purchase (or drops the receipt). The others leave the purchase
// with the client, which keeps it and sends it again later; they carry the message that
// says the payment is kept.
struct ReceiptRefused : RefusedKey {
    ReceiptRefused(const char* refusalCode, const std::string& why, const char* localisationKey = "[[popup_receipt_rejected]]")
        : RefusedKey(localisationKey, why), code(refusalCode) {}
    const char* code;
};
inline constexpr const char* kReceiptKeptKey = "[[popup_receipt_kept]]";
inline constexpr const char* kReceiptBadSignature = "900601";
// The signed purchase names a payload that is unknown, closed or for another product. The
// store charged for it all the same, so it is not final.
inline constexpr const char* kReceiptBadPayload = "900602";
inline constexpr const char* kReceiptUnknownProduct = "900603";
// The product reached its purchase limit, or the purchase belongs to (or was credited to)
// another account: both come after a real charge, so neither is final.
inline constexpr const char* kReceiptLimitReached = "900604";
inline constexpr const char* kReceiptOtherAccount = "900605";
// Signed purchase data whose state is cancelled: final, nothing was paid.
inline constexpr const char* kReceiptNotPurchased = "900606";
// Signed purchase data whose state is pending (or unknown): not final, so the client keeps
// the purchase held and sends it again once the store says it is paid.
inline constexpr const char* kReceiptPending = "900607";

// The summon odds of an offer: heroes with whole-number weights, drawn by one uniform
// number below the total (cumulative weights, binary search).
class SummonPool {
public:
    SummonPool() = default;
    explicit SummonPool(const std::vector<std::pair<int, uint32_t>>& heroWeights);
    bool empty() const { return total_ == 0; }
    uint64_t total() const { return total_; }
    // The hero of a number in [0, total()).
    int heroAt(uint64_t number) const;
    const std::vector<int>& heroes() const { return heroes_; }
    const std::vector<uint32_t>& weights() const { return weights_; }

private:
    std::vector<int> heroes_;
    std::vector<uint32_t> weights_;
    std::vector<uint64_t> upTo_;  // cumulative weights, one per hero
    uint64_t total_ = 0;
};

// An in-game shop product ("sp"): its price ("credit", "coin" or "item") and reward.
struct ShopProductRow {
    int productId = 0;
    int type = 0;  // a ShopProductType value
    int popupType = 0;
    Value requirement;
    Value reward;
    Value extra;  // an object or null
    bool refreshes = false;  // the hero offer: replaced every 24 hours
};

// A store's real-money product ("pp").
struct PaymentProductRow {
    int paymentProductId = 0;
    int storeId = 0;  // 1 App Store, 2 Google Play
    std::string sku;
    int type = 0;         // 1 premium currency, 2 newbie packs
    bool feature = false; // a limited pack (listed with the feature flag)
    Value reward;
    Value saleReward;  // null: none
    int purchaseLimit = 0;  // 0: none
    std::string refPrice;   // the reference price in US dollars, as text
    std::string priceText;  // the test store's localised price
};

// A credit (type 1, 3, 4) or chip (type 2) summon offer.
struct SummonOfferRow {
    int summonId = 0;
    int type = 0;
    int heroId = 0;  // the chip offer's hero, the display hero otherwise
    Value requirement;  // one summon's price
    int tenCredit = 0;  // the ten summon's price in credit; 0: not sold ten at a time
    int64_t validFrom = 0, validTo = 0;  // Unix seconds; 0: no bound
    SummonPool pool;
};

struct TalentRow {
    int talentId = 0;
    int type = 0;  // the battle's talent type
    int group = 0;
    int rate = 0;
    const char* typeName = "";
    Value args;
};

struct ShopRules {
    std::vector<ShopProductRow> products;
    std::vector<PaymentProductRow> payments;
    std::vector<SummonOfferRow> summons;
    std::vector<TalentRow> talents;
    std::vector<int> stoneOfElement;  // [element 1..5] -> stone item id
    int chipItem = 100102;            // the chip offer's chips
    int talentMaxLevel = 99;
    // Per rate 1..5 and level 2..99: option 1 stones of the element's stone, option 2 credit.
    int upgradeStones(int rate, int level) const { return rate + level / 10; }
    int upgradeCredit(int rate, int level) const { return rate * 2 + level / 5; }
    int inheritStones(int rate) const { return rate * 2; }
    int inheritCoin(int rate) const { return rate * 100; }
    int inheritCredit(int rate) const { return rate * 5; }
    int removeCredit(int rate) const { return rate * 3; }
    int awakeCoin = 200;
    double awakeFailStep = 0.05;   // the failure bonus a failed attempt adds
    double awakeShopStep = 0.01;   // the paid bonus one unit of product 11 adds
    int awakeShopMaxPercent = 50;  // the most the paid bonus may add ("hero_talent_awake_bonus_max")
    // The base chance of opening slot 2..5 for a hero of a rarity.
    double awakeBase(int rarity, int slot) const;

    const ShopProductRow* product(int id) const;
    const PaymentProductRow* payment(int storeId, const std::string& sku) const;
    const PaymentProductRow* paymentById(int id) const;
    const SummonOfferRow* summon(int id) const;
    const TalentRow* talent(int id) const;
};

const ShopRules& shopRules();

// A hero kind's element and rarity as its content row gives them (0 for an unknown kind;
// ContentPack.cpp, beside the hero rows).
int shopHeroElement(int heroId);
int shopHeroRarity(int heroId);

// The client's rows of this area, added to the content the server builds.
void addShopContent(qbtest::ContentBuilder& content);
// Settings rows of this area, ids from `firstId`.
void addShopSettingRows(std::vector<Value>& rows, int firstId);
// The item rows of this area (chips and one stone per element).
void addShopItemRows(std::vector<Value>& rows);
// The asset mapping rows of this area (ids from firstId) and its bundles: the shop's
// banners, the item icons' atlas.
void addShopAssetMappingRows(std::vector<Value>& rows, int firstId);
void addShopBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle);
// The texts of one category these screens show.
void addShopTexts(const std::string& category, bool french, Value& texts);

// The shop list of one type (or every type), "refresh_ts" of the hero offer from `now`.
Value shopProductList(std::optional<int> type, int64_t now);
// The payment list of a store, type and feature flag, with the player's purchase counts.
Value paymentProductList(int storeId, int type, bool feature, const std::vector<std::pair<int, int>>& counts);
// The final refusal codes of a receipt check, comma-separated, as the client's settings list
// them: only those that say the receipt itself is invalid or was never paid. A code that can
// follow a real charge is never listed, so the client never consumes a paid purchase on it.
inline std::string receiptRejectCodes() {
    return std::string(kReceiptBadSignature) + "," + kReceiptUnknownProduct + "," + kReceiptNotPurchased;
}

}  // namespace qbserver
