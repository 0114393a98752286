/*
 * Turns one raw shop entry into typed fields and answers price and banner questions from the maps
 * parsed out of it. init needs productDict to be set first; it stores the price, the reward and
 * the extra as text and parses a map beside each. credit and coin look into the price map, column
 * and assetKey into the extra's map, so while a map is none they give 0 or no text. Since these
 * getters read the maps and not the texts, text and map can differ after a forced init.
 */
#include "net/ShopProduct.h"

#include "net/DictReader.h"
#include "net/ShopRecordFields.h"

void ShopProduct::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // With no source entry the fields stay as they are and nothing throws.
    if (!productDict) return;
    const Value& d = *productDict;
    namespace F = ShopRecordFields;
    product_ID = DictReader::text(d, "shop_product_id");
    // "Stone", "6" and the number 6 all end as Stone. A number that no member has, such as 42, is
    // kept as that value, so a switch over type has to expect values without a name.
    type = static_cast<ShopProductType>(F::enumValue(DictReader::text(d, "type"),
                                                     {{"FriendLimit", 1},
                                                      {"HeroLimit", 2},
                                                      {"Energy", 3},
                                                      {"Package", 4},
                                                      {"HeroTalentSlot", 5},
                                                      {"Stone", 6},
                                                      {"Hero", 7}},
                                                     "type"));
    name = DictReader::text(d, "name");
    description = DictReader::text(d, "description");
    popupType = static_cast<ShopProductPopupType>(F::enumValue(DictReader::text(d, "popup_type"),
                                                               {{"None", 0}, {"Credit", 1}, {"Item", 2}, {"Coin", 3}},
                                                               "popup_type"));
    DictReader::text(d, "reward");  // must hold a value
    DictReader::text(d, "requirement");
    // d is const, so looking up a missing key here could not insert it; the two checks above have
    // to run first.
    const Value& rawReward = d["reward"];
    const Value& rawRequirement = d["requirement"];
    rewardString = F::textForm(rawReward);
    requirement = F::textForm(rawRequirement);
    // Optional, but a value that is present has to convert: "4th" throws rather than reading as 0.
    order = DictReader::has(d, "order") ? DictReader::toInt(d, "order") : 0;
    refresh_ts = DictReader::has(d, "refresh_ts") ? DictReader::toInt64(d, "refresh_ts") : 0;
    // A price sent as a nested map is taken whole, so its coins and items survive.
    if (!requirement.empty() && !requirementDict) requirementDict = F::mapOf(rawRequirement, requirement);
    if (!rewardString.empty() && !rewardDict) rewardDict = F::mapOf(rawReward, rewardString);
    // A missing key throws, while a null passes and leaves the earlier extra text in place.
    const Value& rawExtra = DictReader::require(d, "extra");
    if (!rawExtra.is_null()) extra = F::textForm(rawExtra);
    // When the entry's extra is null but the record already holds a text, that text is wrapped as
    // a string value, so mapOf parses it instead of answering none for the null.
    if (!extra.empty() && !extraDict) extraDict = F::mapOf(rawExtra.is_null() ? Value(extra) : rawExtra, extra);
}

int32_t ShopProduct::credit() const {
    // The map is not const here, so operator[] on a missing "credit" would insert a null into it;
    // contains is asked first.
    const Value* v = requirementDict && requirementDict->is_object() && requirementDict->contains("credit")
                         ? &(*requirementDict)["credit"]
                         : nullptr;
    return ShopRecordFields::intOr0(v, "the credit price of product " + product_ID);
}

int32_t ShopProduct::coin() const {
    // Looked up apart from the credit price: {"credit":30,"coin":500} gives 30 there and 500 here.
    const Value* v = requirementDict && requirementDict->is_object() && requirementDict->contains("coin")
                         ? &(*requirementDict)["coin"]
                         : nullptr;
    return ShopRecordFields::intOr0(v, "the coin price of product " + product_ID);
}

int32_t ShopProduct::column() const {
    return ShopRecordFields::intOr0(ShopRecordFields::nested(extraDict, "banner", "column"),
                                    "the banner column of product " + product_ID);
}

std::optional<std::string> ShopProduct::assetKey() const {
    // No key gives no text rather than an empty one, so a caller can tell the two apart.
    return ShopRecordFields::textOf(ShopRecordFields::nested(extraDict, "banner", "asset_key"));
}

const MemberTable<ShopProduct>& ShopProduct::members() {
    static const MemberTable<ShopProduct> table = MemberTable<ShopProduct>("ShopProduct")
                                                      .inherit(DataModelBase::members())
                                                      .field("productDict", &ShopProduct::productDict)
                                                      .field("order", &ShopProduct::order)
                                                      .field("product_ID", &ShopProduct::product_ID)
                                                      .field("type", &ShopProduct::type)
                                                      .field("name", &ShopProduct::name)
                                                      .field("description", &ShopProduct::description)
                                                      .field("popupType", &ShopProduct::popupType)
                                                      .field("rewardString", &ShopProduct::rewardString)
                                                      .field("requirement", &ShopProduct::requirement)
                                                      .field("extra", &ShopProduct::extra)
                                                      .field("refresh_ts", &ShopProduct::refresh_ts)
                                                      .field("requirementDict", &ShopProduct::requirementDict)
                                                      .field("rewardDict", &ShopProduct::rewardDict)
                                                      .field("extraDict", &ShopProduct::extraDict);
    return table;
}
