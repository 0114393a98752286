#pragma once
// One real-money product (an element of the "pp" list): payment_product_ID goes back as "k"
// of the payload request; payment_store_id is "1" (App Store) or "2" (Google Play);
// product_ID is the store's own identifier. The raw entry is emptied once parsed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class ShopPaymentProduct : public DataModelBase {
public:
    std::shared_ptr<Value> paymentProductDict;  // the source entry; emptied and dropped by init
    std::shared_ptr<Reward> saleReward;         // the bonus of "sale_reward", or none
    std::string payment_product_ID;
    std::string payment_store_id;
    std::string product_ID;
    int32_t product_type = 0;
    int32_t type = 0;
    std::string name;
    std::string reward;  // "reward" as text
    int32_t order = 0;
    std::string description;
    std::string extra;                       // "extra" as text
    std::optional<std::string> sale_reward;  // "sale_reward" as text, or none
    int32_t purchase_limit_overall = 0;      // 0: no limit
    int32_t purchase_count_overall = 0;
    std::shared_ptr<Value> extraDict;  // parsed extra, or none

    // Every key but "sale_reward" must be present, with a value except "extra"; a missing
    // one or a number text that does not convert throws.
    void init(bool forceInit) override;

    // extra "banner" -> "column" (0 when missing), "button" -> "icon" / "normal" / "hover"
    // (none when missing).
    int32_t column() const;
    std::optional<std::string> iconKey() const;
    std::optional<std::string> btnNormalKey() const;
    std::optional<std::string> btnHoverKey() const;
    // A limited product the player bought as often as it is sold: it sells nothing more.
    bool atPurchaseLimit() const { return purchase_limit_overall != 0 && purchase_count_overall >= purchase_limit_overall; }

    static const MemberTable<ShopPaymentProduct>& members();
};

QB_INFO_SLOT(ModelList<ShopPaymentProduct>, 13, "ShopPaymentProductList")
