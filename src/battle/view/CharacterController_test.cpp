/*
 * Tests the battle's character controller: spawning and depth, attack and state-damage periods,
 * skills with their sounds and reveals, target markers and displays. A fixture replaces the base
 * fixture's controller with a subclass that stores the plays it is asked for, so a test decides
 * when hits and endings are reported and checks what the controller waits for. Views that log
 * damage and re-skinning with frame and time expose ordering that end states would hide. The last
 * part plays one small battle on the real controller and on the headless one and compares the
 * traces. Tests advance time by hand in small frames, so expected durations are exact to about one
 * frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BattleBuilder.h"
#include "battle/TurnStart_GameState.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/EnemySkillPool.h"
#include "battle/view/EnemyShieldInfo.h"
#include "battle/view/ViewTestKit.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIEventTrigger.h"

using namespace viewkit;
using Pos = InGame_Character::Hero_Pos;
using EPos = InGame_Character::Enemy_Pos;
using GPos = InGame_Character::General_Pos;

namespace {

// An event stamped with both clocks: the frame tells whether two events fell in the same step, the
// time tells how far apart they are in seconds.
struct Mark {
    std::string what;
    int64_t frame;
    double time;
};
std::vector<Mark>& marks() {
    // The list is static and so outlives a single test. The fixture clears it on the way in and on
    // the way out, and tests that care only about later events clear it again after spawning,
    // because spawning itself logs skins.
    static std::vector<Mark> list;
    return list;
}
void mark(const std::string& what) { marks().push_back({what, engine::Time::frameCount(), engine::Time::time()}); }

// Views that note their damage and re-skinning, then do what the real ones do.
class NotingHero : public Hero {
public:
    engine::Routine damaged(BattleUnit* a, std::shared_ptr<InGameAttackData> d, int v, bool f, bool l,
                            RoutineHelper::RoutineList b, RoutineHelper::RoutineList af) override {
        // The override is a plain function that returns the base routine, so the mark is stamped
        // when the controller asks for the damage, not when the routine is first stepped. It has
        // to come before the return, which moves the arguments away.
        mark("damaged " + _character->getDebugName() + " " + std::to_string(v));
        return Hero::damaged(a, std::move(d), v, f, l, std::move(b), std::move(af));
    }
};
class NotingEnemy : public Enemy {
public:
    engine::Routine setupSkeletonObj(std::string key, engine::Transform* panel, int size) override {
        // Logs the key and size in the form "skin enemy_a 2". The disguise and reveal tests
        // compare these strings literally, so a change of format here breaks them.
        mark("skin " + key + " " + std::to_string(size));
        return Enemy::setupSkeletonObj(std::move(key), panel, size);
    }
    engine::Routine damaged(BattleUnit* a, std::shared_ptr<InGameAttackData> d, int v, bool f, bool l,
                            RoutineHelper::RoutineList b, RoutineHelper::RoutineList af) override {
        mark("damaged " + _character->getDebugName() + " " + std::to_string(v));
        return Enemy::damaged(a, std::move(d), v, f, l, std::move(b), std::move(af));
    }
};

// The controller with the plays held for the test to answer (scripted), or played by
// the views' cut-scene players.
class ScriptedCharacters : public CharacterController {
public:
    // One requested play, held with everything needed to answer it later. The references to unit
    // and targets are kept beside the two callbacks, so a test can report targets singly, in any
    // order, twice or not at all. The member order matters because note() fills the struct by
    // position.
    struct Play {
        std::string kind;
        engine::Ref<BattleUnit> unit;
        std::vector<engine::Ref<BattleUnit>> targets;
        PCSController::UnitCallback done, targetDone;
        int64_t frame = 0;
        double time = 0;
        std::string skillName;
    };
    // While true, attack and skill requests are only stored and nothing reports back until the
    // test does. Set to false, the same overrides pass the call on to the real cut-scene players.
    bool scripted = true;
    std::vector<Play> plays;
    std::vector<std::pair<std::string, double>> sounds;

    // Answers every target of a play, then its end.
    void finish(size_t i) {
        // Works on a copy, so a callback that leads to another play being stored cannot invalidate
        // what is being read. The entry stays in the list, which lets a test finish the same play
        // twice. An index out of range throws from at().
        auto p = plays.at(i);
        for (auto& t : p.targets) p.targetDone(t.get());
        p.done(p.unit.get());
    }

protected:
    Play note(const char* kind, BattleUnit* unit, const std::shared_ptr<PCSController::TargetDict>& targets,
              PCSController::UnitCallback done, PCSController::UnitCallback targetDone) {
        // Frame and time are taken here, at the moment of the request, and the period tests
        // measure the gaps between attacks from them. The empty braces are the targets, filled in
        // just below.
        Play p{kind, engine::Ref<BattleUnit>(unit), {}, std::move(done), std::move(targetDone),
               engine::Time::frameCount(), engine::Time::time(), ""};
        // A play may come without a target dictionary and then has an empty target list. Only the
        // views are kept; the keys of the dictionary are dropped.
        if (targets)
            for (auto& [m, v] : *targets) p.targets.push_back(v);
        return p;
    }
    void playNormalAttack(BattleUnit* unit, std::shared_ptr<PCSController::TargetDict> targets,
                          PCSController::DamageDataList list, PCSController::UnitCallback done,
                          PCSController::UnitCallback targetDone) override {
        // The callbacks are passed on as copies here and moved only on the scripted path below, so
        // either branch still has them intact.
        if (!scripted) return CharacterController::playNormalAttack(unit, targets, list, done, targetDone);
        plays.push_back(note("attack", unit, targets, std::move(done), std::move(targetDone)));
    }
    void playHeroSkill(Hero* hero, std::shared_ptr<PCSController::TargetDict> targets, PCSController::DamageDataList list,
                       std::shared_ptr<PCSController::EffectFuncDict> fx, PCSController::UnitCallback done,
                       PCSController::UnitCallback targetDone) override {
        if (!scripted) return CharacterController::playHeroSkill(hero, targets, list, fx, done, targetDone);
        plays.push_back(note("heroSkill", hero, targets, std::move(done), std::move(targetDone)));
    }
    void playEnemySkill(Enemy* enemy, std::shared_ptr<PCSController::TargetDict> targets,
                        PCSController::DamageDataList list, std::shared_ptr<PCSController::EffectFuncDict> fx,
                        PCSController::UnitCallback done, PCSController::UnitCallback targetDone, std::string name,
                        std::shared_ptr<PCSTree> tree, std::string sound) override {
        if (!scripted)
            return CharacterController::playEnemySkill(enemy, targets, list, fx, done, targetDone, name, tree, sound);
        plays.push_back(note("enemySkill", enemy, targets, std::move(done), std::move(targetDone)));
        // The name is not one of note()'s arguments, so it is added to the entry that was just
        // pushed. For the other two kinds of play it stays empty.
        plays.back().skillName = name;
    }
    std::shared_ptr<PCSTree> loadEnemySkillTree(const std::string& key) override {
        // An empty tree is enough to get past the check for a missing graph, since a scripted play
        // does not run it. Other keys take the real lookup, which is how a test reaches the
        // missing-graph path.
        if (key == "holder_with_graph") return std::make_shared<PCSTree>();
        return CharacterController::loadEnemySkillTree(key);
    }
    // Records the cue with the time it was due instead of playing it, so delays can be checked as
    // differences from a start time.
    void playCueSound(const std::string& key) override { sounds.emplace_back(key, engine::Time::time()); }
};

std::shared_ptr<engine::PoolTemplate> unitTemplate(bool hero, std::shared_ptr<engine::PoolTemplate> hud,
                                                   std::shared_ptr<engine::PoolTemplate> extra) {
    // The two kinds put the extra template in different places: second for a hero, where it is the
    // attack label, and third for an enemy, where it is the info display. Swapping them would hand
    // a view the wrong part.
    if (hero) return battleviews::unitTemplate<NotingHero>("Hero3D", {hud, extra, nullptr, nullptr});
    return battleviews::unitTemplate<NotingEnemy>("Enemy3D", {hud, nullptr, extra, nullptr});
}

std::shared_ptr<engine::PoolTemplate> shieldTriggerTemplate() { return battleviews::shieldInfoTemplate(); }

// Holds a controller wired to small templates, a builder for characters and the current run state.
// The usual course is to build characters, call spawn(), start a period or skill as a routine,
// step the clock, answer the stored plays and then check depth, deaths and logs.
class CharacterControllerTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        marks().clear();
        // The base fixture has already set up a controller. It is destroyed at once, before the
        // scripted one is created, so that two controllers do not stand in the scene together.
        engine::destroyImmediate(characters->gameObject());
        cc = GameObject::create("CharacterController")->addComponent<ScriptedCharacters>();
        // The base fixture's pointer must follow the replacement, since it would otherwise still
        // point to the destroyed controller.
        characters = cc;
        cc->hero3DTemplate = unitTemplate(true, hudTpl, atkTpl);
        cc->enemy3DTemplate = unitTemplate(false, hudTpl, infoTpl);
        cc->targetMarkerTemplate = markerTpl;
        cc->enemyShieldInfoTemplate = shieldTriggerTemplate();
        cc->heroRoot = engine::Ref<Transform>(panel);
        cc->enemyRoot = engine::Ref<Transform>(panel);
        cc->targetMarkerRoot = engine::Ref<Transform>(GameObject::create("markers")->transform());
        cc->shieldInfoRoot = engine::Ref<Transform>(GameObject::create("shields")->transform());
        // The templates and roots are assigned before init(), which also receives the board's
        // rectangle. The positions expected by the spawn test belong to this 6 by 6 board.
        cc->init(IntRect(0, 0, 6, 6));
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
    }
    void TearDown() override {
        marks().clear();
        ViewTest::TearDown();
    }

    std::shared_ptr<InGame_Hero> hero(Pos pos) {
        // The heroes come from the same builder id, so in these tests they differ by slot. A test
        // that needs two heroes has to give them different positions.
        auto h = battle->hero(1);
        h->pos = pos;
        h->asset_key = "hero_a";
        return h;
    }
    std::shared_ptr<InGame_Enemy> enemy(int slot, int hp = 1000, int id = 2001) {
        // The builder is asked for 2001 whatever id is wanted, and enemy_id is overwritten
        // afterwards. An enemy with id 200007 therefore has the data of 2001 and differs only
        // where code looks at enemy_id, as the disguise tables do.
        auto e = battle->enemy(2001, slot);
        e->pos = static_cast<EPos>(slot);
        e->enemy_id = id;
        e->asset_key = "enemy_a";
        e->display_size = 2;
        // The maximum stays 1000 whatever hp is passed, so enemy(4, 0) is an enemy that is already
        // dead when it is spawned rather than one with no health bar.
        e->setMaxHp(1000);
        e->setCurrentHp(hp);
        return e;
    }
    // Spawns the team and the enemies as the battle's start does; the run state lists them.
    void spawn(std::vector<std::shared_ptr<InGame_Hero>> hs, std::vector<std::shared_ptr<InGame_Enemy>> es,
               bool story = false, int map = 0) {
        heroesList = hs;
        enemiesList = es;
        // The lists are set on the run state explicitly and the state is installed in the game
        // before spawning. Later periods take their playing order from these lists, and tests edit
        // them through run_ to provoke mismatches.
        run_ = battle->runState(hs, es);
        run_->inGameHeroList = hs;
        run_->inGameEnemyList = es;
        game->inGameData = run_;
        // A failed ASSERT in a helper leaves only the helper, so after a failed spawn the test
        // would go on and fail again on missing views.
        ASSERT_TRUE(run(cc->spawnCharacters(hs, es, story, map)));
    }
    std::vector<std::shared_ptr<InGame_Hero>> fiveHeroes() {
        return {hero(Pos::Leader), hero(Pos::Member_1), hero(Pos::Member_2), hero(Pos::Member_3), hero(Pos::Friend)};
    }
    static std::shared_ptr<InGameAttackData> hit(const std::shared_ptr<InGame_Character>& attacker,
                                                 std::vector<std::shared_ptr<InGame_Character>> targets, int value,
                                                 InGameAttackData::AttackType type = InGameAttackData::AttackType::Normal) {
        // Gives the targets one and the same attack value, each in its own detail object. Details
        // are keyed by character, so naming a target twice would leave a single entry for it.
        auto data = std::make_shared<InGameAttackData>();
        data->attackType = type;
        data->attackingSide = attacker;
        for (auto& t : targets) {
            auto d = std::make_shared<InGameAttackData::AttackDetail>();
            d->attackValue = value;
            (*data->attackDetailDict)[t] = d;
        }
        return data;
    }
    BattleUnit* view(const std::shared_ptr<InGame_Character>& c) const { return cc->viewOf(c.get()); }
    int order(const std::shared_ptr<InGame_Character>& c) const { return CharacterController::sortingOrderOf(view(c)); }
    // The routine runs up to its first wait inside this call. That is why some tests can look at
    // cc->plays straight after start() without stepping a frame.
    engine::RoutineHandle start(engine::Routine r) { return cc->startRoutine(std::move(r)); }

    // A plain pointer to a component that lives on its scene object. The helpers view(), order()
    // and start() go through it, so they cannot be used once a test has destroyed that object and
    // set this to null.
    ScriptedCharacters* cc = nullptr;
    std::unique_ptr<qbtest::BattleBuilder> battle;
    // Shared with the game, so a change made here after spawning is what the controller reads
    // next.
    std::shared_ptr<InGameData> run_;
    std::vector<std::shared_ptr<InGame_Hero>> heroesList;
    std::vector<std::shared_ptr<InGame_Enemy>> enemiesList;
};

// ---------------------------------------------------------------- spawning and depth

TEST_F(CharacterControllerTest, HeroesStandBySlotInFrontOfTheBoardAndEnemiesBehindIt) {
    auto hs = fiveHeroes();
    auto e = enemy(3);
    spawn(hs, {e});
    // The five slots cover the board's width of 6 in steps of 1.5, from Leader at x 6 down to
    // Friend at x 0. Heroes stand at z -2 and enemies at z 7, on either side of the board.
    const float xs[] = {6, 4.5f, 3, 1.5f, 0};
    for (size_t i = 0; i < hs.size(); ++i) {
        SCOPED_TRACE(i);
        BattleUnit* v = view(hs[i]);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->transform()->position(), Vector3(xs[i], -0.5f, -2));
        EXPECT_EQ(cc->heroes().GetKey(ViewRef<Hero>(static_cast<Hero*>(v))), hs[i]);  // both directions
        EXPECT_EQ(v->transform()->parent()->gameObject()->name(), "Heroes");
    }
    EXPECT_EQ(view(e)->transform()->position(), Vector3(3, -0.5f, 7));
    // A position without a slot still yields a usable point: x falls back to 0 while height and
    // depth remain those of the enemy side.
    EXPECT_EQ(cc->getSpawnPosition(false, GPos::P_Nil), Vector3(0, -0.5f, 7));
    EXPECT_EQ(cc->enemies().Count(), 1u);
    EXPECT_EQ(cc->heroes().Count(), 5u);
}

// A battle can start with an enemy at 0 hp. It must still get its view, marker and shield entry,
// because other code looks these up by character, but it must not be tappable or visible.
TEST_F(CharacterControllerTest, AResumedDeadEnemyGetsAViewAHiddenMarkerAndAShieldTrigger) {
    auto alive = enemy(2), dead = enemy(4, 0, 2002);
    spawn({hero(Pos::Leader)}, {alive, dead});
    ASSERT_NE(view(dead), nullptr);
    TargetMarker* deadMarker = cc->targetMarkerOf(dead.get());
    TargetMarker* aliveMarker = cc->targetMarkerOf(alive.get());
    ASSERT_NE(deadMarker, nullptr);
    ASSERT_NE(aliveMarker, nullptr);
    EXPECT_FALSE(deadMarker->touchActive());
    EXPECT_FALSE(deadMarker->displayShown());
    EXPECT_TRUE(aliveMarker->touchActive());
    EXPECT_EQ(cc->enemyShieldInfo().size(), 2u);
    EXPECT_TRUE(cc->enemyShieldInfo().at(dead));
    EXPECT_EQ(cc->enemyShieldInfo().at(dead)->enemy(), view(dead));
    // The dead enemy's model is flattened to a height of 0 rather than left out, so the view can
    // be found while nothing of it shows.
    EXPECT_NEAR(static_cast<Enemy*>(view(dead))->_2dTrans->localScale().y, 0, 1e-6);
}

TEST_F(CharacterControllerTest, DepthRestsAtMinusFiveTimesSlotLiftsOverTargetsAndResets) {
    auto h = hero(Pos::Member_1);
    auto e5 = enemy(5);
    spawn({h}, {e5});
    // The resting order is -5 times the slot number: Member_1 is slot 2 and gives -10, enemy slot
    // 5 gives -25. Higher slots therefore draw further back.
    EXPECT_EQ(order(h), -10);
    EXPECT_EQ(order(e5), -25);
    cc->moveCharacterDepthOnTopOfTarget(view(h), view(e5));
    // A lift puts the attacker 2 above its target, here -25 + 2 = -23. The step between slots is
    // 5, so the lifted unit still stays below the next slot at -20.
    EXPECT_EQ(order(h), -23);
    cc->moveCharacterDepthOnTopOfTargetList(view(h), {});
    EXPECT_EQ(order(h), -23) << "an empty list changes nothing";
    cc->resetCharacterDepth(view(h));
    EXPECT_EQ(order(h), -10);
    // A second init changes the current order to -5 * 4 = -20 but not the remembered one. Reset
    // therefore returns to -10, the order of the slot the unit was spawned in.
    cc->initCharacterDepth(view(h), 4);
    EXPECT_EQ(order(h), -20);
    EXPECT_EQ(cc->restingOrderOf(view(h)), -10);
    cc->resetCharacterDepth(view(h));
    EXPECT_EQ(order(h), -10) << "a second init keeps the resting order";
}

TEST_F(CharacterControllerTest, EnemiesAttackMiddleSlotFirstAndTheRunStateKeepsThatOrder) {
    auto e1 = enemy(1, 1000, 2001), e3 = enemy(3, 1000, 2003), e5 = enemy(5, 1000, 2005);
    auto hs = std::vector<std::shared_ptr<InGame_Hero>>{hero(Pos::Friend), hero(Pos::Leader), hero(Pos::Member_2)};
    spawn(hs, {e1, e3, e5});
    auto sorted = cc->getSortedInGameEnemyList();
    ASSERT_EQ(sorted.size(), 3u);
    // Only the first place is fixed here. The order of the two outer slots is left open, but the
    // run state must hold the very same sequence, since the periods take their order from it.
    EXPECT_EQ(sorted[0], e3);
    EXPECT_EQ(run_->inGameEnemyList[0], e3);
    EXPECT_EQ(run_->inGameEnemyList, sorted);
    auto heroesSorted = cc->getSortedInGameHeroList();
    // Heroes were handed in as Friend, Leader, Member_2 and come back in slot order, so the
    // expected list picks indexes 1, 2, 0. The run state's list is rewritten to match.
    EXPECT_EQ(heroesSorted, (std::vector<std::shared_ptr<InGame_Hero>>{hs[1], hs[2], hs[0]}));
    EXPECT_EQ(run_->inGameHeroList, heroesSorted);
}

TEST_F(CharacterControllerTest, StoryDisguisesFollowTheMapTable) {
    struct Case {
        bool story;
        int map;
        std::vector<std::string> skins;
    };
    // Both enemies are spawned in all four cases, so a single expected skin also shows that the
    // other enemy keeps its own model. The last two cases show that both conditions count: the map
    // has an entry, and the battle is a story battle.
    const std::vector<Case> cases = {
        {true, 93, {"skin npc_001 1"}},
        {true, 102, {"skin npc_003 2"}},
        {false, 93, {}},
        {true, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + (c.story ? " story" : ""));
        auto a = enemy(2, 1000, 200007), b = enemy(4, 1000, 200052);
        spawn({hero(Pos::Leader)}, {a, b}, c.story, c.map);
        std::vector<std::string> skins;
        // The first condition drops the enemies' own model and the second keeps only skin marks,
        // as rfind with position 0 is a prefix test. What remains are the disguises.
        for (const auto& m : marks())
            if (m.what.rfind("skin enemy_a", 0) != 0 && m.what.rfind("skin ", 0) == 0) skins.push_back(m.what);
        EXPECT_EQ(skins, c.skins);
        marks().clear();
    }
}

TEST_F(CharacterControllerTest, ADisguisedEnemysMarkerAndGraphsFollowItsModelThroughTheReveal) {
    auto a = hero(Pos::Leader);
    auto e = enemy(3, 1000, 200007);
    spawn({a}, {e}, true, 93);
    auto* ev = static_cast<Enemy*>(view(e));
    TargetMarker* marker = cc->targetMarkerOf(e.get());
    ASSERT_TRUE(marker && marker->displayPart());
    auto* pcs = ev->getComponent<PCSController>();
    ASSERT_NE(pcs, nullptr);
    // The real cut-scene players are needed from here on, because the check is about which model's
    // graphs they pick up.
    cc->scripted = false;
    // Run once on the disguise and once on the revealed model. Marker, touch area and graphs must
    // all hang on the model now shown; anything still tied to the replaced one would fail the
    // second run. An ASSERT in the lambda leaves only the lambda.
    auto onTheModelShown = [&](const char* when, const std::string& model) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(ev->_2dTrans);
        EXPECT_EQ(ev->_2dTrans->gameObject()->name().find(model), 0u) << ev->_2dTrans->gameObject()->name();
        EXPECT_EQ(marker->displayPart()->parent(), ev->_2dTrans.get());
        const auto size = ev->getSkeletonObjSize();
        // The marker sits at half the model's height, corrected by its ground offset. With a
        // height of 4 and an offset of 1 it would stand at 4 * 0.5 - 1 = 1. The touch area uses
        // the full height, rounded down to a whole number.
        EXPECT_NEAR(marker->displayPart()->localPosition().y, size.height * 0.5f - ev->getSkeletonObjGroundOffset(),
                    1e-3);
        EXPECT_EQ(marker->touchWidget->height(), static_cast<int>(std::floor(size.height)));
        // Its attack plays the graphs the shown model carries.
        CharacterController::AttackDict attacks;
        attacks[e] = hit(e, {a}, 40);
        EXPECT_TRUE(run(cc->runEnemiesNormalAttackPeriod(nullptr, nullptr, attacks), 10));
        ASSERT_TRUE(pcs->_treeContainer);
        EXPECT_EQ(pcs->_treeContainer->gameObject(), ev->_2dTrans->gameObject());
    };
    step(2, 0.01f);
    onTheModelShown("disguised", "#npc_001-spine");
    // Kept only to compare addresses after the reveal. It must not be followed then, because the
    // model it points to has been replaced.
    engine::Transform* disguise = ev->_2dTrans.get();

    EXPECT_TRUE(run(cc->doEnemyHeiShin(93), 10));
    step(2, 0.01f);
    ASSERT_NE(ev->_2dTrans.get(), disguise);
    onTheModelShown("revealed", "#enemy_a-spine");
}

TEST_F(CharacterControllerTest, FadesReachEveryHeroView) {
    auto hs = fiveHeroes();
    spawn(hs, {enemy(3)});
    cc->fadeOutAllHero();
    // Thirty frames of 0.01 s give the fade 0.3 s, by which time it must have reached 0.4. The
    // second half checks that the way back ends at full opacity.
    step(30, 0.01f);
    for (auto& h : hs) EXPECT_NEAR(view(h)->_skeletonObj->skeleton().alpha(), 0.4f, 1e-4);
    cc->fadeInAllHero();
    step(30, 0.01f);
    for (auto& h : hs) EXPECT_NEAR(view(h)->_skeletonObj->skeleton().alpha(), 1.0f, 1e-4);
}

// ---------------------------------------------------------------- periods

TEST_F(CharacterControllerTest, AFullStrikeStartsAttacksInConsecutiveFramesElseAFifthOfASecondApart) {
    // Both modes run on the same controller, so the stored plays are cleared after each spawn;
    // otherwise the indexes of the second round would point to attacks of the first.
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "full strike" : "plain");
        auto hs = fiveHeroes();
        auto e = enemy(3);
        spawn(hs, {e});
        cc->plays.clear();
        CharacterController::AttackDict attacks;
        // Handed over out of order: the period plays Leader first.
        for (int i = 4; i >= 0; --i) attacks[hs[i]] = hit(hs[i], {e}, 10);
        auto h = start(cc->runHeroesNormalAttackPeriod(nullptr, nullptr, attacks, full));
        // Waits for the plays rather than a fixed time. Five attacks 0.2 s apart need 0.8 s, and
        // the limit of 200 frames allows 2 s before the size check below fails.
        for (int i = 0; i < 200 && cc->plays.size() < 5; ++i) step(1, 0.01f);
        ASSERT_EQ(cc->plays.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(cc->plays[i].unit.get(), view(hs[i]));
            // The first attack has no predecessor to measure from. For the others the tolerance of
            // 0.011 s is just over one frame, since an attack can only start on a frame boundary.
            if (i == 0) continue;
            if (full)
                EXPECT_EQ(cc->plays[i].frame - cc->plays[i - 1].frame, 1);
            else
                EXPECT_NEAR(cc->plays[i].time - cc->plays[i - 1].time, 0.2, 0.011);
        }
        for (size_t i = 0; i < 5; ++i) cc->finish(i);
        step(100, 0.01f);
        EXPECT_TRUE(h.isDone());
    }
}

// A killing hit must not remove the enemy while another attack on it is still under way. The test
// answers the first attack with the enemy already at 0 hp, sees that nothing falls, then answers
// the second and follows the death to its settlement.
TEST_F(CharacterControllerTest, AnEnemyHitByTwoHeroesFallsOnlyAfterTheSecondHit) {
    auto a = hero(Pos::Leader), b = hero(Pos::Member_1);
    auto e = enemy(3, 1000);
    spawn({a, b}, {e});
    CharacterController::AttackDict attacks;
    attacks[a] = hit(a, {e}, 1500);
    attacks[b] = hit(b, {e}, 300);
    auto h = start(cc->runHeroesNormalAttackPeriod(nullptr, nullptr, attacks, true));
    step(3, 0.01f);
    ASSERT_EQ(cc->plays.size(), 2u);
    // The enemy rests at -15 in slot 3, so the attacker is at -13 during its attack and returns to
    // -5 afterwards.
    EXPECT_EQ(order(a), order(e) + 2) << "lifted over its target while attacking";
    e->setCurrentHp(0);  // the rules applied the first hero's killing hit
    cc->finish(0);
    EXPECT_EQ(order(a), -5) << "back to rest as soon as its own attack ended";
    // A full second passes, twice the period's check interval, so a death started too early would
    // show here.
    step(100, 0.01f);
    auto* ev = static_cast<Enemy*>(view(e));
    EXPECT_FALSE(ev->deathSettled());
    EXPECT_EQ(cc->settledDeaths, 0);
    cc->finish(1);
    step(1, 0.01f);
    EXPECT_FALSE(h.isDone());
    // The period may end only after the death has been settled, and the length of that display is
    // not fixed here, so the loop polls for up to 3 s.
    for (int i = 0; i < 300 && !h.isDone(); ++i) step(1, 0.01f);
    EXPECT_TRUE(h.isDone());
    EXPECT_EQ(cc->settledDeaths, 1) << "the period waited for the enemy's destruction";
    // The size is tested first because back() on an empty list is undefined. The last call must be
    // the HUD refresh that follows the death.
    EXPECT_TRUE(ui->hudCalls.size() && ui->hudCalls.back() == "updateUI 1");
}

// The wait looks at its flags every half second. Although the only attack is answered before a
// frame has passed, the period is still running after 0.49 s and is over by 0.51 s.
TEST_F(CharacterControllerTest, EvenWhenAllReportsComeAtOnceThePeriodLastsOneCheckInterval) {
    auto a = hero(Pos::Leader);
    auto e = enemy(3);
    spawn({a}, {e});
    auto* ev = static_cast<Enemy*>(view(e));
    (void)ev;
    CharacterController::AttackDict attacks;
    attacks[e] = hit(e, {a}, 40);
    const double t0 = engine::Time::time();
    auto h = start(cc->runEnemiesNormalAttackPeriod(nullptr, nullptr, attacks));
    ASSERT_EQ(cc->plays.size(), 1u);
    cc->finish(0);
    step(49, 0.01f);
    EXPECT_FALSE(h.isDone());
    step(2, 0.01f);
    EXPECT_TRUE(h.isDone());
    EXPECT_NEAR(engine::Time::time() - t0, 0.5, 0.02);
}

// Two attacks are expected, and the first reports its end twice. A bare counter would reach two
// and end the period with the second hero still attacking, so this pins the rule that reports are
// matched to attackers.
TEST_F(CharacterControllerTest, ADoubledFinishDoesNotEndThePeriodEarlyAndTheEndComesNormally) {
    auto a = hero(Pos::Leader), b = hero(Pos::Member_1);
    auto e = enemy(3);
    spawn({a, b}, {e});
    CharacterController::AttackDict attacks;
    attacks[a] = hit(a, {e}, 10);
    attacks[b] = hit(b, {e}, 10);
    auto h = start(cc->runHeroesNormalAttackPeriod(nullptr, nullptr, attacks, true));
    step(3, 0.01f);
    ASSERT_EQ(cc->plays.size(), 2u);
    cc->finish(0);
    cc->finish(0);  // the same attack reports twice
    step(200, 0.01f);
    EXPECT_FALSE(h.isDone()) << "the second hero has not finished";
    cc->finish(1);
    // Sixty frames are 0.6 s, enough to pass the next half-second check. The missing timeout entry
    // shows that the end came from the reports.
    step(60, 0.01f);
    EXPECT_TRUE(h.isDone());
    EXPECT_FALSE(logs.contains("WaitForFlagUp Timed out"));
}

TEST_F(CharacterControllerTest, StateDamageStartsInOneFrameAndEnemiesRunNoSkillEffects) {
    auto a = hero(Pos::Leader), b = hero(Pos::Member_1);
    auto e1 = enemy(2), e2 = enemy(4, 1000, 2002);
    spawn({a, b}, {e1, e2});
    int effectRuns = 0;
    auto effects = [&]() {
        auto dict = std::make_shared<CharacterController::RoutineDict>();
        // The vector is spelled out because heroes and enemies have different pointer types, from
        // which a bare list could not deduce a common one.
        for (const std::shared_ptr<InGame_Character>& c :
             std::vector<std::shared_ptr<InGame_Character>>{a, b, e1, e2}) {
            auto list = std::make_shared<OneShotRoutine::List>();
            list->push_back(OneShotRoutine::deferred([&effectRuns]() -> engine::Routine {
                ++effectRuns;
                return engine::Routine();
            }));
            (*dict)[InGame_Character::getAttacker_Taget_Signature(nullptr, c.get())] = list;
        }
        return dict;
    };
    for (bool heroes : {false, true}) {
        SCOPED_TRACE(heroes ? "heroes" : "enemies");
        marks().clear();
        effectRuns = 0;
        CharacterController::AttackDict attacks;
        auto add = [&](const std::shared_ptr<InGame_Character>& c) {
            attacks[c] = InGameAttackData::createStateAttackData(c, 30, false, false);
        };
        if (heroes) {
            add(a);
            add(b);
        } else {
            add(e1);
            add(e2);
        }
        // Two separate dictionaries are passed, one for before and one for after the damage. With
        // one routine per character, two heroes run 2 + 2 = 4 routines, while two enemies run none
        // although theirs are present.
        auto h = start(cc->runCharacterStateDamagedPeriod(heroes, attacks, effects(), effects()));
        for (int i = 0; i < 300 && !h.isDone(); ++i) step(1, 0.01f);
        EXPECT_TRUE(h.isDone());
        ASSERT_EQ(marks().size(), 2u);
        // Equal frame numbers show that the second character does not wait for the first. The
        // value of 30 arrives at the view as -30.
        EXPECT_EQ(marks()[0].frame, marks()[1].frame);
        EXPECT_NE(marks()[0].what.find(" -30"), std::string::npos);
        EXPECT_EQ(effectRuns, heroes ? 4 : 0);
    }
}

TEST_F(CharacterControllerTest, AnAttackerOrTargetWithoutAViewIsLoggedAndCountedDone) {
    auto a = hero(Pos::Leader);
    auto e = enemy(3);
    spawn({a}, {e});
    auto stranger = hero(Pos::Member_2);   // never spawned
    auto ghost = enemy(4, 1000, 2009);     // never spawned
    CharacterController::AttackDict attacks;
    attacks[a] = hit(a, {e, ghost}, 10);
    attacks[stranger] = hit(stranger, {e}, 10);
    // The unspawned hero is also entered in the run state, so it is met in the normal playing
    // order and only its view is missing.
    run_->inGameHeroList.push_back(stranger);
    auto h = start(cc->runHeroesNormalAttackPeriod(nullptr, nullptr, attacks, true));
    step(3, 0.01f);
    ASSERT_EQ(cc->plays.size(), 1u);
    // The target without a view was dropped before the play, so no report is expected for it.
    // Waiting for it, or for the hero without a view, would hold the period open until its
    // timeout.
    EXPECT_EQ(cc->plays[0].targets.size(), 1u);
    cc->finish(0);
    for (int i = 0; i < 100 && !h.isDone(); ++i) step(1, 0.01f);
    EXPECT_TRUE(h.isDone());
    EXPECT_TRUE(logs.contains("no view for " + stranger->getDebugName()));
    EXPECT_TRUE(logs.contains("attack target without a view: " + ghost->getDebugName()));
}

TEST_F(CharacterControllerTest, AnAttackerMissingFromTheRunStateListStillPlaysAfterTheOthers) {
    auto a = hero(Pos::Leader), b = hero(Pos::Member_1);
    auto e = enemy(3);
    spawn({a, b}, {e});
    // Done after spawning, because spawn() sets the list itself. Attackers found in the list play
    // first and the remaining ones follow, so Member_1 goes ahead of the Leader here, against slot
    // order.
    run_->inGameHeroList = {b};  // the list lost the leader
    CharacterController::AttackDict attacks;
    attacks[a] = hit(a, {e}, 10);
    attacks[b] = hit(b, {e}, 10);
    auto h = start(cc->runHeroesNormalAttackPeriod(nullptr, nullptr, attacks, true));
    step(3, 0.01f);
    ASSERT_EQ(cc->plays.size(), 2u);
    EXPECT_EQ(cc->plays[0].unit.get(), view(b));
    EXPECT_EQ(cc->plays[1].unit.get(), view(a));
    cc->finish(0);
    cc->finish(1);
    step(60, 0.01f);
    EXPECT_TRUE(h.isDone());
}

// ---------------------------------------------------------------- skills

TEST_F(CharacterControllerTest, ASkillOfThreeAndTwoTargetsWaitsFiveTargetReportsAndOneFinish) {
    auto h = hero(Pos::Leader);
    std::vector<std::shared_ptr<InGame_Enemy>> es;
    for (int i = 1; i <= 5; ++i) es.push_back(enemy(i, 1000, 2000 + i));
    spawn({h}, es);
    auto out = std::make_shared<SkillEffectOutput>();
    // Two damage records of one skill, with three and two targets. They must be merged into a
    // single play with five targets.
    for (int id : {1, 2}) {
        auto r = std::make_shared<MakeDamageData>();
        r->skill_id = id;
        if (id == 1)
            r->inGameAttackData = hit(h, {es[0], es[1], es[2]}, 5, InGameAttackData::AttackType::Skill);
        else
            r->inGameAttackData = hit(h, {es[3], es[4]}, 5, InGameAttackData::AttackType::Skill);
        out->makeDamageDataList.push_back(r);
    }
    int done = 0;
    auto handle = start(cc->heroActiveSkillTrigger(h, out, [&] { ++done; }));
    ASSERT_EQ(cc->plays.size(), 1u);
    auto p = cc->plays[0];
    ASSERT_EQ(p.targets.size(), 5u);
    // The last request decides the lift: over slots 4 and 5.
    EXPECT_EQ(order(h), std::max(order(es[3]), order(es[4])) + 2);
    // Four targets and the finish are reported while one target is left open. The finish alone
    // must not end the skill, and it may come before the last target.
    for (int i = 0; i < 4; ++i) p.targetDone(p.targets[i].get());
    p.done(p.unit.get());
    step(200, 0.01f);
    EXPECT_EQ(done, 0);
    p.targetDone(p.targets[4].get());
    step(60, 0.01f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(order(h), -5);
}

// Both records name the same two enemies, so the play holds two targets, not four. Reporting the
// first one twice must not stand in for the second.
TEST_F(CharacterControllerTest, ATargetNamedByTwoRequestsIsWaitedForOnceAndADoubledReportCountsOnce) {
    auto h = hero(Pos::Leader);
    auto e1 = enemy(2), e2 = enemy(4, 1000, 2002);
    spawn({h}, {e1, e2});
    auto out = std::make_shared<SkillEffectOutput>();
    for (int id : {1, 2}) {
        auto r = std::make_shared<MakeDamageData>();
        r->skill_id = id;
        r->inGameAttackData = hit(h, {e1, e2}, 5, InGameAttackData::AttackType::Skill);
        out->makeDamageDataList.push_back(r);
    }
    int done = 0;
    start(cc->heroActiveSkillTrigger(h, out, [&] { ++done; }));
    ASSERT_EQ(cc->plays.size(), 1u);
    auto p = cc->plays[0];
    ASSERT_EQ(p.targets.size(), 2u);
    p.targetDone(p.targets[0].get());
    p.targetDone(p.targets[0].get());  // reported again
    p.done(p.unit.get());
    step(200, 0.01f);
    EXPECT_EQ(done, 0) << "the second target has not been shown";
    p.targetDone(p.targets[1].get());
    step(60, 0.01f);
    EXPECT_EQ(done, 1) << "each target once, not once per request";
}

// With no answer at all the skill would block the battle, so the wait gives up after 300 s. In
// steps of one second it is still waiting at 299 and has ended by 301, and the callback runs as it
// would after a normal end.
TEST_F(CharacterControllerTest, ASkillWhoseFinishNeverComesGivesUpAfterFiveMinutes) {
    auto h = hero(Pos::Leader);
    spawn({h}, {enemy(3)});
    int closed = 0, done = 0;
    RoutineHelper::closeDialogHook = [&] { ++closed; };
    start(cc->heroActiveSkillTrigger(h, std::make_shared<SkillEffectOutput>(), [&] { ++done; }));
    step(299, 1.0f);
    EXPECT_EQ(done, 0);
    step(2, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(logs.contains("WaitForFlagUp Timed out"));
    // The hook outlives the test and captures a local variable by reference, so it has to be
    // removed before that variable goes out of scope.
    RoutineHelper::closeDialogHook = nullptr;
}

TEST_F(CharacterControllerTest, AnEnemySkillWithoutAGraphOrAViewStillRunsItsRoutinesWithALoggedError) {
    auto a = hero(Pos::Leader);
    auto e = enemy(3);
    auto ghost = enemy(4, 1000, 2009);  // never spawned
    spawn({a}, {e});
    cc->scripted = false;
    // Runs the same skill for an enemy with a view but no graph and for one that has no view. In
    // both cases the rules' routines must run exactly once and the callback must fire, or the
    // battle's outcome would depend on what can be displayed.
    for (auto* caster : {&e, &ghost}) {
        SCOPED_TRACE(*caster == e ? "no graph" : "no view");
        logs.clear();
        int effectRuns = 0;
        auto out = std::make_shared<SkillEffectOutput>();
        out->addSkillEffectFunc(1, OneShotRoutine::deferred([&effectRuns]() -> engine::Routine {
            ++effectRuns;
            return engine::Routine();
        }));
        int done = 0;
        auto handle = start(cc->enemySkillTrigger(*caster, out, "no_such_holder", 7, "", [&] { ++done; }));
        for (int i = 0; i < 600 && !handle.isDone(); ++i) step(1, 0.01f);
        EXPECT_TRUE(handle.isDone());
        EXPECT_EQ(done, 1);
        EXPECT_EQ(effectRuns, 1) << "a missing graph or view decides nothing";
        EXPECT_TRUE(logs.contains(*caster == e ? "no skill graph for \"no_such_holder\"" : "enemySkillTrigger: no view",
                                  engine::LogLevel::Error));
    }
}

TEST_F(CharacterControllerTest, ALaterCallerOfADeathInProgressGoesOnOnlyOnceItIsSettled) {
    auto a = hero(Pos::Leader);
    auto e = enemy(3);
    spawn({a}, {e});
    e->setCurrentHp(0);
    auto* ev = static_cast<Enemy*>(view(e));
    // The start value of -1 tells "not called yet" from "called with 0 deaths settled". The
    // callback stores the count at the moment it fires, so a caller released too early would leave
    // 0 here.
    int settledWhenDone = -1;
    start(ev->destroy());  // the hit's own death, shown at the normal pace
    auto later = start(ev->tryDestroy([&] { settledWhenDone = cc->settledDeaths; }));
    step(1, 0.01f);
    EXPECT_EQ(settledWhenDone, -1) << "the period that asks second must not run ahead of the settlement";
    for (int i = 0; i < 300 && !later.isDone(); ++i) step(1, 0.01f);
    EXPECT_EQ(settledWhenDone, 1);
    // Two callers asked for the same death, and it still counts once.
    EXPECT_EQ(cc->settledDeaths, 1);
}

// The enemy is at 0 hp and listed in the run state but has no view. Its death must still be
// settled, because a period that waited for a view's death display would not end.
TEST_F(CharacterControllerTest, AStateDeathOfAnEnemyWithoutAViewRunsNoViewAndIsStillSettled) {
    auto a = hero(Pos::Leader);
    auto e = enemy(3);
    spawn({a}, {e});
    auto ghost = enemy(4, 0, 2009);  // never spawned; the poison has just brought it to 0
    run_->inGameEnemyList.push_back(ghost);
    CharacterController::AttackDict attacks;
    attacks[ghost] = InGameAttackData::createStateAttackData(ghost, 30, false, false);
    auto h = start(cc->runCharacterStateDamagedPeriod(false, attacks, nullptr, nullptr));
    for (int i = 0; i < 300 && !h.isDone(); ++i) step(1, 0.01f);
    EXPECT_TRUE(h.isDone());
    EXPECT_EQ(cc->settledDeaths, 1) << "the death is played once without a view";
    EXPECT_EQ(run_->statistics->enemy_kill[ghost->enemy_id], 0) << "the rules book it, not the view";
    EXPECT_TRUE(logs.contains("runCharacterStateDamagedPeriod: no view", engine::LogLevel::Error));
}

TEST_F(CharacterControllerTest, CuesSoundAtTheirTimesTwoSecondsLaterForEnemies) {
    auto h = hero(Pos::Leader);
    // Cues are pairs of seconds and name, separated by commas. The names reach the player with a
    // leading "#".
    h->soundAssetBundleInfo_activeSkill = "0.5:sfx_027,1.2:sfx_028";
    auto e = enemy(3);
    spawn({h}, {e});
    auto pool = std::make_shared<EnemySkillPool>();
    auto skill = std::make_shared<CompleteEnemySkillData>();
    skill->skill_id = 7;
    skill->skillName = "Roar";
    pool->skillList.push_back(skill);
    // The skill's display name is found through the enemy's current pool, by the id 7 that the
    // trigger passes on. That is where the "Roar" checked below comes from.
    e->enemySkillPoolList = std::vector<std::shared_ptr<EnemySkillPool>>{pool};
    e->currentSkillPoolIdx = 0;

    double t0 = engine::Time::time();
    cc->playActiveSkillSFX(static_cast<Hero*>(view(h)));
    step(300, 0.01f);
    ASSERT_EQ(cc->sounds.size(), 2u);
    EXPECT_EQ(cc->sounds[0].first, "#sfx_027");
    // The tolerance is just over one frame, because a cue can only sound on the first frame at or
    // after its time.
    EXPECT_NEAR(cc->sounds[0].second - t0, 0.5, 0.011);
    EXPECT_NEAR(cc->sounds[1].second - t0, 1.2, 0.011);

    cc->sounds.clear();
    t0 = engine::Time::time();
    start(cc->enemySkillTrigger(e, std::make_shared<SkillEffectOutput>(), "holder_with_graph", 7, "0.5:sfx_030",
                                nullptr));
    ASSERT_EQ(cc->plays.size(), 1u);
    EXPECT_EQ(cc->plays[0].skillName, "Roar");
    step(300, 0.01f);
    ASSERT_EQ(cc->sounds.size(), 1u);
    EXPECT_EQ(cc->sounds[0].first, "#sfx_030");
    // Enemy cues start 2 s late, so a cue at 0.5 is heard at 2.5. The 300 frames stepped above
    // cover 3 s.
    EXPECT_NEAR(cc->sounds[0].second - t0, 2.5, 0.011);
    cc->finish(0);
}

TEST_F(CharacterControllerTest, AMalformedCueIsSkippedWithAnErrorAndTheOthersPlay) {
    struct Case {
        std::string text;
        std::vector<std::string> names;
        bool error;
    };
    // A part is rejected when its time is not a number, its name is empty or it has a second
    // colon; the valid parts around it keep their order. An empty text and a trailing comma count
    // as nothing, not as errors.
    const std::vector<Case> cases = {
        {"0.5:a,1:b", {"a", "b"}, false},
        {"0.5:a,oops,1:b", {"a", "b"}, true},
        {"x:a,0.25:b", {"b"}, true},
        {"1:,2:c", {"c"}, true},
        {"1:a:b,0:c", {"c"}, true},
        {"", {}, false},
        {"0.5:a,", {"a"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        logs.clear();
        std::vector<std::string> names;
        for (const auto& cue : CharacterController::parseSoundCues(c.text)) names.push_back(cue.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(logs.contains("malformed sound cue", engine::LogLevel::Error), c.error);
    }
}

TEST_F(CharacterControllerTest, TheMap103RevealPlaysItsEffectAtTheCentreAndSwapsAfterThreePointEightSeconds) {
    // The reveal's effect, as content delivers it.
    engine::AssetBundleWriter w;
    // The effect's length of 5 s is chosen here and decides when the reveal ends further down. The
    // model swap at 3.8 s falls inside it.
    w.addParticleEffect(FXLManager::assetKeyOf("GFX0179"), 5.0f);
    const std::string path = engine::files::combine(tempDir(), "reveal.bundle");
    ASSERT_TRUE(w.writeToFile(path));
    auto bundle = engine::AssetBundle::loadFromFile(path);
    ASSERT_TRUE(bundle);
    const std::string key = FXLManager::assetKeyOf("GFX0179");
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "gfx"}});
    // The effect is both registered and placed in the manager's cache, under the same key the
    // reveal asks for.
    bundles->AddCache(key, bundle->loadAsset(key, engine::AssetKind::ParticleEffect), true);

    auto e = enemy(3, 1000, 200061);
    spawn({hero(Pos::Leader)}, {e}, true, 103);
    // Spawning has just logged skins of its own. Without this the check for an empty list before
    // the swap would fail.
    marks().clear();
    auto* ev = static_cast<Enemy*>(view(e));
    const double t0 = engine::Time::time();
    auto handle = start(cc->doEnemyHeiShin(103));
    // The start above has already run to its first wait, so the effect exists without a step. It
    // is searched for under the model's parent, not the model, because the model is replaced while
    // the effect plays.
    engine::Transform* parent = ev->_2dTrans->parent();
    auto* fx = parent->gameObject()->getComponentInChildren<FXLManager>(true);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->localPosition(), Vector3(0, 0, 0));
    // 379 frames are 3.79 s, just short of the swap; two more reach 3.81 s. The skin logged then
    // is the enemy's own model with its display size of 2.
    step(379, 0.01f);
    EXPECT_TRUE(marks().empty());
    step(2, 0.01f);
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks()[0].what, "skin enemy_a 2");
    EXPECT_NEAR(marks()[0].time - t0, 3.8, 0.011);
    EXPECT_FALSE(handle.isDone());
    for (int i = 0; i < 200 && !handle.isDone(); ++i) step(1, 0.01f);
    EXPECT_TRUE(handle.isDone());
    EXPECT_NEAR(engine::Time::time() - t0, 5.0, 0.02) << "ends when the effect has played its length";
    EXPECT_TRUE(run(cc->doEnemyHeiShin(7), 0.05f)) << "a map without a reveal ends at once";
}

// ---------------------------------------------------------------- markers and displays

TEST_F(CharacterControllerTest, TapsChooseOneEnemyAndASecondTapClearsTheChoice) {
    // A tap counts only in the turn-start state and outside auto mode, so both gates are tried
    // first. After that the choice is exclusive: tapping another enemy moves it, and tapping the
    // chosen one again leaves none.
    auto a = enemy(2), b = enemy(4, 1000, 2002);
    spawn({hero(Pos::Leader)}, {a, b});
    TargetMarker* ma = cc->targetMarkerOf(a.get());
    TargetMarker* mb = cc->targetMarkerOf(b.get());
    // Outside the turn start, or in auto mode, taps change nothing.
    ma->onTargetMarkerClick();
    EXPECT_FALSE(a->isTargeted);
    game->gameState = std::make_shared<TurnStart_GameState>();
    run_->autoMode = true;
    ma->onTargetMarkerClick();
    EXPECT_FALSE(a->isTargeted);
    EXPECT_FALSE(ma->displayShown());
    run_->autoMode = false;

    ma->onTargetMarkerClick();
    EXPECT_TRUE(a->isTargeted);
    EXPECT_TRUE(ma->displayShown());
    mb->onTargetMarkerClick();
    EXPECT_FALSE(a->isTargeted);
    EXPECT_FALSE(ma->displayShown());
    EXPECT_TRUE(b->isTargeted);
    EXPECT_TRUE(mb->displayShown());
    mb->onTargetMarkerClick();
    EXPECT_FALSE(a->isTargeted);
    EXPECT_FALSE(b->isTargeted);
    EXPECT_FALSE(mb->displayShown());

    // Only the object of the touch widget counts as touching a marker. The marker's own object
    // does not, and null is answered with false.
    EXPECT_TRUE(cc->checkIfTouchingTargetMarker(mb->touchWidget->gameObject()));
    EXPECT_FALSE(cc->checkIfTouchingTargetMarker(mb->gameObject()));
    EXPECT_FALSE(cc->checkIfTouchingTargetMarker(nullptr));
}

TEST_F(CharacterControllerTest, EnemyDisplaysEndAtOnceForHeroesAndMissingViewsAndStateFxWaitTheLastLength) {
    auto h = hero(Pos::Leader);
    auto e = enemy(3);
    spawn({h}, {e});
    auto stranger = enemy(5, 1000, 2005);
    // Display updates are awaited by the battle flow, so for a character without a view, or for
    // none at all, they must end at once. The limit of 0.01 s would catch a wait.
    EXPECT_TRUE(run(cc->updateCharacterHpBarValue(stranger, -5), 0.01f));
    EXPECT_TRUE(run(cc->updateCharacterStateDisplay(nullptr, {}), 0.01f));
    auto* ev = static_cast<Enemy*>(view(e));
    EXPECT_TRUE(run(cc->updateCharacterHpBarMaxAndCurrent(e, 1000, 400)));
    EXPECT_EQ(ev->getInfoContainer()->d_current_hp, 400);

    logs.clear();
    const double t0 = engine::Time::time();
    EXPECT_TRUE(run(cc->playCharactersStateInFx({}, State::StateType::Poison)));
    // An empty list is logged as a warning with its count of 0 and still takes one frame.
    EXPECT_NEAR(engine::Time::time() - t0, 0.01, 1e-6) << "one frame";
    EXPECT_TRUE(logs.contains("playCharactersStateInFx : 0", engine::LogLevel::Warning));
    const double t1 = engine::Time::time();
    EXPECT_TRUE(run(cc->playCharactersStateInFx({h, e}, State::StateType::Poison)));
    EXPECT_NEAR(engine::Time::time() - t1, 0.5, 0.02) << "the last character's effect length";
}

TEST_F(CharacterControllerTest, AttackValueLabelsShowOnTheHeroViews) {
    auto h = hero(Pos::Leader);
    spawn({h}, {enemy(3)});
    cc->updateHeroAttackValueLabel(h.get(), 250);
    step(40, 0.01f);
    auto* hv = static_cast<Hero*>(view(h));
    EXPECT_EQ(hv->_atkValueLabel->text(), "250");
    EXPECT_TRUE(hv->_atkValueLabelContainer->gameObject()->activeSelf());
    // The controller keeps track of which labels are on, and the reset works from that. The time
    // stepped after each call lets the label finish appearing or disappearing.
    ASSERT_EQ(cc->heroAttackValueLabels.size(), 1u);
    cc->resetAllHeroAttackValueLabel();
    step(30, 0.01f);
    EXPECT_FALSE(hv->_atkValueLabelContainer->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- the headless presenter

// A controller whose plays note every report they get, in order.
template <typename Base>
class Tracing : public Base {
public:
    // Holds requests and reports in the order they happened, such as "attack" with the attacker,
    // then "target" and "done" entries. Comparing two traces therefore compares order as well as
    // content.
    std::vector<std::string> trace;

protected:
    PCSController::UnitCallback noting(const std::string& what, PCSController::UnitCallback cb) {
        // The entry is written before the report is passed on, so anything the controller does in
        // response comes later in the trace. The wrapper holds the controller's pointer and must
        // not be called after the controller is gone. A null callback is allowed.
        return [this, what, cb](BattleUnit* u) {
            trace.push_back(what + " " + (u && u->_character ? u->_character->getDebugName() : std::string("?")));
            if (cb) cb(u);
        };
    }
    void playNormalAttack(BattleUnit* unit, std::shared_ptr<PCSController::TargetDict> targets,
                          PCSController::DamageDataList list, PCSController::UnitCallback done,
                          PCSController::UnitCallback targetDone) override {
        trace.push_back("attack " + unit->_character->getDebugName());
        // Unlike the scripted controller, this one lets the base class play, so the reports come
        // from the implementation under test and are only noted on their way.
        Base::playNormalAttack(unit, targets, list, noting("done", done), noting("target", targetDone));
    }
    void playHeroSkill(Hero* hero, std::shared_ptr<PCSController::TargetDict> targets, PCSController::DamageDataList list,
                       std::shared_ptr<PCSController::EffectFuncDict> fx, PCSController::UnitCallback done,
                       PCSController::UnitCallback targetDone) override {
        trace.push_back("skill " + hero->_character->getDebugName());
        Base::playHeroSkill(hero, targets, list, fx, noting("done", done), noting("target", targetDone));
    }
};

// What is kept of one battle after its controller has been destroyed, in a form that can be
// compared. The reports come from the plays, while the order comes from the skill's own routines.
struct Trace {
    std::vector<std::string> reports;
    int settled = 0;
    int kills = 0;
    bool targeted = false;
    int effectRuns = 0;
    std::vector<std::string> order;  // the skill's routines as they ran
};

// Plays the same short battle on whichever controller class is given and returns its trace. The
// tests then hold the headless controller to the behaviour of the one with views.
class HeadlessParityTest : public CharacterControllerTest {
protected:
    // The skill is fired by a hero whose model is under that asset key (its graph decides
    // where the skill's effects run).
    template <typename C>
    // With a second record of the same id, a view plays the skill without its graph.
    Trace playBattle(const std::string& skillHeroAssetKey = "hero_a", bool secondRecordOfOneId = false) {
        // The fixture's scripted controller has to go before another is made. On a second call in
        // the same test it is already gone and the pointer is null, hence the check.
        if (cc) {
            engine::destroyImmediate(cc->gameObject());
            cc = nullptr;
        }
        auto* c = GameObject::create("CharacterController")->addComponent<Tracing<C>>();
        characters = c;
        c->hero3DTemplate = unitTemplate(true, hudTpl, atkTpl);
        c->enemy3DTemplate = unitTemplate(false, hudTpl, infoTpl);
        c->targetMarkerTemplate = markerTpl;
        c->enemyShieldInfoTemplate = shieldTriggerTemplate();
        c->heroRoot = c->enemyRoot = engine::Ref<Transform>(panel);
        c->init(IntRect(0, 0, 6, 6));
        auto a = hero(Pos::Leader), b = hero(Pos::Member_1);
        a->asset_key = skillHeroAssetKey;
        auto e1 = enemy(2, 1000, 2001), e2 = enemy(4, 1000, 2002);
        run_ = battle->runState({a, b}, {e1, e2});
        run_->inGameHeroList = {a, b};
        run_->inGameEnemyList = {e1, e2};
        game->inGameData = run_;
        game->gameState = std::make_shared<TurnStart_GameState>();
        // Stays in force until the function returns, so both kinds of controller play the whole
        // battle at the same pace.
        PresentationPace::Scope pace(true);
        EXPECT_TRUE(run(c->spawnCharacters({a, b}, {e1, e2}, false, 0)));
        // The tap is accepted because the game state was set to the turn start above. It lets the
        // comparison include the player's choice of target.
        c->targetMarkerOf(e2.get())->onTargetMarkerClick();
        Trace t;
        t.targeted = e2->isTargeted;
        // Both heroes hit e1 and the first hit kills it; then a skill with an effect routine.
        e1->setCurrentHp(0);
        CharacterController::AttackDict attacks;
        attacks[a] = hit(a, {e1}, 1200);
        attacks[b] = hit(b, {e1, e2}, 100);
        // The killed enemy is a target of both heroes, so its death must wait for the second
        // attack and be settled once, which the count in the trace shows.
        EXPECT_TRUE(run(c->runHeroesNormalAttackPeriod(nullptr, nullptr, attacks, false)));
        auto out = std::make_shared<SkillEffectOutput>();
        auto r = std::make_shared<MakeDamageData>();
        r->skill_id = 1;  // the group the units' skill graph shows
        r->inGameAttackData = hit(a, {e2}, 50, InGameAttackData::AttackType::Skill);
        out->makeDamageDataList.push_back(r);
        if (secondRecordOfOneId) {
            auto again = std::make_shared<MakeDamageData>();
            again->skill_id = 1;
            again->inGameAttackData = hit(a, {e2}, 20, InGameAttackData::AttackType::Skill);
            out->makeDamageDataList.push_back(again);
        }
        // Hides the file's mark() within this function. The text is written when the routine runs,
        // not when it is created, and goes into the local trace by reference, so the routines must
        // have finished before the function returns.
        auto mark = [&t](std::string what) {
            return OneShotRoutine::deferred([&t, what]() -> engine::Routine {
                t.order.push_back(what);
                return engine::Routine();
            });
        };
        const std::string sig = InGame_Character::getAttacker_Taget_Signature(a.get(), e2.get());
        // The record is already in the output list, but it is shared, so dictionaries added now
        // are still seen. The optional second record gets none, which keeps "before" and "after"
        // at one run each.
        r->beforeAtk_skillEffectDict = std::make_shared<MakeDamageData::RoutineDict>();
        (*r->beforeAtk_skillEffectDict)[sig] = std::make_shared<OneShotRoutine::List>(OneShotRoutine::List{mark("before")});
        r->afterAtk_skillEffectDict = std::make_shared<MakeDamageData::RoutineDict>();
        (*r->afterAtk_skillEffectDict)[sig] = std::make_shared<OneShotRoutine::List>(OneShotRoutine::List{mark("after")});
        out->addSkillEffectFunc(1, OneShotRoutine::deferred([&t]() -> engine::Routine {
            ++t.effectRuns;
            t.order.push_back("effect 1");
            return engine::Routine();
        }));
        // An effect of an id no damage record carries (a board change with no hit) runs too.
        out->addSkillEffectFunc(2, mark("effect 2"));
        int done = 0;
        EXPECT_TRUE(run(c->heroActiveSkillTrigger(a, out, [&] { ++done; })));
        EXPECT_EQ(done, 1);
        // The trace is copied out here, because destroying the controller below takes its own list
        // with it.
        t.reports = c->trace;
        t.settled = c->settledDeaths;
        // Adds up the kills over all enemy ids. The rules are not run here, so a total above 0
        // could only come from the presenter.
        for (const auto& [id, n] : run_->statistics->enemy_kill) t.kills += n;
        engine::destroyImmediate(c->gameObject());
        return t;
    }
};

TEST_F(HeadlessParityTest, TheNullPresenterGivesTheSameReportsDeathsAndChoiceAsTheRealOne) {
    Trace real = playBattle<CharacterController>();
    Trace headless = playBattle<NullCharacterController>();
    EXPECT_TRUE(real.targeted);
    EXPECT_EQ(real.settled, 1);
    EXPECT_EQ(real.kills, 0) << "no presenter books a kill";
    EXPECT_EQ(real.effectRuns, 1);
    EXPECT_FALSE(real.reports.empty());
    EXPECT_EQ(headless.reports, real.reports);
    EXPECT_EQ(headless.targeted, real.targeted);
    EXPECT_EQ(headless.settled, real.settled);
    EXPECT_EQ(headless.kills, real.kills);
    EXPECT_EQ(headless.effectRuns, real.effectRuns);
    // The skill graph runs its group's effects between the first and the last hit, and the
    // headless play gives that order. The effect of id 2 runs once in both; the graph has no
    // trigger for it, so the play hands it to its last trigger (a logged content error) where
    // the headless play runs it after the records.
    auto without2 = [](std::vector<std::string> order) {
        order.erase(std::remove(order.begin(), order.end(), "effect 2"), order.end());
        return order;
    };
    EXPECT_EQ(without2(real.order), (std::vector<std::string>{"before", "effect 1", "after"}));
    EXPECT_EQ(without2(headless.order), without2(real.order));
    // For the real controller only the number of runs is fixed, since its place depends on the
    // graph. The headless order is compared in full below.
    EXPECT_EQ(std::count(real.order.begin(), real.order.end(), "effect 2"), 1);
    EXPECT_EQ(headless.order, (std::vector<std::string>{"before", "effect 1", "after", "effect 2"}));
}

TEST_F(HeadlessParityTest, TheNullPresenterRunsTheEffectsWhereTheHerosSkillGraphPutsItsTrigger) {
    const auto without2 = [](std::vector<std::string> order) {
        order.erase(std::remove(order.begin(), order.end(), "effect 2"), order.end());
        return order;
    };
    struct Case {
        const char* assetKey;
        std::vector<std::string> order;
    };
    // The three models carry graphs whose trigger sits before, between and after the hits. The
    // headless controller shows no graph but must put the effect in the same place, or the rules
    // would run in a different order without views.
    const Case cases[] = {{"hero_first", {"effect 1", "before", "after"}},
                          {"hero_a", {"before", "effect 1", "after"}},
                          {"hero_last", {"before", "after", "effect 1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assetKey);
        Trace real = playBattle<CharacterController>(c.assetKey);
        Trace headless = playBattle<NullCharacterController>(c.assetKey);
        EXPECT_EQ(without2(real.order), c.order);
        EXPECT_EQ(without2(headless.order), c.order);
        EXPECT_EQ(headless.reports, real.reports);
        EXPECT_EQ(headless.kills, real.kills);
        EXPECT_EQ(headless.effectRuns, 1);
    }
    // Two records of one id: the view's play runs without the graph, so its effects run
    // between the hits whatever the graph says, and so do the headless play's.
    Trace real = playBattle<CharacterController>("hero_first", true);
    // The model is the one whose graph puts the effect first, so an order with the effect between
    // the hits proves that the graph was not followed in this case.
    Trace headless = playBattle<NullCharacterController>("hero_first", true);
    EXPECT_EQ(without2(real.order), (std::vector<std::string>{"before", "effect 1", "after"}));
    EXPECT_EQ(without2(headless.order), without2(real.order));
}

TEST_F(HeadlessParityTest, TheFactoryMakesTheSceneObjectTheAccessorFinds) {
    // The fixture's controller is removed first, so that the accessor at the end can only return
    // the one made by the factory.
    engine::destroyImmediate(cc->gameObject());
    cc = nullptr;
    NullCharacterController* made = makeNullCharacterController();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "CharacterController");
    EXPECT_EQ(CharacterController::GetInstance(), made);
}

}  // namespace
