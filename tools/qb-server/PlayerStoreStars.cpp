/*
 * Runs star extractions, the partner accounts that join them, task counts and claims, and the
 * daily rewards, all in the player store's SQLite database. An entry that reads or changes a
 * player's state locks the store's mutex, opens a Transaction, calls private helpers that take no
 * lock of their own, and commits last, so a throw on the way leaves nothing written. No timer runs
 * here: partner joins wait as rows in star_event, and settle() replays those that are due when an
 * entry calls it. blocks() does not settle, so prepare() is the step that brings the schedule up
 * to date before it. Rewards are marked as paid in the same transaction that pays them, which
 * keeps each payment single.
 */
#include "PlayerStoreStars.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <set>

#include "ContentPack.h"
#include "ContentPackStars.h"
#include "PlayerStoreSql.h"

namespace qbserver {

namespace {

// An extraction whose time has passed keeps this status; finished means status running with end_ts
// at or before now. Queries for finished rewards depend on that pair, so no code has to run at the
// moment an extraction ends.
constexpr int kStarsStatusRunning = 0;
// Written by recomputeEnd() alone, when the last participant has gone. Such an extraction is
// skipped both by the reward query and by the lists of running ones.
constexpr int kStarsStatusStopped = 1;
// The state counted by participants(). It stays after the extraction has ended, and stockBlock()
// looks for it when it pays the reward.
constexpr int kStarsMemberIn = 0;
constexpr int kStarsMemberDone = 1;  // left early with its reward (a lone instant completion)
// 30 days, that is 2,592,000 seconds, handed to insertMessage() with the reward mail.
constexpr int64_t kStarsMessageSeconds = 30 * 86400;

// For star ids read back from the database, where an unknown one means damaged data or a star
// dropped from the content. Ids sent by a player go through starcontent::star() directly instead,
// so that a wrong one becomes a refusal.
const StarRow& starsRowOf(int starId) {
    const StarRow* s = starcontent::star(starId);
    if (!s) throw CorruptRecord("a stored extraction names star " + std::to_string(starId) + ", which the content does not know");
    return *s;
}

// The end of an extraction of `seconds` alone begun at `start` with `n` participants, at the
// time `at`.
int64_t starsEndOf(int64_t start, int64_t seconds, int n, int64_t at) {
    // The whole time alone is divided, counted from the start, so a joiner also shortens the part
    // already gone. With start 1000, 3600 seconds and 3 participants the end is 1000 + 1200 =
    // 2200. A count of 0 is taken as 1, which avoids a division by zero.
    const int64_t end = start + seconds / std::max(n, 1);
    // A join late in the run can put the divided end in the past. The end is then one second after
    // `at`: with an end of 2200 and `at` 2500 it becomes 2501, so the extraction is still running
    // at the moment of the join.
    return std::max(end, at + 1);
}

// A page filter's offset: a whole number from 0.
int64_t starsOffsetOf(const Value& filter, const char* block) {
    // A missing filter, or one without an offset, means the first page; an offset of the wrong
    // kind is bad input.
    if (!filter.is_object() || !filter.contains("offset")) return 0;
    const Value& o = filter["offset"];
    if (!o.is_number_integer()) throw BadInput(std::string("filter ") + block + ".offset is not a whole number");
    const int64_t v = o.get<int64_t>();
    // The upper bound leaves plenty of room in 64 bits when extractionPage() counts on from the
    // offset.
    if (v < 0 || v > INT32_MAX) throw BadInput(std::string("filter ") + block + ".offset is negative or too large");
    return v;
}

// Lenient, unlike the offset and list filters: `true` and the whole number 1 set the flag, while a
// missing key or a value of another kind reads as unset and throws nothing.
bool starsFlag(const Value& filter, const char* key) {
    if (!filter.is_object() || !filter.contains(key)) return false;
    const Value& v = filter[key];
    return (v.is_boolean() && v.get<bool>()) || (v.is_number_integer() && v.get<int64_t>() == 1);
}

// The routes a chain step counts.
std::vector<std::string> starsRoutesOf(const std::string& counts) {
    // Joining another player's extraction counts as extracting. dailyList() makes the same
    // addition for its missions, so a change to this rule has to be made in both places.
    if (counts == "s/e") return {"s/e", "s/j"};
    return {counts};
}

}  // namespace

// Creates the tables that are not there yet and hooks the power fields into the store's profiles.
// IF NOT EXISTS leaves an existing table as it stands, so a column added to one of these
// statements does not reach a database created earlier without a migration. The login bonus
// content is read in the initializer list, before the lock is taken.
StarStore::StarStore(PlayerStore& store, uint32_t seed, int64_t dailyResetOffset)
    : s_(store), seed_(seed), resetOffset_(dailyResetOffset), loginBonus_(packLoginBonusContent()) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    // end_ts is rewritten when participants come and go, while start_ts stays, because each new
    // end is worked out from the start. AUTOINCREMENT keeps an id from being used again, so a
    // higher id is a later extraction and an id held in another table cannot come to mean a
    // different one.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS star_extract (
        user_star_extract_id INTEGER PRIMARY KEY AUTOINCREMENT,
        owner_id INTEGER NOT NULL REFERENCES account(account_id),
        star_id INTEGER NOT NULL, public INTEGER NOT NULL,
        start_ts INTEGER NOT NULL, end_ts INTEGER NOT NULL, status INTEGER NOT NULL))");
    // One row per account and extraction. rewarded = 1 means that nothing is owed any more: the
    // reward was paid, or the row belongs to a partner's own extraction, which is created with the
    // flag set.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS star_member (
        user_star_extract_id INTEGER NOT NULL REFERENCES star_extract(user_star_extract_id),
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        join_ts INTEGER NOT NULL, state INTEGER NOT NULL, rewarded INTEGER NOT NULL,
        PRIMARY KEY (user_star_extract_id, account_id)))");
    // The primary key holds an account to one invitation per extraction; the INSERT OR IGNORE
    // statements in invite() and keepPartnersBusy() rely on it. joinAt() deletes the row when the
    // invitation is used.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS star_invite (
        user_star_extract_id INTEGER NOT NULL REFERENCES star_extract(user_star_extract_id),
        account_id INTEGER NOT NULL REFERENCES account(account_id),
        inviter_id INTEGER NOT NULL, ts INTEGER NOT NULL, PRIMARY KEY (user_star_extract_id, account_id)))");
    // The partners' schedule: "invited" (account_id joins) and "public" (a partner joins).
    s_.exec(R"(CREATE TABLE IF NOT EXISTS star_event (
        event_id INTEGER PRIMARY KEY AUTOINCREMENT, due_ts INTEGER NOT NULL, kind TEXT NOT NULL,
        user_star_extract_id INTEGER NOT NULL, account_id INTEGER NOT NULL))");
    // A row records that the account paid to see this star's reward. determine() charges when
    // there is none, and the star rows show the reward when there is one.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS star_determined (
        account_id INTEGER NOT NULL REFERENCES account(account_id), star_id INTEGER NOT NULL, ts INTEGER NOT NULL,
        PRIMARY KEY (account_id, star_id)))");
    // The key makes each kind of tutorial reward a single payment per account.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS star_tutorial (
        account_id INTEGER NOT NULL REFERENCES account(account_id), grp INTEGER NOT NULL, PRIMARY KEY (account_id, grp)))");
    // Marks the accounts that befriendPartners() has dealt with, so that it does its work once for
    // each.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS star_partnered (account_id INTEGER PRIMARY KEY REFERENCES account(account_id)))");
    // Single served requests, kept while their exact time still matters. served() later folds the
    // older ones into task_served_day.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS task_served (
        served_id INTEGER PRIMARY KEY AUTOINCREMENT, account_id INTEGER NOT NULL, route TEXT NOT NULL, ts INTEGER NOT NULL))");
    // Matches the lookup in servedCount(): one account, one route, a span of time.
    s_.exec("CREATE INDEX IF NOT EXISTS task_served_by_route ON task_served (account_id, route, ts)");
    // The served requests of the days before: one count per route and day (see served()).
    s_.exec(R"(CREATE TABLE IF NOT EXISTS task_served_day (
        account_id INTEGER NOT NULL, route TEXT NOT NULL, day INTEGER NOT NULL, count INTEGER NOT NULL,
        PRIMARY KEY (account_id, route, day)))");
    // What a player has claimed. The period is the day number for daily missions, which makes them
    // claimable again the next day, and 0 for what can be claimed once: the payment bonus, newbie
    // steps and achievements.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS task_claim (
        account_id INTEGER NOT NULL, kind TEXT NOT NULL, task_id INTEGER NOT NULL, period INTEGER NOT NULL,
        PRIMARY KEY (account_id, kind, task_id, period)))");
    // last_claim_id is the position in the bonus list from which claimLoginBonus() moves on;
    // last_claim_ts starts the wait for the next bonus.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS daily_login_bonus (
        account_id INTEGER PRIMARY KEY REFERENCES account(account_id), last_claim_id INTEGER NOT NULL, last_claim_ts INTEGER NOT NULL))");
    // today_count belongs to draw_day and is read as 0 on any other day, so no reset at midnight
    // is needed. consecutive_day includes draw_day itself.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS daily_lucky_draw (
        account_id INTEGER PRIMARY KEY REFERENCES account(account_id), draw_day INTEGER NOT NULL,
        today_count INTEGER NOT NULL, consecutive_day INTEGER NOT NULL))");
    // A player's power as of power_ts (no row: full).
    s_.exec(R"(CREATE TABLE IF NOT EXISTS star_power (
        account_id INTEGER PRIMARY KEY REFERENCES account(account_id), power INTEGER NOT NULL, power_ts INTEGER NOT NULL))");
    // assign_ts may lie in the future: the next mission is then still waiting. refresh is 1 while
    // the free skip of that wait is unused.
    s_.exec(R"(CREATE TABLE IF NOT EXISTS daily_side_mission (
        account_id INTEGER PRIMARY KEY REFERENCES account(account_id), seq INTEGER NOT NULL,
        assign_ts INTEGER NOT NULL, refresh INTEGER NOT NULL))");
    // The callback captures `this`, which is why the destructor has to clear it. powerFields()
    // takes no lock and reads the database directly, so the mutex must already be held wherever
    // the store calls it.
    s_.profilePower_ = [this](int64_t accountId, Value& profile) { powerFields(accountId, profile); };
}

// The hook would otherwise outlive the object it points to. It is cleared under the mutex, so a
// thread that holds the mutex does not see it change halfway.
StarStore::~StarStore() {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    s_.profilePower_ = nullptr;
}

// --- time, draws, small reads ---

int64_t StarStore::dayOf(int64_t ts) const {
    // Moves the day's start from midnight UTC to the reset offset. With an offset of 3600, time
    // 3600 is the first second of day 0.
    const int64_t t = ts - resetOffset_;
    // C++ division rounds towards zero, so negative times are shifted first to round down. For t =
    // -1 this gives (-86400) / 86400 = -1, where plain division would give 0 and merge two days.
    return t >= 0 ? t / 86400 : (t - 86399) / 86400;
}

