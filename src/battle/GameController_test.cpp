// The battle controller's damage rules: factors, the turn's decisions and critical rolls,
// the heroes' and enemies' attacks, preview labels, state and skill damage, countdowns.
#include "battle/GameController.h"

#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "EngineFixture.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/CharacterController.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationHelper.h"
#include "platform/engine/Random.h"
#include "ui/UI_DebugConsole.h"

namespace {

using Pos = UserHeroTeam::JobRoll;
using Blocks = GameController::Blocks;
using T = Element::Type;

ComboBlock block(T type, int size) {
    ComboBlock b;
    b.type = type;
    b.blockSize = size;
    b.blockMultiplier = static_cast<float>(size - 1) * 0.5f;
    return b;
}

std::shared_ptr<State> state(State::StateType type, int duration, int damage = 0) {
    auto s = std::make_shared<State>();
    s->stateType = type;
    s->duration = duration;
    s->stateDamage = damage;
    return s;
}

[[maybe_unused]] std::shared_ptr<InGameTalentData> talent(InGameTalentData::TalentType type, Value args) {
    return std::make_shared<InGameTalentData>(type, std::make_shared<Value>(std::move(args)));
}

// A hero stripped to what a test sets: attack, element, no critical, no defence.
void plain(InGame_Character& c, T element, float attack, float defense = 0) {
    c.element = Element(element);
    c.attack_ = 0;
    c.exAttack_ = attack;
    c.critical_ = 0;
    c.exCritical_ = 0;
    c.criticalChance_ = 0;
    c.defense_ = defense;
}

class GameControllerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        QB_Setting::enabled_DebugConsole = false;
        engine::Random::resetForTests();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        auto* go = engine::GameObject::create("Game");
        game = go->addComponent<GameController>();
        sys = go->addComponent<SkillSys_Controller>();
        view = go->addComponent<CharacterController>();
        game->setSkillSystem(sys);
        game->setCharacterController(view);
    }
    void TearDown() override {
        QB_Setting::enabled_DebugConsole = false;
        EngineTest::TearDown();
    }

    // Heroes of the given elements at Leader, Member_1, ... pooled with `hp` each.
    std::vector<std::shared_ptr<InGame_Hero>> heroes(std::vector<T> elements, int hp = 1000) {
        static const Pos positions[] = {Pos::Leader, Pos::Member_1, Pos::Member_2, Pos::Member_3, Pos::Friend};
        std::vector<std::shared_ptr<InGame_Hero>> list;
        for (size_t i = 0; i < elements.size(); ++i) {
            auto h = battle->hero(1, {.hp = hp, .userHeroId = static_cast<int>(200 + i)}, positions[i]);
            plain(*h, elements[i], 100);
            list.push_back(h);
        }
        return battle->team(list);
    }
    std::shared_ptr<InGame_Enemy> enemy(int position, T element, int hp, float defense = 0) {
        auto e = battle->enemy(2001, position, {{"hp", hp}, {"countdown", 1}});
        plain(*e, element, 50, defense);
        e->setMaxHp(hp);
        e->setCurrentHp(hp);
        return e;
    }
    void start(const std::vector<std::shared_ptr<InGame_Hero>>& hs, const std::vector<std::shared_ptr<InGame_Enemy>>& es) {
        game->inGameData = battle->runState(hs, es);
    }
    // The turn's decisions for these blocks, as the turn states make them.
    void decide(const Blocks& blocks) {
        game->initBlockMultiplierDict();
        for (const auto& b : blocks) game->updateElementBlockMultiplierDict(b);
        game->initEachHeroAttackByTalentResult(&blocks);
        game->initEachHeroCriticalResult(&blocks);
    }
    struct HeroAttack {
        GameController::SkillEffectDict before, after;
        GameController::AttackDataDict data;
        bool full = false;
    };
    HeroAttack heroAttack(const Blocks& blocks) {
        decide(blocks);
        HeroAttack out;
        game->calculateHeroDamage_Final(&blocks, out.before, out.after, out.data, out.full);
        return out;
    }
    static std::shared_ptr<InGameAttackData::AttackDetail> detail(const GameController::AttackDataDict& dict,
                                                                  const std::shared_ptr<InGame_Character>& attacker,
                                                                  const std::shared_ptr<InGame_Character>& target) {
        auto* data = dict.get(attacker);
        if (!data) return nullptr;
        auto* d = (*data)->attackDetailDict->get(target);
        return d ? *d : nullptr;
    }
    size_t callsOf(TriggerEvent e) const {
        size_t n = 0;
        for (const auto& c : sys->passiveCalls) n += c.event == e;
        return n;
    }

    std::unique_ptr<qbtest::BattleBuilder> battle;
    GameController* game = nullptr;
    SkillSys_Controller* sys = nullptr;
    CharacterController* view = nullptr;
};

