/*
 * Plays one stretch of battle views twice, at the normal and at the instant pace, and compares
 * what the two runs recorded. Small routines and callbacks append words to a shared trace, while
 * the fixture's UI, characters and skill graph controllers log the calls they get. scenario()
 * builds models and views, changes the models' HP, drives play() to its end and copies the records
 * into a Result. A second test checks single waits and tweens directly.
 */
#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "battle/view/ViewTestKit.h"
#include "platform/engine/Time.h"
#include "platform/tween/Shortcuts.h"

using namespace viewkit;

namespace {

using Trace = std::shared_ptr<std::vector<std::string>>;

// Both parameters are taken by value because the body runs later than the call: the copies live in
// the coroutine, so a temporary such as "before 1" is still valid then. Making the routine traces
// nothing; the word appears when a view runs it.
engine::Routine mark(Trace t, std::string what) {
    t->push_back(what);
    co_return;
}

RoutineHelper::RoutineList listOf(Trace t, const std::string& what) {
    auto l = std::make_shared<std::vector<engine::Routine>>();
    l->push_back(mark(t, what));
    return l;
}

// Holds one mark like listOf(), but wrapped in the OneShotRoutine type that the skill effect
// dictionaries store; damaged() takes the plain list.
OneShotRoutine::SharedList shotsOf(Trace t, const std::string& what) {
    auto l = std::make_shared<OneShotRoutine::List>();
    l->push_back(OneShotRoutine(mark(t, what)));
    return l;
}

// State shared by scenario() and the play() coroutine. Both hold it through a shared_ptr, so it
// outlasts every suspension of play().
struct Scene {
    Trace trace = std::make_shared<std::vector<std::string>>();
    Hero* hero = nullptr;
    Enemy* e1 = nullptr;
    Enemy* e2 = nullptr;
    std::shared_ptr<InGame_Enemy> m1, m2;
    std::shared_ptr<PCSController::TargetDict> targets = std::make_shared<PCSController::TargetDict>();
    bool finished = false;
};

// Builds one damage group: a single hit of the given value on one target, with a traced routine
// before and after it. Id 1 leaves "before 1" and "after 1" in the trace.
std::shared_ptr<MakeDamageData> record(int id, const std::shared_ptr<InGame_Character>& attacker,
                                       const std::shared_ptr<InGame_Enemy>& target, int value, Trace t,
                                       InGameAttackData::AttackType type) {
    auto details = std::make_shared<InGameAttackData::DetailDict>();
    auto d = std::make_shared<InGameAttackData::AttackDetail>();
    d->attackValue = value;
    // Group 2 is the critical one, so the normal attack shows a plain and a critical hit.
    d->isCritical = id == 2;
    (*details)[target] = d;
    auto r = std::make_shared<MakeDamageData>();
    r->skill_id = id;
    r->inGameAttackData = InGameAttackData::createActiveSkillAttackData(attacker, attacker->element, details);
    // The active-skill factory serves normal attacks too, so the wanted type is written over
    // whatever it chose.
    r->inGameAttackData->attackType = type;
    // The before and after routines are looked up by this attacker-target signature, so they
    // belong to one pair of characters and not to the skill alone.
    const std::string sig = InGame_Character::getAttacker_Taget_Signature(attacker.get(), target.get());
    r->beforeAtk_skillEffectDict = std::make_shared<MakeDamageData::RoutineDict>();
    r->afterAtk_skillEffectDict = std::make_shared<MakeDamageData::RoutineDict>();
    (*r->beforeAtk_skillEffectDict)[sig] = shotsOf(t, "before " + std::to_string(id));
    (*r->afterAtk_skillEffectDict)[sig] = shotsOf(t, "after " + std::to_string(id));
    return r;
}

// A stretch of battle presentation: a normal attack of two damage groups, the check of
// the attacked enemy, an active skill that kills the second enemy, its revival, an
// enemy skill preamble, the attack label and a poison tick on the hero.
engine::Routine play(std::shared_ptr<Scene> s) {
    Trace t = s->trace;
    // Counts finished attacks and is never reset: the first wait needs 1, the second 2. The
    // callbacks share ownership, so they do not depend on this coroutine's locals.
    auto done = std::make_shared<int>(0);
    // Record 2 is passed ahead of record 1, yet the expected trace starts with "before 1": the
    // list order must not decide the order of the groups.
    s->hero->normalAttack(
        s->targets,
        {record(2, s->hero->_character, s->m1, 120, t, InGameAttackData::AttackType::Normal),
         record(1, s->hero->_character, s->m1, 80, t, InGameAttackData::AttackType::Normal)},
        [t, done](BattleUnit*) {
            t->push_back("normal done");
            ++*done;
        },
        [t](BattleUnit* u) { t->push_back("target done " + u->gameObject()->name()); });
    {
        auto w = engine::WaitUntil([done] { return *done == 1; });
        co_await w;
    }
    {
        // The model of e1 still has 800 HP here, so this is the check of a surviving enemy; its
        // callback is expected all the same, and e1 is used again for the preamble below.
        engine::Routine r = s->e1->tryDestroy([t] { t->push_back("tryDestroy e1"); });
        co_await std::move(r);
    }
    auto effects = std::make_shared<PCSController::EffectFuncDict>();
    (*effects)[1] = shotsOf(t, "effect 1");
    s->hero->runActiveSkill(
        s->targets, {record(1, s->hero->_character, s->m2, 500, t, InGameAttackData::AttackType::Skill)}, effects,
        [t, done](BattleUnit*) {
            t->push_back("skill done");
            ++*done;
        },
        [t](BattleUnit* u) { t->push_back("target done " + u->gameObject()->name()); });
    {
        auto w = engine::WaitUntil([done] { return *done == 2; });
        co_await w;
    }
    // Read after the skill's done callback and before the revival, so the expected "e2 settled 1"
    // shows that the death was settled by the time the skill reported its end.
    t->push_back("e2 settled " + std::to_string(s->e2->deathSettled()));
    // The model gets its HP back before the view's revival starts, the same model-first order as
    // for the damage.
    s->m2->setCurrentHp(300);
    {
        engine::Routine r = s->e2->revival();
        co_await std::move(r);
    }
    t->push_back("revived");
    auto pre = std::make_shared<bool>(false);
    // Started on e1 and not awaited, so play() goes on as soon as the callback sets the flag,
    // whether or not the routine itself has ended.
    s->e1->startRoutine(s->e1->runEnemySkillPreprocess("Gale", [t, pre] {
        t->push_back("preamble ended");
        *pre = true;
    }));
    {
        auto w = engine::WaitUntil([pre] { return *pre; });
        co_await w;
    }
    s->hero->updateAttackValueLabel(450);
    // to_string prints six decimals, hence "fade 0.200000". As the traces must match, the returned
    // length has to be the same number at both paces.
    t->push_back("fade " + std::to_string(s->hero->fadeOutAttackValueLabel()));
    auto poison = InGameAttackData::createStateAttackData(s->hero->_character, 40, false, false);
    poison->stateType = State::StateType::Poison;
    {
        // Only a before-list is given; "poison shown" is traced once damaged() has ended.
        engine::Routine r = s->hero->damaged(nullptr, poison, -40, true, true, listOf(t, "poison before"), nullptr);
        co_await std::move(r);
    }
    t->push_back("poison shown");
    s->finished = true;
}

class PresentationPaceTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
    }

    // Plain copies of everything a run recorded, so the first run can still be compared after the
    // second has cleared the logs.
    struct Result {
        std::vector<std::string> trace;
        std::vector<std::string> uiCalls;
        std::vector<std::string> characterCalls;
        std::vector<std::string> pcsCalls;
        int e1Shown = 0, e2Shown = 0;
        float e2Scale = 0;
        std::string heroLabel;
        int kills = 0;
        double seconds = 0;
        uint64_t ruleDraws = 0, presentationDraws = 0;
    };

    // Runs the whole stretch at one pace. The Scope puts the previous pace back on return, so
    // consecutive calls do not affect each other's setting.
    Result scenario(bool instant) {
        PresentationPace::Scope pace(instant);
        // These logs belong to the fixture and outlive a run; without clearing, the second Result
        // would also contain the first run's calls.
        ui->viewCalls.clear();
        characters->viewCalls.clear();
        auto s = std::make_shared<Scene>();
        auto h = battle->hero(1);
        h->asset_key = "hero_a";
        s->m1 = battle->enemy(2001, 1);
        s->m2 = battle->enemy(2002, 2);
        for (auto& m : {s->m1, s->m2}) {
            m->asset_key = "enemy_a";
            m->display_size = 2;
            m->setMaxHp(1000);
        }
        s->m1->setCurrentHp(1000);
        s->m2->setCurrentHp(500);
        auto run = battle->runState(battle->team({h}), {s->m1, s->m2});
        game->inGameData = run;
        s->hero = unit<Hero>("hero");
        s->e1 = unit<Enemy>("e1");
        s->e2 = unit<Enemy>("e2");
        // The random streams and the clock carry on from run to run, so only differences from
        // these starting values are comparable. They are taken before init(), which makes its
        // draws and time count too.
        const uint64_t rules0 = engine::Random::rules().draws();
        const uint64_t pres0 = engine::Random::presentation().draws();
        const double t0 = engine::Time::time();
        // The local variable run hides the fixture's method of that name, hence this->run.
        EXPECT_TRUE(this->run(s->hero->init(h, panel, Vector3(0, -0.5f, 0))));
        EXPECT_TRUE(this->run(s->e1->init(s->m1, panel, Vector3(-1, -0.5f, 5))));
        EXPECT_TRUE(this->run(s->e2->init(s->m2, panel, Vector3(1, -0.5f, 5))));
        // The markers are read back by position: entry 0 goes with e1 and entry 1 with e2, so the
        // order of this list matters.
        auto markers = TargetMarker::initTargetMarkerForAllEnemies(
            {{s->m1, engine::Ref<Enemy>(s->e1)}, {s->m2, engine::Ref<Enemy>(s->e2)}}, markerTpl,
            GameObject::create("markers")->transform(), nullptr);
        characters->registerTargetMarker(s->e1, markers.at(0).marker.get());
        characters->registerTargetMarker(s->e2, markers.at(1).marker.get());
        (*s->targets)[h.get()] = engine::Ref<BattleUnit>(s->hero);
        (*s->targets)[s->m1.get()] = engine::Ref<BattleUnit>(s->e1);
        (*s->targets)[s->m2.get()] = engine::Ref<BattleUnit>(s->e2);
        step(30, 0.01f);  // the info containers have counted up to the enemies' HP
        // The battle rules change the models before the views show it.
        s->m1->setCurrentHp(800);
        // The values agree with the hits in play(): 1000 - 120 - 80 leaves m1 at 800, and 500 -
        // 500 leaves m2 at 0.
        s->m2->setCurrentHp(0);
        EXPECT_TRUE(this->run(play(s), 60));
        // Set by the last statement of play(), so a run that stalled halfway fails here.
        EXPECT_TRUE(s->finished);
        step(300, 0.01f);  // every label and tween has ended
        Result r;
        r.trace = *s->trace;
        // Name and value are joined into one string, so a call with a different value also counts
        // as a difference.
        for (const auto& c : ui->viewCalls) r.uiCalls.push_back(c.name + " " + std::to_string(c.value));
        r.characterCalls = characters->viewCalls;
        for (auto* v : std::initializer_list<BattleUnit*>{s->hero, s->e1, s->e2})
            for (const auto& c : v->pcsController()->calls) r.pcsCalls.push_back(v->gameObject()->name() + " " + c);
        r.e1Shown = s->e1->getInfoContainer()->d_current_hp;
        r.e2Shown = s->e2->getInfoContainer()->d_current_hp;
        r.e2Scale = s->e2->_2dTrans->localScale().y;
        r.heroLabel = s->hero->_atkValueLabel->text();
        for (const auto& [id, n] : run->statistics->enemy_kill) r.kills += n;
        r.seconds = engine::Time::time() - t0;
        r.ruleDraws = engine::Random::rules().draws() - rules0;
        r.presentationDraws = engine::Random::presentation().draws() - pres0;
        return r;
    }
    std::unique_ptr<qbtest::BattleBuilder> battle;
};

