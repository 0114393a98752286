#pragma once
// Test kit of the cut-scene player: units whose hits are recorded (and take a chosen
// time), effect routines that record their names, damage records, a probe node kind
// that records when it presents, and graph texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattleBuilder.h"
#include "EngineFixture.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/PCSEnd.h"
#include "battle/cutscene/PCSShowDamage.h"
#include "battle/cutscene/PCSSkillEffectTrigger.h"
#include "battle/cutscene/PCSStart.h"
#include "battle/cutscene/PCSTreeContainer.h"
#include "battle/cutscene/PCSTreeHelper.h"
#include "battle/cutscene/PCSTreeLoader.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/CharacterController.h"
#include "battle/view/Enemy.h"
#include "battle/view/Hero.h"
#include "battle/view/PresentationPace.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace cskit {

using Trace = std::shared_ptr<std::vector<std::string>>;

inline std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Records its name (and waits `seconds` at the normal pace).
inline engine::Routine markRoutine(Trace t, std::string what, float seconds) {
    t->push_back(what);
    const float s = PresentationPace::seconds(seconds);
    if (s > 0) {
        engine::WaitForSeconds w(s);
        co_await w;
    }
}
inline OneShotRoutine mark(Trace t, const std::string& what, float seconds = 0) {
    return OneShotRoutine(markRoutine(std::move(t), what, seconds));
}
inline OneShotRoutine::SharedList marks(Trace t, const std::vector<std::string>& names, float seconds = 0) {
    auto l = std::make_shared<OneShotRoutine::List>();
    for (const auto& n : names) l->push_back(mark(t, n, seconds));
    return l;
}

// A unit view whose hit records "hit <name> <value>[ first][ last]" between its before
// and after routines and lasts `hitSeconds` at the normal pace.
template <typename Base>
class RecordingUnit : public Base {
public:
    Trace trace;
    float hitSeconds = 0;
    engine::Routine damaged(BattleUnit*, std::shared_ptr<InGameAttackData>, int damageValue, bool isFirstHit,
                            bool isLastHit, RoutineHelper::RoutineList before,
                            RoutineHelper::RoutineList after) override {
        return hit(engine::Ref<RecordingUnit>(this), damageValue, isFirstHit, isLastHit, std::move(before),
                   std::move(after));
    }

private:
    static engine::Routine hit(engine::Ref<RecordingUnit> self, int value, bool first, bool last,
                               RoutineHelper::RoutineList before, RoutineHelper::RoutineList after) {
        if (!self) co_return;
        Trace t = self->trace;
        const std::string name = self->gameObject()->name();
        if (first && before)
            for (auto& r : *before) co_await std::move(r);
        t->push_back("hit " + name + " " + std::to_string(value) + (first ? " first" : "") + (last ? " last" : ""));
        const float s = PresentationPace::seconds(self ? self->hitSeconds : 0);
        if (s > 0) {
            engine::WaitForSeconds w(s);
            co_await w;
        }
        if (last && after)
            for (auto& r : *after) co_await std::move(r);
    }
};
using RecUnit = RecordingUnit<BattleUnit>;
using RecHero = RecordingUnit<Hero>;
using RecEnemy = RecordingUnit<Enemy>;

// Records "present <id> at <time>" and the copy it presents, then finishes. Its copies
// are kept for the test's length, so each has its own address.
class TestProbe : public PCSBase {
public:
    static inline Trace trace;
    static inline std::vector<const PCSBase*> presented;
    static inline std::vector<std::shared_ptr<PCSBase>> copies;
    TestProbe() = default;
    void onPresent() override {
        logPresent();
        if (trace) trace->push_back("present " + std::to_string(psc_id) + " at " + fmt(engine::Time::time()));
        presented.push_back(this);
        onFinished();
    }
    void onFinished() override {
        logFinished();
        PCSBase::onFinished();
    }
    std::string className() const override { return "TestProbe"; }
    std::shared_ptr<PCSBase> clone() const override { return kept(cloneAs(*this)); }

protected:
    static std::shared_ptr<PCSBase> kept(std::shared_ptr<PCSBase> copy) {
        copies.push_back(copy);
        return copy;
    }
};
// A listener: skipped over when a node's link to the start is followed.
class TestListener : public TestProbe {
public:
    std::string className() const override { return "TestListener"; }
    std::shared_ptr<PCSBase> clone() const override { return kept(cloneAs(*this)); }
    bool isAnimationEventListener() const override { return true; }
};
// Stands for the skill cut-in node, which the player knows by its class name.
class TestSkillMovie : public TestProbe {
public:
    std::string className() const override { return "PCSSkillMovie"; }
    std::shared_ptr<PCSBase> clone() const override { return kept(cloneAs(*this)); }
};

inline std::shared_ptr<PCSTree> tree(const std::string& text, const std::string& name = "test_tree") {
    std::string error;
    auto t = PCSTreeLoader::parse(text, name, &error);
    EXPECT_TRUE(t) << error;
    return t;
}

