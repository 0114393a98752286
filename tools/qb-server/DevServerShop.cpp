// The shop, store purchase, summon and talent requests of the development server, and its
// test store: a key pair in the data folder whose public half the client's billing key is
// and whose private half the client's test store signs purchases with.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>

#include "DevServer.h"
#include "ShopContent.h"
#include "foundation/QB_Setting.h"
#include "platform/services/BillingSignature.h"

namespace qbserver {

namespace fs = std::filesystem;

namespace {

// Reads the whole text as one decimal number or gives nullopt. from_chars takes no leading space
// or plus sign, and the test that parsing stopped at the very end refuses a valid prefix: "-3"
// gives -3, while "12x" stops at the x and gives nullopt. "2147483648" is out of range and gives
// nullopt too, so a too large number is refused instead of wrapped.
std::optional<int32_t> shopInt32(const std::string& s) {
    int32_t v = 0;
    const char* end = s.data() + s.size();
    if (s.empty()) return std::nullopt;
    auto r = std::from_chars(s.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

// A missing field and a malformed one get different messages, but both leave as BadInput, which
// handleShop does not catch, so the caller turns it into the reply.
int shopIntField(const qbtest::GameRequest& r, const char* name) {
    if (!r.hasField(name)) throw BadInput(std::string("field ") + name + " is missing");
    std::optional<int32_t> v = shopInt32(r.field(name));
    if (!v) throw BadInput(std::string("field ") + name + " is not a whole number of 32 bits");
    return *v;
}

// The limit counts bytes, not characters, and a text of exactly maxLength passes. A field that is
// present but empty passes as well, so callers that need content must test for it themselves.
std::string shopTextField(const qbtest::GameRequest& r, const char* name, size_t maxLength) {
    if (!r.hasField(name)) throw BadInput(std::string("field ") + name + " is missing");
    std::string v = r.field(name);
    if (v.size() > maxLength) throw BadInput(std::string("field ") + name + " is too long");
    return v;
}

// Accepts a slot or filter value as a JSON integer or as text holding one: 5 and "5" both give 5.
// A fraction such as 5.0 is stored as floating point and gives nullopt, as do booleans, null,
// arrays and objects.
std::optional<int32_t> shopJsonInt(const Value& v) {
    if (v.is_number_integer()) {
        // Read as 64 bits first so that the range can be tested before narrowing: 2147483648 is
        // refused here, where a direct cast would have changed its value.
        const int64_t n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(n);
    }
    if (v.is_string()) return shopInt32(v.get<std::string>());
    return std::nullopt;
}

// Hands the slot back unchanged so that the check can wrap a read in place; what names the
// offending value in the message, since one request can carry both source and target slots.
int shopSlot(int slot, const char* what) {
    if (slot < 1 || slot > 5) throw BadInput(std::string(what) + " is not a talent slot from 1 to 5");
    return slot;
}

int shopOption(const qbtest::GameRequest& r) {
    const int o = shopIntField(r, "o");
    if (o != 1 && o != 2) throw BadInput("field o is neither option 1 nor 2");
    return o;
}

// The routes whose change is logged as applied, so that a repeat is answered, not applied.
bool shopChanges(const std::string& route) {
    // Keep this list in step with the branches of shopRequest. A route with a branch but no entry
    // here is never reached, because handleShop returns false for it; an entry without a branch
    // ends in the logic_error at the end of shopRequest.
    static const char* const routes[] = {"b/b", "p/p", "p/d", "p/v", "h/c", "h/a", "h/i", "h/p", "h/r"};
    return std::any_of(std::begin(routes), std::end(routes), [&](const char* k) { return route == k; });
}

// Writes to a neighbouring name first and renames it over the target, so a reader finds either the
// old file or the new one, never a half-written key. The inner block matters: it closes the
// stream, and so flushes it, before the rename.
void shopWriteOwnerOnly(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".writing";
    {
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        ::chmod(tmp.c_str(), 0600);
        out << bytes;
        if (!out) throw std::runtime_error("cannot write " + tmp);
    }
    ::chmod(tmp.c_str(), 0600);
    fs::rename(tmp, path);
}

}  // namespace

// Seeds the generator behind summons and talent attempts, then loads the key pair or makes one.
// Only the private key is on disk; the public half is derived from it at every start, so the two
// cannot drift apart. Must run before testStoreSettings or a purchase check, which use the members
// set here.
void DevServer::openTestStore() {
    shopDraw_.seed(options_.seed);
    const std::string folder = options_.dataDir + "/test-store";
    const std::string keyPath = folder + "/private-key.pem";
    std::ifstream in(keyPath, std::ios::binary);
    // A file that is missing or cannot be opened simply yields an empty string, which the steps
    // below treat as no key yet.
    std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testStorePublicKey_ = pem.empty() ? "" : services::BillingSignature::publicKeyBase64(pem);
    // Reached both on a first start and when the file holds something that is no usable key; only
    // the second case is logged. A replacement key means that purchases signed with the former one
    // no longer verify.
    if (testStorePublicKey_.empty()) {
        if (!pem.empty()) log("the test store's key in " + keyPath + " does not read: a new one is made");
        pem = services::BillingSignature::generatePrivateKeyPem(2048);
        testStorePublicKey_ = services::BillingSignature::publicKeyBase64(pem);
        if (pem.empty() || testStorePublicKey_.empty()) throw std::runtime_error("cannot make the test store's key");
        std::error_code ec;
        fs::create_directories(folder, ec);
        ::chmod(folder.c_str(), 0700);
        shopWriteOwnerOnly(keyPath, pem);
        log("made the test store's key in " + folder);
    }
    testStoreKeyPem_ = pem;
}

// Returns the client's settings as NAME=value lines and, as a side effect, writes the private key
// next to the settings file. Called again, it overwrites that key file with the current key.
std::string DevServer::testStoreSettings(const std::string& settingsPath) const {
    // The client's test store signs with the private key, kept beside its settings.
    fs::path p(settingsPath);
    // A bare file name has no parent path, so "settings.txt" puts the key in the current folder.
    // The path is made absolute below, so the client can find the key whatever folder it is
    // started from.
    const fs::path keyFile = (p.has_parent_path() ? p.parent_path() : fs::path(".")) / "test-store-key.pem";
    shopWriteOwnerOnly(keyFile.string(), testStoreKeyPem_);
    std::string products;
    for (const auto& pr : shopRules().payments) {
        // Only store 2 products are listed, as sku|price pairs joined by commas: two products give
        // "skuA|priceA,skuB|priceB", with no trailing comma.
        if (pr.storeId != 2) continue;
        if (!products.empty()) products += ",";
        products += pr.sku + "|" + pr.priceText;
    }
    return "GOOGLE_PLAY_PUBLIC_KEY=" + testStorePublicKey_ + "\n" +
           "TEST_STORE_KEY_FILE=" + fs::absolute(keyFile).lexically_normal().string() + "\n" +
           "TEST_STORE_PRODUCTS=" + products + "\n" + "IAP_RECEIPT_REJECT_CODES=" + receiptRejectCodes() + "\n";
}

// Three outcomes: nullopt when the request does not ask for the block, a checked filter when it
// does, and BadInput when the filter is bad. y is the product type, s the store and f an optional
// flag; without f, the default of PaymentListFilter stands.
std::optional<DevServer::PaymentListFilter> DevServer::paymentListFilter(const Value& names) {
    if (!names.contains("pp")) return std::nullopt;
    const Value& f = names["pp"];
    if (!f.is_object()) throw BadInput("block pp names no store and type");
    std::optional<int32_t> y = f.contains("y") ? shopJsonInt(f["y"]) : std::nullopt;
    std::optional<int32_t> s = f.contains("s") ? shopJsonInt(f["s"]) : std::nullopt;
    if (!y || !s) throw BadInput("block pp needs whole numbers y and s");
    if (*s != 1 && *s != 2) throw BadInput("block pp names a store that is neither 1 nor 2");
    PaymentListFilter out;
    if (f.contains("f")) {
        std::optional<int32_t> ff = shopJsonInt(f["f"]);
        if (!ff || (*ff != 0 && *ff != 1)) throw BadInput("block pp has a feature flag that is neither 0 nor 1");
        out.feature = *ff == 1;
    }
    out.storeId = *s;
    out.productType = *y;
    return out;
}

// Builds just the blocks named in the request. The payment filter is parsed first, so a bad one
// throws before any block is built.
Value DevServer::shopBlocks(int64_t accountId, const Value& names, std::optional<int> spType) {
    Value out = Value::object();
    const std::optional<PaymentListFilter> payments = paymentListFilter(names);
    if (names.contains("sp")) out["sp"] = shopProductList(spType, now());
    if (payments)
        out["pp"] = paymentProductList(payments->storeId, payments->productType, payments->feature, players_->purchaseCounts(accountId));
    if (names.contains("ab")) out["ab"] = players_->awakeBonus(accountId);
    return out;
}

// Returns false for a route that is not in shopChanges, leaving reply untouched for the caller to
// try elsewhere; true means that reply is final, even when it is a refusal. The route, the
// request's time and its zz field together identify one request, so a copy maps to the same key.
bool DevServer::handleShop(const qbtest::GameRequest& r, int64_t id, Value& reply) {
    if (!shopChanges(r.route)) return false;
    const PlayerStore::AppliedKey key{r.route, requestTs(r), r.field("zz")};
    // Applied, but its reply was never kept (answer() answers the kept ones): the player's
    // state as it is now, nothing applied again.
    if (players_->applied(key)) {
        log("account " + std::to_string(id) + ": repeat of an applied request " + r.route + "; answered with the state as it is");
        Value names = requestBlockNames(r);
        if (!names.empty()) reply["i"] = blocks(id, names);
        return true;
    }
    // Results are merged into reply key by key, keeping what the caller already put there. A
    // refused receipt instead replaces reply altogether with a failure carrying its own code.
    // Other exceptions pass through to the caller.
    try {
        Value made = shopRequest(r, id, key);
        for (auto it = made.begin(); it != made.end(); ++it) reply[it.key()] = it.value();
    } catch (const ReceiptRefused& ex) {
        log("request " + r.route + " refused (code " + ex.code + "): " + ex.what());
        reply = failure(ex.code, ex.key);
        return true;
    }
    return true;
}

// Branches that return blocks keep one order: read and check the fields, call requestBlockNames,
// change the store, then build the blocks. Parsing the names early lets a bad filter refuse the
// request while nothing has been charged or granted. The key is not recorded here; it is handed to
// the store call that makes the change.
Value DevServer::shopRequest(const qbtest::GameRequest& r, int64_t id, const PlayerStore::AppliedKey& key) {
    const ShopRules& rules = shopRules();
    const std::string& route = r.route;
    const std::string who = "account " + std::to_string(id);
    Value out = Value::object();
    // Call this only after the store call, since the blocks are read from the current state and
    // should show the new balances. With no names, the reply carries no "i" at all.
    auto withBlocks = [&](const Value& names) {
        if (!names.empty()) out["i"] = blocks(id, names);
    };

    if (route == "b/b") {
        const int productId = shopIntField(r, "p");
        const int quantity = shopIntField(r, "q");
        Value names = requestBlockNames(r);
        if (quantity < 1 || quantity > 100) throw BadInput("field q is not a quantity from 1 to 100");
        const ShopProductRow* product = rules.product(productId);
        if (!product) throw Refused("product " + std::to_string(productId) + " is not sold here");
        // The energy, hero and friend limits come from the content settings, with fallbacks if
        // unset. The talent bonus limit is a percentage there and a fraction here: 100 becomes
        // 1.0. Dividing by 100.0 rather than 100 keeps a value such as 25 from becoming 0.
        out["reward"] = players_->shopBuy(id, *product, quantity, ContentPack::settingInt("user_max_energy", 120),
                                          ContentPack::settingInt("user_max_hero_limit", 200),
                                          ContentPack::settingInt("user_max_friend_limit", 50),
                                          ContentPack::settingInt("hero_talent_awake_bonus_max", 100) / 100.0, key);
        log(who + " bought product " + std::to_string(productId) + " x" + std::to_string(quantity));
        withBlocks(names);
        return out;
    }
    if (route == "p/p") {
        const int paymentId = shopIntField(r, "k");
        const PaymentProductRow* product = rules.paymentById(paymentId);
        // An unknown id and a product of the other store get the same refusal, before any payload
        // is opened.
        if (!product || product->storeId != 2) throw Refused("payment product " + std::to_string(paymentId) + " is not sold through Google Play here");
        out["payment_payload"] = players_->openPayload(id, *product, key);
        out["product_id"] = product->sku;
        log(who + " opened a payload for " + product->sku);
        return out;
    }
    if (route == "p/d") {
        const std::string payload = shopTextField(r, "p", 128);
        // An unknown payload is answered as removed: the client only wants it gone.
        if (!players_->removePayload(id, payload, key)) log(who + " removed a payload that was not open");
        else log(who + " removed a payload");
        return out;
    }
    if (route == "p/v") {
        const int store = shopIntField(r, "m");
        const std::string sku = shopTextField(r, "p", 128);
        const std::string receipt = shopTextField(r, "r", 16384);
        // Optional because a store 1 receipt is verified from its own text; the field is used for
        // store 2 only.
        const std::string signature = r.hasField("s") ? shopTextField(r, "s", 1024) : "";
        Value names = requestBlockNames(r);
        if (store != 1 && store != 2) throw BadInput("field m names a store that is neither 1 nor 2");
        std::string creditKey, receiptSku;
        std::optional<std::string> payload;
        if (store == 2) {
            // The signature is checked over the receipt exactly as received, before it is parsed.
            // Everything read from data below therefore comes from signed bytes; parsing and
            // re-serializing first could change them and break the check.
            if (!services::BillingSignature::verify(testStorePublicKey_, receipt, signature))
                throw ReceiptRefused(kReceiptBadSignature, "the purchase data's signature does not verify");
            Value data;
            try {
                data = Value::parse(receipt);
            } catch (const std::exception&) {
                throw ReceiptRefused(kReceiptBadSignature, "the signed purchase data is not JSON");
            }
            if (!data.is_object() || !data.contains("purchaseToken") || !data["purchaseToken"].is_string() ||
                !data.contains("productId") || !data["productId"].is_string())
                throw ReceiptRefused(kReceiptBadSignature, "the signed purchase data has no token or product");
            // Only a paid purchase is credited: the store says 0; the test store's data says
            // nothing, as its purchases are paid when made.
            if (data.contains("purchaseState") && data["purchaseState"] != 0) {
                // State 1 gets the code for a purchase that was not made, and any other value but
                // 0, for example 2, gets the pending code. An absent state passes, as does 0.
                const std::string state = data["purchaseState"].dump();
                if (data["purchaseState"] == 1)
                    throw ReceiptRefused(kReceiptNotPurchased, "the purchase data's purchaseState 1 says it was cancelled");
                throw ReceiptRefused(kReceiptPending, "the purchase data's purchaseState " + state + " is not a paid purchase yet");
            }
            // The prefix keeps the two stores' identifiers apart: a Play token "123" and an Apple
            // transaction "123" become "play:123" and "apple:123", so neither can pass for a
            // repeat of the other.
            creditKey = "play:" + data["purchaseToken"].get<std::string>();
            receiptSku = data["productId"].get<std::string>();
            // For store 2 the optional is set even when the data has no developerPayload; it then
            // holds an empty text. Store 1 leaves it nullopt, so creditPurchase can tell an absent
            // payload from a store that has none.
            payload = data.value("developerPayload", "");
        } else {
            std::optional<services::AppStoreReceipt> verified = services::AppStoreReceipt::verify(testStorePublicKey_, receipt);
            if (!verified) throw ReceiptRefused(kReceiptBadSignature, "the receipt's signature does not verify");
            // A receipt made with an account token is the purchase of the account that
            // started it: nobody else is credited with it, and the refusal leaves it pending
            // on the buyer's device. One without a token goes to its first sender.
            if (!verified->accountToken.empty() && verified->accountToken != std::to_string(id))
                throw ReceiptRefused(kReceiptOtherAccount, "the receipt was bought by another account", kReceiptKeptKey);
            creditKey = "apple:" + verified->transactionId;
            receiptSku = verified->productId;
        }
        // sku is what the client claims and receiptSku what was signed. They must agree before the
        // product is looked up, or a receipt for a cheap product could be used to claim a dear
        // one.
        if (receiptSku != sku) throw ReceiptRefused(kReceiptUnknownProduct, "the receipt is for " + receiptSku + ", not " + sku);
        const PaymentProductRow* product = rules.payment(store, sku);
        if (!product) throw ReceiptRefused(kReceiptUnknownProduct, "product " + sku + " is not sold here");
        PlayerStore::Credited credited = players_->creditPurchase(id, *product, creditKey, payload, key);
        // The player's block is added whether or not the client asked for it, so the reply shows
        // the balance after the purchase.
        names["us"] = Value::array();
        // The repeat test comes first, so a purchase credited earlier is reported as such
        // whichever account it went to. Both of these cases still answer as a success but without
        // a reward, since this request gave the sender nothing; only the last branch returns
        // "reward" and "ref_price".
        if (credited.repeat) {
            log(who + " sent a purchase of " + sku + " credited before: accepted without a second credit");
        } else if (credited.accountId != id) {
            log(who + " sent a purchase of " + sku + " whose payload account " + std::to_string(credited.accountId) +
                " opened: credited to that account");
        } else {
            out["reward"] = credited.rewardBlock;
            out["ref_price"] = product->refPrice;
            log(who + " was credited a purchase of " + sku);
        }
        withBlocks(names);
        return out;
    }
    if (route == "h/c") {
        const int summonId = shopIntField(r, "s");
        const int combo = shopIntField(r, "m");
        Value names = requestBlockNames(r);
        if (combo != 0 && combo != 1 && combo != 10) throw BadInput("field m is not a combo of 0, 1 or 10");
        const SummonOfferRow* offer = rules.summon(summonId);
        if (!offer) throw Refused("summon offer " + std::to_string(summonId) + " is not known");
        const int64_t clock = now();
        // A bound of 0 means open on that side, and both bounds are inclusive: with 100 and 200,
        // the offer runs at 100 and at 200 and is refused at 99 and 201.
        if ((offer->validFrom != 0 && clock < offer->validFrom) || (offer->validTo != 0 && clock > offer->validTo))
            throw Refused("summon offer " + std::to_string(summonId) + " is not running now");
        int count = 1;
        // Combos 0 and 1 both draw once. Type 2 offers skip this block, so they stay at one hero
        // even with combo 10, and they need no odds in the check below.
        if (offer->type != 2 && combo == 10) {
            if (offer->tenCredit <= 0) throw Refused("summon offer " + std::to_string(summonId) + " is not sold ten at a time");
            count = 11;  // ten and one more, one per slot of the result
        }
        if (offer->type != 2 && offer->pool.empty()) throw CorruptRecord("summon offer " + std::to_string(summonId) + " has no odds");
        // Passed to the store as a callback and run there. The lock is held for one draw at a
        // time, because drawing advances the generator that all requests share.
        // uniform_int_distribution includes both ends, hence total() - 1: a total of 100 gives 0
        // to 99.
        auto drawHero = [&] {
            std::lock_guard<std::mutex> lock(shopDrawMutex_);
            return offer->pool.heroAt(std::uniform_int_distribution<uint64_t>(0, offer->pool.total() - 1)(shopDraw_));
        };
        out["reward"] = players_->summon(id, *offer, count, drawHero, key);
        log(who + " summoned " + std::to_string(count) + " heroes from offer " + std::to_string(summonId));
        names["us"] = Value::array();
        withBlocks(names);
        return out;
    }
    if (route == "h/a") {
        const int hero = shopIntField(r, "h");
        Value names = requestBlockNames(r);
        // Gives a number from 0.0 up to but not including 1.0, from the same generator and under
        // the same lock as the summons, so the order of both kinds of request affects the results
        // for a given seed.
        auto draw = [&] {
            std::lock_guard<std::mutex> lock(shopDrawMutex_);
            return std::uniform_real_distribution<double>(0.0, 1.0)(shopDraw_);
        };
        // A failed attempt is a normal outcome, not an error: the reply still succeeds, with
        // awake_suc 0, and carries the "us" and "ab" blocks so that the client sees the state
        // after the attempt.
        const bool success = players_->awakeTalent(id, hero, draw, key);
        log(who + (success ? " opened a talent slot of hero " : " failed to open a talent slot of hero ") + std::to_string(hero));
        out["awake_suc"] = success ? 1 : 0;
        names["us"] = Value::array();
        names["ab"] = Value::array();
        withBlocks(names);
        return out;
    }
    if (route == "h/p") {
        const int hero = shopIntField(r, "h");
        // The slot is checked before the store is called, so upgradeTalent is given a slot from 1
        // to 5 and an option of 1 or 2.
        const int slot = shopSlot(shopIntField(r, "l"), "field l");
        const int level = shopIntField(r, "v");
        const int option = shopOption(r);
        Value names = requestBlockNames(r);
        players_->upgradeTalent(id, hero, slot, level, option, key);
        log(who + " raised the talent in slot " + std::to_string(slot) + " of hero " + std::to_string(hero) + " to level " +
            std::to_string(level));
        withBlocks(names);
        return out;
    }
    if (route == "h/i") {
        const int target = shopIntField(r, "h");
        const int source = shopIntField(r, "s");
        const int option = shopOption(r);
        Value map;
        try {
            // shopTextField throws inside this try, so BadInput is caught first and passed on;
            // otherwise the general handler would report a missing or too long field as "not
            // JSON".
            map = Value::parse(shopTextField(r, "l", 4096));
        } catch (const BadInput&) {
            throw;
        } catch (const std::exception&) {
            throw BadInput("field l is not JSON");
        }
        if (!map.is_object()) throw BadInput("field l is not an object of slot pairs");
        if (map.size() > 100) throw BadInput("field l has more than 100 entries");
        if (map.empty()) throw BadInput("field l names no slot pair");
        std::vector<std::pair<int, int>> pairs;
        for (auto it = map.begin(); it != map.end(); ++it) {
            // JSON object keys are text, so the source slot is parsed from a string, while the
            // target may be a number or text: {"1":3,"2":"4"} gives the pairs (1,3) and (2,4). One
            // bad pair refuses the whole request, as inheritTalents runs only after the loop.
            std::optional<int32_t> from = shopInt32(it.key());
            std::optional<int32_t> to = shopJsonInt(it.value());
            if (!from || !to) throw BadInput("field l holds a slot that is not a whole number");
            pairs.emplace_back(shopSlot(*from, "a source slot"), shopSlot(*to, "a target slot"));
        }
        Value names = requestBlockNames(r);
        players_->inheritTalents(id, target, source, pairs, option, key);
        log(who + " passed " + std::to_string(pairs.size()) + " talents from hero " + std::to_string(source) + " to hero " +
            std::to_string(target));
        withBlocks(names);
        return out;
    }
    if (route == "h/r") {
        const int hero = shopIntField(r, "h");
        const int slot = shopSlot(shopIntField(r, "l"), "field l");
        Value names = requestBlockNames(r);
        players_->removeTalent(id, hero, slot, key);
        log(who + " removed the talent in slot " + std::to_string(slot) + " of hero " + std::to_string(hero));
        withBlocks(names);
        return out;
    }
    throw std::logic_error("no shop handler for " + route);
}

}  // namespace qbserver