// ------------------------------------------------------------------ criticals

TEST_F(GameControllerTest, CriticalRollsAtChanceZeroOneAndAQuarter) {
    struct Case {
        float chance;
        std::vector<bool> crit;
        std::vector<float> pity;
        uint64_t draws;
    };
    // No luck at all: every draw is 1.0, which hits only once the accumulator reaches 1.
    for (const Case& c : {Case{0, {false, false, false, false, false}, {0, 0, 0, 0, 0}, 0},
                          Case{-0.5f, {false, false}, {0, 0}, 0},
                          Case{1, {true, true, true, true, true}, {0, 0, 0, 0, 0}, 0},
                          Case{1.5f, {true, true}, {0, 0}, 0},
                          Case{0.25f, {false, false, false, true, false}, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f}, 5}}) {
        SCOPED_TRACE(c.chance);
        engine::Random::resetForTests();
        engine::Random::script({1, 1, 1, 1, 1});
        float p = 0;
        for (size_t i = 0; i < c.crit.size(); ++i) {
            EXPECT_EQ(GameController::criticalCalculator(c.chance, p), c.crit[i]) << "roll " << i;
            EXPECT_FLOAT_EQ(p, c.pity[i]) << "roll " << i;
        }
        EXPECT_EQ(engine::Random::draws(), c.draws);
        engine::Random::clearScript();
    }
}

TEST_F(GameControllerTest, CriticalHitsWhenTheDrawEqualsTheAccumulatorAndALuckyHitGoesBelowZero) {
    engine::Random::script({0.5f, 0.0f, 0.75f});
    float p = 0;
    EXPECT_TRUE(GameController::criticalCalculator(0.5f, p));  // 0.5 <= 0.5
    EXPECT_FLOAT_EQ(p, -0.5f);
    EXPECT_TRUE(GameController::criticalCalculator(0.5f, p));  // 0.0 <= 0.0
    EXPECT_FLOAT_EQ(p, -1.0f);
    EXPECT_FALSE(GameController::criticalCalculator(0.5f, p));  // 0.75 > -0.5
    EXPECT_FLOAT_EQ(p, -0.5f);
}

TEST_F(GameControllerTest, EveryHeroRollsButOnlyAttackingCriticalsCount) {
    auto hs = heroes({T::Fire, T::Water, T::Wood});
    for (auto& h : hs) h->criticalChance_ = 0.5f;
    hs[1]->criticalChance_ = 1;  // always critical, but no Water block: not counted
    start(hs, {enemy(1, T::Heart, 1000)});
    engine::Random::script({0.1f, 0.9f});  // Fire hits, Wood misses
    Blocks blocks{block(T::Fire, 3), block(T::Wood, 3)};
    game->initEachHeroAttackByTalentResult(&blocks);
    EXPECT_EQ(game->initEachHeroCriticalResult(&blocks), 1);
    EXPECT_EQ(game->inGameData->lastTimeCriticalHeroCount, 1);
    EXPECT_TRUE(game->_characterCriticalResultDict.at(hs[0].get()));
    EXPECT_TRUE(game->_characterCriticalResultDict.at(hs[1].get()));
    EXPECT_FALSE(game->_characterCriticalResultDict.at(hs[2].get()));
    EXPECT_FLOAT_EQ(hs[0]->justifyPercentage, -0.5f);
    EXPECT_FLOAT_EQ(hs[2]->justifyPercentage, 0.5f);  // rolled though it missed
    EXPECT_EQ(engine::Random::draws(), 2u);
}

