// The player store's game state beyond the account: heroes and teams, items, friends, mail,
// redemption codes, referrals, shop purchases and opened themes.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <set>

#include "PlayerStore.h"
#include "PlayerStoreSql.h"

namespace qbserver {

namespace {

// "yyyy-MM-dd HH:mm:ss" in UTC, the form the client reads server dates in.
std::string storeGameDateText(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // gmtime_r fills the local tm, where gmtime would write to a buffer shared by the whole
    // process, so concurrent calls cannot overwrite each other's result.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Turns a parse failure into CorruptRecord, so damaged stored text is told apart from a request
// the player may not make, which is Refused. With what = "message reward" the text reads "the
// stored message reward is not JSON".
Value storeGameParseJson(const std::string& text, const char* what) {
    try {
        return Value::parse(text);
    } catch (const std::exception&) {
        throw CorruptRecord(std::string("the stored ") + what + " is not JSON");
    }
}

// The item kind from its id's leading digits (1 chips, 2 stones, 5 theme keys), as the
// content numbers its items.
int storeGameItemType(int64_t itemId) { return static_cast<int>(itemId / 100000); }

// Starting data for one server-held player. heroId is a hero kind, not a row id: seedFirstStart()
// looks it up, creates one hero of that kind at heroLevel and makes it leader of the player's
// default team.
struct StoreGameServerPlayerSeed {
    const char* name;
    int level;
    int zodiac;
    int heroId;
    int heroLevel;
};
// The size comes from kServerPlayerCount: too many rows do not compile, while too few would leave
// a null name, which seedFirstStart() turns into a std::string. Rows are inserted in this order.
const StoreGameServerPlayerSeed kStoreGameServerPlayers[PlayerStore::kServerPlayerCount] = {
    {"Orin", 12, 2, 2, 10}, {"Vesna", 8, 5, 1, 6}, {"Tamsin", 20, 9, 3, 15}, {"Halvard", 5, 11, 2, 3}};

// Codes every player may redeem once.
const std::pair<const char*, const char*> kStoreGameRedemptionCodes[] = {
    {"QBWELCOME", R"({"coin":1000,"credit":20})"},
    {"QBKEYS", R"({"item":{"500001":3,"500002":1}})"},
    {"QBHERO", R"({"hero":[{"hero_id":3}]})"},
    {"QBSTONES", R"({"coin":5000,"item":{"200001":5}})"},
};

// horoscope() indexes this with a remainder from 0 to 11, so all twelve slots need a string.
const char* const kStoreGameHoroscopes[12] = {
    "A quiet day: small steps take you far.",       "A friend's help turns the tide today.",
    "Fortune favours a bold first move.",           "Patience pays: wait for the right chain.",
    "Fire burns bright for you today.",             "Water calms what the morning stirred.",
    "An old team finds new strength.",              "Keys open more than doors today.",
    "The stars line up for a long extraction.",     "Share your luck and it comes back twice.",
    "A rare hero may cross your path.",             "Rest well: tomorrow asks a lot of you.",
};

// The profile fields a reward bundle or a purchase may raise, each with its own statement.
struct StoreGameProfileField {
    // Matched case-sensitively against both the keys of a reward bundle in pay() and the field
    // name of a shop offer in buyProduct().
    const char* key;
    // Binds the amount first and the account id second. SQL cannot bind a column name as a
    // parameter, so each field carries its whole statement instead of having one assembled from
    // the key.
    const char* raise;
    // Binds only the account id and yields a single column, so both callers read column 0 whatever
    // the field is.
    const char* read;
    const char* what;  // as a refusal names it
};
// A row added here becomes payable by reward bundles and sellable in the shop at once. For a key
// that is absent, pay() skips the entry while buyProduct() throws std::logic_error.
const StoreGameProfileField kStoreGameProfileFields[] = {
    {"coin", "UPDATE profile SET coin = coin + ? WHERE account_id = ?", "SELECT coin FROM profile WHERE account_id = ?",
     "the coin balance"},
    {"credit", "UPDATE profile SET credit = credit + ? WHERE account_id = ?", "SELECT credit FROM profile WHERE account_id = ?",
     "the credit balance"},
    {"exp", "UPDATE profile SET exp = exp + ? WHERE account_id = ?", "SELECT exp FROM profile WHERE account_id = ?",
     "the player's exp"},
    {"energy", "UPDATE profile SET energy = energy + ? WHERE account_id = ?", "SELECT energy FROM profile WHERE account_id = ?",
     "the energy"},
    {"friend_limit", "UPDATE profile SET friend_limit = friend_limit + ? WHERE account_id = ?",
     "SELECT friend_limit FROM profile WHERE account_id = ?", "the friend_limit"},
    {"hero_limit", "UPDATE profile SET hero_limit = hero_limit + ? WHERE account_id = ?",
     "SELECT hero_limit FROM profile WHERE account_id = ?", "the hero_limit"},
};

// The result points into the static table, so it stays valid for the life of the program; an
// unknown key gives nullptr.
const StoreGameProfileField* storeGameProfileField(const std::string& key) {
    for (const auto& f : kStoreGameProfileFields)
        if (key == f.key) return &f;
    return nullptr;
}

// Counted in days; welcome() multiplies by 86400, which makes 2592000 seconds.
constexpr int64_t kStoreGameMessageDays = 30;
// The most strangers one friendList() answer offers, bound to the LIMIT of its query.
constexpr int kStoreGameRandomPlayers = 10;

}  // namespace

// --- clock, kinds and first start ---

void PlayerStore::setClock(std::function<int64_t()> clock) {
    // The clock has its own mutex because clockNow() is called by methods that already hold
    // mutex_, and a std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> lock(clockMutex_);
    clock_ = std::move(clock);
}

int64_t PlayerStore::clockNow() const {
    std::function<int64_t()> clock;
    {
        // The function is copied under the lock and called after its release, so a slow clock
        // holds up nobody and a clock that itself calls setClock() does not deadlock.
        std::lock_guard<std::mutex> lock(clockMutex_);
        clock = clock_;
    }
    // With no clock set, time is the system's Unix time in seconds; all timestamps and expiries in
    // this code use that unit.
    return clock ? clock() : static_cast<int64_t>(std::time(nullptr));
}

// Each step looks for its column before adding it, since SQLite's ADD COLUMN fails on one that
// exists; running this again on an up-to-date file changes nothing. The new columns are NOT NULL,
// so each needs a DEFAULT to fill the rows already there.
void PlayerStore::migrate() {
    auto hasColumn = [&](const char* sql, const std::string& column) {
        Stmt info(db_, sql);
        while (info.step())
            if (info.text(1, "column name") == column) return true;
        return false;
    };
    // Files written before these columns existed get them with the values they showed.
    if (!hasColumn("PRAGMA table_info(account)", "server_held"))
        exec("ALTER TABLE account ADD COLUMN server_held INTEGER NOT NULL DEFAULT 0");
    // The default is spliced into the text because ALTER TABLE takes no bound parameter there; it
    // is a constant of this class, never input.
    if (!hasColumn("PRAGMA table_info(profile)", "hero_limit"))
        exec(("ALTER TABLE profile ADD COLUMN hero_limit INTEGER NOT NULL DEFAULT " + std::to_string(kStartHeroLimit)).c_str());
    if (!hasColumn("PRAGMA table_info(profile)", "friend_limit"))
        exec(("ALTER TABLE profile ADD COLUMN friend_limit INTEGER NOT NULL DEFAULT " + std::to_string(kStartFriendLimit)).c_str());
    if (!hasColumn("PRAGMA table_info(profile)", "energy_ts"))
        exec("ALTER TABLE profile ADD COLUMN energy_ts INTEGER NOT NULL DEFAULT 0");
    if (!hasColumn("PRAGMA table_info(hero)", "swallow_count"))
        exec("ALTER TABLE hero ADD COLUMN swallow_count INTEGER NOT NULL DEFAULT 0");
    if (!hasColumn("PRAGMA table_info(profile)", "referral_count"))
        exec("ALTER TABLE profile ADD COLUMN referral_count INTEGER NOT NULL DEFAULT 0");
    // The back-fill sits in the same branch as the ALTER, so it runs only when the column is
    // created. It marks accounts that already have a referral code in tutorial, and
    // applyReferral() then refuses them a second one.
    if (!hasColumn("PRAGMA table_info(profile)", "referred")) {
        exec("ALTER TABLE profile ADD COLUMN referred INTEGER NOT NULL DEFAULT 0");
        exec("UPDATE profile SET referred = 1 WHERE account_id IN (SELECT account_id FROM tutorial WHERE referral_code <> '')");
    }
}

// Only parses: the id returned may belong to nobody, which is why applyReferral() asks isPlayer()
// next. "dev42" gives 42, while "DEV0", "DEV4x" and a bare "DEV" give nothing.
std::optional<int64_t> PlayerStore::referrerOf(const std::string& code) {
    // "DEV" and the account id, as the profile shows it; letters in either case.
    if (code.size() < 4 || code.size() > 13) return std::nullopt;
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(code[i])) != "DEV"[i]) return std::nullopt;
    int64_t id = 0;
    const char* begin = code.data() + 3;
    const char* end = code.data() + code.size();
    auto r = std::from_chars(begin, end, id);
    // from_chars stops at the first character that is no digit, so r.ptr must have reached the
    // end. It accepts a minus sign, which id < 1 rules out, and the 64-bit id lets a ten-digit
    // number such as 9999999999 be read and then rejected by the upper bound.
    if (r.ec != std::errc() || r.ptr != end || id < 1 || id > INT32_MAX) return std::nullopt;
    return id;
}

