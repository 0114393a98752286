/*
 * Keeps the shop and hero summon rules as one set of rows and turns them into table rows,
 * settings, texts, asset mappings, bundles and product lists. buildShopRules fills the rows on the
 * first call of shopRules(), and the other functions read that shared constant object, so the
 * content and the replies quote the same prices and odds. Ids tie the outputs together: a
 * product's id gives its text keys, an offer's id its banner name. The functions that take a first
 * id number their rows upward from it, so the caller must leave enough ids free.
 */
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "ContentBuilder.h"
#include "foundation/AssetBundleManager.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"
#include "ShopContent.h"

namespace qbserver {

namespace {

// Offer dates as the client's rows carry them (UTC).
const char* const kShopSpecialFrom = "2026-01-01 00:00:00";
const char* const kShopSpecialTo = "2036-01-01 00:00:00";
const char* const kShopEndedFrom = "2025-01-01 00:00:00";
const char* const kShopEndedTo = "2025-02-01 00:00:00";
// The same four instants in Unix seconds. The numbers go into the offers of the rules and the
// strings above into the table rows, so a date has to be changed in both places.
constexpr int64_t kShopSpecialFromTs = 1767225600;  // 2026-01-01
constexpr int64_t kShopSpecialToTs = 2082758400;    // 2036-01-01
constexpr int64_t kShopEndedFromTs = 1735689600;    // 2025-01-01
constexpr int64_t kShopEndedToTs = 1738368000;      // 2025-02-01

constexpr int kShopChipItem = 100102;  // apart from the constellation's grade chips 100001–100005
// Used both as the subtype of the chip's item row and as the hero of offer 201, which keeps the
// chip and the hero it buys in step.
constexpr int kShopChipOfferHero = 3;

// The talents: two per group, rates 1..5, the battle types whose arguments are plain.
struct ShopTalentSeed {
    int type;
    const char* typeName;
    const char* args;
};
// There are fewer seeds than talents, so buildShopRules goes round the list again: talent 7 takes
// the first seed, talent 10 the fourth. The args are JSON text, parsed once for each talent.
const ShopTalentSeed kShopTalentSeeds[] = {
    {0, "State_Immune", R"({"state":1,"chance":0.1})"},
    {1, "SkillSeal_Immune", R"({"activeOrLeader":1,"chance":0.1})"},
    {4, "Poison_DamageReduce", R"({"percentage":0.05})"},
    {5, "NonCrit_DamageReduce", R"({"percentage":0.05})"},
    {6, "Break_Ignore", R"({"chance":0.1})"},
    {7, "AciveSkillCD_Reduce", R"({"currentOrMax":1,"value":1})"},
};
constexpr int kShopTalentCount = 10;

// Builds the whole rule set by value. It must not call shopRules(), whose static object is still
// being initialised while this runs.
ShopRules buildShopRules() {
    ShopRules r;
    // Index 0 is a filler, so that an element number from 1 to 5 can be used as the index
    // directly.
    r.stoneOfElement = {0, 200001, 200002, 200003, 200004, 200005};
    for (int id = 1; id <= kShopTalentCount; ++id) {
        const ShopTalentSeed& seed = kShopTalentSeeds[(id - 1) % std::size(kShopTalentSeeds)];
        TalentRow t;
        t.talentId = id;
        t.type = seed.type;
        t.typeName = seed.typeName;
        t.group = (id + 1) / 2;  // 1,1,2,2,...: talents of one group share it
        // Rates run 1 to 5 and start again: talent 5 has rate 5, talent 6 rate 1. With two talents
        // a group, talents 5 and 6 share group 3 but differ in rate.
        t.rate = (id - 1) % 5 + 1;
        t.args = Value::parse(seed.args);
        r.talents.push_back(t);
    }
    // In-game products: the fixed ids, gift packs, stones and the daily hero offer.
    auto product = [&](int id, int type, int popup, Value requirement, Value reward, Value extra, bool refreshes = false) {
        r.products.push_back(ShopProductRow{id, type, popup, std::move(requirement), std::move(reward), std::move(extra), refreshes});
    };
    // The product id is more than a key: shopProductList also sends it as the display order, and
    // the text keys are made from it. A null extra is sent as an empty string.
    product(1, 1, 1, Value{{"credit", 10}}, Value{{"friend_limit", 5}}, nullptr);
    product(2, 2, 1, Value{{"credit", 10}}, Value{{"hero_limit", 5}}, nullptr);
    product(3, 3, 1, Value{{"credit", 5}}, Value{{"energy", 30}}, nullptr);
    product(5, 3, 1, Value{{"credit", 8}}, Value{{"energy", 40}}, nullptr);
    product(11, 5, 1, Value{{"credit", 2}}, Value{{"awake_bonus", 1}}, nullptr);
    product(21, 4, 1, Value{{"credit", 10}}, Value{{"coin", 2000}, {"item", {{"200001", 5}, {"200002", 5}}}},
            Value{{"banner", {{"column", 1}, {"asset_key", "#shop_pack_1"}}}});
    product(22, 4, 3, Value{{"coin", 3000}}, Value{{"item", {{"200003", 5}, {"200004", 5}, {"200005", 5}}}},
            Value{{"banner", {{"column", 2}, {"asset_key", "#shop_pack_2"}}}});
    // One stone product per element, with ids 31 to 35. Each sells a single stone for 300 coins.
    for (int e = 1; e <= 5; ++e)
        product(30 + e, 6, 3, Value{{"coin", 300}}, Value{{"item", {{std::to_string(r.stoneOfElement[e]), 1}}}}, nullptr);
    // The last argument marks the two hero offers as refreshing, which gives them a refresh time
    // in shopProductList; the other products are sent with 0.
    product(41, 7, 1, Value{{"credit", 30}}, Value{{"hero", Value::array({Value{{"hero_id", 3}}})}},
            Value{{"hero_id", 3}}, true);
    product(42, 7, 2, Value{{"item", {{std::to_string(kShopChipItem), 5}}}},
            Value{{"hero", Value::array({Value{{"hero_id", 1}}})}}, Value{{"hero_id", 1}}, true);

    // Payment products of both stores: currency, a limited pack, a newbie pack.
    auto payment = [&](int id, int store, const std::string& sku, int type, bool feature, Value reward, Value sale, int limit,
                       const char* ref, const char* price) {
        r.payments.push_back(PaymentProductRow{id, store, sku, type, feature, std::move(reward), std::move(sale), limit, ref, price});
    };
    // Both stores sell the same four packs under ids of their own: 1 to 4 for store 2 and 101 to
    // 104 for store 1. The offset keeps paymentById unambiguous, and the prefix does the same for
    // the store's product names.
    for (int store : {2, 1}) {
        const int base = store == 2 ? 0 : 100;
        const std::string prefix = store == 2 ? "qb.play." : "qb.apple.";
        payment(base + 1, store, prefix + "credit_100", 1, false, Value{{"credit", 100}}, nullptr, 0, "0.99", "US$0.99");
        payment(base + 2, store, prefix + "credit_330", 1, false, Value{{"credit", 330}}, Value{{"credit", 30}}, 0, "4.99",
                "US$4.99");
        // The one pack of each store with the feature flag set. paymentProductList matches that
        // flag exactly, so this pack is listed when featured products are asked for and left out
        // otherwise.
        payment(base + 3, store, prefix + "pack_limited", 1, true, Value{{"credit", 100}, {"item", {{"200001", 10}}}},
                Value{{"coin", 1000}}, 1, "2.99", "US$2.99");
        payment(base + 4, store, prefix + "pack_newbie", 2, false, Value{{"credit", 50}, {"coin", 5000}}, nullptr, 1, "1.99",
                "US$1.99");
    }

    // Summon offers: the normal one, a running and an ended special one, row 95, a chip offer.
    auto offer = [&](int id, int type, int hero, Value requirement, int ten, int64_t from, int64_t to,
                     std::vector<std::pair<int, uint32_t>> pool) {
        r.summons.push_back(SummonOfferRow{id, type, hero, std::move(requirement), ten, from, to, SummonPool(pool)});
    };
    // The arguments after the requirement are the credit price of ten summons (0 for no such
    // choice), the start and end times (0 for an offer without dates) and the pool as hero and
    // weight pairs. Here the weights add up to 100, so they read as percentages.
    offer(1, 1, 1, Value{{"credit", 5}}, 30, 0, 0, {{1, 50}, {2, 30}, {3, 20}});
    offer(2, 3, 3, Value{{"credit", 8}}, 72, kShopSpecialFromTs, kShopSpecialToTs, {{1, 20}, {2, 20}, {3, 60}});
    offer(3, 4, 2, Value{{"credit", 8}}, 72, kShopEndedFromTs, kShopEndedToTs, {{2, 100}});
    // Equal weights of 1 give each hero one chance in three; weights need not add up to 100.
    offer(95, 1, 2, Value{{"credit", 5}}, 0, 0, 0, {{1, 1}, {2, 1}, {3, 1}});
    // The pool stays empty because a chip offer always gives its own hero. Type 2 is what
    // shopSummonRowOf looks at to write that hero in place of a list of odds.
    offer(201, 2, kShopChipOfferHero, Value{{"item", {{std::to_string(kShopChipItem), 10}}}, {"coin", 500}}, 0, 0, 0, {});
    return r;
}

// Turns an offer into its "tbl_hero_summon" row. The requirement, reward and extra columns are
// JSON text, so each is built as a value first and dumped at the end.
Value shopSummonRowOf(const SummonOfferRow& o) {
    Value extra = Value{{"display_hero", Value::array({o.heroId})},
                        {"banner", {{"asset_key", "summon_banner_" + std::to_string(o.summonId)}}}};
    // The ten-summon price is written under the key "10", and the entry is left out when the price
    // is 0. Offer 2 asks 72 credits here, against 80 for ten single summons at 8.
    if (o.tenCredit > 0) extra["combo"] = Value{{"10", {{"requirement", {{"credit", o.tenCredit}}}}}};
    // The odds go into the reward column, which the client never reads.
    Value odds = Value::object();
    if (o.type != 2) {
        Value list = Value::array();
        for (size_t i = 0; i < o.pool.heroes().size(); ++i)
            list.push_back(Value{{"hero_id", o.pool.heroes()[i]}, {"weight", o.pool.weights()[i]}});
        // The pool has already dropped heroes of weight 0, so the row lists just the heroes that
        // can be drawn.
        odds["pool"] = list;
    } else {
        odds = Value{{"hero", Value::array({Value{{"hero_id", o.heroId}}})}};
    }
    Value row{{"hero_summon_id", o.summonId}, {"type", o.type},          {"hero_id", o.heroId},
              {"requirement", o.requirement.dump()}, {"reward", odds.dump()}, {"extra", extra.dump()},
              {"valid_from", nullptr},     {"valid_to", nullptr}};
    // A start time of 0 leaves both dates null. Otherwise the type picks the text, not the stored
    // times: type 4 gets the ended dates and the rest the running ones. An offer with other dates
    // needs a further case here.
    if (o.validFrom != 0) {
        const bool ended = o.type == 4;
        row["valid_from"] = ended ? kShopEndedFrom : kShopSpecialFrom;
        row["valid_to"] = ended ? kShopEndedTo : kShopSpecialTo;
    }
    return row;
}

}  // namespace

// Stores running totals beside the weights, so that a draw becomes a search. Weights 50, 30 and 20
// give the totals 50, 80 and 100.
SummonPool::SummonPool(const std::vector<std::pair<int, uint32_t>>& heroWeights) {
    for (const auto& [hero, weight] : heroWeights) {
        // A hero of weight 0 would repeat the total before it. Skipping it keeps the totals
        // strictly rising and the three lists the same length, so one index fits them all.
        if (weight == 0) continue;
        total_ += weight;
        heroes_.push_back(hero);
        weights_.push_back(weight);
        upTo_.push_back(total_);
    }
}

// Maps a number from 0 up to, but not including, the total weight to a hero. With the totals 50,
// 80 and 100, the numbers 0 to 49 give the first hero, 50 to 79 the second and 80 to 99 the third.
int SummonPool::heroAt(uint64_t number) const {
    // The first hero whose cumulative weight passes the number.
    auto it = std::upper_bound(upTo_.begin(), upTo_.end(), number);
    // 100 in that example is past the end and throws. An empty pool, such as the chip offer's,
    // throws for every number, so the caller has to handle that offer without a draw.
    if (it == upTo_.end()) throw std::out_of_range("a summon draw past the pool's total weight");
    return heroes_[static_cast<size_t>(it - upTo_.begin())];
}

// Gives the base chance, as a fraction, of opening a talent slot. Slot 2 is the first with a
// chance, hence the subtraction of 2 below.
double ShopRules::awakeBase(int rarity, int slot) const {
    // Rarer heroes open their slots less easily; later slots are harder.
    const double first = 0.5 - 0.05 * std::clamp(rarity, 1, 5);
    // The floor keeps the hardest cases possible: rarity 5 starts at 0.25, and slot 5 would take
    // it to -0.05, so 0.05 is returned. Rarity 1 at slot 5 gives 0.45 - 0.3 = 0.15. The rarity is
    // clamped but the slot is not.
    return std::max(0.05, first - 0.1 * (slot - 2));
}

// Like the lookups below, searches from the start and returns null for an unknown id, which the
// caller must check. The pointer leads into the rules' own vector, so it lasts as long as the
// rules object and must not be deleted.
const ShopProductRow* ShopRules::product(int id) const {
    for (const auto& p : products)
        if (p.productId == id) return &p;
    return nullptr;
}
// The store and the product name must both match, so a name from one store is not found under the
// other.
const PaymentProductRow* ShopRules::payment(int storeId, const std::string& sku) const {
    for (const auto& p : payments)
        if (p.storeId == storeId && p.sku == sku) return &p;
    return nullptr;
}
const PaymentProductRow* ShopRules::paymentById(int id) const {
    for (const auto& p : payments)
        if (p.paymentProductId == id) return &p;
    return nullptr;
}
const SummonOfferRow* ShopRules::summon(int id) const {
    for (const auto& s : summons)
        if (s.summonId == id) return &s;
    return nullptr;
}
const TalentRow* ShopRules::talent(int id) const {
    for (const auto& t : talents)
        if (t.talentId == id) return &t;
    return nullptr;
}

const ShopRules& shopRules() {
    // A local static is built on the first call, and C++ makes that first call safe across
    // threads. Being constant afterwards, it can be read without a lock, and pointers into it stay
    // valid while the program runs.
    static const ShopRules rules = buildShopRules();
    return rules;
}

void addShopItemRows(std::vector<Value>& rows) {
    // The double-bracket names refer to texts by category and key: "[[item_100102_name]]" is the
    // text "100102_name" that addShopTexts writes under "item".
    rows.push_back(Value{{"item_id", kShopChipItem}, {"type", 1}, {"subtype", kShopChipOfferHero}, {"display_priority", 6},
                         {"asset_key", "chip_3"}, {"name", "[[item_100102_name]]"}, {"description", "[[item_100102_description]]"}});
    const char* elements[] = {"", "fire", "water", "wood", "light", "dark"};
    // Starts at element 2, as does the stone loop in addShopTexts. The two ranges belong together,
    // since each row written here refers to a name and a description written there.
    for (int e = 2; e <= 5; ++e) {
        const int id = shopRules().stoneOfElement[e];
        rows.push_back(Value{{"item_id", id}, {"type", 2}, {"subtype", e}, {"display_priority", 10 + e},
                             {"asset_key", std::string("stone_") + elements[e]}, {"name", "[[item_" + std::to_string(id) + "_name]]"},
                             {"description", "[[item_" + std::to_string(id) + "_description]]"}});
    }
}

// Writes the talent, talent level and summon tables. The rows are gathered in full first, as each
// table is handed over in one call.
void addShopContent(qbtest::ContentBuilder& content) {
    const ShopRules& r = shopRules();
    std::vector<Value> talents, levels, summons;
    for (const auto& t : r.talents)
        talents.push_back(Value{{"hero_talent_id", t.talentId}, {"type", t.type}, {"group", t.group}, {"rate", t.rate},
                                {"name", "[[hero_talent_" + std::to_string(t.talentId) + "_name]]"},
                                {"description", "[[hero_talent_" + std::to_string(t.talentId) + "_description]]"},
                                {"extra", ""}});
    // The row id runs on through both loops, giving one row for each pair of rate and level. Rate
    // 2 therefore begins right after the highest level of rate 1.
    int id = 1;
    for (int rate = 1; rate <= 5; ++rate)
        for (int level = 1; level <= r.talentMaxLevel; ++level) {
            Value stones = Value::object();
            for (int e = 1; e <= 5; ++e)
                stones[std::to_string(e)] = Value{{"item", {{std::to_string(r.stoneOfElement[e]), r.upgradeStones(rate, level)}}}};
            // The requirement holds two prices: "1" lists the stones for each element, "2" a price
            // in credit. The same two keys are used for the inherit setting in addShopSettingRows.
            Value requirement{{"1", stones}, {"2", {{"credit", r.upgradeCredit(rate, level)}}}};
            levels.push_back(Value{{"hero_talent_level_id", id++}, {"hero_talent_rate", rate}, {"level", level},
                                   {"requirement", requirement.dump()}});
        }
    for (const auto& o : r.summons) summons.push_back(shopSummonRowOf(o));
    content.rows("tbl_hero_talent", talents);
    content.rows("tbl_hero_talent_level", levels);
    content.rows("tbl_hero_summon", summons);
}

namespace {
const char* const kShopTextureBundle = "shop_textures";
// Apart from the star screens' "item_icons": the client caches an atlas by its name, so two
// atlases of one name would hide each other's sprites.
const char* const kShopItemAtlas = "shop_item_icons";
const char* const kShopEffectBundle = "shop_effects";
// The gift-pack banners; the summon offers' banners; the pictures the summon result shows
// (the served heroes' portraits and icons, the gift pack's and chip offer's item icons).
const char* const kShopTextures[] = {"#giftpack_1-banner", "#giftpack_2-banner", "#shop_pack_1", "#shop_pack_2",
                                     "summon_banner_1", "summon_banner_2", "summon_banner_3", "summon_banner_201",
                                     "#hero_001-portrait", "#hero_002-portrait", "#hero_003-portrait",
                                     "#hero_001-icon", "#hero_002-icon", "#hero_003-icon",
                                     "#item_200001-icon", "#item_200002-icon", "#item_200003-icon", "#item_200004-icon",
                                     "#item_200005-icon", "#item_100102-icon"};
// The summon result screen's effects and sounds.
const char* const kShopEffects[] = {"#gfx_0011", "#gfx_0060", "#gfx_0061", "#gfx_0090", "#gfx_0101", "#gfx_0165"};
const char* const kShopSounds[] = {"#sfx_011", "#sfx_013", "#sfx_019", "#sfx_022"};

// The item ids, as text, that have an icon in the shop atlas. Both the mapping and the atlas are
// built from this list, so their sprite names agree. The chip's id comes from the rules here,
// while its item row uses kShopChipItem; the two must be equal for the icon to be found.
std::vector<std::string> shopIconItems() {
    std::vector<std::string> out;
    for (int e = 1; e <= 5; ++e) out.push_back(std::to_string(shopRules().stoneOfElement[e]));
    out.push_back(std::to_string(shopRules().chipItem));
    return out;
}
}  // namespace

// Adds three rows, so the caller must keep firstId to firstId + 2 free.
void addShopAssetMappingRows(std::vector<Value>& rows, int firstId) {
    Value textures = Value::object();
    // The lookup key drops a leading '#', while the asset name keeps it: "shop_pack_1" leads to
    // "#shop_pack_1". Names without the mark are used unchanged.
    for (const char* key : kShopTextures) textures[key[0] == '#' ? key + 1 : key] = Value{{"name", key}, {"bid", kShopTextureBundle}};
    Value icons = Value::object();
    for (const auto& id : shopIconItems())
        icons[id] = Value{{"name", "#item_" + id + "-atlasicon"}, {"bid", kShopItemAtlas}, {"atlas", kShopItemAtlas}};
    rows.push_back(Value{{"asset_mapping_id", firstId}, {"category", "shop"}, {"key", kShopTextureBundle},
                         {"asset_bundle_info", textures.dump()}});
    rows.push_back(Value{{"asset_mapping_id", firstId + 1}, {"category", "item"}, {"key", kShopItemAtlas},
                         {"asset_bundle_info", icons.dump()}});
    Value effects = Value::object();
    // The count runs on from the effects into the sounds, as both share one object: the six
    // effects take "1" to "6" and the four sounds "7" to "10". Starting again at 1 would overwrite
    // effects.
    int n = 0;
    for (const char* key : kShopEffects) effects[std::to_string(++n)] = Value{{"name", key}, {"bid", kShopEffectBundle}};
    for (const char* key : kShopSounds) effects[std::to_string(++n)] = Value{{"name", key}, {"bid", kShopEffectBundle}};
    rows.push_back(Value{{"asset_mapping_id", firstId + 2}, {"category", "gfx"}, {"key", kShopEffectBundle},
                         {"asset_bundle_info", effects.dump()}});
}

// Builds one bundle for each bundle name in the mapping rows: textures, effects with sounds, and
// the item atlas. Each has its own writer, so no asset ends up in a second bundle.
void addShopBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle) {
    {
        engine::AssetBundleWriter w;
        for (const char* key : kShopTextures) w.addTexture(key, 512, 256);
        addBundle(kShopTextureBundle, w);
    }
    {
        engine::AssetBundleWriter w;
        for (const char* key : kShopEffects) w.addParticleEffect(key, 1.0f, false);
        for (const char* key : kShopSounds) w.addAudioClip(key, 0.3f);
        addBundle(kShopEffectBundle, w);
    }
    engine::AtlasAsset atlas;
    atlas.name = kShopItemAtlas;
    atlas.textureName = kShopItemAtlas;
    const auto items = shopIconItems();
    // The icons lie side by side in one row of 128-pixel squares. Six items make the atlas 768
    // wide, with sprites starting at 0, 128, 256 and so on up to 640.
    atlas.textureWidth = 128 * static_cast<int>(items.size());
    atlas.textureHeight = 128;
    int x = 0;
    for (const auto& id : items) {
        engine::AtlasSpriteRecord sprite;
        // Must be spelled exactly as in addShopAssetMappingRows, because the mapping points to the
        // sprite by this name.
        sprite.name = "#item_" + id + "-atlasicon";
        sprite.x = x;
        sprite.width = sprite.height = 128;
        atlas.sprites.push_back(sprite);
        x += 128;
    }
    engine::AssetBundleWriter w;
    w.add(atlas);
    // Adds a template named after the atlas plus the client's own suffix constant. Taking the
    // suffix from the client's class keeps both sides on the same name.
    w.addTemplate(std::string(kShopItemAtlas) + QuorvelBrevint::AssetBundleManager::TemplateSuffix, "", kShopItemAtlas);
    addBundle(kShopItemAtlas, w);
}