TEST_F(GameControllerTest, ARestoredBattleRollsAsTheUninterruptedOne) {
    auto hs = heroes({T::Fire, T::Water});
    for (auto& h : hs) h->criticalChance_ = 0.3f;
    start(hs, {enemy(1, T::Heart, 1000)});
    Blocks blocks{block(T::Fire, 3)};
    engine::Random::seed(77);
    for (int i = 0; i < 3; ++i) decide(blocks);
    // Save the run state and the rules' stream, continue, then restore and continue again.
    float pity = hs[0]->justifyPercentage;
    EXPECT_NE(pity, 0.0f);
    auto saved = SerializationHelper::encode(*game->inGameData);
    std::string stream = engine::Random::saveState();
    std::vector<bool> uninterrupted;
    for (int i = 0; i < 6; ++i) {
        decide(blocks);
        for (auto& h : game->inGameData->inGameHeroList) uninterrupted.push_back(game->_characterCriticalResultDict.at(h.get()));
    }
    auto restored = SerializationHelper::decode<InGameData>(saved);
    ASSERT_TRUE(restored);
    EXPECT_FLOAT_EQ(restored->inGameHeroList[0]->justifyPercentage, pity);
    game->inGameData = restored;
    ASSERT_TRUE(engine::Random::restoreState(stream));
    std::vector<bool> resumed;
    for (int i = 0; i < 6; ++i) {
        decide(blocks);
        for (auto& h : game->inGameData->inGameHeroList) resumed.push_back(game->_characterCriticalResultDict.at(h.get()));
    }
    EXPECT_EQ(resumed, uninterrupted);
}

// ------------------------------------------------------------------ full strike, who attacks

TEST_F(GameControllerTest, FullStrikeNeedsSixDiceOrTheSkillEntryAndSomeBlock) {
    start(heroes({T::Fire}), {enemy(1, T::Heart, 1000)});
    auto trigger = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
    trigger->duration = 2;
    struct Case {
        std::optional<Blocks> blocks;
        bool skill;
        bool full;
    };
    for (const Case& c : {Case{Blocks{block(T::Fire, 5), block(T::Water, 4)}, false, false},
                          Case{Blocks{block(T::Fire, 3), block(T::Heart, 6)}, false, true},
                          Case{Blocks{}, true, false}, Case{std::nullopt, true, false},
                          Case{Blocks{block(T::Wood, 3)}, true, true}}) {
        game->inGameData->globalSkillEffectData->fullStrikeTriggerList.clear();
        if (c.skill) game->inGameData->globalSkillEffectData->fullStrikeTriggerList.push_back(trigger);
        EXPECT_EQ(game->checkIfFullStrike(false, c.blocks ? &*c.blocks : nullptr), c.full);
    }
}

TEST_F(GameControllerTest, WhoAttacks) {
    auto h = heroes({T::Fire})[0];
    auto e = enemy(1, T::Wood, 100);
    Blocks fire{block(T::Fire, 3)}, water{block(T::Water, 3)};
    EXPECT_TRUE(GameController::checkIfCharacterAttack(*h, false, &fire));
    EXPECT_FALSE(GameController::checkIfCharacterAttack(*h, false, &water));
    EXPECT_FALSE(GameController::checkIfCharacterAttack(*h, false, nullptr));
    EXPECT_TRUE(GameController::checkIfCharacterAttack(*h, true, &water));
    EXPECT_TRUE(GameController::checkIfCharacterAttack(*e, false, nullptr));
    h->stateList.push_back(state(State::StateType::Stun, 1));
    e->stateList.push_back(state(State::StateType::Stun, 1));
    EXPECT_FALSE(GameController::checkIfCharacterAttack(*h, true, &fire));
    EXPECT_FALSE(GameController::checkIfCharacterAttack(*e, false, nullptr));
}

