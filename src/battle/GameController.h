#pragma once
// The battle scene's controller: the run state of the battle, the current battle state,
// the damage formulas and this turn's results (block multipliers per hero, talent attacks,
// critical rolls), and the damage rules built on them: the heroes' and the enemies'
// normal attacks, the attack values shown over the heroes, state (poison) damage, skill
// damage and the round-end countdowns of skill entries and state shields.
//
// The rules change the models at once and hand the presentation maps of effect routines
// keyed by the hit signature (attacker's debug name, then the target's).
//
// To the skill dispatcher the controller is both the scene's hooks (the full-strike query
// and the display routines, which forward to the hero and HUD views when played) and the
// battle's services (skill damage through the rules below, the free-move window, the board
// through the default forwarding to the dice board, the skill plays through the views).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/DamageValueCalculator.h"
#include "battle/GameState.h"
#include "battle/InGameAttackData.h"
#include "battle/InGameControllerBase.h"
#include "battle/InGameData.h"
#include "battle/skills/OneShotRoutine.h"
#include "battle/skills/SkillBattleServices.h"
#include "battle/skills/SkillController_CallBack.h"
#include "board/ComboBlock.h"
#include "foundation/OrderedMap.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "ui/PopupCallBack.h"

class CharacterController;
class District;
class Reward;
class DiceHelper;
class InputController;
class LocalSettingData;
class SkillSys_Controller;
class UIController;