// Takes a day number from dayOf(), which already includes the reset offset, so plain UTC
// formatting gives the right date: day 0 is 1970-01-01 and day 31 is 1970-02-01. luckyDraw()
// compares this text with the date the client sends.
std::string StarStore::dateOf(int64_t day) const {
    const time_t t = static_cast<time_t>(day * 86400);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

// A draw without stored state: the same seed, a, b and c give the same index, whatever was drawn
// before. Callers vary the three numbers to get a new result. A count of 0 also gives 0, so a
// caller must make sure its list is not empty before using the index.
uint32_t StarStore::draw(uint32_t a, uint32_t b, uint32_t c, uint32_t count) const {
    if (count <= 1) return 0;
    std::seed_seq seq{seed_, a, b, c};
    std::mt19937 gen(seq);
    // Both bounds are included, hence count - 1. The standard leaves the distribution's algorithm
    // to the library, so another standard library may pick other indexes from the same seed.
    return std::uniform_int_distribution<uint32_t>(0, count - 1)(gen);
}

// Returns false and leaves `e` as it was when the id is unknown. What it fills in is a snapshot: a
// later join or recomputeEnd() changes the row but not `e`, so code that needs the new end has to
// load it again.
bool StarStore::loadExtraction(int64_t id, Extraction& e) {
    Stmt q(s_.db_,
           "SELECT owner_id, star_id, public, start_ts, end_ts, status FROM star_extract WHERE user_star_extract_id = ?");
    q.bind(1, id);
    if (!q.step()) return false;
    e.id = id;
    e.owner = q.integer(0, "extraction owner");
    e.starId = static_cast<int>(q.integer(1, "extraction star"));
    e.isPublic = q.integer(2, "extraction public flag") == 1;
    e.start = q.integer(3, "extraction start");
    e.end = q.integer(4, "extraction end");
    e.status = static_cast<int>(q.integer(5, "extraction status"));
    return true;
}

// Accounts that left early with their reward are not counted. COUNT without GROUP BY gives one row
// even when nothing matches, so the result of step() needs no check here or in the other counts.
int StarStore::participants(int64_t id) {
    Stmt q(s_.db_, "SELECT COUNT(*) FROM star_member WHERE user_star_extract_id = ? AND state = ?");
    q.bind(1, id).bind(2, kStarsMemberIn);
    q.step();
    return static_cast<int>(q.integer(0, "count"));
}

// Joins within the same second are ordered by account id, which keeps the list the same from one
// request to the next.
std::vector<int64_t> StarStore::members(int64_t id) {
    Stmt q(s_.db_, "SELECT account_id FROM star_member WHERE user_star_extract_id = ? AND state = ? ORDER BY join_ts, account_id");
    q.bind(1, id).bind(2, kStarsMemberIn);
    std::vector<int64_t> out;
    while (q.step()) out.push_back(q.integer(0, "member"));
    return out;
}

// False for an account that completed alone as well as for one that left, since the first has
// another state and the second has no row.
bool StarStore::isMember(int64_t id, int64_t accountId) {
    Stmt q(s_.db_, "SELECT 1 FROM star_member WHERE user_star_extract_id = ? AND account_id = ? AND state = ?");
    q.bind(1, id).bind(2, accountId).bind(3, kStarsMemberIn);
    return q.step();
}

// Returns 0 for none, which cannot clash with an id because AUTOINCREMENT starts at 1. An
// extraction is over in the second end_ts itself, hence the strict comparison. Partners can be in
// several at once, since joinAt() does not look for others; the latest one is returned.
int64_t StarStore::runningOf(int64_t accountId, int64_t at) {
    Stmt q(s_.db_,
           "SELECT e.user_star_extract_id FROM star_extract e JOIN star_member m ON m.user_star_extract_id = e.user_star_extract_id "
           "WHERE m.account_id = ? AND m.state = ? AND e.status = ? AND e.end_ts > ? ORDER BY e.user_star_extract_id DESC LIMIT 1");
    q.bind(1, accountId).bind(2, kStarsMemberIn).bind(3, kStarsStatusRunning).bind(4, at);
    return q.step() ? q.integer(0, "extraction id") : 0;
}

// Counts the participants afresh, so it must run after the member row was added or deleted. With
// 7200 seconds alone and start 0, two participants end at 3600; when one leaves at 1000 the end
// goes back to 7200, and when a third joins at 3000 the divided end of 2400 is raised to 3001.
void StarStore::recomputeEnd(const Extraction& e, int64_t at) {
    const int n = participants(e.id);
    // With nobody left there is no time to divide. The extraction is stopped at `at`, and nobody
    // is paid for it.
    if (n == 0) {
        Stmt(s_.db_, "UPDATE star_extract SET status = ?, end_ts = ? WHERE user_star_extract_id = ?")
            .bind(1, kStarsStatusStopped)
            .bind(2, at)
            .bind(3, e.id)
            .run();
        return;
    }
    // The time depends on whether the owner is a partner or a player, not on who has just joined.
    const int64_t end = starsEndOf(e.start, extractSecondsOf(e.owner, starsRowOf(e.starId).rate), n, at);
    Stmt(s_.db_, "UPDATE star_extract SET end_ts = ? WHERE user_star_extract_id = ?").bind(1, end).bind(2, e.id).run();
}

// Counts extractions of any status, so one that was stopped has used up its stock too. Joins do
// not count, as they add a member and not an extraction.
int StarStore::extractedCount(int starId) {
    // The players' extractions use a star's stock; the partners' own ones keep it.
    Stmt q(s_.db_,
           "SELECT COUNT(*) FROM star_extract e JOIN account a ON a.account_id = e.owner_id "
           "WHERE e.star_id = ? AND COALESCE(a.server_held, 0) = 0");
    q.bind(1, starId);
    q.step();
    return static_cast<int>(q.integer(0, "count"));
}

// A friendship is one row per pair with the lower id first, so the ids are put in that order
// before the lookup. Status 2 is the one that counts as friends; a row with another status gives
// false.
bool StarStore::isFriend(int64_t a, int64_t b) {
    if (a == b) return false;
    Stmt q(s_.db_, "SELECT status FROM friend WHERE low_id = ? AND high_id = ?");
    q.bind(1, std::min(a, b)).bind(2, std::max(a, b));
    return q.step() && q.integer(0, "friend status") == 2;
}

// The account can be on either side of the pair, so the CASE picks the other id. The sorted order
// matters to settle(), which draws a partner by position in a list built from this one.
std::vector<int64_t> StarStore::friendsOf(int64_t accountId) {
    Stmt q(s_.db_,
           "SELECT CASE WHEN low_id = ? THEN high_id ELSE low_id END FROM friend WHERE status = 2 AND (low_id = ? OR high_id = ?) "
           "ORDER BY 1");
    q.bind(1, accountId).bind(2, accountId).bind(3, accountId);
    std::vector<int64_t> out;
    while (q.step()) out.push_back(q.integer(0, "friend"));
    return out;
}

// An unknown account and a missing flag both read as not server-held, that is, as an ordinary
// player.
bool StarStore::isServerHeld(int64_t accountId) {
    Stmt q(s_.db_, "SELECT COALESCE(server_held, 0) FROM account WHERE account_id = ?");
    q.bind(1, accountId);
    return q.step() && q.integer(0, "server-held flag") == 1;
}

// Works out the power at a given time from the last stored value and writes nothing. An account
// without a row gets the default state, which stands for full power.
StarStore::PowerState StarStore::powerAt(int64_t accountId, int64_t at) {
    PowerState out;
    Stmt q(s_.db_, "SELECT power, power_ts FROM star_power WHERE account_id = ?");
    q.bind(1, accountId);
    if (!q.step()) return out;
    const int64_t stored = q.integer(0, "power"), since = q.integer(1, "power time");
    if (stored >= kMaxPower) return out;
    // A clock set back gives nothing back and takes nothing.
    const int64_t passes = at > since ? (at - since) / kPowerRefillSeconds : 0;
    // The sum is capped while still 64 bits wide, so a long absence cannot overflow the narrower
    // power value.
    out.power = static_cast<int>(std::min<int64_t>(kMaxPower, stored + passes));
    // Moves on by whole refill periods, not to `at`. After two and a half periods, two points are
    // added and `since` moves by two, so the half period already waited still counts towards the
    // next point.
    out.since = since + passes * kPowerRefillSeconds;
    return out;
}

int StarStore::power(int64_t accountId) { return powerAt(accountId, now()).power; }

// Does not refuse: the power stops at 0 when the amount is larger. extract() and join() compare
// the power with the star's cost first. An amount of 0 or less leaves the stored row alone.
void StarStore::chargePower(int64_t accountId, int amount) {
    if (amount <= 0) return;
    const int64_t t = now();
    // The refilled power and its matching time are saved together below. Storing the new power
    // with the old time would credit the same periods again at the next read.
    PowerState p = powerAt(accountId, t);
    // From full, the refill starts now; below, the point under way keeps its progress.
    const int64_t since = p.power >= kMaxPower ? t : p.since;
    Stmt(s_.db_, "INSERT OR REPLACE INTO star_power (account_id, power, power_ts) VALUES (?, ?, ?)")
        .bind(1, accountId)
        .bind(2, std::max(0, p.power - amount))
        .bind(3, since)
        .run();
}

// Works on the profile it is given and computes the power at the moment of reading; the refill is
// not written back here. A power_refill_ts of 0 tells that the power is full.
void StarStore::powerFields(int64_t accountId, Value& profile) {
    const PowerState p = powerAt(accountId, now());
    profile["power"] = p.power;
    profile["max_power"] = kMaxPower;
    // The time of the next point while below the maximum, as for energy.
    profile["power_refill_ts"] = p.power < kMaxPower ? p.since + kPowerRefillSeconds : 0;
}

// A missing profile is reported as damaged data and not read as 0, which would look like a poor
// player.
int64_t StarStore::credit(int64_t accountId) {
    Stmt q(s_.db_, "SELECT credit FROM profile WHERE account_id = ?");
    q.bind(1, accountId);
    if (!q.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    return q.integer(0, "credit");
}

// The check and the subtraction are separate statements, so both must run inside the caller's
// transaction and lock. A refusal here also undoes what the caller wrote before it. An amount of 0
// or less costs nothing.
void StarStore::spendCredit(int64_t accountId, int64_t amount) {
    if (amount <= 0) return;
    if (credit(accountId) < amount)
        throw RefusedKey("[[popup_not_enough_credit]]", "account " + std::to_string(accountId) + " has less than " +
                                                            std::to_string(amount) + " credit");
    Stmt(s_.db_, "UPDATE profile SET credit = credit - ? WHERE account_id = ?").bind(1, amount).bind(2, accountId).run();
}

// Pays a reward and builds the answer. With `flat` the amounts stand beside the user fields, as in
// {"coin": 5, "user_info": ...}; without it they are nested, as in {"reward": {"coin": 5},
// "user_info": ...}.
Value StarStore::payBlock(int64_t accountId, const Value& bundle, bool flat) {
    Value items = Value::array(), heroes = Value::array();
    // Has to come before the profile is read, so that user_info shows the balance after the
    // payment. It also fills the lists of items and heroes.
    s_.pay(accountId, bundle, items, heroes);
    Value block = flat ? bundle : Value{{"reward", bundle}};
    block["user_info"] = s_.profile(accountId);
    block["user_item_list"] = items;
    block["user_hero_list"] = heroes;
    return block;
}

// Requests served from `since` up to but not including `until`; an empty route counts all routes.
// The result adds the single rows to the folded days. Nothing is counted twice, because served()
// folds rows and deletes them in one transaction.
int64_t StarStore::servedCount(int64_t accountId, const std::string& route, int64_t since, int64_t until) {
    Stmt q(s_.db_,
           route.empty() ? "SELECT COUNT(*) FROM task_served WHERE account_id = ? AND ts >= ? AND ts < ?"
                         : "SELECT COUNT(*) FROM task_served WHERE account_id = ? AND ts >= ? AND ts < ? AND route = ?");
    // With the end left out, a request in the first second of a day belongs to that day and not to
    // the one before as well.
    q.bind(1, accountId).bind(2, since).bind(3, until);
    if (!route.empty()) q.bind(4, route);
    q.step();
    // The days folded into counts, those wholly inside the span. A span that starts within
    // a folded day never meets one: the rows since the day's start and the side mission's
    // assignment are kept single (served()).
    Stmt d(s_.db_,
           route.empty() ? "SELECT COALESCE(SUM(count), 0) FROM task_served_day WHERE account_id = ? AND day * 86400 + ? >= ? "
                           "AND (day + 1) * 86400 + ? <= ?"
                         : "SELECT COALESCE(SUM(count), 0) FROM task_served_day WHERE account_id = ? AND day * 86400 + ? >= ? "
                           "AND (day + 1) * 86400 + ? <= ? AND route = ?");
    // Turns a day number back into times with the reset offset. With an offset of 3600, day 2 runs
    // from 176400 to 262800, and its count is added when `since` is at most 176400 and `until` at
    // least 262800.
    d.bind(1, accountId).bind(2, resetOffset_).bind(3, since).bind(4, resetOffset_).bind(5, until);
    if (!route.empty()) d.bind(6, route);
    d.step();
    return q.integer(0, "count") + d.integer(0, "count");
}

// The period must be built as it was in markClaimed(): the day number for "daily", 0 for the other
// kinds.
bool StarStore::claimed(int64_t accountId, const std::string& kind, int taskId, int64_t period) {
    Stmt q(s_.db_, "SELECT 1 FROM task_claim WHERE account_id = ? AND kind = ? AND task_id = ? AND period = ?");
    q.bind(1, accountId).bind(2, kind).bind(3, taskId).bind(4, period);
    return q.step();
}

// A plain INSERT, so a second claim for the same period breaks the primary key and throws, which
// rolls the payment back. Callers ask claimed() first, to give the player a proper refusal instead
// of that error.
void StarStore::markClaimed(int64_t accountId, const std::string& kind, int taskId, int64_t period) {
    Stmt(s_.db_, "INSERT INTO task_claim (account_id, kind, task_id, period) VALUES (?, ?, ?, ?)")
        .bind(1, accountId)
        .bind(2, kind)
        .bind(3, taskId)
        .bind(4, period)
        .run();
}

// --- the partners ---

void StarStore::befriendPartners(int64_t accountId) {
    // Partner accounts get no partners of their own from this.
    if (isServerHeld(accountId)) return;
    Stmt done(s_.db_, "SELECT 1 FROM star_partnered WHERE account_id = ?");
    done.bind(1, accountId);
    if (done.step()) return;
    Stmt held(s_.db_, "SELECT account_id FROM account WHERE server_held = 1 ORDER BY account_id");
    std::vector<int64_t> partners;
    while (held.step()) partners.push_back(held.integer(0, "account id"));
    // The friendship is stored as accepted at once. An existing row for the pair, whatever its
    // status, is left alone by the IGNORE.
    for (int64_t p : partners) {
        // A pending request (the welcome one) stays the player's to answer.
        Stmt(s_.db_, "INSERT OR IGNORE INTO friend (low_id, high_id, inviter_id, status, ts) VALUES (?, ?, ?, 2, ?)")
            .bind(1, std::min(p, accountId))
            .bind(2, std::max(p, accountId))
            .bind(3, p)
            .bind(4, now())
            .run();
    }
    // Written even when there were no partners to add. An account that becomes server-held
    // afterwards is therefore not befriended for this player here.
    Stmt(s_.db_, "INSERT INTO star_partnered (account_id) VALUES (?)").bind(1, accountId).run();
}

// Values below 1 are raised to 1, so players are not made faster than the content says. Stored
// ends stay as they are until a join or a departure recomputes them, and the new scale then
// applies to the whole run.
void StarStore::setPlayerExtractScale(int64_t scale) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    playerExtractScale_ = std::max<int64_t>(1, scale);
}

// With a scale of 2, a grade of 3600 seconds takes 7200 in a player's extraction and 3600 in a
// partner's.
int64_t StarStore::extractSecondsOf(int64_t owner, int grade) {
    const int64_t seconds = starcontent::extractSeconds(grade);
    return isServerHeld(owner) ? seconds : seconds * playerExtractScale_;
}

// Adds a participant if there is still room at time `at`. It returns false instead of throwing,
// because settle() replays joins that may have become impossible. It charges no power; join() does
// that for players before it calls this.
bool StarStore::joinAt(const Extraction& e, int64_t accountId, int64_t at) {
    if (e.status != kStarsStatusRunning || e.end <= at || participants(e.id) >= starcontent::kMaxParticipants ||
        isMember(e.id, accountId))
        return false;
    // A row is already there when the account completed this extraction alone earlier; it is then
    // set back to taking part. rewarded keeps its value, so an account that was paid by the
    // instant completion is not paid for the same extraction again.
    Stmt(s_.db_,
         "INSERT INTO star_member (user_star_extract_id, account_id, join_ts, state, rewarded) VALUES (?, ?, ?, ?, 0) "
         "ON CONFLICT (user_star_extract_id, account_id) DO UPDATE SET state = excluded.state, join_ts = excluded.join_ts")
        .bind(1, e.id)
        .bind(2, accountId)
        .bind(3, at)
        .bind(4, kStarsMemberIn)
        .run();
    // The invitation is used up, however the account came to join.
    Stmt(s_.db_, "DELETE FROM star_invite WHERE user_star_extract_id = ? AND account_id = ?").bind(1, e.id).bind(2, accountId).run();
    // After the insert, since the participants are counted from the table.
    recomputeEnd(e, at);
    return true;
}

// Brings the partners' schedule up to now. Events are replayed oldest first and at their due time,
// not at the current one, so a late call gives the same joins and ends as one on time. It writes
// several tables and must run inside the caller's transaction.
void StarStore::settle() {
    const int64_t t = now();
    // Bounds the work of one call. Events still due after 10,000 rounds stay in the table for the
    // next call.
    for (int guard = 0; guard < 10000; ++guard) {
        // Asked anew in each round, because handling a "public" event can add another that is due
        // already and has to take its place in the order.
        Stmt next(s_.db_,
                  "SELECT event_id, due_ts, kind, user_star_extract_id, account_id FROM star_event WHERE due_ts <= ? "
                  "ORDER BY due_ts, event_id LIMIT 1");
        next.bind(1, t);
        if (!next.step()) break;
        const int64_t eventId = next.integer(0, "event id");
        const int64_t due = next.integer(1, "event time");
        const std::string kind = next.text(2, "event kind");
        const int64_t extractId = next.integer(3, "event extraction");
        const int64_t who = next.integer(4, "event account");
        // Removed before it is handled, so an event that leads nowhere is used up too and cannot
        // hold up the loop.
        Stmt(s_.db_, "DELETE FROM star_event WHERE event_id = ?").bind(1, eventId).run();
        Extraction e;
        if (!loadExtraction(extractId, e)) continue;
        if (kind == "invited") {
            // The result is ignored: if the extraction has ended, is full or already has the
            // partner, the invitation simply comes to nothing.
            joinAt(e, who, due);
        } else if (kind == "public") {
            // Checked at the due time. Leaving here also ends the chain, as the next public join
            // is scheduled further down.
            if (e.status != kStarsStatusRunning || e.end <= due || participants(e.id) >= starcontent::kMaxParticipants) continue;
            std::vector<int64_t> candidates;
            // Only partners among the owner's friends can come to a public extraction, and those
            // already taking part are left out.
            for (int64_t f : friendsOf(e.owner))
                if (isServerHeld(f) && !isMember(e.id, f)) candidates.push_back(f);
            // draw() answers 0 for an empty list, which would be no valid index here.
            if (candidates.empty()) continue;
            // The pick depends on the extraction, the due time and the number of candidates, not
            // on when settle() happens to run.
            const int64_t chosen =
                candidates[draw(static_cast<uint32_t>(e.id), static_cast<uint32_t>(due), 7, static_cast<uint32_t>(candidates.size()))];
            joinAt(e, chosen, due);
            // The join has just shortened the end in the table, while `e` still holds the old one.
            // The test below needs the new end.
            Extraction after;
            loadExtraction(e.id, after);
            // The next join is scheduled when there is room and the extraction will still be
            // running then. The time is counted from `due`, so several joins missed during a quiet
            // spell are caught up within one call.
            if (participants(e.id) < starcontent::kMaxParticipants && after.end > due + kPublicJoinSeconds)
                Stmt(s_.db_, "INSERT INTO star_event (due_ts, kind, user_star_extract_id, account_id) VALUES (?, 'public', ?, 0)")
                    .bind(1, due + kPublicJoinSeconds)
                    .bind(2, e.id)
                    .run();
        }
    }
    // Comes after the events, so it sees the extractions and members as they are now.
    keepPartnersBusy(t);
}

// Gives each partner a running extraction and invites its free friends to it. A repeated call
// changes nothing while the extraction runs and the friends stay busy or invited.
void StarStore::keepPartnersBusy(int64_t t) {
    Stmt held(s_.db_, "SELECT account_id FROM account WHERE server_held = 1 ORDER BY account_id");
    std::vector<int64_t> partners;
    while (held.step()) partners.push_back(held.integer(0, "account id"));
    std::vector<const StarRow*> choices;
    // Partners pick among the valid stars of type 1 in constellations up to 3.
    for (const auto& s : starcontent::stars())
        if (s.constellationId <= 3 && s.type == 1 && starcontent::validAt(s, t)) choices.push_back(&s);
    // Without a star to choose, the partners' invitations are left out too.
    if (choices.empty()) return;
    for (int64_t p : partners) {
        Stmt own(s_.db_,
                 "SELECT user_star_extract_id FROM star_extract WHERE owner_id = ? AND status = ? AND end_ts > ? "
                 "ORDER BY user_star_extract_id DESC LIMIT 1");
        own.bind(1, p).bind(2, kStarsStatusRunning).bind(3, t);
        int64_t extractId = own.step() ? own.integer(0, "extraction id") : 0;
        // The number of extractions the partner has had goes into the draw, so each new one is a
        // fresh pick that still follows from the seed.
        if (extractId == 0) {
            Stmt count(s_.db_, "SELECT COUNT(*) FROM star_extract WHERE owner_id = ?");
            count.bind(1, p);
            count.step();
            const auto n = static_cast<uint32_t>(count.integer(0, "count"));
            const StarRow& s = *choices[draw(static_cast<uint32_t>(p), n, 3, static_cast<uint32_t>(choices.size()))];
            Stmt(s_.db_,
                 "INSERT INTO star_extract (owner_id, star_id, public, start_ts, end_ts, status) VALUES (?, ?, 0, ?, ?, ?)")
                .bind(1, p)
                .bind(2, s.starId)
                .bind(3, t)
                .bind(4, starsEndOf(t, extractSecondsOf(p, s.rate), 1, t))
                .bind(5, kStarsStatusRunning)
                .run();
            // Must be read before the member row is inserted, as that insert changes the
            // connection's last row id.
            extractId = sqlite3_last_insert_rowid(s_.db_);
            // rewarded is 1 from the start, so the reward query does not find a partner's own
            // extraction.
            Stmt(s_.db_, "INSERT INTO star_member (user_star_extract_id, account_id, join_ts, state, rewarded) VALUES (?, ?, ?, ?, 1)")
                .bind(1, extractId)
                .bind(2, p)
                .bind(3, t)
                .bind(4, kStarsMemberIn)
                .run();
        }
        // Each friend without a running extraction is invited once to this one.
        for (int64_t f : friendsOf(p)) {
            // A busy friend is passed over for now and invited by a later call, if this extraction
            // is still running then. joinAt() deletes the invitation it uses, so it is isMember()
            // that keeps a friend who has joined from being invited again.
            if (isServerHeld(f) || runningOf(f, t) != 0 || isMember(extractId, f)) continue;
            Stmt(s_.db_, "INSERT OR IGNORE INTO star_invite (user_star_extract_id, account_id, inviter_id, ts) VALUES (?, ?, ?, ?)")
                .bind(1, extractId)
                .bind(2, f)
                .bind(3, p)
                .bind(4, t)
                .run();
        }
    }
}

// --- records ---

Value StarStore::starRow(int64_t accountId, const StarRow& s) {
    // Shared by the star list and by extractionRecord(), which replaces "extra" and adds its own
    // fields. A row costs two queries, one for the determination and one for the extraction count.
    Stmt d(s_.db_, "SELECT 1 FROM star_determined WHERE account_id = ? AND star_id = ?");
    d.bind(1, accountId).bind(2, s.starId);
    const bool determined = d.step();
    return Value{{"star_id", s.starId},
                 {"constellation_id", s.constellationId},
                 {"type", s.type},
                 {"rate", s.rate},
                 {"x", s.x},
                 {"y", s.y},
                 {"reward_chip_rate", s.rate},
                 {"requirement", {{"power", s.power}}},
                 // Only this player's determinations show their reward.
                 {"reward", determined ? starcontent::chipReward(s.rate) : Value("")},
                 {"extract_count", extractedCount(s.starId)},
                 {"extract_limit", s.extractLimit},
                 {"extra", nullptr},
                 {"valid_from", s.validFrom},
                 {"valid_to", s.validTo}};
}

// The player's own extraction: the star's row with the participants and times added.
Value StarStore::extractionRecord(int64_t accountId, const Extraction& e, int64_t at) {
    Value r = starRow(accountId, starsRowOf(e.starId));
    r["extra"] = "";
    r["user_star_extract_id"] = e.id;
    Value users = Value::array();
    for (int64_t m : members(e.id)) users.push_back(Value{{"account_id", m}, {"name", s_.profile(m).value("name", "")}});
    r["user_count"] = users.size();
    r["user_list"] = users;
    r["start_ts"] = e.start;
    r["end_ts"] = e.end;
    // An ended extraction gets no price, as instant() would refuse it.
    if (e.status == kStarsStatusRunning && e.end > at) {
        // One credit for each minute begun: 1 to 60 seconds left cost 1, and 61 seconds cost (61 +
        // 59) / 60 = 2. Finishing for the group costs twice that. instant() uses the same formula,
        // and the two must stay alike for the price shown to be the price charged.
        const int64_t price = (e.end - at + 59) / 60;
        r["star_instant_extract_requirement"] = Value{{"self", {{"credit", price}}}, {"group", {{"credit", 2 * price}}}};
    }
    return r;
}

// Someone else's extraction as seen by an account that could join. new_end_ts is the end with the
// viewer in it: with start 0, 7200 seconds alone and one participant, it is 3600, or 4001 when
// looked at in second 4000. It follows the rule recomputeEnd() applies after a real join.
Value StarStore::friendRow(int64_t viewer, const Extraction& e, int64_t at) {
    const StarRow& s = starsRowOf(e.starId);
    const int n = participants(e.id);
    Stmt d(s_.db_, "SELECT 1 FROM star_determined WHERE account_id = ? AND star_id = ?");
    d.bind(1, viewer).bind(2, s.starId);
    const bool determined = d.step();
    return Value{{"account_id", e.owner},
                 {"name", s_.profile(e.owner).value("name", "")},
                 {"user_star_extract_id", e.id},
                 {"star_id", s.starId},
                 {"constellation_id", s.constellationId},
                 {"user_count", n},
                 {"reward_chip_rate", s.rate},
                 {"requirement", {{"power", s.power}}},
                 {"reward", determined ? starcontent::chipReward(s.rate) : Value("")},
                 {"end_ts", e.end},
                 {"new_end_ts", starsEndOf(e.start, extractSecondsOf(e.owner, s.rate), n + 1, at)}};
}

// Collects the ids first, from the invitations or from the friends' own extractions, and then
// drops those the account is in already or that are full. An extraction a friend has merely joined
// is not found through that friend, since the search goes by owner.
std::vector<StarStore::Extraction> StarStore::friendExtractions(int64_t accountId, bool invitations) {
    const int64_t t = now();
    std::vector<int64_t> ids;
    if (invitations) {
        Stmt q(s_.db_,
               "SELECT e.user_star_extract_id FROM star_invite i JOIN star_extract e ON e.user_star_extract_id = i.user_star_extract_id "
               "WHERE i.account_id = ? AND e.status = ? AND e.end_ts > ? ORDER BY e.user_star_extract_id");
        q.bind(1, accountId).bind(2, kStarsStatusRunning).bind(3, t);
        while (q.step()) ids.push_back(q.integer(0, "extraction id"));
    } else {
        for (int64_t f : friendsOf(accountId)) {
            Stmt q(s_.db_,
                   "SELECT user_star_extract_id FROM star_extract WHERE owner_id = ? AND status = ? AND end_ts > ? "
                   "ORDER BY user_star_extract_id");
            q.bind(1, f).bind(2, kStarsStatusRunning).bind(3, t);
            while (q.step()) ids.push_back(q.integer(0, "extraction id"));
        }
        // The ids come friend by friend. Sorting gives the same order as the invitation query, on
        // which the page offsets depend.
        std::sort(ids.begin(), ids.end());
    }
    std::vector<Extraction> out;
    for (int64_t id : ids) {
        Extraction e;
        if (!loadExtraction(id, e) || isMember(id, accountId) || participants(id) >= starcontent::kMaxParticipants) continue;
        out.push_back(e);
    }
    return out;
}

// The whole list is built again for each page, so an extraction that ends or fills up between two
// requests moves the ones behind it forward.
Value StarStore::extractionPage(int64_t accountId, bool invitations, const Value& filter) {
    const int64_t offset = starsOffsetOf(filter, invitations ? "ie" : "fe");
    const std::vector<Extraction> all = friendExtractions(accountId, invitations);
    Value list = Value::array();
    const int64_t t = now();
    // An offset past the end gives an empty list and no error.
    for (int64_t i = offset; i < static_cast<int64_t>(all.size()) && list.size() < starcontent::kPageSize; ++i)
        list.push_back(friendRow(accountId, all[static_cast<size_t>(i)], t));
    Value page{{"list", list}, {"total_count", all.size()}};
    // Also sent with the last page. With a page size of 5 and 7 entries, offset 5 gives two
    // entries and next_offset 7; asking from 7 gives an empty list without next_offset, which is
    // the end.
    if (!list.empty()) page["next_offset"] = offset + static_cast<int64_t>(list.size());
    return page;
}

namespace {

// 0 in constellation or starId stands for no restriction.
struct StarsListFilter {
    int type = 1, constellation = 0, starId = 0;
};

// The type is required and must be 1 or 2; the two ids may be left out. checkBlockFilters() and
// starList() both parse through here, so they accept the same input.
StarsListFilter starsListFilterOf(const Value& filter) {
    if (!filter.is_object() || !filter.contains("type") || !filter["type"].is_number_integer())
        throw BadInput("filter st.type is not a whole number");
    // The value is tested at 64 bits before it is read as an int, so a huge number is refused and
    // not cut down to a small one.
    auto intOf = [&](const char* key) -> int {
        if (!filter.contains(key)) return 0;
        if (!filter[key].is_number_integer() || filter[key].get<int64_t>() < 0 || filter[key].get<int64_t>() > INT32_MAX)
            throw BadInput(std::string("filter st.") + key + " is not a whole number from 0");
        return filter[key].get<int>();
    };
    // Kept at 64 bits for the comparison, for the same reason as the ids above.
    const int64_t type = filter["type"].get<int64_t>();
    if (type != 1 && type != 2) throw BadInput("filter st.type is neither 1 nor 2");
    StarsListFilter out;
    out.type = static_cast<int>(type);
    out.constellation = intOf("constellation_id");
    out.starId = intOf("star_id");
    return out;
}

}  // namespace

// Parses the filters and throws the results away, so that bad input is reported by BadInput before
// any work is done. It uses neither the lock nor the database.
void StarStore::checkBlockFilters(const Value& names) {
    if (names.contains("st")) (void)starsListFilterOf(names["st"]);
    if (names.contains("fe")) (void)starsOffsetOf(names["fe"], "fe");
    if (names.contains("ie")) (void)starsOffsetOf(names["ie"], "ie");
}

Value StarStore::starList(int64_t accountId, const Value& filter) {
    const StarsListFilter parsed = starsListFilterOf(filter);
    const int type = parsed.type;
    const int constellation = parsed.constellation;
    const int starId = parsed.starId;
    Value list = Value::array();
    for (const auto& s : starcontent::stars()) {
        if (s.type != type || (constellation > 0 && s.constellationId != constellation) || (starId > 0 && s.starId != starId))
            continue;
        // A player's manual stars are listed by constellation only.
        if (type == 2 && constellation == 0) continue;
        list.push_back(starRow(accountId, s));
    }
    return list;
}

// Not a plain read: it also pays a waiting extraction reward and sends the mail for it, so it
// needs the caller's transaction.
Value StarStore::stockBlock(int64_t accountId) {
    const int64_t t = now();
    Value list = Value::array();
    for (int c = 1; c <= starcontent::kConstellationCount; ++c) {
        int64_t left = 0, limit = 0;
        for (const auto& s : starcontent::stars()) {
            if (s.constellationId != c || !starcontent::validAt(s, t)) continue;
            // Stars that are not valid now are left out of both sums. For limits of 10 and 20 with
            // 10 and 5 extracted, 0 + 15 are left of 30, a stock of 0.5.
            limit += s.extractLimit;
            // A star extracted beyond its limit counts as empty; a negative remainder would eat
            // into the stock of the others.
            left += std::max(0, s.extractLimit - extractedCount(s.starId));
        }
        // A constellation without a valid star reports 0.0, which also avoids dividing by zero.
        list.push_back(Value{{"constellation_id", c}, {"stock", limit > 0 ? static_cast<double>(left) / limit : 0.0}});
    }
    Value es{{"list", list}};
    // A finished extraction's reward is granted here, once, the oldest first.
    Stmt pending(s_.db_,
                 "SELECT e.user_star_extract_id, e.star_id FROM star_member m JOIN star_extract e "
                 "ON e.user_star_extract_id = m.user_star_extract_id WHERE m.account_id = ? AND m.state = ? AND m.rewarded = 0 "
                 "AND e.status = ? AND e.end_ts <= ? ORDER BY e.end_ts, e.user_star_extract_id LIMIT 1");
    // One reward at a time: the answer has room for a single notice, and further finished
    // extractions are paid by later calls. Stopped ones are left out by their status.
    pending.bind(1, accountId).bind(2, kStarsMemberIn).bind(3, kStarsStatusRunning).bind(4, t);
    if (pending.step()) {
        const int64_t id = pending.integer(0, "extraction id");
        const StarRow& s = starsRowOf(static_cast<int>(pending.integer(1, "extraction star")));
        const Value bundle = starcontent::chipReward(s.rate);
        Value items = Value::array(), heroes = Value::array();
        s_.pay(accountId, bundle, items, heroes);
        // In the same transaction as the payment. Without it the next call would find the row
        // again and pay once more.
        Stmt(s_.db_, "UPDATE star_member SET rewarded = 1 WHERE user_star_extract_id = ? AND account_id = ?")
            .bind(1, id)
            .bind(2, accountId)
            .run();
        // The mail names it; the chip itself is paid above, so the message carries none.
        const int64_t messageId = s_.insertMessage(accountId, 1, "[[message_extract_reward_title]]", "[[message_extract_reward_content]]",
                                                   std::nullopt, kStarsMessageSeconds);
        es["reward_notice"] = Value{{"user_message_id", messageId}, {"reward", bundle}};
    }
    // Counted after the update, so a reward paid just now is included.
    Stmt total(s_.db_, "SELECT COUNT(*) FROM star_member WHERE account_id = ? AND rewarded = 1");
    total.bind(1, accountId);
    total.step();
    es["total_extract"] = total.integer(0, "count");
    return es;
}

// --- tasks ---

Value StarStore::dailyList(int64_t accountId) {
    // The day number keys the claims, and its bounds, moved by the reset offset, select the
    // requests. Both change at the same moment, so progress and claims start afresh together.
    const int64_t day = dayOf(now());
    const int64_t from = day * 86400 + resetOffset_, to = from + 86400;
    Value list = Value::array();
    for (const auto& m : starcontent::dailyMissions()) {
        int64_t count = servedCount(accountId, m.route, from, to);
        // Joining counts towards the extraction mission, as starsRoutesOf() has it for the chains.
        if (std::string(m.route) == "s/e") count += servedCount(accountId, "s/j", from, to);
        const bool done = count >= m.step;
        const std::string id = std::to_string(m.missionId);
        list.push_back(Value{{"mission_id", m.missionId},
                             {"name", "[[mission_daily_" + id + "_name]]"},
                             {"description", "[[mission_daily_" + id + "_description]]"},
                             {"difficulty", 1},
                             {"step", m.step},
                             {"progress", std::min<int64_t>(count, m.step)},
                             {"completed", done ? 1 : 0},
                             {"claimed", claimed(accountId, "daily", m.missionId, day) ? 1 : 0},
                             {"reward", {{"coin", m.coin}}},
                             {"extra", ""}});
    }
    return list;
}

// A single bonus fixed in the code and reported as completed. claimPaymentBonus() takes the amount
// it pays from this row, and period 0 makes the claim a one-time one.
Value StarStore::paymentBonusList(int64_t accountId) {
    return Value::array({Value{{"payment_bonus_id", 1},
                               {"name", "[[payment_bonus_1_name]]"},
                               {"description", "[[payment_bonus_1_description]]"},
                               {"completed", 1},
                               {"claimed", claimed(accountId, "payment", 1, 0) ? 1 : 0},
                               {"reward", {{"credit", 10}}}}});
}

// How far the player has come towards a step. An empty `counts` returns the step's own target, so
// such a step is reached from the start.
int64_t StarStore::chainCount(int64_t accountId, const ChainStepRow& step) {
    const std::string counts = step.counts;
    if (counts.empty()) return step.step;
    // The heroes held at this moment, so this progress can also go down, unlike the request
    // counts.
    if (counts == "heroes") {
        Stmt q(s_.db_, "SELECT COUNT(*) FROM hero WHERE account_id = ?");
        q.bind(1, accountId);
        q.step();
        return q.integer(0, "count");
    }
    int64_t n = 0;
    // The widest bounds take in all folded days and single rows, so a chain counts from the
    // account's first recorded request.
    for (const auto& r : starsRoutesOf(counts)) n += servedCount(accountId, r, INT64_MIN, INT64_MAX);
    return n;
}

// A step opens when the one before it in its chain has been claimed; the first step of a chain is
// open at once. For rows A1, B1, A2 the step before A2 is A1. The content therefore has to list
// the steps of a chain in order.
bool StarStore::chainUnlocked(int64_t accountId, const ChainStepRow& step, bool newbie) {
    const auto& all = newbie ? starcontent::newbieSteps() : starcontent::achievementSteps();
    const ChainStepRow* before = nullptr;
    for (const auto& s : all) {
        if (s.achievementId == step.achievementId) break;
        if (s.chain == step.chain) before = &s;
    }
    // Looking one step back is enough, since that step could not be claimed before its own
    // predecessor.
    return !before || claimed(accountId, newbie ? "newbie" : "achievement", before->achievementId, 0);
}

Value StarStore::chainRow(int64_t accountId, const ChainStepRow& step, bool newbie) {
    const int64_t count = chainCount(accountId, step);
    const std::string id = std::to_string(step.achievementId);
    // Only amounts above 0 are listed. The claims pay from this object, so it has to hold the full
    // reward.
    Value reward = Value::object();
    if (step.coin > 0) reward["coin"] = step.coin;
    if (step.credit > 0) reward["credit"] = step.credit;
    Value row{{"achievement_id", step.achievementId},
              {"name", "[[achievement_" + id + "_name]]"},
              {"description", "[[achievement_" + id + "_description]]"},
              {"step", step.step},
              {"progress", std::min<int64_t>(count, step.step)},
              // "unlocked": reached, the claim ready (its chain's earlier steps claimed first).
              {"unlocked", chainUnlocked(accountId, step, newbie) && count >= step.step ? 1 : 0},
              {"claimed", claimed(accountId, newbie ? "newbie" : "achievement", step.achievementId, 0) ? 1 : 0},
              {"reward", reward}};
    // The value is a JSON object written out as a string, not a nested object.
    if (newbie) row["extra"] = Value{{"incomplete_redirect", step.redirect}}.dump();
    return row;
}

Value StarStore::chainRows(int64_t accountId, bool newbie) {
    Value list = Value::array();
    for (const auto& s : newbie ? starcontent::newbieSteps() : starcontent::achievementSteps())
        list.push_back(chainRow(accountId, s, newbie));
    return list;
}

// Tells whether there is something to claim, for the marks set by notice(). The newbie steps are
// not looked at here.
bool StarStore::anyClaimable(int64_t accountId, bool daily) {
    if (daily) {
        for (const auto& m : dailyList(accountId))
            if (m["completed"] == 1 && m["claimed"] == 0) return true;
        return false;
    }
    for (const auto& s : starcontent::achievementSteps())
        if (chainUnlocked(accountId, s, false) && !claimed(accountId, "achievement", s.achievementId, 0) &&
            chainCount(accountId, s) >= s.step)
            return true;
    return false;
}

// --- daily rewards ---

Value StarStore::loginBonusInfo(int64_t accountId) {
    // Without a row, the id 0 makes claimLoginBonus() begin at bonus 1, and the time 0 puts its
    // due time far in the past.
    Stmt q(s_.db_, "SELECT last_claim_id, last_claim_ts FROM daily_login_bonus WHERE account_id = ?");
    q.bind(1, accountId);
    if (!q.step()) return Value{{"last_claim_id", 0}, {"last_claim_ts", 0}};
    return Value{{"last_claim_id", q.integer(0, "login bonus id")}, {"last_claim_ts", q.integer(1, "login bonus time")}};
}

// The state of the draw as of today; nothing is written. A row from another day gives no draws
// used, and the run of days is kept when the last draw was today or yesterday. After a draw on day
// 100 with a run of 4, day 101 shows 4 and day 102 shows 0. Today joins the run with its first
// draw, in luckyDraw().
Value StarStore::luckyDrawInfo(int64_t accountId) {
    const int64_t today = dayOf(now());
    int64_t count = 0, consecutive = 0;
    Stmt q(s_.db_, "SELECT draw_day, today_count, consecutive_day FROM daily_lucky_draw WHERE account_id = ?");
    q.bind(1, accountId);
    if (q.step()) {
        const int64_t day = q.integer(0, "draw day");
        if (day == today) count = q.integer(1, "draw count");
        // A skipped day ends the run of days.
        if (day >= today - 1) consecutive = q.integer(2, "consecutive days");
    }
    Value ul{{"draw_date", dateOf(today)},
             {"max_draw_count", starcontent::kLuckyDrawMaxCount},
             {"consecutive_day", consecutive},
             {"today_draw_count", count},
             {"reward", starcontent::luckyDrawRewards()},
             {"asset", starcontent::luckyDrawAssets()}};
    // The first draw of the day is free, shown as 0 credit. Once the draws are used up the
    // requirement is left out altogether.
    if (count < starcontent::kLuckyDrawMaxCount) ul["requirement"] = Value{{"credit", count == 0 ? 0 : starcontent::kLuckyDrawPrice}};
    return ul;
}

// The first call for an account creates its mission, assigned now, so this needs a transaction
// even when it is used for display. Requests served before that moment do not count for it.
Value StarStore::sideMissionInfo(int64_t accountId) {
    Stmt q(s_.db_, "SELECT seq, assign_ts, refresh FROM daily_side_mission WHERE account_id = ?");
    q.bind(1, accountId);
    // These must match the row inserted below, since the first answer is built from them and not
    // read back.
    int64_t seq = 1, assign = now(), refresh = 1;
    if (q.step()) {
        seq = q.integer(0, "side mission number");
        assign = q.integer(1, "side mission time");
        refresh = q.integer(2, "side mission refresh");
    } else {
        Stmt(s_.db_, "INSERT INTO daily_side_mission (account_id, seq, assign_ts, refresh) VALUES (?, 1, ?, 1)")
            .bind(1, accountId)
            .bind(2, assign)
            .run();
    }
    Value tasks = Value::array();
    // While the next mission is still to come, the tasks are shown without progress.
    const bool waiting = now() < assign;
    int n = 0;
    // The descriptions are numbered by position, so the order of the tasks in the content decides
    // which text each one gets.
    for (const auto& [route, step] : starcontent::sideMissionTasks()) {
        ++n;
        const int64_t count = waiting ? 0 : servedCount(accountId, route, assign, INT64_MAX);
        tasks.push_back(Value{{"step", step},
                              {"progress", std::min<int64_t>(count, step)},
                              {"description", "[[sidemission_task_" + std::to_string(n) + "]]"},
                              {"description_replace", Value::object()},
                              {"icon", "IconCoin"}});
    }
    return Value{{"assign_ts", assign},
                 {"count", seq},
                 {"difficulty", 1},
                 {"refresh", refresh},
                 {"task_list", tasks},
                 {"immediate_assign_requirement", {{"credit", starcontent::kSideMissionImmediatePrice}}},
                 {"reward", starcontent::sideMissionReward()}};
}

// --- entries ---

void StarStore::prepare(int64_t accountId, const Value& names) {
    // Does the writes that the reads in blocks() build on: due partner joins and, when a
    // constellation block is asked for, the partner friendships. Called the other way round,
    // blocks() would show the state before them.
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    bool constellation = false;
    for (const char* k : {"st", "es", "se", "fi", "fe", "ie", "ct"}) constellation = constellation || names.contains(k);
    if (constellation) befriendPartners(accountId);
    tx.commit();
}

// Fills `state` with one block per requested name, and leaves names it does not know alone. Blocks
// are built in the order in which `names` holds them: an "es" ahead of "se" pays a waiting reward
// first, and "se" then no longer finds that one waiting.
void StarStore::blocks(int64_t accountId, const Value& names, Value& state) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    const int64_t t = now();
    for (auto it = names.begin(); it != names.end(); ++it) {
        const std::string& k = it.key();
        const Value& f = it.value();
        if (k == "st") state[k] = starList(accountId, f);
        else if (k == "es") state[k] = stockBlock(accountId);
        else if (k == "se") {
            Extraction e;
            int64_t id = runningOf(accountId, t);
            // end_ts is not tested here, as runningOf() has just ruled out a running one; what is
            // left has ended and waits for stockBlock() to pay it.
            if (id == 0) {
                // A finished extraction whose reward still waits is shown until it is granted.
                Stmt q(s_.db_,
                       "SELECT e.user_star_extract_id FROM star_member m JOIN star_extract e ON e.user_star_extract_id = "
                       "m.user_star_extract_id WHERE m.account_id = ? AND m.state = ? AND m.rewarded = 0 AND e.status = ? "
                       "ORDER BY e.end_ts LIMIT 1");
                q.bind(1, accountId).bind(2, kStarsMemberIn).bind(3, kStarsStatusRunning);
                if (q.step()) id = q.integer(0, "extraction id");
            }
            // An empty array stands for no extraction, whereas an existing one is an object.
            state[k] = id != 0 && loadExtraction(id, e) ? extractionRecord(accountId, e, t) : Value::array();
        } else if (k == "fi") {
            state[k] = Value{{"user_friend_extract_count", friendExtractions(accountId, false).size()},
                             {"user_friend_invite_extract_count", friendExtractions(accountId, true).size()}};
        } else if (k == "fe") state[k] = extractionPage(accountId, false, f);
        else if (k == "ie") state[k] = extractionPage(accountId, true, f);
        else if (k == "ct") state[k] = starcontent::tutorialRewards();
        else if (k == "ub") state[k] = loginBonusInfo(accountId);
        else if (k == "ul") state[k] = luckyDrawInfo(accountId);
        else if (k == "ux") state[k] = sideMissionInfo(accountId);
        else if (k == "um") state[k] = dailyList(accountId);
        else if (k == "up") {
            // Any other type, or none, gives an empty list and not an error.
            const bool typeOne = f.is_object() && f.contains("type") && f["type"] == 1;
            state[k] = typeOne ? paymentBonusList(accountId) : Value::array();
        } else if (k == "ua") {
            // With neither flag set the block is left out of `state`.
            if (starsFlag(f, "s")) state[k] = chainRows(accountId, false);
            else if (starsFlag(f, "n")) state[k] = chainRows(accountId, true);
        } else if (k == "uf" && starsFlag(f, "e") && state.contains("uf") && state["uf"].is_array()) {
            // The friends an extraction can invite: none already in the player's extraction.
            const int64_t running = runningOf(accountId, t);
            // Works on a list that must already be in `state`. An entry without an account_id is
            // looked up as 0 and so stays in the list.
            Value kept = Value::array();
            for (const auto& e : state["uf"])
                if (!(running && isMember(running, e.value("account_id", int64_t{0}))))
                    kept.push_back(e);
            state["uf"] = kept;
        }
    }
    tx.commit();
}

