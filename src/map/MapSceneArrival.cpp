// The walk scene on arrival: the first-visit bookkeeping, the district effects, the fights
// and the skill engine's display operations on the map.
#include "map/MapSceneController.h"

#include "map/MapSceneControllerShared.h"

using namespace mapscene;

// ---- arrival --------------------------------------------------------------------------

engine::Routine MapSceneController::doOnDistrictMoveDone(engine::Ref<UI_DistrictNode> node) {
    if (!node || !node->district || !inGameData || !inGameData->map) co_return;
    DebugHelper::Log("doOnDistrictMoveDone:" + std::to_string(node->district->districtId));
    // Cleared before an event starts, since doHpChangeEffect reads it to tell whether the hero is
    // already under way again.
    _moving = false;
    if (hud && hud->menuButton && !hud->menuButton->isEnabled()) hud->menuButton->setIsEnabled(true);
    if (scrollView) scrollView->setEnabled(true);
    if (_hero2d_trans) {
        // Order matters: the hero is first centred on its present parent, then moved under the
        // scroll view with its world position kept. Zeroed after the move, it would jump to the
        // scroll view's origin.
        _hero2d_trans->setLocalPosition(engine::Vector3(0));
        if (scrollView) {
            const engine::Vector3 s = _hero2d_trans->localScale();
            _hero2d_trans->setParent(scrollView->transform(), true);
            // Keeping the world transform makes the engine recompute the local scale, so the saved
            // one is put back.
            _hero2d_trans->setLocalScale(s);
        }
    }
    inGameData->currentDistrictId = node->district->districtId;
    runHeroIdle();
    std::shared_ptr<District> current = inGameData->getCurrentDistrict();
    if (!current) co_return;
    const auto& explored = inGameData->exploratedDistrictIdList;
    const bool firstVisit = std::find(explored.begin(), explored.end(), current->districtId) == explored.end();
    // In a started boss zone with a living boss, a district other than the last guess counts as a
    // new guess even when it is explored: with 7 as the previous guess, an explored 8 has its
    // event again and an explored 7 does not.
    bool newGuess = false;
    if (MapWalk::isBossType(current->type))
        if (auto zone = MapWalk::zoneOf(*inGameData->map, current->districtId))
            newGuess = zone->isStartedThisBossZone() && !zone->isBossDead() &&
                       current->districtId != zone->previousGuessDistrictId;
    using T = District::DistrictType;
    // An explored district has no second event, apart from a new guess and the end district, which
    // reports the arrival each time it is reached.
    if (!firstVisit && !newGuess && current->type != T::end) {
        startRoutine(updateUIRoutine(true));
        if (autoMode) autoMove();
        co_return;
    }
    // Awaited, so the passives of exploring finish before the district's own event changes coins
    // or HP.
    engine::Routine passives = firePassiveSkills(static_cast<int>(TriggerEvent::OnDistrictExploration));
    co_await passives;
    // The node may be gone after the wait, and here is then null; the effect routines below accept
    // that and play no effect.
    UI_DistrictNode* here = node.get();
    // The auto walk goes on right after the districts that are settled on the map, without waiting
    // for their effect. The fights and the end district do not call it here.
    switch (current->type) {
        case T::vacant:
        case T::start:
            onDistrictExlporated();
            if (autoMode) autoMove();
            break;
        case T::end: reachedEndDistrict(); break;
        case T::battle_1:
        case T::battle_2:
        case T::chest: goBattle(); break;
        case T::coin_add:
            doCoinChange(here);
            if (autoMode) autoMove();
            break;
        case T::hp_add:
        case T::hp_minus:
            doHpChange(here);
            if (autoMode) autoMove();
            break;
        case T::activeSkillCountdown_minus:
        case T::activeSkillCountdown_add:
            doHeroSkillCDChange(here);
            if (autoMode) autoMove();
            break;
        case T::boss:
        case T::bosszone: goBossBattle(); break;
        case T::status_trap:
        case T::next:
            // These have no event; marked explored so that a walk can leave them again.
            onDistrictExlporated();
            if (autoMode) autoMove();
            break;
    }
}

