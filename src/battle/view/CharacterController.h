#pragma once
// The battle's hero views, as the board sees them until the battle presentation provides
// the real ones: the fade of every hero while a touch rests on the board. Here the fade
// is only recorded as the alpha the heroes would show.
#include <cstdint>
#include <utility>
#include <vector>

#include "battle/InGameControllerBase.h"

class InGame_Hero;

class CharacterController : public InGameControllerBase<CharacterController> {
public:
    virtual void fadeOutAllHero() { heroAlpha_ = 0.4f; }
    virtual void fadeInAllHero() { heroAlpha_ = 1.0f; }
    float heroAlpha() const { return heroAlpha_; }
    // The attack value shown over a hero; recorded here (hero, value) in call order.
    virtual void updateHeroAttackValueLabel(const InGame_Hero* hero, int32_t value) {
        heroAttackValueLabels.emplace_back(hero, value);
    }
    std::vector<std::pair<const InGame_Hero*, int32_t>> heroAttackValueLabels;

protected:
    float heroAlpha_ = 1.0f;
};
