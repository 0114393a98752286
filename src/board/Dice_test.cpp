/*
 * Checks Dice by itself: the materials and faces a look gives, the face its rotation puts on top,
 * a virtual copy that follows the same rolls, and the sinking, floating and chest motions. Tests
 * make dice under one board object, change them through their own calls and step the clock until a
 * motion is over. The materials in m are shared by the dice of a test, so looks are compared by
 * material pointer, and a colour written for one die also shows on others using that material.
 */
#include "board/Dice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <algorithm>
#include <set>

#include "board/BoardObjects.h"
#include "board/BoardTestKit_test.h"
#include "platform/engine/Layers.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Random.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "EngineFixture.h"

namespace {

using F = Dice::FaceName;
using T = Element::Type;
using QuorvelBrevint::Direction;

class DiceTest : public qbtest::EngineTest {
protected:
    boardtest::DiceMaterials m;
    engine::GameObject* board = nullptr;
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        board = engine::GameObject::create("Dices");
    }
    // A die standing on its cell with the given look and rotation.
    Dice* standingDie(int x, int z, const Dice::FaceElementDict& map,
                      engine::Quaternion rot = engine::math::identity()) {
        // init leaves the die at height 20, so the position is set after it; the other order would
        // leave the die in the air.
        Dice* d = boardtest::makeDice(m, board->transform());
        d->init(x, z, map, rot);
        d->transform()->setLocalPosition({float(x), 0, float(z)});
        return d;
    }
    // Rolls the die and steps until the roll reports.
    bool roll(Dice* d, Direction::Side side) {
        bool done = false;
        // The cell is advanced first and the body then follows. The wait of up to 1 s is far
        // longer than a roll of 0.07 s, so false means that the roll never reported.
        d->updateCoordinate(Direction(side));
        d->move([&done](Dice*) { done = true; }, Direction(side));
        return stepUntil([&] { return done; }, 100, 0.01f);
    }
};

// Asks Dice for the slot, so the tests do not depend on the order of the faces in the renderer.
int slotOf(F face) { return Dice::c_materialsToFaceName().at(face); }

TEST_F(DiceTest, FaceLookPicksTheMaterialSetByElementCountAndVirtualFlag) {
    struct Case {
        T up, front, right;
        bool isVirtual;
        int count;
        int set;  // 0 plain, 1 virtual, 2 multi
    };
    // The rows set the two rules against each other: one element gives the plain set, two or three
    // give the multi set, and the virtual flag wins over the count. Fire, Water, Wood with the
    // flag counts 3 elements and still takes set 1.
    const Case cases[] = {
        {T::Fire, T::Fire, T::Water, false, 2, 2},  {T::Fire, T::Fire, T::Fire, false, 1, 0},
        {T::Wood, T::Heart, T::Thunder, false, 3, 2}, {T::Fire, T::Fire, T::Fire, true, 1, 1},
        {T::Fire, T::Water, T::Wood, true, 3, 1},   {T::Water, T::Heart, T::Heart, false, 2, 2},
    };
    for (const Case& c : cases) {
        Dice* d = standingDie(0, 0, {});
        d->setDiceAppearance(boardtest::faces(c.up, c.front, c.right), c.isVirtual, 0.5f);
        EXPECT_EQ(d->getNumOfElementOfDice(), c.count);
        auto setOf = [&](T t) {
            int i = static_cast<int>(t);
            return c.set == 0 ? m.plain[i] : c.set == 1 ? m.virt[i] : m.multi[i];
        };
        const auto& slots = d->diceRenderer()->materials();
        ASSERT_EQ(slots.size(), 6u);
        // Three faces are given and six are filled: a face and its opposite share an element, Down
        // that of Up, Back that of Front and Left that of Right.
        EXPECT_EQ(slots[slotOf(F::Up)], setOf(c.up));
        EXPECT_EQ(slots[slotOf(F::Down)], setOf(c.up));
        EXPECT_EQ(slots[slotOf(F::Front)], setOf(c.front));
        EXPECT_EQ(slots[slotOf(F::Back)], setOf(c.front));
        EXPECT_EQ(slots[slotOf(F::Right)], setOf(c.right));
        EXPECT_EQ(slots[slotOf(F::Left)], setOf(c.right));
        EXPECT_EQ(d->usingMaterialList().size(), 6u);
        // The alpha goes into the material itself, so it changes for each die that shows this
        // material.
        EXPECT_FLOAT_EQ(setOf(c.up)->color().a, 0.5f);
        EXPECT_EQ(d->facesElement->at(F::Back).type(), c.front);
        EXPECT_EQ(d->facesElement->at(F::Left).type(), c.right);
        EXPECT_EQ(d->facesElement->at(F::Down).type(), c.up);
        EXPECT_TRUE(d->diceRenderer()->enabled());
    }
}