// Marks the current district, pays its coins, raises the explored share, refreshes the display and
// saves. The district effects below change coins, HP or countdowns first, so the save holds their
// result. A repeated call finds the district listed and pays nothing more, but still refreshes and
// saves.
void MapSceneController::onDistrictExlporated() {
    DebugHelper::Log("onDistrictExlporated");
    if (!inGameData || !inGameData->map) return;
    const Map& map = *inGameData->map;
    auto& explored = inGameData->exploratedDistrictIdList;
    auto isExplored = [&](int id) { return std::find(explored.begin(), explored.end(), id) != explored.end(); };
    if (std::shared_ptr<District> current = inGameData->getCurrentDistrict(); current && !isExplored(current->districtId)) {
        explored.push_back(current->districtId);
        // Exploring one district of a boss zone marks the whole zone. Its other districts then
        // fail the isExplored test on a later call, so the zone pays one coin share at most.
        if (MapWalk::isBossType(current->type))
            if (auto zone = MapWalk::zoneOf(map, current->districtId))
                for (const auto& d : zone->bossZoneDistrictList)
                    if (d && !isExplored(d->districtId)) explored.push_back(d->districtId);
        if (MapWalk::countsForExploration(current->type)) {
            const int share = MapWalk::coinShare(map.mapCoin, _allDistrictList.size());
            if (share >= 1) {
                inGameData->coinsCount += share;
                flashCoinShare(share);
                startRoutine(updateUIRoutine(true));
            }
        }
    }
    if (!_allDistrictList.empty()) {
        const float pct = MapWalk::explorationPercent(map, explored, _allDistrictList.size());
        // The stored share can rise here but not fall: with 40 stored and 35 computed, 40 stays.
        if (inGameData->map->exploration < pct) inGameData->map->exploration = pct;
    }
    startRoutine(updateUIRoutine(true));
    setDistrictsActive();
    if (auto* saver = SerializationGManager::GetInstance()) saver->SerializeInGameData(inGameData, false);
}

void MapSceneController::flashCoinShare(int share) {
    if (!_hudText) return;
    _hudText->setText(MapWalk::coinShareText(share));
    _hudText->setColor(engine::Color(1, 0.92f, 0.016f, 1));
    _hudText->gameObject()->setActive(true);
    // The timer holds its own reference to the label and none to the controller, so it does not
    // need the controller when it fires; the label is tested again at that moment.
    engine::Ref<gui::UILabel> label = _hudText;
    tween::delayedCall(1.0f, [label] {
        if (label) label->gameObject()->setActive(false);
    }, false);
}

// ---- district effects -----------------------------------------------------------------

void MapSceneController::doCoinChange(UI_DistrictNode* node) {
    DebugHelper::Log("doCoinChange");
    auto current = inGameData ? inGameData->getCurrentDistrict() : nullptr;
    if (!current) return;
    const int c = current->coinChanged;
    // Added at once, while the effect routine below just displays it. The exploration share comes
    // on top: 100 coins, a change of 50 and a share of 3 make 153.
    inGameData->coinsCount += c;
    onDistrictExlporated();
    startRoutine(doCoinChangeEffect(c, engine::Ref<UI_DistrictNode>(node)));
}

engine::Routine MapSceneController::doCoinChangeEffect(int coinChanged, engine::Ref<UI_DistrictNode> node) {
    FXLManager* fx = node ? FXLManager::playGFX("GFX0015", node->gameObject(), engine::Layers::nameToLayer("UI")) : nullptr;
    SoundGManager::Play("#sfx_003");
    createDamageLabel(coinChanged, Element(Element::Type::Other));
    engine::WaitForSeconds half(mapSceneFxDuration(fx) / 2);
    co_await half;
    startRoutine(updateUIRoutine(true));
}

