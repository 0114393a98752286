#pragma once
// The heroes' attacks of a round, after the turn's blocks were cleared: all damage is
// computed in the model first, then the views play it; the win is decided on the model
// afterwards. The enemy-attack state follows, unless the heroes killed the last enemy
// (then the win state).
//
// The tutorial's subclass runs heroesAttackPeriod with a hook of its own that changes
// the computed attack map before it is played; its copy constructor shares the block
// list. The presentation steps are virtual hooks, so a headless battle and a test can
// stand in for the views. The state must be held by a std::shared_ptr.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "battle/GameController.h"
#include "battle/GameState.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class HeroAttack_GameState : public GameState {
public:
    using AttackDataDict = GameController::AttackDataDict;
    using SkillEffectDict = GameController::SkillEffectDict;
    using AttackMapHook = std::function<AttackDataDict(AttackDataDict)>;

    explicit HeroAttack_GameState(std::shared_ptr<ComboBlockList> comboBlockList);
    HeroAttack_GameState(const HeroAttack_GameState& other);  // the block list is shared

    void enterState(GameController& controller) override;
    // The enemies' attacks follow.
    void leaveState(GameController& controller) override;

    virtual engine::Routine heroesAttackPeriod(engine::Ref<GameController> ctrl, AttackMapHook afterCalc);
    engine::Routine playFullStrikeEffect(engine::Ref<GameController> ctrl);

    const std::shared_ptr<ComboBlockList>& comboBlockList() const { return _comboBlockList; }

    // One name of a voice list (names separated by single spaces), drawn uniformly from
    // the presentation stream; empty for no list.
    static std::string pickVoice(const std::optional<std::string>& voiceList);
    // The filed effect routines in filing order, before-attack first, each run to its end.
    static engine::Routine playFiledEffects(std::shared_ptr<SkillEffectDict> beforeAtk,
                                            std::shared_ptr<SkillEffectDict> afterAtk);
    // The filed effect routines as the character views take them: each signature's
    // routines as one shared list.
    static std::shared_ptr<MakeDamageData::RoutineDict> sharedLists(const SkillEffectDict& dict);

protected:
    // --- presentation hooks ---
    virtual void playSound(const std::string& key);
    // The enemy views drawn on the heroes' layer while the attacks play.
    virtual void moveAllEnemiesLayerUp(GameController& ctrl);
    virtual engine::Routine hideCombo(engine::Ref<GameController> ctrl);
    virtual engine::Routine playFullStrikeFx(engine::Ref<GameController> ctrl);
    // Plays each attack with its filed effects on the character views; without them the
    // filed effect routines run in filing order: before-attack, then after.
    virtual engine::Routine runHeroesNormalAttackPeriod(engine::Ref<GameController> ctrl,
                                                        std::shared_ptr<SkillEffectDict> beforeAtk,
                                                        std::shared_ptr<SkillEffectDict> afterAtk,
                                                        std::shared_ptr<AttackDataDict> attackData, bool isFullStrike);
    // No enemy is left alive.
    virtual bool checkIfGameWin(GameController& ctrl) const;

    std::shared_ptr<ComboBlockList> _comboBlockList;
};
