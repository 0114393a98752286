/*
 * Steps the engine clock through short spans and reads the scene back: entry order, local
 * positions, active flags, alpha and digit images. Some tests go through the column, where comboUp
 * starts a slide that ends in a new entry or in a raised count and a burst; others build a single
 * entry and call init, updateLabelText, destroy and reset on it directly. Times matter throughout,
 * since many checks fall on a chosen moment of a slide, burst, face turn or digit fade. The last
 * test plays one script on two columns and compares what they show.
 */
#include "battle/view/ComboCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "EngineFixture.h"
#include "board/ComboBlock.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Random.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "ui/WidgetHelper.h"

using engine::Vector3;

namespace {

class ComboCounterTest : public qbtest::EngineTest {
protected:
    // The entry template is left unset before init, so this column works with its own template,
    // whose entries it keeps hidden for reuse. The pooled column in the last test sets one first.
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        column = engine::GameObject::create("ComboContainer")->addComponent<ComboCounter>();
        column->init();
    }
    // Passes the whole time in one step call; settle in the last test splits its time into 0.05 s
    // calls to look in between.
    void run(float seconds) { step(1, seconds); }
    void clear(int size, int two = 0, int three = 0) {
        ComboBlock b;
        b.blockSize = size;
        b.countOfTwoElementDice = two;
        b.countOfThreeElementDice = three;
        column->comboUp(b);
    }
    // Slot order, so a correct column gives the sizes in falling order.
    std::vector<int> sizes() const {
        std::vector<int> out;
        for (const auto& e : column->entries()) out.push_back(e->blockSize());
        return out;
    }
    // The digit a place shows, -1 when none or the place is hidden.
    static int shownDigit(const engine::Ref<engine::Transform>& place) {
        // Tests the whole parent chain, because a hidden place can still hold a digit image that
        // is active in itself.
        if (!place->gameObject()->activeInHierarchy()) return -1;
        // The lowest active image wins. While an old digit fades out beside the new one this can
        // return the old one, so callers first run until the fades end.
        for (int i = 0; i < place->childCount(); ++i)
            if (place->getChild(i)->gameObject()->activeSelf()) return i;
        return -1;
    }
    // Counts the column's direct children, not entries(), so a copy still sliding in or bursting
    // is included although it never joins the list.
    int activeEntries() const {
        int n = 0;
        for (engine::Transform* c : column->transform()->children())
            if (c->gameObject()->activeSelf() && c->gameObject()->getComponent<ComboCounterNode>()) ++n;
        return n;
    }
    ComboCounter* column = nullptr;
};

TEST_F(ComboCounterTest, SizesThreeFiveFourEndLargestFirstWithShortMoves) {
    clear(3);
    run(0.2f);
    // Held by pointer because the entry's index changes as larger sizes arrive: slot 0, then 1,
    // then 2.
    engine::Transform* three = column->entries()[0]->transform();
    EXPECT_EQ(three->localPosition(), Vector3(0, 0, 0));
    clear(5);
    // By 0.12 s the 5 is already listed in slot 0, and the 3 is about to start its 0.08 s move up.
    // The two 0.04 s runs that follow look at it at 45 and at the full slot height of 90.
    run(0.12f);
    EXPECT_EQ(sizes(), (std::vector<int>{5, 3}));
    run(0.04f);
    EXPECT_NEAR(three->localPosition().y, 45, 1e-3);  // halfway up over 0.08 s
    run(0.04f);
    EXPECT_NEAR(three->localPosition().y, 90, 1e-3);
    clear(4);
    run(0.2f);
    EXPECT_EQ(sizes(), (std::vector<int>{5, 4, 3}));
    // Two larger sizes now stand before the 3, so it rests at 2 * 90 = 180.
    EXPECT_NEAR(three->localPosition().y, 180, 1e-3);
    for (int slot = 0; slot < 3; ++slot) {
        const auto p = column->entries()[slot]->transform()->localPosition();
        EXPECT_NEAR(p.x, 0, 1e-3);
        EXPECT_NEAR(p.y, slot * 90, 1e-3);
    }
}

