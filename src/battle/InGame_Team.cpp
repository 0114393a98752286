/*
 * Keeps the one hit-point pool that a team's heroes share, with its maximum taken from the sum of
 * their hit points. The heroes own the team through their link and the team refers back weakly, so
 * there is no ownership cycle, and someone else has to keep the heroes alive.
 */
#include "battle/InGame_Team.h"

#include <algorithm>

#include "battle/InGame_Hero.h"

InGame_Team::InGame_Team(const std::vector<std::shared_ptr<InGame_Hero>>& heroes) {
    for (const auto& h : heroes) inGameHeroList_weak.push_back(h);
    initHpMaxAndCurrent();
}

std::shared_ptr<InGame_Team> InGame_Team::setupInGameTeam(const std::vector<std::shared_ptr<InGame_Hero>>& heroes) {
    auto team = std::make_shared<InGame_Team>(heroes);
    // Linked after construction, since the heroes need the shared pointer that make_shared
    // returns.
    for (const auto& h : heroes)
        if (h) h->team = team;
    return team;
}

float InGame_Team::sumOfHeroHp() const {
    float sum = 0;
    // A hero that no longer exists adds nothing to the sum.
    for (const auto& w : inGameHeroList_weak)
        if (auto h = w.lock()) sum += h->realHp_plus_skillFix();
    return sum;
}

void InGame_Team::initHpMaxAndCurrent() {
    maxHp = InGame_Character::roundToInt(sumOfHeroHp());
    currentHp = maxHp;
}

void InGame_Team::updateHpMaxAndCurrent(bool proportional) {
    const float sum = sumOfHeroHp();
    int32_t newCurrent = 0;
    // With 50 of 100 and a new sum of 150, proportional gives 75 and capped gives 50. The old
    // maximum is needed for the ratio, so it is replaced afterwards.
    if (currentHp > 0) {
        float f = (proportional && maxHp != 0)
                      ? sum * (static_cast<float>(currentHp) / static_cast<float>(maxHp))
                      : std::min(static_cast<float>(currentHp), sum);
        newCurrent = std::max(1, InGame_Character::roundToInt(f));
    }
    maxHp = InGame_Character::roundToInt(sum);
    currentHp = newCurrent;
}

void InGame_Team::updateCurrentHp(int32_t diff) {
    const int32_t old = currentHp;
    // Widened to 64 bits so that a huge diff cannot overflow.
    int64_t next = static_cast<int64_t>(old) + diff;
    currentHp = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(next, maxHp), 0));
    // From 30, a diff of -50 stores 0 and records 30.
    if (old >= 1 && currentHp <= 0) beforeDieHp = old;
}

const MemberTable<InGame_Team>& InGame_Team::members() {
    static const MemberTable<InGame_Team> table = MemberTable<InGame_Team>("InGame_Team")
                                                      .field("_inGameHeroList_weak", &InGame_Team::inGameHeroList_weak)
                                                      .field("maxHp", &InGame_Team::maxHp)
                                                      .field("currentHp", &InGame_Team::currentHp)
                                                      .field("beforeDieHp", &InGame_Team::beforeDieHp);
    return table;
}
