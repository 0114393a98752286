#pragma once
// The battle's hero views, as the board sees them until the battle presentation provides
// the real ones: the fade of every hero while a touch rests on the board. Here the fade
// is only recorded as the alpha the heroes would show.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <functional>

#include "battle/InGameControllerBase.h"
#include "battle/skills/Effect.h"
#include "battle/skills/State.h"
#include "platform/engine/Routine.h"

class InGame_Character;
class InGame_Enemy;

class InGame_Hero;
class SkillEffectOutput;

class CharacterController : public InGameControllerBase<CharacterController> {
public:
    virtual void fadeOutAllHero() { heroAlpha_ = 0.4f; }
    virtual void fadeInAllHero() { heroAlpha_ = 1.0f; }
    float heroAlpha() const { return heroAlpha_; }
    // The attack value shown over a hero; recorded here (hero, value) in call order.
    virtual void updateHeroAttackValueLabel(const InGame_Hero* hero, int32_t value) {
        heroAttackValueLabels.emplace_back(hero, value);
    }
    std::vector<std::pair<const InGame_Hero*, int32_t>> heroAttackValueLabels;

protected:
    float heroAlpha_ = 1.0f;

public:
    // The enemies' display routines and the state effects on any participants, as the
    // battle rules call them. Stand-in: each records its call in viewCalls and ends at once.
    virtual engine::Routine updateCharacterStateDisplay(std::shared_ptr<InGame_Enemy> enemy,
                                                        std::vector<std::shared_ptr<State>> stateList);
    virtual engine::Routine updateCharacterShieldDisplay(std::shared_ptr<InGame_Enemy> enemy);
    virtual engine::Routine playCharactersStateInFx(std::vector<std::shared_ptr<InGame_Character>> targetList,
                                                    State::StateType stateType);
    virtual engine::Routine playCharactersStateOutFx(std::vector<std::shared_ptr<InGame_Character>> targetList);
    virtual engine::Routine updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Enemy> enemy, int newMax,
                                                              int newCurrent);
    virtual engine::Routine updateCharacterHpBarValue(std::shared_ptr<InGame_Enemy> enemy, int diffValue);
    std::vector<std::string> viewCalls;

    // What the skill engine asks of the views: the stat-change effect on targets, an
    // enemy's revival, and the enemy and hero skill plays. Stand-in: each records its call
    // in viewCalls when called; the skill plays call `done` when played.
    virtual engine::Routine playCharacterActiveSkillEffectFX(std::vector<std::shared_ptr<InGame_Character>> targetList,
                                                             Effect::EffectType type, bool add);
    virtual engine::Routine enemyRevival(std::shared_ptr<InGame_Enemy> enemy);
    virtual engine::Routine enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy,
                                              std::shared_ptr<SkillEffectOutput> output, std::string assetKey,
                                              int skillId, std::string sound, std::function<void()> done);
    virtual engine::Routine heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                   std::shared_ptr<SkillEffectOutput> output,
                                                   std::function<void()> done);
};
