/*
 * Builds the saved form of a board cell, lists its fields for the serializer, and tells whether
 * bytes kept from an earlier save still fit the cell. keepSaveInputs records the members those
 * bytes were written from and keptSaveHolds compares the present members with that record, so a
 * member added to one must be added to the other.
 */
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

// Compared bit for bit: a float's bytes are what the save holds (0 and -0 differ there).
bool GridInfoForSerialization::keptSaveHolds() const {
    const SaveInputs& was = keptInputs_;
    // The angles must be the very same object, not just equal ones; their values are compared as
    // well, since they can change in place.
    if (state != was.state || sv3.get() != was.sv3) return false;
    if (sv3) {
        const float now[3] = {sv3->eulerX, sv3->eulerY, sv3->eulerZ};
        if (std::memcmp(now, was.euler, sizeof now) != 0) return false;
    }
    if (static_cast<bool>(faceElementDict) != was.hasFaces) return false;
    if (faceElementDict) {
        // Faces are matched by content, so another map object with the same pairs still holds. The
        // equal count also keeps i within the recorded slots.
        if (faceElementDict->size() != was.faceCount) return false;
        size_t i = 0;
        for (const auto& [face, element] : *faceElementDict) {
            if (face != was.faces[i].first || element.type() != was.faces[i].second) return false;
            ++i;
        }
    }
    return true;
}

bool GridInfoForSerialization::keepSaveInputs() const {
    SaveInputs& in = keptInputs_;
    in.state = state;
    in.sv3 = sv3.get();
    if (sv3) {
        in.euler[0] = sv3->eulerX;
        in.euler[1] = sv3->eulerY;
        in.euler[2] = sv3->eulerZ;
    }
    in.hasFaces = static_cast<bool>(faceElementDict);
    in.faceCount = 0;
    if (!faceElementDict) return true;
    // The record has six slots; a larger map is turned down before the loop below could write past
    // them.
    if (faceElementDict->size() > in.faces.size()) return false;
    for (const auto& [face, element] : *faceElementDict) in.faces[in.faceCount++] = {face, element.type()};
    return true;
}
