/*
 * Shows the battle's units and plays what the rules have decided. It pairs the run state's heroes
 * and enemies with pooled views in two-way lookups, and most later methods find their view there.
 * A period or skill trigger starts the plays, gives each one callbacks that lower a shared count,
 * and then waits until that count is zero or a time limit ends the wait. Spawning has to come
 * first, because markers, shield displays, drawing depths and disguises are set on registered
 * views. The second half holds a headless presenter that runs the same hits and reports without a
 * skill graph on stage.
 */
#include "battle/view/CharacterController.h"
#include "battle/RoundCounters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <set>

#include "battle/EnemyDeaths.h"
#include "battle/GameController.h"
#include "battle/InGame_Character.h"
#include "battle/TurnStart_GameState.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/PCSTreeContainer.h"
#include "battle/cutscene/PCSTreeHelper.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "platform/engine/Templates.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/EnemySkillPool.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/Enemy.h"
#include "battle/view/EnemyShieldInfo.h"
#include "battle/view/Hero.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UIController.h"
#include "board/Zone.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/tween/Sequence.h"
#include "ui/DialogPopup.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"

using engine::Vector3;

namespace {

// Gives "none" for a null pointer, so log lines and call records can be built before the null
// checks that follow them.
std::string nameOf(const InGame_Character* c) { return c ? c->getDebugName() : std::string("none"); }

// Joins the debug names with commas and no spaces. An empty list gives an empty string, and a null
// entry still takes its place as "none", so the record shows how many targets were passed.
std::string namesOf(const CharacterController::CharacterList& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += nameOf(list[i].get());
    }
    return out;
}

// A count that a doubled callback cannot take below 0.
void countDown(int& count) {
    if (count > 0) --count;
}

// Builds a fresh list by calling run() on each routine stored under the key, which is an attacker
// and target signature. No dictionary, no such key and a null stored list all give null, so
// callers hand the result on without telling these cases apart.
RoutineHelper::RoutineList routinesOf(const std::shared_ptr<MakeDamageData::RoutineDict>& dict,
                                      const std::string& key) {
    if (!dict) return nullptr;
    auto it = dict->find(key);
    if (it == dict->end() || !it->second) return nullptr;
    auto list = std::make_shared<std::vector<engine::Routine>>();
    for (const auto& r : *it->second) list->push_back(r.run());
    return list;
}

// Text of nothing but blanks gives an empty string. Otherwise e is the index of the last character
// kept, hence the + 1: for "  ab " b is 2 and e is 3, and two characters are copied.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
// parseSoundCues builds on this, as it skips empty cues itself and counts the pieces around the
// colon.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// The attack order, then any attacker the run state's list does not hold (in map order):
// an attack nobody would play would keep the period waiting until its give-up.
template <typename T>
std::vector<std::shared_ptr<InGame_Character>> playOrder(const std::vector<std::shared_ptr<T>>& sorted,
                                                         const CharacterController::AttackDict& attacks) {
    // The first pass keeps the sorted order and drops units without an attack. The second adds the
    // keys that the first did not place, with std::find keeping a unit from being played twice.
    // The template parameter lets hero and enemy lists both come out as lists of the base class.
    std::vector<std::shared_ptr<InGame_Character>> order;
    for (const auto& c : sorted)
        if (c && attacks.contains(c)) order.push_back(c);
    for (const auto& [c, data] : attacks)
        if (c && std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    return order;
}

// One row for a story map on which an enemy first appears as someone else. Spawning puts assetKey
// on the enemy, and the reveal later plays gfx and changes the view back to the model's own asset
// key and display size.
struct Disguise {
    int mapId;
    int enemyId;
    const char* assetKey;
    bool ownSize;  // the enemy's own display size, else 1
    const char* gfx;
    bool atCentre;  // the reveal plays at (0, 0, 0), else at the view's 2D position
    // Seconds from the start of the reveal effect to the change of model. The effect may run
    // longer, and heiShinRoutine waits for what is left of it.
    float swapAfter;
};

// Read the second row as: on map 102 the enemy with id 200052 wears npc_003 at its own display
// size; the reveal plays GFX0181 where the view stands and changes the model after 3.5 seconds. A
// lookup takes the first row of a map, so a second row for the same map would have no effect.
constexpr Disguise kDisguises[] = {
    {93, 200007, "npc_001", false, "GFX0180", false, 2.0f},
    {102, 200052, "npc_003", true, "GFX0181", false, 3.5f},
    {103, 200061, "enemy_6", true, "GFX0179", true, 3.8f},
};

// Null means the map has no disguise, and both callers then do nothing. The pointer leads into a
// constant table, so a routine may keep it across its waits.
const Disguise* disguiseOf(int mapId) {
    for (const auto& d : kDisguises)
        if (d.mapId == mapId) return &d;
    return nullptr;
}

}  // namespace

// Per play: the counts and which callbacks have been heard (a callback arriving twice
// for the same attack or target is not counted again).
struct CharacterController::Counts {
    // Plays that have not yet reported their end.
    int attacking = 0;
    // Hits that have not yet been reported, plus enemy falls that are still running. A fall is
    // added while the hits are being reported, so this number can rise again during a period.
    int damaging = 0;
    // Used by the heroes' period alone: how many attacks on each target are still to be shown. It
    // tells which hit is the last one, after which the enemy may fall.
    std::map<const InGame_Character*, int> pendingAttacks;
    bool done() const { return attacking <= 0 && damaging <= 0; }
};

// ---------------------------------------------------------------- set-up and spawning

void CharacterController::init(const ZoneLayout& zoneData) { init(zoneData.activeZone); }

// Has to run before spawning, since getSpawnPosition reads the zone's rows. The resting orders are
// dropped because they are keyed by view address and initCharacterDepth keeps the first entry it
// finds; an entry left from an earlier set-up would win over the new one.
void CharacterController::init(const IntRect& activeZone) {
    _activeZone = activeZone;
    _depthDict.clear();
}

// Null when there is no game controller or it holds no run. Callers test for this, so the views
// can also exist outside a running battle.
std::shared_ptr<InGameData> CharacterController::runState() const {
    GameController* game = GameController::GetInstance();
    return game ? game->inGameData : nullptr;
}

// Slots run from right to left: slot 1 stands at x 6.0, slot 3 at 3.0 and slot 5 at 0.0. A slot
// outside 1 to 5 also gets 0.0 instead of reading past the table. Heroes stand two rows before the
// zone's first row, enemies one past zMax().
engine::Vector3 CharacterController::getSpawnPosition(bool forHero, InGame_Character::General_Pos general_pos) {
    static const float xs[] = {0.0f, 1.5f, 3.0f, 4.5f, 6.0f};
    const int slot = static_cast<int>(general_pos);
    const float x = slot >= 1 && slot <= 5 ? xs[5 - slot] : 0.0f;
    const float z = forHero ? static_cast<float>(_activeZone.zMin - 2) : static_cast<float>(_activeZone.zMax() + 1);
    return Vector3(x, -0.5f, z);
}

// The pattern of the routines here: a plain method passes a Ref to the controller and its
// arguments by value to a coroutine. The values live in the coroutine's frame, and the Ref can be
// tested after a wait. A bare this pointer or a reference argument could dangle once the routine
// has been suspended and the controller or the caller is gone.
engine::Routine CharacterController::spawnCharacters(std::vector<std::shared_ptr<InGame_Hero>> inGameHeroTeam,
                                                     std::vector<std::shared_ptr<InGame_Enemy>> inGameEnemyList,
                                                     bool isStoryMode, int map_id) {
    return spawnRoutine(engine::Ref<CharacterController>(this), std::move(inGameHeroTeam), std::move(inGameEnemyList),
                        isStoryMode, map_id);
}

// Spawns the units one at a time, each fully set up before the next starts, heroes first. What is
// built from the enemy lookup comes after that: markers, shield displays and, in story mode,
// disguises.
engine::Routine CharacterController::spawnRoutine(engine::Ref<CharacterController> self,
                                                  std::vector<std::shared_ptr<InGame_Hero>> heroes,
                                                  std::vector<std::shared_ptr<InGame_Enemy>> enemies,
                                                  bool isStoryMode, int map_id) {
    if (!self) co_return;
    self->_heroes = HeroLookup();
    self->_enemies = EnemyLookup();
    self->_heroesParent = engine::Ref<engine::Transform>(engine::GameObject::create("Heroes")->transform());
    self->_enemiesParent = engine::Ref<engine::Transform>(engine::GameObject::create("Enemies")->transform());
    for (const auto& hero : heroes) {
        if (!hero) continue;
        const Vector3 pos = self->getSpawnPosition(true, hero->general_pos());
        engine::Routine one = self->spawnHero(hero, pos, static_cast<int>(hero->pos));
        co_await std::move(one);
        if (!self) co_return;
    }
    for (const auto& enemy : enemies) {
        if (!enemy) continue;
        const Vector3 pos = self->getSpawnPosition(false, enemy->general_pos());
        engine::Routine one = self->spawnEnemy(enemy, pos, static_cast<int>(enemy->pos));
        co_await std::move(one);
        if (!self) co_return;
    }
    // Built from _enemies, so this must wait until the last enemy is registered; an enemy added
    // later would get no marker from here.
    self->createTargetMarkers();
    // An enemy that enters the battle with no HP left gets its marker like the others and has it
    // disabled straight away, so it is not offered as a target.
    for (const auto& [model, view] : self->_enemies)
        if (model->currentHp() <= 0) self->disableTargetMarker(view.get());
    for (const auto& [model, view] : self->_enemies)
        if (view) self->createShieldInfo(view.get(), model);
    // Last, because the change of model also moves the enemy's marker and puts back its resting
    // order, and both must exist by then.
    if (isStoryMode) self->checkIfCharacterNeedHeiShin(map_id);
}

engine::Routine CharacterController::spawnHero(std::shared_ptr<InGame_Hero> inGameHero, engine::Vector3 finalPos,
                                               int depth) {
    return spawnHeroRoutine(engine::Ref<CharacterController>(this), std::move(inGameHero), finalPos, depth);
}

engine::Routine CharacterController::spawnEnemy(std::shared_ptr<InGame_Enemy> inGameEnemy, engine::Vector3 finalPos,
                                                int depth) {
    return spawnEnemyRoutine(engine::Ref<CharacterController>(this), std::move(inGameEnemy), finalPos, depth);
}