// Seeding waits for a non-empty list because every server-held player needs a hero kind. Calling
// this again replaces the kinds without seeding the players twice.
void PlayerStore::setHeroKinds(const std::vector<StartHero>& kinds) {
    std::lock_guard<std::mutex> lock(mutex_);
    heroKinds_ = kinds;
    if (!heroKinds_.empty()) seedFirstStart();
}

// The pointer leads into heroKinds_ and dies when setHeroKinds() assigns a new list, so use it
// only while mutex_ is held and do not store it.
const StartHero* PlayerStore::heroKind(int heroId) const {
    for (const auto& k : heroKinds_)
        if (k.heroId == heroId) return &k;
    return nullptr;
}

// The caller holds mutex_ and has checked that heroKinds_ is not empty, as front() below requires.
// Everything commits together, so a count of server-held accounts above zero means that the whole
// set was written, and later starts skip it.
void PlayerStore::seedFirstStart() {
    Transaction tx(db_);
    // OR IGNORE leaves a code that is already stored with the reward it has, so a reward changed
    // through addRedemptionCode() survives the next start. The codes are upper case without
    // spaces, the form redeem() gives to typed text before its lookup.
    for (const auto& [code, reward] : kStoreGameRedemptionCodes)
        Stmt(db_, "INSERT OR IGNORE INTO redemption_code (code, reward) VALUES (?, ?)").bind(1, std::string(code)).bind(2, std::string(reward)).run();
    Stmt count(db_, "SELECT COUNT(*) FROM account WHERE server_held = 1");
    count.step();
    if (count.integer(0, "count") == 0) {
        const int64_t now = clockNow();
        for (const auto& seed : kStoreGameServerPlayers) {
            const StartHero* kind = heroKind(seed.heroId);
            // A seed whose hero kind is not in the current list takes the first kind, so every
            // server-held player still gets a hero and a leader.
            if (!kind) kind = &heroKinds_.front();
            Stmt(db_,
                 "INSERT INTO account (device_id, login_name, password_salt, password_hash, password_iterations, language, "
                 "created_ts, server_held) VALUES ('server-held', NULL, NULL, NULL, NULL, 'en', ?, 1)")
                .bind(1, now)
                .run();
            // Read this before the next insert: SQLite reports the latest insert on the
            // connection, and the profile, tutorial, hero and team rows below all need the
            // account's id.
            const int64_t id = sqlite3_last_insert_rowid(db_);
            Stmt(db_,
                 "INSERT INTO profile (account_id, name, gender, zodiac, level, exp, coin, credit, energy, max_energy) "
                 "VALUES (?, ?, 0, ?, ?, 0, 0, 0, 30, 30)")
                .bind(1, id)
                .bind(2, std::string(seed.name))
                .bind(3, seed.zodiac)
                .bind(4, seed.level)
                .run();
            // The completed tutorial is what lets friendList() offer this player among the
            // strangers.
            Stmt(db_, "INSERT INTO tutorial (account_id, complete, step, referral_code) VALUES (?, 1, 0, '')").bind(1, id).run();
            const int64_t hero = addHero(id, *kind, seed.heroLevel);
            // friendEntry() shows the leader of the team with is_default = 1, so this row is what
            // gives the player a face in friend lists.
            Stmt(db_, "INSERT INTO team (account_id, leader, member_1, member_2, member_3, is_default) VALUES (?, ?, NULL, NULL, NULL, 1)")
                .bind(1, id)
                .bind(2, hero)
                .run();
        }
    }
    tx.commit();
}

// A new account's mailbox and first friend request. Runs inside createAccount's transaction.
void PlayerStore::welcome(int64_t accountId) {
    // With no kinds set yet the mail still names kind 1. The kind is not looked up until pay()
    // handles the claim, and one unknown at that time throws CorruptRecord.
    const int giftHero = heroKinds_.empty() ? 1 : heroKinds_.front().heroId;
    // Has the shape pay() reads: items as an object from id text to quantity, heroes as a list of
    // objects. Claiming it pays 300 coins, two of item 500001 and one hero, at level 1 because no
    // level is given.
    Value gift = Value{{"coin", 300}, {"item", {{"500001", 2}}}, {"hero", Value::array({Value{{"hero_id", giftHero}}})}};
    insertMessage(accountId, 2, "[[message_welcome_gift_title]]", "[[message_welcome_gift_content]]", gift,
                  kStoreGameMessageDays * 86400);
    // Inserted after the gift, so when both carry the same second the higher id places this
    // message above the gift in messageList().
    insertMessage(accountId, 1, "[[message_welcome_title]]", "[[message_welcome_content]]", std::nullopt,
                  kStoreGameMessageDays * 86400);
    Stmt first(db_, "SELECT MIN(account_id) FROM account WHERE server_held = 1");
    // MIN over no rows still returns one row, holding NULL, so step() alone does not show whether
    // a server-held player exists. Without one the new account gets no request.
    if (first.step() && !first.isNull(0)) {
        const int64_t other = first.integer(0, "account id");
        // A pair is stored once with the smaller id in low_id, the order in which relationOf()
        // looks it up. Status 1 with the other player as inviter makes relationOf() answer 3 for
        // the new account, which acceptInvite() requires.
        Stmt(db_, "INSERT OR IGNORE INTO friend (low_id, high_id, inviter_id, status, ts) VALUES (?, ?, ?, 1, ?)")
            .bind(1, std::min(other, accountId))
            .bind(2, std::max(other, accountId))
            .bind(3, other)
            .bind(4, clockNow())
            .run();
    }
}

