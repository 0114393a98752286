// A golden trace of the skill engine: six rounds of passes and enemy actions over a team
// and two enemies with leader skills, passives and pools, seeded, written by the debug
// console. The trace is the same on two runs, and the same when the run state is saved
// half-way through the real save file and restored, the rules' random state with it.
#include <fstream>
#include <sstream>

#include "SkillEngineKit_test.h"
#include "battle/GameController.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Team.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/EnemySkillPool.h"
#include "foundation/SerializationGManager.h"
#include "platform/engine/Device.h"
#include "ui/UI_DebugConsole.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;
using FT = TargetFilter::FilterType;

// Fixture that turns a whole fight into text: the debug console collects what the skill engine
// logs, round adds a summary of the state, and the runs are compared as strings. A changed order
// of skills, a changed number or one extra random draw therefore shows as a difference.
class GoldenTraceTest : public SkillEngineTest {
public:
    UI_DebugConsole* console = nullptr;
    GameController* game = nullptr;

    void SetUp() override {
        SkillEngineTest::SetUp();
        engine::Device::setPersistentDataPath(tempDir());
        engine::Device::setDeviceUniqueIdentifier("golden-trace-device");
        SerializationGManager::setupStaticParams();
        console = engine::GameObject::create("Console")->addComponent<UI_DebugConsole>();
        UI_DebugConsole::regDebugConsole(console);
        QB_Setting::enabled_DebugConsole = true;
    }
    void TearDown() override {
        // The flag and the registered console are static, so they are reset here; otherwise they
        // would carry over into later tests.
        QB_Setting::enabled_DebugConsole = false;
        UI_DebugConsole::regDebugConsole(nullptr);
        SkillEngineTest::TearDown();
    }

    // A fresh battle scene controller over the run state: the rules the skills reach.
    void newScene(const std::shared_ptr<InGameData>& state) {
        // The controller of the previous world goes before the next is made. The new one has its
        // state and skill system in place before init receives it.
        if (game) engine::destroy(game->gameObject());
        game = engine::GameObject::create("GameController")->addComponent<GameController>();
        game->inGameData = state;
        game->setSkillSystem(sys);
        sys->init(game);
    }

