#pragma once
// The battle scene's one controller of the character views. It spawns a view per battle
// model and keeps the two-way links, places the views by slot, keeps their drawing order
// (resting order and lifts while a view acts), plays the rules' attack and damage periods
// and the skills' triggers on the views and counts their callbacks until every attack
// and hit has been shown, and forwards the rules' display updates (states, shields, HP,
// countdowns, markers, attack values) to the views. It decides no damage: the views show
// what the rules put into the attack data, and an enemy's death is settled by the battle
// rules (EnemyDeaths), which the views only follow.
//
// NullCharacterController (below) is the headless presenter: plain views without models,
// effects or sounds, attacks and skill graphs that report their callbacks at once; the
// counting, the periods' waits, the destroy protocol and the target choice are this
// class's, so it decides exactly what the real one does.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/InGameAttackData.h"
#include "battle/InGameControllerBase.h"
#include "battle/GamePlayStatistics.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/PCSController.h"
#include "battle/skills/Effect.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/State.h"
#include "battle/view/TargetMarker.h"
#include "foundation/DoubleLookup.h"
#include "foundation/IntRect.h"
#include "foundation/OrderedMap.h"
#include "foundation/Value.h"
#include "map/BossZone.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

class BattleUnit;
class Enemy;
class EnemyShieldInfo;
class Hero;
class InGame_Character;
struct ZoneLayout;

// A view handle usable as a map key: ordered by the address it was made from, so an
// entry stays findable (and answers none) after its view was destroyed.
template <typename T>
class ViewRef {
public:
    ViewRef() = default;
    ViewRef(T* p) : ref_(p), key_(p) {}
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return static_cast<bool>(ref_); }
    const void* key() const { return key_; }
    friend bool operator<(const ViewRef& a, const ViewRef& b) { return a.key_ < b.key_; }
    friend bool operator==(const ViewRef& a, const ViewRef& b) { return a.key_ == b.key_; }

private:
    engine::Ref<T> ref_;
    const void* key_ = nullptr;
};

class CharacterController : public InGameControllerBase<CharacterController> {
public:
    using HeroLookup = DoubleLookup<std::shared_ptr<InGame_Hero>, ViewRef<Hero>>;
    using EnemyLookup = DoubleLookup<std::shared_ptr<InGame_Enemy>, ViewRef<Enemy>>;
    using MarkerLookup = DoubleLookup<std::shared_ptr<InGame_Enemy>, ViewRef<TargetMarker>>;
    using CharacterList = std::vector<std::shared_ptr<InGame_Character>>;
    // Attacker (or, for state damage, the damaged character) -> its attack.
    using AttackDict = OrderedMap<std::shared_ptr<InGame_Character>, std::shared_ptr<InGameAttackData>>;
    using RoutineDict = MakeDamageData::RoutineDict;

    // The periods' check interval and give-up, and the skill triggers' give-up.
    static constexpr float kFlagInterval = 0.5f;
    static constexpr float kPeriodGiveUpSeconds = 3000.0f;
    static constexpr float kTriggerGiveUpSeconds = 300.0f;
    static constexpr float kEnemySoundDelay = 2.0f;

    // Scene wiring.
    std::shared_ptr<engine::PoolTemplate> hero3DTemplate, enemy3DTemplate, targetMarkerTemplate,
        enemyShieldInfoTemplate;
    engine::Ref<engine::Transform> heroRoot, enemyRoot, targetMarkerRoot, shieldInfoRoot;

    // ---------------------------------------------------------------- views
    void init(const ZoneLayout& zoneData);
    void init(const IntRect& activeZone);
    virtual engine::Routine spawnCharacters(std::vector<std::shared_ptr<InGame_Hero>> inGameHeroTeam,
                                            std::vector<std::shared_ptr<InGame_Enemy>> inGameEnemyList,
                                            bool isStoryMode, int map_id);
    virtual engine::Vector3 getSpawnPosition(bool forHero, InGame_Character::General_Pos general_pos);
    engine::Routine spawnHero(std::shared_ptr<InGame_Hero> inGameHero, engine::Vector3 finalPos, int depth);
    engine::Routine spawnEnemy(std::shared_ptr<InGame_Enemy> inGameEnemy, engine::Vector3 finalPos, int depth);
    void initEachCharacter2dOriginalPos();