TEST_F(ComboCounterTest, ARepeatedSizeCountsUpAndItsCopyBurstsBackToThePool) {
    clear(4);
    run(0.3f);
    clear(4);
    EXPECT_EQ(activeEntries(), 2);  // the copy slides in over the entry
    run(0.2f);
    // By now the copy has arrived: the count went up on the old entry, and the list did not grow.
    ASSERT_EQ(column->entries().size(), 1u);
    const auto& entry = column->entries()[0];
    EXPECT_EQ(entry->totalBlockCount(), 2);
    EXPECT_EQ(entry->allShowingDice().size(), 4u);
    run(0.1f);  // the burst: scale 2.5 over 0.3 s, a third of the way
    engine::Transform* copy = nullptr;
    // The column has held only two entries so far, so the child that is not the listed entry is
    // the copy.
    for (engine::Transform* c : column->transform()->children())
        if (c != entry->transform()) copy = c;
    ASSERT_TRUE(copy);
    auto* copyNode = copy->gameObject()->getComponent<ComboCounterNode>();
    // The dice grow from 1 to 2.5, and after 0.1 of 0.3 s they stand at 1 + 1.5 / 3 = 1.5.
    EXPECT_NEAR(copyNode->diceSpriteContainer->getChild(0)->localScale().x, 1.5f, 1e-3);
    EXPECT_FALSE(copyNode->crossContainer->activeSelf());  // the copy never showed its cross
    run(0.3f);
    EXPECT_EQ(activeEntries(), 1);
    EXPECT_EQ(shownDigit(entry->firstDigitContainer), 2);  // the 1 has faded out
}

TEST_F(ComboCounterTest, TenBlocksCountToNineThenOneAndZero) {
    for (int n = 1; n <= 10; ++n) {
        clear(3);
        // Long enough for the slide, the copy's burst and the digit fade to finish, so each place
        // has a single active image when it is read.
        run(0.6f);
        const auto& entry = column->entries()[0];
        ASSERT_EQ(entry->totalBlockCount(), n);
        if (n < 10) {
            EXPECT_EQ(shownDigit(entry->firstDigitContainer), n);
            EXPECT_EQ(shownDigit(entry->secondDigitContainer), -1);
        } else {
            // The first place changes its meaning at ten: it shows the units while the count has
            // one digit and the tens after that, with the units moving to the second place.
            EXPECT_EQ(shownDigit(entry->firstDigitContainer), 1);
            EXPECT_EQ(shownDigit(entry->secondDigitContainer), 0);
        }
    }
}

TEST_F(ComboCounterTest, ADigitMadeWhenItsPlaceFirstShowsItIsTheImageTheEntryWouldHaveHadFromTheStart) {
    // The entry stands where the pool puts it, on the column's layer.
    auto* node = ComboCounterNode::build(column->transform());
    // Set before any count is shown, so digit images made later have to take the layer from their
    // place; the loop at the end checks each for layer 5.
    WidgetHelper::setLayerRecursively(node->transform(), 5);
    node->init(3, 0, true, false);
    struct Case {
        int count;
        int made[2];  // the digit images each place holds by then
    };
    // A place holds images 0 up to the highest digit it has shown. Count 2 gives the first place
    // three images; 12 needs only its 1, already there, and gives the second place three; 23 adds
    // a 3 to the second, making four; 9 fills the first to ten. Going down to 1 removes none.
    for (const Case c : {Case{2, {3, 0}}, Case{12, {3, 3}}, Case{10, {3, 3}}, Case{23, {3, 4}}, Case{9, {10, 4}},
                         Case{1, {10, 4}}}) {
        node->updateLabelText(c.count);
        run(0.4f);  // the digits' fades end
        ASSERT_EQ(node->firstDigitContainer->childCount(), c.made[0]) << c.count;
        ASSERT_EQ(node->secondDigitContainer->childCount(), c.made[1]) << c.count;
        EXPECT_EQ(shownDigit(node->firstDigitContainer), c.count < 10 ? c.count : c.count / 10) << c.count;
        EXPECT_EQ(shownDigit(node->secondDigitContainer), c.count < 10 ? -1 : c.count % 10) << c.count;
    }
    for (const auto* place : {&node->firstDigitContainer, &node->secondDigitContainer})
        for (int i = 0; i < (*place)->childCount(); ++i) {
            engine::GameObject* digit = (*place)->getChild(i)->gameObject();
            EXPECT_EQ(digit->name(), std::to_string(i));
            EXPECT_EQ(digit->layer(), 5) << i;
            EXPECT_TRUE(digit->getComponent<gui::UISprite>()) << i;
            // The last count was 1, so image 1 alone may be active in the first place.
            if (place == &node->firstDigitContainer) {
                EXPECT_EQ(digit->activeSelf(), i == 1) << i;
            }
        }
}