// makeHeroView fills view during the call itself, before the returned routine is awaited, so the
// reference to this local is not needed later. The drawing depth is set after the set-up, since
// setSortingOrder does nothing for a view that has no model yet. A view that could not be made is
// logged and left out of the lookup.
engine::Routine CharacterController::spawnHeroRoutine(engine::Ref<CharacterController> self,
                                                      std::shared_ptr<InGame_Hero> hero, engine::Vector3 finalPos,
                                                      int depth) {
    engine::Ref<Hero> view;
    engine::Routine make = self->makeHeroView(hero, finalPos, view);
    co_await std::move(make);
    if (!self) co_return;
    if (!view) {
        DebugHelper::LogError("spawnHero: no view for " + nameOf(hero.get()));
        co_return;
    }
    self->registerHero(hero, view.get());
    self->initCharacterDepth(view.get(), depth);
}

// Takes the same steps as for a hero. Registering here is what later gives the enemy its marker
// and shield display, as those are made by walking _enemies.
engine::Routine CharacterController::spawnEnemyRoutine(engine::Ref<CharacterController> self,
                                                       std::shared_ptr<InGame_Enemy> enemy, engine::Vector3 finalPos,
                                                       int depth) {
    engine::Ref<Enemy> view;
    engine::Routine make = self->makeEnemyView(enemy, finalPos, view);
    co_await std::move(make);
    if (!self) co_return;
    if (!view) {
        DebugHelper::LogError("spawnEnemy: no view for " + nameOf(enemy.get()));
        co_return;
    }
    self->registerEnemy(enemy, view.get());
    self->initCharacterDepth(view.get(), depth);
}

// Not a coroutine: the pool spawn and the assignment to out happen at the call, and only the
// returned set-up routine takes time. When the template gives no Hero, the result is a routine
// that ends without waiting, so the caller can await it in either case and then test out.
engine::Routine CharacterController::makeHeroView(std::shared_ptr<InGame_Hero> inGameHero, engine::Vector3 finalPos,
                                                  engine::Ref<Hero>& out) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::InGame, hero3DTemplate, _heroesParent.get());
    Hero* hero = t ? t->gameObject()->getComponent<Hero>() : nullptr;
    out = engine::Ref<Hero>(hero);
    if (!hero) return waitSeconds(-1);
    return hero->init(std::move(inGameHero), heroRoot.get(), finalPos);
}

engine::Routine CharacterController::makeEnemyView(std::shared_ptr<InGame_Enemy> inGameEnemy,
                                                   engine::Vector3 finalPos, engine::Ref<Enemy>& out) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::InGame, enemy3DTemplate, _enemiesParent.get());
    Enemy* enemy = t ? t->gameObject()->getComponent<Enemy>() : nullptr;
    out = engine::Ref<Enemy>(enemy);
    if (!enemy) return waitSeconds(-1);
    return enemy->init(std::move(inGameEnemy), enemyRoot.get(), finalPos);
}

// The lookup is emptied before the template is tested, so without a template no marker of an
// earlier spawn stays behind. The battle then goes on without markers, and targetMarkerOf gives
// null, which its callers test.
void CharacterController::createTargetMarkers() {
    std::vector<TargetMarker::Pair> pairs;
    for (const auto& [model, view] : _enemies) pairs.push_back({model, engine::Ref<Enemy>(view.get())});
    engine::Ref<CharacterController> self(this);
    auto click = [self](TargetMarker* marker) {
        if (self) self->onTargetMarkerClick(marker);
    };
    _targetMarkerDoubleLookup = MarkerLookup();
    if (!targetMarkerTemplate) {
        DebugHelper::LogError("spawnCharacters: no target marker template");
        return;
    }
    // Keeps the first marker made for an enemy and skips entries without one. The click callback
    // handed over here leads to onTargetMarkerClick, which accepts only markers found in this
    // lookup.
    for (const auto& p : TargetMarker::initTargetMarkerForAllEnemies(pairs, targetMarkerTemplate,
                                                                     targetMarkerRoot.get(), click))
        if (p.marker && !_targetMarkerDoubleLookup.ContainsKey(p.enemy))
            _targetMarkerDoubleLookup.Add(p.enemy, ViewRef<TargetMarker>(p.marker.get()));
}

// The root is optional: without it a null parent is passed on.
void CharacterController::createShieldInfo(Enemy* view, const std::shared_ptr<InGame_Enemy>& model) {
    EnemyShieldInfo::init(enemyShieldInfoTemplate, shieldInfoRoot ? shieldInfoRoot->gameObject() : nullptr, view,
                          model, _enemyShieldInfo);
}

// Keeps the pairs one to one. If the model or the view is already registered, the call changes
// nothing and the first pair stays. Null models are refused here, which is why loops over the
// lookup may use the model without a test.
void CharacterController::registerHero(const std::shared_ptr<InGame_Hero>& model, Hero* view) {
    if (!model || !view || _heroes.ContainsKey(model) || _heroes.ContainsValue(ViewRef<Hero>(view))) return;
    _heroes.Add(model, ViewRef<Hero>(view));
}

// Follows the heroes' rule: no null on either side, and the first pair stays.
void CharacterController::registerEnemy(const std::shared_ptr<InGame_Enemy>& model, Enemy* view) {
    if (!model || !view || _enemies.ContainsKey(model) || _enemies.ContainsValue(ViewRef<Enemy>(view))) return;
    _enemies.Add(model, ViewRef<Enemy>(view));
}

void CharacterController::registerTargetMarker(const Enemy* enemyView, TargetMarker* marker) {
    if (!enemyView || !marker) return;
    auto model = enemyView->enemy();
    if (!model) return;
    // A later registration for the same enemy or marker replaces the earlier one.
    MarkerLookup kept;
    // Both sides are compared, so the lookup stays one to one. If marker M belonged to enemy A and
    // is now registered for B, the entry A-M is left out and only B-M remains. onTargetMarkerClick
    // needs this to find a single enemy for a marker.
    for (const auto& [m, mk] : _targetMarkerDoubleLookup)
        if (m != model && mk.key() != marker) kept.Add(m, mk);
    kept.Add(model, ViewRef<TargetMarker>(marker));
    _targetMarkerDoubleLookup = std::move(kept);
}

void CharacterController::initEachCharacter2dOriginalPos() {
    for (const auto& [model, view] : _heroes)
        if (view) view->init2dOriginalPos();
    for (const auto& [model, view] : _enemies)
        if (view) view->init2dOriginalPos();
}

// Walks the lookup because the caller has a plain pointer while the keys are shared pointers. The
// pointer is only compared, not followed, so null or an unknown model simply gives null.
Hero* CharacterController::heroViewOf(const InGame_Character* model) const {
    for (const auto& [m, view] : _heroes)
        if (m.get() == model) return view.get();
    return nullptr;
}

Enemy* CharacterController::enemyViewOf(const InGame_Character* model) const {
    for (const auto& [m, view] : _enemies)
        if (m.get() == model) return view.get();
    return nullptr;
}

// Unlike the two lookups above, this one calls isHero() on the model, so a pointer that is not
// null must lead to a living unit. Null means there is no view to show it on, and each kind of
// play settles that case in its own way.
BattleUnit* CharacterController::viewOf(const InGame_Character* model) const {
    if (!model) return nullptr;
    if (model->isHero()) return heroViewOf(model);
    return enemyViewOf(model);
}

// Sorts the run state's own list in place and returns a copy of it. Other readers of
// inGameHeroList therefore see the order by position too, while the caller's copy stays as it is
// during the waits of a period.
std::vector<std::shared_ptr<InGame_Hero>> CharacterController::getSortedInGameHeroList() {
    auto run = runState();
    if (!run) return {};
    std::stable_sort(run->inGameHeroList.begin(), run->inGameHeroList.end(), [](const auto& a, const auto& b) {
        return a && b && static_cast<int>(a->pos) < static_cast<int>(b->pos);
    });
    return run->inGameHeroList;
}

// Enemies act from the middle outwards: the key is the distance from position 3. A list at
// positions 1, 2, 3, 4, 5 comes out as 3, 2, 4, 1, 5. Like the heroes' list, the run state's list
// itself is reordered.
std::vector<std::shared_ptr<InGame_Enemy>> CharacterController::getSortedInGameEnemyList() {
    auto run = runState();
    if (!run) return {};
    // Stable, so enemies at the same distance keep their list order.
    std::stable_sort(run->inGameEnemyList.begin(), run->inGameEnemyList.end(), [](const auto& a, const auto& b) {
        return a && b && std::abs(static_cast<int>(a->pos) - 3) < std::abs(static_cast<int>(b->pos) - 3);
    });
    return run->inGameEnemyList;
}

// heroAlpha_ keeps the value last asked for the whole team, beside the fade of each view. Heroes
// are dimmed to 0.4 and stay visible; fadeInAllHero takes both back to 1.
void CharacterController::fadeOutAllHero() {
    heroAlpha_ = 0.4f;
    for (const auto& [model, view] : _heroes)
        if (view) view->fadeTo(0.4f);
}

void CharacterController::fadeInAllHero() {
    heroAlpha_ = 1.0f;
    for (const auto& [model, view] : _heroes)
        if (view) view->fadeTo(1.0f);
}

void CharacterController::moveAllEnemiesLayerUp() {
    // viewCalls records requests as text, here and in the methods below. The entry is written
    // before the views are looked up, so it is there even when nothing can be shown.
    viewCalls.push_back("moveAllEnemiesLayerUp");
    // Puts the enemies' 2D parts on the heroes' layer. They stay there until
    // moveAllEnemiesLayerDown puts them back on "Enemy", so the two calls belong together.
    const int layer = engine::Layers::nameToLayer("Hero");
    for (const auto& [model, view] : _enemies)
        if (view && view->_2dTrans) WidgetHelper::setLayerRecursively(view->_2dTrans.get(), layer);
}

void CharacterController::moveAllEnemiesLayerDown() {
    viewCalls.push_back("moveAllEnemiesLayerDown");
    const int layer = engine::Layers::nameToLayer("Enemy");
    for (const auto& [model, view] : _enemies)
        if (view && view->_2dTrans) WidgetHelper::setLayerRecursively(view->_2dTrans.get(), layer);
}

// ---------------------------------------------------------------- drawing order

int CharacterController::sortingOrderOf(const BattleUnit* battleUnit) {
    // Gives 0 both for a renderer that stands at 0 and for a unit without a model or renderer. An
    // attacker placed over a target without a model therefore gets order 2.
    if (!battleUnit || !battleUnit->_skeletonObj) return 0;
    auto* r = battleUnit->_skeletonObj->gameObject()->getComponent<engine::MeshRenderer>();
    return r ? r->sortingOrder() : 0;
}

void CharacterController::setSortingOrder(BattleUnit* battleUnit, int order) {
    if (!battleUnit || !battleUnit->_skeletonObj) return;
    if (auto* r = battleUnit->_skeletonObj->gameObject()->getComponent<engine::MeshRenderer>())
        r->setSortingOrder(order);
}

