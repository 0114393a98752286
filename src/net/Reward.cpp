#include "net/Reward.h"

#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "net/ContentRows.h"

namespace {

const Value* find(const std::shared_ptr<Value>& dict, const std::string& key) {
    if (!dict || !dict->is_object()) return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &*it;
}

void requireObject(const Value& v, const std::string& key) {
    if (!v.is_object()) throw InvalidOperationException("Reward \"" + key + "\" is not a dictionary.");
}

void requireList(const Value& v, const std::string& key) {
    if (!v.is_array()) throw InvalidOperationException("Reward \"" + key + "\" is not a list.");
}

Value intSum(const Value& a, const Value& b) {
    // 64 bits: two 32-bit amounts never overflow; a later read reports a sum beyond 32 bits.
    return static_cast<int64_t>(ObjectExtensions::ToInt(a)) + static_cast<int64_t>(ObjectExtensions::ToInt(b));
}

}  // namespace

bool Reward::tryGetInt(const std::string& key, int32_t& amount) const {
    amount = 0;
    const Value* v = find(rewardDict, key);
    if (!v) return false;
    amount = ObjectExtensions::ToInt(*v);
    return true;
}

bool Reward::TryGetMergeHero(std::optional<Value>& mergeHeroList) const {
    mergeHeroList.reset();
    const Value* v = find(rewardDict, kMergeHero);
    if (!v) return false;
    if (v->is_array()) mergeHeroList = *v;
    return true;
}

bool Reward::TryGetHeroActiveSkill(std::optional<std::map<int32_t, int32_t>>& heroExp) const {
    heroExp.reset();
    const Value* v = find(rewardDict, kHeroActiveSkillExp);
    if (!v) return false;
    requireObject(*v, kHeroActiveSkillExp);
    std::map<int32_t, int32_t> out;
    for (const auto& [k, e] : v->items()) out[ObjectExtensions::ToInt(Value(k))] = ObjectExtensions::ToInt(e);
    heroExp = std::move(out);
    return true;
}

bool Reward::TryGetItem(std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>>& items) const {
    items.reset();
    const Value* v = find(rewardDict, kItem);
    if (!v) return false;
    requireObject(*v, kItem);
    std::vector<std::pair<std::shared_ptr<Item>, int32_t>> out;
    for (const auto& [key, qty] : v->items()) {
        int32_t id = ObjectExtensions::ToInt(Value(key));
        int32_t amount = ObjectExtensions::ToInt(qty);
        if (auto row = ContentRows::item(id)) out.emplace_back(row, amount);
        else DebugHelper::LogError("Item " + std::to_string(id) + " not found");
    }
    items = std::move(out);
    return true;
}

bool Reward::TryGetHero(std::optional<std::vector<std::shared_ptr<HeroData>>>& heroes) const {
    heroes.reset();
    const Value* v = find(rewardDict, kHero);
    if (!v) return false;
    requireList(*v, kHero);
    std::vector<std::shared_ptr<HeroData>> out;
    for (const auto& e : *v) {
        if (!e.is_object() || !e.contains("hero_id")) throw KeyNotFoundException("Reward hero entry without \"hero_id\".");
        int32_t id = ObjectExtensions::ToInt(e.at("hero_id"));
        if (auto row = ContentRows::heroData(id)) out.push_back(row);
        else DebugHelper::LogError("Hero " + std::to_string(id) + " not found");
    }
    heroes = std::move(out);
    return true;
}

void Reward::addReward(const std::shared_ptr<Reward>& reward) {
    if (reward) addReward(*reward);
}

void Reward::addReward(const Reward& reward) {
    if (!reward.rewardDict || !reward.rewardDict->is_object()) return;
    // Copy first: merging a bundle into itself then doubles it, and nothing is shared after.
    const Value copy = *reward.rewardDict;
    if (!rewardDict || !rewardDict->is_object()) rewardDict = std::make_shared<Value>(Value::object());
    Value& mine = *rewardDict;
    for (const std::string* key : {&kCredit, &kCoin, &kExp, &kEnergy, &kPower, &kFriendLimit, &kHeroLimit}) {
        auto it = copy.find(*key);
        if (it == copy.end()) continue;
        if (mine.contains(*key)) mine[*key] = intSum(mine[*key], *it);
        else mine[*key] = *it;
    }
    for (const std::string* key : {&kItem, &kHero, &kMergeHero, &kHeroActiveSkillExp}) {
        auto it = copy.find(*key);
        if (it == copy.end()) continue;
        if (!mine.contains(*key)) {
            mine[*key] = *it;
            continue;
        }
        Value& target = mine[*key];
        if (*key == kItem || *key == kHeroActiveSkillExp) {
            requireObject(target, *key);
            requireObject(*it, *key);
            for (const auto& [id, amount] : it->items()) {
                if (target.contains(id)) target[id] = intSum(target[id], amount);
                else target[id] = amount;
            }
        } else {
            requireList(target, *key);
            requireList(*it, *key);
            for (const auto& e : *it) target.push_back(e);
        }
    }
}

bool Reward::ContainMultipleRewards() const {
    if (!rewardDict || !rewardDict->is_object()) return false;
    if (rewardDict->size() > 1) return true;
    if (const Value* items = find(rewardDict, kItem)) {
        requireObject(*items, kItem);
        if (items->size() > 1) return true;
    }
    for (const std::string* key : {&kHero, &kMergeHero}) {
        if (const Value* list = find(rewardDict, *key)) {
            requireList(*list, *key);
            if (list->size() > 1) return true;
        }
    }
    return false;
}

const MemberTable<Reward>& Reward::members() {
    static const MemberTable<Reward> table = MemberTable<Reward>("Reward").field("rewardDict", &Reward::rewardDict);
    return table;
}