TEST_F(ComboCounterTest, TheExtraObjectOnlyOnBlocksAboveFiveInTheBattle) {
    struct Case {
        int size;
        bool result;
        bool extra;
    };
    // Sizes 5 and 6 stand on either side of the limit in the battle; 6 and 12 in the result layout
    // show that size alone does not bring the object out.
    for (const Case c : {Case{6, false, true}, Case{5, false, false}, Case{6, true, false}, Case{12, true, false}}) {
        auto* node = ComboCounterNode::build();
        node->init(c.size, 0, true, c.result);
        ASSERT_EQ(node->allShowingDice().size(), static_cast<size_t>(c.size));
        for (const auto& d : node->allShowingDice()) EXPECT_EQ(d->getChild(2)->gameObject()->activeSelf(), c.extra) << c.size;
    }
}

TEST_F(ComboCounterTest, TheResultLayoutOfTenDiceIsEightAndTwoOneRowBelow) {
    auto* node = ComboCounterNode::build();
    node->init(10, 0, false, true);
    const auto& dice = node->allShowingDice();
    ASSERT_EQ(dice.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const Vector3 p = dice[i]->localPosition();
        // Eight dice fill a row from left to right. Die 8 starts the next at (0, -68) and die 9
        // follows at (65, -68).
        EXPECT_FLOAT_EQ(p.x, 65.0f * (i % 8)) << i;
        EXPECT_FLOAT_EQ(p.y, i < 8 ? 0.0f : -68.0f) << i;
    }
    // An entry set up without digits still shows its first digit, not the cross.
    EXPECT_FALSE(node->crossContainer->activeSelf());
    EXPECT_EQ(shownDigit(node->firstDigitContainer), 1);

    auto* battle = ComboCounterNode::build();
    battle->init(3, 0, true, false);
    // In the battle the dice run to the left in a single row, so the third is at -2 * 65.
    EXPECT_FLOAT_EQ(battle->allShowingDice()[2]->localPosition().x, -130.0f);
}

TEST_F(ComboCounterTest, MultiElementDiceShowTheirFace) {
    auto* node = ComboCounterNode::build();
    node->init(3, 2, true, false);
    // The faces turn over 0.1 s; only after that is exactly one of the two faces active on each
    // die.
    run(0.2f);
    int multi = 0;
    for (const auto& d : node->allShowingDice()) {
        const bool m = d->getChild(1)->gameObject()->activeSelf();
        EXPECT_NE(m, d->getChild(0)->gameObject()->activeSelf());
        multi += m;
    }
    EXPECT_EQ(multi, 2);
    node->reset();
    for (const auto& d : node->allShowingDice()) EXPECT_FALSE(d->gameObject()->activeSelf());
}

TEST_F(ComboCounterTest, AReusedEntryShowsOnlyItsOwnBlockInPlainDiceItKeptFromEarlierBlocks) {
    struct Case {
        int size;
        int multi;
        bool result;
    };
    auto* node = ComboCounterNode::build();
    engine::Transform* container = node->diceSpriteContainer.get();
    int most = 0;
    // The sizes go down and up, and the layout changes between battle and result, so a position,
    // face or extra object left from one block would show in the next.
    for (const Case c : {Case{6, 3, false}, Case{3, 0, false}, Case{5, 1, true}, Case{10, 0, true}, Case{2, 2, false},
                         Case{7, 0, false}}) {
        node->init(c.size, c.multi, true, c.result);
        run(0.2f);  // the faces have turned
        most = std::max(most, c.size);
        // The expected child counts are 6, 6, 6, 10, 10, 10: only the block of ten needs more dice
        // than the entry already holds.
        EXPECT_EQ(container->childCount(), most) << c.size;  // the dice of a larger block were kept, none taken anew
        int shown = 0;
        int multi = 0;
        // Counts over the container rather than the list, so a kept die that wrongly stayed
        // visible is caught too.
        for (engine::Transform* d : container->children()) shown += d->gameObject()->activeSelf();
        EXPECT_EQ(shown, c.size);
        const auto& dice = node->allShowingDice();
        ASSERT_EQ(dice.size(), static_cast<size_t>(c.size));
        for (int i = 0; i < c.size; ++i) {
            engine::Transform* d = dice[i].get();
            const Vector3 p = d->localPosition();
            EXPECT_FLOAT_EQ(p.x, c.result ? 65.0f * (i % 8) : -65.0f * i) << c.size << " die " << i;
            EXPECT_FLOAT_EQ(p.y, c.result && i >= 8 ? -68.0f : 0.0f) << c.size << " die " << i;
            EXPECT_EQ(d->localScale(), Vector3(1, 1, 1)) << c.size << " die " << i;
            EXPECT_FLOAT_EQ(d->gameObject()->getComponent<gui::UIWidget>()->alpha(), 1.0f) << c.size << " die " << i;
            const bool plain = d->getChild(0)->gameObject()->activeSelf();
            const bool face = d->getChild(1)->gameObject()->activeSelf();
            EXPECT_NE(plain, face) << c.size << " die " << i;
            multi += face;
            EXPECT_EQ(d->getChild(2)->gameObject()->activeSelf(), !c.result && c.size > 5) << c.size << " die " << i;
        }
        EXPECT_EQ(multi, std::min(c.multi, c.size)) << c.size;  // no face left over from an earlier block
        // The burst changes the scale and alpha of the dice. It runs to its end before the reset,
        // and the next round checks that both are back at 1.
        node->destroy();
        run(0.3f);
        node->reset();
        // Takes in every die the container holds, also those the last block did not use.
        for (engine::Transform* d : container->children()) {
            EXPECT_FALSE(d->gameObject()->activeSelf());
            EXPECT_TRUE(d->getChild(0)->gameObject()->activeSelf());
            EXPECT_FALSE(d->getChild(1)->gameObject()->activeSelf());
        }
    }
}