// Adds five rows. The row helper raises firstId, its own copy of the argument, each time, so the
// caller has to keep five ids free.
void addShopSettingRows(std::vector<Value>& rows, int firstId) {
    const ShopRules& r = shopRules();
    Value pool = Value::object();
    for (int rarity = 1; rarity <= 5; ++rarity) {
        Value slots = Value::object();
        // The slots run from 2 to 5, the same range awakeBase is written for; slot 1 has no entry.
        for (int slot = 2; slot <= 5; ++slot) slots[std::to_string(slot)] = r.awakeBase(rarity, slot);
        pool[std::to_string(rarity)] = slots;
    }
    Value inheritStones = Value::object(), inheritCredit = Value::object(), remove = Value::object();
    for (int rate = 1; rate <= 5; ++rate) {
        Value byElement = Value::object();
        // Inheriting by way "1" costs stones of one element and coins together, so both stand in
        // the same entry, looked up by rate and then by element.
        for (int e = 1; e <= 5; ++e)
            byElement[std::to_string(e)] =
                Value{{"item", {{std::to_string(r.stoneOfElement[e]), r.inheritStones(rate)}}}, {"coin", r.inheritCoin(rate)}};
        inheritStones[std::to_string(rate)] = byElement;
        inheritCredit[std::to_string(rate)] = Value{{"credit", r.inheritCredit(rate)}};
        remove[std::to_string(rate)] = Value{{"credit", r.removeCredit(rate)}};
    }
    auto row = [&](const char* key, const std::string& value) {
        rows.push_back(Value{{"game_setting_id", firstId++}, {"key", key}, {"category", "hero"}, {"value", value},
                             {"valid_from", nullptr}, {"valid_to", nullptr}});
    };
    row("hero_talent_awake_pool", pool.dump());
    row("hero_talent_awake_requirement", Value{{"coin", r.awakeCoin}}.dump());
    // The most chance, in percent, the paid bonus may add: below a certain success.
    row("hero_talent_awake_bonus_max", std::to_string(r.awakeShopMaxPercent));
    // Unlike the inherit setting, the remove setting below has a single price per rate and so no
    // "1" and "2" level.
    row("hero_talent_inherit_requirement", Value{{"1", inheritStones}, {"2", inheritCredit}}.dump());
    row("hero_talent_remove_requirement", remove.dump());
}

