#pragma once
// The effect framework: one effect object per check of one skill, made by the factory from
// the skill's effect record. It applies itself (doSkillEffect), undoes what the skill's
// earlier firings left where its arguments ask (resetSkillEffect), or removes the stored
// entries bound to an event (resetSkillEffectByTriggerEvent). Model changes happen at
// once; presentation goes into the output as one-shot routines under the skill id.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/Effect.h"
#include "battle/skills/EffectMultiplier.h"
#include "battle/skills/SkillController_CallBack.h"
#include "battle/skills/SkillEffectBase.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/Target.h"
#include "battle/skills/TriggerEvent.h"

class InGameData;
class InGame_SkillData;
class SkillBattleServices;
namespace engine {
class Component;
}

namespace Skill {

class ISkillEffect {
public:
    virtual ~ISkillEffect() = default;
    virtual void doSkillEffect(SkillEffectOutput& output) = 0;
    virtual void resetSkillEffect(SkillEffectOutput& output) = 0;
    virtual void resetSkillEffectByTriggerEvent(SkillEffectOutput& output) = 0;
};

class SkillTriggeredEffectBase : public ISkillEffect {
public:
    // A new effect object for the record's type; a type outside the table does nothing.
    static std::unique_ptr<SkillTriggeredEffectBase> getSkillTriggeredEffectBase(const Effect& effect);

    // Throws InvalidOperationException("Value is not a int.") for a skill id that is not
    // an integer text.
    void init(engine::Component* behaviour, bool isPassiveSkill, std::shared_ptr<InGame_Character> owner,
              const InGame_SkillData& skill, CharacterList targetList, std::shared_ptr<InGameData> inGameData,
              SkillController_CallBack* d, SkillBattleServices* services);
    void initForResetByEvent(engine::Component* behaviour, TriggerEvent resetEvent,
                             std::shared_ptr<InGameData> inGameData, SkillController_CallBack* d,
                             SkillBattleServices* services);

    void doSkillEffect(SkillEffectOutput&) override {}
    void resetSkillEffect(SkillEffectOutput&) override {}
    void resetSkillEffectByTriggerEvent(SkillEffectOutput&) override {}

    int32_t skillId() const { return _skill_id; }
    const std::string& skillSignature() const { return _skillSignature; }

    // --- helpers of the concrete effects ---

    // None without a multiplier; else the targets its own filters select from a copy of
    // the target list.
    std::optional<CharacterList> getEffectMultiplierTarget() const;
    // Recomputes each target's maximum now and returns one grouped routine of the hit-point
    // bar updates (the first is waited for, the others run alongside).
    OneShotRoutine hpChange_DataUpdate_With_effectFunc(const CharacterList& targets, bool changeCurrentHp) const;

    // Replace or stack: `entries` becomes the entries the caller must remove before adding
    // its new one (this skill's own, by signature and maker, when not accumulating), and
    // the answer tells whether the trigger counts as a fresh one (false on a renewal at
    // OnHeroTeamHpChanged).
    template <typename E>
    bool initEffectData_And_Check_TriggerSuc(std::vector<std::shared_ptr<E>>& entries, const std::string& signature,
                                             bool accumulate, TriggerEvent triggerEvent) const {
        std::vector<std::shared_ptr<E>> same;
        if (!signature.empty() && !accumulate)
            for (const auto& e : entries)
                if (e && isOwnEntry(*e, signature)) same.push_back(e);
        if (same.empty()) {
            entries.clear();
            return true;
        }
        entries = std::move(same);
        return triggerEvent != TriggerEvent::OnHeroTeamHpChanged;
    }

    // The stored entries a reset removes (see the three reset rules).
    template <typename E>
    std::vector<std::shared_ptr<E>> checkIfEffectShouldReset(const std::vector<std::shared_ptr<E>>& entries,
                                                             SkillEffectBase::ResetType resetType,
                                                             const std::string& signature, bool conditionFailReset,
                                                             TriggerEvent resetEvent) const {
        std::vector<std::shared_ptr<E>> out;
        if (!conditionFailReset) return out;
        using RT = SkillEffectBase::ResetType;
        if (resetType == RT::By_Event) {
            for (const auto& e : entries)
                if (e && e->resetType() == RT::By_Event && e->resetEvent == resetEvent) out.push_back(e);
        } else if (resetType == RT::By_TriggerFail) {
            for (const auto& e : entries)
                if (e && isOwnEntry(*e, signature) && e->resetType() == RT::By_TriggerFail &&
                    e->resetEvent == resetEvent)
                    out.push_back(e);
        }
        return out;
    }

    template <typename E>
    static void removeEntries(std::vector<std::shared_ptr<E>>& store, const std::vector<std::shared_ptr<E>>& gone) {
        std::erase_if(store, [&](const std::shared_ptr<E>& e) {
            return std::find(gone.begin(), gone.end(), e) != gone.end();
        });
    }

    // Made by this effect's skill and owner.
    bool isOwnEntry(const SkillEffectBase& entry, const std::string& signature) const;
    // Records this effect's skill and owner on a new entry.
    void markMaker(SkillEffectBase& entry) const;

    // Debug-console line when the console switch is on.
    static void logDebugStr(const std::string& text);

    // One routine that runs the first and starts the others alongside on the host (one
    // after another when there is no host). An empty list ends at once.
    static OneShotRoutine group(engine::Component* host, OneShotRoutine::List routines);

protected:
    // Icon flash rule of passive skills: once per owner and pass, when the effect took hold.
    void addIconFlash(SkillEffectOutput& output, bool tookHold) const;
    const Value* args() const { return _effect.args.get(); }

    engine::Component* _behaviour = nullptr;
    bool _isPassiveSkill = false;
    std::shared_ptr<InGame_Character> _skillOwningCharacter;
    std::string _skillSignature;
    int32_t _skill_id = 0;
    TriggerEvent _triggerEvent = TriggerEvent::Nil;
    Effect _effect;
    std::shared_ptr<EffectMultiplier> _effectMultiplier;
    Target _target = Target::HeroTeam;
    CharacterList _targetList;
    SkillController_CallBack* _delegate = nullptr;
    std::shared_ptr<InGameData> _inGameData;
    SkillBattleServices* _services = nullptr;
};

// Changes nothing; files an empty grouped routine under its skill id.
class DoNth_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

}  // namespace Skill
