/*
 * Drives heroes through hand-stepped time and checks the label's text, scale, height and alpha at
 * chosen moments, then its end state at the instant pace, the virtual update and the active skill.
 * Each test builds its views through the fixture and moves time with step(), so expected numbers
 * follow from the elapsed share of a tween: 0.2 s of a 0.3 s count to 300 shows 200. Steps meant
 * to pass a tween's end usually run a little over, so that summed float steps cannot fall just
 * short.
 */
#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/ViewTestKit.h"
#include "platform/tween/Tweens.h"

using namespace viewkit;

namespace {

// Gives each test its own battle data under the test's temp directory.
class HeroViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
    }
    // Runs init to its end, so the label already exists when the hero is returned. The position
    // must be set before init, which reads it to place the label.
    Hero* spawn(InGame_Character::Hero_Pos pos = InGame_Character::Hero_Pos::Leader) {
        auto h = battle->hero(1);
        h->pos = pos;
        h->asset_key = "hero_a";
        Hero* v = unit<Hero>("hero");
        EXPECT_TRUE(run(v->init(h, panel, Vector3(0, -0.5f, 0))));
        return v;
    }
    std::unique_ptr<qbtest::BattleBuilder> battle;
};

TEST_F(HeroViewTest, LabelStartsHiddenAtZeroAndTheFriendStandsFiftyToTheRight) {
    Hero* leader = spawn();
    Hero* friendHero = spawn(InGame_Character::Hero_Pos::Friend);
    ASSERT_TRUE(leader->_atkValueLabelContainer);
    EXPECT_FALSE(leader->_atkValueLabelContainer->gameObject()->activeSelf());
    EXPECT_EQ(leader->_atkValueLabel->text(), "0");
    EXPECT_EQ(leader->_atkValueLabelContainer->transform()->localPosition(), Vector3(0, 300, 0));
    // The 50 is in x alone; height and depth match the leader's.
    EXPECT_EQ(friendHero->_atkValueLabelContainer->transform()->localPosition(), Vector3(50, 300, 0));
    // The stored height is the spawn height, taken before any pop.
    EXPECT_FLOAT_EQ(leader->_atkValueLabelContainer_orignY, 300);
    // Coloured like a fire damage number.
    EXPECT_EQ(leader->_atkValueLabel->gradientBottom, engine::colors::fromBytes(255, 124, 106));
}

TEST_F(HeroViewTest, ASecondUpdateCountsOnFromThePartialNumber) {
    Hero* v = spawn();
    auto* box = v->_atkValueLabelContainer.get();
    v->updateAttackValueLabel(300);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    step(20, 0.01f);  // 0.2 s of the 0.3 s count
    EXPECT_EQ(v->_atkValueLabel->text(), "200");
    EXPECT_GT(box->transform()->localScale().x, 1.0f) << "the pop's second half is running";
    // The new count starts from the partial 200, not from 0 or from the 300 it was heading for.
    v->updateAttackValueLabel(600);
    // The first pop's second halves jumped to their ends.
    EXPECT_NEAR(box->transform()->localScale().x, 1.0f, 1e-5);
    // 20 below the spawn height of 300, where the first pop would have come to rest.
    EXPECT_NEAR(box->transform()->localPosition().y, 280, 1e-4);
    // Half of the second count: 200 + (600 - 200) / 2 = 400. The pop's first half lasts the same
    // 0.15 s, so scale and height stand at their peaks, 1.3 and 320.
    step(15, 0.01f);
    EXPECT_EQ(v->_atkValueLabel->text(), "400");
    EXPECT_NEAR(box->transform()->localScale().x, 1.3f, 1e-4);
    EXPECT_NEAR(box->transform()->localPosition().y, 320, 1e-3);
    // One step more than the 0.15 s that remain, so that both the count and the second half are
    // over.
    step(16, 0.01f);
    EXPECT_EQ(v->_atkValueLabel->text(), "600");
    EXPECT_NEAR(box->transform()->localScale().x, 1.0f, 1e-5);
    EXPECT_NEAR(box->transform()->localPosition().y, 280, 1e-3) << "a pop rests 20 below its start";
}

TEST_F(HeroViewTest, TheValueAlreadyShownOnlyShowsTheLabel) {
    Hero* v = spawn();
    // The fresh label already reads "0", so the update shows it and returns before building a
    // count or a pop.
    v->updateAttackValueLabel(0);
    EXPECT_TRUE(v->_atkValueLabelContainer->gameObject()->activeSelf());
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(v->_atkValueLabel.get())));
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(v->_atkValueLabelContainer->transform())));
}

