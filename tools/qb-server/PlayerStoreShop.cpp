// The player store's shop, store purchase, summon and talent records: opened talent slots
// and talents per hero, the awake bonuses per account, purchase payloads, credited store
// purchases (each purchase token or transaction id once), purchase counts and the log of
// applied requests that makes a re-sent request safe.
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "PlayerStore.h"
#include "PlayerStoreSql.h"
#include "ShopContent.h"

namespace qbserver {

namespace {

// awakeTalent refuses a hero that already has this many slots open.
constexpr int kShopMaxSlots = 5;
// A hero without a slot record has its first slot open.
constexpr int kShopDefaultSlots = 1;
// Chips and coins for two summons of the chip offer: the play walk runs twice on one account.
constexpr int kShopWelcomeChips = 20;
constexpr int kShopWelcomeChipCoins = 1000;

// Makes 32 hexadecimal digits, which is 128 random bits. The text becomes the primary key of
// shop_payload, so a clash would make the insert fail instead of sharing a row.
std::string shopRandomPayload() {
    std::random_device rd;
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) out += hex[rd() % 16];
    return out;
}

// Whole amounts of a bundle (credit, coin, ...) up to a billion.
int64_t shopAmount(const Value& v, const std::string& what) {
    // The type is tested first, because get on something that is not a number would throw another
    // error. The cap also leaves room for the callers: a billion fits an int, and a billion times
    // any int quantity fits 64 bits.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000000000)
        throw CorruptRecord("the " + what + " is not an amount");
    return v.get<int64_t>();
}

// Turns the "item" object of a price into pairs of id and count. A price without items gives an
// empty list, while malformed content throws CorruptRecord.
std::vector<std::pair<int, int>> shopItemsOf(const Value& bundle) {
    std::vector<std::pair<int, int>> out;
    if (!bundle.is_object() || !bundle.contains("item")) return out;
    const Value& items = bundle["item"];
    if (!items.is_object()) throw CorruptRecord("a price's items are not an object");
    for (auto it = items.begin(); it != items.end(); ++it) {
        int id = 0;
        auto r = std::from_chars(it.key().data(), it.key().data() + it.key().size(), id);
        // The whole key must be a number: "12" is taken as 12, while "12a" stops early and an
        // empty key yields nothing, and both are refused.
        if (r.ec != std::errc() || r.ptr != it.key().data() + it.key().size()) throw CorruptRecord("a price names no item id");
        out.emplace_back(id, static_cast<int>(shopAmount(it.value(), "item count")));
    }
    return out;
}

}  // namespace

void PlayerStore::createShopTables() {
    // A row exists only once a hero's slots were set. Until then the readers fall back to
    // kShopDefaultSlots.
    exec(R"(CREATE TABLE IF NOT EXISTS shop_talent_slot (
        user_hero_id INTEGER PRIMARY KEY, opened INTEGER NOT NULL))");
    // The key allows one talent per slot. Neither talent table refers to the hero table, so code
    // that deletes a hero has to remove these rows itself, as inheritTalents does.
    exec(R"(CREATE TABLE IF NOT EXISTS shop_talent (
        user_hero_id INTEGER NOT NULL, slot INTEGER NOT NULL, talent_id INTEGER NOT NULL, level INTEGER NOT NULL,
        PRIMARY KEY (user_hero_id, slot)))");
    exec(R"(CREATE TABLE IF NOT EXISTS shop_awake_bonus (
        account_id INTEGER PRIMARY KEY REFERENCES account(account_id), fail REAL NOT NULL, shop REAL NOT NULL))");
    // state 0 open, 1 used by a credited purchase, 2 removed after a failed purchase.
    exec(R"(CREATE TABLE IF NOT EXISTS shop_payload (
        payload TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES account(account_id), sku TEXT NOT NULL,
        state INTEGER NOT NULL, ts INTEGER NOT NULL))");
    // credit_key is the primary key, so the database itself also refuses to record the same
    // purchase twice.
    exec(R"(CREATE TABLE IF NOT EXISTS shop_credited (
        credit_key TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES account(account_id), sku TEXT NOT NULL,
        ts INTEGER NOT NULL))");
    exec(R"(CREATE TABLE IF NOT EXISTS shop_purchase_count (
        account_id INTEGER NOT NULL REFERENCES account(account_id), payment_product_id INTEGER NOT NULL,
        count INTEGER NOT NULL, PRIMARY KEY (account_id, payment_product_id)))");
    createAppliedTable();
}

// Creates the request log or brings an existing one up to date. It can run on every start, since
// each step first tests what is already there. reply stays NULL from logApplied until keepApplied
// fills it in.
void PlayerStore::createAppliedTable() {
    exec(R"(CREATE TABLE IF NOT EXISTS applied_request (
        zz TEXT PRIMARY KEY, route TEXT NOT NULL, account_id INTEGER, ts INTEGER NOT NULL, reply TEXT))");
    exec("CREATE INDEX IF NOT EXISTS applied_request_by_ts ON applied_request (ts)");
    // Who sent each one, so that one client's share is bounded; rows of an earlier version have none.
    bool hasClient = false;
    // SQLite's ADD COLUMN has no IF NOT EXISTS and fails on a column that is there, so the column
    // list is searched first. The statement lives only as long as the loop and is gone before the
    // table is altered.
    for (Stmt info(db_, "PRAGMA table_info(applied_request)"); info.step();)
        hasClient = hasClient || info.text(1, "column name") == "client";
    if (!hasClient) exec("ALTER TABLE applied_request ADD COLUMN client TEXT");
    // This index names the client column, so it must come after the step that may add it.
    exec("CREATE INDEX IF NOT EXISTS applied_request_by_client ON applied_request (client, ts)");
    // The shop's log of an earlier version moves in (its rows lived ten minutes).
    Stmt old(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'shop_applied'");
    if (old.step()) {
        // OR IGNORE keeps the row already in applied_request when both tables hold the same zz.
        exec("INSERT OR IGNORE INTO applied_request (zz, route, account_id, ts, reply) "
             "SELECT zz, route, account_id, CAST(ts AS INTEGER), reply FROM shop_applied");
        exec("DROP TABLE shop_applied");
    }
}

