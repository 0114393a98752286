#pragma once
// What the level-up tab knows of one hero it touched since it was shown: the hero as last
// shown at a level (the panel returns to it after a give-back), the units bought and not
// yet sent, and the level and experience the server last confirmed, which each request
// carries.
#include <cstdint>
#include <memory>

#include "net/UserHero.h"
#include "platform/engine/Object.h"

class UI_HeroIconNode;

class HeroUpgradeRecord {
public:
    engine::Ref<UI_HeroIconNode> iconNode;
    int32_t userHeroId = 0;
    int attack = 0, hp = 0, critical = 0, level = 0, exp = 0, nextLevelExp = 0;
    int upgradeCount = 0;                  // units bought and not sent, as last saved
    bool levelup = false;                  // a level was reached since the last send
    int upgradeCountSinceLastLevelUp = 0;  // units from the last send up to the last level reached
    int currentlevel = 0, currentExp = 0;  // as the server last confirmed them

    HeroUpgradeRecord() = default;
    HeroUpgradeRecord(const UserHero& hero, engine::Ref<UI_HeroIconNode> icon)
        : iconNode(std::move(icon)),
          userHeroId(hero.userHeroId),
          attack(hero.attack),
          hp(hero.hp),
          critical(hero.critical),
          level(hero.level),
          exp(hero.exp),
          nextLevelExp(hero.nextLevelExp),
          currentlevel(hero.level),
          currentExp(hero.exp) {}
};
