#pragma once
// A small stand-in for the saved state of an unfinished battle, until the battle rules
// provide the real one: enough members of each saved kind (numbers, texts, an enum, a
// list, a text-keyed map of cell records, a loose dictionary, nested objects) for the
// save files to be exercised end to end.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class InGameData {
public:
    enum class Phase { None = 0, PlayerTurn = 1, EnemyTurn = 2, RoundEnd = 3 };

    struct CellRecord {
        int x = 0;
        int y = 0;
        std::string state;
        static const MemberTable<CellRecord>& members() {
            static const MemberTable<CellRecord> table = MemberTable<CellRecord>("CellRecord")
                                                            .field("x", &CellRecord::x)
                                                            .field("y", &CellRecord::y)
                                                            .field("state", &CellRecord::state);
            return table;
        }
    };

    struct TeamRecord {
        std::vector<int> heroIds;
        std::map<int, int> hpByHero;
        float hpRatio = 1.0f;
        static const MemberTable<TeamRecord>& members() {
            static const MemberTable<TeamRecord> table = MemberTable<TeamRecord>("TeamRecord")
                                                            .field("heroIds", &TeamRecord::heroIds)
                                                            .field("hpByHero", &TeamRecord::hpByHero)
                                                            .field("hpRatio", &TeamRecord::hpRatio);
            return table;
        }
    };

    int missionId = 0;
    int round = 0;
    int64_t randomSeed = 0;
    double elapsedSeconds = 0;
    bool autoMode = false;
    std::string stageCode;
    Phase phase = Phase::None;
    std::vector<int> bestTurnCounts;
    std::map<std::string, CellRecord> serializableGridInfoDict;
    std::shared_ptr<Value> extraInfo;          // a loose dictionary (may be null)
    std::shared_ptr<TeamRecord> team;          // a nested object (may be null)
    std::vector<std::shared_ptr<TeamRecord>> reserveTeams;
    int cachedScore = 0;                       // a cache that saves leave out
    // The battle-wide skill fixes the board reads (not saved by this stand-in).
    std::shared_ptr<InGameGlobalSkillEffectData> globalSkillEffectData =
        std::make_shared<InGameGlobalSkillEffectData>();

    static const MemberTable<InGameData>& members() {
        static const MemberTable<InGameData> table =
            MemberTable<InGameData>("InGameData")
                .field("missionId", &InGameData::missionId)
                .field("round", &InGameData::round)
                .field("randomSeed", &InGameData::randomSeed)
                .field("elapsedSeconds", &InGameData::elapsedSeconds)
                .field("autoMode", &InGameData::autoMode)
                .field("stageCode", &InGameData::stageCode)
                .field("phase", &InGameData::phase)
                .field("bestTurnCounts", &InGameData::bestTurnCounts)
                .field("serializableGridInfoDict", &InGameData::serializableGridInfoDict)
                .field("extraInfo", &InGameData::extraInfo)
                .field("team", &InGameData::team)
                .field("reserveTeams", &InGameData::reserveTeams)
                .field("cachedScore", &InGameData::cachedScore, MemberFlags::NoSave);
        return table;
    }
};

QB_INFO_SLOT(InGameData, 16, "inGameData")
