/*
 * Keeps players in one SQLite file and turns its rows into the blocks a client asks for by name.
 * The constructor creates the file and its tables, and the other methods share that one connection
 * under mutex_. The public writing methods take the lock, open a Transaction and commit as their
 * last step, so a throw on the way leaves the work uncommitted. Accounts come from createAccount()
 * or login(), which hash the password before taking the lock for their writes and end in
 * newToken(); accountOf() maps such a token back to its account. Reading goes through blocks(),
 * which holds the lock while it calls profile(), heroes() and teams(), none of which lock for
 * themselves.
 */
#include "PlayerStore.h"

#include <algorithm>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "PlayerStoreSql.h"

namespace qbserver {

namespace {

// Two lowercase digits per byte, high half first, so n bytes give 2n characters and n = 0 gives an
// empty string. Stored salts and hashes are compared as this text, so a change of case or order
// would stop existing ones from matching.
std::string hex(const unsigned char* d, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        // For the byte 0xa7 the shift gives 10, which is 'a', and the mask on the next line gives
        // 7.
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

// The text is twice as long as the byte count: 16 bytes make a 32-character salt, 32 bytes a
// 64-character token. A failing generator throws, because the buffer would otherwise still hold
// its initial zeros.
std::string randomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
    return hex(buf.data(), bytes);
}

// The salt goes in as its hex characters, not as the bytes they stand for; decoding it first would
// change the result and no stored password would match again. The 32-byte output becomes 64
// characters, the length login() insists on.
std::string pbkdf2Hex(const std::string& password, const std::string& saltHex, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                          iterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return hex(out, sizeof out);
}


}  // namespace

// The digest takes no salt, so the same text gives the same 64 characters each time. newToken()
// and accountOf() need that: the hash is the key the token is looked up by.
std::string PlayerStore::sha256Hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr);
    return hex(md, len);
}

// An empty function removes the hook, since hashPassword() tests it before calling.
void PlayerStore::setBeforeHash(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(hookMutex_);
    beforeHash_ = std::move(hook);
}

// Meant to be called without mutex_ held: the hashing is slow by design and would stall the other
// requests.
std::string PlayerStore::hashPassword(const std::string& password, const std::string& salt, int iterations) {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex_);
        // The hook is copied under its lock and run after the lock is released, so it may take its
        // time or call setBeforeHash() itself without a deadlock.
        hook = beforeHash_;
    }
    if (hook) hook();
    return pbkdf2Hex(password, salt, iterations);
}