TEST_F(HeroViewTest, FadeOutReturnsItsLengthAndResetsTheLabel) {
    Hero* v = spawn();
    // The length comes back even though nothing is visible, and the fade still runs to its reset.
    EXPECT_FLOAT_EQ(v->fadeOutAttackValueLabel(), 0.2f);  // on a hidden label
    step(25, 0.01f);
    EXPECT_FALSE(v->_atkValueLabelContainer->gameObject()->activeSelf());
    EXPECT_EQ(v->_atkValueLabel->text(), "0");
    v->updateAttackValueLabel(120);
    // Longer than the 0.3 s that the count and both pop halves take, so the fade starts from a
    // label at rest.
    step(40, 0.01f);
    EXPECT_EQ(v->_atkValueLabel->text(), "120");
    EXPECT_FLOAT_EQ(v->fadeOutAttackValueLabel(), 0.2f);
    step(10, 0.01f);
    // Half of the 0.2 s fade, so half of the alpha is left.
    EXPECT_NEAR(v->_atkValueLabelContainer->alpha(), 0.5f, 1e-4);
    step(11, 0.01f);
    EXPECT_FALSE(v->_atkValueLabelContainer->gameObject()->activeSelf());
    EXPECT_EQ(v->_atkValueLabel->text(), "0");
    // The reset restores full alpha on the hidden label, ready for the next update.
    EXPECT_FLOAT_EQ(v->_atkValueLabelContainer->alpha(), 1.0f);
}

TEST_F(HeroViewTest, AFadeDuringACountLeavesTheLabelAtZero) {
    Hero* v = spawn();
    v->updateAttackValueLabel(300);
    step(10, 0.01f);
    // The fade starts 0.1 s into the count, so both are due to end about 0.3 s after the update.
    // The reset has to win over the count's last write.
    v->fadeOutAttackValueLabel();
    step(40, 0.01f);  // past the count's end
    EXPECT_EQ(v->_atkValueLabel->text(), "0");
    v->updateAttackValueLabel(90);
    step(10, 0.01f);
    // A third of the 0.3 s count to 90. A leftover 300 in the text would have given another
    // number.
    EXPECT_EQ(v->_atkValueLabel->text(), "30") << "the next count starts from 0";
}

// At the instant pace the label's count and pop end where the normal pace's tweens end them,
// from any state an earlier update or fade left running.
TEST_F(HeroViewTest, AtTheInstantPaceTheLabelEndsWhereTheNormalPacesTweensEndIt) {
    struct Case {
        const char* name;
        std::vector<int> before;  // updates at the normal pace (-1: a fade), 0.2 s apart
        int value;                // the update under test (-1: a fade)
        bool atOnce;              // nothing started before outlives it: its end shows at once
    };
    // The rows differ in what is still running when the tested call comes. After 0.2 s an update
    // to 300 shows 200, so asking for 300 again is a real count and not the early return. For 900
    // then 950, the second count starts at 600 and stands near 833 when 15 arrives.
    const Case cases[] = {
        {"fresh", {}, 420, true},
        {"the value the count is heading for", {300}, 300, true},
        {"mid-pop", {300}, 600, true},
        {"mid-count to a smaller number", {900, 950}, 15, true},
        {"after a fade", {300, -1}, 77, false},
        {"a fade mid-pop", {300}, -1, false},
        {"a fade after a fade", {300, -1}, -1, false},
    };
    // What both paces have to agree on, plus whether a tween is still running.
    struct End {
        std::string text;
        Vector3 scale, position;
        float alpha;
        bool shown, tweening;
    };
    for (const Case& c : cases) {
        // Spawns a new hero for each run, so the normal and instant runs go through the same
        // history from the same start. atOnce, when given, receives the state before time moves
        // on.
        auto play = [&](bool instant, End* atOnce) {
            Hero* v = spawn();
            auto* box = v->_atkValueLabelContainer.get();
            // Checks three ids for running tweens: the label's for the count, the widget's for the
            // pop's second halves, and the transform's.
            auto end = [v, box] {
                return End{v->_atkValueLabel->text(),
                           box->transform()->localScale(),
                           box->transform()->localPosition(),
                           box->alpha(),
                           box->gameObject()->activeSelf(),
                           tween::Tweens::isTweening(tween::TweenId(v->_atkValueLabel.get())) ||
                               tween::Tweens::isTweening(tween::TweenId(box)) ||
                               tween::Tweens::isTweening(tween::TweenId(box->transform()))};
            };
            auto act = [v](int value) {
                if (value < 0)
                    v->fadeOutAttackValueLabel();
                else
                    v->updateAttackValueLabel(value);
            };
            for (int value : c.before) {
                act(value);
                step(20, 0.01f);
            }
            {
                // Just the call under test runs inside this scope. The updates before it are
                // played outside, so it meets tweens that are really half done.
                PresentationPace::Scope pace(instant);
                act(c.value);
            }
            if (atOnce) *atOnce = end();
            // 0.6 s, twice the length of a whole count or pop.
            step(60, 0.01f);  // past every tween's end
            return end();
        };
        End atOnce;
        // The normal run comes first, as the instant run is compared with it.
        const End normal = play(false, nullptr);
        const End instant = play(true, &atOnce);
        auto expectEndsAsNormal = [&](const End& e, const char* pace) {
            EXPECT_EQ(e.text, normal.text) << c.name << ", " << pace;
            // Compared with EXPECT_EQ and no tolerance, which is why the instant path repeats the
            // tweens' own end arithmetic.
            EXPECT_EQ(e.scale, normal.scale) << c.name << ", " << pace;
            EXPECT_EQ(e.position, normal.position) << c.name << ", " << pace;
            EXPECT_EQ(e.alpha, normal.alpha) << c.name << ", " << pace;
            EXPECT_EQ(e.shown, normal.shown) << c.name << ", " << pace;
            EXPECT_FALSE(e.tweening) << c.name << ", " << pace;
        };
        EXPECT_FALSE(normal.tweening) << c.name;
        expectEndsAsNormal(instant, "instant");
        // Skipped where something earlier may go on after the call. An instant fade in mid-pop,
        // for one, resets the label but leaves the pop's second halves to settle by themselves.
        if (c.atOnce) expectEndsAsNormal(atOnce, "at once");
    }
}

