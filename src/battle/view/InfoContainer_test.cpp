/*
 * Drives an InfoContainer through its own routines on a clock the tests step by hand, and compares
 * the shown HP, bar fill, countdown, icons and arrow with values worked out beforehand. The
 * fixture keeps one battle per test as a source of enemies, while the widget itself is spawned
 * from the UI pool. Some tests advance time in steps of 0.01 s to look at a value halfway through
 * its tween; others run a routine to its end and then check the result. The damage counter and the
 * element badge are tested here too, on small object trees the tests build themselves.
 */
#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "battle/view/ViewTestKit.h"
#include "battle/view/DamageCounterNode.h"
#include "platform/engine/ObjectPool.h"

using namespace viewkit;

namespace {

class InfoContainerTest : public ViewTest {
protected:
    // The base set-up runs before the battle is made, whose database goes into a db folder under
    // the temporary directory.
    void SetUp() override {
        ViewTest::SetUp();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
    }
    InfoContainer* container() {
        return PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, infoTpl)->gameObject()->getComponent<InfoContainer>();
    }
    // The element and both HP values replace what the builder gave the enemy, so an expectation
    // depends on the arguments alone.
    std::shared_ptr<InGame_Enemy> enemy(int max, int current, Element::Type element = Element::Type::Wood) {
        auto e = battle->enemy(2001, 1);
        e->element = Element(element);
        e->setMaxHp(max);
        e->setCurrentHp(current);
        return e;
    }
    std::unique_ptr<qbtest::BattleBuilder> battle;
};

TEST_F(InfoContainerTest, AFreshContainerCountsUpFromZeroOverAFifthOfASecond) {
    InfoContainer* c = container();
    EXPECT_EQ(c->d_max_hp, 0);
    EXPECT_EQ(c->d_current_hp, 0);
    auto e = enemy(1000, 600);
    e->current_CD = 3;
    c->init(e);
    // Ten steps make 0.1 s, half of the 0.2 s count: 1000 * 0.5 = 500 and 600 * 0.5 = 300. The
    // tolerance of 1 allows for rounding to whole numbers.
    step(10, 0.01f);
    EXPECT_NEAR(c->d_max_hp, 500, 1);
    EXPECT_NEAR(c->d_current_hp, 300, 1);
    // Halfway from 1.0 to 0.6 is 0.8. The counted numbers would give 300 / 500 = 0.6, so the fill
    // has a tween of its own and is not derived from them on the way.
    EXPECT_NEAR(c->hpBar->value(), 0.8f, 1e-3);  // from a full bar towards 0.6
    step(10, 0.01f);
    EXPECT_EQ(c->d_max_hp, 1000);
    EXPECT_EQ(c->d_current_hp, 600);
    EXPECT_NEAR(c->hpBar->value(), 0.6f, 1e-5);
    EXPECT_EQ(c->shownCountDown, 3);
    EXPECT_FALSE(c->selectArrow->gameObject()->activeSelf());
    // Placed at 115 and bobbing 30 down in 0.5 s, then back, hidden or not.
    EXPECT_NEAR(c->selectArrow->transform()->localPosition().y, 115 - 30 * 0.2f / 0.5f, 1e-3);
    // Another 0.5 s brings the clock to 0.7 s, which is 0.2 s into the way back up: 85 + 12 = 97.
    step(50, 0.01f);
    EXPECT_NEAR(c->selectArrow->transform()->localPosition().y, 85 + 30 * 0.2f / 0.5f, 1e-3);
    // One more second is a whole trip down and up, so the height must be 97 again. A bob that ran
    // only once would have come to rest at 115.
    step(100, 0.01f);
    EXPECT_NEAR(c->selectArrow->transform()->localPosition().y, 85 + 30 * 0.2f / 0.5f, 1e-3);
    EXPECT_TRUE(tween::Tweens::isTweening(tween::TweenId(c->selectArrow.get())));
}

// The arrow's bob is endless: it ends with its container, not never.
TEST_F(InfoContainerTest, TheArrowsBobEndsWithItsContainer) {
    InfoContainer* c = container();
    c->init(enemy(1000, 600));
    // The arrow's tween has to be running before the check, or its end would prove nothing.
    step(2, 0.01f);
    expectTweensEndWith(tween::TweenId(c->selectArrow.get()), c->gameObject());
}

TEST_F(InfoContainerTest, ChangesAreClampedToTheShownRange) {
    InfoContainer* c = container();
    c->init(enemy(1000, 980));
    // 0.25 s outlasts the 0.2 s count, so the first change starts from a settled 980.
    step(25, 0.01f);
    struct Case {
        int delta, shown;
    };
    // The cases share one container and each starts from the value the last one left: 980 + 50 is
    // held at 1000, 1000 - 300 gives 700, 700 - 2000 is held at 0, and 0 + 250 gives 250. Their
    // order therefore matters.
    for (auto [delta, shown] : std::vector<Case>{{50, 1000}, {-300, 700}, {-2000, 0}, {250, 250}}) {
        ASSERT_TRUE(run(c->updateHpBarValue(delta)));
        EXPECT_EQ(c->d_current_hp, shown) << delta;
        EXPECT_NEAR(c->hpBar->value(), shown / 1000.0f, 1e-5) << delta;
    }
}

