/*
 * Works out the swallow rules as plain functions that keep no state between calls. A row chosen by
 * findRow goes through readRequirement, whose result planNodes turns into slots; preselect then
 * picks owned heroes for such nodes, and requestIds flattens the final choice into the ids to
 * send. Unusable requirement data is logged and carried on as feedable = false instead of being
 * thrown. The former* functions serve the tab with free choice and share nothing with that path.
 */
#include "heroes/growth/SwallowMath.h"

#include <algorithm>
#include <cmath>

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/StringFormat.h"
#include "foundation/Value.h"
#include "net/UserHero.h"

namespace SwallowMath {

namespace {

// Reads an integer, a fraction cut towards zero (2.9 gives 2) or a string that is a number to its
// last character. "12x" returns false but has already set out to 12, so callers must not use out
// after a failure.
bool swallowMathNumber(const Value& v, int& out) {
    if (v.is_number_integer()) {
        out = v.get<int>();
        return true;
    }
    if (v.is_number()) {
        out = static_cast<int>(v.get<double>());
        return true;
    }
    if (v.is_string()) {
        try {
            size_t used = 0;
            out = std::stoi(v.get<std::string>(), &used);
            return used == v.get<std::string>().size();
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

bool swallowMathRaceFeeds(int race) { return race >= 17 && race <= 19; }

}  // namespace

Requirement readRequirement(const HeroSwallowData& row) {
    Requirement out;
    const std::string context = "SwallowMath: the swallow row of rarity " + std::to_string(row.rarity) + " and count " +
                                std::to_string(row.swallow_count);
    Value req;
    try {
        req = Value::parse(row.requirement);
    } catch (const std::exception&) {
        DebugHelper::LogError(context + " has a requirement that is no JSON; it cannot be met");
        out.feedable = false;
        return out;
    }
    if (!req.is_object()) {
        DebugHelper::LogError(context + " has a requirement that is no object; it cannot be met");
        out.feedable = false;
        return out;
    }
    if (auto h = req.find("hero"); h != req.end()) {
        if (!h->is_object()) {
            DebugHelper::LogError(context + ": its \"hero\" requirement is no object; it cannot be met");
            out.feedable = false;
        } else {
            for (auto it = h->begin(); it != h->end(); ++it) {
                int id = 0, qty = 0;
                // JSON object keys are strings, so the hero id comes in through the string branch:
                // "12" becomes 12.
                Value key = it.key();
                if (!swallowMathNumber(key, id) || !swallowMathNumber(it.value(), qty)) {
                    DebugHelper::LogError(context + ": the hero entry \"" + it.key() + "\" is unreadable; it cannot be met");
                    out.feedable = false;
                    // The readable entries are still kept, so their nodes can be planned even
                    // though the row can no longer be fed.
                    continue;
                }
                out.heroes.emplace_back(id, qty);
            }
        }
    }
    if (auto g = req.find("swallow_require_group"); g != req.end() && !swallowMathNumber(*g, out.groupQty)) {
        DebugHelper::LogError(context + ": its group quantity is unreadable; it cannot be met");
        // A failed read may have left a partial number here, and planNodes would make a group node
        // from it.
        out.groupQty = 0;
        out.feedable = false;
    }
    return out;
}

std::shared_ptr<HeroSwallowData> findRow(const std::vector<std::shared_ptr<HeroSwallowData>>& rows, int rarity,
                                         int nextCount) {
    for (const auto& r : rows)
        if (r && r->rarity == rarity && r->swallow_count == nextCount) return r;
    return nullptr;
}

// Starts from the requirement's own feedable flag and can only lower it. Without a heroExists
// function, hero entries count as having no row and no group node is made.
std::vector<NodePlan> planNodes(const Requirement& req, int slotCount, int targetHeroId,
                                const std::function<bool(int)>& heroExists, bool* feedable) {
    std::vector<NodePlan> out;
    bool ok = req.feedable;
    int i = 0;
    for (const auto& [heroId, qty] : req.heroes) {
        if (i >= slotCount) break;
        if (heroExists && heroExists(heroId)) {
            out.push_back({i, heroId, qty, false});
        } else {
            DebugHelper::LogError("SwallowMath: the required hero " + std::to_string(heroId) +
                                  " has no row; no node for it, and the target cannot be fed");
            ok = false;
        }
        // Also counts an entry without a row, so later heroes keep their slots: if the second of
        // three is unknown, the nodes sit in slots 0 and 2.
        ++i;
    }
    if (req.groupQty >= 1 && i < slotCount && heroExists && heroExists(targetHeroId))
        out.push_back({i, targetHeroId, req.groupQty, true});
    if (feedable) *feedable = ok;
    return out;
}

// The result has one list per node at the same index, left empty for a node that is passed over.
// With owned copies 11, 12 and 13 of one hero and two nodes needing 2 and 1 of it, the first gets
// 11 and 12, the second 13.
std::vector<std::vector<std::shared_ptr<UserHero>>> preselect(const std::vector<PreselectNode>& nodes,
                                                              const std::vector<std::shared_ptr<UserHero>>& owned,
                                                              int32_t targetId, const std::vector<int32_t>& teamIds) {
    std::vector<std::vector<std::shared_ptr<UserHero>>> out(nodes.size());
    std::set<int32_t> excluded(teamIds.begin(), teamIds.end());
    excluded.insert(targetId);
    std::set<int32_t> taken;
    for (size_t n = 0; n < nodes.size(); ++n) {
        const PreselectNode& node = nodes[n];
        if (!swallowMathRaceFeeds(node.race) || node.totalCount < 1) continue;
        for (const auto& h : owned) {
            if (static_cast<int>(out[n].size()) >= node.totalCount) break;
            if (!h || h->heroId != node.heroId || h->locked || excluded.count(h->userHeroId) || taken.count(h->userHeroId))
                continue;
            out[n].push_back(h);
        }
        for (const auto& h : out[n]) taken.insert(h->userHeroId);
    }
    return out;
}

// The test for at least 1 comes first, because a negative total cast to size_t would become a huge
// number.
bool isFulfilled(int totalCount, size_t chosen) { return totalCount >= 1 && chosen == static_cast<size_t>(totalCount); }

// An empty node list gives an empty id list, not none.
std::optional<std::vector<int32_t>> requestIds(const std::vector<std::pair<int, std::vector<int32_t>>>& nodes) {
    std::vector<int32_t> out;
    for (const auto& [total, ids] : nodes) {
        if (!isFulfilled(total, ids.size())) return std::nullopt;
        out.insert(out.end(), ids.begin(), ids.end());
    }
    return out;
}

int gainPerSwallow(int maxLevelExp) {
    // nearbyint follows the current rounding mode, by default half to even; std::round would turn
    // 2.5 into 3 where this gives 2.
    return static_cast<int>(std::nearbyint(static_cast<float>(maxLevelExp) / 20.0f));
}

// 6 slots allow 6 materials, 14 allow 10, and a negative count allows none.
int formerSelectionLimit(int slotCount) { return std::clamp(slotCount, 0, kFormerMaxMaterials); }

// A material without its hero row never qualifies. Two missing skill groups do not count as a
// match; both must be present and equal.
bool formerQualifies(const UserHero& material, const std::vector<int>& targetGroups, std::optional<int> targetSkillGroup,
                     std::optional<int> materialSkillGroup) {
    const HeroData* row = material.heroData.get();
    if (!row) return false;
    if (std::find(targetGroups.begin(), targetGroups.end(), row->swallow_group) != targetGroups.end()) return true;
    if (row->race == 17) return true;
    return targetSkillGroup && materialSkillGroup && *targetSkillGroup == *materialSkillGroup;
}

// Stats and cost are added for each material that has a hero row, but skill experience needs a
// matching skill group and critical chance an accepted swallow group. A race 17 material outside
// both therefore adds stats and cost only.
FormerSums formerSums(const std::vector<std::shared_ptr<UserHero>>& materials, const std::vector<int>& targetGroups,
                      std::optional<int> targetSkillGroup,
                      const std::function<std::optional<int>(const UserHero&)>& skillGroupOf) {
    FormerSums out;
    for (const auto& m : materials) {
        const HeroData* row = m ? m->heroData.get() : nullptr;
        if (!row) continue;
        out.hp += row->supplement_hp;
        out.attack += row->supplement_attack;
        out.critical += row->supplement_critical;
        out.cost += row->swallow_cost;
        if (targetSkillGroup && skillGroupOf) {
            std::optional<int> g = skillGroupOf(*m);
            if (g && *g == *targetSkillGroup) out.skillExp += row->supplement_active_skill_exp;
        }
        if (std::find(targetGroups.begin(), targetGroups.end(), row->swallow_group) != targetGroups.end())
            out.criticalChance += m->criticalChance;
    }
    return out;
}

// With 0.3 now, a maximum of 0.5 and a sum of 0.4, the gain shown is the room of 0.2. A room of
// 0.004 shows as 0.01.
float formerShownChanceGain(float current, float maximum, float chanceSum) {
    if (current + chanceSum <= maximum) return chanceSum;
    const float room = maximum - current;
    return room > 0 && room <= 0.01f ? 0.01f : room;
}

// The maximum is tested first, so 30 + 5 against 35 gives "MAX", while against 0 it gives the sum
// with a plus sign.
std::string formerAbsorbText(int supplement, float bonus, int maxAbsorb) {
    const float sum = static_cast<float>(supplement) + bonus;
    if (maxAbsorb > 0 && sum >= static_cast<float>(maxAbsorb)) return "MAX";
    if (sum > 0) return "+" + StringFormat::format("{0}", sum);
    return "";
}

}  // namespace SwallowMath
