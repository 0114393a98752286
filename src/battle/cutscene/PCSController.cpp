#include "battle/cutscene/PCSController.h"

#include <algorithm>
#include <set>

#include "battle/InGame_Character.h"
#include "battle/view/BattleUnit.h"

void PCSController::init(BattleUnit* battleUnit, InGame_Character* character) {
    _battleUnit = engine::Ref<BattleUnit>(battleUnit);
    _inGameCharacter = character;
    ++initCount;
    calls.push_back("init");
}

void PCSController::runPCS(std::shared_ptr<TargetDict> allTargetDict, DamageDataList makeDamageDataList,
                           std::shared_ptr<EffectFuncDict> effectTriggerFuncDict, UnitCallback pcsFinishCallback,
                           UnitCallback onTargetDamagedDone, bool isActiveSkill, std::shared_ptr<void>,
                           std::string soundAssetBundleInfo_activeSkill) {
    ++runCount;
    lastWasActiveSkill = isActiveSkill;
    lastSound = std::move(soundAssetBundleInfo_activeSkill);
    calls.push_back(isActiveSkill ? "runPCS skill" : "runPCS normal");
    auto p = std::make_shared<Play>();
    p->targets = std::move(allTargetDict);
    p->records = std::move(makeDamageDataList);
    std::stable_sort(p->records.begin(), p->records.end(),
                     [](const auto& a, const auto& b) { return a && b && a->skill_id < b->skill_id; });
    p->effects = std::move(effectTriggerFuncDict);
    p->finish = std::move(pcsFinishCallback);
    p->targetDone = std::move(onTargetDamagedDone);
    startRoutine(play(engine::Ref<PCSController>(this), p));
}

namespace {
// The pair's routines as the views take them; none when the map or its entry is absent.
RoutineHelper::RoutineList lookup(const std::shared_ptr<MakeDamageData::RoutineDict>& dict, const std::string& key) {
    if (!dict) return nullptr;
    auto it = dict->find(key);
    if (it == dict->end() || !it->second) return nullptr;
    auto list = std::make_shared<std::vector<engine::Routine>>();
    for (const auto& r : *it->second) list->push_back(r.run());
    return list;
}
}  // namespace

engine::Routine PCSController::play(engine::Ref<PCSController> self, std::shared_ptr<Play> p) {
    // The last request that names each target, so it is reported done once, at the end.
    std::map<const InGame_Character*, size_t> lastRecordOf;
    for (size_t i = 0; i < p->records.size(); ++i) {
        if (!p->records[i] || !p->records[i]->inGameAttackData) continue;
        for (const auto& [target, detail] : *p->records[i]->inGameAttackData->attackDetailDict)
            lastRecordOf[target.get()] = i;
    }
    std::set<int> effectsRun;
    for (size_t i = 0; i < p->records.size(); ++i) {
        const auto record = p->records[i];
        if (!record || !record->inGameAttackData) continue;
        if (p->effects && effectsRun.insert(record->skill_id).second) {
            auto it = p->effects->find(record->skill_id);
            if (it != p->effects->end() && it->second && !it->second->empty()) {
                if (self) self->calls.push_back("effects " + std::to_string(record->skill_id));
                // A copy: a routine may add to the shared list while it plays.
                const OneShotRoutine::List routines = *it->second;
                for (const auto& r : routines) {
                    engine::Routine run = r.run();
                    co_await std::move(run);
                }
            }
        }
        const auto data = record->inGameAttackData;
        BattleUnit* attackerView = nullptr;
        if (data->attackingSide && p->targets) {
            auto a = p->targets->find(data->attackingSide.get());
            if (a != p->targets->end()) attackerView = a->second.get();
        }
        // A copy: the routines below may change the record's map.
        std::vector<std::pair<std::shared_ptr<InGame_Character>, std::shared_ptr<InGameAttackData::AttackDetail>>>
            targets(data->attackDetailDict->begin(), data->attackDetailDict->end());
        for (const auto& [target, detail] : targets) {
            engine::Ref<BattleUnit> view;
            if (p->targets) {
                auto t = p->targets->find(target.get());
                if (t != p->targets->end()) view = t->second;
            }
            if (!view) continue;
            const std::string sig =
                InGame_Character::getAttacker_Taget_Signature(data->attackingSide.get(), target.get());
            const int value = detail ? -detail->attackValue : 0;
            if (self) self->calls.push_back("damaged " + std::to_string(value));
            engine::Routine hit = view->damaged(attackerView, data, value, true, true,
                                                lookup(record->beforeAtk_skillEffectDict, sig),
                                                lookup(record->afterAtk_skillEffectDict, sig));
            co_await std::move(hit);
            if (lastRecordOf[target.get()] == i && view) {
                if (self) self->calls.push_back("targetDone");
                if (p->targetDone) p->targetDone(view.get());
            }
        }
    }
    if (self) self->calls.push_back("finish");
    if (p->finish) p->finish(self ? self->battleUnit() : nullptr);
}
