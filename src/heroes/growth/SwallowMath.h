#pragma once
// The swallow rules the tabs and the hero panel share, apart from any widget: reading a
// swallow row's requirement in its JSON order, placing its nodes in the material slots,
// pre-selecting owned heroes, the request's material order and the skill gain of a swallow.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class HeroData;
class HeroSwallowData;
class UserHero;

namespace SwallowMath {

// A swallow row's requirement: the required heroes with quantities in the JSON text's
// order, and the quantity of group materials. `feedable` is false when the text is no JSON
// object or its "hero" entry is no object (logged): such a row cannot be met.
struct Requirement {
    std::vector<std::pair<int, int>> heroes;
    int groupQty = 0;
    bool feedable = true;
};
Requirement readRequirement(const HeroSwallowData& row);

// The first row, in table order, of the rarity whose swallow_count is nextCount; none at
// the last swallow count.
std::shared_ptr<HeroSwallowData> findRow(const std::vector<std::shared_ptr<HeroSwallowData>>& rows, int rarity,
                                         int nextCount);

// One requirement node: the slot it sits in, the hero it shows, how many it needs, and
// whether it is the group node (which shows the target's own kind).
struct NodePlan {
    int slot = 0;
    int heroId = 0;
    int qty = 0;
    bool group = false;
};
// Hero entries take slots 0, 1, ... in order (an entry whose hero has no row keeps its slot
// empty and makes the requirement unfeedable, logged); the group node takes the next slot
// when there is one. Entries beyond the slots are dropped.
std::vector<NodePlan> planNodes(const Requirement& req, int slotCount, int targetHeroId,
                                const std::function<bool(int heroId)>& heroExists, bool* feedable = nullptr);

// What pre-selection sees of a node.
struct PreselectNode {
    int heroId = 0;
    int totalCount = 0;
    int race = 0;
};
// For each node, in order, the owned heroes it starts with: only nodes of races 17-19,
// only heroes of the node's kind that are not locked, not the target, not in a team and
// not taken by an earlier node, the first totalCount in owned order.
std::vector<std::vector<std::shared_ptr<UserHero>>> preselect(const std::vector<PreselectNode>& nodes,
                                                              const std::vector<std::shared_ptr<UserHero>>& owned,
                                                              int32_t targetId, const std::vector<int32_t>& teamIds);

// A node is met with exactly its totalCount (at least 1) heroes chosen.
bool isFulfilled(int totalCount, size_t chosen);

// The request's material ids: node order, choice order within a node; none as soon as a
// node is not met.
std::optional<std::vector<int32_t>> requestIds(const std::vector<std::pair<int, std::vector<int32_t>>>& nodes);

// The active-skill experience one swallow brings: max_level_exp / 20 in single precision,
// rounded half to even (50 gives 2, 30 gives 2, 10 gives 0, 1000 gives 50).
int gainPerSwallow(int maxLevelExp);

// ---- the former tab, where materials are chosen freely

// At most this many materials, and never more than there are slots to show them.
constexpr int kFormerMaxMaterials = 10;
int formerSelectionLimit(int slotCount);

// A material qualifies when its group is one the target accepts, or its race is 17, or its
// active skill shares the target's skill group (only when the target has a skill row).
bool formerQualifies(const UserHero& material, const std::vector<int>& targetGroups, std::optional<int> targetSkillGroup,
                     std::optional<int> materialSkillGroup);

// What the chosen materials add up to.
struct FormerSums {
    int hp = 0, attack = 0, critical = 0, cost = 0, skillExp = 0;
    float criticalChance = 0;
};
// skillGroupOf gives a material's active skill group, none without a skill row.
FormerSums formerSums(const std::vector<std::shared_ptr<UserHero>>& materials, const std::vector<int>& targetGroups,
                      std::optional<int> targetSkillGroup,
                      const std::function<std::optional<int>(const UserHero&)>& skillGroupOf);

// The critical chance gain shown: capped by the room below the maximum, a room above 0 and
// at most 0.01 showing as 0.01.
float formerShownChanceGain(float current, float maximum, float chanceSum);
// "MAX" once supplement + bonus reaches the maximum absorbed (a maximum of 0 is taken as
// none), "+{sum}" above 0, else empty.
std::string formerAbsorbText(int supplement, float bonus, int maxAbsorb);

}  // namespace SwallowMath