// --- heroes, items and paying ---

int64_t PlayerStore::addHero(int64_t accountId, const StartHero& kind, int level) {
    // Stats grow a tenth of the first level's per level: enough for the screens to differ.
    const double grow = 1.0 + 0.1 * (level - 1);
    // At level 6 the factor is 1.5, so an attack of 33 becomes 49.5 and is stored as 49: the cast
    // drops the fraction. Level 1 keeps the kind's own values. The critical chance is stored
    // unscaled at every level.
    Stmt(db_,
         "INSERT INTO hero (account_id, hero_id, level, exp, attack, hp, critical, critical_chance, active_skill_level, "
         "active_skill_exp, locked) VALUES (?, ?, ?, 0, ?, ?, ?, ?, 1, 0, 0)")
        .bind(1, accountId)
        .bind(2, kind.heroId)
        .bind(3, level)
        .bind(4, static_cast<int64_t>(kind.attack * grow))
        .bind(5, static_cast<int64_t>(kind.hp * grow))
        .bind(6, static_cast<int64_t>(kind.critical * grow))
        .bind(7, kind.criticalChance)
        .run();
    // The row id is the user_hero_id, by which teams and heroRecord() refer to this one hero;
    // kind.heroId is shared by all heroes of the kind.
    return sqlite3_last_insert_rowid(db_);
}

// Does not check the owner, so pass only ids taken from the store itself: pay() passes the hero it
// has just added, friendEntry() a team's leader. A missing row is therefore CorruptRecord and not
// Refused.
Value PlayerStore::heroRecord(int64_t userHeroId) {
    Stmt h(db_,
           "SELECT user_hero_id, hero_id, level, exp, attack, hp, critical, critical_chance, active_skill_level, "
           "active_skill_exp, locked, swallow_count FROM hero WHERE user_hero_id = ?");
    h.bind(1, userHeroId);
    if (!h.step()) throw CorruptRecord("hero " + std::to_string(userHeroId) + " is gone");
    Value record{{"user_hero_id", h.integer(0, "hero id")},
                 {"hero_id", h.integer(1, "hero kind")},
                 {"level", h.integer(2, "hero level")},
                 {"exp", h.integer(3, "hero exp")},
                 {"attack", h.integer(4, "hero attack")},
                 {"hp", h.integer(5, "hero hp")},
                 {"critical", h.integer(6, "hero critical")},
                 {"critical_chance", h.real(7, "hero critical chance")},
                 {"active_skill_level", h.integer(8, "active skill level")},
                 {"active_skill_exp", h.integer(9, "active skill exp")},
                 {"active_skill_countdown", 5},
                 {"lock", h.integer(10, "hero lock")},
                 {"swallow_count", h.integer(11, "swallow count")}};
    addTalentFields(record);
    return record;
}

Value PlayerStore::items(int64_t accountId) {
    // Spending the last of an item leaves its row at quantity 0, which the filter hides. When the
    // item is gained again the same row is raised, so its user_item_id does not change.
    Stmt i(db_, "SELECT user_item_id, item_id, qty FROM item WHERE account_id = ? AND qty > 0 ORDER BY user_item_id");
    i.bind(1, accountId);
    Value list = Value::array();
    while (i.step()) {
        const int64_t itemId = i.integer(1, "item id");
        list.push_back(Value{{"user_item_id", i.integer(0, "user item id")},
                             {"item_id", itemId},
                             {"item_type", storeGameItemType(itemId)},
                             {"qty", i.integer(2, "item quantity")},
                             {"extra", nullptr}});
    }
    return list;
}

// Unlike items() it also answers for a row at quantity 0. The row must exist, as it does after
// addItem().
Value PlayerStore::itemRecord(int64_t accountId, int itemId) {
    Stmt i(db_, "SELECT user_item_id, qty FROM item WHERE account_id = ? AND item_id = ?");
    i.bind(1, accountId).bind(2, itemId);
    if (!i.step()) throw CorruptRecord("item " + std::to_string(itemId) + " is gone");
    return Value{{"user_item_id", i.integer(0, "user item id")},
                 {"item_id", itemId},
                 {"item_type", storeGameItemType(itemId)},
                 {"qty", i.integer(1, "item quantity")},
                 {"extra", nullptr}};
}

// One row per account and item: the first gain inserts it, later ones add to it, so 3 held and 2
// more make 5. A negative qty takes away; unlockTheme() does this after checking the stock, since
// nothing here looks at the balance.
void PlayerStore::addItem(int64_t accountId, int itemId, int64_t qty) {
    Stmt(db_,
         "INSERT INTO item (account_id, item_id, qty) VALUES (?, ?, ?) "
         "ON CONFLICT (account_id, item_id) DO UPDATE SET qty = qty + excluded.qty")
        .bind(1, accountId)
        .bind(2, itemId)
        .bind(3, qty)
        .run();
}

// Locks mutex_, so a method that already holds it must query the item table itself, as
// unlockTheme() does, or it would deadlock.
int PlayerStore::itemCount(int64_t accountId, int itemId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt i(db_, "SELECT qty FROM item WHERE account_id = ? AND item_id = ?");
    i.bind(1, accountId).bind(2, itemId);
    return i.step() ? static_cast<int>(i.integer(0, "item quantity")) : 0;
}