// dummySalt_ has the same length as the salts createAccount() makes, so hashing with it for an
// unknown name costs login() the same work.
PlayerStore::PlayerStore(const std::string& path) : dummySalt_(randomHex(16)) {
    // Made owner-only before SQLite opens it: its journal files take the same mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("player database " + path + ": " + std::strerror(errno));
    ::close(fd);
    // FULLMUTEX makes single SQLite calls on this connection safe between threads. Sequences such
    // as an INSERT followed by sqlite3_last_insert_rowid() still need mutex_.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the handle owns the
        // message, so the text is copied before the close. A null handle means there was no memory
        // for one.
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("player database " + path + ": " + why);
    }
    // If another connection holds the file's lock, a statement retries for up to 2000 ms before it
    // fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    // SQLite keeps this setting per connection, not in the file, and ignores a change inside a
    // transaction. It is therefore set at each open, before any work; the REFERENCES clauses below
    // depend on it.
    exec("PRAGMA foreign_keys=ON");
    exec("PRAGMA journal_mode=WAL");
    // A commit reaches the log without waiting for the disk; the log is synced at each
    // checkpoint. A crash of the server loses nothing committed and the file stays whole;
    // only a power cut may take the last commits. Every request that changes a player is a
    // commit, and waiting for the disk on each made a summon's reply depend on what else
    // the machine was writing.
    exec("PRAGMA synchronous=NORMAL");
    // login_name may be null for a player without a login. UNIQUE lets many nulls stand side by
    // side in SQLite, while two equal names collide. The three password columns are filled
    // together with the name or stay null with it.
    exec(R"(CREATE TABLE IF NOT EXISTS account (
        account_id INTEGER PRIMARY KEY AUTOINCREMENT,
        device_id TEXT NOT NULL,
        login_name TEXT UNIQUE,
        password_salt TEXT, password_hash TEXT, password_iterations INTEGER,
        language TEXT NOT NULL,
        created_ts INTEGER NOT NULL))");
    // Holds the hash of a token, not the token. Nothing limits an account to one row: addToken()
    // adds to the earlier ones, login() clears them first.
    exec(R"(CREATE TABLE IF NOT EXISTS token (
        token_hash TEXT PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        created_ts INTEGER NOT NULL))");
    // profile() also reads columns that are not in this list, such as hero_limit and energy_ts.
    // Adding a column to this text would not reach a file that already has the table, because IF
    // NOT EXISTS then skips the whole statement.
    exec(R"(CREATE TABLE IF NOT EXISTS profile (
        account_id INTEGER PRIMARY KEY REFERENCES account(account_id),
        name TEXT NOT NULL, gender INTEGER NOT NULL, zodiac INTEGER NOT NULL,
        level INTEGER NOT NULL, exp INTEGER NOT NULL, coin INTEGER NOT NULL, credit INTEGER NOT NULL,
        energy INTEGER NOT NULL, max_energy INTEGER NOT NULL))");
    // user_hero_id names one owned hero and hero_id its kind. There is no UNIQUE over the kind, so
    // a player can own several of the same.
    exec(R"(CREATE TABLE IF NOT EXISTS hero (
        user_hero_id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        hero_id INTEGER NOT NULL, level INTEGER NOT NULL, exp INTEGER NOT NULL,
        attack INTEGER NOT NULL, hp INTEGER NOT NULL, critical INTEGER NOT NULL, critical_chance REAL NOT NULL,
        active_skill_level INTEGER NOT NULL, active_skill_exp INTEGER NOT NULL, locked INTEGER NOT NULL))");
    // The four places hold user_hero_id values, or null for an empty place. They carry no
    // REFERENCES, so SQLite does not check that the hero exists; the code that writes them must.
    exec(R"(CREATE TABLE IF NOT EXISTS team (
        user_hero_team_id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        leader INTEGER, member_1 INTEGER, member_2 INTEGER, member_3 INTEGER, is_default INTEGER NOT NULL))");
    // step is a bit mask that the methods here only add to with OR, and complete turns from 0 to 1
    // once.
    exec(R"(CREATE TABLE IF NOT EXISTS tutorial (
        account_id INTEGER PRIMARY KEY REFERENCES account(account_id),
        complete INTEGER NOT NULL, step INTEGER NOT NULL, referral_code TEXT NOT NULL))");
    // Null means the player has not sent that setting yet; setNotification() fills the columns one
    // by one.
    exec(R"(CREATE TABLE IF NOT EXISTS notification (
        account_id INTEGER PRIMARY KEY REFERENCES account(account_id),
        push_token TEXT, types TEXT, time_range INTEGER))");
    // account_id is nullable and has no REFERENCES, so a step can be recorded for a device that
    // has no account yet.
    exec(R"(CREATE TABLE IF NOT EXISTS track (
        track_id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_id INTEGER, device_id TEXT NOT NULL, kind TEXT NOT NULL, step INTEGER NOT NULL, ts INTEGER NOT NULL))");
    // The UNIQUE pair keeps one row per player and item kind, so qty is the whole count and need
    // not be summed.
    exec(R"(CREATE TABLE IF NOT EXISTS item (
        user_item_id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        item_id INTEGER NOT NULL, qty INTEGER NOT NULL, UNIQUE (account_id, item_id)))");
    // One row per pair of players, the lower account id first; status 1 asked (by
    // inviter_id), 2 friends.
    exec(R"(CREATE TABLE IF NOT EXISTS friend (
        low_id INTEGER NOT NULL REFERENCES account(account_id),
        high_id INTEGER NOT NULL REFERENCES account(account_id),
        inviter_id INTEGER NOT NULL, status INTEGER NOT NULL, ts INTEGER NOT NULL,
        PRIMARY KEY (low_id, high_id), CHECK (low_id < high_id)))");
    exec(R"(CREATE TABLE IF NOT EXISTS message (
        user_message_id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        type INTEGER NOT NULL, status INTEGER NOT NULL, title TEXT NOT NULL, content TEXT NOT NULL,
        reward TEXT, valid_to INTEGER NOT NULL, read INTEGER NOT NULL, ts INTEGER NOT NULL))");
    exec(R"(CREATE TABLE IF NOT EXISTS theme_open (
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        theme_id INTEGER NOT NULL, expiry_ts INTEGER NOT NULL, PRIMARY KEY (account_id, theme_id)))");
    exec(R"(CREATE TABLE IF NOT EXISTS redemption_code (code TEXT PRIMARY KEY, reward TEXT NOT NULL))");
    // The key over code and account lets many players use one code while the database refuses a
    // second use by the same player.
    exec(R"(CREATE TABLE IF NOT EXISTS redemption_use (
        code TEXT NOT NULL REFERENCES redemption_code(code),
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        ts INTEGER NOT NULL, PRIMARY KEY (code, account_id)))");
    exec(R"(CREATE TABLE IF NOT EXISTS game (
        user_game_id INTEGER PRIMARY KEY AUTOINCREMENT,
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        map_id INTEGER NOT NULL, team_id INTEGER NOT NULL, friend_id INTEGER NOT NULL,
        status INTEGER NOT NULL, turn_limit_met INTEGER NOT NULL, turn_claimed INTEGER NOT NULL,
        continues INTEGER NOT NULL, ts INTEGER NOT NULL))");
    exec(R"(CREATE TABLE IF NOT EXISTS map_progress (
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        map_id INTEGER NOT NULL, exploration REAL NOT NULL, completed INTEGER NOT NULL,
        PRIMARY KEY (account_id, map_id)))");
    exec(R"(CREATE TABLE IF NOT EXISTS achievement (
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        achievement_id INTEGER NOT NULL, claimed INTEGER NOT NULL, PRIMARY KEY (account_id, achievement_id)))");
    // The guards come last because a trigger needs its table to exist. Dropping a table also drops
    // its triggers, so any step that rebuilds one has to run before createRangeGuards().
    migrate();
    createShopTables();
    createRangeGuards();
}

