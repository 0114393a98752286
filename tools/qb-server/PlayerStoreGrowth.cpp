// The player store's hero growth: level-up with coins, evolution, merge and swallow.
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>

#include "PlayerStore.h"
#include "PlayerStoreSql.h"

namespace qbserver {

namespace {

// A kind's stats at a level: a tenth of the first level's more per level (as addHero gives them).
int64_t growthStatAt(int base, int64_t level) { return static_cast<int64_t>(base * (1.0 + 0.1 * static_cast<double>(level - 1))); }

// Experience needed to go from this level to the next, read from the table at the index of the
// level itself. Zero means the hero can rise no further: with a table of 4 entries, levels 1 to 3
// read their entries, while level 4 and anything below 1 give 0. The callers use that zero as
// their test for the top level.
int growthLevelExp(const GrowthRules& rules, int64_t level) {
    if (level < 1 || level >= static_cast<int64_t>(rules.heroLevelExp.size())) return 0;
    return rules.heroLevelExp[static_cast<size_t>(level)];
}

}  // namespace

// Checks ownership and returns the hero's kind in one query. An unknown hero and another player's
// hero are refused with the same message. Like the other helpers here it takes no lock and opens
// no transaction; the calling method holds both.
int64_t PlayerStore::heroOwnedKind(int64_t accountId, int64_t userHeroId) {
    Stmt h(db_, "SELECT account_id, hero_id FROM hero WHERE user_hero_id = ?");
    h.bind(1, userHeroId);
    if (!h.step() || h.integer(0, "hero owner") != accountId)
        throw RefusedKey("[[popup_hero_not_found]]", "hero " + std::to_string(userHeroId) + " is not yours");
    return h.integer(1, "hero kind");
}

// Reads the balance before subtracting, so a short balance is refused with nothing written; a
// balance equal to the cost passes and leaves 0. The read and the update belong together only
// because the caller holds the mutex and an open transaction.
void PlayerStore::takeCoins(int64_t accountId, int64_t coins) {
    Stmt c(db_, "SELECT coin FROM profile WHERE account_id = ?");
    c.bind(1, accountId);
    if (!c.step()) throw CorruptRecord("account " + std::to_string(accountId) + " has no profile");
    if (c.integer(0, "coin") < coins)
        throw RefusedKey("[[popup_not_enough_coin]]", "it costs " + std::to_string(coins) + " coins, the player has " +
                                                           std::to_string(c.integer(0, "coin")));
    Stmt(db_, "UPDATE profile SET coin = coin - ? WHERE account_id = ?").bind(1, coins).bind(2, accountId).run();
}

// Takes the items one by one, so a refusal on a later item comes after earlier ones were already
// taken. Callers must therefore run this inside a transaction that they commit only at the end.
void PlayerStore::takeItems(int64_t accountId, const std::vector<std::pair<int, int>>& items) {
    for (auto [itemId, count] : items) {
        Stmt have(db_, "SELECT qty FROM item WHERE account_id = ? AND item_id = ?");
        have.bind(1, accountId).bind(2, itemId);
        // No row for the item counts as owning none of it.
        const int64_t owned = have.step() ? have.integer(0, "item quantity") : 0;
        if (owned < count)
            throw RefusedKey("[[popup_not_enough_item]]", "it takes " + std::to_string(count) + " of item " + std::to_string(itemId) +
                                                               ", the player has " + std::to_string(owned));
        addItem(accountId, itemId, -count);
    }
}

// Decides whether the named heroes may be used up, and changes nothing itself. Each must be named
// once, differ from the target, belong to the player, be unlocked and stand in no team. It has to
// run before any material is deleted.
void PlayerStore::checkMaterials(int64_t accountId, int64_t target, const std::vector<int32_t>& materials) {
    if (materials.empty()) throw BadInput("no material hero is named");
    std::set<int32_t> seen;
    for (int32_t id : materials) {
        if (!seen.insert(id).second) throw RefusedKey("[[popup_hero_twice]]", "hero " + std::to_string(id) + " is named twice");
        if (id == target) throw RefusedKey("[[popup_hero_is_target]]", "hero " + std::to_string(id) + " cannot feed itself");
        // Called for its refusal only; the kind is not needed here. It also proves that the row
        // exists, which the lock query below relies on when it reads without testing the step.
        heroOwnedKind(accountId, id);
        Stmt lock(db_, "SELECT locked FROM hero WHERE user_hero_id = ?");
        lock.bind(1, id);
        lock.step();
        if (lock.integer(0, "hero lock") == 1) throw RefusedKey("[[popup_hero_locked]]", "hero " + std::to_string(id) + " is locked");
        // One match in any of the four places of any of the player's teams is enough to refuse, so
        // no team is left pointing at a deleted hero.
        Stmt team(db_,
                  "SELECT 1 FROM team WHERE account_id = ? AND (leader = ? OR member_1 = ? OR member_2 = ? OR member_3 = ?)");
        team.bind(1, accountId).bind(2, id).bind(3, id).bind(4, id).bind(5, id);
        if (team.step()) throw RefusedKey("[[popup_hero_in_team]]", "hero " + std::to_string(id) + " is in a team");
    }
}

// Turns coins into experience and experience into levels, then returns the hero's new record. The
// mutex is not recursive, so nothing called from here may lock it again.
Value PlayerStore::upgradeHero(int64_t accountId, const GrowthRules& rules, int64_t userHeroId, int units, int level, int exp) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    const int64_t kind = heroOwnedKind(accountId, userHeroId);
    Stmt h(db_, "SELECT level, exp FROM hero WHERE user_hero_id = ?");
    h.bind(1, userHeroId);
    h.step();
    const int64_t storedLevel = h.integer(0, "hero level"), storedExp = h.integer(1, "hero exp");
    // The client sends the level and experience it last had confirmed: another means a lost reply.
    if (storedLevel != level || storedExp != exp)
        throw RefusedKey("[[popup_hero_record_stale]]", "hero " + std::to_string(userHeroId) + " is at level " +
                                                             std::to_string(storedLevel) + " with " + std::to_string(storedExp) +
                                                             " exp, not level " + std::to_string(level) + " with " + std::to_string(exp));
    // Tested before the coins are taken, so a hero already at the top is never charged.
    if (growthLevelExp(rules, storedLevel) == 0)
        throw RefusedKey("[[popup_hero_max_level]]", "hero " + std::to_string(userHeroId) + " is at its top level");
    takeCoins(accountId, static_cast<int64_t>(units) * rules.coinPerUnit);
    // Experience follows from the coins spent: 3 units at 100 coins each and 2 experience per coin
    // cost 300 coins and give 600. The cast comes first so that the product is worked out in 64
    // bits.
    int64_t newLevel = storedLevel, newExp = storedExp + static_cast<int64_t>(units) * rules.coinPerUnit * rules.expPerCoin;
    // One payment can carry the hero through several levels. If level 1 needs 100 and level 2
    // needs 150, then 270 experience at level 1 leaves 170 at level 2, then 20 at level 3. The
    // test for a positive need stops the loop at the top level, where the need is 0 and would
    // otherwise be met forever.
    while (growthLevelExp(rules, newLevel) > 0 && newExp >= growthLevelExp(rules, newLevel)) {
        newExp -= growthLevelExp(rules, newLevel);
        ++newLevel;
    }
    // Experience left over at the top level is dropped, as there is no next level for it to count
    // towards.
    if (growthLevelExp(rules, newLevel) == 0) newExp = 0;
    // Each gain is the difference of two rounded-down stats, so repeated upgrades add up to the
    // same total as one big one. A base of 15 gives 15, 16 and 18 at levels 1 to 3: gains of 1 and
    // 2, or 3 at once. For a kind without stats only level and experience change.
    const StartHero* k = heroKind(static_cast<int>(kind));
    if (k) {
        // The stats grow by the level's share; what swallowing added stays.
        Stmt(db_, "UPDATE hero SET attack = attack + ?, hp = hp + ?, critical = critical + ? WHERE user_hero_id = ?")
            .bind(1, growthStatAt(k->attack, newLevel) - growthStatAt(k->attack, storedLevel))
            .bind(2, growthStatAt(k->hp, newLevel) - growthStatAt(k->hp, storedLevel))
            .bind(3, growthStatAt(k->critical, newLevel) - growthStatAt(k->critical, storedLevel))
            .bind(4, userHeroId)
            .run();
    }
    Stmt(db_, "UPDATE hero SET level = ?, exp = ? WHERE user_hero_id = ?").bind(1, newLevel).bind(2, newExp).bind(3, userHeroId).run();
    // Read after the updates and inside the same transaction, so the reply carries the new values.
    Value hero = heroRecord(userHeroId);
    tx.commit();
    return hero;
}

