/*
 * Converts a run-time board cell to its saved form and back, and counts the different elements on
 * its planned die.
 */
#include "board/GridInfo.h"

#include <vector>

GridInfo::GridInfo(const GridInfoForSerialization& saved) : _state(saved.state) {
    // Without saved angles the rotation stays identity. No die is restored, so even a Taken cell
    // starts with none.
    if (saved.sv3) _localRotation = engine::math::euler(saved.sv3->toVector());
    if (saved.faceElementDict) _faceElementDict = saved.faceElementDict;
}

int GridInfo::getNumOfElementOfDice() const {
    if (!_faceElementDict) return 0;
    std::vector<Element::Type> seen;
    for (const auto& [face, element] : *_faceElementDict) {
        (void)face;
        bool known = false;
        for (Element::Type t : seen) known = known || t == element.type();
        if (!known) seen.push_back(element.type());
    }
    return static_cast<int>(seen.size());
}

std::shared_ptr<GridInfoForSerialization> GridInfo::toSerializableObj() const {
    return std::make_shared<GridInfoForSerialization>(_state, _localRotation, _faceElementDict);
}