TEST_F(GameControllerTest, StunnedHeroesNeverAttackNorShowAValue) {
    auto hs = heroes({T::Fire, T::Water});
    hs[0]->stateList.push_back(state(State::StateType::Stun, 2));
    auto e = enemy(1, T::Heart, 10000);
    start(hs, {e});
    Blocks blocks{block(T::Fire, 6)};  // a full strike
    auto out = heroAttack(blocks);
    EXPECT_TRUE(out.full);
    EXPECT_EQ(out.data.get(hs[0]), nullptr);
    EXPECT_NE(out.data.get(hs[1]), nullptr);
    game->calculateHeroDamage_And_UpdateAttackLabel(&blocks, true);
    ASSERT_EQ(view->heroAttackValueLabels.size(), 1u);
    EXPECT_EQ(view->heroAttackValueLabels[0].first, hs[1].get());
}

// ------------------------------------------------------------------ factors

TEST_F(GameControllerTest, ElementFactorWithExhaustion) {
    struct Case {
        T atk, def;
        bool atkExhausted, defExhausted;
        float factor;
    };
    for (const Case& c : {Case{T::Fire, T::Wood, false, false, 1.5f}, Case{T::Fire, T::Wood, true, true, 1.5f},
                          Case{T::Fire, T::Wood, false, true, 2.0f}, Case{T::Fire, T::Wood, true, false, 1.25f},
                          Case{T::Wood, T::Fire, false, false, 0.5f}, Case{T::Wood, T::Fire, false, true, 0.75f},
                          Case{T::Wood, T::Fire, true, false, 0.25f}, Case{T::Fire, T::Heart, true, false, 1.0f},
                          Case{T::Fire, T::Water, true, true, 0.5f}, Case{T::Heart, T::Fire, false, true, 1.0f},
                          Case{T::Water, T::Fire, false, false, 1.5f}, Case{T::Thunder, T::Water, false, false, 1.5f},
                          Case{T::Wood, T::Thunder, false, false, 1.5f}, Case{T::Fire, T::Thunder, false, false, 1.0f}}) {
        auto a = enemy(1, c.atk, 100);
        auto t = enemy(2, c.def, 100);
        if (c.atkExhausted) a->stateList.push_back(state(State::StateType::Exhaustion, 1));
        if (c.defExhausted) t->stateList.push_back(state(State::StateType::Exhaustion, 1));
        EXPECT_FLOAT_EQ(GameController::getElementFactor(*a, *t), c.factor)
            << static_cast<int>(c.atk) << " on " << static_cast<int>(c.def);
    }
    // A given attacking element replaces the attacker's own.
    auto a = enemy(1, T::Heart, 100);
    auto t = enemy(2, T::Wood, 100);
    EXPECT_FLOAT_EQ(GameController::getElementFactor(*a, *t, T::Fire), 1.5f);
}

TEST_F(GameControllerTest, BlockMultipliersCountHeartsForEveryNonHeartHero) {
    auto hs = heroes({T::Fire, T::Water, T::Heart});
    start(hs, {enemy(1, T::Heart, 1000)});
    game->initBlockMultiplierDict();
    for (const auto& b : {block(T::Fire, 3), block(T::Water, 4), block(T::Heart, 2)})
        game->updateElementBlockMultiplierDict(b);
    struct Case {
        size_t hero;
        float same, diff;
    };
    for (const Case& c : {Case{0, 1.0f, 2.0f}, Case{1, 1.5f, 1.5f}, Case{2, 0.5f, 2.5f}}) {
        EXPECT_FLOAT_EQ(game->_sameElementBlockMultiplierDict.at(hs[c.hero].get()), c.same) << c.hero;
        EXPECT_FLOAT_EQ(game->_diffElementBlockMultiplierDict.at(hs[c.hero].get()), c.diff) << c.hero;
    }
    // The preview of the Fire hero: 100 x (1.0 + 2.0 x 0.5) = 200.
    Blocks blocks{block(T::Fire, 3), block(T::Water, 4), block(T::Heart, 2)};
    game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, false);
    ASSERT_EQ(view->heroAttackValueLabels.size(), 3u);
    EXPECT_EQ(view->heroAttackValueLabels[0].second, 200);
    game->initBlockMultiplierDict();
    EXPECT_FLOAT_EQ(game->_diffElementBlockMultiplierDict.at(hs[0].get()), 0.0f);
}