void MapSceneController::doHpChange(UI_DistrictNode* node) {
    DebugHelper::Log("doHpChange");
    auto current = inGameData ? inGameData->getCurrentDistrict() : nullptr;
    auto leader = inGameData ? inGameData->leaderHero() : nullptr;
    if (!current || !leader) {
        DebugHelper::LogError("doHpChange: no district or no leader.");
        return;
    }
    const float p = current->hpChangedPercentage;
    // Rounding up favours the hero both ways: 25 percent of 150 is 37.5, which heals 38 but costs
    // 37.
    int change = static_cast<int>(std::ceil(p * static_cast<float>(leader->maxHp())));
    // A trap leaves 1 HP: at 20 HP a change of -37 would give -17, so it becomes 1 - 20 = -19. The
    // label and the HP bar get this cut value, not the one worked out from the district.
    if (change + leader->currentHp() < 1) change = 1 - leader->currentHp();
    leader->updateCurrentHp(change);
    onDistrictExlporated();
    startRoutine(doHpChangeEffect(engine::Ref<UI_DistrictNode>(node), change));
}

engine::Routine MapSceneController::doHpChangeEffect(engine::Ref<UI_DistrictNode> node, int hpChanged) {
    const bool healing = hpChanged >= 0;
    FXLManager* fx = node ? FXLManager::playGFX(healing ? "GFX0012" : "GFX0016", node->gameObject(),
                                                engine::Layers::nameToLayer("UI"))
                          : nullptr;
    if (!healing) SoundGManager::Play("#sfx_039");
    createDamageLabel(hpChanged, Element(Element::Type::Other));
    engine::WaitForSeconds half(mapSceneFxDuration(fx) / 2);
    co_await half;
    // During the wait the auto walk may have set off again; a shake would then disturb the
    // movement, so it is left out while _moving is set.
    if (!healing && !_moving && _hero2d_trans)
        tween::punchPosition(_hero2d_trans.get(), engine::Vector3(0, 0, 0.3f), 0.2f, 10, 1)->setEase(tween::Ease::OutCubic);
    if (inGameData)
        if (auto leader = inGameData->leaderHero()) {
            engine::Routine bar = updateCharacterHpBarValue(leader, hpChanged);
            co_await bar;
        }
    engine::Routine passives = firePassiveSkills(static_cast<int>(TriggerEvent::OnHeroTeamHpChanged));
    co_await passives;
}

void MapSceneController::doHeroSkillCDChange(UI_DistrictNode* node) {
    DebugHelper::Log("doHeroSkillCDChange");
    auto current = inGameData ? inGameData->getCurrentDistrict() : nullptr;
    if (!current) return;
    const int d = current->activeSkillCDMinus;
    for (const auto& hero : inGameData->inGameHeroList)
        if (hero) hero->updateActiveSkillCD(d);
    onDistrictExlporated();
    startRoutine(doHeroSkillCDChangeEffect(engine::Ref<UI_DistrictNode>(node), d));
}

engine::Routine MapSceneController::doHeroSkillCDChangeEffect(engine::Ref<UI_DistrictNode> node, int activeSkillCDMinus) {
    FXLManager* fx = node ? FXLManager::playGFX(activeSkillCDMinus < 0 ? "GFX0014" : "GFX0013", node->gameObject(),
                                                engine::Layers::nameToLayer("UI"))
                          : nullptr;
    SoundGManager::Play(activeSkillCDMinus >= 0 ? "#sfx_052" : "#sfx_053");
    createDamageLabel(activeSkillCDMinus, Element(Element::Type::Other));
    engine::WaitForSeconds half(mapSceneFxDuration(fx) / 2);
    co_await half;
    if (!inGameData) co_return;
    // Shows the countdown each hero has now, not the district's change, so anything that altered
    // it during the wait is included. The displays run side by side, since none is awaited.
    for (const auto& hero : inGameData->inGameHeroList)
        if (hero) startRoutine(updateHeroActiveSkillCD(hero, hero->activeSkill_Current_CD));
}