// The character views as the player meets them: spawn points set by the test, and each
// skill-sound call recorded instead of played.
class RecordingCharacters : public CharacterController {
public:
    engine::Vector3 getSpawnPosition(bool forHero, InGame_Character::General_Pos pos) override {
        auto it = spawnPositions.find({forHero, static_cast<int>(pos)});
        return it == spawnPositions.end() ? engine::Vector3(0, 0, 0) : it->second;
    }
    void playActiveSkillSFX(Hero* hero) override { activeSkillSFXPlayed.push_back(hero); }
    std::map<std::pair<bool, int>, engine::Vector3> spawnPositions;
    std::vector<const Hero*> activeSkillSFXPlayed;
};

class PlayerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        PCSTreeLoader::registerKind("TestProbe", [] { return std::make_shared<TestProbe>(); });
        PCSTreeLoader::registerKind("TestListener", [] { return std::make_shared<TestListener>(); });
        PCSTreeLoader::registerKind("TestSkillMovie", [] { return std::make_shared<TestSkillMovie>(); });
        TestProbe::trace = trace;
        TestProbe::presented.clear();
        characters = engine::GameObject::create("CharacterController")->addComponent<RecordingCharacters>();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        attackerModel = battle->hero(1);
        attackerModel->asset_key = "hero_a";
    }
    void TearDown() override {
        TestProbe::trace = nullptr;
        TestProbe::presented.clear();
        TestProbe::copies.clear();
        PresentationPace::setInstant(false);
        EngineTest::TearDown();
    }

    template <typename U = RecUnit>
    U* unit(const std::string& name, InGame_Character* model) {
        auto* go = engine::GameObject::create(name);
        auto* pcs = go->addComponent<PCSController>();
        auto* u = go->addComponent<U>();
        u->trace = trace;
        u->_2dTrans = engine::Ref<engine::Transform>(engine::GameObject::create(name + "_2d", go->transform())->transform());
        pcs->init(u, model);
        return u;
    }
    RecUnit* attacker() {
        if (!attacker_) attacker_ = unit("attacker", attackerModel.get());
        return attacker_;
    }
    std::shared_ptr<InGame_Enemy> enemyModel(int position) { return battle->enemy(2001, position); }

    // One record: the attacker's hits of the given values on the targets, with a before
    // and an after routine per target ("before <id> <n>", "after <id> <n>", n the place).
    std::shared_ptr<MakeDamageData> record(int id, const std::vector<std::pair<std::shared_ptr<InGame_Character>, int>>& hits,
                                           bool critical = false) {
        auto details = std::make_shared<InGameAttackData::DetailDict>();
        auto r = std::make_shared<MakeDamageData>();
        r->skill_id = id;
        r->beforeAtk_skillEffectDict = std::make_shared<MakeDamageData::RoutineDict>();
        r->afterAtk_skillEffectDict = std::make_shared<MakeDamageData::RoutineDict>();
        int n = 0;
        for (const auto& [target, value] : hits) {
            auto d = std::make_shared<InGameAttackData::AttackDetail>();
            d->attackValue = value;
            d->isCritical = critical;
            (*details)[target] = d;
            const std::string sig = InGame_Character::getAttacker_Taget_Signature(attackerModel.get(), target.get());
            (*r->beforeAtk_skillEffectDict)[sig] = marks(trace, {"before " + std::to_string(id) + " " + std::to_string(n)});
            (*r->afterAtk_skillEffectDict)[sig] = marks(trace, {"after " + std::to_string(id) + " " + std::to_string(n)});
            ++n;
        }
        r->inGameAttackData = InGameAttackData::createActiveSkillAttackData(attackerModel, attackerModel->element, details);
        return r;
    }
    // Every record's targets to their views, under the record's id.
    std::shared_ptr<PCSController::AllTargetDict> targetsOf(
        const PCSController::DamageDataList& records,
        const std::map<const InGame_Character*, BattleUnit*>& views) {
        auto out = std::make_shared<PCSController::AllTargetDict>();
        for (const auto& r : records) {
            auto& lookup = (*out)[r->skill_id];
            if (!lookup) lookup = std::make_shared<PCSController::TargetLookup>();
            for (const auto& [model, detail] : *r->inGameAttackData->attackDetailDict) {
                auto it = views.find(model.get());
                if (it != views.end()) (*lookup)[model] = engine::Ref<BattleUnit>(it->second);
            }
        }
        return out;
    }

    // Callbacks that record "target <name>" and "finish".
    PCSController::UnitCallback onFinish() {
        return [this](BattleUnit* u) {
            trace->push_back("finish");
            finishedBy = u;
            ++finishes;
        };
    }
    PCSController::UnitCallback onTarget() {
        return [this](BattleUnit* u) { trace->push_back("target " + (u ? u->gameObject()->name() : std::string("none"))); };
    }

    Trace trace = std::make_shared<std::vector<std::string>>();
    RecordingCharacters* characters = nullptr;
    std::unique_ptr<qbtest::BattleBuilder> battle;
    std::shared_ptr<InGame_Hero> attackerModel;
    RecUnit* attacker_ = nullptr;
    BattleUnit* finishedBy = nullptr;
    int finishes = 0;
};

}  // namespace cskit