TEST_F(GameControllerTest, HeroDamageFloorsAndDefence) {
    struct Case {
        float attack, defense;
        int damage;
    };
    // One three-dice block of the hero's element (combo 1.0), neutral elements.
    for (const Case& c : {Case{0, 0, 1}, Case{100, 1, 1}, Case{100, 0.33f, 67}, Case{100, 0, 100},
                          Case{333, 0.5f, 166}}) {
        auto hs = heroes({T::Fire});
        hs[0]->exAttack_ = c.attack;
        auto e = enemy(1, T::Fire, 100000, c.defense);
        start(hs, {e});
        auto out = heroAttack({block(T::Fire, 3)});
        auto d = detail(out.data, hs[0], e);
        ASSERT_TRUE(d) << c.attack;
        EXPECT_EQ(d->attackValue, c.damage) << c.attack << " vs defence " << c.defense;
        EXPECT_EQ(e->currentHp(), 100000 - c.damage);
    }
}

// ------------------------------------------------------------------ hero attack

TEST_F(GameControllerTest, HeroTargetChoice) {
    struct Case {
        const char* name;
        float attack;
        T bigElement, smallElement;
        int bigPos, smallPos;
        bool markBig;
        bool expectBig;
    };
    // A Fire leader (position 1) against a 100 HP and a 60 HP enemy; one Fire block.
    for (const Case& c : {
             Case{"kills both: the strongest", 200, T::Fire, T::Fire, 2, 3, false, true},
             Case{"kills only the weak one", 70, T::Fire, T::Fire, 2, 3, false, false},
             Case{"kills none: the weak element", 20, T::Wood, T::Fire, 2, 3, false, true},
             Case{"kills none: weakest of the weak elements", 20, T::Wood, T::Wood, 2, 3, false, false},
             Case{"kills none: same position", 20, T::Fire, T::Thunder, 1, 3, false, true},
             Case{"kills none: the weakest", 20, T::Fire, T::Thunder, 2, 3, false, false},
             Case{"marked target", 70, T::Fire, T::Fire, 2, 3, true, true},
         }) {
        SCOPED_TRACE(c.name);
        auto hs = heroes({T::Fire});
        hs[0]->exAttack_ = c.attack;
        auto big = enemy(c.bigPos, c.bigElement, 100);
        auto small = enemy(c.smallPos, c.smallElement, 60);
        big->isTargeted = c.markBig;
        start(hs, {big, small});
        auto out = heroAttack({block(T::Fire, 3)});
        auto& hit = c.expectBig ? big : small;
        auto& missed = c.expectBig ? small : big;
        auto d = detail(out.data, hs[0], hit);
        ASSERT_TRUE(d);
        EXPECT_EQ(detail(out.data, hs[0], missed), nullptr);
        EXPECT_EQ(missed->currentHp(), missed->maxHp());
        EXPECT_EQ(hit->currentHp(), std::max(0, hit->maxHp() - d->attackValue));
        EXPECT_TRUE(big->isTargeted == c.markBig);  // the mark stays
    }
}

TEST_F(GameControllerTest, EqualHitPointsTakeTheLaterWhenKillingAndTheEarlierOtherwise) {
    for (bool kills : {true, false}) {
        auto hs = heroes({T::Fire});
        hs[0]->exAttack_ = kills ? 500 : 10;
        auto a = enemy(2, T::Fire, 100);
        auto b = enemy(3, T::Fire, 100);
        start(hs, {a, b});
        auto out = heroAttack({block(T::Fire, 3)});
        EXPECT_NE(detail(out.data, hs[0], kills ? b : a), nullptr) << kills;
    }
}