    const HeroLookup& heroes() const { return _heroes; }
    const EnemyLookup& enemies() const { return _enemies; }
    // The view of a model, or none when it has no live registered view.
    Hero* heroViewOf(const InGame_Character* model) const;
    Enemy* enemyViewOf(const InGame_Character* model) const;
    BattleUnit* viewOf(const InGame_Character* model) const;
    std::vector<std::shared_ptr<InGame_Hero>> getSortedInGameHeroList();
    std::vector<std::shared_ptr<InGame_Enemy>> getSortedInGameEnemyList();

    virtual void fadeOutAllHero();
    virtual void fadeInAllHero();
    // The alpha the hero views were last asked to fade to.
    float heroAlpha() const { return heroAlpha_; }
    void moveAllEnemiesLayerUp();
    void moveAllEnemiesLayerDown();

    void initCharacterDepth(BattleUnit* battleUnit, int depth);
    void moveCharacterDepthOnTopOfTarget(BattleUnit* battleUnit, BattleUnit* target);
    void moveCharacterDepthOnTopOfTargetList(BattleUnit* battleUnit, const std::vector<BattleUnit*>& targetList);
    void resetCharacterDepth(BattleUnit* battleUnit);
    // The current drawing order of a view's model (0 without a model).
    static int sortingOrderOf(const BattleUnit* battleUnit);
    static void setSortingOrder(BattleUnit* battleUnit, int order);
    std::optional<int> restingOrderOf(const BattleUnit* battleUnit) const;

    void checkIfCharacterNeedHeiShin(int map_id);
    void enemyChangeSkeleton(Enemy* enemy, std::string assetKey, int display_size);

    // ---------------------------------------------------------------- periods
    engine::Routine runHeroesNormalAttackPeriod(std::shared_ptr<RoutineDict> beforeAtk_skillEffectDict,
                                                std::shared_ptr<RoutineDict> afterAtk_skillEffectDict,
                                                AttackDict attackEffectDict, bool isFullStrike);
    engine::Routine runEnemiesNormalAttackPeriod(std::shared_ptr<RoutineDict> beforeAtk_skillEffectDict,
                                                 std::shared_ptr<RoutineDict> afterAtk_skillEffectDict,
                                                 AttackDict attackEffectDict);
    engine::Routine runCharacterStateDamagedPeriod(bool heroOrEnemy, AttackDict attackEffectDict,
                                                   std::shared_ptr<RoutineDict> beforeAtk_skillEffectDict,
                                                   std::shared_ptr<RoutineDict> afterAtk_skillEffectDict);
    engine::Routine eachCharacterDamageWithCallback(std::function<engine::Routine()> damageFunc,
                                                    std::function<void()> callback);