TEST_F(InfoContainerTest, AShownMaximumOfZeroShowsAnEmptyBar) {
    InfoContainer* c = container();
    // With a maximum of 0 the fill would be 0 / 0, so this case pins the result to an empty bar.
    ASSERT_TRUE(run(c->updateHpBarMaxAndCurrent(0, 0)));
    step(5, 0.01f);
    EXPECT_NEAR(c->hpBar->value(), 0.0f, 1e-6);
    // The range is 0 to 0 here, so a gain of 40 is clamped back to 0.
    ASSERT_TRUE(run(c->updateHpBarValue(40)));
    step(5, 0.01f);
    EXPECT_EQ(c->d_current_hp, 0);
    EXPECT_NEAR(c->hpBar->value(), 0.0f, 1e-6);
}

TEST_F(InfoContainerTest, BarSpriteFollowsTheElementAndOthersKeepTheTemplates) {
    const std::vector<std::pair<Element::Type, std::string>> cases = {{Element::Type::Fire, "HpBar002"},
                                                                       {Element::Type::Water, "HpBar005"},
                                                                       {Element::Type::Wood, "HpBar004"},
                                                                       {Element::Type::Thunder, "HpBar003"},
                                                                       {Element::Type::Heart, "HpBar001"},
                                                                       {Element::Type::Chest, "HpBar001"}};
    for (const auto& [element, sprite] : cases) {
        // A new container for each case keeps the sprite set by one element from passing for the
        // result of the next. That matters for the last two, which expect the template's own
        // sprite.
        InfoContainer* c = container();
        c->init(enemy(10, 10, element));
        auto* fg = dynamic_cast<gui::UISprite*>(c->hpBar->foregroundWidget.get());
        EXPECT_EQ(fg->spriteName(), sprite);
    }
}

std::shared_ptr<State> state(State::StateType type, int duration, bool forever = false) {
    auto s = std::make_shared<State>();
    s->stateType = type;
    s->duration = duration;
    s->lastForever = forever;
    return s;
}

// An icon is the first child of its slot. Null stands for an empty slot, which is how the tests
// see that a gap was closed.
UI_StateEffectNode* nodeIn(const engine::Ref<gui::UIWidget>& slot) {
    if (slot->transform()->childCount() == 0) return nullptr;
    return slot->transform()->getChild(0)->gameObject()->getComponent<UI_StateEffectNode>();
}

TEST_F(InfoContainerTest, StateRowKeepsOneIconPerTypeAndClosesGaps) {
    InfoContainer* c = container();
    auto& slots = c->stateEffectNodesContainer;
    // Stun comes first and Poison twice in the input, so the row can match only if the types are
    // sorted and the two poisons merged.
    ASSERT_TRUE(run(c->updateStateUI({state(State::StateType::Stun, 3), state(State::StateType::Poison, 2),
                                      state(State::StateType::Poison, 3)})));
    ASSERT_TRUE(nodeIn(slots[0]) && nodeIn(slots[1]));
    // Types are placed in the enumeration's order: Poison before Stun.
    EXPECT_EQ(nodeIn(slots[0])->stateEffectSprite->spriteName(), "Status003");
    EXPECT_EQ(nodeIn(slots[0])->stateCountDownLabel->text(), "3") << "the longest of the two poisons";
    EXPECT_EQ(nodeIn(slots[1])->stateEffectSprite->spriteName(), "Status004");
    // Kept to tell an icon that was moved from one that was spawned anew with the same sprite.
    UI_StateEffectNode* stun = nodeIn(slots[1]);

    ASSERT_TRUE(run(c->updateStateUI({state(State::StateType::Stun, 2)})));
    EXPECT_EQ(nodeIn(slots[0]), stun) << "the stun icon moves into the first slot";
    EXPECT_EQ(stun->stateCountDownLabel->text(), "2");
    EXPECT_EQ(nodeIn(slots[1]), nullptr);
    // The log line shows that the poison icon went back to the pool and was not just hidden.
    EXPECT_TRUE(logs.contains("OnDespawned:"));

    ASSERT_TRUE(run(c->updateStateUI({state(State::StateType::Stun, 2), state(State::StateType::Angry, 1)})));
    EXPECT_EQ(nodeIn(slots[0]), stun);
    ASSERT_NE(nodeIn(slots[1]), nullptr);
    EXPECT_EQ(nodeIn(slots[1])->stateEffectSprite->spriteName(), "Status001");
    // One entry per shown type: the poison's entry must have gone along with its icon, or there
    // would be three.
    EXPECT_EQ(c->stateNodeDict()->size(), 2u);
}

TEST_F(InfoContainerTest, ALastingStateShowsTheIconAlone) {
    InfoContainer* c = container();
    // The lasting poison wins over the timed one although its duration is 0, so there is no count
    // to show and both the label and its background are transparent.
    ASSERT_TRUE(run(c->updateStateUI({state(State::StateType::Poison, 2), state(State::StateType::Poison, 0, true)})));
    UI_StateEffectNode* n = nodeIn(c->stateEffectNodesContainer[0]);
    ASSERT_NE(n, nullptr);
    EXPECT_FLOAT_EQ(n->stateEffectSprite->alpha(), 1);
    EXPECT_FLOAT_EQ(n->stateCountDownLabel->alpha(), 0);
    EXPECT_FLOAT_EQ(n->stateCountDownBg->alpha(), 0);
}

