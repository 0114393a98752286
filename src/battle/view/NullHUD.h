#pragma once
// The headless HUD: every display routine ends at once and is recorded; set-up keeps the
// run state, the scene flag and both callbacks, and the handlers (auto toggle, skill
// button, menu, quit, back key) are the real ones, so a headless run's automatic player
// and the player's taps reach the same entry points.
#include <memory>
#include <string>
#include <vector>

#include "battle/view/HUD.h"

namespace engine {
class Transform;
}

class NullHUD : public HUD {
public:
    // Every display call, with its arguments, in order.
    std::vector<std::string> calls;

    void setupUI(std::shared_ptr<InGameData> inGameData, ActiveSkillCallback activeSkillTriggerCallback,
                 EnemyCameraCallback panEnemyCameraCallback) override;
    engine::Routine updateTopBarUI(bool tweening, int turnRewardCount, int chipRewardCount, int stoneRewardCount,
                                   int heroRewardCount, int coinsCount, float exploration, int remainEnemyCount,
                                   bool showChallenge) override;
    engine::Routine updateHpBar(int deltaValue) override;
    engine::Routine updateHpBarMaxAndCurrent(int newMax, int newCurrent) override;
    engine::Routine updateHeroState(std::shared_ptr<InGame_Hero> hero,
                                    std::vector<std::shared_ptr<State>> stateList) override;
    engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue) override;
    engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                int targetValue) override;
    engine::Routine updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data) override;
    engine::Routine playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero) override;
    engine::Routine hideCombo() override;
    void comboUp(const ComboBlock& block) override;
    void playHeroCDUpFx() override;
    void ToggleRemainEnemySprite() override;
};

// Builds a headless HUD object under the parent (none: a scene root) — the factory the
// battle scene's builder registers for its null presenter kind.
NullHUD* makeNullHUD(engine::Transform* parent = nullptr);