// Sets the marks for claimable achievements and daily missions, 1 or 0, and the number of open
// invitations. Settling first lets invitations made by this very call be counted.
void StarStore::notice(int64_t accountId, Value& notice) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    notice["a"] = anyClaimable(accountId, false) ? 1 : 0;
    notice["q"] = anyClaimable(accountId, true) ? 1 : 0;
    notice["c"] = friendExtractions(accountId, true).size();
    tx.commit();
}

void StarStore::served(int64_t accountId, const std::string& route) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    const int64_t t = now();
    // The request itself is stored with its exact time; it falls into the current day, so the
    // folding below does not touch it.
    Stmt(s_.db_, "INSERT INTO task_served (account_id, route, ts) VALUES (?, ?, ?)").bind(1, accountId).bind(2, route).bind(3, t).run();
    // The rows the days' counts and the side mission read are kept single: those since the
    // day's start and since the side mission's assignment. Older ones become one count per
    // route and day, which is all the chains (counts of every day) need.
    int64_t keepFrom = dayOf(t) * 86400 + resetOffset_;
    Stmt side(s_.db_, "SELECT assign_ts FROM daily_side_mission WHERE account_id = ?");
    side.bind(1, accountId);
    // The earlier of the two times wins. A mission that is still waiting has its time in the
    // future, and the day's start then decides.
    if (side.step()) keepFrom = std::min(keepFrom, side.integer(0, "side mission time"));
    // A quick test for old rows, so that most calls of a day can end without the folding.
    Stmt old(s_.db_, "SELECT 1 FROM task_served WHERE account_id = ? AND ts < ? LIMIT 1");
    old.bind(1, accountId).bind(2, keepFrom);
    if (old.step()) {
        // The day is worked out with the reset offset, as in dayOf(), so the counts fit the spans
        // servedCount() asks for. One day may be folded in two parts: when a side mission was
        // assigned at noon, the morning is folded first and the afternoon after the mission has
        // moved on. The second part is then added to the first, not put in its place.
        Stmt(s_.db_,
             "INSERT INTO task_served_day (account_id, route, day, count) "
             "SELECT account_id, route, (ts - ?) / 86400, COUNT(*) FROM task_served WHERE account_id = ? AND ts < ? "
             "GROUP BY route, (ts - ?) / 86400 "
             "ON CONFLICT (account_id, route, day) DO UPDATE SET count = count + excluded.count")
            .bind(1, resetOffset_)
            .bind(2, accountId)
            .bind(3, keepFrom)
            .bind(4, resetOffset_)
            .run();
        // The same condition as in the INSERT above. If the two differed, requests would be lost
        // or counted twice.
        Stmt(s_.db_, "DELETE FROM task_served WHERE account_id = ? AND ts < ?").bind(1, accountId).bind(2, keepFrom).run();
    }
    tx.commit();
}

