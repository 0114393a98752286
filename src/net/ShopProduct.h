#pragma once
// One in-game shop product (an element of the "sp" / "shop_product_list" block).
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

enum class ShopProductType : int32_t {
    None = 0,
    FriendLimit = 1,
    HeroLimit = 2,
    Energy = 3,
    Package = 4,
    HeroTalentSlot = 5,
    Stone = 6,
    Hero = 7
};

class ShopProduct : public DataModelBase {
public:
    std::shared_ptr<Value> productDict;  // the source element; kept by init
    std::string product_ID;              // "shop_product_id" as text
    ShopProductType type = ShopProductType::None;
    std::string name;
    std::string description;
    int32_t popup_type = 0;
    std::shared_ptr<Value> reward;
    std::shared_ptr<Value> requirementDict;  // the "requirement" JSON text parsed; null when none
    int32_t order = 0;
    int64_t refresh_ts = 0;
    std::string extra;

    // Requires "shop_product_id" and "type"; the other keys are read when present.
    void init(bool forceInit) override;
    // Priced in items rather than in the premium currency.
    bool isItemPriced() const { return requirementDict && requirementDict->contains("item"); }

    static const MemberTable<ShopProduct>& members();
};

QB_INFO_SLOT(ModelList<ShopProduct>, 12, "productDataList")