// Returns no value for a unit without a resting order, which is not the same as 0: a unit set up
// with depth 0 rests at order 0.
std::optional<int> CharacterController::restingOrderOf(const BattleUnit* battleUnit) const {
    auto it = _depthDict.find(battleUnit);
    if (it == _depthDict.end()) return std::nullopt;
    return it->second;
}

// Position 1 rests at -5 and position 5 at -25, and a higher order is drawn in front, so low
// positions cover high ones. The step of 5 leaves room between neighbours for an attacker that is
// moved in front of its target.
void CharacterController::initCharacterDepth(BattleUnit* battleUnit, int depth) {
    if (!battleUnit) return;
    const int order = -5 * depth;
    setSortingOrder(battleUnit, order);
    _depthDict.emplace(battleUnit, order);  // the first resting order stays
}

void CharacterController::moveCharacterDepthOnTopOfTarget(BattleUnit* battleUnit, BattleUnit* target) {
    if (!battleUnit || !target) return;
    // With the resting steps of 5, this puts the attacker in front of its target but not in front
    // of the target's neighbour: over a target at position 3 (-15) it gets -13, still behind
    // position 2 at -10. resetCharacterDepth must follow when the play ends.
    setSortingOrder(battleUnit, sortingOrderOf(target) + 2);
}

// Goes over the frontmost target: with targets at -15 and -5 the unit gets -3. An empty list, or
// one of null entries only, leaves the order alone; without the any flag the lowest int plus 2
// would be set instead.
void CharacterController::moveCharacterDepthOnTopOfTargetList(BattleUnit* battleUnit,
                                                              const std::vector<BattleUnit*>& targetList) {
    if (!battleUnit) return;
    int highest = INT_MIN;
    bool any = false;
    for (BattleUnit* t : targetList) {
        if (!t) continue;
        highest = std::max(highest, sortingOrderOf(t));
        any = true;
    }
    if (any) setSortingOrder(battleUnit, highest + 2);
}

// Takes the unit back to the order stored by initCharacterDepth, however often it was moved in
// between. A unit that never had a resting order keeps its current one, and the error is logged.
void CharacterController::resetCharacterDepth(BattleUnit* battleUnit) {
    if (!battleUnit) return;
    auto it = _depthDict.find(battleUnit);
    if (it == _depthDict.end()) {
        DebugHelper::LogError("resetCharacterDepth: no resting order for " + battleUnit->gameObject()->name());
        return;
    }
    setSortingOrder(battleUnit, it->second);
}

// ---------------------------------------------------------------- disguises

void CharacterController::checkIfCharacterNeedHeiShin(int map_id) {
    // Dresses the enemies for a map that has a disguise. Each enemy with the row's id changes to
    // the row's model, at its own display size or at 1 as the row says. heiShinAllRoutine is the
    // way back.
    const Disguise* d = disguiseOf(map_id);
    if (!d) return;
    for (const auto& [model, view] : _enemies)
        if (model->enemy_id == d->enemyId && view)
            enemyChangeSkeleton(view.get(), d->assetKey, d->ownSize ? model->display_size : 1);
}

// Changes the model of a view that is already in the battle. The set-up runs as the enemy's own
// routine and is not awaited, so the caller goes on at once; heiShinRoutine measures its times on
// that basis.
void CharacterController::enemyChangeSkeleton(Enemy* enemy, std::string assetKey, int display_size) {
    if (!enemy) return;
    enemy->startRoutine(enemy->setupSkeletonObj(std::move(assetKey), enemyRoot.get(), display_size));
    // The drawing order belongs to the model's renderer, so a new model does not have the old
    // one's order. This has to come after the set-up has started, or the order would go to the
    // model being replaced.
    if (auto order = restingOrderOf(enemy)) setSortingOrder(enemy, *order);
    // The new model is in place once the set-up's first step has run (it loads at once).
    if (auto model = enemy->enemy())
        if (TargetMarker* marker = targetMarkerOf(model.get())) marker->followModel(enemy);
}

// ---------------------------------------------------------------- periods

engine::Routine CharacterController::waitSeconds(float seconds) {
    // A negative time gives a routine that ends at once, which makeHeroView and makeEnemyView
    // return when they have nothing to set up. Zero and above go through PresentationPace.
    if (seconds < 0) co_return;  // no wait at all
    engine::Routine w = PresentationPace::wait(seconds);
    co_await std::move(w);
}

// Pairs an attack's targets with their views and sets count to the number that can be shown. A
// target without a view is logged and left out, so no play will report it; a caller that counts
// reports has to settle that target itself. The result is not null, even for an attack without
// details.
std::shared_ptr<PCSController::TargetDict> CharacterController::targetDictOf(const InGameAttackData& data,
                                                                             int& count) const {
    auto dict = std::make_shared<PCSController::TargetDict>();
    count = 0;
    if (!data.attackDetailDict) return dict;
    for (const auto& [target, detail] : *data.attackDetailDict) {
        BattleUnit* view = viewOf(target.get());
        if (!view) {
            DebugHelper::LogError("attack target without a view: " + nameOf(target.get()));
            continue;
        }
        (*dict)[target.get()] = engine::Ref<BattleUnit>(view);
        ++count;
    }
    return dict;
}

engine::Routine CharacterController::runHeroesNormalAttackPeriod(std::shared_ptr<RoutineDict> beforeAtk_skillEffectDict,
                                                                 std::shared_ptr<RoutineDict> afterAtk_skillEffectDict,
                                                                 AttackDict attackEffectDict, bool isFullStrike) {
    return heroesPeriod(engine::Ref<CharacterController>(this), std::move(beforeAtk_skillEffectDict),
                        std::move(afterAtk_skillEffectDict), std::move(attackEffectDict), isFullStrike);
}

// Starts the heroes' attacks one after another without waiting for each to end, so the plays
// overlap, and then waits for all of them together. Each hit is reported through targetShown,
// which decides when an enemy has taken its last attack and may fall.
engine::Routine CharacterController::heroesPeriod(engine::Ref<CharacterController> self,
                                                  std::shared_ptr<RoutineDict> before,
                                                  std::shared_ptr<RoutineDict> after, AttackDict attacks,
                                                  bool isFullStrike) {
    if (!self) co_return;
    const auto sorted = playOrder(self->getSortedInGameHeroList(), attacks);
    // Held by a shared pointer because the callbacks can outlive this routine: a play that reports
    // after the wait has given up still finds a valid count.
    auto counts = std::make_shared<Counts>();
    counts->attacking = static_cast<int>(attacks.size());
    // One hit is expected for each pair of hero and target. If hero A attacks X and Y and hero B
    // attacks X, damaging is 3, and X has 2 pending attacks while Y has 1.
    for (const auto& [hero, data] : attacks) {
        if (!data || !data->attackDetailDict) continue;
        for (const auto& [target, detail] : *data->attackDetailDict) {
            ++counts->pendingAttacks[target.get()];
            ++counts->damaging;
        }
    }
    // One target's hit has been shown (or could not be): when it was the last hero's
    // attack on that enemy, the enemy is asked to fall, and the period waits for that.
    auto targetShown = [self, counts](const InGame_Character* target) {
        countDown(counts->damaging);
        int& pending = counts->pendingAttacks[target];
        // The value from before the countdown decides. With 2 attacks pending on an enemy, the
        // first report reads 2 and stops below; the second reads 1 and goes on to the fall. Asking
        // earlier would let an enemy fall while another hero's attack on it has yet to be shown.
        const int before = pending;
        countDown(pending);
        if (before > 1) return;
        Enemy* enemy = self ? self->enemyViewOf(target) : nullptr;
        if (!enemy) {
            if (self) self->settleDeathWithoutView(target);
            return;
        }
        // Counted before tryDestroy, whose callback may come at once. No wait stands between the
        // countdown above and this line, so the period cannot see a zero in between, even when
        // this was the last hit. The period relies on the callback to take the fall off again.
        ++counts->damaging;
        enemy->startRoutine(enemy->tryDestroy([counts] { countDown(counts->damaging); }));
    };
    bool first = true;
    for (const auto& hero : sorted) {
        auto it = attacks.find(hero);
        if (it == attacks.end()) continue;
        if (!first) {
            // In a full strike the attacks start one frame apart, otherwise eachHeroAttackInterval
            // apart. No wait precedes the first attack.
            if (isFullStrike) {
                engine::NextFrame next;
                co_await next;
            } else {
                engine::Routine w = PresentationPace::wait(QB_Setting::eachHeroAttackInterval);
                co_await std::move(w);
            }
            if (!self) co_return;
        }
        first = false;
        const auto data = it->second;
        Hero* view = self->heroViewOf(hero.get());
        std::vector<const InGame_Character*> targets;
        if (data && data->attackDetailDict)
            for (const auto& [target, detail] : *data->attackDetailDict) targets.push_back(target.get());
        if (!view || !data) {
            // Nothing can show this attack: it counts as played.
            DebugHelper::LogError("runHeroesNormalAttackPeriod: no view for " + nameOf(hero.get()));
            // Both kinds of report are made up for here: the attack's end and each of its hits.
            // Going through targetShown instead of just lowering the number still lets an enemy
            // fall whose last attack was this one.
            countDown(counts->attacking);
            for (const auto* t : targets) targetShown(t);
            continue;
        }
        int shown = 0;
        auto dict = self->targetDictOf(*data, shown);
        // These targets have no view, so the play will not name them. Reporting them now keeps the
        // count right and settles a death through settleDeathWithoutView.
        for (const auto* t : targets)
            if (!dict->count(t)) targetShown(t);
        // The hero is moved in front of the first target in the attack's dictionary only. The
        // play's end callback takes the hero back to its resting order.
        if (!targets.empty())
            if (BattleUnit* first_target = self->viewOf(targets.front()))
                self->moveCharacterDepthOnTopOfTarget(view, first_target);
        view->fadeOutAttackValueLabel();
        // The whole attack goes to the play as one record. The before and after dictionaries are
        // shared by all heroes of the period; a hit finds its own routines in them by the
        // signature of attacker and target.
        auto record = std::make_shared<MakeDamageData>();
        record->skill_id = 1;
        record->inGameAttackData = data;
        record->beforeAtk_skillEffectDict = before;
        record->afterAtk_skillEffectDict = after;
        // Kept on the heap so that copies of the callbacks share one flag and one set. They belong
        // to this attack alone: another hero's hit on the same target must still count.
        auto finished = std::make_shared<bool>(false);
        auto heard = std::make_shared<std::set<const InGame_Character*>>();
        engine::Ref<Hero> heroRef(view);
        self->playNormalAttack(
            view, dict, {record},
            [self, counts, finished, heroRef](BattleUnit*) {
                if (*finished) return;
                *finished = true;
                if (self && heroRef) self->resetCharacterDepth(heroRef.get());
                countDown(counts->attacking);
            },
            [self, heard, targetShown](BattleUnit* target) {
                const InGame_Character* model = target ? target->_character.get() : nullptr;
                // insert tells whether the target is new to this attack; a repeated report stops
                // here. A report without a target is entered as null and gets through at most once
                // as well.
                if (!heard->insert(model).second) return;
                targetShown(model);
            });
    }
    // Polls done() at each kFlagInterval, with kPeriodGiveUpSeconds as the limit, so a play that
    // does not report cannot hold the battle for good.
    engine::Routine wait = RoutineHelper::WaitForFlagUp([counts] { return counts->done(); }, kFlagInterval,
                                                        kPeriodGiveUpSeconds, RoutineHelper::closeStoryDialog());
    co_await std::move(wait);
    if (!self) co_return;
    // The UI is brought up to date once, after the wait for all hits and falls, not after each
    // attack.
    if (auto* ui = UIController::GetInstance()) ui->updateUI(true);
}