// Inside completeTutorial's transaction: the start hero gets three opened slots with two
// talents, two spare heroes (one with a talent to pass on), stones of every element but
// the first and chips and coins for two chip summons.
void PlayerStore::shopWelcome(int64_t accountId, int64_t startHeroId) {
    const ShopRules& rules = shopRules();
    // OR REPLACE overwrites whatever the slot held, because hero and slot form the key.
    auto setTalent = [&](int64_t hero, int slot, int talentId, int level) {
        Stmt(db_, "INSERT OR REPLACE INTO shop_talent (user_hero_id, slot, talent_id, level) VALUES (?, ?, ?, ?)")
            .bind(1, hero)
            .bind(2, slot)
            .bind(3, talentId)
            .bind(4, level)
            .run();
    };
    auto setSlots = [&](int64_t hero, int opened) {
        Stmt(db_, "INSERT OR REPLACE INTO shop_talent_slot (user_hero_id, opened) VALUES (?, ?)").bind(1, hero).bind(2, opened).run();
    };
    // Two of the three opened slots are filled, which leaves the third free to take a talent from
    // another hero.
    setSlots(startHeroId, 3);
    setTalent(startHeroId, 1, 1, 1);
    setTalent(startHeroId, 2, 4, 3);
    // A kind that heroKind does not know is skipped, and the player then gets one spare hero less.
    // Each spare has two open slots with a talent in the first only.
    for (int kind : {1, 3}) {
        const StartHero* k = heroKind(kind);
        if (!k) continue;
        const int64_t spare = addHero(accountId, *k, 1);
        setSlots(spare, 2);
        setTalent(spare, 1, kind == 1 ? 5 : 8, 2);
    }
    for (int e = 2; e <= 5; ++e) addItem(accountId, rules.stoneOfElement[e], 40);
    addItem(accountId, rules.chipItem, kShopWelcomeChips);
    Stmt(db_, "UPDATE profile SET coin = coin + ? WHERE account_id = ?").bind(1, kShopWelcomeChipCoins).bind(2, accountId).run();
}

// Adds "slot" and "talent" to a hero record, which must already carry user_hero_id.
void PlayerStore::addTalentFields(Value& record) {
    const int64_t hero = record["user_hero_id"].get<int64_t>();
    Stmt s(db_, "SELECT opened FROM shop_talent_slot WHERE user_hero_id = ?");
    s.bind(1, hero);
    record["slot"] = s.step() ? s.integer(0, "opened talent slots") : kShopDefaultSlots;
    Value talents = Value::object();
    Stmt t(db_, "SELECT slot, talent_id, level FROM shop_talent WHERE user_hero_id = ? ORDER BY slot");
    t.bind(1, hero);
    while (t.step()) {
        // The table stores only the talent's id and level. Its type and arguments come from the
        // shop content, so changed content takes effect without touching the rows, but removing a
        // talent that a hero still holds makes this throw.
        const TalentRow* row = shopRules().talent(static_cast<int>(t.integer(1, "talent id")));
        if (!row) throw CorruptRecord("hero " + std::to_string(hero) + " holds talent " + std::to_string(t.integer(1, "talent id")) +
                                      ", which the content does not know");
        // The slot number is the key, as text: a talent in slot 2 is found under "2", and an empty
        // slot has no entry.
        talents[std::to_string(t.integer(0, "talent slot"))] =
            Value{{"talent_id", row->talentId}, {"talent_type", row->typeName}, {"args", row->args}, {"level", t.integer(2, "talent level")}};
    }
    record["talent"] = talents;
}

// --- the applied-request log ---

std::optional<PlayerStore::Applied> PlayerStore::applied(const AppliedKey& key) {
    // Looks up whether a request has been applied. No result means it is not in the log; a result
    // without a reply means that its change was made but its reply has not been stored.
    std::lock_guard<std::mutex> lock(mutex_);
    // zz, route and ts must all match, so the same zz sent to another route finds nothing. The age
    // is tested here as well, because old rows are deleted only when the log is next written.
    Stmt s(db_, "SELECT account_id, reply FROM applied_request WHERE zz = ? AND route = ? AND ts = ? AND ts >= ?");
    s.bind(1, key.zz).bind(2, key.route).bind(3, key.ts).bind(4, clockNow() - kRequestWindowSeconds);
    if (!s.step()) return std::nullopt;
    Applied out;
    // The account is NULL for a request that keepApplied stored without one.
    if (!s.isNull(0)) out.accountId = s.integer(0, "applied request's account");
    if (!s.isNull(1)) out.reply = s.text(1, "applied reply");
    return out;
}