// Works inside the caller's lock and transaction. Entries are paid one by one as they are checked,
// so a throw may come after some of them were written; the caller must then leave without
// committing. Changed items and new heroes are appended to the two lists, which claimMessages()
// and redeem() pass in as empty arrays.
void PlayerStore::pay(int64_t accountId, const Value& bundle, Value& changedItems, Value& newHeroes) {
    if (!bundle.is_object()) throw CorruptRecord("a stored reward is not an object");
    auto amountOf = [](const Value& v, const std::string& what) {
        // The type is tested first because get() would convert a fraction instead of rejecting it.
        // Zero is allowed; the ceiling of one billion keeps the 64-bit sums below far from
        // overflow.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000000000)
            throw CorruptRecord("the stored reward's " + what + " is not an amount");
        return v.get<int64_t>();
    };
    for (auto it = bundle.begin(); it != bundle.end(); ++it) {
        const std::string& key = it.key();
        if (const StoreGameProfileField* field = storeGameProfileField(key)) {
            const int64_t amount = amountOf(it.value(), key);
            // The limits are columns of later versions, which no range trigger can name
            // (an older file's columns come and go): every field is checked here too.
            Stmt now(db_, field->read);
            now.bind(1, accountId);
            if (!now.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
            // A sum past the limit refuses the whole bundle instead of trimming it. Callers mark
            // the mail or code as used only after pay() returns, so the reward stays available for
            // a later try.
            if (now.integer(0, key.c_str()) + amount > kMostInABlock) throw Refused(rangeRefusal(field->what));
            Stmt(db_, field->raise).bind(1, amount).bind(2, accountId).run();
        } else if (key == "item") {
            if (!it.value().is_object()) throw CorruptRecord("the stored reward's items are not an object");
            for (auto item = it.value().begin(); item != it.value().end(); ++item) {
                int id = 0;
                // JSON object keys are text, so the id is parsed here, and the whole key must be
                // consumed: "500001" passes, "12a" and "0" do not.
                auto r = std::from_chars(item.key().data(), item.key().data() + item.key().size(), id);
                if (r.ec != std::errc() || r.ptr != item.key().data() + item.key().size() || id < 1)
                    throw CorruptRecord("the stored reward names an item that is no id: " + item.key());
                addItem(accountId, id, amountOf(item.value(), "item " + item.key()));
                // Read back after the addition, so the entry shows the new total held and not the
                // amount paid.
                changedItems.push_back(itemRecord(accountId, id));
            }
        } else if (key == "hero") {
            if (!it.value().is_array()) throw CorruptRecord("the stored reward's heroes are not a list");
            for (const auto& h : it.value()) {
                if (!h.is_object() || !h.contains("hero_id") || !h["hero_id"].is_number_integer())
                    throw CorruptRecord("the stored reward names a hero without its kind");
                const StartHero* kind = heroKind(h["hero_id"].get<int>());
                // No fallback here, unlike in seedFirstStart(): an unknown kind stops the payment.
                if (!kind) throw CorruptRecord("the stored reward names hero kind " + h["hero_id"].dump() + ", which the server does not know");
                // The level is optional and counts as 1 when missing or not a whole number; others
                // are brought into 1 to 99, so 150 becomes 99.
                const int level = h.contains("level") && h["level"].is_number_integer() ? std::clamp(h["level"].get<int>(), 1, 99) : 1;
                newHeroes.push_back(heroRecord(addHero(accountId, *kind, level)));
            }
        }
        // Other bundle keys (display-only ones) pay nothing here.
    }
}

// All or nothing: the first hero that is not owned, is locked or stands in a team throws before
// the commit. In the answer, coin is what the sale earned, while user_info holds the balance after
// it.
Value PlayerStore::sellHeroes(int64_t accountId, const std::vector<int32_t>& userHeroIds) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    int64_t total = 0;
    std::set<int32_t> seen;
    for (int32_t id : userHeroIds) {
        // A repeated id is skipped; on a second pass its row would already be deleted and the
        // whole sale refused as "not yours".
        if (!seen.insert(id).second) continue;
        const std::string name = "hero " + std::to_string(id);
        Stmt h(db_, "SELECT hero_id, locked FROM hero WHERE user_hero_id = ? AND account_id = ?");
        h.bind(1, id).bind(2, accountId);
        if (!h.step()) throw Refused(name + " is not yours");
        if (h.integer(1, "hero lock") != 0) throw Refused(name + " is locked");
        // Team rows refer to heroes by id, so a sold member would leave an id without a hero, and
        // heroRecord() throws when friendEntry() asks for such a leader. The reversed IN compares
        // one id with all four slots; empty slots are NULL and never match.
        Stmt team(db_, "SELECT 1 FROM team WHERE account_id = ? AND ? IN (leader, member_1, member_2, member_3)");
        team.bind(1, accountId).bind(2, id);
        if (team.step()) throw Refused(name + " is in a team");
        const StartHero* kind = heroKind(static_cast<int>(h.integer(0, "hero kind")));
        // A hero whose kind is no longer in the list sells at the default price of a freshly built
        // StartHero.
        total += kind ? kind->sellPrice : StartHero{}.sellPrice;
        Stmt(db_, "DELETE FROM hero WHERE user_hero_id = ?").bind(1, id).run();
    }
    // Must come before profile() is called, or the answer would show the old balance.
    Stmt(db_, "UPDATE profile SET coin = coin + ? WHERE account_id = ?").bind(1, total).bind(2, accountId).run();
    Value block = Value{{"coin", total}, {"user_info", profile(accountId)}};
    tx.commit();
    return block;
}

// Locks are applied before unlocks, so an id in both lists ends unlocked. One id that is not the
// player's refuses the entire request.
void PlayerStore::lockHeroes(int64_t accountId, const std::vector<int32_t>& lock, const std::vector<int32_t>& unlock) {
    std::lock_guard<std::mutex> guard(mutex_);
    Transaction tx(db_);
    auto set = [&](const std::vector<int32_t>& ids, int value) {
        for (int32_t id : ids) {
            Stmt u(db_, "UPDATE hero SET locked = ? WHERE user_hero_id = ? AND account_id = ?");
            u.bind(1, value).bind(2, id).bind(3, accountId).run();
            // SQLite counts a matched row as changed even when the value stays the same, so
            // locking a locked hero passes and zero means that no such hero belongs to this
            // account.
            if (u.changes() != 1) throw Refused("hero " + std::to_string(id) + " is not yours");
        }
    };
    set(lock, 1);
    set(unlock, 0);
    tx.commit();
}

// Edits the team when teamId is set and creates one otherwise. The ids come back in the order of
// the edits, so a caller can match new teams to their requests.
std::vector<int64_t> PlayerStore::saveTeams(int64_t accountId, const std::vector<TeamEdit>& teams) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    std::vector<int64_t> ids;
    std::optional<int64_t> defaultTeam;
    for (const auto& edit : teams) {
        // Created anew for each edit: a hero may stand in several teams, but only once in each.
        std::set<int64_t> named;
        for (int64_t member : edit.members) {
            // Zero marks an empty slot. It may occur several times and is stored as NULL by
            // bindMembers.
            if (member == 0) continue;
            if (!named.insert(member).second) throw Refused("hero " + std::to_string(member) + " is named twice in one team");
            Stmt own(db_, "SELECT 1 FROM hero WHERE user_hero_id = ? AND account_id = ?");
            own.bind(1, member).bind(2, accountId);
            if (!own.step()) throw Refused("hero " + std::to_string(member) + " is not yours");
        }
        // first is the placeholder of the leader: 1 in the UPDATE, 2 in the INSERT, where the
        // account id comes before it. The slots run in the order leader, member_1, member_2,
        // member_3.
        auto bindMembers = [&](Stmt& s, int first) {
            for (int i = 0; i < 4; ++i) {
                if (edit.members[i] == 0) s.bindNull(first + i);
                else s.bind(first + i, edit.members[i]);
            }
        };
        int64_t id = 0;
        if (edit.teamId) {
            Stmt u(db_, "UPDATE team SET leader = ?, member_1 = ?, member_2 = ?, member_3 = ? WHERE user_hero_team_id = ? AND account_id = ?");
            bindMembers(u, 1);
            u.bind(5, *edit.teamId).bind(6, accountId).run();
            // The account id in the WHERE makes another player's team match no row, so it is
            // refused like one that does not exist.
            if (u.changes() != 1) throw Refused("team " + std::to_string(*edit.teamId) + " is not yours");
            id = *edit.teamId;
        } else {
            Stmt insert(db_, "INSERT INTO team (account_id, leader, member_1, member_2, member_3, is_default) VALUES (?, ?, ?, ?, ?, 0)");
            insert.bind(1, accountId);
            bindMembers(insert, 2);
            insert.run();
            id = sqlite3_last_insert_rowid(db_);
        }
        // When several edits ask to be the default, the last one wins.
        if (edit.makeDefault) defaultTeam = id;
        ids.push_back(id);
    }
    // The comparison yields 1 for the chosen team and 0 for the account's others, so one statement
    // sets the new default and clears the old. If no edit asked for it, the flags stay as they
    // were.
    if (defaultTeam)
        Stmt(db_, "UPDATE team SET is_default = (user_hero_team_id = ?) WHERE account_id = ?").bind(1, *defaultTeam).bind(2, accountId).run();
    tx.commit();
    return ids;
}