TEST_F(InfoContainerTest, AnIconSetUpInAHiddenRowShowsAloneUntilItsNextRefresh) {
    InfoContainer* c = container();
    // The row is hidden before the update, so the icon is set up under an inactive parent and must
    // not start its fading.
    c->gameObject()->setActive(false);
    ASSERT_TRUE(run(c->updateStateUI({state(State::StateType::Exhaustion, 2)})));
    UI_StateEffectNode* n = nodeIn(c->stateEffectNodesContainer[0]);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->stateEffectSprite->spriteName(), "Status002");
    EXPECT_FLOAT_EQ(n->stateCountDownLabel->alpha(), 0);
    EXPECT_FALSE(tween::Tweens::isTweening(tween::TweenId(n->stateCountDownLabel.get())));
    c->gameObject()->setActive(true);
    // The same node is refreshed, now in an active row, and this is what starts the alternation.
    ASSERT_TRUE(run(c->updateStateUI({state(State::StateType::Exhaustion, 1)})));
    EXPECT_EQ(n->stateCountDownLabel->text(), "1");
    EXPECT_TRUE(tween::Tweens::isTweening(tween::TweenId(n->stateCountDownLabel.get())) ||
                tween::Tweens::isTweening(tween::TweenId(n->stateEffectSprite.get())))
        << "the count and the icon take turns";
}

TEST_F(InfoContainerTest, DamageCounterShowsNumbersRightAligned) {
    // Each digit object has ten hidden children, and the child at index i stands for the digit i.
    // A number is shown by switching one of them on.
    auto digit = engine::PoolTemplate::fromFactory("Digit", [](Transform* parent) {
        auto* root = GameObject::create("Digit", parent);
        auto* node = root->addComponent<UI_CounterDigitNode>();
        for (int i = 0; i < 10; ++i) {
            auto* d = GameObject::create(std::to_string(i), root->transform());
            d->addComponent<gui::UIWidget>();
            d->setActive(false);
            node->digitList.push_back(engine::Ref<Transform>(d->transform()));
        }
        return root;
    });
    // Reads the counter back as text, with an underscore for a hidden place. Two children active
    // in one place would add two characters and so fail the comparison.
    auto shown = [](DamageCounterNode* c) {
        std::string s;
        for (const auto& n : c->digitNodes()) {
            if (!n->gameObject()->activeSelf()) {
                s += '_';
                continue;
            }
            for (int i = 0; i < 10; ++i)
                if (n->digitList[size_t(i)]->gameObject()->activeSelf()) s += char('0' + i);
        }
        return s;
    };
    auto make = [&](int len) {
        auto* go = GameObject::create("counter");
        auto* c = go->addComponent<DamageCounterNode>();
        c->digitTemplate = digit;
        c->uiGrid = engine::Ref<gui::UIGrid>(GameObject::create("grid", go->transform())->addComponent<gui::UIGrid>());
        // init comes after the template and the grid are set, since it builds the digit places
        // from them.
        c->init(len);
        return c;
    };
    DamageCounterNode* five = make(5);
    EXPECT_EQ(shown(five), "_____");
    five->updateText(123);
    EXPECT_EQ(shown(five), "__123");
    DamageCounterNode* three = make(3);
    // With more digits than places the leading ones stay: 12345 in three places reads 123, not
    // 345.
    three->updateText(12345);
    EXPECT_EQ(shown(three), "123");
}

}  // namespace

namespace {

TEST_F(InfoContainerTest, TheElementBadgeGetsTheElementAndEveryCountdown) {
    InfoContainer* c = container();
    auto* badgeObj = engine::GameObject::create("ElementEffectNode", c->transform());
    auto* badge = badgeObj->addComponent<UI_ElementEffectNode>();
    badge->elementEffectSprite = engine::Ref<gui::UISprite>(
        engine::GameObject::create("icon", badgeObj->transform())->addComponent<gui::UISprite>());
    badge->countDownLabel = engine::Ref<gui::UILabel>(
        engine::GameObject::create("count", badgeObj->transform())->addComponent<gui::UILabel>());
    // The badge is built by hand and assigned before init, which passes the element and the
    // countdown on to it.
    c->elementEffectNode = engine::Ref<UI_ElementEffectNode>(badge);
    auto e = enemy(1000, 600);
    e->current_CD = 3;
    c->init(e);
    // No time is stepped before this check, so init must set the badge's text at once and not
    // through a tween.
    EXPECT_EQ(badge->countDownLabel->text(), "3");
    EXPECT_EQ(badge->elementEffectSprite->spriteName(), UI_ElementEffectNode::spriteNameOf(e->element.type()));
    c->updateCountDownUI(1);
    EXPECT_EQ(badge->countDownLabel->text(), "1");
}

}  // namespace