// Inside the change's transaction: the request is applied exactly when its change is.
void PlayerStore::logApplied(int64_t accountId, const AppliedKey& key) {
    // A request whose "ts" left the window is refused by its age: it can be forgotten.
    Stmt(db_, "DELETE FROM applied_request WHERE ts < ?").bind(1, clockNow() - kRequestWindowSeconds).run();
    // Takes no lock, since it runs inside the caller's change. Replacing a row with the same zz
    // also clears its reply and client, which keepApplied then sets.
    Stmt(db_, "INSERT OR REPLACE INTO applied_request (zz, route, account_id, ts, reply) VALUES (?, ?, ?, ?, NULL)")
        .bind(1, key.zz)
        .bind(2, key.route)
        .bind(3, accountId)
        .bind(4, key.ts)
        .run();
}

// Stores the finished reply. If logApplied already wrote the row, only reply and client are filled
// in and the logged account, route and ts stay. A request that was never logged gets its whole row
// here.
void PlayerStore::keepApplied(const AppliedKey& key, std::optional<int64_t> accountId, const std::string& client,
                              const std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Stmt(db_, "DELETE FROM applied_request WHERE ts < ?").bind(1, clockNow() - kRequestWindowSeconds).run();
    Stmt keep(db_,
              "INSERT INTO applied_request (zz, route, account_id, ts, reply, client) VALUES (?, ?, ?, ?, ?, ?) "
              "ON CONFLICT (zz) DO UPDATE SET reply = excluded.reply, client = excluded.client");
    keep.bind(1, key.zz).bind(2, key.route);
    // A request without an account is stored with NULL, which applied() passes on as no account.
    if (accountId) keep.bind(3, *accountId);
    else keep.bindNull(3);
    keep.bind(4, key.ts).bind(5, reply).bind(6, client).run();
    tx.commit();
}

// Counts a client's requests inside the window. Rows that logApplied has just written have no
// client yet and are not counted until keepApplied names one.
int64_t PlayerStore::appliedCount(const std::string& client) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt s(db_, "SELECT COUNT(*) FROM applied_request WHERE client = ? AND ts >= ?");
    s.bind(1, client).bind(2, clockNow() - kRequestWindowSeconds);
    return s.step() ? s.integer(0, "applied requests") : 0;
}

// --- the in-game shop ---

void PlayerStore::payShopBundle(int64_t accountId, const Value& bundle, Value& changedItems, Value& newHeroes) {
    // The awake bonus of product 11 is the account's, not a profile field.
    if (bundle.contains("awake_bonus")) {
        // The amount is in whole units and awakeShopStep says what one is worth: with a step of
        // 0.01, 3 units add 0.03. A new row starts with a failure bonus of 0, and an existing one
        // keeps its own.
        const int64_t units = shopAmount(bundle["awake_bonus"], "awake bonus");
        Stmt(db_,
             "INSERT INTO shop_awake_bonus (account_id, fail, shop) VALUES (?, 0, ?) "
             "ON CONFLICT (account_id) DO UPDATE SET shop = shop + excluded.shop")
            .bind(1, accountId)
            .bind(2, static_cast<double>(units) * shopRules().awakeShopStep)
            .run();
    }
    // pay gets a copy without the awake bonus, and the caller's bundle stays whole because shopBuy
    // still builds its reply from it.
    Value rest = bundle;
    rest.erase("awake_bonus");
    pay(accountId, rest, changedItems, newHeroes);
}

