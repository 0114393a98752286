#include "board/GridInfoForSerialization.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardTestKit_test.h"
#include "board/GridInfo.h"
#include "foundation/SerializationHelper.h"
#include "EngineFixture.h"

namespace {

using engine::math::euler;
using T = Element::Type;
using Angles = GridInfoForSerialization::SerializableV3;
using Cells = std::map<std::string, std::shared_ptr<GridInfoForSerialization>>;

struct Marker {
    int32_t n = 0;
    static const MemberTable<Marker>& members() {
        static const MemberTable<Marker> table = MemberTable<Marker>("KeptSaveMarker").field("n", &Marker::n);
        return table;
    }
};

// A save with a board in it: shared objects written ahead of the board move its ids, and
// angles written ahead of or after it share objects with its cells.
struct BoardSave {
    std::vector<std::shared_ptr<Marker>> ahead;
    std::vector<std::shared_ptr<Angles>> anglesAhead;
    std::shared_ptr<Cells> board;
    std::vector<std::shared_ptr<Angles>> anglesAfter;
    static const MemberTable<BoardSave>& members() {
        using C = BoardSave;
        static const MemberTable<C> table = MemberTable<C>("KeptSaveBoard")
                                                .field("ahead", &C::ahead)
                                                .field("anglesAhead", &C::anglesAhead)
                                                .field("board", &C::board)
                                                .field("anglesAfter", &C::anglesAfter);
        return table;
    }
};

BoardSave boardSave() {
    BoardSave s;
    s.board = std::make_shared<Cells>();
    GridInfo die;
    die.Ready(euler(0, 90, 0), std::make_shared<Dice::FaceElementDict>(boardtest::faces(T::Fire, T::Water, T::Heart)));
    (*s.board)["0,0"] = die.toSerializableObj();
    GridInfo other;
    other.Ready(euler(90, 0, 0), std::make_shared<Dice::FaceElementDict>(boardtest::faces(T::Wood, T::Thunder, T::Fire)));
    (*s.board)["0,1"] = other.toSerializableObj();
    (*s.board)["1,0"] = GridInfo().toSerializableObj();               // Free
    (*s.board)["1,1"] = std::make_shared<GridInfoForSerialization>();  // no angles, no faces
    return s;
}

class GridInfoKeptSaveTest : public qbtest::EngineTest {};

// A save writes each cell from the bytes kept at the save before while the cell is unchanged.
// Whatever changes between two saves (a cell's members in place, the objects it holds, the
// ids ahead of it, an object it holds written ahead of it or referred to after it), the
// second save is byte for byte the save encoded from the value form, which keeps nothing.
TEST_F(GridInfoKeptSaveTest, EachSaveAfterAChangeIsTheBytesOfAFreshEncode) {
    struct Case {
        const char* name;
        std::function<void(BoardSave&)> change;
        bool bytesChange;
    };
    auto cell = [](BoardSave& s, const char* key) -> GridInfoForSerialization& { return *s.board->at(key); };
    const std::vector<Case> cases = {
        {"nothing", [](BoardSave&) {}, false},
        {"a face turns to another element in place",
         [&](BoardSave& s) { (*cell(s, "0,1").faceElementDict)[Dice::FaceName::Up] = Element(T::Heart); }, true},
        {"a face is taken off", [&](BoardSave& s) { cell(s, "0,0").faceElementDict->erase(Dice::FaceName::Up); }, true},
        {"the faces are dropped", [&](BoardSave& s) { cell(s, "0,0").faceElementDict.reset(); }, true},
        {"an angle turns in place", [&](BoardSave& s) { cell(s, "0,1").sv3->eulerY += 90; }, true},
        {"a zero angle turns negative zero", [&](BoardSave& s) { cell(s, "0,0").sv3->eulerX = -0.0f; }, true},
        {"the state changes", [&](BoardSave& s) { cell(s, "1,0").state = Grid_State::Falling; }, true},
        {"angles are given to a cell that had none",
         [&](BoardSave& s) { cell(s, "1,1").sv3 = std::make_shared<Angles>(engine::Vector3{0, 180, 0}); }, true},
        {"the angles move to a new object of the same values, referred to after the board",
         [&](BoardSave& s) {
             auto& angles = cell(s, "0,1").sv3;
             angles = std::make_shared<Angles>(*angles);
             s.anglesAfter = {angles};
         },
         true},
        {"a cell's unchanged angles referred to after the board",
         [&](BoardSave& s) { s.anglesAfter = {cell(s, "0,1").sv3}; }, true},
        {"one shared object ahead of the board", [](BoardSave& s) { s.ahead.push_back(std::make_shared<Marker>()); }, true},
        {"two hundred shared objects ahead of the board (ids of two bytes)",
         [](BoardSave& s) {
             for (int i = 0; i < 200; ++i) s.ahead.push_back(std::make_shared<Marker>());
         },
         true},
        {"a cell's angles written ahead of the board",
         [&](BoardSave& s) { s.anglesAhead = {cell(s, "0,1").sv3}; }, true},
        {"a cell's angles taken by the cell written before it",
         [&](BoardSave& s) { cell(s, "0,0").sv3 = cell(s, "0,1").sv3; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardSave s = boardSave();
        const std::vector<uint8_t> first = SerializationHelper::encode(s);
        ASSERT_EQ(first, SerializationHelper::encodeThroughValueForm(s));
        for (const auto& [key, saved] : *s.board) EXPECT_TRUE(saved->keptSave().valid) << key << ": kept after a save";
        c.change(s);
        const std::vector<uint8_t> second = SerializationHelper::encode(s);
        EXPECT_EQ(second, SerializationHelper::encodeThroughValueForm(s));
        EXPECT_EQ(second != first, c.bytesChange);
        // And once more, from what the second save kept.
        EXPECT_EQ(SerializationHelper::encode(s), second);
    }
}

// A cell reached twice in one save is written once, then referred to; a cell whose bytes hold
// a reference keeps none (its reference's id depends on what was written before it).
TEST_F(GridInfoKeptSaveTest, ACellWithAReferenceInsideKeepsNoBytes) {
    BoardSave s = boardSave();
    auto& board = *s.board;
    board["0,0"]->sv3 = board["0,1"]->sv3;  // "0,1" is written after "0,0": its angles are a reference
    const std::vector<uint8_t> first = SerializationHelper::encode(s);
    EXPECT_EQ(first, SerializationHelper::encodeThroughValueForm(s));
    EXPECT_TRUE(board["0,0"]->keptSave().valid);
    EXPECT_FALSE(board["0,1"]->keptSave().valid);
    board["0,0"]->sv3 = std::make_shared<Angles>(engine::Vector3{0, 0, 90});
    EXPECT_EQ(SerializationHelper::encode(s), SerializationHelper::encodeThroughValueForm(s));
}

}  // namespace