engine::Routine CharacterController::runEnemiesNormalAttackPeriod(std::shared_ptr<RoutineDict> beforeAtk_skillEffectDict,
                                                                  std::shared_ptr<RoutineDict> afterAtk_skillEffectDict,
                                                                  AttackDict attackEffectDict) {
    return enemiesPeriod(engine::Ref<CharacterController>(this), std::move(beforeAtk_skillEffectDict),
                         std::move(afterAtk_skillEffectDict), std::move(attackEffectDict));
}

// Built like the heroes' period, with simpler counting: an enemy's attack counts as one hit, and
// no falls are requested here. The attacks start eachHeroAttackInterval apart and overlap.
engine::Routine CharacterController::enemiesPeriod(engine::Ref<CharacterController> self,
                                                   std::shared_ptr<RoutineDict> before,
                                                   std::shared_ptr<RoutineDict> after, AttackDict attacks) {
    if (!self) co_return;
    const auto sorted = playOrder(self->getSortedInGameEnemyList(), attacks);
    auto counts = std::make_shared<Counts>();
    counts->attacking = static_cast<int>(attacks.size());
    // One end and one hit are expected from each attack, so three attacking enemies give 3 and 3.
    // This is why the target callback below goes by a single flag instead of a set of targets.
    counts->damaging = static_cast<int>(attacks.size());
    bool first = true;
    for (const auto& enemy : sorted) {
        auto it = attacks.find(enemy);
        if (it == attacks.end()) continue;
        if (!first) {
            engine::Routine w = PresentationPace::wait(QB_Setting::eachHeroAttackInterval);
            co_await std::move(w);
            if (!self) co_return;
        }
        first = false;
        const auto data = it->second;
        Enemy* view = self->enemyViewOf(enemy.get());
        if (!view || !data) {
            DebugHelper::LogError("runEnemiesNormalAttackPeriod: no view for " + nameOf(enemy.get()));
            countDown(counts->attacking);
            countDown(counts->damaging);
            continue;
        }
        int shown = 0;
        auto dict = self->targetDictOf(*data, shown);
        if (shown == 0) countDown(counts->damaging);  // its one target cannot be shown
        if (data->attackDetailDict && !data->attackDetailDict->empty())
            if (BattleUnit* target = self->viewOf(data->attackDetailDict->begin()->first.get()))
                self->moveCharacterDepthOnTopOfTarget(view, target);
        // The enemy's info container changes while it attacks, and the end callback makes the
        // opposite call. The finished flag keeps the two calls in pairs when the end is reported
        // twice.
        view->fadeInfoContainer(true);
        auto record = std::make_shared<MakeDamageData>();
        record->skill_id = 1;
        record->inGameAttackData = data;
        record->beforeAtk_skillEffectDict = before;
        record->afterAtk_skillEffectDict = after;
        auto finished = std::make_shared<bool>(false);
        // Starts as true when no target can be shown, because the hit was already taken off the
        // count above. A report that came all the same would otherwise be counted a second time.
        auto targetHeard = std::make_shared<bool>(shown == 0);
        engine::Ref<Enemy> enemyRef(view);
        self->playNormalAttack(
            view, dict, {record},
            [self, counts, finished, enemyRef](BattleUnit*) {
                if (*finished) return;
                *finished = true;
                if (self && enemyRef) self->resetCharacterDepth(enemyRef.get());
                if (enemyRef) enemyRef->fadeInfoContainer(false);
                countDown(counts->attacking);
            },
            [counts, targetHeard](BattleUnit*) {
                if (*targetHeard) return;
                *targetHeard = true;
                countDown(counts->damaging);
            });
    }
    engine::Routine wait = RoutineHelper::WaitForFlagUp([counts] { return counts->done(); }, kFlagInterval,
                                                        kPeriodGiveUpSeconds, RoutineHelper::closeStoryDialog());
    co_await std::move(wait);
}

engine::Routine CharacterController::runCharacterStateDamagedPeriod(bool heroOrEnemy, AttackDict attackEffectDict,
                                                                    std::shared_ptr<RoutineDict> beforeAtk_skillEffectDict,
                                                                    std::shared_ptr<RoutineDict> afterAtk_skillEffectDict) {
    viewCalls.push_back(std::string("runCharacterStateDamagedPeriod ") + (heroOrEnemy ? "heroes " : "enemies ") +
                        std::to_string(attackEffectDict.size()));
    return statePeriod(engine::Ref<CharacterController>(this), heroOrEnemy, std::move(attackEffectDict),
                       std::move(beforeAtk_skillEffectDict), std::move(afterAtk_skillEffectDict));
}

// Shows the damage that units take from their own states. The units start one after another
// without an interval, so their hits run side by side, and the routine then waits until each has
// reported.
engine::Routine CharacterController::statePeriod(engine::Ref<CharacterController> self, bool heroOrEnemy,
                                                 AttackDict attacks, std::shared_ptr<RoutineDict> before,
                                                 std::shared_ptr<RoutineDict> after) {
    if (!self) co_return;
    const CharacterList order = heroOrEnemy ? playOrder(self->getSortedInGameHeroList(), attacks)
                                            : playOrder(self->getSortedInGameEnemyList(), attacks);
    auto counts = std::make_shared<Counts>();
    // Only the hits are counted. attacking stays 0, as there is no attacker whose play could end.
    counts->damaging = static_cast<int>(attacks.size());
    for (const auto& character : order) {
        auto it = attacks.find(character);
        if (it == attacks.end()) continue;
        const auto data = it->second;
        BattleUnit* view = self->viewOf(character.get());
        if (!data) {
            countDown(counts->damaging);
            continue;
        }
        // The unit is looked up as the target of its own entry, and the value changes sign: an
        // attackValue of 30 becomes a change of -30. Without an entry for the unit the change
        // stays 0 and the hit is still played.
        int change = 0;
        if (data->attackDetailDict) {
            auto d = data->attackDetailDict->find(character);
            if (d != data->attackDetailDict->end() && d->second) change = round_counters::negated(d->second->attackValue);
        }
        RoutineHelper::RoutineList beforeList, afterList;
        // The skill routines are looked up for heroes only, under a signature without an attacker.
        // For enemies both lists stay null, and the hit runs without them.
        if (heroOrEnemy) {
            const std::string key = InGame_Character::getAttacker_Taget_Signature(nullptr, character.get());
            beforeList = routinesOf(before, key);
            afterList = routinesOf(after, key);
        }
        if (!view) {
            // Not shown, but its routines run and a death it brings is settled, as a view's
            // hit would do.
            DebugHelper::LogError("runCharacterStateDamagedPeriod: no view for " + nameOf(character.get()));
            const std::array<RoutineHelper::RoutineList, 2> lists{beforeList, afterList};
            for (const RoutineHelper::RoutineList& list : lists)
                if (list)
                    for (auto& r : *list) {
                        // Taken out of the list and run to its end before the next one, first the
                        // before list, then the after list. Unlike the shown hits, this holds up
                        // the units that follow in the order.
                        engine::Routine run = std::move(r);
                        co_await std::move(run);
                        if (!self) co_return;
                    }
            if (!character->isHero()) self->settleDeathWithoutView(character.get());
            countDown(counts->damaging);
            continue;
        }
        engine::Ref<BattleUnit> unit(view);
        auto heard = std::make_shared<bool>(false);
        // The function is called inside the routine and tests the view again at that point. The
        // two true values make this both the first and the last hit, so the before and the after
        // lists belong to one call; playAtOnce splits the same work into two calls.
        self->startRoutine(self->eachCharacterDamageWithCallback(
            [unit, data, change, beforeList, afterList]() {
                return unit ? unit->damaged(nullptr, data, change, true, true, beforeList, afterList)
                            : engine::Routine();
            },
            [counts, heard] {
                if (*heard) return;
                *heard = true;
                countDown(counts->damaging);
            }));
    }
    engine::Routine wait = RoutineHelper::WaitForFlagUp([counts] { return counts->done(); }, kFlagInterval,
                                                        kPeriodGiveUpSeconds, RoutineHelper::closeStoryDialog());
    co_await std::move(wait);
}

engine::Routine CharacterController::eachCharacterDamageWithCallback(std::function<engine::Routine()> damageFunc,
                                                                     std::function<void()> callback) {
    return damageWithCallback(std::move(damageFunc), std::move(callback));
}

// Calls the callback only after the damage routine has ended, and also when there was no damage
// function, so the caller's count falls in both cases. Both functions are taken by value and so
// live as long as this routine does.
engine::Routine CharacterController::damageWithCallback(std::function<engine::Routine()> damageFunc,
                                                        std::function<void()> callback) {
    if (damageFunc) {
        engine::Routine r = damageFunc();
        co_await std::move(r);
    }
    if (callback) callback();
}

// The caller waits for these reports, so they come in any case: without a cut-scene player, one
// for each target and then the end, before this method returns. The callbacks must therefore be
// ready for a call at once. unit and targets must not be null.
void CharacterController::playNormalAttack(BattleUnit* unit, std::shared_ptr<PCSController::TargetDict> targets,
                                           PCSController::DamageDataList damageList,
                                           PCSController::UnitCallback onDone,
                                           PCSController::UnitCallback onTargetDone) {
    if (!unit->pcsController()) {
        // A view without its cut-scene player cannot play: it reports at once.
        DebugHelper::LogError("normal attack of a view without a cut-scene player: " + unit->gameObject()->name());
        for (const auto& [model, view] : *targets)
            if (onTargetDone) onTargetDone(view.get());
        if (onDone) onDone(unit);
        return;
    }
    unit->normalAttack(std::move(targets), std::move(damageList), std::move(onDone), std::move(onTargetDone));
}