TEST_F(GameControllerTest, HeroAttackFlagsRecordsAndEffectMaps) {
    auto hs = heroes({T::Fire, T::Water, T::Wood});
    hs[0]->exAttack_ = 500;  // kills the Wood enemy (x1.5)
    hs[1]->exAttack_ = 40;
    auto e1 = enemy(1, T::Wood, 300);
    auto e2 = enemy(2, T::Heart, 1000);
    start(hs, {e1, e2});
    sys->passiveRoutines = [](const SkillSys_Controller::PassiveCall& c) -> size_t {
        return c.event == TriggerEvent::OnEnemyDeath ? 2 : 0;
    };
    auto out = heroAttack({block(T::Fire, 3), block(T::Water, 3)});
    EXPECT_FALSE(out.full);
    EXPECT_EQ(out.data.size(), 2u);  // the Wood hero has no block
    auto d1 = detail(out.data, hs[0], e1);
    ASSERT_TRUE(d1);
    // 500 x (1 + 1 x 0.5) = 750, x 1.5 = 1125.
    EXPECT_EQ(d1->attackValue, 1125);
    EXPECT_TRUE(d1->isBreak);
    EXPECT_TRUE(d1->isDeadlyAtk);
    EXPECT_FALSE(d1->afterDeadlyAtk);
    EXPECT_EQ(e1->currentHp(), 0);
    // The Water hero finds only the Heart enemy alive: 40 x 1.5 = 60.
    auto d2 = detail(out.data, hs[1], e2);
    ASSERT_TRUE(d2);
    EXPECT_EQ(d2->attackValue, 60);
    EXPECT_FALSE(d2->isBreak);
    // Every hit has its before-attack entry; the kill filed two after-attack routines.
    EXPECT_EQ(out.before.size(), 2u);
    EXPECT_TRUE(out.before.contains(InGame_Character::getAttacker_Taget_Signature(hs[0].get(), e1.get())));
    EXPECT_TRUE(out.before.get(InGame_Character::getAttacker_Taget_Signature(hs[1].get(), e2.get()))->empty());
    auto* dead = out.after.get(InGame_Character::getAttacker_Taget_Signature(hs[0].get(), e1.get()));
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->size(), 2u);
    EXPECT_EQ(out.after.size(), 1u);
    EXPECT_EQ(callsOf(TriggerEvent::OnHeroNormalAttack), 2u);
    EXPECT_EQ(callsOf(TriggerEvent::OnEnemyDeath), 1u);
    // The total counts the applied value, overkill included.
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, 1125 + 60);
}

TEST_F(GameControllerTest, FullStrikeAfterEveryEnemyDiedHitsTheLastTargetAgain) {
    auto hs = heroes({T::Fire, T::Water});
    hs[0]->exAttack_ = 1000;
    auto e = enemy(1, T::Fire, 100);
    start(hs, {e});
    auto out = heroAttack({block(T::Fire, 6)});
    EXPECT_TRUE(out.full);
    auto second = detail(out.data, hs[1], e);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->afterDeadlyAtk);
    EXPECT_FALSE(second->isDeadlyAtk);
    EXPECT_EQ(callsOf(TriggerEvent::OnEnemyDeath), 2u);
    auto first = detail(out.data, hs[0], e);
    ASSERT_TRUE(first);
    EXPECT_EQ(game->inGameData->totalDamageInOneTurn, first->attackValue + second->attackValue);
}

TEST_F(GameControllerTest, NoAliveEnemyLeavesEverythingAsItWas) {
    auto hs = heroes({T::Fire});
    auto e = enemy(1, T::Fire, 100);
    e->setCurrentHp(0);
    start(hs, {e});
    auto out = heroAttack({block(T::Fire, 6)});
    EXPECT_FALSE(out.full);  // left as the caller set it
    EXPECT_TRUE(out.data.empty());
    EXPECT_TRUE(sys->passiveCalls.empty());
}

