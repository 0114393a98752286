/*
 * Turns one raw product entry into typed fields and answers lookups into its parsed "extra". The
 * getters read extraDict, which init fills, so before that they give 0 or none. Parsing uses up
 * the source entry, so the fields are then the only record of it.
 */
#include "net/ShopPaymentProduct.h"

#include "net/DictReader.h"
#include "net/Reward.h"
#include "net/ShopRecordFields.h"

void ShopPaymentProduct::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // With no source entry the fields stay as they are. A forced init after a successful one ends
    // here, because the entry has been dropped.
    if (!paymentProductDict) return;
    // Refers into the source entry, so it must not be used after the consume call at the end.
    const Value& d = *paymentProductDict;
    namespace F = ShopRecordFields;
    payment_product_ID = DictReader::text(d, "payment_product_id");
    payment_store_id = DictReader::text(d, "payment_store_id");
    product_ID = DictReader::text(d, "product_id");
    product_type = DictReader::toInt(d, "product_type");
    type = DictReader::toInt(d, "type");
    name = DictReader::text(d, "name");
    // The result is dropped on purpose: the call is here for its check that "reward" is present
    // with a value, before the next line reads it.
    DictReader::text(d, "reward");
    reward = F::textForm(d["reward"]);
    order = DictReader::toInt(d, "order");
    description = DictReader::text(d, "description");
    // The one optional key. Without it both the text and the Reward stay unset.
    if (DictReader::hasValue(d, "sale_reward")) {
        const Value& raw = d["sale_reward"];
        sale_reward = F::textForm(raw);
        saleReward = std::make_shared<Reward>(F::mapOf(raw, *sale_reward));
    }
    purchase_limit_overall = DictReader::toInt(d, "purchase_limit_overall");
    purchase_count_overall = DictReader::toInt(d, "purchase_count_overall");
    // The key has to exist but may be null, and then extra keeps its current text.
    const Value& rawExtra = DictReader::require(d, "extra");
    if (!rawExtra.is_null()) extra = F::textForm(rawExtra);
    // An extraDict that is already set is kept, not parsed again.
    if (!extra.empty() && !extraDict) extraDict = F::mapOf(rawExtra, extra);
    // Has to come last: if a read above throws, the entry is still there for another init.
    DictReader::consume(paymentProductDict);
}

int32_t ShopPaymentProduct::column() const {
    // The text with the product id tells intOr0 which value it is converting.
    return ShopRecordFields::intOr0(ShopRecordFields::nested(extraDict, "banner", "column"),
                                    "the banner column of payment product " + payment_product_ID);
}
std::optional<std::string> ShopPaymentProduct::iconKey() const {
    // For an extra of {"button":{"icon":"a"}} this gives "a".
    return ShopRecordFields::textOf(ShopRecordFields::nested(extraDict, "button", "icon"));
}
std::optional<std::string> ShopPaymentProduct::btnNormalKey() const {
    return ShopRecordFields::textOf(ShopRecordFields::nested(extraDict, "button", "normal"));
}
std::optional<std::string> ShopPaymentProduct::btnHoverKey() const {
    return ShopRecordFields::textOf(ShopRecordFields::nested(extraDict, "button", "hover"));
}

const MemberTable<ShopPaymentProduct>& ShopPaymentProduct::members() {
    // Built once, on the first call. A new member has to be listed here too, or code that works
    // through the table will not know it.
    static const MemberTable<ShopPaymentProduct> table =
        MemberTable<ShopPaymentProduct>("ShopPaymentProduct")
            .inherit(DataModelBase::members())
            .field("paymentProductDict", &ShopPaymentProduct::paymentProductDict)
            .field("saleReward", &ShopPaymentProduct::saleReward)
            .field("payment_product_ID", &ShopPaymentProduct::payment_product_ID)
            .field("payment_store_id", &ShopPaymentProduct::payment_store_id)
            .field("product_ID", &ShopPaymentProduct::product_ID)
            .field("product_type", &ShopPaymentProduct::product_type)
            .field("type", &ShopPaymentProduct::type)
            .field("name", &ShopPaymentProduct::name)
            .field("reward", &ShopPaymentProduct::reward)
            .field("order", &ShopPaymentProduct::order)
            .field("description", &ShopPaymentProduct::description)
            .field("extra", &ShopPaymentProduct::extra)
            .field("sale_reward", &ShopPaymentProduct::sale_reward)
            .field("purchase_limit_overall", &ShopPaymentProduct::purchase_limit_overall)
            .field("purchase_count_overall", &ShopPaymentProduct::purchase_count_overall)
            .field("extraDict", &ShopPaymentProduct::extraDict);
    return table;
}
