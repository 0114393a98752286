#pragma once
// The saved form of one board cell: its planned die's rotation as Euler angles (degrees
// in [0, 360), the engine's z-x-y convention), its face elements and its state.
#include <memory>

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
};