// Adds the texts of one category to t, in French or English. Callers pass one category at a time;
// a category not named here leaves t as it was.
void addShopTexts(const std::string& category, bool fr, Value& t) {
    if (category == "common") {
        t["talent_removed"] = fr ? "Talent retiré" : "Talent removed";
        t["restore_purchases"] = fr ? "Restaurer les achats" : "Restore purchases";
        t["restore_done"] = fr ? "Achats restaurés." : "Purchases restored.";
        t["restore_failed"] = fr ? "La restauration a échoué." : "The restore failed.";
        t["summon_banner_date"] = fr ? "Du {0} au {1}" : "From {0} to {1}";
        // The shop, gift-pack and summon screens' captions.
        t["shop_title"] = fr ? "Boutique" : "Shop";
        t["buy"] = fr ? "Acheter" : "Buy";
        t["sold_out"] = fr ? "Épuisé" : "Sold out";
        t["credit"] = fr ? "Crédits" : "Credit";
        t["shop_frd_limit"] = fr ? "Places d'amis" : "Friend slots";
        t["shop_hero_limit"] = fr ? "Places de héros" : "Hero slots";
        t["hero_summon"] = fr ? "Invocation" : "Summon";
        t["special_summon_3"] = fr ? "Invocation spéciale" : "Special summon";
        t["special_summon_4"] = fr ? "Invocation limitée" : "Limited summon";
        t["hero_chip"] = fr ? "Puces de héros" : "Hero chips";
    } else if (category == "shop") {
        // Index 0 is blank because the tabs count from 1. The two arrays must keep the same order
        // and length, as one index reads either.
        const char* en[] = {"", "App Store packs", "App Store credit", "Packs", "Stones", "Heroes", "Other items", "Credit"};
        const char* frn[] = {"", "Packs App Store", "Crédits App Store", "Packs", "Pierres", "Héros", "Autres articles", "Crédits"};
        for (int tab = 1; tab <= 7; ++tab) t["tab" + std::to_string(tab)] = fr ? frn[tab] : en[tab];
    }
    // A new chain rather than a further else: "shop" gets its tab names above and its product
    // texts below, and a single chain would stop after the first match.
    if (category == "popup") {
        t["buy_giftpack"] = fr ? "Acheter {1} pour {0} crédits ?" : "Buy {1} for {0} credit?";
        t["buy_success"] = fr ? "Achat effectué." : "Purchase complete.";
        t["etc_buy_energy_confirm"] = fr ? "Remplir votre énergie ?" : "Refill your energy?";
        t["summon_hero_title"] = fr ? "Invocation" : "Summon";
        t["summon_1_hero"] = fr ? "Invoquer un héros ?" : "Summon one hero?";
        t["summon_1_hero_require"] = fr ? "Le prix est débité de vos crédits." : "The price is taken from your credit.";
        t["summon_10_hero"] = fr ? "Invoquer dix héros (et un en prime) ?" : "Summon ten heroes (and one more)?";
        t["summon_10_hero_require"] = fr ? "Le prix est débité de vos crédits." : "The price is taken from your credit.";
        t["receipt_rejected"] = fr ? "L'achat n'a pas été accepté." : "The purchase was not accepted.";
        t["receipt_kept"] = fr ? "Cet achat n'a pas pu être crédité à ce compte. Votre paiement est conservé : l'achat reste sur "
                                 "cet appareil et sera envoyé de nouveau à la prochaine ouverture de la boutique."
                               : "This purchase could not be credited to this account. Your payment is kept: the purchase stays "
                                 "on this device and is sent again the next time the shop opens.";
        t["purchase_limit_reached"] = fr ? "Vous avez déjà acheté ce pack autant de fois qu'il est vendu."
                                         : "You have already bought this pack as many times as it is sold.";
        t["hero_box_full"] = fr ? "Votre boîte de héros est pleine." : "Your hero box is full.";
        t["energy_full"] = fr ? "Votre énergie est pleine." : "Your energy is full.";
    } else if (category == "hero") {
        // The summon's detail and featured-hero cards: every served hero's texts.
        for (int id = 1; id <= 3; ++id)
            t[std::to_string(id) + "_description"] = (fr ? "Le héros n° " : "Hero no. ") + std::to_string(id) + ".";
        t["race_1_name"] = fr ? "Humain" : "Human";
        t["type_1_name"] = fr ? "Attaque" : "Attack";
        // These keys match the "[[hero_talent_…]]" names in the talent table: the category "hero"
        // followed by "talent_1_name". The description is the talent's type name in both
        // languages.
        for (const auto& tr : shopRules().talents) {
            const std::string id = "talent_" + std::to_string(tr.talentId);
            t[id + "_name"] = (fr ? "Talent n° " : "Talent no. ") + std::to_string(tr.talentId);
            t[id + "_description"] = tr.typeName;
        }
    } else if (category == "item") {
        const char* en[] = {"", "Fire stone", "Water stone", "Wood stone", "Light stone", "Dark stone"};
        const char* frn[] = {"", "Pierre de feu", "Pierre d'eau", "Pierre de bois", "Pierre de lumière", "Pierre d'ombre"};
        t["100102_name"] = fr ? "Puce de héros" : "Hero chip";
        t["100102_description"] = fr ? "Dix font un héros." : "Ten make a hero.";
        for (int e = 2; e <= 5; ++e) {
            const std::string id = std::to_string(shopRules().stoneOfElement[e]);
            t[id + "_name"] = fr ? frn[e] : en[e];
            t[id + "_description"] = fr ? "Fait progresser un talent." : "Raises a talent.";
        }
    } else if (category == "shop") {
        for (const auto& p : shopRules().products) {
            const std::string id = std::to_string(p.productId);
            // Keeps a text that is already in t and fills in a plain one where there is none, so
            // every product has a name. The payment texts further down are written without this
            // check.
            if (!t.contains(id + "_name")) t[id + "_name"] = "Product " + id;
            if (!t.contains(id + "_description")) t[id + "_description"] = "Product " + id;
        }
        for (const auto& p : shopRules().payments) {
            const std::string id = "payment_" + std::to_string(p.paymentProductId);
            t[id + "_name"] = p.sku;
            t[id + "_description"] = p.priceText;
        }
    }
}

