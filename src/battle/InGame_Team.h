#pragma once
// The heroes' shared hit-point pool. Every hero of a run holds a share of the one pool;
// the pool only refers to its heroes (weak links) and never keeps them alive.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/MemberTable.h"

class InGame_Hero;

class InGame_Team {
public:
    std::vector<std::weak_ptr<InGame_Hero>> inGameHeroList_weak;  // saved as "_inGameHeroList_weak"
    int32_t maxHp = 0;
    int32_t currentHp = 0;
    int32_t beforeDieHp = 0;

    InGame_Team() = default;  // the empty form a restore fills
    explicit InGame_Team(const std::vector<std::shared_ptr<InGame_Hero>>& heroes);

    // One pool over the heroes; every hero's team becomes it.
    static std::shared_ptr<InGame_Team> setupInGameTeam(const std::vector<std::shared_ptr<InGame_Hero>>& heroes);

    // The heroes' hit points with their fixes, summed in single precision in list order.
    float sumOfHeroHp() const;
    void initHpMaxAndCurrent();
    // A living pool keeps at least 1; a pool at 0 stays 0. With an old maximum of 0 the
    // update is not proportional.
    void updateHpMaxAndCurrent(bool proportional);
    void updateCurrentHp(int32_t diff);

    static const MemberTable<InGame_Team>& members();
};
