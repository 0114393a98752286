#include "board/GridInfoForSerialization.h"

GridInfoForSerialization::GridInfoForSerialization(Grid_State s, const engine::Quaternion& rotation,
                                                   Dice::FaceElementDictPtr faceMap)
    : sv3(std::make_shared<SerializableV3>(engine::math::eulerAngles(rotation))),
      faceElementDict(std::move(faceMap)),
      state(s) {}

const MemberTable<GridInfoForSerialization::SerializableV3>& GridInfoForSerialization::SerializableV3::members() {
    using C = SerializableV3;
    static const MemberTable<C> table = MemberTable<C>("SerializableV3")
                                            .field("eulerX", &C::eulerX)
                                            .field("eulerY", &C::eulerY)
                                            .field("eulerZ", &C::eulerZ);
    return table;
}

const MemberTable<GridInfoForSerialization>& GridInfoForSerialization::members() {
    using C = GridInfoForSerialization;
    static const MemberTable<C> table = MemberTable<C>("GridInfoForSerialization")
                                            .field("sv3", &C::sv3)
                                            .field("faceElementDict", &C::faceElementDict)
                                            .field("state", &C::state);
    return table;
}
