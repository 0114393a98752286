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

}  // namespace