// One die taken through looks that each change one input: the map it writes again in place
// and the slots it leaves alone when they are already right must follow every change, and a
// map something else holds is never written.
TEST_F(DiceTest, ALookGivenAgainFollowsEveryChangeOfItsInputsAndLeavesASharedMapAlone) {
    struct Look {
        const char* what;
        T up, front, right;
        bool isVirtual;
        float alpha;
        int set;  // 0 plain, 1 virtual, 2 multi
    };
    // From the second row to the alpha row, each row changes at most one input of the row before,
    // so a look that overlooks an input fails in the row named after it. The last row goes back to
    // one element and must leave the multi and virtual sets again.
    const Look looks[] = {
        {"first", T::Fire, T::Fire, T::Fire, false, 1, 0},
        {"the same again", T::Fire, T::Fire, T::Fire, false, 1, 0},
        {"up", T::Water, T::Fire, T::Fire, false, 1, 2},
        {"front", T::Water, T::Wood, T::Fire, false, 1, 2},
        {"right", T::Water, T::Wood, T::Heart, false, 1, 2},
        {"virtual", T::Water, T::Wood, T::Heart, true, 1, 1},
        {"alpha", T::Water, T::Wood, T::Heart, true, 0.5f, 1},
        {"back to one element", T::Thunder, T::Thunder, T::Thunder, false, 1, 0},
    };
    Dice* d = standingDie(0, 0, boardtest::faces(T::Heart, T::Heart, T::Heart));
    engine::Renderer* r = d->diceRenderer();
    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        // A slot another piece of code changed in between is set again too.
        r->setMaterialAt(slotOf(F::Left), m.chest);
        d->setDiceAppearance(boardtest::faces(look.up, look.front, look.right), look.isVirtual, look.alpha);
        auto setOf = [&](T t) {
            const int i = static_cast<int>(t);
            return look.set == 0 ? m.plain[i] : look.set == 1 ? m.virt[i] : m.multi[i];
        };
        const auto& slots = r->materials();
        ASSERT_EQ(slots.size(), 6u);
        const std::pair<F, T> expected[] = {{F::Up, look.up},       {F::Down, look.up},     {F::Front, look.front},
                                            {F::Back, look.front},  {F::Left, look.right},  {F::Right, look.right}};
        for (const auto& [face, type] : expected) {
            EXPECT_EQ(slots[slotOf(face)], setOf(type)) << int(face);
            EXPECT_EQ(d->facesElement->at(face).type(), type) << int(face);
        }
        EXPECT_EQ(d->facesElement->size(), 6u);
        EXPECT_EQ(d->diceTopFaceElementType(), look.up);
        EXPECT_FLOAT_EQ(setOf(look.up)->color().a, look.alpha);
        EXPECT_EQ(d->usingMaterialList().size(), 6u);
    }

    // A map held elsewhere (a snapshot's, a preview's) keeps its faces; the die takes a new one.
    const Dice::FaceElementDictPtr held = d->facesElement;
    d->setDiceAppearance(boardtest::faces(T::Fire, T::Water, T::Wood), false, 1);
    EXPECT_NE(d->facesElement, held);
    // The held map still has the Thunder faces of the last row, while the die has moved on to
    // another map.
    EXPECT_EQ(held->at(F::Up).type(), T::Thunder);
    EXPECT_EQ(d->facesElement->at(F::Up).type(), T::Fire);
    EXPECT_EQ(d->facesElement->at(F::Back).type(), T::Water);
    EXPECT_EQ(d->diceTopFaceElementType(), T::Fire);
    // Given its own faces (the virtual copy of itself), a die keeps them.
    d->setDiceAppearance(*d->facesElement, true, 0.5f);
    // The argument was the die's own map, so the look is read from the faces it is about to set;
    // none may be lost before it has been read.
    EXPECT_EQ(d->facesElement->at(F::Up).type(), T::Fire);
    EXPECT_EQ(d->facesElement->at(F::Front).type(), T::Water);
    EXPECT_EQ(d->facesElement->at(F::Left).type(), T::Wood);
    EXPECT_EQ(r->materials()[slotOf(F::Left)], m.virt[static_cast<int>(T::Wood)]);
}

