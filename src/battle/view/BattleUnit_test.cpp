/*
 * Checks what a unit shows against a stepped clock: layout, hits, recoil, floating numbers and
 * effects. The fixture builds participants and runs their init to the end, so a test starts from a
 * finished layout. Tests that care only about the outcome drive a routine with run, while those
 * about timing start it on a host object and advance in steps of 0.01 seconds. Expected times are
 * bracketed by a step count just short of the moment and one just past it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "BattleBuilder.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/ViewTestKit.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Random.h"

using namespace viewkit;

namespace {

class BattleUnitTest : public ViewTest {
protected:
    // The builder's database lies under the test's temporary directory, so the tests do not share
    // records.
    void SetUp() override {
        ViewTest::SetUp();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
    }
    // The default model's ground bone and height are the source of the 4 and the 180.2 expected
    // further down. The display size is written to the record and to the enemy itself.
    std::shared_ptr<InGame_Enemy> makeEnemy(int hp = 1000, int displaySize = 1, const std::string& key = "enemy_a") {
        auto e = battle->enemy(2001, 1, Value{{"display_size", displaySize}});
        e->asset_key = key;
        e->display_size = displaySize;
        e->setMaxHp(hp);
        e->setCurrentHp(hp);
        return e;
    }
    // The default height of -0.5 is the one at which init stands the unit, so the unit's place and
    // the goal of its return move agree.
    Enemy* spawnEnemy(const std::shared_ptr<InGame_Enemy>& e, Vector3 at = Vector3(2, -0.5f, 5)) {
        Enemy* v = unit<Enemy>("enemy");
        EXPECT_TRUE(run(v->init(e, panel, at)));
        return v;
    }
    Hero* spawnHero(const std::shared_ptr<InGame_Hero>& h, Vector3 at = Vector3(0, -0.5f, 0)) {
        Hero* v = unit<Hero>("hero");
        // Set before init, because init loads the model by this key.
        h->asset_key = "hero_a";
        EXPECT_TRUE(run(v->init(h, panel, at)));
        return v;
    }
    std::unique_ptr<qbtest::BattleBuilder> battle;
};

TEST_F(BattleUnitTest, InitPlacesTheUnitAndLaysTheModelOutFromTheBundle) {
    auto e = makeEnemy();
    Enemy* v = spawnEnemy(e, Vector3(2, -0.5f, 5));
    ASSERT_TRUE(v->_2dTrans);
    EXPECT_EQ(v->transform()->position(), Vector3(2, -0.5f, 5));
    EXPECT_EQ(v->_3dTransOriginWorldPos, Vector3(2, -0.5f, 5));
    EXPECT_EQ(v->_2dTrans->parent(), panel);
    EXPECT_EQ(v->skeletonLoader()->SkeletonName(), "#enemy_a-spine");
    EXPECT_TRUE(v->skeletonLoader()->success());
    EXPECT_EQ(v->_2dTrans->gameObject()->layer(), engine::Layers::nameToLayer("Enemy"));
    ASSERT_TRUE(v->_skeletonObj);
    // The flip was noted while the loaded model still had a positive x scale; the negative scale
    // checked next shows that the enemy was mirrored after that.
    EXPECT_EQ(v->_originalFlip, 1);
    EXPECT_LT(v->_skeletonObj->transform()->localScale().x, 0);  // turned to the heroes
    EXPECT_NEAR(v->getSkeletonObjGroundOffset(), 4.0f, 1e-4);
    // Binding twice, once by the base routine and once by a subclass, would show here as 2.
    EXPECT_EQ(v->pcsController()->initCount, 1);
    EXPECT_EQ(v->pcsController()->character(), e.get());
    auto* follow = v->_2dTrans->gameObject()->getComponent<gui::UIFollowTarget>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target.get(), v->transform());
}

using Log = std::shared_ptr<std::vector<std::string>>;

// Takes its arguments by value: they live in the coroutine's frame, where references to the
// caller's temporaries would dangle. The tests rely on the body not running before the routine is
// awaited, or a list that is skipped would still leave its mark.
engine::Routine mark(Log log, std::string what) {
    log->push_back(what);
    co_return;
}

// A routine can run only once, so a new list is made for each hit.
RoutineHelper::RoutineList listOf(Log log, const std::string& what) {
    auto l = std::make_shared<std::vector<engine::Routine>>();
    l->push_back(mark(log, what));
    return l;
}

// The target has to be the unit's own character, for damagedRoutine looks up the critical and
// break flags under it. The element is taken from the attacker, and without an attacker there is
// none.
std::shared_ptr<InGameAttackData> normalHit(const std::shared_ptr<InGame_Character>& attacker,
                                            const std::shared_ptr<InGame_Character>& target, int value,
                                            bool isBreak = false, bool isCritical = false) {
    auto d = InGameAttackData::createNormalAttackData(attacker, target, value, isBreak, isCritical, false, false);
    d->attackingElement = attacker ? std::optional<Element>(attacker->element) : std::nullopt;
    return d;
}

// The four combinations show that the two flags act separately: a middle hit of a group runs
// neither list, and a single hit, both first and last, runs both in order.
TEST_F(BattleUnitTest, BeforeListOnlyOnAFirstHitAfterListOnlyOnALastHit) {
    struct Case {
        bool first, last;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {{true, true, {"before", "after"}},
                                     {true, false, {"before"}},
                                     {false, true, {"after"}},
                                     {false, false, {}}};
    auto hero = battle->hero(1);
    Enemy* v = spawnEnemy(makeEnemy(100000));
    for (const auto& c : cases) {
        auto log = std::make_shared<std::vector<std::string>>();
        // The attack data carries the size of the hit, 10, while the call takes the signed change,
        // -10.
        ASSERT_TRUE(run(v->damaged(nullptr, normalHit(hero, v->_character, 10), -10, c.first, c.last,
                                   listOf(log, "before"), listOf(log, "after"))));
        EXPECT_EQ(*log, c.expected) << c.first << c.last;
    }
    // Absent lists are fine on any hit.
    EXPECT_TRUE(run(v->damaged(nullptr, normalHit(hero, v->_character, 10), -10, true, true, nullptr, nullptr)));
}

// Finds the first effect of that id below the node, or null when none was played there.
FXLManager* effectUnder(Transform* node, const std::string& id) {
    for (auto* fx : node->gameObject()->getComponentsInChildren<FXLManager>(true))
        if (fx->fxId() == id) return fx;
    return nullptr;
}

TEST_F(BattleUnitTest, PoisonStateHitShowsItsEffectAndWaitsItsLengthOtherStatesNone) {
    for (auto type : {State::StateType::Angry, State::StateType::Poison, State::StateType::Exhaustion,
                      State::StateType::Stun}) {
        Enemy* v = spawnEnemy(makeEnemy(100000));
        auto data = InGameAttackData::createStateAttackData(v->_character, 30, false, false);
        data->stateType = type;
        // A separate host runs the routine so that the test can look at it halfway; run would
        // carry it to its end.
        auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
        auto h = host->startRoutine(v->damaged(nullptr, data, -30, true, true, nullptr, nullptr));
        const bool poison = type == State::StateType::Poison;
        // Checked before any step, so the routine must have reached its first wait within
        // startRoutine. Poison shows its effect and no number yet; the other states show their
        // number at once.
        EXPECT_EQ(effectUnder(v->_2dTrans.get(), "GFX0043") != nullptr, poison);
        EXPECT_EQ(labelsUnder(v->_2dTrans.get()).size(), poison ? 0u : 1u);
        if (poison) {
            // The effect's length lies between 0.69 and 0.71 seconds, so the number is missing
            // after 69 steps and there after two more.
            step(69, 0.01f);
            EXPECT_TRUE(labelsUnder(v->_2dTrans.get()).empty()) << "the number waits for the effect";
            step(2, 0.01f);
            ASSERT_EQ(labelsUnder(v->_2dTrans.get()).size(), 1u);
        }
        EXPECT_EQ(labelsUnder(v->_2dTrans.get())[0]->damageLabel->text(), "30");
        step(11, 0.01f);  // the enemy's HP bar change
        EXPECT_TRUE(h.isDone());
    }
}

TEST_F(BattleUnitTest, TwoHitsApartOnlyTheSecondReturnMoveBringsTheUnitHome) {
    auto hero = battle->hero(1);
    Enemy* v = spawnEnemy(makeEnemy(100000), Vector3(2, -0.5f, 5));
    // One unit away from the spawn point, so a return to where the punch began would end at z 6
    // and not at 5.
    v->transform()->setPosition(Vector3(2, -0.5f, 6));  // pushed off its spawn point
    auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
    host->startRoutine(v->damaged(nullptr, normalHit(hero, v->_character, 10), -10, true, true, nullptr, nullptr));
    step(10, 0.01f);  // 0.1 s: the first punch is still running
    host->startRoutine(v->damaged(nullptr, normalHit(hero, v->_character, 10), -10, true, true, nullptr, nullptr));
    step(15, 0.01f);  // 0.25 s after the first: its punch would have ended, but it was killed
    // The first punch would have ended at 0.2 seconds and left a waiting return move; finding none
    // proves that the kill also stopped its completion.
    auto moves = tween::Tweens::find(tween::TweenId(v->damagedMoveId()));
    EXPECT_TRUE(moves.empty());
    step(10, 0.01f);  // 0.25 s after the second punch began: its return move waits
    moves = tween::Tweens::find(tween::TweenId(v->damagedMoveId()));
    // The return move exists from the end of the second punch on, although its delay of 0.4
    // seconds still holds it back. Exactly one means that the first hit added none.
    ASSERT_EQ(moves.size(), 1u);
    // The second recoil ends 0.2 + 0.4 + 0.2 = 0.8 seconds after its start, so the unit is still
    // away at 0.79 and home at 0.81.
    step(54, 0.01f);  // 0.79 s
    EXPECT_GT(std::fabs(v->transform()->position().z - 5), 1e-4);
    step(2, 0.01f);  // 0.81 s
    EXPECT_NEAR(v->transform()->position().z, 5, 1e-5);
    EXPECT_NEAR(v->transform()->position().x, 2, 1e-5);
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(v->transform())));
}

TEST_F(BattleUnitTest, TheDamagedMoveIdNamesItsUnitByNameAndAddressInTheStreamsForm) {
    Enemy* a = spawnEnemy(makeEnemy(100));
    Enemy* b = spawnEnemy(makeEnemy(100));
    b->gameObject()->setName(std::string(40, 'n'));  // a name past the short-text size
    for (Enemy* v : {a, b}) {
        std::ostringstream expected;
        // How a stream prints a pointer is left to the standard library, so this comparison
        // expects one that writes "0x" and lower-case digits without padding.
        expected << v->gameObject()->name() << "@" << static_cast<const void*>(v->gameObject()) << "damagedMove";
        EXPECT_EQ(v->damagedMoveId(), expected.str());
    }
    EXPECT_NE(a->damagedMoveId(), b->damagedMoveId());
}

// Resistance follows the relation between the elements: fire is weak against water and wood
// against fire, but water is not weak against fire. The scales are 1.2 for a resisted hit, 1.5 for
// a plain one and 1.8 for a break. The second case matches the first but for the break, which
// lifts the resistance.
TEST_F(BattleUnitTest, FireOnWaterIsResistedUnlessItIsABreak) {
    struct Case {
        std::optional<Element::Type> attack;
        Element::Type target;
        bool isBreak;
        bool resisted;
        float scale;
    };
    const std::vector<Case> cases = {
        {Element::Type::Fire, Element::Type::Water, false, true, 1.2f},
        {Element::Type::Fire, Element::Type::Water, true, false, 1.8f},
        {Element::Type::Water, Element::Type::Fire, false, false, 1.5f},
        {Element::Type::Wood, Element::Type::Fire, false, true, 1.2f},
        {std::nullopt, Element::Type::Water, false, false, 1.5f},
    };
    for (const auto& c : cases) {
        auto e = makeEnemy(100000);
        e->element = Element(c.target);
        Enemy* v = spawnEnemy(e);
        v->createDamageLabel(-10, c.attack ? std::optional<Element>(Element(*c.attack)) : std::nullopt, false,
                             c.isBreak);
        auto labels = labelsUnder(v->_2dTrans.get());
        ASSERT_EQ(labels.size(), 1u);
        // Despite their similar names, isBroken reports the resisted flag and isBreak the break.
        EXPECT_EQ(labels[0]->isBroken(), c.resisted);
        EXPECT_EQ(labels[0]->isBreak(), c.isBreak);
        EXPECT_TRUE(labels[0]->isForEnemy());
        // The enemy has display size 1, so the node's scale leaves the listed values unchanged.
        EXPECT_NEAR(labels[0]->finalScale(), c.scale, 1e-5);
        EXPECT_EQ(labels[0]->damageLabel->text(), "10");
        // Half the model's height up.
        EXPECT_NEAR(labels[0]->transform()->localPosition().y, 180.2f / 2, 1e-3);
    }
}

// Sizes 1 to 3 replace the loaded scale of 45, while 4 and 0 have no factor and leave it alone.
// The x scale is compared without its sign because enemies are mirrored.
TEST_F(BattleUnitTest, DisplaySizeSetsTheModelScaleAndOtherSizesKeepTheLoadedScale) {
    const float loaded = 45;  // the loader's initial scale
    for (auto [size, expected] : std::vector<std::pair<int, float>>{{1, 1}, {2, 1.5f}, {3, 2}, {4, loaded}, {0, loaded}}) {
        Enemy* v = spawnEnemy(makeEnemy(100, size));
        EXPECT_NEAR(std::fabs(v->_2dTrans->localScale().x), expected, 1e-5) << size;
        EXPECT_NEAR(v->_2dTrans->localScale().y, expected, 1e-5) << size;
    }
}

// The bone lookup falls back to the root bone, whose height of 7 is then used like a ground
// bone's, so the model moves to y -7 and is not left at 0.
TEST_F(BattleUnitTest, MissingGroundBoneUsesTheRootHeightAndLogs) {
    Enemy* v = spawnEnemy(makeEnemy(100, 1, "enemy_noground"));
    EXPECT_NEAR(v->getSkeletonObjGroundOffset(), 7.0f, 1e-5);
    EXPECT_NEAR(v->_skeletonObj->transform()->localPosition().y, -7.0f, 1e-5);
    EXPECT_TRUE(logs.contains("Bone Not Find!. For Target:"));
}

TEST_F(BattleUnitTest, CriticalBreakOnAnEnemyPopsTiltsAndRisesHigh) {
    Enemy* v = spawnEnemy(makeEnemy(100, 2));  // medium: the label root compensates 1 / 1.5
    // Fixes the random shift of the pop, so the positions below can be given exactly.
    engine::Random::presentation().script({0});  // the pop's jitter: 0
    v->createDamageLabel(-99, Element(Element::Type::Fire), true, true);
    auto* label = labelsUnder(v->_2dTrans.get()).at(0);
    const float containerScale = 1 / 1.5f;
    // The root undoes the model's size and its mirror (enemies face the heroes).
    EXPECT_NEAR(label->transform()->localScale().x * v->_2dTrans->localScale().x, 1, 1e-5);
    EXPECT_NEAR(std::fabs(label->transform()->localScale().x), containerScale, 1e-5);
    // A break gives 1.8 and the critical hit adds 0.3; the product with 1 / 1.5 is 1.4, which
    // cancels the medium model's size on screen.
    EXPECT_NEAR(label->finalScale(), (1.8f + 0.3f) * containerScale, 1e-5);
    EXPECT_NEAR(label->damageLabel->alpha(), 0.5f, 1e-6);
    EXPECT_EQ(label->damageLabel->depth(), 100);
    step(10, 0.01f);  // the pop
    EXPECT_NEAR(label->labelContainer->transform()->localScale().x, (1.8f + 0.3f) * containerScale, 1e-4);
    EXPECT_NEAR(label->damageLabel->transform()->localPosition().y, 30, 1e-3);
    step(145, 0.01f);  // 1.45 s of the 1.5 s rise
    const float f = 1.45f / 1.5f;
    // Euler angles can come back between 0 and 360, so those above 180 are turned into negative
    // ones: 310 becomes -50.
    auto z = [](Transform* t) {
        float a = t->localEulerAngles().z;
        return a > 180 ? a - 360 : a;
    };
    // Number and container turn by opposite amounts, about 48.3 degrees each at this moment, 1.45
    // / 1.5 of the full 50.
    EXPECT_NEAR(z(label->damageLabel->transform()), 50 * f, 0.05);
    EXPECT_NEAR(z(label->labelContainer->transform()), -50 * f, 0.05);
    // The rise starts from the 30 reached by the pop and covers 200 for a critical break: 30 + 200
    // * 1.45 / 1.5 is about 223.3.
    EXPECT_NEAR(label->damageLabel->transform()->localPosition().y, 30 + 200 * f, 0.05);
    // 1.51 seconds into the rise, just past its end, so the label must have gone back to the pool.
    step(6, 0.01f);
    EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(label->transform()));
}

// At the instant pace a hit's number would pop, rise and go back to the pool inside the hit:
// none is shown, and the presentation stream moves on as far as a shown number moves it.
TEST_F(BattleUnitTest, AtTheInstantPaceAHitShowsNoNumberAndDrawsThePresentationStreamAsAShownOne) {
    struct Case {
        bool critical, isBreak;
        std::optional<Element> element;
    };
    for (const Case c : {Case{false, false, std::nullopt}, Case{true, true, Element(Element::Type::Fire)},
                         Case{false, false, Element(Element::Type::Fire)}, Case{true, false, Element(Element::Type::Wood)}}) {
        // Indexed by the instant flag: 0 holds the draw after a shown label, 1 the one after a
        // skipped label.
        int next[2] = {0, 0};
        for (bool instant : {false, true}) {
            auto e = makeEnemy(100, 1);
            e->element = Element(Element::Type::Water);
            Enemy* v = spawnEnemy(e);
            // Both runs start from the same seed, so their next values agree only if the label
            // used up the stream equally in both.
            engine::Random::presentation().seed(41);
            const int spawned = PoolHelper::pool(PoolHelper::PoolType::UI)->spawnedCount(hudTpl->name());
            {
                // The scope is closed right after the call, so the instant pace covers the label
                // and nothing else.
                PresentationPace::Scope pace(instant);
                v->createDamageLabel(-12, c.element, c.critical, c.isBreak);
            }
            if (instant) {
                EXPECT_TRUE(labelsUnder(v->_2dTrans.get()).empty()) << c.critical << c.isBreak;
                EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::UI)->spawnedCount(hudTpl->name()), spawned);
            } else {
                EXPECT_EQ(labelsUnder(v->_2dTrans.get()).size(), 1u);
                // 1.7 seconds cover the pop of 0.1 and the rise of 1.5, so draws made late in the
                // label's life would count as well.
                step(170, 0.01f);  // its whole life
                EXPECT_TRUE(labelsUnder(v->_2dTrans.get()).empty());
            }
            // Drawn from a wide range, so two streams at different positions are very unlikely to
            // give the same number by chance.
            next[instant] = engine::Random::presentation().range(0, 1 << 30);
        }
        EXPECT_EQ(next[1], next[0]) << c.critical << c.isBreak;
    }
}

// The counterpart of the critical break: a resisted hit stays at 1.2 without the extra 0.3, does
// not tilt, and rises by 100 and not 200, to about 126.7 after 1.45 seconds.
TEST_F(BattleUnitTest, BrokenNonCriticalHitPopsSmallerWithoutTiltAndRisesLow) {
    auto e = makeEnemy(100, 1);
    e->element = Element(Element::Type::Water);
    Enemy* v = spawnEnemy(e);
    engine::Random::presentation().script({0});
    v->createDamageLabel(-5, Element(Element::Type::Fire), false, false);
    auto* label = labelsUnder(v->_2dTrans.get()).at(0);
    EXPECT_NEAR(label->finalScale(), 1.2f, 1e-5);
    step(10, 0.01f);
    EXPECT_NEAR(label->labelContainer->transform()->localScale().x, 1.2f, 1e-4);
    step(145, 0.01f);
    EXPECT_NEAR(label->damageLabel->transform()->localEulerAngles().z, 0, 1e-4);
    EXPECT_NEAR(label->damageLabel->transform()->localPosition().y, 30 + 100 * 1.45f / 1.5f, 0.05);
}

TEST_F(BattleUnitTest, HealingAndMapTrapLabelsAndAPooledLabelStartsClean) {
    auto* heal = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTpl)->gameObject()->getComponent<DamageHudText>();
    heal->initForHealing(250);
    EXPECT_EQ(heal->damageLabel->text(), "+ 250");
    EXPECT_EQ(heal->damageLabel->gradientBottom, engine::colors::fromBytes(255, 92, 169));
    EXPECT_EQ(heal->damageLabel->effectColor, engine::colors::fromBytes(94, 8, 91));
    EXPECT_FLOAT_EQ(heal->finalScale(), 1.5f);
    step(10, 0.01f);
    EXPECT_NEAR(heal->labelContainer->transform()->localScale().x, 1.5f, 1e-4);
    // With the 10 steps before, this makes 1.7 seconds, longer than pop and rise together.
    step(160, 0.01f);  // back in the pool

    // A label last used for a critical hit, then for a map trap.
    Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTpl);
    auto* crit = t->gameObject()->getComponent<DamageHudText>();
    // A critical hit is chosen because it tilts the label, so leftovers of it would show in the
    // angles checked later.
    crit->init(true, -70, Element(Element::Type::Wood), true, false, false);
    step(170, 0.01f);
    ASSERT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(t));
    Transform* again = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTpl);
    // Without the same object coming back, the checks on leftover state would prove nothing.
    ASSERT_EQ(again, t) << "the pool hands the same label out again";
    auto* trap = again->gameObject()->getComponent<DamageHudText>();
    // Read before any init call, so the flag and the angle must have been reset by the pool's
    // round trip and not by the next use.
    EXPECT_FALSE(trap->isCritical());
    EXPECT_NEAR(trap->damageLabel->transform()->localEulerAngles().z, 0, 1e-4);
    trap->initForMapTrap(false, -40, Element(Element::Type::Thunder));
    EXPECT_EQ(trap->damageLabel->text(), "- 40");
    EXPECT_EQ(trap->damageLabel->gradientBottom, engine::colors::fromBytes(255, 252, 0));
    EXPECT_FLOAT_EQ(trap->finalScale(), 1.0f);
    step(10, 0.01f);
    EXPECT_NEAR(trap->labelContainer->transform()->localScale().x, 1.0f, 1e-4);
    step(145, 0.01f);
    // Taken late in the rise, when a tilt left over from the critical hit would be close to its
    // full 50 degrees.
    EXPECT_NEAR(trap->damageLabel->transform()->localEulerAngles().z, 0, 1e-4);
    EXPECT_NEAR(trap->labelContainer->transform()->localEulerAngles().z, 0, 1e-4);
    // No element: the grey tones.
    Transform* plain = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTpl);
    auto* p2 = plain->gameObject()->getComponent<DamageHudText>();
    // A map trap's text keeps the sign of its value: 12 reads "+ 12", as -40 read "- 40" above.
    p2->initForMapTrap(true, 12, std::nullopt);
    EXPECT_EQ(p2->damageLabel->text(), "+ 12");
    EXPECT_EQ(p2->damageLabel->gradientBottom, engine::colors::fromBytes(177, 163, 185));
}

// A hero's hit is passed on to the one bar of the team. The value that arrives is the signed
// change given to damaged, -120, and not the 120 in the attack data. The label's side comes from
// the character's type, so here it is not marked as an enemy's.
TEST_F(BattleUnitTest, HeroHitsReachTheSharedHpBar) {
    auto enemy = makeEnemy();
    auto hero = battle->hero(2);
    Hero* v = spawnHero(hero);
    auto data = normalHit(enemy, hero, 120);
    ASSERT_TRUE(run(v->damaged(nullptr, data, -120, true, true, nullptr, nullptr)));
    ASSERT_EQ(ui->viewCalls.size(), 1u);
    EXPECT_EQ(ui->viewCalls[0].name, "updateHpBar");
    EXPECT_EQ(ui->viewCalls[0].value, -120);
    auto labels = labelsUnder(v->_2dTrans.get());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_FALSE(labels[0]->isForEnemy());
}

// The returned lengths are those of the test's own effects, 0.5 seconds each. A fall in critical
// chance picks GFX0049, since add is false.
TEST_F(BattleUnitTest, StateAndSkillEffectsPlayTheirIdsAndReturnTheirLengths) {
    Hero* v = spawnHero(battle->hero(1));
    EXPECT_FLOAT_EQ(v->playStateInFx(State::StateType::Poison), 0.5f);
    EXPECT_NE(effectUnder(v->_2dTrans.get(), "GFX0040"), nullptr);
    EXPECT_FLOAT_EQ(v->playStateOutFX(), 0.5f);
    EXPECT_NE(effectUnder(v->_2dTrans.get(), "GFX0038"), nullptr);
    EXPECT_FLOAT_EQ(v->playActiveSkillEffectFX(Effect::EffectType::CriticalChanceChange, false), 0.5f);
    EXPECT_NE(effectUnder(v->_2dTrans.get(), "GFX0049"), nullptr);
    auto* fx = effectUnder(v->_2dTrans.get(), "GFX0049");
    EXPECT_EQ(fx->gameObject()->layer(), engine::Layers::nameToLayer("FX_Beyond"));
    // Counted before the two calls that must play nothing, so an effect started with a returned
    // length of 0 would still be noticed.
    const size_t before = v->_2dTrans->gameObject()->getComponentsInChildren<FXLManager>(true).size();
    EXPECT_FLOAT_EQ(v->playActiveSkillEffectFX(Effect::EffectType::HpChange, true), 0.0f);
    EXPECT_FLOAT_EQ(v->playOnStateEffectFX(State::StateType::Stun), 0.0f);
    EXPECT_EQ(v->_2dTrans->gameObject()->getComponentsInChildren<FXLManager>(true).size(), before);
}

}  // namespace