    // ---------------------------------------------------------------- skills
    // `done` runs when the trigger ends (also when nothing could be played).
    virtual engine::Routine heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                   std::shared_ptr<SkillEffectOutput> output,
                                                   std::function<void()> done);
    virtual engine::Routine enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy,
                                              std::shared_ptr<SkillEffectOutput> output, std::string assetKey,
                                              int skillId, std::string sound, std::function<void()> done);
    virtual engine::Routine playCharacterActiveSkillEffectFX(CharacterList targetList, Effect::EffectType type,
                                                             bool add);
    virtual void playActiveSkillSFX(Hero* hero);
    void playActiveSkillSFX(const std::string& soundAssetKeyInfoString, float delayTime);
    virtual engine::Routine enemyRevival(std::shared_ptr<InGame_Enemy> enemy);
    engine::Routine doEnemyHeiShin(int map_id);
    engine::Routine enemyHeiShin(Enemy* enemy, std::string assetKey, int display_size, std::string gfxKey,
                                 engine::GameObject* gfxParent, engine::Vector3 position, float duration);

    // One sound cue: seconds from the start and the sound's key without its "#".
    struct SoundCue {
        float time = 0;
        std::string name;
        std::string timeText;  // as written
    };
    // The well-formed cues of a cue text; a malformed cue is logged and left out.
    static std::vector<SoundCue> parseSoundCues(const std::string& text);

    // ---------------------------------------------------------------- markers and displays
    virtual void onTargetMarkerClick(TargetMarker* targetMarker);
    void enableTargetMarker(Enemy* enemy);
    void disableTargetMarker(Enemy* enemy);
    virtual bool checkIfTouchingTargetMarker(engine::GameObject* touchingObj);
    TargetMarker* targetMarkerOf(const InGame_Enemy* enemy) const;
    void updateEnemiesInfoContainerCurrentCD_usingCurrentValue();
    void updateEnemiesInfoContainerArrowEnabled(bool enabled);
    // Recorded (hero, value) in call order as well as shown.
    virtual void updateHeroAttackValueLabel(const InGame_Hero* hero, int32_t value);
    void resetAllHeroAttackValueLabel();
    virtual engine::Routine updateCharacterStateDisplay(std::shared_ptr<InGame_Enemy> enemy,
                                                        std::vector<std::shared_ptr<State>> stateList);
    virtual engine::Routine updateCharacterShieldDisplay(std::shared_ptr<InGame_Enemy> enemy);
    virtual engine::Routine updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Enemy> enemy, int newMax,
                                                              int newCurrent);
    virtual engine::Routine updateCharacterHpBarValue(std::shared_ptr<InGame_Enemy> enemy, int diffValue);
    virtual engine::Routine playCharactersStateInFx(CharacterList targetList, State::StateType stateType);
    virtual engine::Routine playCharactersStateOutFx(CharacterList targetList);
    void updateShieldInfoTrigger(const std::vector<std::pair<std::string, std::string>>& shieldInfoDict,
                                 std::shared_ptr<InGame_Character> inGameCharacter) {
        (void)shieldInfoDict;
        (void)inGameCharacter;
    }
    const std::map<std::shared_ptr<InGame_Enemy>, engine::Ref<EnemyShieldInfo>>& enemyShieldInfo() const {
        return _enemyShieldInfo;
    }

    // ---------------------------------------------------------------- the enemy's end
    // How the death presentation plays an enemy's death, asked once per death shown: true
    // when the boss escapes because its zone has HP divisions left. The rules book the
    // death (EnemyDeaths); no presenter books a kill.
    virtual bool settleEnemyDeath(const std::shared_ptr<InGame_Enemy>& enemy,
                                  const std::shared_ptr<InGameData>& inGameData);
    // Shows the boss-killed story dialog; onClose runs when it closes.
    virtual void showBossKilledDialog(BossZone::DialogList dialogDataList, std::function<void()> onClose);
    int settledDeaths = 0;
    // An attack's or skill's target that has no view (its model could not load): a death
    // is still settled, once, without being shown, so the kills booked never depend on
    // which views could be made.
    void settleDeathWithoutView(const InGame_Character* model);

    // Each call the rules and the skill engine make of this controller, in call order, as
    // one line ("enemyRevival <name>"): the battle's display journal, read by the headless
    // runner's checks and by tests.
    std::vector<std::string> viewCalls;
    std::vector<std::pair<const InGame_Hero*, int32_t>> heroAttackValueLabels;

    // A view's marker, registered by hand (views spawned outside spawnCharacters).
    void registerTargetMarker(const Enemy* enemyView, TargetMarker* marker);
    // A view spawned elsewhere, registered as spawning would.
    void registerHero(const std::shared_ptr<InGame_Hero>& model, Hero* view);
    void registerEnemy(const std::shared_ptr<InGame_Enemy>& model, Enemy* view);