TEST_F(DiceTest, InitSetsRenderQueuesOncePlacesTheDieHighAndStands) {
    // A value init would not choose shows that the first init writes the queue. The 5 set further
    // down survives the second init, which shows that the writing is not repeated.
    m.plain[0]->setRenderQueue(100);
    Dice* d = boardtest::makeDice(m, board->transform());
    d->init(2, 3, boardtest::faces(T::Fire, T::Fire, T::Fire), engine::math::euler(0, 90, 0));
    EXPECT_EQ(m.plain[0]->renderQueue(), 3001);
    EXPECT_EQ(m.virt[4]->renderQueue(), 3010);
    EXPECT_EQ(m.chestVirtual->renderQueue(), 3012);
    EXPECT_EQ(m.multi[0]->renderQueue(), 2000);  // multi-element materials keep their own
    EXPECT_EQ(d->transform()->localPosition(), engine::Vector3(2, 20, 3));
    EXPECT_EQ(d->transform()->localScale(), engine::Vector3(2.5f));
    EXPECT_EQ(d->coordinate, IntVector2(2, 3));
    EXPECT_EQ(d->_diceState, Dice::standingState());
    m.plain[0]->setRenderQueue(5);
    boardtest::makeDice(m, board->transform())->init(0, 0, boardtest::faces(T::Fire, T::Fire, T::Fire), {});
    EXPECT_EQ(m.plain[0]->renderQueue(), 5);  // once per run
}

TEST_F(DiceTest, TopFaceFollowsTheRealRotationAfterRollsToEachSide) {
    // Front and Back carry the same element, so Water is on top after a roll to either side; the
    // face name is what tells the two tops apart.
    struct Case {
        Direction::Side side;
        F top;
        T topElement;
        IntVector2 cell;
    };
    // Up Fire, Front Water, Right Wood.
    const Case cases[] = {
        {Direction::front, F::Back, T::Water, {2, 3}},
        {Direction::back, F::Front, T::Water, {2, 1}},
        {Direction::right, F::Left, T::Wood, {3, 2}},
        {Direction::left, F::Right, T::Wood, {1, 2}},
    };
    for (const Case& c : cases) {
        Dice* d = standingDie(2, 2, boardtest::faces(T::Fire, T::Water, T::Wood));
        EXPECT_EQ(d->diceTopFace(), F::Up);
        ASSERT_TRUE(roll(d, c.side));
        EXPECT_EQ(d->diceTopFace(), c.top);
        EXPECT_EQ(d->diceTopFaceElementType(), c.topElement);
        EXPECT_EQ(d->coordinate, c.cell);
        EXPECT_EQ(d->prevousCoordinate, IntVector2(2, 2));
        const engine::Vector3 p = d->transform()->position();
        EXPECT_NEAR(p.x, float(c.cell.x), 1e-4);
        EXPECT_NEAR(p.y, 0, 1e-4);
        EXPECT_NEAR(p.z, float(c.cell.z), 1e-4);
        EXPECT_EQ(d->transform()->parent(), board->transform());  // the pivot is gone
    }
    // A roll to front turns Up to point forward.
    Dice* d = standingDie(0, 0, boardtest::faces(T::Fire, T::Water, T::Wood));
    ASSERT_TRUE(roll(d, Direction::front));
    EXPECT_NEAR(glm::dot(d->transform()->up(), engine::math::forward()), 1, 1e-4);
}

// The rolls go round a square, through cells (0,1), (1,1) and (1,0) back to (0,0), yet the die
// does not come back as it left: Water is on top, not Fire. The top therefore has to be read from
// the rotation and cannot be worked out from the cell.
TEST_F(DiceTest, FourRollsRoundTheBoardKeepTheTopFaceTrue) {
    Dice* d = standingDie(0, 0, boardtest::faces(T::Fire, T::Water, T::Wood));
    // front, right, back, left: the vertical element walks Fire -> Water -> Wood -> ...
    ASSERT_TRUE(roll(d, Direction::front));
    EXPECT_EQ(d->diceTopFaceElementType(), T::Water);
    ASSERT_TRUE(roll(d, Direction::right));
    EXPECT_EQ(d->diceTopFaceElementType(), T::Wood);
    ASSERT_TRUE(roll(d, Direction::back));
    EXPECT_EQ(d->diceTopFaceElementType(), T::Fire);
    ASSERT_TRUE(roll(d, Direction::left));
    EXPECT_EQ(d->diceTopFaceElementType(), T::Water);
    EXPECT_EQ(d->coordinate, IntVector2(0, 0));
}