// Returns 0 when there is none. Due joins are settled first, as they can shorten an extraction so
// far that it has already ended.
int64_t StarStore::runningExtraction(int64_t accountId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    const int64_t id = runningOf(accountId, now());
    tx.commit();
    return id;
}

// Shows what a star pays, for a price charged once per account and star. The star has to be valid
// now, even for an account that paid for it earlier.
Value StarStore::determine(int64_t accountId, int starId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    befriendPartners(accountId);
    const StarRow* s = starcontent::star(starId);
    if (!s || !starcontent::validAt(*s, now()))
        throw RefusedKey("[[popup_star_not_valid]]", "star " + std::to_string(starId) + " is not listed or not valid now");
    Stmt d(s_.db_, "SELECT 1 FROM star_determined WHERE account_id = ? AND star_id = ?");
    d.bind(1, accountId).bind(2, starId);
    // Paid once: a determined star answers its reward again for nothing.
    if (!d.step()) {
        // If the credit is too low this throws, and the transaction also takes back what settling
        // wrote.
        spendCredit(accountId, starcontent::determineCredit(s->rate));
        Stmt(s_.db_, "INSERT INTO star_determined (account_id, star_id, ts) VALUES (?, ?, ?)").bind(1, accountId).bind(2, starId).bind(3, now()).run();
    }
    Value out{{"reward", starcontent::chipReward(s->rate)}, {"reward_chip_rate", s->rate}};
    tx.commit();
    return out;
}