// The text names kMostInABlock while the triggers compare with the literal 2147483647, so the two
// must change together.
std::string PlayerStore::rangeRefusal(const std::string& what) {
    return what + " would pass " + std::to_string(kMostInABlock) + ", the most the player's blocks carry: the grant is refused";
}

// Puts the limit into the database itself, so it holds for each statement that writes these
// columns, including sums computed in SQL. With coin at 2147483600, "coin = coin + 500" would give
// 2147484100: the trigger aborts the statement and the balance stays as it was.
void PlayerStore::createRangeGuards() {
    // The columns every version's file has (a later one's could be dropped from under a trigger).
    struct Guarded {
        const char* table;
        const char* column;
        // The start of the refusal message, as in "the coin balance would pass ...".
        const char* what;
    };
    static const Guarded guarded[] = {
        {"profile", "coin", "the coin balance"},          {"profile", "credit", "the credit balance"},
        {"profile", "exp", "the player's exp"},           {"profile", "level", "the player's level"},
        {"profile", "energy", "the energy"},              {"profile", "max_energy", "the energy maximum"},
        {"hero", "level", "a hero's level"},              {"hero", "exp", "a hero's exp"},
        {"hero", "attack", "a hero's attack"},            {"hero", "hp", "a hero's hp"},
        {"hero", "critical", "a hero's critical"},        {"hero", "active_skill_level", "a hero's skill level"},
        {"hero", "active_skill_exp", "a hero's skill exp"}, {"item", "qty", "an item count"},
    };
    // IF NOT EXISTS goes by the trigger's name alone, so a file that already has one keeps its old
    // body. A new limit or wording reaches such files only if the old trigger is dropped first.
    for (const auto& g : guarded) {
        const std::string message = rangeRefusal(g.what);
        std::string literal;  // the message as an SQL text literal
        // A quote inside an SQL literal is written twice: "player's" becomes "player''s". The
        // shared message tail contains one, so without this step none of the triggers would parse.
        for (char c : message) literal += c == '\'' ? std::string("''") : std::string(1, c);
        const std::string name = std::string("range_") + g.table + "_" + g.column;
        // Only a raise is refused: a row already past (written by an older version) can still fall.
        exec(("CREATE TRIGGER IF NOT EXISTS " + name + "_update BEFORE UPDATE OF " + g.column + " ON " + g.table +
              " WHEN typeof(NEW." + g.column + ") IN ('integer', 'real') AND NEW." + g.column + " > 2147483647 AND NEW." +
              g.column + " > OLD." + g.column +
              " BEGIN SELECT RAISE(ABORT, '" + literal + "'); END")
                 .c_str());
        // An insert has no old value to compare with, so anything above the limit is refused;
        // 2147483647 itself still passes. The typeof test is there because SQLite sorts text above
        // all numbers, and a text value would otherwise count as too large.
        exec(("CREATE TRIGGER IF NOT EXISTS " + name + "_insert BEFORE INSERT ON " + g.table + " WHEN typeof(NEW." + g.column +
              ") IN ('integer', 'real') AND NEW." + g.column + " > 2147483647 BEGIN SELECT RAISE(ABORT, '" + literal + "'); END")
                 .c_str());
    }
}

// Statements must be finalized by now: sqlite3_close() refuses with SQLITE_BUSY while one is open,
// and the connection would stay.
PlayerStore::~PlayerStore() { sqlite3_close(db_); }