// --- friends ---

bool PlayerStore::isPlayer(int64_t accountId) {
    Stmt a(db_, "SELECT 1 FROM account WHERE account_id = ?");
    a.bind(1, accountId);
    return a.step();
}

// The answer depends on who is looking. For a pending row between 7 and 9 with inviter 7,
// relationOf(7, 9) is 2 and relationOf(9, 7) is 3. The methods that change friendships use these
// numbers as their preconditions.
int PlayerStore::relationOf(int64_t viewer, int64_t other) {
    Stmt f(db_, "SELECT inviter_id, status FROM friend WHERE low_id = ? AND high_id = ?");
    f.bind(1, std::min(viewer, other)).bind(2, std::max(viewer, other));
    if (!f.step()) return 0;  // NotFriend
    if (f.integer(1, "friend status") == 2) return 1;  // Friend
    return f.integer(0, "inviter") == viewer ? 2 : 3;  // Invited, Being_invited
}

int PlayerStore::friendCount(int64_t accountId) {
    // Only status 2 counts, so pending requests take no room in the list. The account may be on
    // either side of a pair, hence both columns.
    Stmt c(db_, "SELECT COUNT(*) FROM friend WHERE status = 2 AND (low_id = ? OR high_id = ?)");
    c.bind(1, accountId).bind(2, accountId);
    c.step();
    return static_cast<int>(c.integer(0, "count"));
}

// The limit is kept per player in the profile because rewards and shop offers can raise it through
// the friend_limit entry of kStoreGameProfileFields.
int PlayerStore::friendLimit(int64_t accountId) {
    Stmt p(db_, "SELECT friend_limit FROM profile WHERE account_id = ?");
    p.bind(1, accountId);
    if (!p.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    return static_cast<int>(p.integer(0, "friend limit"));
}

Value PlayerStore::friendEntry(int64_t viewer, int64_t other, int status, bool withLeader) {
    (void)viewer;
    // The newest token's creation time stands for the last activity. MAX gives NULL for an account
    // without tokens, and COALESCE then falls back to the time the account was created.
    Stmt p(db_,
           "SELECT p.name, p.level, COALESCE((SELECT MAX(created_ts) FROM token WHERE token.account_id = a.account_id), "
           "a.created_ts), a.server_held FROM profile p JOIN account a ON a.account_id = p.account_id WHERE p.account_id = ?");
    p.bind(1, other);
    if (!p.step()) throw CorruptRecord("account " + std::to_string(other) + " has no profile");
    Value e = Value::object();
    e["account_id"] = other;
    e["name"] = p.text(0, "name");
    e["level"] = p.integer(1, "level");
    // Server-held players are always about.
    e["last_active_ts"] = p.integer(3, "server held") == 1 ? clockNow() : p.integer(2, "last active time");
    e["friend_status"] = status;
    // Stays null when the leader is not asked for, or when the player has no default team with its
    // leader slot filled.
    e["leader"] = nullptr;
    if (withLeader) {
        Stmt t(db_, "SELECT leader FROM team WHERE account_id = ? AND is_default = 1 AND leader IS NOT NULL");
        t.bind(1, other);
        if (t.step()) e["leader"] = heroRecord(t.integer(0, "team leader"));
    }
    return e;
}

// A JSON list, whatever it holds, means no filters: no strangers, leaders included, any relation.
// Wrong types throw BadInput before the database is touched.
PlayerStore::FriendFilter PlayerStore::friendFilterOf(const Value& filters) {
    FriendFilter out;
    if (filters.is_object()) {
        auto flag = [&](const char* key, bool fallback) {
            if (!filters.contains(key)) return fallback;
            const Value& v = filters[key];
            if (v.is_boolean()) return v.get<bool>();
            // Flags may come as true and false or as 0 and 1; any other value, such as 2 or "1",
            // is rejected.
            if (v.is_number_integer() && (v == 0 || v == 1)) return v == 1;
            throw BadInput(std::string("filter uf.") + key + " is not true or false");
        };
        out.randomUsers = flag("r", false);
        out.leader = flag("l", true);
        (void)flag("e", false);
        // The value is compared with the codes of relationOf(): 1 keeps friends, 2 requests sent,
        // 3 requests received, 0 strangers.
        if (filters.contains("s")) {
            if (!filters["s"].is_number_integer()) throw BadInput("filter uf.s is not a whole number");
            out.status = filters["s"].get<int>();
        }
        if (filters.contains("g") && !filters["g"].is_number_integer()) throw BadInput("filter uf.g is not a whole number");
    } else if (!filters.is_array()) {
        throw BadInput("block uf is neither a list nor filters");
    }
    return out;
}

// Takes no lock itself, unlike searchPlayer(), so a caller that already holds mutex_ can use it.
Value PlayerStore::friendList(int64_t accountId, const Value& filters) {
    const FriendFilter parsed = friendFilterOf(filters);
    const bool randomUsers = parsed.randomUsers, leader = parsed.leader;
    const std::optional<int> status = parsed.status;
    Value list = Value::array();
    Stmt f(db_, "SELECT low_id, high_id FROM friend WHERE low_id = ? OR high_id = ? ORDER BY ts, low_id, high_id");
    f.bind(1, accountId).bind(2, accountId);
    std::vector<int64_t> related;
    while (f.step()) {
        const int64_t low = f.integer(0, "friend"), high = f.integer(1, "friend");
        // The account may be the low or the high side of a pair; the other id is the one to show.
        related.push_back(low == accountId ? high : low);
    }
    for (int64_t other : related) {
        const int rel = relationOf(accountId, other);
        if (!status || *status == rel) list.push_back(friendEntry(accountId, other, rel, leader));
    }
    // Strangers have relation 0, so a filter for any other status leaves them out. With status 0
    // the loop above keeps nothing, since a stored pair gives 1, 2 or 3.
    if (randomUsers && (!status || *status == 0)) {
        // Players the player has no relation with, server-held ones first.
        Stmt o(db_,
               "SELECT a.account_id FROM account a JOIN tutorial t ON t.account_id = a.account_id WHERE a.account_id <> ? "
               "AND t.complete = 1 AND NOT EXISTS (SELECT 1 FROM friend WHERE (low_id = a.account_id AND high_id = ?) OR "
               "(high_id = a.account_id AND low_id = ?)) ORDER BY a.server_held DESC, a.account_id LIMIT ?");
        o.bind(1, accountId).bind(2, accountId).bind(3, accountId).bind(4, kStoreGameRandomPlayers);
        std::vector<int64_t> others;
        while (o.step()) others.push_back(o.integer(0, "account id"));
        // The query has already excluded every player who shares a friend row with the account, so
        // the relation is passed as 0 without another lookup.
        for (int64_t other : others) list.push_back(friendEntry(accountId, other, 0, leader));
    }
    return list;
}

// Finds a player by the exact account id and never by name. The answer is a list of at most one
// entry; the player's own id, an unknown id and text that is no id all give an empty list, not an
// error.
Value PlayerStore::searchPlayer(int64_t accountId, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Value found = Value::array();
    int32_t id = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars accepts a leading minus, so the digits are checked separately. A number too large
    // for 32 bits is caught by r.ec in the next condition.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    if (digits && r.ec == std::errc() && r.ptr == text.data() + text.size() && id != accountId && isPlayer(id))
        found.push_back(friendEntry(accountId, id, relationOf(accountId, id), true));
    tx.commit();
    return found;
}

void PlayerStore::inviteFriend(int64_t accountId, int64_t other) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    const std::string name = "player " + std::to_string(other);
    if (other == accountId) throw Refused("you cannot invite yourself");
    if (!isPlayer(other)) throw Refused(name + " does not exist");
    // Any existing relation is refused, which keeps one row per pair. Case 3 points to
    // acceptInvite(), because the other player's request is already the row for this pair.
    switch (relationOf(accountId, other)) {
        case 1: throw Refused(name + " is already your friend");
        case 2: throw Refused(name + " has already been invited");
        case 3: throw Refused(name + " has already asked you: accept the request");
        default: break;
    }
    // Both lists need room even though a pending request fills no place yet. acceptInvite() checks
    // them again, since either may have filled up in the meantime.
    if (friendCount(accountId) >= friendLimit(accountId)) throw Refused("your friend list is full");
    if (friendCount(other) >= friendLimit(other)) throw Refused("the friend list of " + name + " is full");
    // A server-held player answers at once: it accepts.
    Stmt held(db_, "SELECT server_held FROM account WHERE account_id = ?");
    held.bind(1, other);
    const bool accepts = held.step() && held.integer(0, "server held") == 1;
    Stmt(db_, "INSERT INTO friend (low_id, high_id, inviter_id, status, ts) VALUES (?, ?, ?, ?, ?)")
        .bind(1, std::min(accountId, other))
        .bind(2, std::max(accountId, other))
        .bind(3, accountId)
        .bind(4, accepts ? 2 : 1)
        .bind(5, clockNow())
        .run();
    tx.commit();
}

