#include "net/ShopProduct.h"

#include "net/DictReader.h"

void ShopProduct::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!productDict) return;
    const Value& d = *productDict;
    product_ID = DictReader::text(d, "shop_product_id");
    type = static_cast<ShopProductType>(DictReader::toInt(d, "type"));
    if (DictReader::hasValue(d, "name")) name = DictReader::text(d, "name");
    if (DictReader::hasValue(d, "description")) description = DictReader::text(d, "description");
    if (DictReader::hasValue(d, "popup_type")) popup_type = DictReader::toInt(d, "popup_type");
    if (DictReader::hasValue(d, "reward")) {
        const Value& r = d["reward"];
        if (r.is_object()) reward = std::make_shared<Value>(r);
        else if (r.is_string()) reward = parseJsonObject(r.get<std::string>());
    }
    requirementDict = nullptr;
    if (DictReader::hasValue(d, "requirement")) {
        const Value& r = d["requirement"];
        if (r.is_object()) requirementDict = std::make_shared<Value>(r);
        else if (r.is_string()) requirementDict = parseJsonObject(r.get<std::string>());
    }
    order = DictReader::hasValue(d, "order") ? DictReader::toInt(d, "order") : 0;
    refresh_ts = DictReader::hasValue(d, "refresh_ts") ? DictReader::toInt64(d, "refresh_ts") : 0;
    if (DictReader::hasValue(d, "extra")) extra = DictReader::text(d, "extra");
}

const MemberTable<ShopProduct>& ShopProduct::members() {
    static const MemberTable<ShopProduct> table = MemberTable<ShopProduct>("ShopProduct")
                                                      .inherit(DataModelBase::members())
                                                      .field("productDict", &ShopProduct::productDict)
                                                      .field("product_ID", &ShopProduct::product_ID)
                                                      .field("type", &ShopProduct::type)
                                                      .field("name", &ShopProduct::name)
                                                      .field("description", &ShopProduct::description)
                                                      .field("popup_type", &ShopProduct::popup_type)
                                                      .field("reward", &ShopProduct::reward)
                                                      .field("requirementDict", &ShopProduct::requirementDict)
                                                      .field("order", &ShopProduct::order)
                                                      .field("refresh_ts", &ShopProduct::refresh_ts)
                                                      .field("extra", &ShopProduct::extra);
    return table;
}
