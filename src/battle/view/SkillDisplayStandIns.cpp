// Stand-in views of what the skill engine shows: each records its call and ends at once
// (the skill plays call their done callback when played), so skills run headless.
#include <utility>

#include "battle/InGame_Character.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/view/UIController.h"

namespace {

std::string nameOf(const InGame_Character* c) { return c ? c->getDebugName() : std::string("none"); }

}  // namespace

engine::Routine NullUIController::updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                          int targetValue) {
    hudCalls.push_back("updateHeroActiveSkillSealCD " + nameOf(hero.get()) + (skillSeal ? " sealed " : " open ") +
                       std::to_string(targetValue));
    return engine::Routine();
}

engine::Routine NullUIController::showSkillTimer() {
    hudCalls.push_back("showSkillTimer");
    return engine::Routine();
}

void NullUIController::startSkillTimer(float seconds) {
    hudCalls.push_back("startSkillTimer " + std::to_string(seconds));
}

engine::Routine NullUIController::resetSkillTimer() {
    hudCalls.push_back("resetSkillTimer");
    return engine::Routine();
}