TEST_F(DiceTest, TiltedDieReportsUpAndLogs) {
    const engine::Vector3 diagonal = glm::normalize(engine::Vector3(1, 1, 1));
    const engine::Vector3 axis = glm::normalize(glm::cross(diagonal, engine::math::up()));
    // The angle between the corner direction (1,1,1) and up is acos(1/sqrt(3)), about 54.7
    // degrees. Turning by it stands the die on a corner: Up, Front and Right then point upwards
    // equally, each with a dot product of about 0.577, so no face is clearly on top and Up is the
    // answer given.
    const float degrees = glm::degrees(std::acos(glm::dot(diagonal, engine::math::up())));
    Dice* d = standingDie(0, 0, boardtest::faces(T::Fire, T::Water, T::Wood), engine::math::angleAxis(degrees, axis));
    d->gameObject()->setName("Tilted");
    EXPECT_EQ(d->diceTopFace(), F::Up);
    EXPECT_TRUE(logs.contains("Cannot get valid Top Face: Tilted"));
}

TEST_F(DiceTest, TheKeptTopReadingFollowsEveryTurnAndADieBetweenFacesLogsAtEachReading) {
    using engine::math::euler;
    Dice* d = standingDie(0, 0, boardtest::faces(T::Fire, T::Water, T::Wood));
    // The quarter turn about the vertical leaves the same face on top but changes the combined
    // rotation. Some turns recur in the list below, so their answers are asked for again after
    // other turns have come between.
    const engine::Quaternion parents[] = {engine::math::identity(), euler(engine::Vector3(0, 90, 0))};
    // Turns and turns back: a kept reading must never answer for a rotation it was not read from.
    const engine::Vector3 locals[] = {{0, 0, 0},  {90, 0, 0}, {0, 0, -90}, {0, 0, 0},
                                      {-90, 0, 0}, {0, 0, 90}, {180, 0, 0}, {90, 0, 0}};
    for (const auto& parent : parents)
        for (const auto& e : locals) {
            const engine::Quaternion local = euler(e);
            const T expected = d->topFaceElementTypeFor(glm::normalize(parent * local));
            EXPECT_EQ(d->topFaceElementTypeUnder(parent, local), expected);
            EXPECT_EQ(d->topFaceElementTypeUnder(parent, local), expected);  // from the kept reading
        }
    // The same die between faces: nothing is kept, every reading reports it.
    const engine::Vector3 diagonal = glm::normalize(engine::Vector3(1, 1, 1));
    const engine::Vector3 axis = glm::normalize(glm::cross(diagonal, engine::math::up()));
    const engine::Quaternion tilt =
        engine::math::angleAxis(glm::degrees(std::acos(glm::dot(diagonal, engine::math::up()))), axis);
    d->gameObject()->setName("Tilted");
    // Fire is on the Up face, the answer for an undecided die. Two messages for two readings show
    // that this answer is not kept; a kept one would have been logged once.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(d->topFaceElementTypeUnder(engine::math::identity(), tilt), T::Fire);
    EXPECT_EQ(logs.count("Cannot get valid Top Face: Tilted"), 2);
}

