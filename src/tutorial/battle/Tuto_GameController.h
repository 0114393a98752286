#pragma once
// The battle controller of the scripted battle scene "Tuto_GameScene": the battle's own
// controller and rules, with the lessons that belong to no single state: the leader's
// active-skill lesson of the first battle, its closing cinematic and the way out to the
// story map (also reached through the skip button), the enemy selection and the enemy
// pan of the first stage map. It holds the scene's tutorial parts for the states.
//
// Its own waits and tweens are presentation and follow PresentationPace; the cap on the
// checkpoint reply is game time. A step on an object the scene does not have (no main
// camera to shake, no UI root for an effect, no model loader) is skipped and its wait
// kept, so the null and the real presenters take the same game time.
#include <functional>
#include <string>
#include <vector>

#include "battle/GameController.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"

class FXLManager;
class SkeletonLoader;
class Tuto_CharacterController;
class Tuto_DiceController;
class Tuto_InputController;
class Tuto_UIController;

class Tuto_GameController : public GameController, public ActionCallBack {
  public:
    static constexpr const char* kActiveSkillVoice = "sfx_1019";
    static constexpr const char* kNpcModel = "#npc_008-spine";
    static constexpr float kCheckpointPoll = 0.1f;
    static constexpr int kCheckpointPolls = 31;  // 3.1 s at most

    // Set by the scene.
    engine::Ref<Tuto_DiceController> tuto_DiceController;
    engine::Ref<Tuto_UIController> tuto_UIController;
    engine::Ref<Tuto_InputController> tuto_InputController;
    engine::Ref<Tuto_CharacterController> tuto_CharacterController;
    engine::Ref<SkeletonLoader> skeletonLoader;
    bool isHeroSelected = false;

    bool isCameraMoveDone = false;
    bool is_9_3_2_activeSkillTriggered = false;
    bool _updateTutoStepDone = false;

    // Puts the scripted state in place of the battle's (the swap), then the base stores
    // and enters it.
    void setGameState(std::shared_ptr<GameState> state) override;
    // The swap alone: the scripted class of the given state, built new or as a copy; a
    // state outside the table (and none) is given back as it is.
    static std::shared_ptr<GameState> scriptedStateFor(std::shared_ptr<GameState> state);
    void onActiveSkillTrigger(std::shared_ptr<InGame_Hero> inGameHero, engine::Routine onDone) override;
    void actionSuccess(ActionBase& action) override;

    void onSelectEnemySuccess();
    engine::Routine onSelectEnemySuccessDialog();
    engine::Routine onPanEnemyCameraBtnClick();
    void onSkipBtnClick();
    engine::Routine leave_9_3_Tuto(std::string unusedEffect = std::string());
    // The phases of the first battle, before its way out ("1.3" to "9.3.2").
    static bool isFirstBattlePhase(const std::string& phase);
    // The first battle won before its way out (enemies weaker than the lessons assume):
    // the lessons stop and the way out runs, since no server started that game.
    engine::Routine leaveOnWin();

    // Told of each script line as it is written (a tool's copy across scene loads); the one
    // who sets it clears it.
    static std::function<void(const std::string&)>& scriptObserver();
    // Adds a line to the script log (the scripted states' steps).
    void record(const std::string& what) { note(what); }

    // What the lessons did, in order, each line starting with the game time it happened
    // at ("12.5 shake 0.5"): read by tests and the automatic tutorial player.
    std::vector<std::string> scriptLog;
    // The cinematic's running routine (none before it starts).
    engine::RoutineHandle cinematic;

  protected:
    engine::Routine onActiveSkillTriggerDone();
    engine::Routine transition_For_9_8();

  private:
    void note(const std::string& what);
    void shakeMainCamera(float seconds);
    void playEffectOnUIRoot(const std::string& fxId, int sortingOrder, bool pause);
    static engine::Routine activeSkillDoneRoutine(engine::Ref<Tuto_GameController> self);
    static engine::Routine cinematicRoutine(engine::Ref<Tuto_GameController> self);
    static engine::Routine leaveRoutine(engine::Ref<Tuto_GameController> self);
    static engine::Routine selectEnemyDialogRoutine(engine::Ref<Tuto_GameController> self);
    static engine::Routine panRoutine(engine::Ref<Tuto_GameController> self);
    static engine::Routine waitDialog(engine::Ref<Tuto_GameController> self, std::string tag);

    engine::Ref<FXLManager> _pausedEffect;
    bool leaving_ = false;  // the way out has started
};