void PlayerStore::acceptInvite(int64_t accountId, int64_t inviter) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // Only relation 3 will do: for a request the account sent itself relationOf() gives 2, so a
    // player cannot accept their own invitation.
    if (relationOf(accountId, inviter) != 3) throw Refused("no friend request from player " + std::to_string(inviter));
    if (friendCount(accountId) >= friendLimit(accountId)) throw Refused("your friend list is full");
    if (friendCount(inviter) >= friendLimit(inviter))
        throw Refused("the friend list of player " + std::to_string(inviter) + " is full");
    // The time is renewed along with the status. friendList() sorts by ts, so a friend is placed
    // by when the request was accepted, not by when it was sent.
    Stmt(db_, "UPDATE friend SET status = 2, ts = ? WHERE low_id = ? AND high_id = ?")
        .bind(1, clockNow())
        .bind(2, std::min(accountId, inviter))
        .bind(3, std::max(accountId, inviter))
        .run();
    tx.commit();
}

namespace {
// Deletes the pair whatever its status, so each caller must first check the relation: 3 to reject,
// 1 to end a friendship, 2 to cancel.
void storeGameDeletePair(sqlite3* db, int64_t a, int64_t b) {
    Stmt(db, "DELETE FROM friend WHERE low_id = ? AND high_id = ?").bind(1, std::min(a, b)).bind(2, std::max(a, b)).run();
}
}  // namespace

void PlayerStore::rejectInvite(int64_t accountId, int64_t inviter) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    if (relationOf(accountId, inviter) != 3) throw Refused("no friend request from player " + std::to_string(inviter));
    storeGameDeletePair(db_, accountId, inviter);
    tx.commit();
}

// The single row stands for both sides, so the friendship ends for the other player as well.
void PlayerStore::deleteFriend(int64_t accountId, int64_t other) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    if (relationOf(accountId, other) != 1) throw Refused("player " + std::to_string(other) + " is not your friend");
    storeGameDeletePair(db_, accountId, other);
    tx.commit();
}

void PlayerStore::cancelInvite(int64_t accountId, int64_t invited) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    if (relationOf(accountId, invited) != 2) throw Refused("no friend request to player " + std::to_string(invited));
    storeGameDeletePair(db_, accountId, invited);
    tx.commit();
}

// --- notice ---

Value PlayerStore::notice(int64_t accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    // EXISTS always returns one row with 0 or 1, so the result of step() needs no check. Expired
    // mail raises no flag, just as messageList() does not list it.
    Stmt m(db_, "SELECT EXISTS (SELECT 1 FROM message WHERE account_id = ? AND read = 0 AND valid_to >= ?)");
    m.bind(1, accountId).bind(2, clockNow());
    m.step();
    // Counts only requests the player has received: a pending row whose inviter is the player is
    // still waiting for the other side.
    Stmt f(db_, "SELECT EXISTS (SELECT 1 FROM friend WHERE status = 1 AND inviter_id <> ? AND (low_id = ? OR high_id = ?))");
    f.bind(1, accountId).bind(2, accountId).bind(3, accountId);
    f.step();
    return Value{{"m", m.integer(0, "mail flag")}, {"a", 0}, {"q", 0}, {"c", 0}, {"f", f.integer(0, "friend flag")}};
}

// --- mail ---

int64_t PlayerStore::insertMessage(int64_t accountId, int type, const std::string& title, const std::string& content,
                                   const std::optional<Value>& reward, int64_t validSeconds) {
    // Takes no lock and opens no transaction, so welcome() can call it inside the one already
    // running; addMessage() wraps it for other uses. A single clock reading serves both times, so
    // the message lives for exactly validSeconds.
    const int64_t now = clockNow();
    Stmt insert(db_,
                "INSERT INTO message (account_id, type, status, title, content, reward, valid_to, read, ts) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)");
    // Status 2 means a reward is waiting and 1 that there is nothing to claim; claimMessages()
    // pays on 2 alone and then sets 1.
    insert.bind(1, accountId).bind(2, type).bind(3, reward ? 2 : 1).bind(4, title).bind(5, content);
    if (reward) insert.bind(6, reward->dump());
    else insert.bindNull(6);
    insert.bind(7, now + validSeconds).bind(8, now).run();
    return sqlite3_last_insert_rowid(db_);
}

int64_t PlayerStore::addMessage(int64_t accountId, int type, const std::string& title, const std::string& content,
                                const std::optional<Value>& reward, int64_t validSeconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    const int64_t id = insertMessage(accountId, type, title, content, reward, validSeconds);
    tx.commit();
    return id;
}