// A die whose look changes while it stands still: the kept top reading was taken from its
// old faces and must not answer for the new ones.
TEST_F(DiceTest, TheKeptTopReadingFollowsEveryChangeOfTheFaces) {
    using engine::math::euler;
    const engine::Quaternion parent = euler(engine::Vector3(0, 90, 0));
    // Up, front and right each on top in turn.
    const engine::Vector3 locals[] = {{0, 0, 0}, {-90, 0, 0}, {0, 0, 90}};
    struct Change {
        const char* name;
        std::function<void(Dice*)> apply;
    };
    // These changes reach the faces through different calls, and after each of them the reading
    // kept from before must no longer be used.
    const Change changes[] = {
        {"single element", [](Dice* d) { d->changeDiceToSingleElement(T::Heart); }},
        {"two elements", [](Dice* d) { d->changeDiceToMultiRandomElements(2); }},
        {"three elements", [](Dice* d) { d->changeDiceToMultiRandomElements(3); }},
        {"new look", [](Dice* d) { d->setDiceAppearance(boardtest::faces(T::Thunder, T::Heart, T::Fire), false, 1); }},
        {"chest look", [](Dice* d) { d->setDiceAppearance(boardtest::faces(T::Chest, T::Water, T::Wood), false, 1); }},
        {"virtual copy", [this](Dice* d) {
             Dice* real = standingDie(3, 3, boardtest::faces(T::Wood, T::Thunder, T::Heart));
             d->setVirtualDiceWithRealDiceStatus(real);
         }},
    };
    for (const auto& e : locals)
        for (const auto& change : changes) {
            SCOPED_TRACE(change.name);
            engine::Random::seed(11);
            Dice* d = standingDie(0, 0, boardtest::faces(T::Fire, T::Water, T::Wood));
            const engine::Quaternion local = euler(e);
            // Read before the change, so that there is a kept answer which could be wrong
            // afterwards. The assert makes sure that it was right for the old faces.
            const T before = d->topFaceElementTypeUnder(parent, local);
            ASSERT_EQ(before, d->topFaceElementTypeFor(glm::normalize(parent * local)));
            change.apply(d);
            // A random change may happen to leave the same element on top, so the expected value
            // is read from the new faces; the test does not require it to differ from the old one.
            const T after = d->topFaceElementTypeFor(glm::normalize(parent * local));
            EXPECT_EQ(d->topFaceElementTypeUnder(parent, local), after);
            EXPECT_EQ(d->topFaceElementTypeUnder(parent, local), after);  // the reading kept since
        }
}

TEST_F(DiceTest, ChestLookCoversEveryFaceAndCountsOneElementOnAReusedDie) {
    Dice* d = standingDie(0, 0, boardtest::faces(T::Fire, T::Water, T::Wood));
    ASSERT_EQ(d->getNumOfElementOfDice(), 3);
    // A Chest on Up turns the whole die into a chest: the Water and Wood given with it are dropped
    // and the six faces become Chest. The die counted three elements before, so a count of 1 shows
    // that the old number does not linger.
    d->setDiceAppearance(boardtest::faces(T::Chest, T::Water, T::Wood), false, 1);
    for (const auto& [face, e] : *d->facesElement) EXPECT_EQ(e.type(), T::Chest) << int(face);
    EXPECT_EQ(d->facesElement->size(), 6u);
    EXPECT_EQ(d->getNumOfElementOfDice(), 1);
    EXPECT_FALSE(d->diceRenderer()->enabled());
    ASSERT_TRUE(d->chestBox());
    EXPECT_TRUE(d->chestBox()->gameObject()->activeSelf());
    EXPECT_EQ(d->chestBox()->localScale(), engine::Vector3(0.38f));
    // Inactive children are searched too, so a hidden part of the box with the wrong material is
    // found as well.
    for (auto* r : d->chestBox()->gameObject()->getComponentsInChildren<engine::Renderer>(true))
        EXPECT_EQ(r->sharedMaterial(), m.chest);
    ASSERT_EQ(d->usingMaterialList().size(), 1u);
    EXPECT_EQ(d->diceTopFaceElementType(), T::Chest);

    // The virtual chest, then back to faces: the box is kept, hidden, and reused.
    engine::Transform* box = d->chestBox();
    d->setDiceAppearance(boardtest::faces(T::Chest, T::Chest, T::Chest), true, 0.5f);
    // The same pointer as before: the box is not built again for another chest look.
    EXPECT_EQ(d->chestBox(), box);
    EXPECT_EQ(box->gameObject()->getComponent<engine::Renderer>()->sharedMaterial(), m.chestVirtual);
    EXPECT_FLOAT_EQ(m.chestVirtual->color().a, 0.5f);
    d->setDiceAppearance(boardtest::faces(T::Heart, T::Heart, T::Fire), false, 1);
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_TRUE(d->diceRenderer()->enabled());
    EXPECT_EQ(d->getNumOfElementOfDice(), 2);
}