protected:
    // What the views are asked to play; the headless presenter overrides these.
    virtual engine::Routine makeHeroView(std::shared_ptr<InGame_Hero> inGameHero, engine::Vector3 finalPos,
                                         engine::Ref<Hero>& out);
    virtual engine::Routine makeEnemyView(std::shared_ptr<InGame_Enemy> inGameEnemy, engine::Vector3 finalPos,
                                          engine::Ref<Enemy>& out);
    virtual void createTargetMarkers();
    virtual void createShieldInfo(Enemy* view, const std::shared_ptr<InGame_Enemy>& model);
    virtual void playNormalAttack(BattleUnit* unit, std::shared_ptr<PCSController::TargetDict> targets,
                                  PCSController::DamageDataList damageList, PCSController::UnitCallback onDone,
                                  PCSController::UnitCallback onTargetDone);
    virtual void playHeroSkill(Hero* hero, std::shared_ptr<PCSController::TargetDict> targets,
                               PCSController::DamageDataList damageList,
                               std::shared_ptr<PCSController::EffectFuncDict> effects,
                               PCSController::UnitCallback onDone, PCSController::UnitCallback onTargetDone);
    virtual void playEnemySkill(Enemy* enemy, std::shared_ptr<PCSController::TargetDict> targets,
                                PCSController::DamageDataList damageList,
                                std::shared_ptr<PCSController::EffectFuncDict> effects,
                                PCSController::UnitCallback onDone, PCSController::UnitCallback onTargetDone,
                                std::string skillName, std::shared_ptr<PCSTree> skillTree, std::string sound);
    // The skill graph of an enemy skill's holder asset; none when the holder or its graph is missing.
    virtual std::shared_ptr<PCSTree> loadEnemySkillTree(const std::string& assetKey);
    virtual void playCueSound(const std::string& key);
    virtual float playStateInFx(BattleUnit* unit, State::StateType type);
    virtual float playStateOutFx(BattleUnit* unit);
    virtual float playActiveSkillEffectFX(BattleUnit* unit, Effect::EffectType type, bool add);
    // Plays a reveal's effect once; returns its length in seconds (0 for none).
    virtual float playRevealGfx(const std::string& gfxKey, engine::GameObject* gfxParent, engine::Vector3 position);

    // Drops entries of views that are gone; spawning replaces the lookups.
    HeroLookup _heroes;
    EnemyLookup _enemies;
    MarkerLookup _targetMarkerDoubleLookup;
    const MarkerLookup& targetMarkerDoubleLookup() const { return _targetMarkerDoubleLookup; }
    std::map<std::shared_ptr<InGame_Enemy>, engine::Ref<EnemyShieldInfo>> _enemyShieldInfo;
    IntRect _activeZone;
    engine::Ref<engine::Transform> _heroesParent, _enemiesParent;
    std::map<const void*, int> _depthDict;
    float heroAlpha_ = 1.0f;

    std::shared_ptr<InGameData> runState() const;