TEST_F(GameControllerTest, SpreadDamageHitsTheOthersAliveAtTheStartOfTheAttack) {
    auto hs = heroes({T::Fire, T::Water});
    hs[0]->exAttack_ = 50;
    hs[0]->exCritical_ = 50;
    hs[0]->criticalChance_ = 1;
    hs[1]->exAttack_ = 5000;
    hs[1]->talentDataList.push_back(talent(InGameTalentData::TalentType::SpreadAttack, Value{{"percentage", 0.5}}));
    auto killedFirst = enemy(1, T::Wood, 10);    // the Fire hero kills it first
    auto main = enemy(2, T::Heart, 3000);        // the Water hero's strongest kill
    auto other = enemy(3, T::Heart, 10000);
    start(hs, {killedFirst, main, other});
    auto out = heroAttack({block(T::Fire, 3), block(T::Water, 3)});
    ASSERT_EQ(killedFirst->currentHp(), 0);
    auto* data = out.data.get(hs[1]);
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)->attackDetailDict->size(), 2u);
    EXPECT_FALSE((*data)->attackDetailDict->contains(killedFirst));
    // Main: 5000 x 1.5 = 7500 kills the 3000 HP enemy only; spread = 0.5 x 7500 = 3750.
    auto m = detail(out.data, hs[1], main);
    auto s = detail(out.data, hs[1], other);
    ASSERT_TRUE(m && s);
    EXPECT_EQ(m->attackValue, 7500);
    EXPECT_EQ(s->attackValue, 3750);
    EXPECT_FALSE(s->isCritical);
    EXPECT_FALSE(s->isDeadlyAtk);
    EXPECT_EQ(other->currentHp(), 10000 - 3750);
    EXPECT_TRUE(out.before.contains(InGame_Character::getAttacker_Taget_Signature(hs[1].get(), other.get())));
    EXPECT_EQ(callsOf(TriggerEvent::OnHeroNormalAttack), 3u);
}

TEST_F(GameControllerTest, SpreadBaseIncludesTheCriticalAndPassesCriticalShields) {
    auto hs = heroes({T::Fire});
    hs[0]->exAttack_ = 100;
    hs[0]->exCritical_ = 100;
    hs[0]->criticalChance_ = 1;
    hs[0]->talentDataList.push_back(talent(InGameTalentData::TalentType::SpreadAttack, Value{{"percentage", 0.25}}));
    auto main = enemy(1, T::Fire, 100000);
    auto other = enemy(2, T::Fire, 100000);
    auto shield = std::make_shared<DamageShield::CriticalDamageShield>();
    shield->duration = 2;
    shield->percentage = 0.5f;
    other->criticalDamageShieldList.push_back(shield);
    main->isTargeted = true;
    start(hs, {main, other});
    auto out = heroAttack({block(T::Fire, 3)});
    // (100 + 100) x 1 = 200 on the main target; spread 50, a critical hit passes the shield.
    EXPECT_EQ(detail(out.data, hs[0], main)->attackValue, 200);
    EXPECT_TRUE(detail(out.data, hs[0], main)->isCritical);
    EXPECT_EQ(detail(out.data, hs[0], other)->attackValue, 50);
    // Without the critical the shield halves the spread: 25, halved 12 (12.5 to even).
    hs[0]->criticalChance_ = 0;
    main->setCurrentHp(100000);
    other->setCurrentHp(100000);
    out = heroAttack({block(T::Fire, 3)});
    EXPECT_EQ(detail(out.data, hs[0], main)->attackValue, 100);
    EXPECT_EQ(detail(out.data, hs[0], other)->attackValue, 12);
}

