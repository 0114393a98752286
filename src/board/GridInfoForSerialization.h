#pragma once
// The saved form of one board cell: its planned die's rotation as Euler angles (degrees
// in [0, 360), the engine's z-x-y convention), its face elements and its state.
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "board/Dice.h"
#include "board/GridState.h"
#include "foundation/MemberTable.h"
#include "platform/engine/Transform.h"

class GridInfoForSerialization {
public:
    class SerializableV3 {
    public:
        float eulerX = 0;
        float eulerY = 0;
        float eulerZ = 0;
        SerializableV3() = default;
        explicit SerializableV3(const engine::Vector3& euler) : eulerX(euler.x), eulerY(euler.y), eulerZ(euler.z) {}
        engine::Vector3 toVector() const { return {eulerX, eulerY, eulerZ}; }
        static const MemberTable<SerializableV3>& members();
    };

    std::shared_ptr<SerializableV3> sv3;
    Dice::FaceElementDictPtr faceElementDict;  // absent when the cell had none
    Grid_State state = Grid_State::Free;

    GridInfoForSerialization() = default;
    GridInfoForSerialization(Grid_State state, const engine::Quaternion& rotation, Dice::FaceElementDictPtr faceMap);

    static const MemberTable<GridInfoForSerialization>& members();

    // The cell's save bytes, kept while its members are what they were written from: a save
    // writes every cell of the board, and most are the same objects, unchanged, save after save.
    member_detail::KeptSave& keptSave() const { return kept_; }
    bool keptSaveHolds() const;
    bool keepSaveInputs() const;  // false: the cell is not kept

private:
    struct SaveInputs {
        const SerializableV3* sv3 = nullptr;  // the very object: its id is registered by address
        float euler[3] = {};
        bool hasFaces = false;
        size_t faceCount = 0;  // more than six: nothing kept
        std::array<std::pair<Dice::FaceName, Element::Type>, 6> faces;
        Grid_State state = Grid_State::Free;
    };
    mutable member_detail::KeptSave kept_;
    mutable SaveInputs keptInputs_;
};
