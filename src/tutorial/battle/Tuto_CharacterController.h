#pragma once
// The characters of the scripted battle: the battle's own views with the lessons' changes.
// The early lessons refill HP at spawn; the first stage map's enemy-selection lesson takes
// only the enemy it names; the first dice lesson hides the enemies' info; the lesson
// scripts set countdowns and lift one enemy above the dark lesson panel.
#include <memory>
#include <vector>

#include "battle/view/CharacterController.h"
#include "platform/engine/Object.h"

class Tuto_GameController;

// The enemy id the countdown lessons single out.
inline constexpr int32_t kTutoCountdownEnemyId = 100009;

class Tuto_CharacterController : public CharacterController {
  public:
    // Set by the scene.
    engine::Ref<Tuto_GameController> tuto_GameController;

    engine::Routine spawnCharacters(std::vector<std::shared_ptr<InGame_Hero>> inGameHeroTeam,
                                    std::vector<std::shared_ptr<InGame_Enemy>> inGameEnemyList,
                                    bool isStoryMode, int map_id) override;
    void onTargetMarkerClick(TargetMarker* targetMarker) override;
    void updateHeroAttackValueLabel(const InGame_Hero* hero, int32_t value) override;

    void changeEnemyCD(bool for_3_only, bool exclude_3_only);
    void changeHeroCD(InGame_Character::Hero_Pos pos, int targetValue);
    static void changeEnemyHpToMax(const std::vector<std::shared_ptr<InGame_Enemy>>& enemies);
    void hideEnemyInfoContainer();
    // Puts the 2D part of the enemy in position 4 on the layer "Hero"; without such an
    // enemy (or its view) it logs a warning and does nothing.
    void moveEnemyUp_P_4();

    const MarkerLookup& markers() const { return targetMarkerDoubleLookup(); }

  private:
    static engine::Routine spawnRoutine(engine::Ref<Tuto_CharacterController> self,
                                        std::vector<std::shared_ptr<InGame_Hero>> heroes,
                                        std::vector<std::shared_ptr<InGame_Enemy>> enemies, bool isStoryMode,
                                        int map_id);
    engine::Routine baseSpawn(std::vector<std::shared_ptr<InGame_Hero>> heroes,
                              std::vector<std::shared_ptr<InGame_Enemy>> enemies, bool isStoryMode,
                              int map_id);
};
