#pragma once
// The battle HUD, as the battle views see it until the real HUD is built (stand-in): the
// switch that makes it ignore the device's back key while UI input is off, the places the
// UI controller hangs the timer and the preview die under and sends reward sprites to,
// and the display operations the UI controller forwards, here ending at once.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

class InGameData;
class InGame_Hero;
class InGameGlobalSkillEffectData;
class State;
class ComboBlock;

class HUD : public engine::MonoBehaviour {
public:
    static bool enableBackKey;  // true at start

    using ActiveSkillCallback = std::function<engine::Routine(std::shared_ptr<InGame_Hero>)>;
    using EnemyCameraCallback = std::function<void(bool)>;

    engine::Ref<engine::Transform> diceTimerContainer;
    engine::Ref<engine::Transform> dicePreviewContainer;
    engine::Ref<engine::Transform> chipRewardAnchor;
    engine::Ref<engine::Transform> stoneRewardAnchor;
    engine::Ref<engine::Transform> heroRewardAnchor;
    engine::Ref<engine::GameObject> autoMoveContainer;
    bool autoMoveToggle = false;  // the auto-play toggle's value

    virtual void setupUI(std::shared_ptr<InGameData>, ActiveSkillCallback, EnemyCameraCallback) {}
    virtual engine::Routine updateTopBarUI(bool /*tweening*/, int /*turnReward*/, int /*chips*/, int /*stones*/,
                                           int /*heroes*/, int /*coins*/, float /*exploration*/,
                                           int /*enemiesLeft*/, bool /*challenge*/) {
        return engine::Routine();
    }
    virtual engine::Routine updateHpBar(int) { return engine::Routine(); }
    virtual engine::Routine updateHpBarMaxAndCurrent(int, int) { return engine::Routine(); }
    virtual engine::Routine updateHeroState(std::shared_ptr<InGame_Hero>, std::vector<std::shared_ptr<State>>) {
        return engine::Routine();
    }
    virtual engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero>, int) { return engine::Routine(); }
    virtual engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero>, bool, int) {
        return engine::Routine();
    }
    virtual engine::Routine updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData>) {
        return engine::Routine();
    }
    virtual engine::Routine playLeaderSkillFx(std::shared_ptr<InGame_Hero>) { return engine::Routine(); }
    virtual engine::Routine hideCombo() { return engine::Routine(); }
    virtual void comboUp(const ComboBlock&) {}
    virtual void playHeroCDUpFx() {}
    virtual void ToggleRemainEnemySprite() {}
};