// Changes the hero's kind in place: the row keeps its id, level and experience, while the kind and
// its stats are replaced.
Value PlayerStore::evolveHero(int64_t accountId, const GrowthRules& rules, int64_t userHeroId, int evolveId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    // Points into the caller's rules, so those must stay unchanged during the call. If an id
    // occurs twice, the last row wins.
    const GrowthRow* row = nullptr;
    for (const auto& e : rules.evolutions)
        if (e.id == evolveId) row = &e;
    if (!row) throw RefusedKey("[[popup_evolve_not_found]]", "evolution " + std::to_string(evolveId) + " is not known");
    const int64_t kind = heroOwnedKind(accountId, userHeroId);
    if (kind != row->fromHero)
        throw RefusedKey("[[popup_evolve_not_found]]", "hero " + std::to_string(userHeroId) + " is of kind " + std::to_string(kind) +
                                                            ", evolution " + std::to_string(evolveId) + " takes kind " +
                                                            std::to_string(row->fromHero));
    takeCoins(accountId, row->coin);
    takeItems(accountId, row->items);
    const StartHero* into = heroKind(row->intoHero);
    // A fault in the rules rather than in the request, hence a different exception. It leaves
    // before the commit, as every refusal here does.
    if (!into) throw std::logic_error("evolution " + std::to_string(evolveId) + " makes a kind without stats");
    Stmt h(db_, "SELECT level FROM hero WHERE user_hero_id = ?");
    h.bind(1, userHeroId);
    h.step();
    // The new kind's stats are worked out at the level the hero already has: a base attack of 100
    // at level 5 becomes 140.
    const int64_t level = h.integer(0, "hero level");
    Stmt(db_, "UPDATE hero SET hero_id = ?, attack = ?, hp = ?, critical = ?, critical_chance = ? WHERE user_hero_id = ?")
        .bind(1, row->intoHero)
        .bind(2, growthStatAt(into->attack, level))
        .bind(3, growthStatAt(into->hp, level))
        .bind(4, growthStatAt(into->critical, level))
        .bind(5, into->criticalChance)
        .bind(6, userHeroId)
        .run();
    Value hero = heroRecord(userHeroId);
    tx.commit();
    return hero;
}

