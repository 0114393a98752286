#pragma once
// One in-game shop product (an element of the "sp" / "shop_product_list" block): energy,
// list slots, gift packs, element stones and heroes, priced in credit, coins or items.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

enum class ShopProductType : int32_t {
    FriendLimit = 1,
    HeroLimit = 2,
    Energy = 3,
    Package = 4,
    HeroTalentSlot = 5,
    Stone = 6,
    Hero = 7
};

// Which currency a purchase confirmation quotes.
enum class ShopProductPopupType : int32_t { None = 0, Credit = 1, Item = 2, Coin = 3 };

class ShopProduct : public DataModelBase {
public:
    std::shared_ptr<Value> productDict;  // the source element; kept by init
    int32_t order = 0;                   // 0 without "order"
    std::string product_ID;              // "shop_product_id" as text
    ShopProductType type = static_cast<ShopProductType>(0);
    std::string name;  // localisation key
    std::string description;
    ShopProductPopupType popupType = ShopProductPopupType::None;
    std::string rewardString;  // "reward" as text
    std::string requirement;   // "requirement" as text (the price)
    std::string extra;         // "extra" as text
    int64_t refresh_ts = 0;    // server seconds at which the list is replaced; 0 without it
    std::shared_ptr<Value> requirementDict;  // parsed price ("credit", "coin", "item"), or none
    std::shared_ptr<Value> rewardDict;       // parsed reward, or none
    std::shared_ptr<Value> extraDict;        // parsed extra, or none

    // "shop_product_id", "type", "name", "description", "popup_type", "reward" and
    // "requirement" must hold a value and "extra" must be present; a missing one, a type
    // that is neither a member name nor a number, or a number text that does not convert
    // throws. Each map is parsed only while it is still none, so a forced re-parse keeps
    // the first ones. A price, reward or extra sent as a nested object is taken whole.
    void init(bool forceInit) override;

    // The price in credit and in coins; 0 when the price has none (or it is no number).
    int32_t credit() const;
    int32_t coin() const;
    // extra "banner" -> "column"; 0 when missing or the banner is no object.
    int32_t column() const;
    // extra "banner" -> "asset_key"; none under the same conditions.
    std::optional<std::string> assetKey() const;
    // Priced in items rather than in a currency.
    bool isItemPriced() const { return requirementDict && requirementDict->contains("item"); }

    static const MemberTable<ShopProduct>& members();
};

QB_INFO_SLOT(ModelList<ShopProduct>, 12, "productDataList")