TEST_F(GameControllerTest, TalentAttacksRollInHeroOrderBeforeTheCriticalRolls) {
    auto hs = heroes({T::Fire, T::Water, T::Wood});
    using TT = InGameTalentData::TalentType;
    // Water hero: attacks on Fire blocks (chance 0.5) and on Wood blocks (chance 0.5).
    hs[1]->talentDataList = {talent(TT::Attack_When_OtherElementBlock, Value{{"element", 1}, {"chance", 0.5}}),
                             talent(TT::Attack_When_OtherElementBlock, Value{{"element", 3}, {"chance", 0.5}})};
    // Wood hero: attacks on Thunder blocks, none cleared: it still draws.
    hs[2]->talentDataList = {talent(TT::Attack_When_OtherElementBlock, Value{{"element", 4}, {"chance", 0.9}})};
    for (auto& h : hs) h->criticalChance_ = 0.5f;
    auto e = enemy(1, T::Heart, 100000);
    start(hs, {e});
    Blocks blocks{block(T::Fire, 3)};
    // Water: Fire roll fails (0.7), Wood roll succeeds (0.1) but no Wood block; Wood: Thunder
    // roll succeeds, no block. Then the three critical rolls.
    engine::Random::script({0.7, 0.1, 0.2, 0.0, 0.0, 0.0});
    game->initBlockMultiplierDict();
    game->updateElementBlockMultiplierDict(blocks[0]);
    game->initEachHeroAttackByTalentResult(&blocks);
    EXPECT_EQ(engine::Random::draws(), 3u);
    EXPECT_FALSE(game->_characterAttackByTalentResultDict.at(hs[1].get()));
    EXPECT_FALSE(game->_characterAttackByTalentResultDict.at(hs[2].get()));
    EXPECT_FALSE(game->_characterAttackByTalentResultDict.at(hs[0].get()));
    EXPECT_EQ(game->initEachHeroCriticalResult(&blocks), 1);  // only the Fire hero attacks
    EXPECT_EQ(engine::Random::draws(), 6u);

    // With a Fire roll of 0.3 the Water hero attacks through its talent and shows its value
    // only once talent attackers are shown.
    engine::Random::script({0.3, 0.95});
    game->initEachHeroAttackByTalentResult(&blocks);
    EXPECT_TRUE(game->_characterAttackByTalentResultDict.at(hs[1].get()));
    view->heroAttackValueLabels.clear();
    game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, false);
    EXPECT_EQ(view->heroAttackValueLabels.size(), 1u);
    game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, true);
    ASSERT_EQ(view->heroAttackValueLabels.size(), 3u);
    EXPECT_EQ(view->heroAttackValueLabels[2].first, hs[1].get());
    EXPECT_EQ(view->heroAttackValueLabels[2].second, 50);  // 100 x (0 + 1 x 0.5)
}

TEST_F(GameControllerTest, PreviewWithCriticalAddsTheCriticalAndRemembersTheValue) {
    auto hs = heroes({T::Fire, T::Fire});
    hs[0]->exCritical_ = 40;
    hs[1]->exCritical_ = 40;
    hs[0]->criticalChance_ = 1;
    hs[1]->stateList.push_back(state(State::StateType::Angry, 1));  // x2 on the attack
    start(hs, {enemy(1, T::Heart, 1000)});
    Blocks blocks{block(T::Fire, 3)};
    decide(blocks);
    game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, true);
    EXPECT_EQ(hs[0]->lastNormalAttackValue, 0);
    game->calculateHeroDamage_And_UpdateAttackLabel(&blocks, true);
    ASSERT_EQ(view->heroAttackValueLabels.size(), 4u);
    EXPECT_EQ(view->heroAttackValueLabels[0].second, 100);
    EXPECT_EQ(view->heroAttackValueLabels[1].second, 200);
    EXPECT_EQ(view->heroAttackValueLabels[2].second, 140);  // the critical before the multipliers
    EXPECT_EQ(view->heroAttackValueLabels[3].second, 200);  // no critical: the same again
    EXPECT_EQ(hs[0]->lastNormalAttackValue, 140);
    EXPECT_EQ(hs[1]->lastNormalAttackValue, 200);
}

TEST_F(GameControllerTest, AParticipantWithoutItsContentIsLoggedAndSkipped) {
    auto hs = heroes({T::Fire});
    auto e = enemy(1, T::Fire, 1000);
    start(hs, {e});
    game->inGameData->inGameHeroList.insert(game->inGameData->inGameHeroList.begin(), nullptr);
    game->inGameData->inGameEnemyList.push_back(nullptr);
    auto out = heroAttack({block(T::Fire, 3)});
    EXPECT_EQ(out.data.size(), 1u);
    EXPECT_TRUE(logs.contains("without its content"));
    GameController::SkillEffectDict b, a;
    GameController::EnemySkillDict skills;
    GameController::AttackDataDict data;
    game->calculateEnemyDamage_Final(b, a, skills, data);
    EXPECT_EQ(data.size(), 1u);
}

}  // namespace