class GameController : public InGameControllerBase<GameController>,
                       public SkillController_CallBack,
                       public SkillBattleServices,
                       public PopupCallBack {
public:
    using Blocks = ComboBlockList;
    using CharacterPtr = std::shared_ptr<InGame_Character>;
    using EffectRoutines = OneShotRoutine::List;
    // Signature of a hit -> the effect routines filed for it, in filing order.
    using SkillEffectDict = OrderedMap<std::string, EffectRoutines>;
    using AttackDataDict = OrderedMap<CharacterPtr, std::shared_ptr<InGameAttackData>>;
    using EnemySkillDict = OrderedMap<CharacterPtr, EffectRoutines>;
    using SkillDamageValueDict = std::unordered_map<CharacterPtr, int32_t>;

    std::shared_ptr<InGameData> inGameData;
    // The board's look-ahead helper of this battle scene, handed to the board input.
    std::shared_ptr<DiceHelper> diceHelper;
    // The current battle state.
    std::shared_ptr<GameState> gameState;
    template <typename T>
    bool isInGameState() const {
        return dynamic_cast<const T*>(gameState.get()) != nullptr;
    }

    DamageValueCalculator _damageValueCalculator;
    // This turn's results, keyed by the participant itself.
    std::unordered_map<const InGame_Character*, bool> _characterAttackByTalentResultDict;
    std::unordered_map<const InGame_Character*, bool> _characterCriticalResultDict;
    std::unordered_map<const InGame_Character*, float> _sameElementBlockMultiplierDict;
    std::unordered_map<const InGame_Character*, float> _diffElementBlockMultiplierDict;

    GameController() { _damageValueCalculator.init(); }

    // The skill system and the hero views the rules talk to: the scene's instances unless
    // set here (a test or a headless run hands its own).
    void setSkillSystem(SkillSys_Controller* s) { skillSys_ = s; }
    void setCharacterController(CharacterController* c) { characterController_ = c; }
    void setUIController(UIController* u) { uiController_ = u; }
    void setInputController(InputController* i) { inputController_ = i; }
    SkillSys_Controller* skillSystem() const;
    CharacterController* characterController() const;
    UIController* uiController() const;
    InputController* inputController() const;
    // Hands this controller to the skill dispatcher as the battle's services; once per battle
    // scene, before the first skill pass.
    void initSkillSystem();

    // The chosen battle speed: the time scale the battle runs at outside real-time phases.
    float inGameSpeed() const { return inGameSpeed_; }
    // Stores the speed, runs the engine at it and keeps it in the global settings file, so
    // a later battle starts at the player's choice.
    void setInGameSpeed(float speed);

    // Stores the state and enters it (virtual for the tutorial).
    virtual void setGameState(std::shared_ptr<GameState> state);
    // Told of every state before it is stored, whatever the controller's class (a tool's
    // observer, the headless runner's): it may hold the state back by answering false (it
    // then sets it again itself). Presentation and tools only: it never changes a rule.
    class GameStateObserver {
    public:
        virtual ~GameStateObserver() = default;
        virtual bool onGameStateSet(GameController& controller, std::shared_ptr<GameState>& state) = 0;
    };
    // Not owned; the observer clears it before it goes.
    GameStateObserver* gameStateObserver = nullptr;

    // ---- Scene life ----
    // Set by the scene builder: the controller starts the battle on its first frame (a
    // bare controller in a test or tool never does).
    bool startsBattleOnSceneStart = false;
    void awake() override;
    void start() override;
    // The battle's own copy of the stored run state, the settings, the formulas, a fresh
    // board helper, the stored speed, then StartGame_GameState through setGameState.
    // False (logged, nothing started) when the model store holds no run state.
    bool startBattleScene();
    // The speed kept in the global settings file (the normal speed when none is kept).
    static float storedInGameSpeed();
    // The failure path of a battle that cannot start from its run state (a save whose
    // district the map does not hold, content that does not read): the reason is logged,
    // the battle save is set aside (kept, but no longer offered for resuming), the loading
    // overlay comes down and the lobby opens. The first reason stays readable.
    virtual void failBattleStart(const std::string& reason);
    const std::string& battleStartFailure() const { return battleStartFailure_; }

    // ---- Win and loss ----
    // No living enemy (an empty list counts as a win).
    bool checkIfGameWin() const;
    // The team's shared pool (the leader's current HP) below 1; no leader counts as lost.
    bool checkIfGameLose() const;

    // ---- Route and districts (virtual for the tutorial) ----
    virtual std::vector<int32_t> generateBattleRoute(bool isTuto);
    virtual void setDistrict(const District& district);
    virtual void goBattle();
    virtual void goBossBattle();

    // Rewards gained inside the battle fly to the top bar and are counted in.
    engine::Routine generalRewardPresentation(engine::Vector3 spawnWorldPos_InUI, std::shared_ptr<Reward> allReward,
                                              bool fxEnabled, bool forChest);

    // The older popup queue's answers: the battle asks nothing of them.
    void onLeftBtnClick(std::shared_ptr<Popup>) override {}
    void onRightBtnClick(std::shared_ptr<Popup>) override {}
    void onCenterBtnClick(std::shared_ptr<Popup>) override {}

    // The player fires a hero's active skill (virtual for the tutorial): a ready, unsealed
    // skill restarts its countdown, counts its use, plays one of the hero's voice lines
    // (its settable voice list) and goes to the skill system with input off; when the skill
    // has finished the run is saved, a win is taken, else input comes back; then onDone
    // (when given) starts on the controller. Anything else changes nothing.
    virtual void onActiveSkillTrigger(std::shared_ptr<InGame_Hero> inGameHero, engine::Routine onDone);

    // ---- The states that follow the turn flow's own states ----
    // The hero and enemy attack, win and loss states are made here, so every flow state
    // hands over through one place (a test or the tutorial hands its own). The loss state
    // goes on with `next` when a game-over skill saves the heroes.
    virtual std::shared_ptr<GameState> makeHeroAttackState(std::shared_ptr<const ComboBlockList> blocks);
    virtual std::shared_ptr<GameState> makeEnemyAttackState();
    virtual std::shared_ptr<GameState> makeGameWinState();
    virtual std::shared_ptr<GameState> makeGameLoseState(std::shared_ptr<GameState> next);

    // The player's settings (the configured input seconds); none: the default round time.
    std::shared_ptr<LocalSettingData> localSettingData;
    // Seconds of the turn's input: the configured seconds (0: the default round time) plus
    // the battle-wide fix, at least 1.
    float inputTime() const;
    static float inputTime(int configuredSeconds, float fix);

    // ---- Factors read by the formulas ----
    float getCriticalFactor(const InGame_Character& c) const;
    static float getAngryAtkFactor(const InGame_Character& c);
    static float getAngryDamagedFactor(const InGame_Character& c);
    static int32_t getLevelFactor(const InGame_Character& a, const InGame_Character& t);
    static int32_t getSwallowCountFactor(const InGame_Character& a, const InGame_Character& t);
    static float getDamageRateFactor(const InGame_Character& a, const InGame_Character& t);
    // Without an attacking element the attacker's own is used.
    static float getElementFactor(const InGame_Character& attacker, const InGame_Character& target,
                                  std::optional<Element::Type> attackElement = std::nullopt);
    static float getDefenseFactor(const InGame_Character& t);
    static float getElementProtectionFactor(const InGame_Character& c, Element::Type attackElement);
    static int32_t getElementProtectionValue(const InGame_Character& c, Element::Type attackElement);
    static float getAllProtectionFactor(const InGame_Character& c);
    static int32_t getAllProtectionValue(const InGame_Character& c);
    static float getFinalDamageFixFactor(const InGame_Character& c);

    // ---- This turn's decisions ----
    void initBlockMultiplierDict();
    void updateElementBlockMultiplierDict(const ComboBlock& block);
    bool checkIfFullStrike(bool resetSkillEffect, const ComboBlockList* blocks) override;
    static bool checkIfCharacterAttack(const InGame_Character& c, bool fullStrike, const Blocks* blocks);
    void initEachHeroAttackByTalentResult(const Blocks* blocks);
    // One critical roll at chance c with the character's accumulator p.
    static bool criticalCalculator(float chance, float& justifyPercentage);
    int32_t initEachHeroCriticalResult(const Blocks* blocks);
    void initEnemyCriticalResult(InGame_Enemy& enemy);

    // ---- Damage ----
    // The standard binding of an attacker hitting a target.
    DamageValueCalculator::Inputs standardInputs(const InGame_Character& attacker, const InGame_Character& target) const;

    void calculateHeroDamage_Final(const Blocks* blocks, SkillEffectDict& beforeAtk, SkillEffectDict& afterAtk,
                                   AttackDataDict& attackData, bool& isFullStrike);
    void calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(const Blocks* blocks, bool showTalentAttackers);
    void calculateHeroDamage_And_UpdateAttackLabel(const Blocks* blocks, bool showTalentAttackers);
    std::shared_ptr<InGame_Hero> getTargetHero(const InGame_Enemy& enemy) const;
    void calculateEnemyDamage_Final(SkillEffectDict& beforeAtk, SkillEffectDict& afterAtk, EnemySkillDict& enemySkills,
                                    AttackDataDict& attackData);
    void calculateStateDamage_With_UpdateStateCD(SkillEffectDict& beforeAtk, SkillEffectDict& afterAtk,
                                                 AttackDataDict& heroStateDamage, AttackDataDict& enemyStateDamage);
    // False (nothing changed, the record left none) when a target lacks its value.
    bool calculateActiveSkillDamage(const CharacterPtr& skillOwningCharacter, const CharacterPtr& attackingSide,
                                    const std::vector<CharacterPtr>& targetList,
                                    const SkillDamageValueDict& skillDamageValueDict,
                                    std::optional<Element::Type> attackElement, bool ignoreDefense,
                                    SkillEffectDict& beforeAtk, SkillEffectDict& afterAtk,
                                    std::shared_ptr<InGameAttackData>& inGameAttackData);

    // ---- The dispatcher's hooks (display routines: unstarted; the view is called when played) ----
    engine::Routine doIconFlash(std::shared_ptr<InGame_Character> character) override;
    engine::Routine updateCharacterStateDisplay(std::shared_ptr<InGame_Character> character,
                                                std::vector<std::shared_ptr<State>> states) override;
    engine::Routine updatEnemyeShieldDisplay(std::shared_ptr<InGame_Character> character) override;
    engine::Routine playCharacterStateInFx(CharacterList targets, State::StateType stateType) override;
    engine::Routine playCharacterStateOutFx(CharacterList targets) override;
    engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int32_t targetValue) override;
    engine::Routine updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Character> character, int32_t newMax,
                                                      int32_t newCurrent) override;
    engine::Routine updateCharacterHpBarValue(std::shared_ptr<InGame_Character> character, int32_t diff) override;
    engine::Routine updateGlobalEffectInfo() override;

    // ---- The dispatcher's services ----
    // Skill damage as the effects ask for it: values[i] is the value of targets[i] (for a
    // hit on the owner's own heroes, the owner's value, else the first one). The routine
    // maps come back absent when they hold nothing.
    void calculateActiveSkillDamage(std::shared_ptr<InGame_Character> owner,
                                    std::shared_ptr<InGame_Character> attackingSide, const CharacterList& targets,
                                    const std::vector<int32_t>& values, std::optional<Element> attackElement,
                                    bool ignoreDefense, std::shared_ptr<RoutineDict>& beforeAtk,
                                    std::shared_ptr<RoutineDict>& afterAtk,
                                    std::shared_ptr<InGameAttackData>& attackData) override;
    // Lets the dice move freely for `seconds` at real speed without starting the turn's
    // input phase, then restores the chosen speed.
    engine::Routine enableDicesFreeMove(float seconds) override;
    engine::Routine playCharacterActiveSkillEffectFX(CharacterList targets, Effect::EffectType type,
                                                     bool add) override;
    engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                int32_t targetValue) override;
    engine::Routine enemyRevival(std::shared_ptr<InGame_Enemy> enemy) override;
    engine::Routine enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy, std::shared_ptr<SkillEffectOutput> output,
                                      std::string assetKey, int32_t skillId, std::string sound,
                                      DoneCallback done) override;
    engine::Routine heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                           std::shared_ptr<SkillEffectOutput> output, DoneCallback done) override;

    // ---- Effect lookups around a hit ----
    void tryGetBeforeAtk_skillEffectDict(SkillEffectDict& dict, const CharacterPtr& triggering,
                                         const std::shared_ptr<InGameData>& run,
                                         const std::shared_ptr<InGameAttackData>& attackData,
                                         const std::string& signature);
    void tryGetAfterAtk_skillEffectDict(SkillEffectDict& dict, const CharacterPtr& triggering,
                                        const std::shared_ptr<InGameData>& run,
                                        const std::shared_ptr<InGameAttackData>& attackData,
                                        const std::string& signature);
    void tryGetAfterEnemyDeadEffectDict(SkillEffectDict& dict, const std::shared_ptr<InGameData>& run,
                                        const std::string& signature);

    // ---- Round-end countdowns ----
    void updateSkillEffectCD(bool& anyEffectIsReset, bool& anySkillSealIsReset);
    void updateStateShieldCD();

    // At least 1: the floor of every hit that must land.
    static int32_t atLeastOne(int32_t value) { return value < 1 ? 1 : value; }

private:
    // The heroes and alive enemies of the run state; a missing participant is logged and
    // left out.
    std::vector<std::shared_ptr<InGame_Hero>> heroes() const;
    std::vector<std::shared_ptr<InGame_Enemy>> aliveEnemies() const;
    EffectRoutines firePassive(TriggerEvent event, const std::shared_ptr<InGameAttackData>& attackData,
                               const Blocks* blocks, const CharacterPtr& triggering);
    static void file(SkillEffectDict& dict, const std::string& signature, EffectRoutines routines);
    float blockMultiplier(const std::unordered_map<const InGame_Character*, float>& dict,
                          const InGame_Character& c) const;
    void updateAttackLabels(const Blocks* blocks, bool showTalentAttackers, bool withCritical);

    static engine::Routine freeMove(engine::Ref<GameController> self, float seconds);
    void onActiveSkillTriggerDone(engine::Routine onDone);

    SkillSys_Controller* skillSys_ = nullptr;
    CharacterController* characterController_ = nullptr;
    UIController* uiController_ = nullptr;
    InputController* inputController_ = nullptr;
    float inGameSpeed_ = 1.0f;
    std::string battleStartFailure_;
};