private:
    struct Counts;
    // The view-less deaths settled so far (held, so a freed model's address is never reused
    // for a new enemy while it is remembered).
    std::set<std::shared_ptr<InGame_Enemy>> _settledWithoutView;
    static engine::Routine spawnRoutine(engine::Ref<CharacterController> self,
                                        std::vector<std::shared_ptr<InGame_Hero>> heroes,
                                        std::vector<std::shared_ptr<InGame_Enemy>> enemies, bool isStoryMode,
                                        int map_id);
    static engine::Routine spawnHeroRoutine(engine::Ref<CharacterController> self, std::shared_ptr<InGame_Hero> hero,
                                            engine::Vector3 finalPos, int depth);
    static engine::Routine spawnEnemyRoutine(engine::Ref<CharacterController> self,
                                             std::shared_ptr<InGame_Enemy> enemy, engine::Vector3 finalPos, int depth);
    static engine::Routine heroesPeriod(engine::Ref<CharacterController> self, std::shared_ptr<RoutineDict> before,
                                        std::shared_ptr<RoutineDict> after, AttackDict attacks, bool isFullStrike);
    static engine::Routine enemiesPeriod(engine::Ref<CharacterController> self, std::shared_ptr<RoutineDict> before,
                                         std::shared_ptr<RoutineDict> after, AttackDict attacks);
    static engine::Routine statePeriod(engine::Ref<CharacterController> self, bool heroOrEnemy, AttackDict attacks,
                                       std::shared_ptr<RoutineDict> before, std::shared_ptr<RoutineDict> after);
    static engine::Routine damageWithCallback(std::function<engine::Routine()> damageFunc,
                                              std::function<void()> callback);
    static engine::Routine heroSkillRoutine(engine::Ref<CharacterController> self, std::shared_ptr<InGame_Hero> hero,
                                            std::shared_ptr<SkillEffectOutput> output, std::function<void()> done);
    static engine::Routine enemySkillRoutine(engine::Ref<CharacterController> self,
                                             std::shared_ptr<InGame_Enemy> enemy,
                                             std::shared_ptr<SkillEffectOutput> output, std::string assetKey,
                                             int skillId, std::string sound, std::function<void()> done);
    static engine::Routine waitSeconds(float seconds);
    static engine::Routine effectFxRoutine(engine::Ref<CharacterController> self, CharacterList targets,
                                           Effect::EffectType type, bool add);
    static engine::Routine stateFxRoutine(engine::Ref<CharacterController> self, CharacterList targets, bool in,
                                          State::StateType type);
    static engine::Routine revivalRoutine(engine::Ref<CharacterController> self, std::shared_ptr<InGame_Enemy> enemy);
    static engine::Routine heiShinAllRoutine(engine::Ref<CharacterController> self, int map_id);
    static engine::Routine heiShinRoutine(engine::Ref<CharacterController> self, engine::Ref<Enemy> enemy,
                                          std::string assetKey, int display_size, std::string gfxKey,
                                          engine::Ref<engine::GameObject> gfxParent, engine::Vector3 position,
                                          float duration);
    static engine::Routine enemyDisplay(engine::Ref<Enemy> view, std::function<engine::Routine(Enemy&)> make);
    std::shared_ptr<PCSController::TargetDict> targetDictOf(const InGameAttackData& data, int& count) const;
    // The views every request of a skill hits, with the caster drawn above them; none
    // without requests.
    std::shared_ptr<PCSController::TargetDict> skillTargetsOf(BattleUnit* caster,
                                                              const PCSController::DamageDataList& requests);
};

// The headless presenter as a layer over any characters class (the battle's own, or a
// subclass such as the tutorial's): views without models, effects or sounds; attacks and
// skill graphs report each target and their end at once (targets in the attack's order).
// Base's rules, lookups and counters are kept.
namespace nullcharacters {
// The work shared by every NullCharacterPresenter.
engine::Routine makeHeroView(engine::Transform* parent, std::shared_ptr<InGame_Hero> inGameHero,
                             engine::Vector3 finalPos, engine::Ref<Hero>& out);
engine::Routine makeEnemyView(engine::Transform* parent, std::shared_ptr<InGame_Enemy> inGameEnemy,
                              engine::Vector3 finalPos, engine::Ref<Enemy>& out);
// Plain markers (a touch area, no display part), so the target choice works headless.
void createTargetMarkers(CharacterController& self, const CharacterController::EnemyLookup& enemies,
                         engine::Transform* markerRoot, CharacterController::MarkerLookup& markers);
void reportAtOnce(BattleUnit* unit, const std::shared_ptr<PCSController::TargetDict>& targets,
                  const PCSController::DamageDataList& damageList,
                  const std::shared_ptr<PCSController::EffectFuncDict>& effects,
                  const PCSController::UnitCallback& onDone, const PCSController::UnitCallback& onTargetDone,
                  const std::shared_ptr<PCSTree>& graph);
// The views as the units they are (Hero and Enemy are only declared here).
BattleUnit* unitOf(Hero* hero);
BattleUnit* unitOf(Enemy* enemy);
// The skill graph of the hero's model (none when no model has one), read once per asset.
std::shared_ptr<PCSTree> heroSkillGraph(Hero* hero, std::map<std::string, std::shared_ptr<PCSTree>>& cache);
}  // namespace nullcharacters