    // The fight's skills on a fresh world.
    void equip() {
        // The third skill answers OnHeroTeamHpChanged, an event that round doesn't pass itself: it
        // can run only when the engine raises it as a follow-up, and the test looks for that
        // trigger in the trace.
        leader->leaderSkillDataList = {
            skill("101_ls", "1", TE::OnTurnReset, Target::EnemyTeam, ET::CurrentHpChange,
                  R"({"add":0,"percentage":0.05,"baseOn":2})", 0.6f, 0.1f),
            skill("101_ls", "2", TE::OnInputDone, Target::HeroTeam, ET::Healing, R"({"percentage":0.08})", 0.5f),
            skill("101_ls", "3", TE::OnHeroTeamHpChanged, Target::HeroTeam, ET::AtkChange,
                  R"({"add":1,"percentage":0.1})", 0.5f),
            skill("101_ls", "4", TE::OnCriticalCountEnd, Target::HeroTeam, ET::PoisonDamageChange,
                  R"({"add":0,"baseOn":1,"toxicDamageChange":0.25})", 0.7f),
        };
        auto randomHit = skill("1_p:1", "1", TE::OnChainReactionDone, Target::HeroTeam, ET::MakeDamage,
                               R"({"fixPoint":-1,"baseOn":0,"percentage":0.4,"element":-1,"ignoreDef":0})", 0.7f);
        // The random pick makes this passive take a number from the rules' stream, so the trace
        // depends on the stream's position.
        addFilter(*randomHit, FT::Single_Random);
        e1->passiveSkillDataList = InGame_SkillData::List{randomHit};
        e2->passiveSkillDataList = InGame_SkillData::List{
            skill("2_p:2", "1", TE::OnTurnReset, Target::EnemyTeam, ET::Healing, R"({"percentage":0.03})", 0.5f)};

        auto entry = [](int id, int priority, std::shared_ptr<InGame_SkillData> record) {
            auto c = std::make_shared<CompleteEnemySkillData>();
            c->skill_id = id;
            c->priority = priority;
            c->asset_key = "cut_" + std::to_string(id);
            c->enemySkillDataList = {std::move(record)};
            return c;
        };
        auto randomPool = std::make_shared<EnemySkillPool>();
        randomPool->selectMethod = EnemySkillPool::SkillSelectMethod::In_Random;
        randomPool->duration = -1;
        randomPool->isInfinityPool = true;
        randomPool->triggerEvent = EnemySkillPool::TriggerEvent::Normal;
        randomPool->skillList = {
            entry(51, 5, skill("0", "1", TE::Nil, Target::HeroTeam, ET::MakeDamage, R"({"fixPoint":45,"element":-1,"ignoreDef":0})", 0.8f)),
            entry(52, 5, skill("0", "1", TE::Nil, Target::HeroTeam, ET::CurrentHpChange, R"({"add":0,"percentage":0.04,"baseOn":1})", 0.8f)),
            entry(53, 1, skill("0", "1", TE::Nil, Target::EnemyTeam, ET::Healing, R"({"percentage":50,"baseOn":1})"))};
        e1->enemySkillPoolList = EnemySkillPool::List{randomPool};
        auto series = std::make_shared<EnemySkillPool>();
        series->selectMethod = EnemySkillPool::SkillSelectMethod::In_Series;
        series->duration = 2;
        series->triggerEvent = EnemySkillPool::TriggerEvent::Normal;
        series->skillList = {
            entry(61, 1, skill("0", "1", TE::Nil, Target::HeroTeam, ET::MakeDamage, R"({"fixPoint":-1,"baseOn":0,"percentage":0.5,"element":1,"ignoreDef":1})", 0.9f)),
            entry(62, 1, skill("0", "1", TE::Nil, Target::HeroTeam, ET::MakeDamage, R"({"fixPoint":20,"element":-1,"ignoreDef":0})"))};
        // The copy takes over the random pool's settings but is an object of its own; replacing
        // its skillList leaves e1's pool with its three entries.
        auto after = std::make_shared<EnemySkillPool>(*randomPool);
        after->skillList = {entry(63, 1, skill("0", "1", TE::Nil, Target::EnemyTeam, ET::Revival, "{}"))};
        e2->enemySkillPoolList = EnemySkillPool::List{series, after};
        auto poison = std::make_shared<State>(1);
        poison->stateDamage = 80;
        poison->duration = -1;
        poison->lastForever = true;
        leader->stateList = {poison};
        // Current hp starts below the maximum, so both healing and damage have room to show; at
        // 20000 of 20000 a heal limited to the maximum would change nothing.
        leader->team->maxHp = 20000;
        leader->team->currentHp = 15000;
        for (const auto& e : {e1, e2}) e->setMaxHp(8000), e->setCurrentHp(8000);
    }

