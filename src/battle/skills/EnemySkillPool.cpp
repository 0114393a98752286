/*
 * Turns the JSON object of an enemy's skill pool into typed fields and a list of skill entries,
 * looking each entry up by its id in the table of all enemy skills. createPoolList builds one pool
 * per array element in a fixed order: store the object in dataDict, call init, then
 * parsingDataDict, which reads dataDict. Malformed pool data throws, and the exception leaves
 * createPoolList without a list.
 */
#include "battle/skills/EnemySkillPool.h"

#include "battle/skills/SkillDefinitionReader.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

void EnemySkillPool::parsingDataDict(const Value& allEnemySkillDict) {
    using skill_reader::require;
    if (!dataDict || !dataDict->is_object()) throw InvalidCastException("The skill pool is not an object.");
    const Value& d = *dataDict;
    // Only 0 selects random choice; every other number gives a series. "preemptive" below works
    // alike: 0 is normal, the rest pre-emptive.
    selectMethod = ObjectExtensions::ToInt(require(d, "select")) == 0 ? SkillSelectMethod::In_Random : SkillSelectMethod::In_Series;
    duration = ObjectExtensions::ToInt(require(d, "duration"));
    triggerEvent = ObjectExtensions::ToInt(require(d, "preemptive")) == 0 ? TriggerEvent::Normal : TriggerEvent::Preemptive;
    isInfinityPool = duration == -1;
    // Clearing first keeps a second read from adding the entries twice.
    skillList.clear();
    const Value& skills = require(d, "skill");
    if (!skills.is_object()) throw InvalidCastException("\"skill\" is not an object.");
    for (const auto& [key, entry] : skills.items()) {
        if (!entry.is_object()) throw InvalidCastException("The skill pool entry " + key + " is not an object.");
        const int32_t priority = ObjectExtensions::ToInt(require(entry, "priority"));
        const Value& assetKey = require(entry, "asset_key");
        if (assetKey.is_null()) throw ArgumentNullException("asset_key", "The skill pool entry " + key + " has no asset key.");
        // The pool's own field carries the last sound seen, so an entry without "sound" takes that
        // of the nearest entry before it: three entries with none, s, none end up with none, s, s.
        if (auto it = entry.find("sound"); it != entry.end()) soundAssetBundleInfo_activeSkill = ObjectExtensions::ToString(*it);

        auto e = std::make_shared<CompleteEnemySkillData>();
        e->skill_id = ObjectExtensions::ToInt(Value(key));
        e->priority = priority;
        e->asset_key = ObjectExtensions::ToString(assetKey);
        e->soundAssetBundleInfo_activeSkill = soundAssetBundleInfo_activeSkill;

        if (!allEnemySkillDict.is_object() || !allEnemySkillDict.contains(key))
            throw KeyNotFoundException("The enemy skill " + key + " is not in the enemy skill list.");
        const Value& row = allEnemySkillDict.at(key);
        if (!row.is_object()) throw InvalidCastException("The enemy skill " + key + " is not an object.");
        const Value& name = require(row, "name");
        if (name.is_null()) throw ArgumentNullException("name", "The enemy skill " + key + " has no name.");
        e->skillName = DataModelBase::localize(ObjectExtensions::ToString(name));
        const Value& extra = require(row, "extra");
        // "extra" is JSON packed in a string. A value that is no string, or a string holding an
        // object, leaves the entry in the list without records.
        if (extra.is_string()) {
            auto parsed = DataModelBase::parseJson(extra.get<std::string>());
            if (parsed && parsed->is_array()) e->enemySkillDataList = InGame_SkillData::createFrom(&*parsed, "enemy skill " + key);
        }
        e->init(false);
        skillList.push_back(std::move(e));
    }
}

std::shared_ptr<EnemySkillPool::List> EnemySkillPool::createPoolList(const Value* skillPool, const Value& allEnemySkillDict) {
    // Null, not an empty list, stands for "no pools", so a caller must test the pointer.
    if (!skillPool || !skillPool->is_array() || skillPool->empty()) return nullptr;
    auto pools = std::make_shared<List>();
    for (const auto& p : *skillPool) {
        auto pool = std::make_shared<EnemySkillPool>();
        // The pool keeps its own copy of the element and does not depend on skillPool staying
        // alive.
        pool->dataDict = std::make_shared<Value>(p);
        pool->init(false);
        pool->parsingDataDict(allEnemySkillDict);
        pools->push_back(std::move(pool));
    }
    return pools;
}

const MemberTable<EnemySkillPool>& EnemySkillPool::members() {
    static const MemberTable<EnemySkillPool> table =
        MemberTable<EnemySkillPool>("EnemySkillPool")
            .inherit(DataModelBase::members())
            .field("dataDict", &EnemySkillPool::dataDict)
            .field("selectMethod", &EnemySkillPool::selectMethod)
            .field("duration", &EnemySkillPool::duration)
            .field("triggerEvent", &EnemySkillPool::triggerEvent)
            .field("skillList", &EnemySkillPool::skillList)
            .field("isInfinityPool", &EnemySkillPool::isInfinityPool)
            .field("currentPhase", &EnemySkillPool::currentPhase)
            .field("soundAssetBundleInfo_activeSkill", &EnemySkillPool::soundAssetBundleInfo_activeSkill);
    return table;
}
