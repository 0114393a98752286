/*
 * Chooses the effect class for a skill's effect record and supplies the groundwork the effect
 * classes share. An object comes from the factory, is filled by init for a skill or by
 * initForResetByEvent for a clean-up by event, and only then applies or resets its effect. The
 * helpers change the model at once and turn what is to be shown into routines, which the output
 * keeps until the caller plays them. Stored entries are tied to their maker by markMaker and
 * recognised again by isOwnEntry, so those two have to agree.
 */
#include "battle/skills/SkillTriggeredEffectBase.h"

#include "battle/InGameData.h"
#include "battle/InGame_Character.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/SkillGetTarget.h"
#include "battle/skills/StatsChange_Effect.h"
#include "battle/skills/ActiveSkill_Effect.h"
#include "battle/skills/Board_Effects.h"
#include "battle/skills/DamageShield_Effect.h"
#include "battle/skills/GlobalStatsChange_Effect.h"
#include "battle/skills/HpChange_Effects.h"
#include "battle/skills/State_Effect.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Component.h"
#include "ui/UI_DebugConsole.h"

namespace Skill {

using ET = Effect::EffectType;

// The checks run from top to bottom and the first match wins. The returned object is still blank
// and needs one of the init methods. The result is null only for a code from 1 to 34 that no check
// and no case names, so a new type needs a line here.
std::unique_ptr<SkillTriggeredEffectBase> SkillTriggeredEffectBase::getSkillTriggeredEffectBase(const Effect& effect) {
    int code = static_cast<int>(effect.type);
    if (code >= 1 && code <= 9) return std::make_unique<StatsChange_Effect>();
    // Code 22 lies apart from 10 to 13 but shares their class, so a new code next to it is not
    // covered by this range.
    if ((code >= 10 && code <= 13) || code == 22) return std::make_unique<GlobalStatsChange_Effect>();
    if (effect.type == ET::StateIn) return std::make_unique<StateIn_Effect>();
    if (effect.type == ET::StateOut) return std::make_unique<StateOut_Effect>();
    if (effect.type == ET::StateChange) return std::make_unique<StateChange_Effect>();
    if (effect.type == ET::AllStateOut) return std::make_unique<AllStateOut_Effect>();
    if (effect.type == ET::StateShield) return std::make_unique<StateShield_Effect>();
    if (effect.type == ET::ActiveSkillCDChange) return std::make_unique<ActiveSkillCDChange_Effect>();
    if (effect.type == ET::ActiveSkillSeal) return std::make_unique<ActiveSkillSeal_Effect>();
    if (effect.type == ET::DiceCountShield) return std::make_unique<DiceCountShield_Effect>();
    if (effect.type == ET::BlockCountShield) return std::make_unique<BlockCountShield_Effect>();
    if (effect.type == ET::CriticalShield) return std::make_unique<CriticalShield_Effect>();
    // Codes outside the table, such as 0 or 35, get the effect that changes nothing, so only codes
    // inside it reach the switch.
    if (code < 1 || code > 34) return std::make_unique<DoNth_Effect>();
    switch (effect.type) {
        case ET::CurrentHpChange: return std::make_unique<CurrentHpChange_Effect>();
        case ET::PoisonDamageChange: return std::make_unique<PoisonDamageChange_Effect>();
        case ET::Healing: return std::make_unique<Healing_Effect>();
        case ET::Revival: return std::make_unique<Revival_Effect>();
        case ET::MakeDamage: return std::make_unique<MakeDamage_Effect>();
        case ET::DiceFreeMove: return std::make_unique<DiceFreeMove_Effect>();
        case ET::DiceChange: return std::make_unique<DiceChange_Effect>();
        case ET::DiceDestroy: return std::make_unique<DiceDestroy_Effect>();
        case ET::DiceReset: return std::make_unique<DiceReset_Effect>();
        case ET::DiceComboSeal: return std::make_unique<DiceComboSeal_Effect>();
        default: break;
    }
    // Every type of the enumeration is handled above; this is only reached by a new one.
    DebugHelper::LogError("Skill effect " + Effect::typeName(effect.type) + " has no effect class; the skill does nothing.");
    return nullptr;
}

// Owner, targets and game data are shared or moved in, while behaviour, delegate and services are
// plain pointers that must outlive this object. The effect record is copied, and a skill without
// one leaves the default record in place.
void SkillTriggeredEffectBase::init(engine::Component* behaviour, bool isPassiveSkill,
                                    std::shared_ptr<InGame_Character> owner, const InGame_SkillData& skill,
                                    CharacterList targetList, std::shared_ptr<InGameData> inGameData,
                                    SkillController_CallBack* d, SkillBattleServices* services) {
    _behaviour = behaviour;
    _isPassiveSkill = isPassiveSkill;
    _skillOwningCharacter = std::move(owner);
    int32_t id = 0;
    // "10" becomes 10, while "x7" throws. By then only behaviour, passive flag and owner are set,
    // so an object whose init threw must not be used.
    if (!ObjectExtensions::tryParseInt32(skill.id, id)) throw InvalidOperationException("Value is not a int.");
    _skill_id = id;
    _skillSignature = skill.skillSignature();
    _triggerEvent = skill.triggerEvent;
    if (skill.effect) _effect = *skill.effect;
    _effectMultiplier = skill.effectMultiplier;
    _target = skill.target;
    _targetList = std::move(targetList);
    _inGameData = std::move(inGameData);
    _delegate = d;
    _services = services;
}

// Leaves owner, signature, skill id and passive flag at their defaults. Routines therefore go
// under id 0, no icon flashes, and entries have to be found by their event and not by their maker.
void SkillTriggeredEffectBase::initForResetByEvent(engine::Component* behaviour, TriggerEvent resetEvent,
                                                   std::shared_ptr<InGameData> inGameData,
                                                   SkillController_CallBack* d, SkillBattleServices* services) {
    _behaviour = behaviour;
    _triggerEvent = resetEvent;
    _inGameData = std::move(inGameData);
    _delegate = d;
    _services = services;
}

std::optional<CharacterList> SkillTriggeredEffectBase::getEffectMultiplierTarget() const {
    if (!_effectMultiplier) return std::nullopt;
    // The filters work on a copy, so the effect's own target list stays as it was.
    CharacterList copy = _targetList;
    auto r = SkillGetTargetBase::getTarget(_effectMultiplier->targetFilterList, copy, _inGameData, nullptr,
                                           _skillOwningCharacter, nullptr, nullptr);
    // An empty list means that there is a multiplier but nobody matches it, which callers can tell
    // apart from having no multiplier at all.
    return r.value_or(CharacterList{});
}

OneShotRoutine SkillTriggeredEffectBase::hpChange_DataUpdate_With_effectFunc(const CharacterList& targets,
                                                                             bool changeCurrentHp) const {
    OneShotRoutine::List routines;
    for (const auto& t : targets) {
        if (!t) continue;
        // Has to come before the hook call, which takes the new maximum and current values as
        // arguments. The model is updated even without a delegate; then there is just nothing to
        // show.
        t->updateHpMaxAndCurrent(changeCurrentHp);
        if (_delegate)
            routines.emplace_back(_delegate->updateCharacterHpBarMaxAndCurrent(t, t->maxHp(), t->currentHp()));
    }
    return group(_behaviour, std::move(routines));
}

// Position alone is not enough, because a hero and an enemy can both stand at position 1; the hero
// flag tells them apart. Without an owner the comparison uses position 0 and not a hero, just as
// markMaker records it.
bool SkillTriggeredEffectBase::isOwnEntry(const SkillEffectBase& entry, const std::string& signature) const {
    const auto* o = _skillOwningCharacter.get();
    return entry.isMadeBy(signature, o ? static_cast<int32_t>(o->general_pos()) : 0, o && o->isHero());
}

void SkillTriggeredEffectBase::markMaker(SkillEffectBase& entry) const {
    const auto* o = _skillOwningCharacter.get();
    entry.setMaker(_skillSignature, o ? static_cast<int32_t>(o->general_pos()) : 0, o && o->isHero());
}

void SkillTriggeredEffectBase::logDebugStr(const std::string& text) {
    if (QB_Setting::enabled_DebugConsole) UI_DebugConsole::updateConsoleWithString(text);
}

namespace {
// The list is held by shared pointer inside the coroutine, so the routines stay alive while it is
// suspended, long after group has returned.
engine::Routine runGroup(engine::Ref<engine::Component> host, std::shared_ptr<OneShotRoutine::List> routines) {
    if (routines->empty()) co_return;
    if (host) {
        // With three routines the second and third are started first, then the first is awaited.
        // The group ends with the first one, so the others may still be running at that point and
        // the longest should not be expected to hold it open.
        for (size_t i = 1; i < routines->size(); ++i) host->startRoutine((*routines)[i].run());
        engine::Routine first = (*routines)[0].run();
        co_await first;
    } else {
        // Without a host nothing can run alongside, so each routine is finished before the next
        // begins and the group lasts as long as all of them together.
        for (auto& r : *routines) {
            engine::Routine step = r.run();
            co_await step;
        }
    }
}
}  // namespace

OneShotRoutine SkillTriggeredEffectBase::group(engine::Component* host, OneShotRoutine::List routines) {
    return OneShotRoutine(runGroup(engine::Ref<engine::Component>(host),
                                   std::make_shared<OneShotRoutine::List>(std::move(routines))));
}

// All conditions must hold, so active skills, enemy owners and effects that changed nothing never
// flash. Routines keep their filing order, so an effect that wants the flash first calls this
// before it files its own.
void SkillTriggeredEffectBase::addIconFlash(SkillEffectOutput& output, bool tookHold) const {
    if (_isPassiveSkill && tookHold && _skillOwningCharacter && _skillOwningCharacter->isHero() &&
        !output.isIconFlashed && _delegate)
        output.addSkillEffectFunc(_skill_id, OneShotRoutine(_delegate->doIconFlash(_skillOwningCharacter)));
}

void DoNth_Effect::doSkillEffect(SkillEffectOutput& output) {
    // The empty group ends at once but still counts as a routine, so the skill id appears in the
    // output and the firing can be seen there.
    output.addSkillEffectFunc(_skill_id, group(_behaviour, {}));
}

}  // namespace Skill