void MapSceneController::createDamageLabel(int damageValue, Element damageElement) {
    engine::Transform* root = mapSceneFirstUIRoot();
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, damageLabelTemplate, nullptr);
    if (!t) return;
    if (root) WidgetHelper::AddChild(root->gameObject(), t->gameObject(), engine::Layers::nameToLayer("UI"));
    // Set after the label has its parent, so attaching cannot shift it. The point is half the
    // model's height above the hero's origin: a local y of 100 for a height of 200.
    if (_hero2d_trans) t->setPosition(_hero2d_trans->transformPoint(engine::Vector3(0, getSkeletonObjSize().y / 2, 0)));
    if (auto* label = t->gameObject()->getComponent<DamageHudText>())
        label->initForMapTrap(damageValue >= 0, damageValue, damageElement);
}

// ---- fights ---------------------------------------------------------------------------

void MapSceneController::goBattle() {
    DebugHelper::Log("goBattle");
    if (!inGameData || !inGameData->map) return;
    // For this one pair of map and clicked district the run gets a fixed keyCoor; other fights
    // leave the value as it was. The id compared is the clicked node's, not the current
    // district's.
    if (std::to_string(inGameData->map->map_id) + "_" + std::to_string(clickedDistrictNodeId) == "362_13")
        inGameData->keyCoor = IntVector2(4, 2);
    // Clears the zone left by an earlier boss battle, so this fight belongs to no zone.
    inGameData->currentBossZone = nullptr;
    auto current = inGameData->getCurrentDistrict();
    // Copies the list but not the enemies: the fight and the district share the same objects. A
    // district without a list gives an empty one.
    inGameData->inGameEnemyList =
        current && current->inGameEnemyList ? *current->inGameEnemyList : std::vector<std::shared_ptr<InGame_Enemy>>{};
    if (inGameData->globalSkillEffectData) inGameData->globalSkillEffectData->checkedInGame = false;
    InfoController::GetInstance()->setInstanceInfo(inGameData);
    startRoutine(loadGameScene());
}

void MapSceneController::goBossBattle() {
    DebugHelper::Log("goBossBattle");
    if (!inGameData || !inGameData->map) return;
    auto current = inGameData->getCurrentDistrict();
    if (!current) return;
    auto zone = MapWalk::zoneOf(*inGameData->map, current->districtId);
    if (!zone) {
        DebugHelper::LogError("goBossBattle: district " + std::to_string(current->districtId) +
                              " belongs to no boss zone; it is fought as a battle district.");
        goBattle();
        return;
    }
    inGameData->currentBossZone = zone;
    if (zone->isBossDead()) {
        onDistrictExlporated();
        return;
    }
    // The boss is fought when the hero stands on its district or the wrong guesses are used up.
    // With a limit of 3, three failures bring the boss to whichever zone district is entered; with
    // one failure and the boss in 8, district 7 gives minions.
    bool bossFight = zone->guessBossFailCount >= zone->bossGuessFailLimit ||
                     zone->currentBossDistrictId == current->districtId;
    std::vector<std::shared_ptr<InGame_Enemy>> enemies;
    if (!bossFight) {
        enemies = zone->GetRamdomMinionsEnemyDataList();
        if (enemies.empty()) {
            DebugHelper::LogError("goBossBattle: the zone gives no minions; the boss is fought instead.");
            bossFight = true;
        }
    }
    if (bossFight) {
        zone->fightingWithBoss = true;
        if (inGameData->map->theme_id == 19) {
            const int idx = zone->bossEnemyDataIdx;
            // The lower bound is checked before the cast to size_t below, which would turn -1 into
            // a huge index.
            if (idx < 0 || idx >= static_cast<int>(zone->bossInGameEnemyList.size()) || !zone->bossInGameEnemyList[idx]) {
                DebugHelper::LogError("goBossBattle: the boss entry " + std::to_string(idx) +
                                      " is outside the boss list; its element is kept.");
            } else {
                const auto& boss = zone->bossInGameEnemyList[static_cast<size_t>(idx)];
                if (boss->enemy_id == 200052 || boss->enemy_id == 200061) {
                    // Heart is excluded at each meeting, and after the first one the boss's
                    // present element too, so a later meeting brings a different element.
                    std::vector<Element> excepts{Element(Element::Type::Heart)};
                    if (!zone->firstTimeMeetThisBoss) excepts.push_back(boss->element);
                    // Written to the zone's own entry before the fight list is made from that list
                    // below, so the next meeting knows which element to exclude.
                    boss->element = Element::getRandomElementExcepts(excepts);
                }
            }
        }
        enemies = zone->bossInGameEnemyListCopyWithDividedHp();
    } else {
        zone->fightingWithBoss = false;
    }
    inGameData->inGameEnemyList = std::move(enemies);
    if (inGameData->globalSkillEffectData) inGameData->globalSkillEffectData->checkedInGame = false;
    InfoController::GetInstance()->setInstanceInfo(inGameData);
    startRoutine(loadGameScene());
}