// ---------------------------------------------------------------- skills

void CharacterController::playHeroSkill(Hero* hero, std::shared_ptr<PCSController::TargetDict> targets,
                                        PCSController::DamageDataList damageList,
                                        std::shared_ptr<PCSController::EffectFuncDict> effects,
                                        PCSController::UnitCallback onDone, PCSController::UnitCallback onTargetDone) {
    // Reports as a normal attack does when there is no player, but here targets may be null:
    // skillTargetsOf gives null for a skill without requests.
    if (!hero->pcsController()) {
        DebugHelper::LogError("active skill of a hero view without a cut-scene player: " + hero->gameObject()->name());
        if (targets)
            for (const auto& [model, view] : *targets)
                if (onTargetDone) onTargetDone(view.get());
        if (onDone) onDone(hero);
        return;
    }
    hero->runActiveSkill(std::move(targets), std::move(damageList), std::move(effects), std::move(onDone),
                         std::move(onTargetDone));
}

void CharacterController::playEnemySkill(Enemy* enemy, std::shared_ptr<PCSController::TargetDict> targets,
                                         PCSController::DamageDataList damageList,
                                         std::shared_ptr<PCSController::EffectFuncDict> effects,
                                         PCSController::UnitCallback onDone, PCSController::UnitCallback onTargetDone,
                                         std::string skillName, std::shared_ptr<PCSTree> skillTree, std::string sound) {
    // Keeps the same promise to report for enemies. The skill name, graph and sound text are of
    // use only to a real play and are dropped on this path.
    if (!enemy->pcsController()) {
        DebugHelper::LogError("skill of an enemy view without a cut-scene player: " + enemy->gameObject()->name());
        if (targets)
            for (const auto& [model, view] : *targets)
                if (onTargetDone) onTargetDone(view.get());
        if (onDone) onDone(enemy);
        return;
    }
    enemy->runEnemySkill(std::move(targets), std::move(damageList), std::move(effects), std::move(onDone),
                         std::move(onTargetDone), std::move(skillName), std::move(skillTree), std::move(sound));
}

// Null for an empty key, an unknown asset or an unregistered factory, and enemySkillRoutine then
// plays the skill without a graph. The factory is tested before it is used, so an asset without
// one ends here quietly.
std::shared_ptr<PCSTree> CharacterController::loadEnemySkillTree(const std::string& assetKey) {
    // The skill's graph holder is an object template whose factory adds a PCSTreeHelper with
    // the graph; the instance is only read for it and destroyed at once.
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    if (!bundles || assetKey.empty()) return nullptr;
    auto holder = bundles->Load<engine::TemplateAsset>(assetKey);
    if (!holder || holder->factory.empty() || !engine::Templates::has(holder->factory)) return nullptr;
    engine::GameObject* instance = engine::Templates::instantiate(holder->factory);
    if (!instance) return nullptr;
    std::shared_ptr<PCSTree> tree;
    // The shared pointer is copied out before the instance is destroyed; this copy keeps the graph
    // alive for the play.
    if (auto* helper = instance->getComponent<PCSTreeHelper>()) tree = helper->skillTree;
    engine::destroyImmediate(instance);
    if (!tree) DebugHelper::LogError("enemy skill template without a skill graph: " + assetKey);
    return tree;
}

// Merges the targets of all requests into one dictionary, so a target named by two requests is in
// it once and its size is the number of reports to wait for. Null means there were no requests at
// all, while requests without a visible target give an empty dictionary. On the way the caster is
// moved in front of each request's targets, so the last request with a visible target sets its
// order.
std::shared_ptr<PCSController::TargetDict> CharacterController::skillTargetsOf(
    BattleUnit* caster, const PCSController::DamageDataList& requests) {
    if (requests.empty()) return nullptr;
    auto targets = std::make_shared<PCSController::TargetDict>();
    for (const auto& request : requests) {
        if (!request || !request->inGameAttackData) continue;
        int shown = 0;
        auto dict = targetDictOf(*request->inGameAttackData, shown);
        std::vector<BattleUnit*> units;
        for (const auto& [model, unit] : *dict) {
            units.push_back(unit.get());
            (*targets)[model] = unit;
        }
        moveCharacterDepthOnTopOfTargetList(caster, units);
    }
    return targets;
}

engine::Routine CharacterController::heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                            std::shared_ptr<SkillEffectOutput> output,
                                                            std::function<void()> done) {
    viewCalls.push_back("heroActiveSkillTrigger " + nameOf(hero.get()));
    return heroSkillRoutine(engine::Ref<CharacterController>(this), std::move(hero), std::move(output),
                            std::move(done));
}

// Plays one hero skill and waits for its end, each target's report and the falls that follow. done
// is called on every path that finishes, also when there was nothing to play or the wait gave up,
// so whoever waits for the skill can go on.
engine::Routine CharacterController::heroSkillRoutine(engine::Ref<CharacterController> self,
                                                      std::shared_ptr<InGame_Hero> hero,
                                                      std::shared_ptr<SkillEffectOutput> output,
                                                      std::function<void()> done) {
    Hero* view = self ? self->heroViewOf(hero.get()) : nullptr;
    if (!view || !output) {
        // Nothing to play it on: the skill counts as shown.
        if (self) DebugHelper::LogError("heroActiveSkillTrigger: no view or no output for " + nameOf(hero.get()));
        if (done) done();
        co_return;
    }
    auto counts = std::make_shared<Counts>();
    // A trigger has one caster, so one end report is expected.
    counts->attacking = 1;
    std::shared_ptr<PCSController::TargetDict> targets = self->skillTargetsOf(view, output->makeDamageDataList);
    // Each target is reported once, after its last hit, however many requests name it.
    if (targets) counts->damaging = static_cast<int>(targets->size());
    auto heard = std::make_shared<std::set<const InGame_Character*>>();
    auto finished = std::make_shared<bool>(false);
    engine::Ref<Hero> heroRef(view);
    self->playHeroSkill(
        view, targets, output->makeDamageDataList, output->skillEffectFuncDict,
        [self, counts, finished, heroRef](BattleUnit*) {
            if (*finished) return;
            *finished = true;
            if (self && heroRef) self->resetCharacterDepth(heroRef.get());
            countDown(counts->attacking);
        },
        [self, counts, heard](BattleUnit* target) {
            const InGame_Character* model = target ? target->_character.get() : nullptr;
            if (!heard->insert(model).second) return;
            // An enemy the skill killed falls now, and the trigger waits for it, as a normal
            // attack's period does: without a graph that shows the hits (a headless view, a
            // missing graph) nothing else would settle the death and book the kill.
            if (Enemy* enemy = self ? self->enemyViewOf(model) : nullptr) {
                // Added before the target's own report is taken off below. With one target left,
                // the count goes from 1 to 2, and the fall and the report bring it to 0. In the
                // other order it would touch 0 while the enemy is still falling.
                ++counts->damaging;
                enemy->startRoutine(enemy->tryDestroy([counts] { countDown(counts->damaging); }));
            } else if (self) {
                // Reached by heroes as well, for instance when a skill targets its own team,
                // because enemyViewOf finds only enemies. settleDeathWithoutView ignores heroes,
                // so this matters only for an enemy without a view.
                self->settleDeathWithoutView(model);
            }
            countDown(counts->damaging);
        });
    engine::Routine wait = RoutineHelper::WaitForFlagUp([counts] { return counts->done(); }, kFlagInterval,
                                                        kTriggerGiveUpSeconds, RoutineHelper::closeStoryDialog());
    co_await std::move(wait);
    // Not tied to self: even if the controller was destroyed during the wait, the caller still
    // hears that the skill is over.
    if (done) done();
}

engine::Routine CharacterController::enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy,
                                                       std::shared_ptr<SkillEffectOutput> output, std::string assetKey,
                                                       int skillId, std::string sound, std::function<void()> done) {
    viewCalls.push_back("enemySkillTrigger " + nameOf(enemy.get()) + " " + assetKey + " " + std::to_string(skillId) +
                        " " + sound);
    return enemySkillRoutine(engine::Ref<CharacterController>(this), std::move(enemy), std::move(output),
                             std::move(assetKey), skillId, std::move(sound), std::move(done));
}

// The enemies' counterpart of heroSkillRoutine. It has one more input, the graph loaded by asset
// key, and two ways to go on without a full stage: no graph, which is passed on as null, and no
// view, which runs the skill's routines bare. Each way ends by calling done.
engine::Routine CharacterController::enemySkillRoutine(engine::Ref<CharacterController> self,
                                                       std::shared_ptr<InGame_Enemy> enemy,
                                                       std::shared_ptr<SkillEffectOutput> output, std::string assetKey,
                                                       int skillId, std::string sound, std::function<void()> done) {
    if (!self || !enemy || enemy->currentHp() < 0) {
        if (done) done();
        co_return;
    }
    std::shared_ptr<PCSTree> tree = self->loadEnemySkillTree(assetKey);
    // No holder or no graph: the skill is not staged, but its routines still change the
    // battle, so it plays as a play without a graph does.
    if (!tree)
        DebugHelper::LogError("enemySkillTrigger: no skill graph for \"" + assetKey + "\" (skill " +
                              std::to_string(skillId) + "); the skill plays without it");
    Enemy* view = self->enemyViewOf(enemy.get());
    if (!view) {
        // Nothing to show it on: the skill's routines run as without a graph.
        DebugHelper::LogError("enemySkillTrigger: no view for " + nameOf(enemy.get()));
        // An empty request list and a null dictionary stand in when there is no output, so the
        // call needs no case of its own. No callbacks are passed: with no view there is nothing to
        // count, and the routine is simply awaited.
        engine::Routine bare = PCSController::runWithoutView(output ? output->makeDamageDataList : PCSController::DamageDataList{},
                                                             output ? output->skillEffectFuncDict : nullptr, nullptr, nullptr);
        co_await std::move(bare);
        if (done) done();
        co_return;
    }
    auto counts = std::make_shared<Counts>();
    counts->attacking = 1;
    const auto requests = output ? output->makeDamageDataList : PCSController::DamageDataList{};
    std::shared_ptr<PCSController::TargetDict> targets = self->skillTargetsOf(view, requests);
    // Each target is reported once, after its last hit, however many requests name it.
    if (targets) counts->damaging = static_cast<int>(targets->size());
    auto heard = std::make_shared<std::set<const InGame_Character*>>();
    std::string skillName;
    // A flag of its own, since a skill in the pool may have an empty name. Only an id that the
    // pool does not hold is logged, and the skill is then played with an empty name.
    bool named = false;
    if (auto pool = enemy->currentSkillPool())
        for (const auto& s : pool->skillList)
            if (s && s->skill_id == skillId) {
                skillName = s->skillName;
                named = true;
                break;
            }
    if (!named) DebugHelper::LogError("enemySkillTrigger: skill " + std::to_string(skillId) + " not in the pool");
    auto finished = std::make_shared<bool>(false);
    engine::Ref<Enemy> enemyRef(view);
    self->playEnemySkill(
        view, targets, requests, output ? output->skillEffectFuncDict : nullptr,
        [self, counts, finished, enemyRef](BattleUnit*) {
            if (*finished) return;
            *finished = true;
            if (self && enemyRef) self->resetCharacterDepth(enemyRef.get());
            countDown(counts->attacking);
        },
        [counts, heard](BattleUnit* target) {
            // Counts a target's first report and ignores repeats. No fall is requested here, in
            // contrast to the heroes' skill.
            if (heard->insert(target ? target->_character.get() : nullptr).second) countDown(counts->damaging);
        },
        skillName, tree, sound);
    // An enemy's cues are shifted by kEnemySoundDelay, while a hero's start without a shift. They
    // run on their own sequence, and the wait below does not depend on them.
    self->playActiveSkillSFX(sound, kEnemySoundDelay);
    engine::Routine wait = RoutineHelper::WaitForFlagUp([counts] { return counts->done(); }, kFlagInterval,
                                                        kTriggerGiveUpSeconds, RoutineHelper::closeStoryDialog());
    co_await std::move(wait);
    if (done) done();
}