template <typename Base>
class NullCharacterPresenter : public Base {
protected:
    engine::Routine makeHeroView(std::shared_ptr<InGame_Hero> inGameHero, engine::Vector3 finalPos,
                                 engine::Ref<Hero>& out) override {
        return nullcharacters::makeHeroView(this->_heroesParent.get(), std::move(inGameHero), finalPos, out);
    }
    engine::Routine makeEnemyView(std::shared_ptr<InGame_Enemy> inGameEnemy, engine::Vector3 finalPos,
                                  engine::Ref<Enemy>& out) override {
        return nullcharacters::makeEnemyView(this->_enemiesParent.get(), std::move(inGameEnemy), finalPos, out);
    }
    void createTargetMarkers() override {
        nullcharacters::createTargetMarkers(*this, this->_enemies, this->targetMarkerRoot.get(),
                                            this->_targetMarkerDoubleLookup);
    }
    void createShieldInfo(Enemy*, const std::shared_ptr<InGame_Enemy>&) override {}
    void playNormalAttack(BattleUnit* unit, std::shared_ptr<PCSController::TargetDict> targets,
                          PCSController::DamageDataList damageList, PCSController::UnitCallback onDone,
                          PCSController::UnitCallback onTargetDone) override {
        nullcharacters::reportAtOnce(unit, targets, damageList, nullptr, onDone, onTargetDone, nullptr);
    }
    void playHeroSkill(Hero* hero, std::shared_ptr<PCSController::TargetDict> targets,
                       PCSController::DamageDataList damageList, std::shared_ptr<PCSController::EffectFuncDict> effects,
                       PCSController::UnitCallback onDone, PCSController::UnitCallback onTargetDone) override {
        // The hero's skill graph, read from its model without showing it, orders the effects.
        std::shared_ptr<PCSTree> graph = effects ? nullcharacters::heroSkillGraph(hero, _skillGraphs) : nullptr;
        nullcharacters::reportAtOnce(nullcharacters::unitOf(hero), targets, damageList, effects, onDone, onTargetDone, graph);
    }
    void playEnemySkill(Enemy* enemy, std::shared_ptr<PCSController::TargetDict> targets,
                        PCSController::DamageDataList damageList, std::shared_ptr<PCSController::EffectFuncDict> effects,
                        PCSController::UnitCallback onDone, PCSController::UnitCallback onTargetDone, std::string,
                        std::shared_ptr<PCSTree> skillTree, std::string) override {
        nullcharacters::reportAtOnce(nullcharacters::unitOf(enemy), targets, damageList, effects, onDone, onTargetDone, skillTree);
    }
    void playCueSound(const std::string&) override {}
    float playStateInFx(BattleUnit*, State::StateType) override { return 0; }
    float playStateOutFx(BattleUnit*) override { return 0; }
    float playActiveSkillEffectFX(BattleUnit*, Effect::EffectType, bool) override { return 0; }
    float playRevealGfx(const std::string&, engine::GameObject*, engine::Vector3) override { return 0; }

private:
    std::map<std::string, std::shared_ptr<PCSTree>> _skillGraphs;
};

// The battle's own headless characters controller.
using NullCharacterController = NullCharacterPresenter<CharacterController>;

// The headless presenter as the scene builder registers it: a new scene object carrying
// a NullCharacterController.
NullCharacterController* makeNullCharacterController(const std::string& objectName = "CharacterController");