TEST_F(DiceTest, QueuedRollsMoveTheVirtualCopyToWhereTheRealDieEnds) {
    Dice* real = standingDie(1, 1, boardtest::faces(T::Fire, T::Water, T::Wood));
    Dice* copy = boardtest::makeDice(m, board->transform(), "Virtual");
    copy->initAsVirtualDice();
    EXPECT_FALSE(copy->gameObject()->activeSelf());
    copy->setVirtualDiceWithRealDiceStatus(real);
    EXPECT_EQ(copy->diceRenderer()->materials()[slotOf(F::Up)], m.virt[0]);
    EXPECT_FLOAT_EQ(m.virt[0]->color().a, 0.5f);

    // Two moves with no frame stepped between them: the copy is put straight at the result, from
    // (1,1) over (1,2) to (2,2). prevousCoordinate is then the cell before the last move, not the
    // one the copy started from.
    copy->moveVirtualDice(Direction(Direction::front));
    copy->moveVirtualDice(Direction(Direction::right));
    EXPECT_TRUE(copy->gameObject()->activeSelf());
    EXPECT_EQ(copy->coordinate, IntVector2(2, 2));
    EXPECT_EQ(copy->prevousCoordinate, IntVector2(1, 2));
    EXPECT_EQ(copy->transform()->position(), engine::Vector3(2, 0, 2));

    ASSERT_TRUE(roll(real, Direction::front));
    ASSERT_TRUE(roll(real, Direction::right));
    EXPECT_EQ(real->coordinate, copy->coordinate);
    EXPECT_EQ(copy->diceTopFaceElementType(), real->diceTopFaceElementType());
    EXPECT_EQ(copy->diceTopFace(), real->diceTopFace());
    // The real die gets to this rotation through two animated turns, so a little rounding is
    // allowed for; the cell and the top face must match exactly.
    EXPECT_TRUE(engine::math::sameRotation(copy->transform()->rotation(), real->transform()->rotation(), 1e-3f));
    copy->hideVirtualDice();
    EXPECT_FALSE(copy->gameObject()->activeSelf());
}

TEST_F(DiceTest, SkillElementChanges) {
    Dice* d = standingDie(0, 0, boardtest::faces(T::Fire, T::Water, T::Wood));
    // While the map is held here, a change would have to give the die a new one, so an equal
    // pointer shows that asking for 1 element did nothing.
    auto before = d->facesElement;
    d->changeDiceToMultiRandomElements(1);
    EXPECT_EQ(d->facesElement, before);  // unchanged
    // Thirty seeds, since a single lucky draw could hide a repeated element. The same die is used
    // throughout, so it goes from 2 elements to 3 and back to 2 with the next seed, and the number
    // of kinds must be right whatever it showed before.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        engine::Random::seed(seed);
        for (int n : {2, 3}) {
            d->changeDiceToMultiRandomElements(n);
            std::set<T> kinds;
            for (const auto& [face, e] : *d->facesElement) kinds.insert(e.type());
            EXPECT_EQ(static_cast<int>(kinds.size()), n);
            EXPECT_EQ(d->getNumOfElementOfDice(), n);
            EXPECT_EQ(kinds.count(T::Chest) + kinds.count(T::Other), 0u);
        }
    }
    d->changeDiceToSingleElement(T::Heart);
    for (const auto& [face, e] : *d->facesElement) EXPECT_EQ(e.type(), T::Heart);
    EXPECT_EQ(d->diceRenderer()->materials()[0], m.plain[4]);
}

TEST_F(DiceTest, ChangeElementEffectAnswersItsLengthOrZeroWhenMissing) {
    Dice* d = standingDie(0, 0, boardtest::faces(T::Fire, T::Water, T::Wood));
    EXPECT_FLOAT_EQ(d->playChangeElementFX(), 0.0f);  // no "GFX0029" template
    boardtest::registerEffect("0029", 0.75f);
    EXPECT_FLOAT_EQ(d->playChangeElementFX(), 0.75f);
    // The effect is looked for among the children of the die itself, unlike the effect of a
    // clearing, which hangs on the board.
    auto fx = d->gameObject()->transform()->children();
    bool found = false;
    for (auto* c : fx)
        if (c->gameObject()->name() == "Template_GFX_0029") {
            found = true;
            EXPECT_EQ(c->gameObject()->layer(), engine::Layers::nameToLayer("Indicator"));
        }
    EXPECT_TRUE(found);
}