// Reads a list such as "0.5:hit, 1.2:boom" into two cues, at 0.5 and 1.2 seconds. A malformed cue
// is logged and skipped, and the others are still used. Order does not matter, as each cue carries
// its own time.
std::vector<CharacterController::SoundCue> CharacterController::parseSoundCues(const std::string& text) {
    std::vector<SoundCue> cues;
    for (const std::string& raw : split(text, ',')) {
        const std::string cue = trim(raw);
        // An empty piece, as a comma at the end leaves behind, is passed over without an error.
        if (cue.empty()) continue;
        const auto parts = split(cue, ':');
        // Exactly one colon is allowed: "hit" gives one part and "1:2:hit" three, and both are
        // refused.
        bool ok = parts.size() == 2;
        SoundCue c;
        if (ok) {
            const std::string time = trim(parts[0]);
            c.name = trim(parts[1]);
            c.timeText = time;
            const char* end = time.data() + time.size();
            auto [ptr, ec] = std::from_chars(time.data(), end, c.time);
            // from_chars stops at the first character that does not fit, so ptr == end is what
            // refuses "1.5s". It also reads "inf" and "nan", which isfinite keeps out of the
            // sequence's times. Negative times and empty names are refused as well.
            ok = !time.empty() && ec == std::errc() && ptr == end && std::isfinite(c.time) && c.time >= 0 &&
                 !c.name.empty();
        }
        if (!ok) {
            DebugHelper::LogError("playActiveSkillSFX: malformed sound cue skipped: \"" + cue + "\"");
            continue;
        }
        cues.push_back(c);
    }
    return cues;
}

// Puts the cues on one sequence, each at its own time plus delayTime: "0.5:hit" with a delay of
// 0.2 plays "#hit" at 0.7. The sequence is created only when there is a usable cue. The callback
// tests the controller, as it may be gone by the time a late cue is due.
void CharacterController::playActiveSkillSFX(const std::string& soundAssetKeyInfoString, float delayTime) {
    if (soundAssetKeyInfoString.empty()) return;
    const auto cues = parseSoundCues(soundAssetKeyInfoString);
    if (cues.empty()) return;
    auto seq = tween::Sequence::create();
    engine::Ref<CharacterController> self(this);
    for (const auto& cue : cues) {
        DebugHelper::Log(cue.timeText + " " + cue.name);
        const std::string key = "#" + cue.name;
        seq->insertCallback(cue.time + delayTime, [self, key] {
            if (self) self->playCueSound(key);
        });
    }
}

// Finds the hero's model by walking the lookup from the view's side. A view that is not registered
// falls back to the character it holds itself. Without a model or sound text nothing is played.
void CharacterController::playActiveSkillSFX(Hero* hero) {
    if (!hero) return;
    std::shared_ptr<InGame_Hero> model;
    for (const auto& [m, view] : _heroes)
        if (view.get() == hero) model = m;
    if (!model) model = std::dynamic_pointer_cast<InGame_Hero>(hero->_character);
    if (!model || !model->soundAssetBundleInfo_activeSkill) return;
    playActiveSkillSFX(*model->soundAssetBundleInfo_activeSkill, 0);
}

void CharacterController::playCueSound(const std::string& key) { SoundGManager::Play(key, false); }

engine::Routine CharacterController::playCharacterActiveSkillEffectFX(CharacterList targetList,
                                                                      Effect::EffectType type, bool add) {
    viewCalls.push_back("playCharacterActiveSkillEffectFX " + namesOf(targetList) + " " +
                        std::to_string(static_cast<int>(type)) + (add ? " add" : " remove"));
    return effectFxRoutine(engine::Ref<CharacterController>(this), std::move(targetList), type, add);
}

// The targets' effects start together, with no wait between them. The length reported for the last
// target in the list is the time waited, and it is 0 if that target has no view.
engine::Routine CharacterController::effectFxRoutine(engine::Ref<CharacterController> self, CharacterList targets,
                                                     Effect::EffectType type, bool add) {
    if (!self) co_return;
    float last = 0;
    for (const auto& c : targets) {
        BattleUnit* view = self->viewOf(c.get());
        last = view ? self->playActiveSkillEffectFX(view, type, add) : 0.0f;
        if (!view) DebugHelper::LogError("playCharacterActiveSkillEffectFX: no view for " + nameOf(c.get()));
    }
    engine::Routine w = self->waitSeconds(last);
    co_await std::move(w);
}

float CharacterController::playActiveSkillEffectFX(BattleUnit* unit, Effect::EffectType type, bool add) {
    return unit->playActiveSkillEffectFX(type, add);
}

float CharacterController::playStateInFx(BattleUnit* unit, State::StateType type) { return unit->playStateInFx(type); }

float CharacterController::playStateOutFx(BattleUnit* unit) { return unit->playStateOutFX(); }

engine::Routine CharacterController::enemyRevival(std::shared_ptr<InGame_Enemy> enemy) {
    viewCalls.push_back("enemyRevival " + nameOf(enemy.get()));
    return revivalRoutine(engine::Ref<CharacterController>(this), std::move(enemy));
}

engine::Routine CharacterController::revivalRoutine(engine::Ref<CharacterController> self,
                                                    std::shared_ptr<InGame_Enemy> enemy) {
    if (!self) co_return;
    Enemy* view = self->enemyViewOf(enemy.get());
    if (!view) {
        DebugHelper::LogError("enemyRevival: no view for " + nameOf(enemy.get()));
        co_return;
    }
    engine::Routine r = view->revival();
    co_await std::move(r);
}

engine::Routine CharacterController::doEnemyHeiShin(int map_id) {
    return heiShinAllRoutine(engine::Ref<CharacterController>(this), map_id);
}

// Ends the disguise on a map that has one: each matching enemy in turn plays the reveal and gets
// its own model back. The next enemy starts only when the one before has finished.
engine::Routine CharacterController::heiShinAllRoutine(engine::Ref<CharacterController> self, int map_id) {
    const Disguise* d = disguiseOf(map_id);
    if (!self || !d) co_return;
    // A copy, because the loop waits between enemies and the lookup may change meanwhile, which
    // would break an iterator into it. The copied shared pointers also keep the models alive until
    // the loop is done.
    const auto pairs = std::vector<std::pair<std::shared_ptr<InGame_Enemy>, ViewRef<Enemy>>>(self->_enemies.begin(),
                                                                                            self->_enemies.end());
    for (const auto& [model, view] : pairs) {
        if (model->enemy_id != d->enemyId || !view) continue;
        engine::GameObject* parent = view->_2dTrans && view->_2dTrans->parent() ? view->_2dTrans->parent()->gameObject()
                                                                                 : nullptr;
        // The effect hangs under the parent of the view's 2D transform, so that transform's local
        // position puts it right on the enemy. A row with atCentre uses the parent's origin
        // instead, as does a view without the transform.
        const Vector3 at = d->atCentre || !view->_2dTrans ? Vector3(0, 0, 0) : view->_2dTrans->localPosition();
        engine::Routine one = self->enemyHeiShin(view.get(), model->asset_key, model->display_size, d->gfx, parent, at,
                                                 d->swapAfter);
        co_await std::move(one);
        if (!self) co_return;
    }
}

engine::Routine CharacterController::enemyHeiShin(Enemy* enemy, std::string assetKey, int display_size,
                                                  std::string gfxKey, engine::GameObject* gfxParent,
                                                  engine::Vector3 position, float duration) {
    return heiShinRoutine(engine::Ref<CharacterController>(this), engine::Ref<Enemy>(enemy), std::move(assetKey),
                          display_size, std::move(gfxKey), engine::Ref<engine::GameObject>(gfxParent), position,
                          duration);
}

// Times the change of model to happen under cover of the effect. The enemy is tested again after
// the wait, since it may have been destroyed while the effect played.
engine::Routine CharacterController::heiShinRoutine(engine::Ref<CharacterController> self, engine::Ref<Enemy> enemy,
                                                    std::string assetKey, int display_size, std::string gfxKey,
                                                    engine::Ref<engine::GameObject> gfxParent,
                                                    engine::Vector3 position, float duration) {
    if (!self || !enemy) co_return;
    // The length is 0 when the effect cannot be made. The model still changes after duration, so
    // the enemy does not stay disguised.
    const float length = self->playRevealGfx(gfxKey, gfxParent.get(), position);
    {
        engine::Routine w = PresentationPace::wait(duration);
        co_await std::move(w);
    }
    if (!self || !enemy) co_return;
    self->enemyChangeSkeleton(enemy.get(), assetKey, display_size);
    {
        // Waits for the rest of the effect only: with an effect of 5.0 seconds and a change at
        // 3.5, another 1.5. The lower bound of 0 covers an effect that is shorter than duration.
        engine::Routine w = PresentationPace::wait(std::max(0.0f, length - duration));
        co_await std::move(w);
    }
}