TEST_F(PresentationPaceTest, InstantPaceMakesTheSameCallsAndCallbacksInTheSameOrder) {
    const Result normal = scenario(false);
    const Result instant = scenario(true);
    // Groups in skill-id order, e1 reported after each group's last hit; the skill graph
    // runs its effect routines between its first and its last hit.
    const std::vector<std::string> expected = {
        "before 1",       "after 1",      "target done e1", "before 2",       "after 2",
        "target done e1", "normal done",  "tryDestroy e1",  "before 1",       "effect 1",
        "after 1",        "target done e2", "skill done",   "e2 settled 1",   "revived",
        "preamble ended", "fade 0.200000", "poison before", "poison shown"};
    EXPECT_EQ(normal.trace, expected);
    // The normal run is pinned to a literal list and the instant run to the normal one, so a
    // change of order at either pace is noticed.
    EXPECT_EQ(instant.trace, normal.trace);
    EXPECT_EQ(instant.uiCalls, normal.uiCalls);
    EXPECT_EQ(instant.characterCalls, normal.characterCalls);
    EXPECT_EQ(instant.pcsCalls, normal.pcsCalls);
    EXPECT_EQ(normal.characterCalls,
              (std::vector<std::string>{"settleEnemyDeath", "disableTargetMarker", "enableTargetMarker"}));
    EXPECT_EQ(normal.e1Shown, 800);
    EXPECT_EQ(instant.e1Shown, 800);
    // The model of e2 went from 500 to 0 and then to 300 for the revival; the displayed number is
    // expected to stay at the 0 of the killing hit.
    EXPECT_EQ(normal.e2Shown, 0);
    EXPECT_EQ(instant.e2Shown, 0);
    EXPECT_FLOAT_EQ(normal.e2Scale, 1.5f);
    EXPECT_FLOAT_EQ(instant.e2Scale, 1.5f);
    // The label was set to 450 before its fade and has to read 0 again at the end.
    EXPECT_EQ(normal.heroLabel, "0");
    EXPECT_EQ(instant.heroLabel, "0");
    EXPECT_EQ(normal.kills, 0) << "the rules book kills, no pace of the views";
    EXPECT_EQ(instant.kills, 0);
    // The same presentation draws, none from the rules' stream, and no display time.
    EXPECT_EQ(normal.ruleDraws, 0u);
    EXPECT_EQ(instant.ruleDraws, 0u);
    EXPECT_GT(normal.presentationDraws, 0u);
    EXPECT_EQ(instant.presentationDraws, normal.presentationDraws);
    // Both runs include the same 330 fixed steps of 0.01, or 3.3 seconds, so these cancel out and
    // the gap of over 4 seconds comes from the presentation itself.
    EXPECT_LT(instant.seconds, normal.seconds - 4.0);
}

