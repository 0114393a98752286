#pragma once
// The battle views' controller, as the board sees it until the battle presentation
// provides the real one: the cameras the zone view keeps and the parent of the
// decorations' anchors, the turn timer's remaining fraction that paces the dice pulse,
// and the cool-down effect played once per cleared die (here only counted). Set in the
// scene (or by tests).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "battle/RewardGroup.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "board/Dice.h"
#include "foundation/Direction.h"
#include "platform/engine/Camera.h"

class InGame_Hero;
class InGameGlobalSkillEffectData;
class State;

class UIController : public InGameControllerBase<UIController> {
public:
    engine::Ref<engine::Camera> uiCamera;    // the battle scene's UI camera
    engine::Ref<engine::Camera> heroCamera;  // draws the hero layer; decorations follow into it
    engine::Ref<engine::Transform> anchorParent;  // where decoration anchors hang

    // The turn timer's remaining fraction, 1 when full.
    virtual float getCurrentTimerPercentage() { return timerPercentage; }
    virtual void playCDUpFx() { ++cdUpFxCount; }
    float timerPercentage = 1.0f;
    int cdUpFxCount = 0;

    // The camera and the preview die, as board input drives them; here only their state
    // is kept (zoomed out, at the board's centre, the shown die and its turns).
    virtual bool isCameraAtCentre() { return cameraAtCentre; }
    virtual void moveCameraToCentre(bool animated, float duration) {
        cameraAtCentre = true;
        lastCentreMoveDuration = animated ? duration : 0;
    }
    virtual bool isCameraZoomedOut() { return cameraZoomedOut; }
    virtual void singleTapZoomBack(bool force) {
        ++zoomBackCalls;
        if (cameraZoomedOut || force) cameraZoomedOut = false;
    }
    virtual void doubleTapZoomOut() {
        ++zoomOutCalls;
        cameraZoomedOut = true;
    }
    virtual void showPreviewDice(Dice* dice) {
        if (dice) previewDice = engine::Ref<Dice>(dice);
    }
    virtual void rotatePreviewDice(QuorvelBrevint::Direction dir) { previewTurns.push_back(dir); }
    virtual void hidePreviewDice() { previewDice = engine::Ref<Dice>(); }
    bool cameraAtCentre = true;
    bool cameraZoomedOut = false;
    float lastCentreMoveDuration = -1;
    int zoomBackCalls = 0;
    int zoomOutCalls = 0;
    engine::Ref<Dice> previewDice;
    std::vector<QuorvelBrevint::Direction> previewTurns;

    // The HUD's display routines, as the battle rules call them. Stand-in: each records its
    // call in hudCalls and ends at once; a reward flight arrives at once.
    using RewardArrival = std::function<void(const RewardGroup&, int)>;
    virtual engine::Routine playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero);
    virtual engine::Routine updateHeroStatePresent(std::shared_ptr<InGame_Hero> hero,
                                                   std::vector<std::shared_ptr<State>> stateList);
    virtual engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue);
    virtual engine::Routine updateHpBarMaxAndCurrent(int newMax, int newCurrent);
    virtual engine::Routine updateHpBar(int diffValue);
    virtual engine::Routine updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data);
    virtual engine::Routine showGetReward(RewardGroup group, int quantity, engine::Vector3 spawnWorldPos_InUI,
                                          bool fxEnabled, bool forChest, RewardArrival onArrival);
    virtual void updateUI(bool tweening);
    std::vector<std::string> hudCalls;
    struct ShownReward {
        RewardGroup group;
        int quantity = 0;
        engine::Vector3 position{};
        bool fxEnabled = false;
        bool forChest = false;
        double time = 0;  // game time of the start
    };
    std::vector<ShownReward> shownRewards;

    // The seal countdown of a hero and the skill timer of the free-move window. Stand-in:
    // each records its call in hudCalls and ends at once.
    virtual engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                        int targetValue);
    virtual engine::Routine showSkillTimer();
    virtual void startSkillTimer(float seconds);
    virtual engine::Routine resetSkillTimer();
};