// Buys quantity of one product. The limits and the credit and coin price are tested before
// anything is taken, then the price goes, the reward comes and the request is logged, all in one
// transaction.
Value PlayerStore::shopBuy(int64_t accountId, const ShopProductRow& product, int quantity, int energyMaximum, int heroMaximum,
                           int friendMaximum, double awakeBonusMaximum, const AppliedKey& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // Energy that is due has to be added before the limits are tested, or a stock that is really
    // full would look as if it had room.
    refillEnergy(accountId);
    Stmt p(db_, "SELECT credit, coin, energy, hero_limit, friend_limit FROM profile WHERE account_id = ?");
    p.bind(1, accountId);
    if (!p.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    const int64_t credit = p.integer(0, "credit"), coin = p.integer(1, "coin"), energy = p.integer(2, "energy");
    const int64_t heroLimit = p.integer(3, "hero limit"), friendLimit = p.integer(4, "friend limit");
    const std::string what = "product " + std::to_string(product.productId);

    // The reward of the whole quantity, and the limits it would pass.
    Value reward = Value::object();
    // Scales the reward by the quantity. At quantity 3, coin 100 becomes 300 and an item count of
    // 2 becomes 6.
    for (auto it = product.reward.begin(); it != product.reward.end(); ++it) {
        if (it.key() == "hero") {
            // Heroes are a list, not an amount, so the list is repeated: a quantity of 2 turns [a,
            // b] into [a, b, a, b].
            Value heroes = Value::array();
            for (int i = 0; i < quantity; ++i)
                for (const auto& h : it.value()) heroes.push_back(h);
            reward["hero"] = heroes;
        } else if (it.key() == "item") {
            Value items = Value::object();
            for (auto item = it.value().begin(); item != it.value().end(); ++item)
                items[item.key()] = shopAmount(item.value(), "reward item") * quantity;
            reward["item"] = items;
        } else {
            reward[it.key()] = shopAmount(it.value(), "reward") * quantity;
        }
    }
    // A purchase that would overshoot is refused instead of being cut down. With a maximum of 100
    // and energy 60, a reward of 50 would make 110 and is not sold.
    if (reward.contains("energy")) {
        if (energy >= energyMaximum) throw RefusedKey("[[popup_energy_full]]", "the energy is full (" + std::to_string(energy) + ")");
        if (energy + reward["energy"].get<int64_t>() > energyMaximum)
            throw Refused("the energy would pass its maximum of " + std::to_string(energyMaximum));
    }
    // The maximum counts the limit after the purchase, so reaching it exactly is still allowed.
    // The friend limit below works the same way.
    if (reward.contains("hero_limit") && heroLimit + reward["hero_limit"].get<int64_t>() > heroMaximum)
        throw Refused("the hero_limit would pass its maximum of " + std::to_string(heroMaximum));
    if (reward.contains("friend_limit") && friendLimit + reward["friend_limit"].get<int64_t>() > friendMaximum)
        throw Refused("the friend_limit would pass its maximum of " + std::to_string(friendMaximum));
    if (reward.contains("awake_bonus")) {
        Stmt b(db_, "SELECT shop FROM shop_awake_bonus WHERE account_id = ?");
        b.bind(1, accountId);
        // An account that has no row yet holds no paid bonus.
        const double held = b.step() ? b.real(0, "paid bonus") : 0.0;
        const double added = static_cast<double>(reward["awake_bonus"].get<int64_t>()) * shopRules().awakeShopStep;
        // A hundredth of a unit's slack: the sum of hundredths is not exact in binary.
        if (held + added > awakeBonusMaximum + shopRules().awakeShopStep / 100)
            throw Refused("the awake bonus would pass its maximum of " + std::to_string(std::lround(awakeBonusMaximum * 100)) + "%");
    }
    // The room is measured against the hero limit as it was before this purchase.
    if (reward.contains("hero")) {
        Stmt n(db_, "SELECT COUNT(*) FROM hero WHERE account_id = ?");
        n.bind(1, accountId);
        n.step();
        if (n.integer(0, "hero count") + static_cast<int64_t>(reward["hero"].size()) > heroLimit)
            throw RefusedKey("[[popup_hero_box_full]]", "the hero box has no room for " + std::to_string(reward["hero"].size()) + " more");
    }

    // The price of the whole quantity.
    const int64_t creditCost = product.requirement.value("credit", int64_t{0}) * quantity;
    const int64_t coinCost = product.requirement.value("coin", int64_t{0}) * quantity;
    if (creditCost > credit)
        throw Refused("not enough credit: the product costs " + std::to_string(creditCost));
    if (coinCost > coin) throw Refused("not enough coins: the product costs " + std::to_string(coinCost));
    std::vector<std::pair<int, int>> items = shopItemsOf(product.requirement);
    // The item prices are scaled here too. The scaled list is used again below to report what was
    // spent.
    for (auto& [id, count] : items) count *= quantity;
    takeItems(accountId, items);
    // Credit and coin were compared with these costs under the same lock, so neither can fall
    // below zero here.
    Stmt(db_, "UPDATE profile SET credit = credit - ?, coin = coin - ? WHERE account_id = ?")
        .bind(1, creditCost)
        .bind(2, coinCost)
        .bind(3, accountId)
        .run();
    Value changedItems = Value::array(), newHeroes = Value::array();
    payShopBundle(accountId, reward, changedItems, newHeroes);
    // Spent items are reported as well. Their records are read after the reward was paid, so an
    // item that was both spent and won shows its final count.
    for (const auto& [id, count] : items) changedItems.push_back(itemRecord(accountId, id));
    // Logging inside the transaction ties the two together: if the purchase is kept, so is the
    // mark that answers a second sending.
    logApplied(accountId, key);
    // The reward's own keys beside the changed records, as the client's reward reads them.
    Value block = reward;
    block["user_info"] = profile(accountId);
    block["user_item_list"] = changedItems;
    block["user_hero_list"] = newHeroes;
    tx.commit();
    return block;
}

Value PlayerStore::awakeBonus(int64_t accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt s(db_, "SELECT fail, shop FROM shop_awake_bonus WHERE account_id = ?");
    s.bind(1, accountId);
    // An account without a row has neither bonus, and asking does not create one.
    if (!s.step()) return Value{{"fail", 0.0}, {"shop", 0.0}};
    return Value{{"fail", s.real(0, "failure bonus")}, {"shop", s.real(1, "paid bonus")}};
}

// --- store purchases ---

std::vector<std::pair<int, int>> PlayerStore::purchaseCounts(int64_t accountId) {
    // Only products bought at least once have a row, so one that is not in the list has a count of
    // 0.
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt s(db_, "SELECT payment_product_id, count FROM shop_purchase_count WHERE account_id = ?");
    s.bind(1, accountId);
    std::vector<std::pair<int, int>> out;
    while (s.step()) out.emplace_back(static_cast<int>(s.integer(0, "payment product")), static_cast<int>(s.integer(1, "purchase count")));
    return out;
}

// Opens a payload that ties a coming store purchase to this account and product. creditPurchase
// later checks it and marks it as used.
std::string PlayerStore::openPayload(int64_t accountId, const PaymentProductRow& product, const AppliedKey& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // A limit of 0 or less means no limit. creditPurchase tests it again, because several payloads
    // can be open at once before any of them is credited.
    if (product.purchaseLimit > 0) {
        Stmt c(db_, "SELECT count FROM shop_purchase_count WHERE account_id = ? AND payment_product_id = ?");
        c.bind(1, accountId).bind(2, product.paymentProductId);
        const int64_t count = c.step() ? c.integer(0, "purchase count") : 0;
        if (count >= product.purchaseLimit)
            throw RefusedKey("[[popup_purchase_limit_reached]]", "product " + product.sku + " reached its purchase limit of " +
                                                                     std::to_string(product.purchaseLimit) + "; no payload is opened");
    }
    const std::string payload = shopRandomPayload();
    Stmt(db_, "INSERT INTO shop_payload (payload, account_id, sku, state, ts) VALUES (?, ?, ?, 0, ?)")
        .bind(1, payload)
        .bind(2, accountId)
        .bind(3, product.sku)
        .bind(4, clockNow())
        .run();
    logApplied(accountId, key);
    tx.commit();
    return payload;
}

// Closes an open payload after a purchase that failed. The row stays with state 2, so a purchase
// that names it later is told that it is no longer open.
bool PlayerStore::removePayload(int64_t accountId, const std::string& payload, const AppliedKey& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // The condition on state 0 protects a used payload from being marked as removed. A second
    // call, or one for another account's payload, changes nothing and returns false, but its
    // request is logged all the same.
    Stmt s(db_, "UPDATE shop_payload SET state = 2 WHERE payload = ? AND account_id = ? AND state = 0");
    s.bind(1, payload).bind(2, accountId).run();
    const bool removed = s.changes() > 0;
    logApplied(accountId, key);
    tx.commit();
    return removed;
}

// Credits one store purchase. accountId is the sender, while owner is the account that gets the
// reward; the two differ only when the payload was opened by another account.
PlayerStore::Credited PlayerStore::creditPurchase(int64_t accountId, const PaymentProductRow& product, const std::string& creditKey,
                                                  const std::optional<std::string>& payload, const AppliedKey& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Credited out;
    // The purchase is the account's that opened its payload: a purchase held on a device
    // and sent after another account logged in there is still that account's.
    int64_t owner = accountId;
    std::optional<std::pair<std::string, int64_t>> payloadRow;  // its product and state
    // Without a payload the sender counts as the owner, and the checks of product and state
    // further down are skipped.
    if (payload) {
        Stmt p(db_, "SELECT account_id, sku, state FROM shop_payload WHERE payload = ?");
        p.bind(1, *payload);
        if (!p.step()) throw ReceiptRefused(kReceiptBadPayload, "the purchase names an unknown payload", kReceiptKeptKey);
        owner = p.integer(0, "payload account");
        payloadRow.emplace(p.text(1, "payload product"), p.integer(2, "payload state"));
    }
    out.accountId = owner;
    // This has to come before the payload's state is tested. A purchase credited earlier has set
    // its payload to used, so in the other order a repeat would be refused instead of answered.
    Stmt seen(db_, "SELECT account_id FROM shop_credited WHERE credit_key = ?");
    seen.bind(1, creditKey);
    if (seen.step()) {
        // Credited before: the client lost that reply and may consume it now.
        if (seen.integer(0, "credited account") != owner)
            throw ReceiptRefused(kReceiptOtherAccount, "the purchase was credited to another account", kReceiptKeptKey);
        // A repeat pays nothing and changes no count. The reply carries only the sender's profile,
        // and the flag tells the caller why there is no reward.
        out.repeat = true;
        out.rewardBlock = Value{{"user_info", profile(accountId)}};
        tx.commit();
        return out;
    }
    if (payloadRow) {
        // The product is compared by sku, so a payload opened for one product cannot be spent on
        // another.
        if (payloadRow->first != product.sku)
            throw ReceiptRefused(kReceiptBadPayload, "the payload was opened for another product", kReceiptKeptKey);
        if (payloadRow->second != 0) throw ReceiptRefused(kReceiptBadPayload, "the payload is no longer open", kReceiptKeptKey);
        // Marked as used in the same transaction as the payment. If a later step throws, such as
        // the limit test below, the commit is not reached.
        Stmt(db_, "UPDATE shop_payload SET state = 1 WHERE payload = ?").bind(1, *payload).run();
    }
    Stmt c(db_, "SELECT count FROM shop_purchase_count WHERE account_id = ? AND payment_product_id = ?");
    c.bind(1, owner).bind(2, product.paymentProductId);
    const int64_t count = c.step() ? c.integer(0, "purchase count") : 0;
    // With a limit of 2 and a count of 2, the third purchase is refused here even though its
    // payload was still open.
    if (product.purchaseLimit > 0 && count >= product.purchaseLimit)
        throw ReceiptRefused(kReceiptLimitReached,
                             "product " + product.sku + " reached its purchase limit of " + std::to_string(product.purchaseLimit),
                             kReceiptKeptKey);
    // From here on the same creditKey is answered as a repeat. The row names the owner, which is
    // what the comparison above relies on.
    Stmt(db_, "INSERT INTO shop_credited (credit_key, account_id, sku, ts) VALUES (?, ?, ?, ?)")
        .bind(1, creditKey)
        .bind(2, owner)
        .bind(3, product.sku)
        .bind(4, clockNow())
        .run();
    Stmt(db_,
         "INSERT INTO shop_purchase_count (account_id, payment_product_id, count) VALUES (?, ?, 1) "
         "ON CONFLICT (account_id, payment_product_id) DO UPDATE SET count = count + 1")
        .bind(1, owner)
        .bind(2, product.paymentProductId)
        .run();
    // The reward and its sale bonus, summed.
    Value reward = product.reward;
    // A product that is not on sale has no object here and pays its plain reward.
    if (product.saleReward.is_object())
        for (auto it = product.saleReward.begin(); it != product.saleReward.end(); ++it) {
            if (it.key() == "item") {
                for (auto item = it.value().begin(); item != it.value().end(); ++item)
                    reward["item"][item.key()] = reward["item"].value(item.key(), int64_t{0}) + item.value().get<int64_t>();
            } else {
                // Starts from 0 when the plain reward lacks the key: coin 500 with a sale bonus of
                // coin 100 pays 600, and a bonus of credit 10 alone pays 10.
                reward[it.key()] = reward.value(it.key(), int64_t{0}) + it.value().get<int64_t>();
            }
        }
    Value changedItems = Value::array(), newHeroes = Value::array();
    pay(owner, reward, changedItems, newHeroes);
    // The request is logged for the sender and not for the owner, since it is the sender who may
    // send it again.
    logApplied(accountId, key);
    if (owner != accountId) {
        // The sender gets nothing of it: its reply carries no reward, as a repeat's does.
        out.rewardBlock = Value{{"user_info", profile(accountId)}};
        tx.commit();
        return out;
    }
    // The block lists the summed reward beside the records that it changed, in the same form as
    // shopBuy's reply.
    out.rewardBlock = reward;
    out.rewardBlock["user_info"] = profile(accountId);
    out.rewardBlock["user_item_list"] = changedItems;
    out.rewardBlock["user_hero_list"] = newHeroes;
    tx.commit();
    return out;
}

// --- summons ---

Value PlayerStore::summon(int64_t accountId, const SummonOfferRow& offer, int count, const std::function<int()>& drawHero,
                          const AppliedKey& key) {
    // drawHero runs while this lock is held, so it must not call a store method that takes mutex_.
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    const std::string what = "summon offer " + std::to_string(offer.summonId);
    Stmt p(db_, "SELECT credit, hero_limit FROM profile WHERE account_id = ?");
    p.bind(1, accountId);
    if (!p.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    Stmt n(db_, "SELECT COUNT(*) FROM hero WHERE account_id = ?");
    n.bind(1, accountId);
    n.step();
    // Room is needed for the full count before anything is charged: with 98 heroes and a limit of
    // 100, a summon of 3 is refused whole.
    if (n.integer(0, "hero count") + count > p.integer(1, "hero limit"))
        throw RefusedKey("[[popup_hero_box_full]]", "the hero box has no room for " + std::to_string(count) + " more heroes");
    std::vector<int> kinds;
    // An offer of type 2 is paid in items and coins and names its hero, so nothing is drawn and
    // one hero is given. The other types are paid in credits and draw count heroes.
    if (offer.type == 2) {
        takeItems(accountId, shopItemsOf(offer.requirement));
        takeCoins(accountId, offer.requirement.value("coin", int64_t{0}));
        kinds.push_back(offer.heroId);
    } else {
        // A single summon takes the offer's own price. Any other count is charged tenCredit as a
        // flat sum, not the single price times the count.
        const int64_t price = count == 1 ? offer.requirement.value("credit", int64_t{0}) : offer.tenCredit;
        if (p.integer(0, "credit") < price)
            throw RefusedKey("[[popup_not_enough_credit]]", "not enough credit: " + what + " costs " + std::to_string(price));
        Stmt(db_, "UPDATE profile SET credit = credit - ? WHERE account_id = ?").bind(1, price).bind(2, accountId).run();
        for (int i = 0; i < count; ++i) kinds.push_back(drawHero());
    }
    Value given = Value::array(), records = Value::array();
    for (int kind : kinds) {
        const StartHero* k = heroKind(kind);
        // Throwing here, before the commit, means that the price is not kept for a hero that
        // cannot be given.
        if (!k) throw CorruptRecord(what + " draws hero kind " + std::to_string(kind) + ", which the server does not know");
        // Each draw adds a hero of its own, so the same kind drawn twice gives two records.
        records.push_back(heroRecord(addHero(accountId, *k, 1)));
        given.push_back(Value{{"hero_id", kind}});
    }
    // No item block: a chip summon asks for the user block only, and the client lowers its
    // chip count itself on the accepted reply; a block here would lower it twice.
    logApplied(accountId, key);
    Value block{{"hero", given}, {"user_info", profile(accountId)}, {"user_hero_list", records}};
    tx.commit();
    return block;
}

// --- talents ---

namespace {

// A hero's talents as read at one moment. An empty slot has no entry in bySlot, so a lookup there
// also tells whether the slot is filled.
struct ShopHeroTalents {
    int opened = kShopDefaultSlots;
    std::map<int, std::pair<int, int>> bySlot;  // slot -> talent id, level
};

}  // namespace

// Reads by hero id alone and does not look at who owns the hero. The callers check the hero
// against the account before they use it.
static ShopHeroTalents shopTalentsOf(sqlite3* db, int64_t hero) {
    ShopHeroTalents out;
    Stmt s(db, "SELECT opened FROM shop_talent_slot WHERE user_hero_id = ?");
    s.bind(1, hero);
    if (s.step()) out.opened = static_cast<int>(s.integer(0, "opened talent slots"));
    Stmt t(db, "SELECT slot, talent_id, level FROM shop_talent WHERE user_hero_id = ?");
    t.bind(1, hero);
    while (t.step())
        out.bySlot[static_cast<int>(t.integer(0, "talent slot"))] = {static_cast<int>(t.integer(1, "talent id")),
                                                                   static_cast<int>(t.integer(2, "talent level"))};
    return out;
}

// Finds the content row of a talent that a hero already holds. A missing row is thus a fault in
// the stored data and not in the request.
static const TalentRow& shopTalentRow(int talentId) {
    const TalentRow* row = shopRules().talent(talentId);
    if (!row) throw CorruptRecord("a hero holds talent " + std::to_string(talentId) + ", which the content does not know");
    return *row;
}

// Takes credits from the profile or refuses when there are too few. It runs inside the caller's
// transaction and lock, so nothing can change the credit between the test and the update.
static void shopTakeCredit(sqlite3* db, int64_t accountId, int64_t credit) {
    Stmt c(db, "SELECT credit FROM profile WHERE account_id = ?");
    c.bind(1, accountId);
    if (!c.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    if (c.integer(0, "credit") < credit)
        throw RefusedKey("[[popup_not_enough_credit]]", "it costs " + std::to_string(credit) + " credit, the player has " +
                                                            std::to_string(c.integer(0, "credit")));
    Stmt(db, "UPDATE profile SET credit = credit - ? WHERE account_id = ?").bind(1, credit).bind(2, accountId).run();
}

// Tries to open the hero's next talent slot and returns whether it worked. A failed try is a
// finished change too: it costs the coins, is logged and is committed.
bool PlayerStore::awakeTalent(int64_t accountId, int64_t userHeroId, const std::function<double()>& draw, const AppliedKey& key) {
    const ShopRules& rules = shopRules();
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    const int kind = static_cast<int>(heroOwnedKind(accountId, userHeroId));
    ShopHeroTalents t = shopTalentsOf(db_, userHeroId);
    if (t.opened >= kShopMaxSlots) throw Refused("hero " + std::to_string(userHeroId) + " has every talent slot open");
    // Paid before the draw, so the price does not depend on the outcome.
    takeCoins(accountId, rules.awakeCoin);
    Stmt b(db_, "SELECT fail, shop FROM shop_awake_bonus WHERE account_id = ?");
    b.bind(1, accountId);
    double fail = 0, shop = 0;
    if (b.step()) {
        fail = b.real(0, "failure bonus");
        shop = b.real(1, "paid bonus");
    }
    // The base chance is that of the slot to be opened, one above those already open. A base of
    // 0.25 with bonuses of 0.125 and 0.125 gives 0.5: a draw of 0.49 opens the slot and one of 0.5
    // does not.
    const double chance = rules.awakeBase(shopHeroRarity(kind), t.opened + 1) + fail + shop;
    const bool success = draw() < chance;
    if (success) {
        Stmt(db_, "INSERT OR REPLACE INTO shop_talent_slot (user_hero_id, opened) VALUES (?, ?)")
            .bind(1, userHeroId)
            .bind(2, t.opened + 1)
            .run();
        // Success resets the failure bonus, while each failure raises it by one step. It belongs
        // to the account, so a failure with one hero helps the next try with another.
        fail = 0;
    } else {
        fail += rules.awakeFailStep;
    }
    // The attempt uses up the paid bonus either way.
    Stmt(db_, "INSERT OR REPLACE INTO shop_awake_bonus (account_id, fail, shop) VALUES (?, ?, 0)").bind(1, accountId).bind(2, fail).run();
    logApplied(accountId, key);
    tx.commit();
    return success;
}

// Raises a talent to targetLevel in one go, paid in element stones for option 1 and in credits for
// any other option.
void PlayerStore::upgradeTalent(int64_t accountId, int64_t userHeroId, int slot, int targetLevel, int option, const AppliedKey& key) {
    const ShopRules& rules = shopRules();
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    const int kind = static_cast<int>(heroOwnedKind(accountId, userHeroId));
    ShopHeroTalents t = shopTalentsOf(db_, userHeroId);
    auto held = t.bySlot.find(slot);
    if (held == t.bySlot.end()) throw Refused("talent slot " + std::to_string(slot) + " of hero " + std::to_string(userHeroId) + " holds no talent");
    const int level = held->second.second;
    // The target may skip levels but must be above the present one. That also means the price
    // loops below run at least once.
    if (targetLevel <= level || targetLevel > rules.talentMaxLevel)
        throw Refused("level " + std::to_string(targetLevel) + " is not above the talent's level " + std::to_string(level) +
                      " and at most " + std::to_string(rules.talentMaxLevel));
    // The price depends on the talent's rate as well as on the level.
    const int rate = shopTalentRow(held->second.first).rate;
    if (option == 1) {
        const int element = shopHeroElement(kind);
        // The element is an index into stoneOfElement, so it is checked before use.
        if (element < 1 || element > 5) throw CorruptRecord("hero kind " + std::to_string(kind) + " has no element");
        int stones = 0;
        // Each level on the way is paid for: going from 2 to 5 adds up the prices of levels 3, 4
        // and 5. The credit price is summed the same way.
        for (int l = level + 1; l <= targetLevel; ++l) stones += rules.upgradeStones(rate, l);
        takeItems(accountId, {{rules.stoneOfElement[element], stones}});
    } else {
        int credit = 0;
        for (int l = level + 1; l <= targetLevel; ++l) credit += rules.upgradeCredit(rate, l);
        shopTakeCredit(db_, accountId, credit);
    }
    Stmt(db_, "UPDATE shop_talent SET level = ? WHERE user_hero_id = ? AND slot = ?").bind(1, targetLevel).bind(2, userHeroId).bind(3, slot).run();
    logApplied(accountId, key);
    tx.commit();
}

// Moves chosen talents from the source hero to the target, with pairs naming source slot and
// target slot, and then deletes the source. All pairs are checked and priced before anything is
// taken.
void PlayerStore::inheritTalents(int64_t accountId, int64_t targetId, int64_t sourceId, const std::vector<std::pair<int, int>>& pairs,
                                 int option, const AppliedKey& key) {
    const ShopRules& rules = shopRules();
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // The source is deleted at the end, so a hero passing talents to itself would be lost.
    if (targetId == sourceId) throw RefusedKey("[[popup_hero_is_target]]", "a hero cannot pass its talents to itself");
    const int targetKind = static_cast<int>(heroOwnedKind(accountId, targetId));
    checkMaterials(accountId, targetId, {static_cast<int32_t>(sourceId)});
    ShopHeroTalents source = shopTalentsOf(db_, sourceId);
    ShopHeroTalents target = shopTalentsOf(db_, targetId);
    std::set<int> sourceSlots, targetSlots;
    std::set<int> groups;
    // A hero may hold only one talent of each group, so the set starts with the groups that the
    // target already has.
    for (const auto& [slot, talent] : target.bySlot) groups.insert(shopTalentRow(talent.first).group);
    int64_t credit = 0, coin = 0, stones = 0;
    const int element = shopHeroElement(targetKind);
    for (const auto& [from, to] : pairs) {
        // Neither side may repeat: a source slot named twice would copy one talent, and a target
        // slot named twice would need two talents in one place.
        if (!sourceSlots.insert(from).second || !targetSlots.insert(to).second)
            throw Refused("a talent slot is named twice in the inherit pairs");
        auto held = source.bySlot.find(from);
        if (held == source.bySlot.end()) throw Refused("source slot " + std::to_string(from) + " holds no talent");
        if (to > target.opened) throw Refused("target slot " + std::to_string(to) + " is not opened");
        if (target.bySlot.count(to)) throw Refused("target slot " + std::to_string(to) + " already holds a talent");
        const TalentRow& row = shopTalentRow(held->second.first);
        // Each accepted talent joins the set, so this catches a clash with the target's own
        // talents and also one between two talents of the source.
        if (!groups.insert(row.group).second)
            throw Refused("the target would hold two talents of group " + std::to_string(row.group));
        // Both prices are summed for every pair, and the option below decides which one is
        // charged.
        credit += rules.inheritCredit(row.rate);
        coin += rules.inheritCoin(row.rate);
        stones += rules.inheritStones(row.rate);
    }
    if (option == 1) {
        // The stones are those of the target's element, not the source's. The element matters only
        // for this payment, so a hero without one can still inherit for credits.
        if (element < 1 || element > 5) throw CorruptRecord("hero kind " + std::to_string(targetKind) + " has no element");
        takeItems(accountId, {{rules.stoneOfElement[element], static_cast<int>(stones)}});
        takeCoins(accountId, coin);
    } else {
        shopTakeCredit(db_, accountId, credit);
    }
    for (const auto& [from, to] : pairs) {
        // Taken from the copy read at the start. The talent keeps its level, and a plain INSERT is
        // enough because the target slot was found empty above.
        const auto& talent = source.bySlot.at(from);
        Stmt(db_, "INSERT INTO shop_talent (user_hero_id, slot, talent_id, level) VALUES (?, ?, ?, ?)")
            .bind(1, targetId)
            .bind(2, to)
            .bind(3, talent.first)
            .bind(4, talent.second)
            .run();
    }
    // The source hero is used up.
    Stmt(db_, "DELETE FROM shop_talent WHERE user_hero_id = ?").bind(1, sourceId).run();
    // Source talents that were not named in the pairs are lost with the hero. These rows have to
    // go explicitly, since nothing in the tables ties them to the hero row.
    Stmt(db_, "DELETE FROM shop_talent_slot WHERE user_hero_id = ?").bind(1, sourceId).run();
    Stmt(db_, "DELETE FROM hero WHERE user_hero_id = ?").bind(1, sourceId).run();
    logApplied(accountId, key);
    tx.commit();
}

// Removes one talent for credits. Only the talent goes: the slot stays open and can take another
// one.
void PlayerStore::removeTalent(int64_t accountId, int64_t userHeroId, int slot, const AppliedKey& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // The kind it returns is not needed here. The call stands for its check of the hero against
    // the account, which shopTalentsOf does not make.
    heroOwnedKind(accountId, userHeroId);
    ShopHeroTalents t = shopTalentsOf(db_, userHeroId);
    auto held = t.bySlot.find(slot);
    if (held == t.bySlot.end()) throw Refused("talent slot " + std::to_string(slot) + " of hero " + std::to_string(userHeroId) + " holds no talent");
    // The price follows the talent's rate, so the talent must be looked up before its row is
    // deleted.
    shopTakeCredit(db_, accountId, shopRules().removeCredit(shopTalentRow(held->second.first).rate));
    Stmt(db_, "DELETE FROM shop_talent WHERE user_hero_id = ? AND slot = ?").bind(1, userHeroId).bind(2, slot).run();
    logApplied(accountId, key);
    tx.commit();
}

}  // namespace qbserver