TEST_F(PresentationPaceTest, WaitsEndAtOnceAndTweensCompleteWithTheirCallbacks) {
    PresentationPace::Scope pace(true);
    EXPECT_FLOAT_EQ(PresentationPace::seconds(0.3f), 0.0f);
    auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
    // The routine has to finish inside startRoutine(), since no step follows before the check.
    auto h = host->startRoutine(PresentationPace::wait(5));
    EXPECT_TRUE(h.isDone()) << "no frame is waited";
    auto* t = GameObject::create("t")->transform();
    int completed = 0;
    // The delay of 1 and the length of 2 are both skipped: x is 4 and the callback has run once
    // when play() returns.
    PresentationPace::play(tween::moveX(t, 4, 2)->setDelay(1)->onComplete([&] { ++completed; }));
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(t->position().x, 4);
    // An endless loop gates nothing and keeps running.
    auto loop = PresentationPace::play(tween::moveY(t, 1, 1)->setLoops(-1));
    EXPECT_TRUE(loop->isActive());
    EXPECT_FALSE(loop->isComplete());
    {
        // An inner scope may switch back to normal; leaving it must restore the outer instant
        // pace, not the default.
        PresentationPace::Scope normal(false);
        EXPECT_FLOAT_EQ(PresentationPace::seconds(0.3f), 0.3f);
    }
    EXPECT_TRUE(PresentationPace::instant());
}

}  // namespace