// Lists the products of one type, or all of them when no type is given. A type without products
// gives an empty array.
Value shopProductList(std::optional<int> type, int64_t now) {
    Value list = Value::array();
    for (const auto& p : shopRules().products) {
        if (type && *type != p.type) continue;
        const std::string id = std::to_string(p.productId);
        // The hero offer is replaced at the next whole day of the server's clock.
        const int64_t refresh = p.refreshes ? (now / 86400 + 1) * 86400 : 0;
        list.push_back(Value{{"shop_product_id", p.productId}, {"type", p.type}, {"name", "[[shop_" + id + "_name]]"},
                             {"description", "[[shop_" + id + "_description]]"}, {"popup_type", p.popupType},
                             {"reward", p.reward}, {"requirement", p.requirement}, {"order", p.productId},
                             {"refresh_ts", refresh}, {"extra", p.extra.is_null() ? Value("") : p.extra}});
    }
    return list;
}

// Lists a store's payment products that match the type and the feature flag. The counts are pairs
// of product id and purchases made by the player.
Value paymentProductList(int storeId, int type, bool feature, const std::vector<std::pair<int, int>>& counts) {
    Value list = Value::array();
    for (const auto& p : shopRules().payments) {
        if (p.storeId != storeId || p.type != type || p.feature != feature) continue;
        // A product without a pair counts as never bought; if an id occurs twice, the last pair
        // wins. A pack that has reached its limit stays in the list, with its count and limit side
        // by side.
        int count = 0;
        for (const auto& [id, n] : counts)
            if (id == p.paymentProductId) count = n;
        const std::string key = "[[shop_payment_" + std::to_string(p.paymentProductId);
        // Here the ids are sent as strings and the reward as JSON text, whereas shopProductList
        // sends numbers and nested values. The two replies can't share one row builder unchanged.
        Value e{{"payment_product_id", std::to_string(p.paymentProductId)}, {"payment_store_id", std::to_string(p.storeId)},
                {"product_id", p.sku}, {"product_type", p.type}, {"type", p.type}, {"name", key + "_name]]"},
                {"reward", p.reward.dump()}, {"order", p.paymentProductId}, {"description", key + "_description]]"},
                {"extra", p.feature ? std::string(Value{{"banner", {{"column", 1}}}}.dump()) : std::string()},
                {"purchase_limit_overall", p.purchaseLimit}, {"purchase_count_overall", count}};
        // The key is left out, not sent as null, when a product has no sale reward.
        if (!p.saleReward.is_null()) e["sale_reward"] = p.saleReward.dump();
        list.push_back(e);
    }
    return list;
}

}  // namespace qbserver
