#pragma once
// The state of one mission run, from the game-start reply to the game-end request: across
// every district of the route, scene reloads and a paid continue. Saved whole at fixed
// points (SerializationGManager) so that an interrupted run can be resumed.
//
// One object may be reached along several paths (a hero is in inGameHeroList, a key of
// heroActiveSkillUsedCountDict and behind the team's weak links); the save keeps that
// sharing. The computed properties (leaderHero, allAlivesInGameEnemyList, bossEnemyData,
// ifBossGetkilledDialogShouldShow, isFirstBattleFirstTurn) are not saved.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/GamePlayStatistics.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/InGame_Team.h"
#include "battle/MissionThemeType.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "board/ComboBlock.h"
#include "board/GridInfoForSerialization.h"
#include "foundation/DataModelBase.h"
#include "foundation/IntVector2.h"
#include "foundation/OrderedMap.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/InfoSlot.h"
#include "net/Reward.h"

class InGameData : public DataModelBase {
public:
    using GridSnapshot = std::map<std::string, std::shared_ptr<GridInfoForSerialization>>;
    using SkillUseDict = OrderedMap<std::shared_ptr<InGame_Hero>, int32_t>;

    int32_t userGameId = 0;
    MissionThemeType missionThemeType = MissionThemeType::None;
    int32_t team_id = 0;
    int32_t energy = 0;
    int32_t friendAccountId = 0;
    int32_t friendHeroId = 0;
    int32_t friendHeroLevel = 0;
    bool isInGameScene = false;
    int32_t turnRewardCount = 0;
    int32_t chipRewardCount = 0;
    int32_t stoneRewardCount = 0;
    int32_t heroRewardCount = 0;
    int32_t coinsCount = 0;
    std::vector<std::shared_ptr<InGame_Hero>> inGameHeroList;
    std::vector<std::shared_ptr<InGame_Enemy>> inGameEnemyList;
    int32_t lastTimeCriticalHeroCount = 0;
    std::shared_ptr<Map> map;
    int32_t currentDistrictId = 0;
    std::vector<int32_t> exploratedDistrictIdList;
    IntVector2 keyCoor{-1, -1};
    bool isChestOpened = false;
    std::vector<int32_t> chestOpenedList;
    std::shared_ptr<BossZone> currentBossZone;
    std::shared_ptr<GridSnapshot> serializableGridInfoDict;
    std::shared_ptr<InGameGlobalSkillEffectData> globalSkillEffectData =
        std::make_shared<InGameGlobalSkillEffectData>();
    int32_t currentTurn = 0;
    int32_t totalTurn = 0;
    bool firstTimeInMapScene = true;
    bool firstTimeInGameScene = true;
    bool skipped_dialog = false;  // no further story dialog of the run is shown
    bool mapSceneCharacterFacingLeft = false;
    std::vector<std::shared_ptr<ComboBlock>> bestComboBlockList;
    int32_t best_oneElement_DiceCleared = 0;
    int32_t best_twoElement_DiceCleared = 0;
    int32_t best_threeElement_DiceCleared = 0;
    int64_t cumulativeDamage = 0;
    int32_t totalDamageInOneTurn = 0;
    int32_t highest_totalDamageInOneTurn = 0;
    int32_t continueRequireCredits = 0;
    std::shared_ptr<Reward> allDistrictGainedReward;
    std::shared_ptr<Reward> allChestGainedReward;
    std::shared_ptr<SkillUseDict> heroActiveSkillUsedCountDict;  // made on the first use
    bool autoMode = false;
    bool usedAutoMode = false;
    std::shared_ptr<GamePlayStatistics> statistics = std::make_shared<GamePlayStatistics>();
    std::vector<int32_t> battleRoute;

    void init(bool forceInit) override { isInitiated(forceInit); }

    std::shared_ptr<InGame_Hero> leaderHero() const;
    std::vector<std::shared_ptr<InGame_Enemy>> allAlivesInGameEnemyList() const;
    std::shared_ptr<InGame_Enemy> bossEnemyData() const;
    bool ifBossGetkilledDialogShouldShow() const;
    bool isFirstBattleFirstTurn() const { return currentTurn == 1 && totalTurn == 0; }

    std::shared_ptr<District> getCurrentDistrict() const;
    // The route's district after the current one; none at the route's end, when the route
    // does not hold the current district or holds one entry or fewer.
    std::shared_ptr<District> getNextDistrict() const;
    void recordTotalDamage(int32_t damage);
    // Closes a round's damage record: a new best is counted once into the statistics' tiers.
    void updateDamageRecords();
    // The run's coins, district, chest and map rewards, and the heroes' skill uses.
    std::shared_ptr<Reward> getGainedReward() const;
    std::string getAllCharacterStatusString(bool includeEnemy) const;
    std::string getAllCharacterDetailString(bool includeEnemy) const;

    static const MemberTable<InGameData>& members();
};

QB_INFO_SLOT(InGameData, 16, "inGameData")