    // One round of passes and enemy actions; returns its trace.
    std::string round(const std::shared_ptr<InGameData>& state, int r) {
        // Emptied first, so the returned text holds this round alone and rounds can join the
        // pieces without repeats.
        console->clearDebugConsole();
        for (TE e : {TE::OnTurnReset, TE::OnInputDone, TE::OnChainReactionDone, TE::OnCriticalCountEnd}) {
            SkillEffectOutput out;
            sys->checkIfPassiveSkillTrigger(e, state, nullptr, nullptr, nullptr, game, out);
            SkillSys_Controller::logDebugStr(" routines:" + std::to_string(out.routineCount()) +
                                             " damage:" + std::to_string(out.makeDamageDataList.size()));
        }
        for (const auto& enemy : state->allAlivesInGameEnemyList()) {
            OneShotRoutine::List plays;
            const bool fired = sys->checkIfEnemyActiveSkillTrigger(TE::OnEnemyNormal, enemy, state, game, plays);
            SkillSys_Controller::logDebugStr(" enemy " + enemy->getDebugName() + (fired ? " skill" : " normal"));
        }
        // Puts the state itself into the trace: hp, the current pool and the phase of each pool,
        // attack, state damage and the draw count. If one of these is restored wrongly, it shows
        // even when no logged event mentions it.
        std::ostringstream s;
        s << "round " << r << " turn " << state->currentTurn << " heroes " << state->inGameHeroList[0]->currentHp()
          << "/" << state->inGameHeroList[0]->maxHp();
        for (const auto& e : state->inGameEnemyList) {
            s << " " << e->getDebugName() << " " << e->currentHp() << " pool " << e->currentSkillPoolIdx;
            if (e->enemySkillPoolList)
                for (const auto& p : *e->enemySkillPoolList) s << ":" << p->currentPhase;
        }
        for (const auto& h : state->inGameHeroList) {
            s << " " << h->getDebugName() << " atk " << h->realAtk_plus_skillFix();
            for (const auto& st : h->stateList) s << " poison " << st->stateDamage;
        }
        // The count is compared too, so a restored stream has to bring back its number of draws
        // along with its position.
        s << " draws " << engine::Random::draws();
        SkillSys_Controller::logDebugStr(s.str());
        state->currentTurn += 1;
        return console->consoleString();
    }
    // The end is excluded, so 0 to 3 joined with 3 to 6 covers the same rounds as 0 to 6; the
    // number is printed, so the second half must go on at 3.
    std::string rounds(const std::shared_ptr<InGameData>& state, int from, int to) {
        std::string t;
        for (int r = from; r < to; ++r) t += round(state, r);
        return t;
    }
    // The order matters: equip writes to the characters that buildWorld creates, newScene needs
    // the new run, and the seed comes last so that draws made during the set-up don't count.
    void freshWorld() {
        buildWorld();
        equip();
        newScene(run);
        engine::Random::resetForTests(7);
    }
};

// Three worlds are built alike from seed 7: two run for six rounds, the third stops after three,
// is saved, and continues on the loaded state.
TEST_F(GoldenTraceTest, TheSameOnTwoRunsAndAcrossASavedAndRestoredRun) {
    freshWorld();
    const std::string first = rounds(run, 0, 6);
    freshWorld();
    const std::string second = rounds(run, 0, 6);
    ASSERT_EQ(first, second);
    // The script does something: skills fire, enemies use their pools and attack.
    EXPECT_NE(first.find("EffectTriggered: Healing"), std::string::npos) << first;
    EXPECT_NE(first.find("EffectTriggered: CurrentHpChange"), std::string::npos);
    EXPECT_NE(first.find("TriggerEvent: OnHeroTeamHpChanged"), std::string::npos) << "follow-ups run";
    EXPECT_NE(first.find(" skill\n"), std::string::npos);
    EXPECT_NE(first.find("round 5 "), std::string::npos);

    // Half-way, the run state goes through the save file and the rules' random state
    // beside it; the second half runs on the restored state in a new scene.
    freshWorld();
    std::string resumed = rounds(run, 0, 3);
    SerializationGManager::GetInstance()->SerializeInGameData(run, false);
    // The save must be complete before it is read back below.
    SerializationGManager::waitForInGameDataSaves();
    const std::string randomFile = tempDir() + "/rules.random";
    {
        // The enclosing block ends this stream's life, which flushes and closes the file before it
        // is opened for reading.
        std::ofstream f(randomFile);
        f << engine::Random::saveState();
    }
    // Another seed and one draw move the stream away from where the first half left it, so the
    // traces agree only if restoreState brings it back.
    engine::Random::resetForTests(12345);  // the process starts over
    engine::Random::value();
    auto back = SerializationGManager::GetInstance()->DeserializeInGameData();
    ASSERT_TRUE(back) << logs.dump();
    ASSERT_NE(back, run);
    // Drops the fixture's pointers to the old world, so the second half can't lean on it through
    // them.
    run.reset();
    leader.reset(), member.reset(), e1.reset(), e2.reset();
    std::ifstream f(randomFile);
    std::stringstream text;
    text << f.rdbuf();
    // Restored after the load and before the scene is made, so newScene must not draw from the
    // stream, or rounds 3 to 5 would differ.
    ASSERT_TRUE(engine::Random::restoreState(text.str()));
    newScene(back);
    resumed += rounds(back, 3, 6);
    EXPECT_EQ(resumed, first);
}

}  // namespace