// ---- display operations of the skill engine -------------------------------------------

bool MapSceneController::checkIfFullStrike(bool, const ComboBlockList*) { return false; }

engine::Routine MapSceneController::doIconFlash(std::shared_ptr<InGame_Character> character) {
    auto hero = std::dynamic_pointer_cast<InGame_Hero>(character);
    if (!hero || !hud) co_return;
    engine::Routine r = hud->playLeaderSkillFx(hero);
    co_await r;
}

engine::Routine MapSceneController::updateCharacterStateDisplay(std::shared_ptr<InGame_Character> character,
                                                                std::vector<std::shared_ptr<State>> states) {
    auto hero = std::dynamic_pointer_cast<InGame_Hero>(character);
    if (!hero || !hud) co_return;
    engine::Routine r = hud->updateHeroState(hero, std::move(states));
    co_await r;
}

// Nothing is drawn for this on the map. A one-frame wait is returned instead, as in the two state
// effects below, so a caller can await it like a real display.
engine::Routine MapSceneController::updatEnemyeShieldDisplay(std::shared_ptr<InGame_Character>) {
    return mapSceneWaitOneFrame();
}

engine::Routine MapSceneController::playCharacterStateInFx(CharacterList, State::StateType) {
    return mapSceneWaitOneFrame();
}

engine::Routine MapSceneController::playCharacterStateOutFx(CharacterList) { return mapSceneWaitOneFrame(); }

engine::Routine MapSceneController::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int32_t targetValue) {
    if (!hud) co_return;
    engine::Routine r = hud->updateHeroActiveSkillCD(std::move(hero), targetValue);
    co_await r;
}

engine::Routine MapSceneController::updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Character> character,
                                                                      int32_t newMax, int32_t newCurrent) {
    if (!std::dynamic_pointer_cast<InGame_Hero>(character) || !hud) co_return;
    engine::Routine r = hud->updateHpBarMaxAndCurrent(newMax, newCurrent);
    co_await r;
}

engine::Routine MapSceneController::updateCharacterHpBarValue(std::shared_ptr<InGame_Character> character,
                                                              int32_t diff) {
    if (!std::dynamic_pointer_cast<InGame_Hero>(character) || !hud) co_return;
    // diff is a signed change, not a target value: a cut loss of -19 from doHpChange arrives here
    // as it is.
    engine::Routine r = hud->updateHpBar(diff);
    co_await r;
}

engine::Routine MapSceneController::updateGlobalEffectInfo() { return mapSceneWaitOneFrame(); }