// For fixed SQL without parameters; values from outside go through Stmt and bind(). SQLite
// allocates the error text, so it is copied into a string before being freed.
void PlayerStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error("player database: " + why);
    }
}

// Takes no lock and opens no transaction, so the caller must have done both. The returned text is
// the only copy of the token: the table gets its hash, from which it cannot be read back.
std::string PlayerStore::newToken(int64_t accountId) {
    std::string token = randomHex(32);
    Stmt(db_, "INSERT INTO token (token_hash, account_id, created_ts) VALUES (?, ?, ?)")
        .bind(1, sha256Hex(token))
        .bind(2, accountId)
        .bind(3, clockNow())
        .run();
    return token;
}

// With both the name and the password empty it makes an account without a login. The account,
// profile, tutorial and token rows share one transaction, because profile() joins the first three
// and fails when one is missing.
Session PlayerStore::createAccount(const std::string& deviceId, const std::string& language, const std::string& loginName,
                                   const std::string& password) {
    // Compares whether each is empty: a name with an empty password gives false != true and is
    // refused, while both empty or both given pass.
    if (loginName.empty() != password.empty()) throw Refused("a game account needs both a login name and a password");
    std::string salt, hash;
    if (!loginName.empty()) {
        salt = randomHex(16);
        hash = hashPassword(password, salt, kPbkdf2Iterations);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // Gives a readable refusal instead of a constraint error. The check and the insert happen
    // under the same lock, so no other call on this store can take the name in between.
    if (!loginName.empty()) {
        Stmt taken(db_, "SELECT 1 FROM account WHERE login_name = ?");
        taken.bind(1, loginName);
        if (taken.step()) throw Refused("the login name is taken");
    }
    Stmt insert(db_,
                "INSERT INTO account (device_id, login_name, password_salt, password_hash, password_iterations, language, "
                "created_ts) VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, deviceId).bind(6, language).bind(7, clockNow());
    if (loginName.empty()) {
        // Null, not an empty string: a second empty login_name would break UNIQUE, and profile()
        // tells by the null that the account has no login.
        insert.bindNull(2).bindNull(3).bindNull(4).bindNull(5);
    } else {
        insert.bind(2, loginName).bind(3, salt).bind(4, hash).bind(5, kPbkdf2Iterations);
    }
    insert.run();
    Session s;
    // The id belongs to the connection's latest insert, so it must be read before the profile row
    // is written and while mutex_ is held.
    s.accountId = sqlite3_last_insert_rowid(db_);
    // A new player starts at level 1 with 30 of 30 energy and empty balances. Gender 0 and zodiac
    // 0 lie outside what completeTutorial() accepts, so they mark a choice not yet made.
    Stmt(db_,
         "INSERT INTO profile (account_id, name, gender, zodiac, level, exp, coin, credit, energy, max_energy) "
         "VALUES (?, '', 0, 0, 1, 0, 0, 0, 30, 30)")
        .bind(1, s.accountId)
        .run();
    Stmt(db_, "INSERT INTO tutorial (account_id, complete, step, referral_code) VALUES (?, 0, 0, '')").bind(1, s.accountId).run();
    welcome(s.accountId);
    s.token = newToken(s.accountId);
    tx.commit();
    return s;
}

// Leaves the account's other tokens in place, unlike login(), so earlier sessions go on working.
std::string PlayerStore::addToken(int64_t accountId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    std::string token = newToken(accountId);
    tx.commit();
    return token;
}

// Works in three stages: read the stored hash under the lock, hash the given password without it,
// then lock again to write. The account can change during the middle stage, which is why the last
// one checks the hash once more.
Session PlayerStore::login(const std::string& deviceId, const std::string& loginName, const std::string& password) {
    if (loginName.empty() || password.empty()) throw Refused("the login needs a login name and a password");
    // The same answer for an unknown name and a wrong password.
    const char* wrong = "wrong login name or password";
    struct Stored {
        int64_t accountId;
        std::string salt, hash;
        int iterations;
    };
    std::optional<Stored> stored;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt find(db_, "SELECT account_id, password_salt, password_hash, password_iterations FROM account WHERE login_name = ?");
        find.bind(1, loginName);
        if (find.step()) {
            int64_t iterations = find.integer(3, "password iterations");
            Stored s{find.integer(0, "account id"), find.text(1, "password salt"), find.text(2, "password hash"), 0};
            // The comparison below reads as many characters as the stored hash has, and the
            // computed one has 64, so any other length must stop here. The iteration bounds keep
            // the cast to int exact and stop a damaged row from causing an endless hash.
            if (iterations < 1 || iterations > 10000000 || s.hash.size() != 64)
                throw CorruptRecord("the stored password hash is malformed");
            s.iterations = static_cast<int>(iterations);
            stored = std::move(s);
        }
    }
    if (!stored) {
        // As long as a wrong password takes: the time does not tell which names exist.
        (void)hashPassword(password, dummySalt_, kPbkdf2Iterations);
        throw WrongPassword(wrong);
    }
    // Uses the count stored with the account, not kPbkdf2Iterations, so passwords hashed under a
    // different setting still match after the constant changes.
    std::string given = hashPassword(password, stored->salt, stored->iterations);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, which == on strings
    // does not promise.
    if (CRYPTO_memcmp(given.data(), stored->hash.data(), stored->hash.size()) != 0) throw WrongPassword(wrong);
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // The password checked is still the account's (it was read before hashing).
    Stmt still(db_, "SELECT 1 FROM account WHERE account_id = ? AND password_hash = ?");
    still.bind(1, stored->accountId).bind(2, stored->hash);
    if (!still.step()) throw WrongPassword(wrong);
    Session s;
    s.accountId = stored->accountId;
    // A login ends the account's earlier sessions. The delete and the new token share a
    // transaction, so the account does not lose its old token without getting the new one.
    Stmt(db_, "DELETE FROM token WHERE account_id = ?").bind(1, s.accountId).run();
    Stmt(db_, "UPDATE account SET device_id = ? WHERE account_id = ?").bind(1, deviceId).bind(2, s.accountId).run();
    s.token = newToken(s.accountId);
    tx.commit();
    return s;
}

// Gives nullopt for an empty or unknown token. The row's age plays no part: a token works until
// its row is deleted.
std::optional<int64_t> PlayerStore::accountOf(const std::string& token) {
    if (token.empty()) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt find(db_, "SELECT account_id FROM token WHERE token_hash = ?");
    find.bind(1, sha256Hex(token));
    if (!find.step()) return std::nullopt;
    return find.integer(0, "account id");
}

// Gives the player a name, a first hero, a default team and the start balance in one transaction.
// The arguments are checked before the lock is taken, so a bad request touches no row.
void PlayerStore::completeTutorial(int64_t accountId, const std::string& name, int gender, int zodiac, int heroId,
                                   const std::string& referralCode, const std::vector<StartHero>& heroKinds,
                                   const std::vector<int>& choice) {
    if (std::find(choice.begin(), choice.end(), heroId) == choice.end())
        throw Refused("hero " + std::to_string(heroId) + " is not a start hero");
    const StartHero* hero = nullptr;
    // The hero must be in choice, which says what may be picked, and in heroKinds, which supplies
    // its figures. The pointer refers into the caller's vector; if a kind is listed twice, the
    // last entry counts.
    for (const auto& h : heroKinds)
        if (h.heroId == heroId) hero = &h;
    if (!hero) throw Refused("hero " + std::to_string(heroId) + " is not a start hero");
    if (name.empty()) throw Refused("the player needs a name");
    if (gender != 1 && gender != 2) throw Refused("gender " + std::to_string(gender) + " is neither 1 nor 2");
    if (zodiac < 1 || zodiac > 12) throw Refused("zodiac sign " + std::to_string(zodiac) + " is not 1 to 12");
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Stmt state(db_, "SELECT complete FROM tutorial WHERE account_id = ?");
    state.bind(1, accountId);
    if (!state.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no tutorial record");
    // Without this return a retry would add another 500 coin and 10 credit, a second hero and a
    // second default team.
    if (state.integer(0, "tutorial state") == 1) return;  // a repeated request: the first one counted
    // The balances are added to, not set, so anything granted before the tutorial ended stays: 120
    // coin becomes 620.
    Stmt(db_, "UPDATE profile SET name = ?, gender = ?, zodiac = ?, coin = coin + 500, credit = credit + 10 WHERE account_id = ?")
        .bind(1, name)
        .bind(2, gender)
        .bind(3, zodiac)
        .bind(4, accountId)
        .run();
    Stmt(db_,
         "INSERT INTO hero (account_id, hero_id, level, exp, attack, hp, critical, critical_chance, active_skill_level, "
         "active_skill_exp, locked) VALUES (?, ?, 1, 0, ?, ?, ?, ?, 1, 0, 0)")
        .bind(1, accountId)
        .bind(2, hero->heroId)
        .bind(3, hero->attack)
        .bind(4, hero->hp)
        .bind(5, hero->critical)
        .bind(6, hero->criticalChance)
        .run();
    // Must be read before the team insert below, which replaces the connection's last row id.
    int64_t userHeroId = sqlite3_last_insert_rowid(db_);
    // The new hero leads and the other three places stay empty. is_default = 1 makes this the team
    // profile() reports as default_hero_team_id.
    Stmt(db_, "INSERT INTO team (account_id, leader, member_1, member_2, member_3, is_default) VALUES (?, ?, NULL, NULL, NULL, 1)")
        .bind(1, accountId)
        .bind(2, userHeroId)
        .run();
    shopWelcome(accountId, userHeroId);
    // OR keeps the checkpoints already recorded. Setting complete here, in the same transaction as
    // the grants, is what makes the early return above reliable.
    Stmt(db_, "UPDATE tutorial SET complete = 1, step = step | ?, referral_code = ? WHERE account_id = ?")
        .bind(1, kTutorialBattleStep)
        .bind(2, referralCode)
        .bind(3, accountId)
        .run();
    // A code that names another player counts as that player's referral; any other text is
    // kept as sent and refers nobody.
    if (std::optional<int64_t> referrer = referrerOf(referralCode); referrer && *referrer != accountId && isPlayer(*referrer)) {
        // The newcomer gets the flag and the referrer the count. As a completed tutorial returns
        // early, one account can raise a referrer's count only once.
        Stmt(db_, "UPDATE profile SET referred = 1 WHERE account_id = ?").bind(1, accountId).run();
        Stmt(db_, "UPDATE profile SET referral_count = referral_count + 1 WHERE account_id = ?").bind(1, *referrer).run();
    }
    tx.commit();
}

// Merges the given bits into the stored mask and returns the mask from before, from which the
// caller can tell what is new. With 5 stored and 6 sent, the row becomes 7 and 5 is returned, so
// only bit 2 is new. Sending the same mask again changes nothing.
int PlayerStore::addTutorialSteps(int64_t accountId, int steps) {
    if (steps < 0 || steps > kTutorialMaxMask)
        throw BadInput("checkpoint mask " + std::to_string(steps) + " is not 0 to " + std::to_string(kTutorialMaxMask));
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Stmt state(db_, "SELECT step FROM tutorial WHERE account_id = ?");
    state.bind(1, accountId);
    if (!state.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no tutorial record");
    const int before = static_cast<int>(state.integer(0, "tutorial step"));
    Stmt(db_, "UPDATE tutorial SET step = step | ? WHERE account_id = ?").bind(1, steps).bind(2, accountId).run();
    tx.commit();
    return before;
}

// An argument without a value leaves its column alone; an empty string is a value and overwrites
// it.
void PlayerStore::setNotification(int64_t accountId, const std::optional<std::string>& token,
                                  const std::optional<std::string>& types, std::optional<int> timeRange) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // Makes sure a row exists, since the updates below would otherwise match nothing and store
    // nothing. A row already there keeps its values.
    Stmt(db_, "INSERT OR IGNORE INTO notification (account_id, push_token, types, time_range) VALUES (?, NULL, NULL, NULL)")
        .bind(1, accountId)
        .run();
    if (token) Stmt(db_, "UPDATE notification SET push_token = ? WHERE account_id = ?").bind(1, *token).bind(2, accountId).run();
    if (types) Stmt(db_, "UPDATE notification SET types = ? WHERE account_id = ?").bind(1, *types).bind(2, accountId).run();
    if (timeRange)
        Stmt(db_, "UPDATE notification SET time_range = ? WHERE account_id = ?").bind(1, *timeRange).bind(2, accountId).run();
    tx.commit();
}

void PlayerStore::addTrack(std::optional<int64_t> accountId, const std::string& deviceId, const std::string& kind, int step) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Stmt insert(db_, "INSERT INTO track (account_id, device_id, kind, step, ts) VALUES (?, ?, ?, ?, ?)");
    if (accountId) insert.bind(1, *accountId);
    else insert.bindNull(1);
    insert.bind(2, deviceId).bind(3, kind).bind(4, step).bind(5, clockNow()).run();
    tx.commit();
}

// COUNT(*) yields one row even for an empty table, so the result of step() needs no test.
int PlayerStore::trackCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    Stmt count(db_, "SELECT COUNT(*) FROM track");
    count.step();
    return static_cast<int>(count.integer(0, "count"));
}