// Starts an extraction owned by the player. All refusals come before the first write of its own:
// star not valid, one already running, too little power, no stock left.
Value StarStore::extract(int64_t accountId, int starId, bool isPublic) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    befriendPartners(accountId);
    const int64_t t = now();
    const StarRow* s = starcontent::star(starId);
    if (!s || !starcontent::validAt(*s, t))
        throw RefusedKey("[[popup_star_not_valid]]", "star " + std::to_string(starId) + " is not listed or not valid now");
    // One at a time, whether owned or joined, since runningOf() goes by membership. A finished one
    // whose reward still waits does not block a new start.
    if (runningOf(accountId, t) != 0)
        throw RefusedKey("[[popup_extract_running]]", "account " + std::to_string(accountId) + " already has a running extraction");
    if (power(accountId) < s->power)
        throw RefusedKey("[[popup_not_enough_power]]", "account " + std::to_string(accountId) + " has too little power");
    // Shared by all players, unlike the checks above it, and reported by its own exception type.
    if (extractedCount(starId) >= s->extractLimit)
        throw StarStockOut("star " + std::to_string(starId) + " has no extractions left");
    chargePower(accountId, s->power);
    Stmt(s_.db_, "INSERT INTO star_extract (owner_id, star_id, public, start_ts, end_ts, status) VALUES (?, ?, ?, ?, ?, ?)")
        .bind(1, accountId)
        .bind(2, starId)
        .bind(3, isPublic ? 1 : 0)
        .bind(4, t)
        .bind(5, starsEndOf(t, extractSecondsOf(accountId, s->rate), 1, t))
        .bind(6, kStarsStatusRunning)
        .run();
    // Read straight after the insert, before the member row changes the last row id.
    const int64_t id = sqlite3_last_insert_rowid(s_.db_);
    Stmt(s_.db_, "INSERT INTO star_member (user_star_extract_id, account_id, join_ts, state, rewarded) VALUES (?, ?, ?, ?, 0)")
        .bind(1, id)
        .bind(2, accountId)
        .bind(3, t)
        .bind(4, kStarsMemberIn)
        .run();
    // Starts the chain of public joins with one event; settle() schedules each further one when it
    // handles the last.
    if (isPublic)
        Stmt(s_.db_, "INSERT INTO star_event (due_ts, kind, user_star_extract_id, account_id) VALUES (?, 'public', ?, 0)")
            .bind(1, t + kPublicJoinSeconds)
            .bind(2, id)
            .run();
    // Built from the same inputs as the stored end_ts, so the client is told what the table holds.
    Value out{{"user_star_extract_id", id}, {"end_ts", starsEndOf(t, extractSecondsOf(accountId, s->rate), 1, t)}};
    tx.commit();
    return out;
}