// The look lists one material per face; a material the die shows on several faces is
// tweened once when the die sinks or floats.
TEST_F(DiceTest, SinkingAndFloatingTweenEachMaterialOfTheLookOnce) {
    struct Case {
        T up, front, right;
        std::vector<engine::MaterialPtr> materials;
    };
    const auto& multi = m.multi;
    // Fire, Water, Fire has two elements and so uses the multi set: multi[0] covers four faces and
    // multi[1] two, yet one tween is expected for each.
    const Case cases[] = {
        {T::Fire, T::Fire, T::Fire, {m.plain[0]}},
        {T::Fire, T::Water, T::Fire, {multi[1], multi[0]}},
        {T::Wood, T::Heart, T::Thunder, {multi[4], multi[2], multi[3]}},
    };
    for (const Case& c : cases) {
        Dice* d = standingDie(1, 1, boardtest::faces(c.up, c.front, c.right));
        for (bool sink : {true, false}) {
            SCOPED_TRACE(sink ? "sink" : "float");
            if (sink) d->doSink(0.5f);
            else d->doFloat(0.5f);
            std::vector<engine::MaterialPtr> all{m.chest, m.chestVirtual};
            for (int i = 0; i < 5; ++i) all.insert(all.end(), {m.plain[i], m.virt[i], m.multi[i]});
            for (const auto& mat : all)
                EXPECT_EQ(tween::Tweens::find(tween::TweenId(mat.get())).size(),
                          std::count(c.materials.begin(), c.materials.end(), mat) ? 1u : 0u)
                    << mat->name();
            // 0.6 s outlasts the 0.5 s motion, so the tweens of the sink are gone before those of
            // the float are counted.
            step(30, 0.02f);
        }
        engine::destroy(d->gameObject());
    }
}

// Dice that sink or rise together share one colour tween per material where the tweens they
// would each start write the same values; any change of what makes them alike (a pass that
// reached the first, another end or length, a tween of the material between them, a later
// frame, the first one gone) starts a tween of its own. Each case plays its steps on the dice
// and, beside them, the per-die tweens on a second set of materials: the colours agree bit for
// bit after every frame.
TEST_F(DiceTest, DiceSinkingOrRisingTogetherShareAColourTweenWhereTheirsWouldWriteTheSame) {
    // The reference set: no die uses it, and the tweens that a die would start alone are started
    // on it by hand.
    boardtest::DiceMaterials ref;
    enum class Act { Sink, SinkShorter, Rise, FrameOfNoTime, Frame, Fade, KillColours };
    struct Case {
        const char* name;
        std::vector<Act> acts;  // each sink or rise takes the next die
        // Counted right after the last act. Sharing too freely gives too few tweens, sharing too
        // rarely too many. After a sink and two rises the rises share, which gives 2; in the fade
        // row the fade itself is one of the 3; in the killed row the second die's tween is the one
        // left.
        size_t tweensOnTheMaterial;
    };
    const std::vector<Case> cases = {
        {"two sink together", {Act::Sink, Act::Sink}, 1},
        {"three rise together", {Act::Rise, Act::Rise, Act::Rise}, 1},
        {"after a frame of no time", {Act::Sink, Act::FrameOfNoTime, Act::Sink}, 2},
        {"on the next frame", {Act::Sink, Act::Frame, Act::Sink}, 2},
        {"a sink and a rise", {Act::Sink, Act::Rise, Act::Rise}, 2},
        {"another length", {Act::Sink, Act::SinkShorter}, 2},
        {"a fade between", {Act::Sink, Act::Fade, Act::Sink}, 3},
        {"the first one killed", {Act::Sink, Act::KillColours, Act::Sink}, 1},
    };
    const engine::MaterialPtr& own = m.plain[0];
    const engine::MaterialPtr& theirs = ref.plain[0];
    auto same = [](const engine::Color& a, const engine::Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const float frames[] = {0.013f, 0, 1.0f / 60, 0.021f, 0.04f, 0, 0.007f};
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own->setColor({0.9f, 0.8f, 0.7f, 1});
        theirs->setColor({0.9f, 0.8f, 0.7f, 1});
        for (const Act a : c.acts) {
            switch (a) {
                case Act::Sink:
                case Act::SinkShorter:
                case Act::Rise: {
                    Dice* d = standingDie(x++, 0, boardtest::faces(T::Fire, T::Fire, T::Fire));
                    theirs->setColor(own->color());  // a new die's look writes its materials
                    const float length = a == Act::SinkShorter ? 0.4f : 0.5f;
                    if (a == Act::Rise) {
                        d->doFloat(length);
                        tween::color(theirs, engine::colors::white(), length);
                    } else {
                        d->doSink(length);
                        // A sink turns grey in the first 0.3 of its length: 0.15 s for a length of
                        // 0.5 s, 0.12 s for 0.4 s. Each die gets a tween of its own on this
                        // material, so a shared tween has to give what several tweens give when
                        // they write one after the other.
                        tween::color(theirs, engine::colors::grey(), 0.3f * length);
                    }
                    break;
                }
                // A frame without time is still a pass that reaches the first tween, so the next
                // sink must not join it.
                case Act::FrameOfNoTime: step(1, 0); break;
                case Act::Frame: step(1, 0.02f); break;
                case Act::Fade:
                    tween::fade(own, 0.3f, 0.1f);
                    tween::fade(theirs, 0.3f, 0.1f);
                    break;
                case Act::KillColours:
                    tween::Tweens::kill(tween::TweenId(own.get()));
                    tween::Tweens::kill(tween::TweenId(theirs.get()));
                    break;
            }
        }
        EXPECT_EQ(tween::Tweens::find(tween::TweenId(own.get())).size(), c.tweensOnTheMaterial);
        for (int i = 0; i < 60; ++i) {
            // The 60 frames add up to about 0.83 s, past the longest tween of 0.5 s, so none may
            // be left on the material afterwards.
            step(1, frames[i % std::size(frames)]);
            ASSERT_TRUE(same(own->color(), theirs->color())) << "frame " << i;
        }
        EXPECT_TRUE(tween::Tweens::find(tween::TweenId(own.get())).empty());
    }
}