float CharacterController::playRevealGfx(const std::string& gfxKey, engine::GameObject* gfxParent,
                                         engine::Vector3 position) {
    FXLManager* fx = FXLManager::playGFX(gfxKey, gfxParent, engine::Layers::nameToLayer("FX_Beyond"));
    if (!fx) return 0;
    // Placed before it starts, so the effect's first frame is already in the right spot.
    fx->transform()->setLocalPosition(position);
    fx->playFX(FXLManager::PlayType::Once);
    return fx->duration();
}

// ---------------------------------------------------------------- markers and displays

void CharacterController::onTargetMarkerClick(TargetMarker* targetMarker) {
    auto run = runState();
    GameController* game = GameController::GetInstance();
    // Taps count only at the start of a turn and outside auto mode. Otherwise the player could
    // change the target while an attack is being played or while the battle chooses by itself.
    if (!run || run->autoMode || !game || !game->isInGameState<TurnStart_GameState>()) return;
    // The marker must be in the lookup before GetKey is asked for its enemy. This drops a click
    // from a marker that has been replaced or was never registered.
    if (!targetMarker || !_targetMarkerDoubleLookup.ContainsValue(ViewRef<TargetMarker>(targetMarker))) return;
    const auto tapped = _targetMarkerDoubleLookup.GetKey(ViewRef<TargetMarker>(targetMarker));
    // At most one enemy stays targeted, as the others are cleared in the same pass. With A
    // targeted, a tap on B leaves only B, and a second tap on B leaves none. Models are updated
    // even where no marker exists.
    for (const auto& [model, view] : _enemies) {
        TargetMarker* marker = targetMarkerOf(model.get());
        if (model == tapped) {
            model->isTargeted = !model->isTargeted;
            if (marker) marker->enabledTargetMarkerDisplay(model->isTargeted);
        } else {
            model->isTargeted = false;
            if (marker) marker->enabledTargetMarkerDisplay(false);
        }
    }
    // Told after the loop, so the UI reads the final flags and not a state with two targets.
    if (auto* ui = UIController::GetInstance()) ui->onEnemyBtnClickCallBack();
}

TargetMarker* CharacterController::targetMarkerOf(const InGame_Enemy* enemy) const {
    for (const auto& [model, marker] : _targetMarkerDoubleLookup)
        if (model.get() == enemy) return marker.get();
    return nullptr;
}

// A view that holds no model gives a null pointer here. No entry has a null key, so targetMarkerOf
// finds nothing and the call ends quietly.
void CharacterController::enableTargetMarker(Enemy* enemy) {
    viewCalls.push_back("enableTargetMarker");
    if (!enemy) return;
    auto model = enemy->enemy();
    if (TargetMarker* marker = targetMarkerOf(model.get())) marker->enableTargetMarker();
}

void CharacterController::disableTargetMarker(Enemy* enemy) {
    viewCalls.push_back("disableTargetMarker");
    if (!enemy) return;
    auto model = enemy->enemy();
    if (TargetMarker* marker = targetMarkerOf(model.get())) marker->disableTargetMarker();
}

// True only when the touched object is itself a marker's touch widget; a child of that widget or
// the marker's own object does not match.
bool CharacterController::checkIfTouchingTargetMarker(engine::GameObject* touchingObj) {
    if (!touchingObj) return false;
    for (const auto& [model, marker] : _targetMarkerDoubleLookup)
        if (marker && marker->touchWidget && marker->touchWidget->gameObject() == touchingObj) return true;
    return false;
}

void CharacterController::updateEnemiesInfoContainerCurrentCD_usingCurrentValue() {
    for (const auto& [model, view] : _enemies)
        if (view) view->updateInfoContainerCurrentCD(model->current_CD);
}

void CharacterController::updateEnemiesInfoContainerArrowEnabled(bool enabled) {
    for (const auto& [model, view] : _enemies)
        if (view) view->updateInfoContainerArrowEnabled(enabled);
}

// The value is recorded before the view is looked up, so heroAttackValueLabels lists each update,
// in order, whether or not it could be shown.
void CharacterController::updateHeroAttackValueLabel(const InGame_Hero* hero, int32_t value) {
    heroAttackValueLabels.emplace_back(hero, value);
    if (Hero* view = heroViewOf(hero)) view->updateAttackValueLabel(value);
}

void CharacterController::resetAllHeroAttackValueLabel() {
    for (const auto& [model, view] : _heroes)
        if (view) view->fadeOutAttackValueLabel();
}

// The shared frame of the enemy display updates. It ends at once without a view and otherwise
// awaits the routine that make returns. make is held by value, so what it captured, such as the
// state list, lives until that routine has ended.
engine::Routine CharacterController::enemyDisplay(engine::Ref<Enemy> view, std::function<engine::Routine(Enemy&)> make) {
    if (!view) co_return;
    engine::Routine r = make(*view);
    co_await std::move(r);
}

engine::Routine CharacterController::updateCharacterStateDisplay(std::shared_ptr<InGame_Enemy> enemy,
                                                                 std::vector<std::shared_ptr<State>> stateList) {
    // The record is written first because the list is moved into the lambda below; its size could
    // not be relied on after that.
    viewCalls.push_back("updateCharacterStateDisplay " + nameOf(enemy.get()) + " " + std::to_string(stateList.size()));
    return enemyDisplay(engine::Ref<Enemy>(enemyViewOf(enemy.get())),
                        [stateList = std::move(stateList)](Enemy& e) { return e.updateInfoContainerState(stateList); });
}

engine::Routine CharacterController::updateCharacterShieldDisplay(std::shared_ptr<InGame_Enemy> enemy) {
    viewCalls.push_back("updateCharacterShieldDisplay " + nameOf(enemy.get()));
    Enemy* view = enemyViewOf(enemy.get());
    return enemyDisplay(engine::Ref<Enemy>(view), [enemy](Enemy& e) { return e.updateInfoContainerShield(enemy); });
}

engine::Routine CharacterController::updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Enemy> enemy, int newMax,
                                                                       int newCurrent) {
    viewCalls.push_back("updateCharacterHpBarMaxAndCurrent " + nameOf(enemy.get()) + " " + std::to_string(newMax) + " " +
                        std::to_string(newCurrent));
    return enemyDisplay(engine::Ref<Enemy>(enemyViewOf(enemy.get())), [newMax, newCurrent](Enemy& e) {
        return e.updateInfoContainerHpBarMaxAndCurrent(newMax, newCurrent);
    });
}

engine::Routine CharacterController::updateCharacterHpBarValue(std::shared_ptr<InGame_Enemy> enemy, int diffValue) {
    viewCalls.push_back("updateCharacterHpBarValue " + nameOf(enemy.get()) + " " + std::to_string(diffValue));
    return enemyDisplay(engine::Ref<Enemy>(enemyViewOf(enemy.get())),
                        [diffValue](Enemy& e) { return e.updateInfoContainerHpBarValue(diffValue); });
}

engine::Routine CharacterController::playCharactersStateInFx(CharacterList targetList, State::StateType stateType) {
    viewCalls.push_back("playCharactersStateInFx " + namesOf(targetList) + " " +
                        std::to_string(static_cast<int>(stateType)));
    return stateFxRoutine(engine::Ref<CharacterController>(this), std::move(targetList), true, stateType);
}

engine::Routine CharacterController::playCharactersStateOutFx(CharacterList targetList) {
    viewCalls.push_back("playCharactersStateOutFx " + namesOf(targetList));
    // The state type only fills the parameter: stateFxRoutine uses type when an effect comes in,
    // and plays the out effect without it.
    return stateFxRoutine(engine::Ref<CharacterController>(this), std::move(targetList), false,
                          State::StateType::Angry);
}

// Plays the in or out effects of all targets without a wait between them and then waits for the
// length reported by the last one. A target without a view sets that length back to 0.
engine::Routine CharacterController::stateFxRoutine(engine::Ref<CharacterController> self, CharacterList targets,
                                                    bool in, State::StateType type) {
    if (!self) co_return;
    float last = 0;
    for (const auto& c : targets) {
        BattleUnit* view = self->viewOf(c.get());
        if (!view) {
            DebugHelper::LogError(std::string(in ? "playCharactersStateInFx" : "playCharactersStateOutFx") +
                                  ": no view for " + nameOf(c.get()));
            last = 0;
            continue;
        }
        last = in ? self->playStateInFx(view, type) : self->playStateOutFx(view);
    }
    if (in) DebugHelper::LogWarning("playCharactersStateInFx : " + std::to_string(last));
    // Ends after one frame even without an effect.
    engine::WaitForSeconds wait(PresentationPace::seconds(last));
    co_await wait;
}

// ---------------------------------------------------------------- the enemy's end

bool CharacterController::settleEnemyDeath(const std::shared_ptr<InGame_Enemy>& enemy,
                                           const std::shared_ptr<InGameData>& inGameData) {
    // The rules book the death (EnemyDeaths); the view only asks how to play it.
    viewCalls.push_back("settleEnemyDeath");
    // Counts each request to settle a death, also when the result is false. The result is true
    // only if the rules say that the boss escapes; without an enemy or a run it is false.
    ++settledDeaths;
    return enemy && inGameData && EnemyDeaths::bossEscapes(*enemy, *inGameData);
}

// Stands in for the fall of a view when an enemy has none. Heroes, living enemies and a second
// call for the same enemy all end without effect, so callers may use it after any hit.
void CharacterController::settleDeathWithoutView(const InGame_Character* model) {
    if (!model || model->isHero()) return;
    auto* game = GameController::GetInstance();
    std::shared_ptr<InGameData> run = game ? game->inGameData : nullptr;
    if (!run) return;
    for (const auto& enemy : run->inGameEnemyList) {
        // The run's list is searched because only the plain pointer is known here, while settling
        // needs the shared one. It also limits the call to enemies of the current run.
        if (!enemy || enemy.get() != model) continue;
        // An enemy with HP left lives on. One marked isAttackBeforeDeath is not settled here
        // either, even at 0 HP.
        if (enemy->currentHp() >= 1 || enemy->isAttackBeforeDeath) return;
        // Several hits on a dead enemy may each lead here; only the first insert succeeds, so the
        // death is settled once.
        if (!_settledWithoutView.insert(enemy).second) return;
        settleEnemyDeath(enemy, run);
        return;
    }
}

void CharacterController::showBossKilledDialog(BossZone::DialogList dialogDataList, std::function<void()> onClose) {
    viewCalls.push_back("showBossKilledDialog");
    // Through the story-dialog queue, answered by the battle controller; the death goes on
    // when the player closes it (at once when no queue can show it).
    std::vector<std::shared_ptr<DialogData>> list;
    // Null entries are dropped, so the queue receives only real dialogs.
    for (auto& d : dialogDataList)
        if (d) list.push_back(std::move(d));
    DialogPopup::ShowDialog(std::move(list), true, std::move(onClose), PopupCallBackHandle(GameController::GetInstance()));
}

