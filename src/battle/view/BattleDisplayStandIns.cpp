// The headless presenters' display routines: each records its call and ends at once, so
// the battle rules and their tests run without the animations.
#include <utility>

#include "battle/InGame_Character.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/view/NullHUD.h"
#include "battle/view/UIController.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "platform/engine/Time.h"

namespace {

std::string standInName(const InGame_Character* c) { return c ? c->getDebugName() : std::string("none"); }

}  // namespace

namespace nullui {

std::string nameOf(const std::shared_ptr<InGame_Hero>& hero) { return standInName(hero.get()); }

std::string rewardText(const RewardGroup& group, int quantity) {
    std::string what = group.item ? "item " + std::to_string(static_cast<int>(group.item->itemType)) + "/" +
                                        std::to_string(group.item->subtype)
                                  : "hero " + std::to_string(group.hero ? group.hero->rarity : -1);
    return "showGetReward " + what + " x" + std::to_string(quantity);
}

HUD* makeHeadlessHUD(engine::Transform* parent) { return makeNullHUD(parent); }

double gameTime() { return engine::Time::time(); }

}  // namespace nullui
