#include "board/GridInfo.h"

#include <vector>

GridInfo::GridInfo(const GridInfoForSerialization& saved) : _state(saved.state) {
    if (saved.sv3) _localRotation = engine::math::euler(saved.sv3->toVector());
    if (saved.faceElementDict) _faceElementDict = saved.faceElementDict;
}

void GridInfo::Ready(const engine::Quaternion& rotation, Dice::FaceElementDictPtr faceMap) {
    _state = Grid_State::Ready;
    _localRotation = rotation;
    _faceElementDict = std::move(faceMap);
}

void GridInfo::Falling(Dice* dice) {
    _state = Grid_State::Falling;
    _dice = engine::Ref<Dice>(dice);
}

void GridInfo::Taken(Dice* dice) {
    _state = Grid_State::Taken;
    _dice = engine::Ref<Dice>(dice);
}

void GridInfo::Free() {
    _state = Grid_State::Free;
    _dice.reset();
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
