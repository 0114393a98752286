#include "net/ShopPaymentProduct.h"

#include "net/DictReader.h"
#include "net/Reward.h"

void ShopPaymentProduct::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!dataDict) return;
    const Value& d = *dataDict;
    payment_product_id = DictReader::text(d, "payment_product_id");
    if (DictReader::hasValue(d, "payment_store_id")) payment_store_id = DictReader::text(d, "payment_store_id");
    if (DictReader::hasValue(d, "product_id")) product_id = DictReader::text(d, "product_id");
    if (DictReader::hasValue(d, "product_type")) product_type = DictReader::toInt(d, "product_type");
    if (DictReader::hasValue(d, "type")) type = DictReader::toInt(d, "type");
    if (DictReader::hasValue(d, "name")) name = DictReader::text(d, "name");
    if (DictReader::hasValue(d, "reward")) reward = Reward::fromObjectOrText(d["reward"]);
    if (DictReader::hasValue(d, "order")) order = DictReader::toInt(d, "order");
    if (DictReader::hasValue(d, "description")) description = DictReader::text(d, "description");
    if (DictReader::hasValue(d, "sale_reward")) sale_reward = DictReader::objectOf(d["sale_reward"]);
    if (DictReader::hasValue(d, "purchase_limit_overall")) purchase_limit_overall = DictReader::toInt(d, "purchase_limit_overall");
    if (DictReader::hasValue(d, "purchase_count_overall")) purchase_count_overall = DictReader::toInt(d, "purchase_count_overall");
    if (DictReader::hasValue(d, "extra")) extra = DictReader::objectOf(d["extra"]);
}

const MemberTable<ShopPaymentProduct>& ShopPaymentProduct::members() {
    static const MemberTable<ShopPaymentProduct> table = MemberTable<ShopPaymentProduct>("ShopPaymentProduct")
        .inherit(DataModelBase::members())
        .field("dataDict", &ShopPaymentProduct::dataDict)
        .field("payment_product_id", &ShopPaymentProduct::payment_product_id)
        .field("payment_store_id", &ShopPaymentProduct::payment_store_id)
        .field("product_id", &ShopPaymentProduct::product_id)
        .field("product_type", &ShopPaymentProduct::product_type)
        .field("type", &ShopPaymentProduct::type)
        .field("name", &ShopPaymentProduct::name)
        .field("reward", &ShopPaymentProduct::reward)
        .field("order", &ShopPaymentProduct::order)
        .field("description", &ShopPaymentProduct::description)
        .field("sale_reward", &ShopPaymentProduct::sale_reward)
        .field("purchase_limit_overall", &ShopPaymentProduct::purchase_limit_overall)
        .field("purchase_count_overall", &ShopPaymentProduct::purchase_count_overall)
        .field("extra", &ShopPaymentProduct::extra);
    return table;
}