// Uses up a set of heroes and creates a new one of the row's kind.
Value PlayerStore::mergeHeroes(int64_t accountId, const GrowthRules& rules, int mergeId, const std::vector<int32_t>& materials) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    const GrowthRow* row = nullptr;
    for (const auto& m : rules.merges)
        if (m.id == mergeId) row = &m;
    if (!row) throw RefusedKey("[[popup_merge_not_found]]", "merge " + std::to_string(mergeId) + " is not known");
    // A merge has no target hero, so 0 is passed in its place. Refusing repeats here matters for
    // the count below, where one hero named twice would pass for two.
    checkMaterials(accountId, 0, materials);
    // The materials' kinds are exactly the row's.
    std::map<int, int> kinds, wanted;
    for (int32_t id : materials) ++kinds[static_cast<int>(heroOwnedKind(accountId, id))];
    // Rows for the same kind are added together, so 1 and 2 of a kind ask for 3. Comparing the two
    // maps ignores the order of the materials and refuses extra heroes as well as lacking ones.
    for (auto [k, n] : row->heroKinds) wanted[k] += n;
    if (kinds != wanted) throw RefusedKey("[[popup_merge_wrong_heroes]]", "the heroes given are not the ones merge " + std::to_string(mergeId) + " takes");
    takeCoins(accountId, row->coin);
    takeItems(accountId, row->items);
    for (int32_t id : materials) Stmt(db_, "DELETE FROM hero WHERE user_hero_id = ? AND account_id = ?").bind(1, id).bind(2, accountId).run();
    const StartHero* into = heroKind(row->intoHero);
    if (!into) throw std::logic_error("merge " + std::to_string(mergeId) + " makes a kind without stats");
    // The id that addHero returns is used to read back the new hero's record for the reply.
    Value hero = heroRecord(addHero(accountId, *into, 1));
    tx.commit();
    return hero;
}

// Feeds heroes to one that stays, which gains fixed amounts for each, whatever their kind or
// level.
Value PlayerStore::swallowHeroes(int64_t accountId, const GrowthRules& rules, int64_t userHeroId,
                                 const std::vector<int32_t>& materials) {
    std::lock_guard<std::mutex> lock(mutex_);
    Transaction tx(db_);
    heroOwnedKind(accountId, userHeroId);
    checkMaterials(accountId, userHeroId, materials);
    Stmt h(db_, "SELECT swallow_count FROM hero WHERE user_hero_id = ?");
    h.bind(1, userHeroId);
    h.step();
    const int64_t count = h.integer(0, "swallow count");
    const int64_t n = static_cast<int64_t>(materials.size());
    // The whole batch must fit under the limit; nothing is swallowed in part. With a limit of 10
    // and 8 already swallowed, two more pass and three are refused.
    if (count + n > rules.maxSwallowCount)
        throw RefusedKey("[[popup_swallow_full]]", "hero " + std::to_string(userHeroId) + " has swallowed " + std::to_string(count) +
                                                        " of at most " + std::to_string(rules.maxSwallowCount));
    takeCoins(accountId, rules.swallow.coin * n);
    takeItems(accountId, rules.swallow.items);
    // The materials go only after every check and both payments have passed.
    for (int32_t id : materials) Stmt(db_, "DELETE FROM hero WHERE user_hero_id = ? AND account_id = ?").bind(1, id).bind(2, accountId).run();
    // Each fed hero adds the kind's supplements (3 attack, 9 hit points, 1 critical, 10 skill exp).
    Stmt(db_,
         "UPDATE hero SET swallow_count = swallow_count + ?, attack = attack + 3 * ?, hp = hp + 9 * ?, critical = critical + ?, "
         "active_skill_exp = active_skill_exp + 10 * ? WHERE user_hero_id = ?")
        .bind(1, n)
        .bind(2, n)
        .bind(3, n)
        .bind(4, n)
        .bind(5, n)
        .bind(6, userHeroId)
        .run();
    Value hero = heroRecord(userHeroId);
    tx.commit();
    return hero;
}

}  // namespace qbserver