// Any participant can invite, not just the owner, and the friends must be the inviter's own. It is
// all or nothing: a refusal for one entry rolls back the invitations made for those before it.
void StarStore::invite(int64_t accountId, int64_t extractId, const std::vector<int32_t>& friends) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    const int64_t t = now();
    Extraction e;
    if (!loadExtraction(extractId, e)) throw BadInput("extraction " + std::to_string(extractId) + " is not known");
    if (!isMember(extractId, accountId))
        throw RefusedKey("[[popup_extract_not_member]]", "account " + std::to_string(accountId) + " is not in extraction " +
                                                             std::to_string(extractId));
    if (e.status != kStarsStatusRunning || e.end <= t)
        throw RefusedKey("[[popup_extract_ended]]", "extraction " + std::to_string(extractId) + " has ended");
    // An account named twice in the list is invited once, without an error.
    std::set<int32_t> seen;
    for (int32_t f : friends) {
        if (f == accountId || !isFriend(accountId, f))
            throw RefusedKey("[[popup_extract_not_friend]]", "account " + std::to_string(f) + " is not a friend of account " +
                                                                 std::to_string(accountId));
        if (isMember(extractId, f))
            throw RefusedKey("[[popup_extract_joined]]", "account " + std::to_string(f) + " is already in extraction " +
                                                             std::to_string(extractId));
        if (!seen.insert(f).second) continue;
        Stmt ins(s_.db_, "INSERT OR IGNORE INTO star_invite (user_star_extract_id, account_id, inviter_id, ts) VALUES (?, ?, ?, ?)");
        ins.bind(1, extractId).bind(2, static_cast<int64_t>(f)).bind(3, accountId).bind(4, t).run();
        // One changed row means a new invitation. An ignored insert changes none, so inviting a
        // partner again does not schedule a second join. The count belongs to the connection's
        // latest write and must be read before the next one.
        if (ins.changes() == 1 && isServerHeld(f))
            Stmt(s_.db_, "INSERT INTO star_event (due_ts, kind, user_star_extract_id, account_id) VALUES (?, 'invited', ?, ?)")
                .bind(1, t + kInvitedJoinSeconds)
                .bind(2, extractId)
                .bind(3, static_cast<int64_t>(f))
                .run();
    }
    tx.commit();
}