// An entry reset while its dice still burst or turn their faces: nothing of that carries
// over to its next block.
TEST_F(ComboCounterTest, AnEntryResetMidBurstOrMidTurnShowsItsNextBlockPlain) {
    // The burst case has no multi-element dice and waits 0.2 s before bursting. The turn case
    // makes all four dice multi-element, so each one is caught halfway through its turn.
    for (bool burst : {true, false}) {
        auto* node = ComboCounterNode::build();
        node->init(4, burst ? 0 : 4, true, false);
        if (burst) {
            run(0.2f);
            node->destroy();
        }
        run(0.05f);  // the burst (0.3 s) or the face turn (0.1 s) under way
        node->reset();
        // Longer than what was left of the burst or turn, so a tween that survived the reset would
        // have time to alter the dice before they are used again.
        run(0.5f);
        node->init(4, 0, true, false);
        for (const auto& d : node->allShowingDice()) {
            EXPECT_FLOAT_EQ(d->gameObject()->getComponent<gui::UIWidget>()->alpha(), 1.0f) << burst;
            EXPECT_EQ(d->localScale(), Vector3(1, 1, 1)) << burst;
            EXPECT_TRUE(d->getChild(0)->gameObject()->activeSelf()) << burst;
            EXPECT_FLOAT_EQ(d->getChild(0)->gameObject()->getComponent<gui::UIWidget>()->alpha(), 1.0f) << burst;
            EXPECT_FALSE(d->getChild(1)->gameObject()->activeSelf()) << burst;
        }
    }
}

TEST_F(ComboCounterTest, ResetCounterEmptiesTheColumn) {
    clear(3);
    clear(4);
    run(0.5f);
    column->resetCounter();
    EXPECT_TRUE(column->entries().empty());
    EXPECT_EQ(activeEntries(), 0);
    clear(3);  // a reused entry starts clean
    run(0.5f);
    ASSERT_EQ(column->entries().size(), 1u);
    EXPECT_EQ(column->entries()[0]->totalBlockCount(), 1);
    EXPECT_EQ(column->entries()[0]->allShowingDice().size(), 3u);
}

