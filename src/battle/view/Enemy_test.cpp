/*
 * Checks the enemy view against the real popup queue and a battle built in a temporary folder.
 * Each test makes an enemy model, spawns its view, changes HP by hand where a death is wanted and
 * then drives the routines, either to their end with run() or in small time slices with step().
 * The expected times come from adding up the waits and tweens in the view's routines. Settled
 * deaths and recorded controller calls show what the view asked of the battle rules and in which
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/cutscene/PCSTreeLoader.h"
#include "BattleBuilder.h"
#include "battle/view/ViewTestKit.h"
#include "foundation/DialogData.h"
#include "platform/gui/UIRoot.h"
#include "ui/DialogPopupController.h"
#include "ui/PopupQueueController.h"
#include "map/BossZone.h"
#include "platform/engine/ObjectPool.h"

using namespace viewkit;

namespace {

// Counts the effects with this id anywhere under the enemy's 2D node, inactive ones included; each
// match adds 1 through the bool.
int effectsNamed(Enemy* v, const std::string& id) {
    int n = 0;
    for (auto* fx : v->_2dTrans->gameObject()->getComponentsInChildren<FXLManager>(true)) n += fx->fxId() == id;
    return n;
}

// Sets up the battle, one hero and the popup queue, and has helpers for enemies, views, markers
// and attack data.
class EnemyViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        hero = battle->hero(1);
        // The story dialogs show on the real popup queue.
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        queue = PopupQueueController::GetInstance();
    }
    PopupQueueController* queue = nullptr;
    // The maximum is fixed at 1000 and hp sets only the current value, so makeEnemy(0) is a dead
    // enemy with a full-sized bar.
    std::shared_ptr<InGame_Enemy> makeEnemy(int hp = 1000, int displaySize = 1, int id = 2001) {
        auto e = battle->enemy(id, 1, Value{{"display_size", displaySize}});
        e->asset_key = "enemy_a";
        e->display_size = displaySize;
        e->setMaxHp(1000);
        e->setCurrentHp(hp);
        return e;
    }
    // Runs init() to its end, so the returned view already has its model and info container.
    Enemy* spawn(const std::shared_ptr<InGame_Enemy>& e) {
        Enemy* v = unit<Enemy>("enemy");
        EXPECT_TRUE(run(v->init(e, panel, Vector3(1, -0.5f, 4))));
        return v;
    }
    // Registers the marker with the character controller, so that a death or a revival of this
    // view reaches it.
    TargetMarker* markerFor(const std::shared_ptr<InGame_Enemy>& e, Enemy* v) {
        auto root = GameObject::create("markers")->transform();
        auto pairs = TargetMarker::initTargetMarkerForAllEnemies({{e, engine::Ref<Enemy>(v)}}, markerTpl, root,
                                                                 [this](TargetMarker* m) { clicked.push_back(m); });
        EXPECT_EQ(pairs.size(), 1u);
        characters->registerTargetMarker(v, pairs[0].marker.get());
        return pairs[0].marker.get();
    }
    // Also installs the state in the game controller, which is where destroy() looks for the
    // current run.
    std::shared_ptr<InGameData> runState(const std::vector<std::shared_ptr<InGame_Enemy>>& enemies) {
        auto run = battle->runState(battle->team({hero}), enemies);
        game->inGameData = run;
        return run;
    }
    // An enemy with no entry in the statistics counts as 0 kills; the lookup adds no entry.
    static int kills(const InGameData& run, int enemyId) {
        auto it = run.statistics->enemy_kill.find(enemyId);
        return it == run.statistics->enemy_kill.end() ? 0 : it->second;
    }
    // Active skill data is not of the Normal type, so a deadly last hit with it ends in destroy()
    // inside damaged().
    std::shared_ptr<InGameAttackData> skillHit(const std::shared_ptr<InGame_Enemy>& e, int value) {
        auto details = std::make_shared<InGameAttackData::DetailDict>();
        auto d = std::make_shared<InGameAttackData::AttackDetail>();
        d->attackValue = value;
        (*details)[e] = d;
        return InGameAttackData::createActiveSkillAttackData(hero, hero->element, details);
    }
    std::unique_ptr<qbtest::BattleBuilder> battle;
    std::shared_ptr<InGame_Hero> hero;
    std::vector<TargetMarker*> clicked;
    void escapeThreeTimes();
};

TEST_F(EnemyViewTest, AThreeDivisionBossEscapesTwiceThenIsKilledAndCounted) {
    for (bool instant : {false, true}) {
        SCOPED_TRACE(instant ? "instant pace" : "normal pace");
        // The pace holds until the end of the loop body, so the same three defeats are checked at
        // both speeds.
        PresentationPace::Scope pace(instant);
        // The counter would otherwise carry the first pace's three deaths into the second.
        characters->settledDeaths = 0;
        escapeThreeTimes();
    }
}

void EnemyViewTest::escapeThreeTimes() {
    auto boss = makeEnemy(1000, 2);
    boss->isBoss = true;
    auto run = runState({boss});
    auto zone = std::make_shared<BossZone>();
    // Three divisions: defeats 0 and 1 leave HP divisions over and end in an escape, defeat 2 is
    // the final one.
    zone->bossHpDivideList = {0.3f, 0.3f, 0.4f};
    run->currentBossZone = zone;
    for (int defeat = 0; defeat < 3; ++defeat) {
        boss->setCurrentHp(1000);
        // Each defeat gets a new view, because an escaped one has walked off, faded and keeps its
        // death flags.
        Enemy* v = spawn(boss);
        TargetMarker* marker = markerFor(boss, v);
        boss->setCurrentHp(0);
        const Vector3 before = v->transform()->position();
        ASSERT_TRUE(run->statistics);
        ASSERT_TRUE(this->run(v->destroy()));
        // After an escape destroy() ends while the last 0.1 s of the walk and the 0.2 s fade are
        // still running. These 0.3 s let both finish before positions and alpha are compared.
        step(30, 0.01f);
        const bool last = defeat == 2;
        EXPECT_EQ(kills(*run, boss->enemy_id), 0) << defeat << ": the rules book deaths, the view books none";
        EXPECT_FALSE(marker->touchActive());
        if (last) {
            // The final defeat takes the shrink branch, so the node's scale ends at 0.
            EXPECT_NEAR(v->_2dTrans->localScale().x, 0, 1e-6);
        } else {
            // Walked 3 away from the heroes, turned away, faded; not shrunk.
            EXPECT_NEAR(v->transform()->position().z - before.z, 3, 1e-4);
            // 1.5 is the factor of display size 2, so the node kept its size. The model's x is
            // positive because the escape changed the sign that set-up had made negative.
            EXPECT_NEAR(v->_2dTrans->localScale().y, 1.5f, 1e-5);
            EXPECT_GT(v->_skeletonObj->transform()->localScale().x, 0);
            EXPECT_NEAR(v->_skeletonObj->skeleton().alpha(), 0, 1e-5);
            auto* entry = v->_skeletonObj->state().getCurrent(0).get();
            ASSERT_NE(entry, nullptr);
        }
        // Raised by hand after each round, since the view does not count defeats. It stands at 0,
        // 1 and 2 when the three deaths are settled, which makes the third the last.
        zone->bossGetKilledCount++;  // the battle rules count the defeat
    }
    EXPECT_EQ(characters->settledDeaths, 3);
}

TEST_F(EnemyViewTest, BossKilledDialogHoldsTheDeathUntilItClosesAndNeverShowsInAutoMode) {
    for (bool autoMode : {false, true}) {
        // The same recorder serves both rounds, so the calls of the first must not be seen in the
        // second.
        characters->viewCalls.clear();
        auto boss = makeEnemy(1000, 1);
        boss->isBoss = true;
        auto run = runState({boss});
        run->autoMode = autoMode;
        auto zone = std::make_shared<BossZone>();
        zone->fightingWithBoss = true;
        zone->bossHpDivideList = {1.0f};
        zone->bossKilled_DialogDataList = BossZone::DialogList{std::make_shared<DialogData>()};
        run->currentBossZone = zone;
        Enemy* v = spawn(boss);
        boss->setCurrentHp(0);
        // The routine runs on a host here, so the test can look at it between time steps instead
        // of only at its end.
        auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
        auto h = host->startRoutine(v->destroy());
        if (autoMode) {
            EXPECT_TRUE(characters->viewCalls.empty() || characters->viewCalls[0] != "showBossKilledDialog");
            // Without the dialog the death takes 0.8 s of pause and 0.2 s of shrinking; 110 steps
            // make 1.1 s.
            step(110, 0.01f);
            EXPECT_TRUE(h.isDone());
            continue;
        }
        // No time has passed yet: the dialog is requested before the routine's first wait.
        ASSERT_EQ(characters->viewCalls, std::vector<std::string>{"showBossKilledDialog"});
        auto* dialog = dynamic_cast<DialogPopupController*>(queue->getCurrentPopup());
        ASSERT_TRUE(dialog) << "the story dialog is up";
        step(500, 0.01f);  // 5 s: still waiting for the dialog
        EXPECT_FALSE(h.isDone());
        // Settlement comes after the dialog, so nothing is booked while it is open.
        EXPECT_EQ(characters->settledDeaths, 0);
        dialog->onSkipBtnClick();  // the player closes it
        step(30, 0.01f);
        // 1.9 s in total against the 1.5 s needed at most: 0.5 + 0.8 + 0.2.
        step(160, 0.01f);  // the next test of the flag (0.5 s at most), 0.8 s, the shrink
        EXPECT_TRUE(h.isDone());
        EXPECT_EQ(characters->settledDeaths, 1);
        EXPECT_EQ(kills(*run, boss->enemy_id), 0) << "the rules book the kill, not the view";
    }
}

TEST_F(EnemyViewTest, ABossKilledDialogThatNeverClosesTimesOutAfter300Seconds) {
    auto boss = makeEnemy(1000, 1);
    boss->isBoss = true;
    auto run = runState({boss});
    auto zone = std::make_shared<BossZone>();
    zone->fightingWithBoss = true;
    zone->bossHpDivideList = {1.0f};
    zone->bossKilled_DialogDataList = BossZone::DialogList{std::make_shared<DialogData>()};
    run->currentBossZone = zone;
    Enemy* v = spawn(boss);
    boss->setCurrentHp(0);
    int closed = 0;
    // Counts how often the time-out closes the dialog.
    RoutineHelper::closeDialogHook = [&] { ++closed; };
    auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
    auto h = host->startRoutine(v->destroy());
    // Steps of one second: at 299 s the wait is still on. Three more reach the 300 s limit and
    // leave room for the 0.8 s pause and the 0.2 s shrink.
    step(299, 1.0f);
    EXPECT_FALSE(h.isDone());
    step(3, 1.0f);
    EXPECT_TRUE(h.isDone());
    EXPECT_TRUE(logs.contains("WaitForFlagUp Timed out"));
    EXPECT_EQ(closed, 1);
    // The hook refers to a local variable of this test, so it must not stay set after the test
    // returns.
    RoutineHelper::closeDialogHook = nullptr;
}

TEST_F(EnemyViewTest, ARevivedEnemyDyingAgainIsNotCountedAndADeathIsSettledOnce) {
    auto e = makeEnemy(0, 1);
    auto run = runState({e});
    // HP is raised before the spawn, because init() gives an enemy at 0 HP a zero scale.
    e->setCurrentHp(1000);
    Enemy* v = spawn(e);
    e->setCurrentHp(0);
    // An empty callback is allowed; tryDestroy() tests it before calling.
    ASSERT_TRUE(this->run(v->tryDestroy(nullptr)));
    EXPECT_EQ(kills(*run, e->enemy_id), 0);  // booked by the rules, never by the view
    // Reached again for the same death (skill damage, then the normal attacks' check).
    ASSERT_TRUE(this->run(v->destroy()));
    // The second destroy() found the death already done and returned at once, so the count stays
    // at 1.
    EXPECT_EQ(characters->settledDeaths, 1);
    EXPECT_EQ(kills(*run, e->enemy_id), 0);  // booked by the rules, never by the view

    e->revived = true;
    e->setCurrentHp(500);
    // Revival clears the death flags, which is why the next destroy() settles again and the count
    // reaches 2.
    ASSERT_TRUE(this->run(v->revival()));
    EXPECT_FALSE(v->deathSettled());
    e->setCurrentHp(0);
    ASSERT_TRUE(this->run(v->destroy()));
    EXPECT_EQ(characters->settledDeaths, 2);
    EXPECT_EQ(kills(*run, e->enemy_id), 0);  // booked by the rules, never by the view
    EXPECT_NEAR(v->_2dTrans->localScale().x, 0, 1e-6);
}

TEST_F(EnemyViewTest, AttackBeforeDeathAtZeroStaysAndTryDestroyCallsBackOnce) {
    auto e = makeEnemy(1000, 1);
    runState({e});
    Enemy* v = spawn(e);
    e->setCurrentHp(0);
    e->isAttackBeforeDeath = true;
    // A deadly last hit of a skill would end in destroy(), but isAttackBeforeDeath holds it back.
    // tryDestroy() below is held back the same way and still calls back.
    ASSERT_TRUE(run(v->damaged(nullptr, skillHit(e, 1000), -1000, true, true, nullptr, nullptr)));
    int calls = 0;
    ASSERT_TRUE(run(v->tryDestroy([&] { ++calls; })));
    step(10, 0.01f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(characters->settledDeaths, 0);
    // The absolute value is compared because a model facing the heroes has a negative x.
    EXPECT_NEAR(std::fabs(v->_2dTrans->localScale().x), 1, 1e-6);
}

// Three enemies at 0 HP take one hit each: the last hit of a skill, the last hit of a normal
// attack, and a skill hit with more to follow. Only the first dies inside damaged().
TEST_F(EnemyViewTest, SkillDeathsEndInDamagedNormalDeathsWaitForTryDestroy) {
    auto a = makeEnemy(1000), b = makeEnemy(1000);
    runState({a, b});
    Enemy* va = spawn(a);
    Enemy* vb = spawn(b);
    a->setCurrentHp(0);
    b->setCurrentHp(0);
    ASSERT_TRUE(run(va->damaged(nullptr, skillHit(a, 1000), -1000, true, true, nullptr, nullptr)));
    EXPECT_TRUE(va->deathSettled());
    auto normal = InGameAttackData::createNormalAttackData(hero, b, 1000, false, false, false, false);
    ASSERT_TRUE(run(vb->damaged(nullptr, normal, -1000, true, true, nullptr, nullptr)));
    EXPECT_FALSE(vb->deathSettled());
    EXPECT_NEAR(std::fabs(vb->_2dTrans->localScale().x), 1, 1e-6);
    // A skill hit that is not the last one leaves the death for later too.
    auto c = makeEnemy(1000);
    Enemy* vc = spawn(c);
    c->setCurrentHp(0);
    ASSERT_TRUE(run(vc->damaged(nullptr, skillHit(c, 1000), -1000, true, false, nullptr, nullptr)));
    EXPECT_FALSE(vc->deathSettled());
    int calls = 0;
    // The normal attack's death was left open, so this call is the one that settles it.
    ASSERT_TRUE(run(vb->tryDestroy([&] { ++calls; })));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(vb->deathSettled());
}

// HP is never lowered here. The view logs an error and yet shrinks the enemy, so the call is not
// ignored.
TEST_F(EnemyViewTest, DestroyOnALivingEnemyLogsAndStillPlaysTheDeath) {
    auto e = makeEnemy(1000);
    runState({e});
    Enemy* v = spawn(e);
    ASSERT_TRUE(run(v->destroy()));
    EXPECT_TRUE(logs.contains("Destroying Enemy Bug Enemy is not dead: id:2001 enemy_current_hp:1000",
                              engine::LogLevel::Error));
    EXPECT_NEAR(v->_2dTrans->localScale().x, 0, 1e-6);
}

TEST_F(EnemyViewTest, RevivalGrowsToTheSizeFactorOfItsDisplaySize) {
    // Size 5 has no factor of its own and stands for the values that fall through to the large
    // one.
    for (auto [size, expected] : std::vector<std::pair<int, float>>{{1, 1}, {2, 1.5f}, {3, 2}, {5, 2}}) {
        auto e = makeEnemy(1000, size);
        runState({e});
        Enemy* v = spawn(e);
        e->setCurrentHp(0);
        ASSERT_TRUE(run(v->destroy()));
        // The growth has to start from 0 for the halfway check below to mean anything.
        ASSERT_NEAR(v->_2dTrans->localScale().x, 0, 1e-6);
        auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
        auto h = host->startRoutine(v->revival());
        // Half of the 0.2 s growth. A cubic start gives 0.5 * 0.5 * 0.5 = 0.125 of the way, so
        // size 3 stands near 0.25 of its final 2, well below half.
        step(10, 0.01f);
        EXPECT_GT(v->_2dTrans->localScale().y, 0);
        EXPECT_LT(v->_2dTrans->localScale().y, expected * 0.5f) << "InCubic starts slowly";
        // 21 steps make 0.21 s, just past the end of the growth.
        step(11, 0.01f);
        EXPECT_TRUE(h.isDone());
        EXPECT_NEAR(v->_2dTrans->localScale().y, expected, 1e-5) << size;
        // Here the 2D node is the model itself, so the node's own x carries the facing; growing to
        // a positive x would turn the enemy round.
        EXPECT_NEAR(v->_2dTrans->localScale().x, -expected, 1e-5) << "still facing the heroes";
        EXPECT_NE(effectsNamed(v, "GFX0224"), 0);
        EXPECT_NEAR(v->_2dTrans->localScale().z, expected, 1e-5) << size;
    }
}

TEST_F(EnemyViewTest, ARestoredEnemyAtZeroShowsNoModel) {
    auto e = makeEnemy(0, 2);
    Enemy* v = spawn(e);
    EXPECT_EQ(v->_2dTrans->localScale(), Vector3(0, 0, 0));
    // One HP is the lowest value that still shows the model, as the view tests for less than 1.
    auto alive = makeEnemy(1, 2);
    EXPECT_NEAR(spawn(alive)->_2dTrans->localScale().y, 1.5f, 1e-6);
}

TEST_F(EnemyViewTest, MarkerTouchAreaIsTheFlooredModelSizeOverTheBodyCentre) {
    auto e = makeEnemy();
    Enemy* v = spawn(e);
    TargetMarker* m = markerFor(e, v);
    ASSERT_TRUE(m->touchWidget);
    // Width and height are whole numbers: the model height of 180.2 is cut to 180.
    EXPECT_EQ(m->touchWidget->width(), 120);
    EXPECT_EQ(m->touchWidget->height(), 180);
    // Works from the uncut height: 180.2 * 0.5 - 4 = 86.1.
    const float centre = 180.2f * 0.5f - 4;
    EXPECT_NEAR(m->touchWidget->transform()->localPosition().y, centre, 1e-3);
    auto* box = m->touchWidget->gameObject()->getComponent<engine::BoxCollider>();
    EXPECT_EQ(box->size, Vector3(120, 180, 1));
    ASSERT_NE(m->displayPart(), nullptr);
    // The visible part hangs under the enemy's 2D node, while the touch area follows the unit's
    // transform.
    EXPECT_EQ(m->displayPart()->parent(), v->_2dTrans.get());
    EXPECT_NEAR(m->displayPart()->localPosition().y, centre, 1e-3);
    EXPECT_FALSE(m->displayShown());
    EXPECT_EQ(m->followTarget->target.get(), v->transform());
    m->onTargetMarkerClick();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], m);
}

TEST_F(EnemyViewTest, AReEnabledMarkerStaysInvisibleUntilTargeted) {
    auto e = makeEnemy();
    runState({e});
    Enemy* v = spawn(e);
    TargetMarker* m = markerFor(e, v);
    // Shown on purpose before the death, to prove that a revival does not bring the old display
    // back.
    m->enabledTargetMarkerDisplay(true);
    EXPECT_TRUE(m->displayShown());
    e->setCurrentHp(0);
    ASSERT_TRUE(run(v->destroy()));
    EXPECT_FALSE(m->displayShown());
    EXPECT_FALSE(m->touchActive());
    e->setCurrentHp(300);
    ASSERT_TRUE(run(v->revival()));
    // Revival makes the enemy selectable again, but the marker stays hidden until something
    // targets it.
    EXPECT_TRUE(m->touchActive());
    EXPECT_FALSE(m->displayShown());
    // The order matters: the death is settled before its marker is switched off, and the marker
    // comes back with the revival.
    EXPECT_EQ(characters->viewCalls,
              (std::vector<std::string>{"settleEnemyDeath", "disableTargetMarker", "enableTargetMarker"}));
}

TEST_F(EnemyViewTest, SkillPreambleStagesTheNameAndReturnsTheLabelToThePool) {
    auto e = makeEnemy();
    Enemy* v = spawn(e);
    int ended = 0;
    auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
    host->startRoutine(v->runEnemySkillPreprocess("Ember Rain", [&] { ++ended; }));
    // All three calls are made before the first wait, so they are already recorded without a step.
    ASSERT_EQ(ui->viewCalls.size(), 3u);
    EXPECT_EQ(ui->viewCalls[0].name, "setColorLayerEnabled");
    EXPECT_TRUE(ui->viewCalls[0].flag);
    EXPECT_FLOAT_EQ(ui->viewCalls[0].b, 0.2f);
    EXPECT_EQ(ui->viewCalls[1].name, "cameraZoomTo");
    EXPECT_FLOAT_EQ(ui->viewCalls[1].a, 0.5f);
    EXPECT_FLOAT_EQ(ui->viewCalls[1].b, 0.5f);
    EXPECT_EQ(ui->viewCalls[2].name, "mainCameraFollowTarget");
    EXPECT_EQ(ui->followTarget.get(), v->transform());
    // The name appears after the 0.5 s camera wait, so 0.1 s of its 0.3 s fade has run here.
    step(60, 0.01f);  // 0.6 s: the name fades in
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    std::vector<gui::UILabel*> names;
    // The label comes from a pool and the view hands out no pointer to it, so it is found by its
    // text.
    for (auto* go : engine::findObjectsOfType<gui::UILabel>())
        if (go->text() == "Ember Rain") names.push_back(go);
    ASSERT_EQ(names.size(), 1u);
    gui::UILabel* label = names[0];
    EXPECT_TRUE(pool->isSpawned(label->transform()));
    EXPECT_NEAR(label->transform()->localPosition().y, -200, 1e-4);
    EXPECT_GT(label->alpha(), 0.2f);
    // 60 + 178 steps make 2.38 s, just short of the 2.4 s preamble; three more pass it. The narrow
    // gap catches a wait that was dropped or changed.
    step(178, 0.01f);  // 2.38 s
    EXPECT_EQ(ended, 0);
    step(3, 0.01f);  // 2.41 s
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(pool->isSpawned(label->transform())) << "the name goes back to the UI pool";
    EXPECT_TRUE(ui->colorLayerShown) << "restoring is up to the battle flow";
}

TEST_F(EnemyViewTest, EnemySkillPlaysTheCutSceneAfterThePreamble) {
    auto e = makeEnemy();
    Enemy* v = spawn(e);
    // The smallest cut-scene, a start node leading to an end node: the test is about when it is
    // run, not what it shows.
    auto tree = PCSTreeLoader::parse(R"({"treeHead": 0, "nodes": [{"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSEnd", "psc_id": 1, "parent": 0}]})", "quake_tree");
    ASSERT_TRUE(tree);
    v->runEnemySkill(std::make_shared<PCSController::TargetDict>(), {}, nullptr, nullptr, nullptr, "Quake", tree,
                     "#sfx_quake");
    // The tree is stored at once, but the controller must not run before the preamble is over.
    EXPECT_EQ(v->pcsController()->runCount, 0);
    EXPECT_EQ(v->enemySkillTreeContainer_pcsTreeSkill, tree);
    // 2.45 s, just past the 2.4 s preamble.
    step(245, 0.01f);
    EXPECT_EQ(v->pcsController()->runCount, 1);
    EXPECT_TRUE(v->pcsController()->lastWasActiveSkill);
    EXPECT_EQ(v->pcsController()->lastSound, "#sfx_quake");
}

TEST_F(EnemyViewTest, TutorialHidesTheInfoContainerAndAModelChangeRebuildsIt) {
    auto e = makeEnemy();
    Enemy* v = spawn(e);
    InfoContainer* first = v->getInfoContainer();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->transform()->localPosition().y, 180.2f, 1e-3);
    v->__Tuto__hideInfoContainer();
    EXPECT_FALSE(first->gameObject()->activeSelf());
    // Called through the base type on purpose: if the method stopped being an override, the base
    // version would run and the container would not be rebuilt.
    BattleUnit* asUnit = v;
    ASSERT_TRUE(run(asUnit->setupSkeletonObj("enemy_noground", panel, 3)));  // dispatched to the enemy's
    EXPECT_EQ(v->_displaySize, 3);
    ASSERT_NE(v->getInfoContainer(), nullptr);
    // The container's y scale is 0.5 on a node of scale 2, so the product in the last check is 1.
    EXPECT_NEAR(v->getInfoContainer()->transform()->localPosition().y, 60 * 2, 1e-3);  // over the large model's head
    // The container keeps its template size on a large enemy.
    EXPECT_NEAR(v->getInfoContainer()->transform()->localScale().y * v->_2dTrans->localScale().y, 1, 1e-5);
}

}  // namespace