// ---------------------------------------------------------------- the headless presenter

namespace nullcharacters {

// The headless counterpart of the controller's method: a bare object with just the Hero component
// added, no pool, no template and no root. The debug name is read before the model is moved into
// init. As above, out is set before the routine runs.
engine::Routine makeHeroView(engine::Transform* parent, std::shared_ptr<InGame_Hero> inGameHero,
                             engine::Vector3 finalPos, engine::Ref<Hero>& out) {
    auto* go = engine::GameObject::create("Hero_" + nameOf(inGameHero.get()), parent);
    Hero* hero = go->addComponent<Hero>();
    out = engine::Ref<Hero>(hero);
    return hero->init(std::move(inGameHero), nullptr, finalPos);
}

engine::Routine makeEnemyView(engine::Transform* parent, std::shared_ptr<InGame_Enemy> inGameEnemy,
                              engine::Vector3 finalPos, engine::Ref<Enemy>& out) {
    auto* go = engine::GameObject::create("Enemy_" + nameOf(inGameEnemy.get()), parent);
    Enemy* enemy = go->addComponent<Enemy>();
    out = engine::Ref<Enemy>(enemy);
    return enemy->init(std::move(inGameEnemy), nullptr, finalPos);
}

// Makes markers without a template. Each has a touch child, so checkIfTouchingTargetMarker works
// on them, and a click takes the same way through onTargetMarkerClick as on a phone. The old
// lookup is replaced as a whole.
void createTargetMarkers(CharacterController& controller, const CharacterController::EnemyLookup& enemies,
                         engine::Transform* markerRoot, CharacterController::MarkerLookup& markers) {
    markers = CharacterController::MarkerLookup();
    engine::Ref<CharacterController> self(&controller);
    for (const auto& [model, view] : enemies) {
        auto* go = engine::GameObject::create("TargetMarker", markerRoot);
        auto* touch = engine::GameObject::create("touch", go->transform())->addComponent<gui::UIWidget>();
        auto* marker = go->addComponent<TargetMarker>();
        marker->touchWidget = engine::Ref<gui::UIWidget>(touch);
        marker->init(view.get(), 0, 0, 0, [self](TargetMarker* m) {
            if (self) self->onTargetMarkerClick(m);
        });
        markers.Add(model, ViewRef<TargetMarker>(marker));
    }
}

BattleUnit* unitOf(Hero* hero) { return hero; }
BattleUnit* unitOf(Enemy* enemy) { return enemy; }

}  // namespace nullcharacters

namespace {

// All that one headless play needs. It is held by a shared pointer that the routine takes by
// value, so the callbacks and records outlive the call that started the play.
struct NullPlay {
    engine::Ref<BattleUnit> unit;
    std::shared_ptr<PCSController::TargetDict> targets;
    PCSController::DamageDataList records;
    std::shared_ptr<PCSController::EffectFuncDict> effects;
    PCSController::EffectPlaces places;  // where the unit's graph runs each group's effects
    PCSController::UnitCallback onDone, onTargetDone;
};

// The graph's work without the graph, in the order a play on a view gives it: per record
// in skill-id order, each target's first hit (its before routines), each target's last hit
// (its after routines, a death the hit settles) and, after the target's last record, its
// report, with the id's effect routines once before, between or after them where the
// graph's trigger stands; then the effect routines of ids no record carries, in ascending
// id; then the end. The views' hits run, so deaths fall where a play puts them.
engine::Routine playAtOnce(std::shared_ptr<NullPlay> p) {
    // Finds the last record that names each target; a later record overwrites an earlier one. If
    // records 0 and 2 both hit X, the entry is 2, and X is reported after its last hit in record 2
    // only.
    std::map<const InGame_Character*, size_t> lastRecordOf;
    for (size_t i = 0; i < p->records.size(); ++i)
        if (p->records[i] && p->records[i]->inGameAttackData && p->records[i]->inGameAttackData->attackDetailDict)
            for (const auto& [target, detail] : *p->records[i]->inGameAttackData->attackDetailDict)
                lastRecordOf[target.get()] = i;
    // Skill ids whose effects have been taken care of. Two records with the same id run that id's
    // effects once, and the call at the end runs only the ids that are not in this set.
    std::set<int32_t> effectsRun;
    using Target = std::pair<std::shared_ptr<InGame_Character>, std::shared_ptr<InGameAttackData::AttackDetail>>;
    for (size_t i = 0; i < p->records.size(); ++i) {
        const auto record = p->records[i];
        if (!record || !record->inGameAttackData) continue;
        const auto data = record->inGameAttackData;
        // A copy of the target list, because the hits below are awaited and may change the
        // attack's data while the loops are still running.
        std::vector<Target> targets;
        if (data->attackDetailDict) targets.assign(data->attackDetailDict->begin(), data->attackDetailDict->end());
        auto viewOf = [&p](const InGame_Character* model) {
            engine::Ref<BattleUnit> view;
            if (p->targets)
                if (auto t = p->targets->find(model); t != p->targets->end()) view = t->second;
            return view;
        };
        OneShotRoutine::SharedList effects;
        if (p->effects && effectsRun.insert(record->skill_id).second)
            if (const auto* entry = p->effects->get(record->skill_id)) effects = *entry;
        using Place = PCSController::EffectPlace;
        const Place place = PCSController::placeOf(p->places, record->skill_id);
        if (place == Place::BeforeFirstHit) {
            engine::Routine run = PCSController::runList(effects);
            co_await std::move(run);
        }
        for (const auto& [target, detail] : targets) {
            engine::Ref<BattleUnit> view = viewOf(target.get());
            if (!view) continue;
            const std::string sig = InGame_Character::getAttacker_Taget_Signature(data->attackingSide.get(), target.get());
            // The first hit runs the before routines with a change of 0, and the full value comes
            // with the last hit. An attackValue of 40 gives 0 here and -40 there, so the damage is
            // not shown twice.
            engine::Routine first = view->damaged(p->unit.get(), data, 0, true, false,
                                                  routinesOf(record->beforeAtk_skillEffectDict, sig), nullptr);
            co_await std::move(first);
        }
        if (place == Place::BetweenHits) {
            engine::Routine run = PCSController::runList(effects);
            co_await std::move(run);
        }
        for (const auto& [target, detail] : targets) {
            engine::Ref<BattleUnit> view = viewOf(target.get());
            if (!view) continue;
            const std::string sig = InGame_Character::getAttacker_Taget_Signature(data->attackingSide.get(), target.get());
            engine::Routine last = view->damaged(p->unit.get(), data, detail ? -detail->attackValue : 0, false, true,
                                                 nullptr, routinesOf(record->afterAtk_skillEffectDict, sig));
            co_await std::move(last);
            // The view is tested again because the hit just awaited may have removed it.
            if (lastRecordOf[target.get()] == i && view && p->onTargetDone) p->onTargetDone(view.get());
        }
        if (place == Place::AfterLastHit) {
            engine::Routine run = PCSController::runList(effects);
            co_await std::move(run);
        }
    }
    // Covers effects whose id has no record, such as a skill that only changes states. They run
    // before the end is reported, so the waiting side sees their results.
    engine::Routine rest = PCSController::runEffectsNotRun(p->effects, effectsRun);
    co_await std::move(rest);
    if (p->onDone) p->onDone(p->unit.get());
}

}  // namespace

// Starts a headless play that gives the same reports as one on a view, so the counting in the
// periods and triggers works unchanged. The play runs as the unit's own routine; without a unit
// nothing is started and no callback comes.
void nullcharacters::reportAtOnce(BattleUnit* unit, const std::shared_ptr<PCSController::TargetDict>& targets,
                                  const PCSController::DamageDataList& damageList,
                                  const std::shared_ptr<PCSController::EffectFuncDict>& effects,
                                  const PCSController::UnitCallback& onDone,
                                  const PCSController::UnitCallback& onTargetDone,
                                  const std::shared_ptr<PCSTree>& graph) {
    auto p = std::make_shared<NullPlay>();
    // Records that share an id make a view's play run without its graph (between the hits).
    std::set<int32_t> ids;
    bool shared = false;
    for (const auto& r : damageList)
        if (r && !ids.insert(r->skill_id).second) shared = true;
    // Without a graph, without effects or with shared ids, places stays empty, and placeOf then
    // decides for each id without an entry.
    if (graph && effects && !shared) p->places = PCSController::effectPlacesOf(*graph);
    p->unit = engine::Ref<BattleUnit>(unit);
    p->targets = targets;
    p->records = damageList;
    // Sorts the play's own copy, so the caller's list keeps its order. The sort is stable, and
    // records with the same id keep their sequence.
    std::stable_sort(p->records.begin(), p->records.end(),
                     [](const auto& a, const auto& b) { return a && b && a->skill_id < b->skill_id; });
    p->effects = effects;
    p->onDone = onDone;
    p->onTargetDone = onTargetDone;
    if (unit) unit->startRoutine(playAtOnce(p));
}

// Gets a hero's skill graph by building its model for a moment, reading the graph container and
// destroying the model again. The graph is returned as a shared pointer, so it stays valid after
// that.
std::shared_ptr<PCSTree> nullcharacters::heroSkillGraph(Hero* hero,
                                                        std::map<std::string, std::shared_ptr<PCSTree>>& cache) {
    if (!hero || !hero->_character) return nullptr;
    const std::string assetKey = hero->_character->asset_key;
    if (auto it = cache.find(assetKey); it != cache.end()) return it->second;
    // The model the real view would show: the hero's own, else the unknown hero's.
    auto tpl = SkeletonLoader::modelTemplate(SkeletonLoader::modelKeyOf(assetKey));
    if (!tpl) tpl = SkeletonLoader::modelTemplate(SkeletonLoader::modelKeyOf(QB_Setting::unknownHero_assetKey));
    std::shared_ptr<PCSTree> graph;
    if (engine::GameObject* model = tpl ? tpl->instantiate(nullptr) : nullptr) {
        if (auto* trees = model->getComponentInChildren<PCSTreeContainer>(true)) graph = trees->pcsTreeSkill;
        engine::destroyImmediate(model);
    }
    // A null result is stored too, so a hero without a graph costs one model build per cache and
    // not one for each skill.
    cache[assetKey] = graph;
    return graph;
}

NullCharacterController* makeNullCharacterController(const std::string& objectName) {
    return engine::GameObject::create(objectName)->addComponent<NullCharacterController>();
}