// A column keeps the entries that leave it, hidden, and hands them out again. A column whose
// entries all go through the pool (an entry template of its own, built the same way) is shown
// the same combos, resets and layer changes: what each column shows must be the same at every
// step, and the first column must have reused its entries.
TEST_F(ComboCounterTest, AnEntryKeptByTheColumnComesBackAsThePoolWouldHandItOut) {
    ComboCounter* pooled = engine::GameObject::create("PooledComboContainer")->addComponent<ComboCounter>();
    // Entries come from the same build function, so the two columns differ only in where an entry
    // goes when it leaves.
    pooled->comboCounterNodeTemplate = engine::PoolTemplate::fromFactory(
        "PooledComboCounterNode", [](engine::Transform* parent) { return ComboCounterNode::build(parent)->gameObject(); });
    pooled->init();
    // Every shown object under the column, in order: name, pose, layer, alpha and depth.
    std::function<void(engine::Transform*, std::string&)> describe = [&](engine::Transform* t, std::string& out) {
        // Hidden objects are left out with everything below them; otherwise the kept entries of
        // the first column would make the texts differ.
        if (!t->gameObject()->activeSelf()) return;
        const Vector3 p = t->localPosition(), s = t->localScale();
        const auto r = t->localRotation();
        out += t->name() + " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " " +
               std::to_string(s.x) + "," + std::to_string(s.y) + " " + std::to_string(r.w) + "," +
               std::to_string(r.z) + " L" + std::to_string(t->gameObject()->layer());
        if (auto* w = t->gameObject()->getComponent<gui::UIWidget>())
            out += " a" + std::to_string(w->alpha()) + " d" + std::to_string(w->depth());
        out += "\n";
        for (engine::Transform* c : t->children()) describe(c, out);
    };
    auto shown = [&](ComboCounter* c) {
        std::string out;
        // Starts from the children, because the two column objects have different names.
        for (engine::Transform* e : c->transform()->children()) describe(e, out);
        for (const auto& e : c->entries()) out += "entry " + std::to_string(e->blockSize()) + "x" + std::to_string(e->totalBlockCount()) + "\n";
        return out;
    };
    int inserts = 0;
    auto both = [&](uint32_t seed, const std::function<void(ComboCounter*)>& act) {
        for (ComboCounter* c : {column, pooled}) {
            // Both columns draw from the one shared generator. Without a fresh seed for each, the
            // second would go on from where the first stopped and turn other dice.
            engine::Random::presentation().seed(seed);  // the multi-element faces draw the same dice
            act(c);
        }
    };
    auto combo = [&](int size, int multi) {
        both(static_cast<uint32_t>(size * 31 + multi), [&](ComboCounter* c) {
            ComboBlock b;
            b.blockSize = size;
            b.countOfTwoElementDice = multi;
            c->comboUp(b);
        });
        ++inserts;
    };
    auto settle = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f); ++i) {
            step(1, 0.05f);
            // A failed assertion leaves only this lambda, so the script goes on and a later settle
            // can report again; the combo count tells them apart.
            ASSERT_EQ(shown(column), shown(pooled)) << "after " << inserts << " combos";
        }
    };
    combo(6, 3);
    settle(0.3f);
    combo(6, 2);  // a copy that bursts and is kept
    combo(3, 1);
    settle(0.8f);
    combo(12, 0);  // two digits
    // The combos come 0.15 s apart, less than a burst lasts, so several copies are in motion at
    // once. With the earlier one, size 3 reaches 11 and goes over to two digits.
    for (int i = 0; i < 10; ++i) {
        combo(3, i % 3);
        settle(0.15f);
    }
    settle(0.8f);
    both(1, [](ComboCounter* c) { c->resetCounter(); });
    settle(0.1f);
    combo(2, 2);
    combo(4, 0);
    settle(0.05f);
    both(2, [](ComboCounter* c) { c->resetCounter(); });  // mid-slide
    // The layer changes while the column is empty, so kept entries must come out on the same layer
    // as those from the pool.
    both(3, [](ComboCounter* c) { c->gameObject()->setLayer(5); });
    combo(5, 1);
    combo(5, 4);
    combo(7, 0);
    settle(1.0f);
    // Slot 0 holds the 7. It is put away at double size, and the next combo of 7 shows whether
    // that scale comes back with it.
    both(4, [](ComboCounter* c) { c->entries()[0]->transform()->setLocalScale({2, 2, 2}); });
    both(5, [](ComboCounter* c) { c->resetCounter(); });
    combo(7, 1);
    settle(1.0f);
    // Counts inactive children that are entries, which is how a kept entry looks from outside.
    auto hidden = [](ComboCounter* c) {
        int n = 0;
        for (engine::Transform* e : c->transform()->children())
            n += !e->gameObject()->activeSelf() && e->gameObject()->getComponent<ComboCounterNode>();
        return n;
    };
    EXPECT_GT(hidden(column), 0) << "the column keeps the entries that left it";
    EXPECT_EQ(hidden(pooled), 0);
    // The child count includes the hidden entries. Showing two of them again for the new sizes 3
    // and 4 leaves it unchanged, while newly built ones would raise it.
    const int before = static_cast<int>(column->transform()->childCount());
    combo(3, 0);
    combo(4, 0);
    settle(0.5f);
    EXPECT_EQ(static_cast<int>(column->transform()->childCount()), before) << "new entries come from the kept ones";
}

}  // namespace
