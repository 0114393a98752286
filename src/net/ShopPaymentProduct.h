#pragma once
// One real-money product (an element of the "pp" list); payment_product_id goes back as
// "k" of the payload request; payment_store_id is "1" (App Store) or "2" (Google Play).
// The source object is kept; keys other than the required ones are read when present.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Reward;

class ShopPaymentProduct : public DataModelBase {
public:
    std::shared_ptr<Value> dataDict;  // the source object; kept by init
    std::string payment_product_id;
    std::string payment_store_id;
    std::string product_id;
    int32_t product_type = 0;
    int32_t type = 0;
    std::string name;
    std::shared_ptr<Reward> reward;
    int32_t order = 0;
    std::string description;
    std::shared_ptr<Value> sale_reward;
    int32_t purchase_limit_overall = 0;
    int32_t purchase_count_overall = 0;
    std::shared_ptr<Value> extra;

    // Requires "payment_product_id".
    void init(bool forceInit) override;

    static const MemberTable<ShopPaymentProduct>& members();
};

QB_INFO_SLOT(ModelList<ShopPaymentProduct>, 13, "ShopPaymentProductList")