// The tutorial's hero view replaces the label update; callers reach it virtually.
struct TutoHero : Hero {
    std::vector<int> values;
    // Records the value and touches no label, so it works on a hero that was never given to init.
    void updateAttackValueLabel(int v) override { values.push_back(v); }
};

TEST_F(HeroViewTest, UpdateAttackValueLabelDispatchesVirtually) {
    TutoHero* v = unit<TutoHero>("tuto");
    // The call goes through a Hero pointer. If the method were not virtual, the base version would
    // find no label and return, leaving the list empty.
    Hero* asHero = v;
    asHero->updateAttackValueLabel(42);
    EXPECT_EQ(v->values, std::vector<int>{42});
}

TEST_F(HeroViewTest, ActiveSkillRunsTheSkillTreeAndReportsBack) {
    Hero* v = spawn();
    auto enemy = battle->enemy(2001, 1);
    Enemy* ev = unit<Enemy>("enemy");
    enemy->asset_key = "enemy_a";
    enemy->setMaxHp(5000);
    enemy->setCurrentHp(5000);
    ASSERT_TRUE(run(ev->init(enemy, panel, Vector3(0, -0.5f, 5))));
    // The shown HP takes 0.2 s to count up, and a hit is clamped to the shown maximum, so it has
    // to reach 5000 before the skill runs.
    step(30, 0.01f);  // the container has counted up to the enemy's HP
    auto details = std::make_shared<InGameAttackData::DetailDict>();
    auto d = std::make_shared<InGameAttackData::AttackDetail>();
    d->attackValue = 900;
    (*details)[enemy] = d;
    auto record = std::make_shared<MakeDamageData>();
    record->skill_id = 1;
    record->inGameAttackData = InGameAttackData::createActiveSkillAttackData(v->_character, Element(Element::Type::Fire), details);
    // Holds the caster as well as the enemy, keyed by raw character pointers, while the attack
    // details are keyed by the shared pointer.
    auto targets = std::make_shared<PCSController::TargetDict>();
    (*targets)[enemy.get()] = engine::Ref<BattleUnit>(ev);
    (*targets)[v->_character.get()] = engine::Ref<BattleUnit>(v);
    std::vector<std::string> log;
    // The callbacks capture locals by reference, so they have to fire before the test returns; the
    // steps below give them the time.
    v->runActiveSkill(targets, {record}, nullptr, [&](BattleUnit* u) { log.push_back(u == v ? "done" : "?"); },
                      [&](BattleUnit* u) { log.push_back(u == ev ? "target" : "?"); });
    // Already set when runActiveSkill returns, before time moves.
    EXPECT_TRUE(v->pcsController()->lastWasActiveSkill);
    step(30, 0.01f);
    // The order matters: the target reports its damage before the hero reports the skill done.
    EXPECT_EQ(log, (std::vector<std::string>{"target", "done"}));
    // The hit has reached the enemy's shown HP: 5000 - 900 = 4100.
    EXPECT_EQ(ev->getInfoContainer()->d_current_hp, 4100);
}

}  // namespace