// The caller must hold mutex_, as blocks() does. Energy is refilled first so that the row read
// next already shows it. Both joins are inner, so a missing account or tutorial row also ends in
// the CorruptRecord below.
Value PlayerStore::profile(int64_t accountId) {
    refillEnergy(accountId);
    Stmt p(db_,
           "SELECT p.name, p.gender, p.zodiac, p.level, p.exp, p.coin, p.credit, p.energy, p.max_energy, a.language, "
           "a.login_name, t.complete, t.step, t.referral_code, p.hero_limit, p.friend_limit, p.referred, p.referral_count, "
           "p.energy_ts "
           "FROM profile p JOIN account a ON a.account_id = p.account_id "
           "JOIN tutorial t ON t.account_id = p.account_id WHERE p.account_id = ?");
    p.bind(1, accountId);
    if (!p.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    Value u = Value::object();
    u["account_id"] = accountId;
    u["name"] = p.text(0, "name");
    u["credit"] = p.integer(6, "credit");
    u["coin"] = p.integer(5, "coin");
    u["level"] = p.integer(3, "level");
    u["exp"] = p.integer(4, "exp");
    u["level_up_exp"] = levelUpExp(static_cast<int>(p.integer(3, "level")));
    // With 12 of 30 energy, an energy_ts of 1000 and a refill period of 300, energy_refill_ts
    // below becomes 1300. Full energy or a period of 0 gives 0.
    u["energy"] = p.integer(7, "energy");
    u["max_energy"] = p.integer(8, "max energy");
    // The time of the next refill pass while energy is below its maximum.
    u["energy_refill_ts"] = p.integer(7, "energy") < p.integer(8, "max energy") && energyRefillSeconds_ > 0
                                ? p.integer(18, "energy time") + energyRefillSeconds_
                                : 0;
    // The callback writes the power fields into u itself. It runs while blocks() holds mutex_,
    // which is not recursive, so it must not call a method that locks it. Without a callback the
    // power is reported as full.
    if (profilePower_) {
        profilePower_(accountId, u);
    } else {
        u["power"] = 5;
        u["max_power"] = 5;
        u["power_refill_ts"] = 0;
    }
    u["gender"] = p.integer(1, "gender");
    u["zodiac"] = p.integer(2, "zodiac");
    u["hero_limit"] = p.integer(14, "hero limit");
    u["friend_limit"] = p.integer(15, "friend limit");
    u["language"] = p.text(9, "language");
    // The player's own code, made from the id: account 42 gets "DEV42". The stored referral_code
    // is a different thing, the code this player entered.
    u["referral_code"] = "DEV" + std::to_string(accountId);
    u["referral_count"] = p.integer(17, "referral count");
    u["referred"] = p.integer(16, "referred");
    u["last_constellation_id"] = 0;
    u["last_star_id"] = 0;
    u["last_map_id"] = 0;
    u["facebook_id"] = "";
    // Only tells whether the account has a login, judged by login_name; neither the hash nor the
    // salt is read here.
    u["password"] = p.isNull(10) ? 0 : 1;
    u["tutor_complete"] = p.integer(11, "tutorial state");
    u["tutor_step"] = p.integer(12, "tutorial step");
    u["payment"] = 0;
    Stmt team(db_, "SELECT user_hero_team_id FROM team WHERE account_id = ? AND is_default = 1");
    team.bind(1, accountId);
    // Before the tutorial is completed there may be no default team, and the key is then left out.
    if (team.step()) u["default_hero_team_id"] = team.integer(0, "team id");
    return u;
}

// Needs mutex_ held by the caller. Ordering by user_hero_id lists the heroes in the order they
// were added and keeps the list stable between requests.
Value PlayerStore::heroes(int64_t accountId) {
    Stmt h(db_,
           "SELECT user_hero_id, hero_id, level, exp, attack, hp, critical, critical_chance, active_skill_level, "
           "active_skill_exp, locked, swallow_count FROM hero WHERE account_id = ? ORDER BY user_hero_id");
    h.bind(1, accountId);
    Value list = Value::array();
    while (h.step()) {
        // The numbers are positions in the SELECT above, so a column added in its middle shifts
        // all that follow.
        list.push_back(Value{{"user_hero_id", h.integer(0, "hero id")},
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
                             {"swallow_count", h.integer(11, "swallow count")}});
        addTalentFields(list.back());
    }
    return list;
}

Value PlayerStore::teams(int64_t accountId) {
    Stmt t(db_,
           "SELECT user_hero_team_id, leader, member_1, member_2, member_3, is_default FROM team WHERE account_id = ? "
           "ORDER BY user_hero_team_id");
    t.bind(1, accountId);
    Value list = Value::array();
    while (t.step()) {
        Value team = Value::object();
        team["user_hero_team_id"] = t.integer(0, "team id");
        const char* positions[] = {"leader", "member_1", "member_2", "member_3"};
        // Place i sits in column i + 1, as column 0 is the team id: member_2 is place 2 in column
        // 3. An empty place is sent as a null value, so the key is present either way.
        for (int i = 0; i < 4; ++i) team[positions[i]] = t.isNull(i + 1) ? Value() : Value(t.integer(i + 1, "team member"));
        team["default"] = t.integer(5, "default team");
        list.push_back(std::move(team));
    }
    return list;
}

// Runs the same filter parsers that blocks() relies on and drops their results, so only an
// exception from them matters. It reads no rows and takes no lock, so it can run before any work
// is done.
void PlayerStore::checkBlockFilters(const Value& names) {
    if (names.contains("uf")) (void)friendFilterOf(names["uf"]);
    if (names.contains("ml")) (void)messageFilterOf(names["ml"]);
    if (names.contains("mi")) (void)messageIdOf(names["mi"]);
}

// The keys of names choose the blocks, and the values are filters that only some kinds look at.
// mutex_ is held throughout and is not recursive, so a helper called from here must not lock it
// again.
Value PlayerStore::blocks(int64_t accountId, const Value& names) {
    std::lock_guard<std::mutex> lock(mutex_);
    // One read transaction, so the blocks agree with each other.
    Transaction tx(db_);
    Value out = Value::object();
    for (auto it = names.begin(); it != names.end(); ++it) {
        const std::string& k = it.key();
        if (k == "us") out[k] = profile(accountId);
        else if (k == "uh") out[k] = heroes(accountId);
        else if (k == "ut") out[k] = teams(accountId);
        else if (k == "uc") {
            Value ids = Value::array();
            // One entry per owned hero, so a player with two heroes of kind 7 gets that kind
            // twice.
            for (const auto& h : heroes(accountId)) ids.push_back(Value{{"hero_id", h["hero_id"]}});
            out[k] = ids;
        } else if (k == "un") {
            Stmt n(db_, "SELECT types, time_range FROM notification WHERE account_id = ?");
            n.bind(1, accountId);
            // The block is left out until both the kinds and the time range have been set.
            if (n.step() && !n.isNull(0) && !n.isNull(1)) {
                Value types;
                // A parse error here means a damaged row, not a bad request, so it is turned into
                // the exception used for stored data.
                try {
                    types = Value::parse(n.text(0, "notification kinds"));
                } catch (const std::exception&) {
                    throw CorruptRecord("the stored notification kinds are not JSON");
                }
                if (!types.is_array()) throw CorruptRecord("the stored notification kinds are not a list");
                out[k] = Value{{"type", types}, {"time_range", n.integer(1, "notification time range")}};
            }
        } else if (k == "ui") {
            out[k] = items(accountId);
        } else if (k == "uf") {
            out[k] = friendList(accountId, it.value());
        } else if (k == "uu") {
            out[k] = openedThemes(accountId);
        } else if (k == "ml") {
            out[k] = messageList(accountId, it.value());
        } else if (k == "mi") {
            const int64_t id = messageIdOf(it.value());
            Value m = messageRecord(accountId, id, true);
            // The record was fetched before this update, so its read field is set by hand below to
            // agree with the row.
            Stmt(db_, "UPDATE message SET read = 1 WHERE user_message_id = ?").bind(1, id).run();
            m["read"] = 1;
            out[k] = m;
        } else if (k == "uz") {
            out[k] = horoscope(accountId);
        } else if (k == "ua") {
            // The per-map dictionary from the store; the achievement tab's list keeps nothing yet.
            const Value& f = it.value();
            // A filter of {"m": 1} gives the per-map dictionary. {"m": 1, "s": 1}, or a filter
            // that is not an object, gives the empty list.
            const bool perMap = f.is_object() && f.contains("m") && f["m"] == 1 && !(f.contains("s") && f["s"] == 1);
            out[k] = perMap ? mapAchievements(accountId) : Value::array();
        } else if (k == "mp") {
            out[k] = mapProgress(accountId);
        } else if (k == "tp") {
            out[k] = themeProgress(accountId);
        } else if (k == "ug" || k == "tb" || k == "pr" || k == "sp") {
            out[k] = Value::array();  // nothing of these kinds is kept here yet ("sp" is the content's)
        } else if (k == "ub") {
            // No login bonus is served yet: the chain stands before its first day.
            out[k] = Value{{"last_claim_id", 0}, {"last_claim_ts", 0}};
        }
        // Blocks this server keeps nothing for ("se", "ul", "ux", "ts", ...) are left out.
    }
    // The commit matters although this mostly reads: "mi" marks a message as read. If one block
    // throws, the commit is not reached and no blocks are returned.
    tx.commit();
    return out;
}

}  // namespace qbserver