// The code is stored as given, while redeem() looks for upper case without white space, so pass it
// in that form. A code that already exists gets the new reward.
void PlayerStore::addRedemptionCode(const std::string& code, const Value& reward) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Stmt(db_, "INSERT OR REPLACE INTO redemption_code (code, reward) VALUES (?, ?)").bind(1, code).bind(2, reward.dump()).run();
    tx.commit();
}

Value PlayerStore::messageRecord(int64_t accountId, int64_t messageId, bool withContent) {
    Stmt m(db_, "SELECT account_id, type, status, title, content, reward, valid_to, read, ts FROM message WHERE user_message_id = ?");
    m.bind(1, messageId);
    // Another player's message answers as one that does not exist.
    if (!m.step() || m.integer(0, "message owner") != accountId) throw Refused("message " + std::to_string(messageId) + " is not yours");
    Value d = Value::object();
    d["user_message_id"] = messageId;
    d["type"] = m.integer(1, "message type");
    d["status"] = m.integer(2, "message status");
    d["title"] = m.text(3, "message title");
    if (withContent) d["content"] = m.text(4, "message content");
    // The extra key is present only when the message carries a reward.
    if (!m.isNull(5)) d["extra"] = Value{{"reward", storeGameParseJson(m.text(5, "message reward"), "message reward")}};
    // The expiry goes out as UTC date text, while message_ts below stays a number of Unix seconds.
    d["valid_to"] = storeGameDateText(m.integer(6, "message expiry"));
    d["read"] = m.integer(7, "message read flag");
    d["message_ts"] = m.integer(8, "message time");
    return d;
}

PlayerStore::MessageFilter PlayerStore::messageFilterOf(const Value& filters) {
    MessageFilter f;
    if (filters.is_object()) {
        auto number = [&](const char* key, int64_t& out) {
            // A missing key leaves the default of MessageFilter in place.
            if (!filters.contains(key)) return;
            if (!filters[key].is_number_integer()) throw BadInput(std::string("filter ml.") + key + " is not a whole number");
            out = filters[key].get<int64_t>();
        };
        number("last_user_message_id", f.lastId);
        number("last_message_ts", f.lastTs);
        number("type", f.type);
        number("limit", f.limit);
    } else if (!filters.is_array()) {
        throw BadInput("block ml is neither a list nor filters");
    }
    // 500 becomes 100 and -1 becomes 0. The lower bound matters because SQLite reads a negative
    // LIMIT as no limit at all.
    f.limit = std::clamp<int64_t>(f.limit, 0, 100);
    return f;
}

int64_t PlayerStore::messageIdOf(const Value& f) {
    if (!f.is_object() || !f.contains("user_message_id") || !f["user_message_id"].is_number_integer())
        throw BadInput("block mi names no user_message_id");
    return f["user_message_id"].get<int64_t>();
}

bool PlayerStore::ownsMessage(int64_t accountId, int64_t messageId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt m(db_, "SELECT 1 FROM message WHERE user_message_id = ? AND account_id = ?");
    m.bind(1, messageId).bind(2, accountId);
    return m.step();
}

// Like friendList() it takes no lock. The ids are selected first, then messageRecord() builds each
// entry in that order.
Value PlayerStore::messageList(int64_t accountId, const Value& filters) {
    const MessageFilter parsed = messageFilterOf(filters);
    const int64_t lastId = parsed.lastId, lastTs = parsed.lastTs, type = parsed.type, limit = parsed.limit;
    // Newest first; a later page starts after the last message shown.
    Stmt m(db_,
           "SELECT user_message_id FROM message WHERE account_id = ? AND valid_to >= ? AND (? = 0 OR type = ?) AND "
           "(? = 0 OR ts < ? OR (ts = ? AND user_message_id < ?)) ORDER BY ts DESC, user_message_id DESC LIMIT ?");
    // Type 0 switches the type filter off, which is why the value is bound twice: once for that
    // test and once for the comparison.
    m.bind(1, accountId).bind(2, clockNow()).bind(3, type).bind(4, type);
    // An id of 0 asks for the first page. After a last message with ts 100 and id 8, the next page
    // holds those with ts below 100 and those with ts 100 and an id below 8, so messages of the
    // same second are neither repeated nor lost.
    m.bind(5, lastId).bind(6, lastTs).bind(7, lastTs).bind(8, lastId).bind(9, limit);
    std::vector<int64_t> ids;
    while (m.step()) ids.push_back(m.integer(0, "message id"));
    Value list = Value::array();
    for (int64_t id : ids) list.push_back(messageRecord(accountId, id, true));
    return list;
}

// The answer maps each paid message's id to what it gave. Messages with nothing to pay are passed
// over, but one id that is not the player's refuses the entire claim.
Value PlayerStore::claimMessages(int64_t accountId, const std::vector<int32_t>& messageIds) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Value claimed = Value::object();
    std::set<int32_t> seen;
    const int64_t now = clockNow();
    for (int32_t id : messageIds) {
        if (!seen.insert(id).second) continue;
        // Refuses an id that is missing or belongs to someone else, so the query below can rely on
        // the row and leave the account out of its WHERE.
        Value m = messageRecord(accountId, id, false);
        Stmt state(db_, "SELECT status, reward, valid_to FROM message WHERE user_message_id = ?");
        state.bind(1, id);
        state.step();
        // Paid once: a claimed message (status back to 1), one without a reward or an expired one pays nothing.
        if (state.integer(0, "message status") != 2 || state.isNull(1) || state.integer(2, "message expiry") < now) continue;
        Value bundle = storeGameParseJson(state.text(1, "message reward"), "message reward");
        Value changedItems = Value::array(), newHeroes = Value::array();
        pay(accountId, bundle, changedItems, newHeroes);
        // In the same transaction as the payment, so the reward and the mark that stops a second
        // one are committed together.
        Stmt(db_, "UPDATE message SET status = 1, read = 1 WHERE user_message_id = ?").bind(1, id).run();
        claimed[std::to_string(id)] = Value{{"reward", bundle}, {"user_item_list", changedItems}, {"user_hero_list", newHeroes}};
    }
    // Reached with nothing paid when every id was passed over, or when the list was empty.
    if (claimed.empty()) throw Refused("these messages hold nothing left to claim");
    tx.commit();
    return claimed;
}

// The status is not looked at, so an unclaimed reward goes with its message. An id given twice
// deletes nothing the second time and refuses the whole request.
void PlayerStore::deleteMessages(int64_t accountId, const std::vector<int32_t>& messageIds) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    for (int32_t id : messageIds) {
        Stmt d(db_, "DELETE FROM message WHERE user_message_id = ? AND account_id = ?");
        d.bind(1, id).bind(2, accountId).run();
        if (d.changes() != 1) throw Refused("message " + std::to_string(id) + " is not yours");
    }
    tx.commit();
}