// Lets a player into someone else's extraction for the star's usual power. It uses none of the
// star's stock, which extractedCount() counts by extraction.
void StarStore::join(int64_t accountId, int64_t ownerId, int64_t extractId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    const int64_t t = now();
    Extraction e;
    // An id that belongs to another owner gets the same answer as an unknown one.
    if (!loadExtraction(extractId, e) || e.owner != ownerId)
        throw BadInput("extraction " + std::to_string(extractId) + " of account " + std::to_string(ownerId) + " is not known");
    const std::string which = "extraction " + std::to_string(extractId);
    if (e.owner == accountId || isMember(extractId, accountId))
        throw RefusedKey("[[popup_extract_joined]]", "account " + std::to_string(accountId) + " is already in " + which);
    if (e.status != kStarsStatusRunning || e.end <= t) throw RefusedKey("[[popup_extract_ended]]", which + " has ended");
    if (participants(extractId) >= starcontent::kMaxParticipants) throw RefusedKey("[[popup_extract_full]]", which + " is full");
    if (runningOf(accountId, t) != 0)
        throw RefusedKey("[[popup_extract_running]]", "account " + std::to_string(accountId) + " already has a running extraction");
    if (power(accountId) < starsRowOf(e.starId).power)
        throw RefusedKey("[[popup_not_enough_power]]", "account " + std::to_string(accountId) + " has too little power");
    chargePower(accountId, starsRowOf(e.starId).power);
    // joinAt() tests the state, end, room and membership again, but these were checked above with
    // the same `t` under the same lock, so its result is not looked at.
    joinAt(e, accountId, t);
    tx.commit();
}

// Ends the wait for credit, for the payer alone or for the whole group at twice the price. The
// payer is paid here and now, not through stockBlock().
Value StarStore::instant(int64_t accountId, int64_t extractId, bool group) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    const int64_t t = now();
    Extraction e;
    if (!loadExtraction(extractId, e)) throw BadInput("extraction " + std::to_string(extractId) + " is not known");
    const std::string which = "extraction " + std::to_string(extractId);
    if (!isMember(extractId, accountId))
        throw RefusedKey("[[popup_extract_not_member]]", "account " + std::to_string(accountId) + " is not in " + which);
    if (e.status != kStarsStatusRunning || e.end <= t) throw RefusedKey("[[popup_extract_ended]]", which + " has ended");
    // Must match the price shown by extractionRecord(): 150 seconds left make (150 + 59) / 60 = 3
    // credit, or 6 for the group.
    const int64_t price = (e.end - t + 59) / 60;
    spendCredit(accountId, group ? 2 * price : price);
    const Value bundle = starcontent::chipReward(starsRowOf(e.starId).rate);
    if (group) {
        // Done for everyone: the others' rewards wait for their next information request.
        Stmt(s_.db_, "UPDATE star_extract SET end_ts = ? WHERE user_star_extract_id = ?").bind(1, t).bind(2, extractId).run();
        // The payer stays a participant of an extraction that has now ended, so without this flag
        // stockBlock() would pay the reward a second time. The others keep 0 and are paid there.
        Stmt(s_.db_, "UPDATE star_member SET rewarded = 1 WHERE user_star_extract_id = ? AND account_id = ?")
            .bind(1, extractId)
            .bind(2, accountId)
            .run();
    } else {
        // Done for the payer alone; the others go on without it.
        Stmt(s_.db_, "UPDATE star_member SET state = ?, rewarded = 1 WHERE user_star_extract_id = ? AND account_id = ?")
            .bind(1, kStarsMemberDone)
            .bind(2, extractId)
            .bind(3, accountId)
            .run();
        // After the last participant the extraction ends now, but its status stays running, unlike
        // after stop(). While others remain their end is not recomputed here; it changes with the
        // next join or departure.
        if (participants(extractId) == 0)
            Stmt(s_.db_, "UPDATE star_extract SET end_ts = ? WHERE user_star_extract_id = ?").bind(1, t).bind(2, extractId).run();
    }
    Value block = payBlock(accountId, bundle, true);
    tx.commit();
    return block;
}

// Neither the power spent nor the star's stock is given back.
void StarStore::stop(int64_t accountId, int64_t extractId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    settle();
    const int64_t t = now();
    Extraction e;
    if (!loadExtraction(extractId, e)) throw BadInput("extraction " + std::to_string(extractId) + " is not known");
    const std::string which = "extraction " + std::to_string(extractId);
    if (!isMember(extractId, accountId))
        throw RefusedKey("[[popup_extract_not_member]]", "account " + std::to_string(accountId) + " is not in " + which);
    if (e.status != kStarsStatusRunning || e.end <= t) throw RefusedKey("[[popup_extract_ended]]", which + " has ended");
    // The player leaves with nothing; the others' end follows the fewer participants.
    Stmt(s_.db_, "DELETE FROM star_member WHERE user_star_extract_id = ? AND account_id = ?").bind(1, extractId).bind(2, accountId).run();
    // The member row must be gone by now, or the leaving player would still be counted.
    recomputeEnd(e, t);
    tx.commit();
}

// Pays the tutorial's lone or group reward, each once per account. The mark is written before the
// payment, and both stand or fall with the transaction.
Value StarStore::completeTutorial(int64_t accountId, int group) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    Stmt done(s_.db_, "SELECT 1 FROM star_tutorial WHERE account_id = ? AND grp = ?");
    done.bind(1, accountId).bind(2, group);
    if (done.step())
        throw RefusedKey("[[popup_reward_claimed]]", "account " + std::to_string(accountId) + " was paid the constellation tutorial's " +
                                                         (group ? "group" : "lone") + " reward before");
    Stmt(s_.db_, "INSERT INTO star_tutorial (account_id, grp) VALUES (?, ?)").bind(1, accountId).bind(2, group).run();
    const Value bundle = starcontent::tutorialRewards()[group ? "group" : "self"]["reward"];
    Value items = Value::array(), heroes = Value::array();
    s_.pay(accountId, bundle, items, heroes);
    tx.commit();
    return bundle;
}

// Judges the claim by the same rows the client is shown, so list and claim cannot follow different
// rules.
Value StarStore::claimDaily(int64_t accountId, int missionId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    const int64_t day = dayOf(now());
    // Kept in a local variable because `row` points into it until the reward is paid.
    const Value list = dailyList(accountId);
    const Value* row = nullptr;
    for (const auto& m : list)
        if (m["mission_id"] == missionId) row = &m;
    if (!row) throw RefusedKey("[[popup_achievement_not_found]]", "daily mission " + std::to_string(missionId) + " is not known");
    // Tested before completion, since a claimed mission normally still counts as completed and
    // deserves the more exact refusal.
    if ((*row)["claimed"] == 1) throw RefusedKey("[[popup_reward_claimed]]", "daily mission " + std::to_string(missionId) + " was claimed today");
    if ((*row)["completed"] != 1) throw RefusedKey("[[popup_task_not_done]]", "daily mission " + std::to_string(missionId) + " is not done");
    markClaimed(accountId, "daily", missionId, day);
    Value block = payBlock(accountId, (*row)["reward"], false);
    tx.commit();
    return block;
}

// There is one bonus, with id 1, and it can be claimed once: the period is 0, not a day.
Value StarStore::claimPaymentBonus(int64_t accountId, int bonusId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    if (bonusId != 1) throw RefusedKey("[[popup_achievement_not_found]]", "payment bonus " + std::to_string(bonusId) + " is not known");
    if (claimed(accountId, "payment", 1, 0)) throw RefusedKey("[[popup_reward_claimed]]", "payment bonus 1 was claimed");
    markClaimed(accountId, "payment", 1, 0);
    Value block = payBlock(accountId, paymentBonusList(accountId)[0]["reward"], false);
    tx.commit();
    return block;
}

// Looks through achievements and newbie steps alike. It reads only the content and takes no lock.
bool StarStore::isChainStep(int achievementId) {
    for (const auto& s : starcontent::achievementSteps())
        if (s.achievementId == achievementId) return true;
    for (const auto& s : starcontent::newbieSteps())
        if (s.achievementId == achievementId) return true;
    return false;
}

// The same path as for one achievement, but over the newbie steps and under their own claim kind.
Value StarStore::claimNewbie(int64_t accountId, int achievementId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    const ChainStepRow* step = nullptr;
    for (const auto& s : starcontent::newbieSteps())
        if (s.achievementId == achievementId) step = &s;
    const std::string which = "newbie mission " + std::to_string(achievementId);
    if (!step) throw RefusedKey("[[popup_achievement_not_found]]", which + " is not known");
    const Value row = chainRow(accountId, *step, true);
    if (row["claimed"] == 1) throw RefusedKey("[[popup_reward_claimed]]", which + " was claimed");
    // "unlocked" covers both conditions: the step before was claimed and the count is reached.
    if (row["unlocked"] != 1) throw RefusedKey("[[popup_task_not_done]]", which + " is not done");
    markClaimed(accountId, "newbie", achievementId, 0);
    Value block = payBlock(accountId, row["reward"], false);
    tx.commit();
    return block;
}

