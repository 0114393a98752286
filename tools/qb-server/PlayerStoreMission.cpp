// The player store's missions: games started and ended, continues, the turn-limit claim,
// map progress ("mp", "tp") and the per-map achievements ("ua", claims).
#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "PlayerStore.h"
#include "PlayerStoreSql.h"

namespace qbserver {

namespace {

// A game's state in the store.
constexpr int kMissionGameOpen = 0;
// These numbers are stored in the game table. startGame writes the open state as a literal 0 in
// its INSERT, so renumbering here alone would leave rows that endGame no longer takes for open.
constexpr int kMissionGameWon = 1;
constexpr int kMissionGameLost = 2;

// Adds one bundle's amounts into another (numbers summed, item stacks summed).
void missionAddBundle(Value& into, const Value& bundle) {
    // A bundle that is not an object, such as a null reward, adds nothing, so callers need not
    // test for it first.
    if (!bundle.is_object()) return;
    for (auto it = bundle.begin(); it != bundle.end(); ++it) {
        if (it.value().is_number_integer()) {
            // A key that is new to the sum starts from 0: coin 100 from one bundle and coin 50
            // from the next give coin 150.
            into[it.key()] = into.value(it.key(), int64_t{0}) + it.value().get<int64_t>();
        } else if (it.key() == "item" && it.value().is_object()) {
            // Indexing creates a null entry on first use. It has to become an object before
            // value() is called on it, because value() throws on a null.
            Value& items = into["item"];
            if (!items.is_object()) items = Value::object();
            for (auto i = it.value().begin(); i != it.value().end(); ++i)
                items[i.key()] = items.value(i.key(), int64_t{0}) + i.value().get<int64_t>();
        }
    }
}

bool missionContains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// A hero's block as the lender's hero of a game start shows it: the owner's own keys left out.
Value missionLentHero(Value hero) {
    // The hero comes in by value, so the keys leave this copy only. Erasing a key that is not
    // there does nothing.
    for (const char* key : {"user_hero_id", "exp", "active_skill_exp", "lock"}) hero.erase(key);
    return hero;
}

}  // namespace

// maps_ keeps bare pointers, so the caller's MapRule objects must outlive their use by the store.
// playerLevelExp is indexed by the level itself, which leaves its entry 0 unread.
void PlayerStore::setMissionRules(std::vector<const MapRule*> maps, std::vector<int> playerLevelExp) {
    std::lock_guard<std::mutex> lock(mutex_);
    maps_ = std::move(maps);
    playerLevelExp_ = std::move(playerLevelExp);
}

// Each pass adds amount and takes the given seconds. A zero or negative value in either one turns
// the refill off, as refillEnergy then returns at once.
void PlayerStore::setEnergyRefill(int amount, int64_t seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    energyRefillAmount_ = amount;
    energyRefillSeconds_ = seconds;
}

// The refill passes due since the last one, applied on every read and before every charge.
// energy_ts is the time of the last pass (or of the charge that took energy below its maximum).
void PlayerStore::refillEnergy(int64_t accountId) {
    // Takes no lock and opens no transaction: startGame and shopBuy call it with both in place.
    // The guard also keeps the division below from dividing by zero.
    if (energyRefillAmount_ <= 0 || energyRefillSeconds_ <= 0) return;
    Stmt p(db_, "SELECT energy, max_energy, energy_ts FROM profile WHERE account_id = ?");
    p.bind(1, accountId);
    if (!p.step()) return;
    const int64_t energy = p.integer(0, "energy"), max = p.integer(1, "max energy"), since = p.integer(2, "energy time");
    // A full stock leaves energy_ts as it is. That old time does no harm, because startGame sets
    // it to the present when a charge takes energy from a full stock.
    if (energy >= max) return;
    const int64_t now = clockNow();
    // A clock that stands still or has gone back gives no passes and leaves the stored time
    // untouched.
    if (now <= since) return;
    // Only whole passes count. With 2 energy per 300 seconds, energy 3, last pass at 1000 and now
    // 1700, two passes are due: energy becomes 7 and energy_ts 1600, so the 100 seconds left over
    // count towards the next pass.
    const int64_t passes = (now - since) / energyRefillSeconds_;
    if (passes == 0) return;
    const int64_t filled = std::min(max, energy + passes * energyRefillAmount_);
    Stmt(db_, "UPDATE profile SET energy = ?, energy_ts = ? WHERE account_id = ?")
        .bind(1, filled)
        .bind(2, since + passes * energyRefillSeconds_)
        .bind(3, accountId)
        .run();
}

// Returns what the given level takes to reach the next one, or 0 when there is no next one. With a
// table of four entries, levels 1 to 3 have a price and level 4 answers 0.
int PlayerStore::levelUpExp(int level) const {
    if (level < 1 || level >= static_cast<int>(playerLevelExp_.size())) return 0;
    return playerLevelExp_[static_cast<size_t>(level)];
}

// Pays the bundle and then turns experience into levels. It takes no lock and no transaction, so
// it has to run inside the caller's. The profile is read after pay, because the levels are
// reckoned from the total that pay leaves there.
void PlayerStore::payWithLevels(int64_t accountId, const Value& bundle, Value& changedItems, Value& newHeroes) {
    pay(accountId, bundle, changedItems, newHeroes);
    if (!bundle.contains("exp")) return;
    // The player's experience counts within the level: each level's row says what the next takes.
    Stmt p(db_, "SELECT level, exp FROM profile WHERE account_id = ?");
    p.bind(1, accountId);
    if (!p.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    int64_t level = p.integer(0, "level"), exp = p.integer(1, "exp");
    // One payment can pass several levels. If level 1 takes 100 and level 2 takes 120, a player at
    // level 1 with 250 goes to level 2 with 150 and then to level 3 with 30. The test for a price
    // above 0 also ends the loop at the top level.
    while (levelUpExp(static_cast<int>(level)) > 0 && exp >= levelUpExp(static_cast<int>(level))) {
        exp -= levelUpExp(static_cast<int>(level));
        ++level;
    }
    if (levelUpExp(static_cast<int>(level)) == 0) exp = 0;  // the top level keeps none
    Stmt(db_, "UPDATE profile SET level = ?, exp = ? WHERE account_id = ?").bind(1, level).bind(2, exp).bind(3, accountId).run();
}

// Throws on the first required map that has no progress row or is not marked completed. A map
// without requirements passes, and nothing is written.
void PlayerStore::requireCompleted(int64_t accountId, const MapRule& map) {
    for (int required : map.requiredMaps) {
        Stmt done(db_, "SELECT completed FROM map_progress WHERE account_id = ? AND map_id = ?");
        done.bind(1, accountId).bind(2, required);
        if (!done.step() || done.integer(0, "map completion") != 1)
            throw RefusedKey("[[popup_map_locked]]", "map " + std::to_string(map.mapId) + " needs map " + std::to_string(required) +
                                                          " completed first");
    }
}

// Checks team, lender, required maps, theme and energy in that order, then charges the energy and
// records the game. Each refusal throws before tx.commit() is reached, so the charge and the game
// row are kept together or not at all.
PlayerStore::GameStart PlayerStore::startGame(int64_t accountId, const MapRule& map, int64_t teamId, int64_t friendId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // The account is part of the condition, so another player's team is answered like one that
    // does not exist.
    Stmt team(db_, "SELECT leader, member_1, member_2, member_3 FROM team WHERE user_hero_team_id = ? AND account_id = ?");
    team.bind(1, teamId).bind(2, accountId);
    if (!team.step()) throw RefusedKey("[[popup_team_not_found]]", "team " + std::to_string(teamId) + " is not yours");
    GameStart out;
    out.userTeam = Value::object();
    const char* positions[] = {"leader", "member_1", "member_2", "member_3"};
    // Id 0 stands for an empty position. The reply still carries all four position keys, with null
    // where no hero stands.
    std::vector<int64_t> members(4, 0);
    for (int i = 0; i < 4; ++i)
        if (!team.isNull(i)) members[static_cast<size_t>(i)] = team.integer(i, "team member");
    if (members[0] == 0) throw RefusedKey("[[popup_team_not_found]]", "team " + std::to_string(teamId) + " has no leader");
    for (int i = 0; i < 4; ++i) out.userTeam[positions[i]] = members[static_cast<size_t>(i)] ? heroRecord(members[static_cast<size_t>(i)]) : Value();

    // The lender: a server-held player or a friend, with the leader of their default team.
    if (friendId > 0) {
        Stmt held(db_, "SELECT server_held FROM account WHERE account_id = ?");
        held.bind(1, friendId);
        if (!held.step()) throw RefusedKey("[[popup_friend_not_found]]", "the lender " + std::to_string(friendId) + " is not a player");
        const bool serverHeld = held.integer(0, "server held") == 1;
        // Relation 1 is the one that counts as a friend here. A server-held player may lend
        // without it, and a player can never be their own lender.
        const int relation = relationOf(accountId, friendId);
        if (friendId == accountId || (!serverHeld && relation != 1))
            throw RefusedKey("[[popup_friend_not_found]]", "the lender " + std::to_string(friendId) + " is neither a friend nor server-held");
        Stmt leader(db_, "SELECT leader FROM team WHERE account_id = ? AND is_default = 1");
        leader.bind(1, friendId);
        if (!leader.step() || leader.isNull(0))
            throw RefusedKey("[[popup_friend_not_found]]", "the lender " + std::to_string(friendId) + " has no leader hero");
        // The lent hero is read at the start of the game and goes into the reply only; the game
        // row keeps just the lender's id. With a friendId of 0 or less this block is skipped and
        // the team has no "friend" key.
        out.userTeam["friend"] = missionLentHero(heroRecord(leader.integer(0, "leader")));
        out.friendStatus = relation;
    }
    requireCompleted(accountId, map);
    // Maps of these two theme types also need a theme_open row for the player. A theme whose
    // expiry equals the present second is still open.
    if (map.themeType == 5 || map.themeType == 6) {
        Stmt open(db_, "SELECT expiry_ts FROM theme_open WHERE account_id = ? AND theme_id = ?");
        open.bind(1, accountId).bind(2, map.themeId);
        if (!open.step() || open.integer(0, "theme expiry") < clockNow())
            throw RefusedKey("[[popup_theme_locked]]", "theme " + std::to_string(map.themeId) + " is not open for this player");
    }
    // The refill comes first so that the player is judged by the energy due by now. The charge
    // below compares the energy before the deduction: at 10 of 10, a cost of 4 leaves 6 and starts
    // the clock now, while at 8 of 10 it leaves 4 and the running clock goes on.
    refillEnergy(accountId);
    Stmt energy(db_, "SELECT energy FROM profile WHERE account_id = ?");
    energy.bind(1, accountId);
    if (!energy.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    if (energy.integer(0, "energy") < map.energy)
        throw RefusedKey("[[popup_not_enough_energy]]", "map " + std::to_string(map.mapId) + " takes " + std::to_string(map.energy) +
                                                             " energy, the player has " + std::to_string(energy.integer(0, "energy")));
    // Spending from a full stock starts the refill clock.
    Stmt(db_,
         "UPDATE profile SET energy_ts = CASE WHEN energy >= max_energy THEN ? ELSE energy_ts END, energy = energy - ? "
         "WHERE account_id = ?")
        .bind(1, clockNow())
        .bind(2, map.energy)
        .bind(3, accountId)
        .run();
    // The status and the turn-limit flags start at 0, and so does the count of continues. endGame,
    // claimTurnLimit and continueGame change them later.
    Stmt(db_,
         "INSERT INTO game (account_id, map_id, team_id, friend_id, status, turn_limit_met, turn_claimed, continues, ts) "
         "VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?)")
        .bind(1, accountId)
        .bind(2, map.mapId)
        .bind(3, teamId)
        .bind(4, friendId)
        .bind(5, clockNow())
        .run();
    // SQLite keeps this id per connection, so it must be read before anything else inserts on db_.
    // The lock held since the top keeps other store calls from coming between.
    out.userGameId = sqlite3_last_insert_rowid(db_);
    tx.commit();
    return out;
}

namespace {

// A copy of the row as it was read. Later updates to the table do not show in it.
struct MissionGameRow {
    int64_t mapId = 0, teamId = 0;
    int status = 0;
    bool turnLimitMet = false, turnClaimed = false;
};

// Finds the game for endGame, continueGame and claimTurnLimit and checks its owner and map. The
// status is left to the caller, since a claim needs a won game and the other two an open one.
MissionGameRow missionGameOf(sqlite3* db, int64_t accountId, int64_t userGameId, int mapId) {
    Stmt g(db, "SELECT account_id, map_id, team_id, status, turn_limit_met, turn_claimed FROM game WHERE user_game_id = ?");
    g.bind(1, userGameId);
    // Another player's game answers as one that does not exist.
    if (!g.step() || g.integer(0, "game owner") != accountId)
        throw RefusedKey("[[popup_game_not_found]]", "game " + std::to_string(userGameId) + " is not yours");
    MissionGameRow row;
    row.mapId = g.integer(1, "game map");
    row.teamId = g.integer(2, "game team");
    row.status = static_cast<int>(g.integer(3, "game state"));
    row.turnLimitMet = g.integer(4, "game turn limit") == 1;
    row.turnClaimed = g.integer(5, "game turn claim") == 1;
    // Rewards and prices come from the MapRule the caller passes, so the game must belong to that
    // same map. Otherwise a game on one map could be settled by another map's rules.
    if (row.mapId != mapId)
        throw RefusedKey("[[popup_game_not_found]]", "game " + std::to_string(userGameId) + " is not on map " + std::to_string(mapId));
    return row;
}

}  // namespace

// Settles an open game. Both lists are checked before the outcome is looked at, so a lost game
// with a wrong district is refused too. A win pays the rewards, trains the team's heroes and
// records progress and achievements, all in one transaction.
PlayerStore::GameEnd PlayerStore::endGame(int64_t accountId, const MapRule& map, const GrowthRules& rules, int64_t userGameId,
                                          bool win, int turns, const std::vector<int32_t>& explored,
                                          const std::vector<int32_t>& chests) {
    (void)rules;
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    MissionGameRow game = missionGameOf(db_, accountId, userGameId, map.mapId);
    // Only an open game can end, so sending the same result twice cannot pay twice.
    if (game.status != kMissionGameOpen)
        throw RefusedKey("[[popup_game_already_ended]]", "game " + std::to_string(userGameId) + " has already ended");
    // Sets drop repeats: a report of districts 3, 3 and 5 pays district 3 once and district 5
    // once.
    std::set<int> seen, opened;
    for (int32_t d : explored) {
        if (!missionContains(map.districts, d))
            throw BadInput("district " + std::to_string(d) + " is not on map " + std::to_string(map.mapId));
        seen.insert(d);
    }
    for (int32_t c : chests) {
        if (!missionContains(map.chests, c))
            throw BadInput("district " + std::to_string(c) + " is no chest of map " + std::to_string(map.mapId));
        opened.insert(c);
    }
    GameEnd out;
    Value changedItems = Value::array(), heroes = Value::array();
    // A loss closes the game and pays nothing. turn_limit_met stays 0, and map progress and
    // achievements are not touched.
    if (!win) {
        Stmt(db_, "UPDATE game SET status = ? WHERE user_game_id = ?").bind(1, kMissionGameLost).bind(2, userGameId).run();
        out.rewardBlock = Value{{"reward", Value::object()}, {"user_info", profile(accountId)}};
        tx.commit();
        return out;
    }
    // The reward as the client reckons its run: the won fights' districts, the opened chests
    // and the map's own. A mission fights its battle route in the battle scene, where no
    // district walk shares the coin pool out, so the pool pays nothing.
    Value bundle = Value::object();
    // Rewards are keyed by the district number as text. A district without an entry simply adds
    // nothing.
    for (int d : seen)
        if (map.districtRewards.contains(std::to_string(d))) missionAddBundle(bundle, map.districtRewards[std::to_string(d)]);
    for (int c : opened)
        if (map.chestRewards.contains(std::to_string(c))) missionAddBundle(bundle, map.chestRewards[std::to_string(c)]);
    // Everything is summed before it is paid, so that levels are worked out once and the reply
    // shows one total.
    missionAddBundle(bundle, map.reward);
    payWithLevels(accountId, bundle, changedItems, heroes);

    // The used team's heroes gain their active skill's experience (levels by 50 x level, up to 5).
    Stmt team(db_, "SELECT leader, member_1, member_2, member_3 FROM team WHERE user_hero_team_id = ? AND account_id = ?");
    // The game stores only the team's id, so these are the members at the end of the game, not
    // those at its start. If the team is gone the list stays empty and no hero is trained.
    team.bind(1, game.teamId).bind(2, accountId);
    std::vector<int64_t> used;
    if (team.step())
        for (int i = 0; i < 4; ++i)
            if (!team.isNull(i)) used.push_back(team.integer(i, "team member"));
    for (int64_t hero : used) {
        Stmt h(db_, "SELECT active_skill_level, active_skill_exp FROM hero WHERE user_hero_id = ? AND account_id = ?");
        h.bind(1, hero).bind(2, accountId);
        if (!h.step()) continue;  // sold or fed since the start: nothing to raise
        // A hero at level 1 with 40 experience who gains 120 has 160: 50 goes for level 2 and 100
        // for level 3, and the last 10 stay, short of the 150 that level 4 takes.
        int64_t level = h.integer(0, "active skill level"), exp = h.integer(1, "active skill exp") + map.skillExp;
        while (level < 5 && exp >= 50 * level) {
            exp -= 50 * level;
            ++level;
        }
        // At the top level the surplus is dropped rather than saved.
        if (level >= 5) exp = 0;
        Stmt(db_, "UPDATE hero SET active_skill_level = ?, active_skill_exp = ? WHERE user_hero_id = ?")
            .bind(1, level)
            .bind(2, exp)
            .bind(3, hero)
            .run();
        // The record is read after the update so that the client sees the new level. These heroes
        // join the ones that the reward itself may have brought.
        heroes.push_back(heroRecord(hero));
    }

    int fights = 0;
    // Only districts with a fight count here. Any other explored district still pays its reward
    // but does not raise the exploration.
    for (int d : map.fights)
        if (seen.count(d)) ++fights;
    // Three of four fights give 0.75, and all four give exactly 1.0, which the achievement test
    // below relies on. A map without fights counts as fully explored, which also avoids dividing
    // by zero.
    const double exploration = map.fights.empty() ? 1.0 : static_cast<double>(fights) / static_cast<double>(map.fights.size());
    // Finishing on the limit itself still counts. A turn count of 0 or less never does.
    out.turnLimitMet = turns > 0 && turns <= map.turnLimit;
    Stmt(db_, "UPDATE game SET status = ?, turn_limit_met = ? WHERE user_game_id = ?")
        .bind(1, kMissionGameWon)
        .bind(2, out.turnLimitMet ? 1 : 0)
        .bind(3, userGameId)
        .run();
    // The best exploration is only ever raised.
    Stmt(db_,
         "INSERT INTO map_progress (account_id, map_id, exploration, completed) VALUES (?, ?, ?, 1) "
         "ON CONFLICT (account_id, map_id) DO UPDATE SET exploration = MAX(exploration, excluded.exploration), completed = 1")
        .bind(1, accountId)
        .bind(2, map.mapId)
        .bind(3, exploration)
        .run();
    // The exploration tested is that of this run, not the stored best one, so an Explored
    // achievement has to be earned in a single game.
    for (const auto& a : map.achievements) {
        const bool met = a.kind == AchievementRule::Win || (a.kind == AchievementRule::Explored && exploration >= 1.0) ||
                         (a.kind == AchievementRule::TurnLimit && out.turnLimitMet);
        if (!met) continue;
        // OR IGNORE leaves an existing row and its claimed flag alone, so winning again cannot
        // reopen a claimed reward. changes() is then 0, and completedAchievements counts only the
        // new ones.
        Stmt add(db_, "INSERT OR IGNORE INTO achievement (account_id, achievement_id, claimed) VALUES (?, ?, 0)");
        add.bind(1, accountId).bind(2, a.achievementId).run();
        out.completedAchievements += add.changes();
    }
    out.rewardBlock = Value{{"reward", bundle}, {"user_info", profile(accountId)}, {"user_item_list", changedItems},
                            {"user_hero_list", heroes}};
    tx.commit();
    return out;
}

// Charges the map's price in credits and counts the continue on the game row. The game stays open,
// so it can be continued again or ended afterwards.
void PlayerStore::continueGame(int64_t accountId, const MapRule& map, int64_t userGameId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    MissionGameRow game = missionGameOf(db_, accountId, userGameId, map.mapId);
    if (game.status != kMissionGameOpen)
        throw RefusedKey("[[popup_game_already_ended]]", "game " + std::to_string(userGameId) + " has already ended");
    // A price of 0 means that the map offers no continue, not that it is free.
    if (map.continueCredit <= 0) throw RefusedKey("[[popup_no_continue]]", "map " + std::to_string(map.mapId) + " has no continue");
    Stmt credit(db_, "SELECT credit FROM profile WHERE account_id = ?");
    credit.bind(1, accountId);
    if (!credit.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    if (credit.integer(0, "credit") < map.continueCredit)
        throw RefusedKey("[[popup_not_enough_credit]]", "a continue costs " + std::to_string(map.continueCredit) + " credits, the player has " +
                                                             std::to_string(credit.integer(0, "credit")));
    Stmt(db_, "UPDATE profile SET credit = credit - ? WHERE account_id = ?").bind(1, map.continueCredit).bind(2, accountId).run();
    Stmt(db_, "UPDATE game SET continues = continues + 1 WHERE user_game_id = ?").bind(1, userGameId).run();
    tx.commit();
}

// Pays one reward, picked by draw, for a game that was won within the turn limit. It can be
// claimed once per game, and the index goes back with the reward so that the caller knows which
// was drawn.
std::pair<int, Value> PlayerStore::claimTurnLimit(int64_t accountId, const MapRule& map, int64_t userGameId,
                                                  const std::function<int(int)>& draw) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    MissionGameRow game = missionGameOf(db_, accountId, userGameId, map.mapId);
    if (game.status != kMissionGameWon || !game.turnLimitMet)
        throw RefusedKey("[[popup_turn_limit_not_met]]", "game " + std::to_string(userGameId) + " did not win within the turn limit");
    if (game.turnClaimed)
        throw RefusedKey("[[popup_reward_claimed]]", "the turn-limit reward of game " + std::to_string(userGameId) + " has been claimed");
    if (!map.turnLimitRewards.is_array() || map.turnLimitRewards.empty())
        throw RefusedKey("[[popup_reward_claimed]]", "map " + std::to_string(map.mapId) + " has no turn-limit reward");
    // draw gets the number of rewards and must answer from 0 to one less: with three rewards, 0, 1
    // or 2. The lock is held while it runs, so it must not call a store method that takes mutex_.
    const int index = draw(static_cast<int>(map.turnLimitRewards.size()));
    const Value bundle = map.turnLimitRewards[static_cast<size_t>(index)];
    Value changedItems = Value::array(), heroes = Value::array();
    payWithLevels(accountId, bundle, changedItems, heroes);
    // The flag is set in the same transaction as the payment, so a reward is never kept without
    // being marked as claimed.
    Stmt(db_, "UPDATE game SET turn_claimed = 1 WHERE user_game_id = ?").bind(1, userGameId).run();
    Value block{{"reward", bundle}, {"user_info", profile(accountId)}, {"user_item_list", changedItems}, {"user_hero_list", heroes}};
    tx.commit();
    return {index, block};
}

// Takes no lock of its own, so maps_ and the connection are covered only when the caller holds
// mutex_. The same goes for mapProgress and themeProgress.
Value PlayerStore::mapAchievements(int64_t accountId) {
    Value ua = Value::object();
    for (const MapRule* map : maps_) {
        if (map->achievements.empty()) continue;
        Value list = Value::array();
        for (const auto& a : map->achievements) {
            Stmt s(db_, "SELECT claimed FROM achievement WHERE account_id = ? AND achievement_id = ?");
            s.bind(1, accountId).bind(2, a.achievementId);
            // The row's mere existence means unlocked, since endGame inserts it when the condition
            // is met. Its claimed column says whether the reward was taken.
            const bool unlocked = s.step();
            const bool claimed = unlocked && s.integer(0, "achievement claim") == 1;
            const std::string id = std::to_string(a.achievementId);
            list.push_back(Value{{"achievement_id", a.achievementId}, {"name", "[[achievement_" + id + "_name]]"},
                                 {"description", "[[achievement_" + id + "_description]]"}, {"step", 1},
                                 {"progress", unlocked ? 1 : 0}, {"unlocked", unlocked ? 1 : 0}, {"reward", a.reward},
                                 {"claimed", claimed ? 1 : 0}});
        }
        // The result is nested by theme and then by map, both as text: map 14 of theme 2 is found
        // under "2" and then "14".
        ua[std::to_string(map->themeId)][std::to_string(map->mapId)] = list;
    }
    return ua;
}

// Claims the whole list or none of it: an unknown, locked, claimed or repeated id throws before
// the commit, whatever was paid earlier in the loop.
Value PlayerStore::claimAchievements(int64_t accountId, const std::vector<int32_t>& ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    Value results = Value::object();
    std::set<int32_t> seen;
    for (int32_t id : ids) {
        if (!seen.insert(id).second) throw BadInput("achievement " + std::to_string(id) + " is named twice");
        // Points into a rule reached through maps_. setMissionRules needs the same lock to replace
        // that list, so it cannot change during the claim.
        const AchievementRule* rule = nullptr;
        for (const MapRule* map : maps_)
            for (const auto& a : map->achievements)
                if (a.achievementId == id) rule = &a;
        if (!rule) throw RefusedKey("[[popup_achievement_not_found]]", "achievement " + std::to_string(id) + " is not known");
        Stmt s(db_, "SELECT claimed FROM achievement WHERE account_id = ? AND achievement_id = ?");
        s.bind(1, accountId).bind(2, id);
        if (!s.step()) throw RefusedKey("[[popup_achievement_locked]]", "achievement " + std::to_string(id) + " is not reached yet");
        if (s.integer(0, "achievement claim") == 1)
            throw RefusedKey("[[popup_reward_claimed]]", "achievement " + std::to_string(id) + " has been claimed");
        Value changedItems = Value::array(), heroes = Value::array();
        // Each reward is paid by itself, so every entry of the result lists only its own changed
        // items and heroes.
        payWithLevels(accountId, rule->reward, changedItems, heroes);
        Stmt(db_, "UPDATE achievement SET claimed = 1 WHERE account_id = ? AND achievement_id = ?").bind(1, accountId).bind(2, id).run();
        results[std::to_string(id)] = Value{
            {"reward", Value{{"reward", rule->reward}, {"user_item_list", changedItems}, {"user_hero_list", heroes}}}, {"next", nullptr}};
    }
    tx.commit();
    return results;
}

// Lists the best exploration of each map, from 0 to 1. endGame writes these rows only on a win, so
// a map that was only lost does not appear.
Value PlayerStore::mapProgress(int64_t accountId) {
    Stmt m(db_, "SELECT map_id, exploration FROM map_progress WHERE account_id = ? ORDER BY map_id");
    m.bind(1, accountId);
    Value list = Value::array();
    while (m.step()) list.push_back(Value{{"map_id", m.integer(0, "map id")}, {"exploration", m.real(1, "map exploration")}});
    return list;
}

Value PlayerStore::themeProgress(int64_t accountId) {
    Stmt m(db_, "SELECT map_id FROM map_progress WHERE account_id = ? AND completed = 1 ORDER BY map_id");
    m.bind(1, accountId);
    std::vector<int64_t> done;
    while (m.step()) done.push_back(m.integer(0, "map id"));
    Value byTheme = Value::object();
    // Walking maps_ gives each map its theme. A completed map that is no longer among the rules is
    // left out, and a theme without a completed map gets no entry.
    for (const MapRule* map : maps_)
        if (std::find(done.begin(), done.end(), map->mapId) != done.end()) byTheme[std::to_string(map->themeId)].push_back(map->mapId);
    Value list = Value::array();
    // The theme ids served as text keys while grouping and are turned back into numbers for the
    // reply.
    for (auto it = byTheme.begin(); it != byTheme.end(); ++it) list.push_back(Value{{"theme_id", std::stoi(it.key())}, {"progress", it.value()}});
    return list;
}

}  // namespace qbserver