Value PlayerStore::horoscope(int64_t accountId) {
    Stmt p(db_, "SELECT zodiac FROM profile WHERE account_id = ?");
    p.bind(1, accountId);
    if (!p.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    const int64_t sign = p.integer(0, "zodiac");
    // In C++ the remainder of a negative number is negative, so 12 is added and the remainder
    // taken again: 14 gives 2 and -1 gives 11. The index is thus valid for any stored sign, while
    // the sign itself is returned as stored.
    return Value{{"zodiac", sign}, {"description", kStoreGameHoroscopes[((sign % 12) + 12) % 12]}};
}

// --- redemption and referral ---

Value PlayerStore::redeem(int64_t accountId, const std::string& typed) {
    // Typing is forgiven: " qb keys" becomes "QBKEYS". The unsigned char casts are needed because
    // isspace and toupper are undefined for negative char values.
    std::string code;
    for (char c : typed)
        if (!std::isspace(static_cast<unsigned char>(c))) code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Stmt find(db_, "SELECT reward FROM redemption_code WHERE code = ?");
    find.bind(1, code);
    if (!find.step()) throw Refused("the code is not known");
    Value bundle = storeGameParseJson(find.text(0, "code reward"), "code reward");
    // Uses are recorded per code and account, so one player's use does not spend the code for
    // others.
    Stmt used(db_, "SELECT 1 FROM redemption_use WHERE code = ? AND account_id = ?");
    used.bind(1, code).bind(2, accountId);
    if (used.step()) throw Refused("the code has been used");
    Value changedItems = Value::array(), newHeroes = Value::array();
    pay(accountId, bundle, changedItems, newHeroes);
    // Written after pay() in the same transaction: if pay() refuses because a balance would pass
    // its limit, the code does not count as used.
    Stmt(db_, "INSERT INTO redemption_use (code, account_id, ts) VALUES (?, ?, ?)").bind(1, code).bind(2, accountId).bind(3, clockNow()).run();
    // The answer starts as a copy of the reward, so its own keys stand beside the three added
    // ones. profile() is read after the payment and shows the new balances.
    Value block = bundle;
    block["user_info"] = profile(accountId);
    block["user_item_list"] = changedItems;
    block["user_hero_list"] = newHeroes;
    tx.commit();
    return block;
}

void PlayerStore::applyReferral(int64_t accountId, const std::string& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    std::optional<int64_t> referrer = referrerOf(code);
    // referrerOf() checks only the form of the code; isPlayer() checks that the account exists.
    // Both failures give the same answer.
    if (!referrer || !isPlayer(*referrer)) throw Refused("the referral code is not known");
    if (*referrer == accountId) throw Refused("that is your own referral code");
    Stmt p(db_, "SELECT referred FROM profile WHERE account_id = ?");
    p.bind(1, accountId);
    if (!p.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    if (p.integer(0, "referred") != 0) throw Refused("you have already been referred");
    // The flag on this account and the count on the referrer change in one transaction, so a
    // referral is counted exactly when it uses up the account's single chance.
    Stmt(db_, "UPDATE profile SET referred = 1 WHERE account_id = ?").bind(1, accountId).run();
    Stmt(db_, "UPDATE profile SET referral_count = referral_count + 1 WHERE account_id = ?").bind(1, *referrer).run();
    tx.commit();
}

// --- shop and themes ---

Value PlayerStore::buyProduct(int64_t accountId, const ShopOffer& offer, int quantity) {
    const StoreGameProfileField* field = storeGameProfileField(offer.field);
    // Thrown as a logic_error and not as Refused because the offer is the server's own definition,
    // which the player cannot influence.
    if (!field) throw std::logic_error("a shop offer raises an unknown field: " + offer.field);
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // Comes before any balance is read, so that whatever it changes in the profile is counted in
    // the checks below.
    refillEnergy(accountId);
    // The cast comes before the multiplication, so the product is computed in 64 bits: 50000 times
    // 50000 is 2500000000, more than a 32-bit int holds.
    const int64_t cost = static_cast<int64_t>(offer.credit) * quantity;
    const int64_t amount = static_cast<int64_t>(offer.amount) * quantity;
    Stmt credit(db_, "SELECT credit FROM profile WHERE account_id = ?");
    credit.bind(1, accountId);
    if (!credit.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    if (credit.integer(0, "credit") < cost)
        throw Refused("not enough credit: the product costs " + std::to_string(cost));
    Stmt current(db_, field->read);
    current.bind(1, accountId);
    current.step();
    // Reaching the maximum exactly is allowed: at 195 with a maximum of 200, an amount of 5 passes
    // and 6 is refused. The purchase is never cut down to fit.
    if (current.integer(0, offer.field.c_str()) + amount > offer.maximum)
        throw Refused("the " + offer.field + " would pass its maximum of " + std::to_string(offer.maximum));
    // Both checks lie behind this point, and the price and the goods are booked in one
    // transaction.
    Stmt(db_, "UPDATE profile SET credit = credit - ? WHERE account_id = ?").bind(1, cost).bind(2, accountId).run();
    Stmt(db_, field->raise).bind(1, amount).bind(2, accountId).run();
    Value block = Value{{offer.field, amount}, {"user_info", profile(accountId)}};
    tx.commit();
    return block;
}

void PlayerStore::unlockTheme(int64_t accountId, int themeId, int keyItemId, int keyCount, int64_t duration) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Stmt have(db_, "SELECT qty FROM item WHERE account_id = ? AND item_id = ?");
    have.bind(1, accountId).bind(2, keyItemId);
    // No row means the player has never held this key, which counts as zero.
    const int64_t owned = have.step() ? have.integer(0, "item quantity") : 0;
    if (owned < keyCount)
        throw Refused("not enough keys: theme " + std::to_string(themeId) + " takes " + std::to_string(keyCount) + " of item " +
                      std::to_string(keyItemId) + ", you have " + std::to_string(owned));
    // The negative quantity goes through the update branch of addItem(), since the check above has
    // found the stock. The keys and the opening are committed together.
    addItem(accountId, keyItemId, -keyCount);
    // An opening that still runs is lengthened from its end.
    const int64_t now = clockNow();
    Stmt open(db_, "SELECT expiry_ts FROM theme_open WHERE account_id = ? AND theme_id = ?");
    open.bind(1, accountId).bind(2, themeId);
    // At time 1000 with a duration of 500, an opening that ends at 1600 is extended to 2100, while
    // one that ended at 900 starts afresh and ends at 1500.
    const int64_t from = open.step() ? std::max(now, open.integer(0, "theme expiry")) : now;
    // Replaces the earlier row, so a theme has a single expiry per account.
    Stmt(db_, "INSERT OR REPLACE INTO theme_open (account_id, theme_id, expiry_ts) VALUES (?, ?, ?)")
        .bind(1, accountId)
        .bind(2, themeId)
        .bind(3, from + duration)
        .run();
    tx.commit();
}

// There is no filter on time: openings that have run out are listed too, each with its expiry for
// the reader to compare. Theme ids become text because JSON object keys must be strings.
Value PlayerStore::openedThemes(int64_t accountId) {
    Stmt t(db_, "SELECT theme_id, expiry_ts FROM theme_open WHERE account_id = ? ORDER BY theme_id");
    t.bind(1, accountId);
    Value out = Value::object();
    while (t.step()) out[std::to_string(t.integer(0, "theme id"))] = t.integer(1, "theme expiry");
    return out;
}

}  // namespace qbserver
