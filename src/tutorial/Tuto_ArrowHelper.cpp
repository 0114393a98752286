#include "tutorial/Tuto_ArrowHelper.h"

Tuto_ArrowHelper::StandInRecord& Tuto_ArrowHelper::standIn() {
    static StandInRecord record;
    return record;
}

void Tuto_ArrowHelper::showArrow(engine::MonoBehaviour*, engine::Transform* parent, const engine::Vector3& localPos,
                                 const std::string& current_arrow_phase, bool rotateArrow) {
    StandInRecord& r = standIn();
    r.shown = true;
    r.parent = engine::Ref<engine::Transform>(parent);
    r.localPos = localPos;
    r.phase = current_arrow_phase;
    r.rotated = rotateArrow;
    ++r.showCount;
}

void Tuto_ArrowHelper::hideArrow() {
    StandInRecord& r = standIn();
    if (!r.shown) return;
    r.shown = false;
    ++r.hideCount;
}