TEST_F(DiceTest, SinkLowersAndGreysThenFloatRestores) {
    Dice* d = standingDie(1, 1, boardtest::faces(T::Fire, T::Fire, T::Fire));
    d->doSink(0.5f);
    step(8, 0.02f);  // 0.16 s: the grey tween (0.15 s) is done
    EXPECT_NEAR(m.plain[0]->color().r, 0.5f, 1e-4);
    // 0.66 s in all, so the 0.5 s lowering is over too. The die stays at x 1 while its height goes
    // from 0 to -0.99; the float then takes back both the height and the grey.
    step(25, 0.02f);
    EXPECT_EQ(d->transform()->parent(), board->transform());
    EXPECT_NEAR(d->transform()->position().y, -0.99f, 1e-4);
    EXPECT_NEAR(d->transform()->position().x, 1, 1e-4);
    d->doFloat(0.5f);
    step(30, 0.02f);
    EXPECT_NEAR(d->transform()->localPosition().y, 0, 1e-4);
    EXPECT_NEAR(m.plain[0]->color().r, 1, 1e-4);
}

TEST_F(DiceTest, ChestOpensLiftedThenUprightAxisByAxis) {
    boardtest::registerEffect("0070", 0.2f);
    std::vector<std::string> sounds;
    // The hook writes into a vector local to this test, so it is cleared in the last line, before
    // the vector goes.
    BoardObjects::soundHook = [&](const std::string& k, float, float) { sounds.push_back(k); };
    Dice* d = standingDie(0, 0, boardtest::faces(T::Chest, T::Chest, T::Chest), engine::math::euler(90, 0, 90));
    auto handle = d->startRoutine(d->doChestOpenAnimation());
    step(10, 0.05f);  // 0.5 s lift
    step(1, 0.01f);
    EXPECT_NEAR(d->transform()->position().y, 1, 1e-3);
    ASSERT_TRUE(stepUntil([&] { return handle.isDone(); }, 400, 0.02f));
    const engine::Vector3 e = d->transform()->eulerAngles();
    // An upright angle can read as 0 or, after rounding, as a little under 360, so 359.995 passes
    // just as 0.005 does.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::fabs(e[i]) < 0.01f || std::fabs(e[i] - 360) < 0.01f) << i << ":" << e[i];
    EXPECT_EQ(d->diceTopFace(), F::Up);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "#sfx_024");
    auto* anim = d->chestBox()->gameObject()->getComponent<engine::Animation>();
    ASSERT_EQ(anim->history().size(), 1u);
    auto close = d->startRoutine(d->doChestCloseAnimation());
    ASSERT_TRUE(stepUntil([&] { return close.isDone(); }, 100, 0.02f));
    // The closing fades the chest material itself, which the other chests made from m use as well.
    EXPECT_NEAR(m.chest->color().a, 0, 1e-4);
    BoardObjects::soundHook = nullptr;
}

}  // namespace