// Claims several steps, all or none. They are handled in the given order, and each claim counts
// for the next: of two steps in one chain the earlier must come first, or the later is refused and
// everything is rolled back. A repeated id is refused as claimed already.
Value StarStore::claimAchievements(int64_t accountId, const std::vector<int32_t>& ids) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    Value results = Value::object();
    const auto& all = starcontent::achievementSteps();
    for (int32_t id : ids) {
        const ChainStepRow* step = nullptr;
        for (const auto& s : all)
            if (s.achievementId == id) step = &s;
        const std::string which = "achievement " + std::to_string(id);
        if (!step) throw RefusedKey("[[popup_achievement_not_found]]", which + " is not known");
        const Value row = chainRow(accountId, *step, false);
        if (row["claimed"] == 1) throw RefusedKey("[[popup_reward_claimed]]", which + " was claimed");
        if (row["unlocked"] != 1) throw RefusedKey("[[popup_achievement_locked]]", which + " is not reached");
        markClaimed(accountId, "achievement", id, 0);
        Value entry{{"reward", payBlock(accountId, row["reward"], false)}, {"next", nullptr}};
        // The chain's next step slides in where the claimed one was.
        bool after = false;
        // Finds the next row of the same chain after the claimed one. The claim is already marked,
        // so this row can show as unlocked at once. After the last step "next" stays null.
        for (const auto& s : all) {
            if (after && s.chain == step->chain) {
                entry["next"] = chainRow(accountId, s, false);
                break;
            }
            if (s.achievementId == id) after = true;
        }
        results[std::to_string(id)] = entry;
    }
    tx.commit();
    return results;
}

StarStore::LoginBonusContent StarStore::packLoginBonusContent() {
    return {starcontent::loginBonusList(), ContentPack::settingInt("user_max_energy", 0), ContentPack::itemRows()};
}

// Replaces the bonus list, energy cap and item rows together. The lock matters because
// claimLoginBonus() holds references into the list while it runs.
void StarStore::useLoginBonusContent(LoginBonusContent content) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    loginBonus_ = std::move(content);
}

// An unknown item gives type 0, so claimLoginBonus() does not take it for a hero chest.
int StarStore::itemType(int itemId) const {
    for (const auto& row : loginBonus_.items)
        if (row.value("item_id", 0) == itemId) return row.value("type", 0);
    return 0;
}

// Hands out the next login bonus once its interval has passed since the last claim. A reward that
// does not fit the hero or energy limit is refused before anything is written, so the same bonus
// can be claimed later.
Value StarStore::claimLoginBonus(int64_t accountId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    const Value info = loginBonusInfo(accountId);
    const Value& list = loginBonus_.list;
    const int64_t last = info["last_claim_id"].get<int64_t>();
    // Starts over after the last bonus. With a list of 30, a last claim of 0 leads to 1, 29 to 30,
    // and 30 back to 1; an id beyond the list, left from a longer one, leads to 1 as well.
    const int64_t next = last >= 1 && last < static_cast<int64_t>(list.size()) ? last + 1 : 1;
    // The list is looked up by the number as text, so its keys must run from "1" to its size
    // without gaps.
    const Value& entry = list[std::to_string(next)];
    const int64_t due = info["last_claim_ts"].get<int64_t>() + entry["interval"].get<int64_t>();
    const int64_t t = now();
    if (t < due)
        throw RefusedKey("[[popup_login_bonus_not_due]]", "login bonus " + std::to_string(next) + " is due in " +
                                                              std::to_string(due - t) + " seconds");
    const Value& reward = entry["reward"];
    const Value user = s_.profile(accountId);
    // New heroes: the reward's own, or a hero chest's (the first item, as the client checks).
    int64_t newHeroes = -1;
    if (reward.contains("hero")) {
        newHeroes = static_cast<int64_t>(reward["hero"].size());
    } else if (reward.contains("item") && reward["item"].is_object() && !reward["item"].empty()) {
        const auto first = reward["item"].begin();
        int itemId = 0;
        const auto& key = first.key();
        // A key that is no number leaves itemId at 0.
        std::from_chars(key.data(), key.data() + key.size(), itemId);
        if (itemType(itemId) == 3 && first.value().is_number_integer()) newHeroes = first.value().get<int64_t>();
    }
    // -1 means that the reward brings no heroes and the limit does not matter.
    if (newHeroes >= 0) {
        Stmt q(s_.db_, "SELECT COUNT(*) FROM hero WHERE account_id = ?");
        q.bind(1, accountId);
        q.step();
        // Filling the last place is allowed: with a limit of 50 and 49 heroes, one new hero passes
        // and two are refused.
        if (q.integer(0, "count") + newHeroes > user.value("hero_limit", int64_t{0}))
            throw RefusedKey("[[popup_add_hero_limit_confirm]]", "login bonus " + std::to_string(next) + " passes the hero limit");
    } else if (reward.contains("energy")) {
        const int64_t cap = loginBonus_.maxEnergy;
        // The bonus is refused rather than cut down to the cap; reaching the cap exactly is
        // allowed.
        if (user.value("energy", int64_t{0}) + reward["energy"].get<int64_t>() > cap)
            throw RefusedKey("[[popup_energy_limit]]", "login bonus " + std::to_string(next) + " passes the energy cap");
    }
    // Moves the position and restarts the wait in the same transaction as the payment, so a failed
    // payment does not use up the bonus.
    Stmt(s_.db_,
         "INSERT INTO daily_login_bonus (account_id, last_claim_id, last_claim_ts) VALUES (?, ?, ?) "
         "ON CONFLICT (account_id) DO UPDATE SET last_claim_id = excluded.last_claim_id, last_claim_ts = excluded.last_claim_ts")
        .bind(1, accountId)
        .bind(2, next)
        .bind(3, t)
        .run();
    Value block = payBlock(accountId, reward, false);
    tx.commit();
    return block;
}

// Makes one draw for today, free the first time and paid after that, and keeps the run of days.
Value StarStore::luckyDraw(int64_t accountId, const std::string& drawDate) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    const int64_t today = dayOf(now());
    const Value ul = luckyDrawInfo(accountId);
    // A client still showing yesterday's draw is refused before anything is charged or counted.
    if (drawDate != ul["draw_date"].get<std::string>())
        throw RefusedKey("[[popup_draw_stale]]", "draw date " + drawDate + " is not today's " + ul["draw_date"].get<std::string>());
    const int64_t count = ul["today_draw_count"].get<int64_t>();
    if (count >= starcontent::kLuckyDrawMaxCount) throw RefusedKey("[[popup_draw_limit]]", "no draws left today");
    if (count > 0) spendCredit(accountId, starcontent::kLuckyDrawPrice);
    int64_t consecutive = ul["consecutive_day"].get<int64_t>();
    // Only the first draw of a day moves the run on. The row is read again because its day tells a
    // run that goes on from a new one: after a draw yesterday with a run of 2 the result is 3, and
    // after a gap or with no row it is 1.
    if (count == 0) {
        Stmt q(s_.db_, "SELECT draw_day FROM daily_lucky_draw WHERE account_id = ?");
        q.bind(1, accountId);
        consecutive = q.step() && q.integer(0, "draw day") == today - 1 ? consecutive + 1 : 1;
    }
    Stmt(s_.db_,
         "INSERT INTO daily_lucky_draw (account_id, draw_day, today_count, consecutive_day) VALUES (?, ?, ?, ?) "
         "ON CONFLICT (account_id) DO UPDATE SET draw_day = excluded.draw_day, today_count = excluded.today_count, "
         "consecutive_day = excluded.consecutive_day")
        .bind(1, accountId)
        .bind(2, today)
        .bind(3, count + 1)
        .bind(4, consecutive)
        .run();
    const Value& prizes = starcontent::luckyDrawRewards();
    // The number of draws already made today goes into the draw, so each draw of a day has its own
    // result, and one that was rolled back comes out the same when repeated.
    const uint32_t index = draw(static_cast<uint32_t>(accountId), static_cast<uint32_t>(today), static_cast<uint32_t>(count),
                                static_cast<uint32_t>(prizes.size()));
    // The third and seventh days in a row multiply the prize.
    int multiple = consecutive == 3 ? 2 : consecutive == 7 ? 3 : 1;
    // A copy, since the multiplier must not change the shared prize list.
    Value bundle = prizes[index];
    // Multiplies amounts at the top level and one level down. Times 2, {"coin": 100, "item": {"5":
    // 1}} becomes {"coin": 200, "item": {"5": 2}}: the amounts change and the item ids, being
    // keys, do not.
    for (auto it = bundle.begin(); it != bundle.end(); ++it) {
        if (it.value().is_number_integer()) it.value() = it.value().get<int64_t>() * multiple;
        else if (it.value().is_object())
            for (auto i = it.value().begin(); i != it.value().end(); ++i) i.value() = i.value().get<int64_t>() * multiple;
    }
    Value out = Value::object();
    out["today_draw_count"] = count + 1;
    // Left out after the last draw of the day, as in luckyDrawInfo().
    if (count + 1 < starcontent::kLuckyDrawMaxCount) out["next_requirement"] = Value{{"credit", starcontent::kLuckyDrawPrice}};
    // The position in the prize list; "reward" beside it holds the amounts after multiplying,
    // which can differ from the list.
    out["reward_index"] = index;
    out["reward"] = payBlock(accountId, bundle, true);
    out["reward_asset"] = starcontent::luckyDrawAssets()[index];
    tx.commit();
    return out;
}

// Pays the current side mission when all its tasks are done and sets up the next one.
Value StarStore::claimSideMission(int64_t accountId) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    const Value ux = sideMissionInfo(accountId);
    const int64_t t = now();
    if (t < ux["assign_ts"].get<int64_t>())
        throw RefusedKey("[[popup_side_mission_waiting]]", "the next side mission is assigned at " + ux["assign_ts"].dump());
    // The progress is capped at the step, so a smaller value means an unfinished task.
    for (const auto& task : ux["task_list"])
        if (task["progress"].get<int64_t>() < task["step"].get<int64_t>())
            throw RefusedKey("[[popup_side_mission_not_done]]", "side mission " + ux["count"].dump() + " has a sub-task left");
    // The next mission gets its number now but begins after the wait. Requests served before then
    // do not count for it, and a fresh free refresh comes with it.
    Stmt(s_.db_, "UPDATE daily_side_mission SET seq = seq + 1, assign_ts = ?, refresh = 1 WHERE account_id = ?")
        .bind(1, t + starcontent::kSideMissionWait)
        .bind(2, accountId)
        .run();
    Value block = payBlock(accountId, ux["reward"], false);
    tx.commit();
    return block;
}

// Ends the wait for the next side mission, with the free refresh for type 1 and for credit
// otherwise. The mission's number stays, as claimSideMission() has already moved it on.
void StarStore::nextSideMission(int64_t accountId, int type) {
    std::lock_guard<std::mutex> lock(s_.mutex_);
    Transaction tx(s_.db_);
    const Value ux = sideMissionInfo(accountId);
    const int64_t t = now();
    // An assigned mission cannot be skipped or started over this way.
    if (t >= ux["assign_ts"].get<int64_t>())
        throw RefusedKey("[[popup_side_mission_waiting]]", "side mission " + ux["count"].dump() + " is already assigned");
    if (type == 1) {
        if (ux["refresh"] != 1) throw RefusedKey("[[popup_side_mission_waiting]]", "the free refresh was used");
        // Counting starts at this moment. refresh stays 0 until the next claim sets it back to 1.
        Stmt(s_.db_, "UPDATE daily_side_mission SET assign_ts = ?, refresh = 0 WHERE account_id = ?").bind(1, t).bind(2, accountId).run();
    } else {
        // Charged first; too little credit throws and leaves the wait as it was. The free refresh
        // is not used up by paying.
        spendCredit(accountId, starcontent::kSideMissionImmediatePrice);
        Stmt(s_.db_, "UPDATE daily_side_mission SET assign_ts = ? WHERE account_id = ?").bind(1, t).bind(2, accountId).run();
    }
    tx.commit();
}

}  // namespace qbserver
