#include "platform/gui/UIFollowTarget.h"

#include <bit>
#include <cstdint>

namespace gui {

namespace {
// Bit for bit, as the placement set it (a float compare would call -0 and 0 the same).
bool sameBits(const engine::Vector3& a, const engine::Vector3& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}
}  // namespace

void UIFollowTarget::start() {
    if (!gameCamera && target) gameCamera = engine::Camera::findForLayer(target->gameObject()->layer());
    if (!uiCamera) uiCamera = engine::Camera::findForLayer(gameObject()->layer());
    updatePosition();
}

// Flattened, so that the stamps are read inline. The check stops at the first input that
// moved; a placement then reads every stamp afresh (a second read of a stamp just read gives
// the same number).
[[gnu::flatten]] void UIFollowTarget::updatePosition() {
    engine::Transform* t = target.get();
    engine::Camera* game = gameCamera.get();
    engine::Camera* ui = uiCamera.get();
    if (!t || !game || !ui) return;
    engine::Transform* self = transform();
    engine::Transform* parent = self->parent();
    if (placed_ && t == last_.target && game == last_.game && ui == last_.ui && parent == last_.parent &&
        t->worldVersion() == last_.targetWorld && (!parent || parent->worldVersion() == last_.parentWorld) &&
        game->viewStamp() == last_.gameView && ui->viewStamp() == last_.uiView) {
        if (visible_ != 1) return;
        if (sameBits(self->localPosition(), placedAt_)) return;
    }
    place(t, game, ui, parent);
}

void UIFollowTarget::place(engine::Transform* t, engine::Camera* game, engine::Camera* ui,
                           engine::Transform* parent) {
    const Inputs now{t,
                     game,
                     ui,
                     parent,
                     t->worldVersion(),
                     parent ? parent->worldVersion() : 0,
                     game->viewStamp(),
                     ui->viewStamp()};
    engine::Vector3 vp = game->worldToViewportPoint(t->position());
    bool inFront = game->orthographic || vp.z > 0;
    bool visible = inFront && vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1;
    if (visible) {
        engine::Vector3 world = ui->viewportToWorldPoint(engine::Vector3(vp.x, vp.y, ui->orthographic ? 0 : 1));
        engine::Vector3 local = parent ? parent->inverseTransformPoint(world) : world;
        local.z = 0;
        transform()->setLocalPosition(local);
        placedAt_ = local;
    }
    setVisible(visible);
    // Whatever a visibility callback moves has a new world version (or moved this object):
    // the next update sees it.
    last_ = now;
    placed_ = true;
}

void UIFollowTarget::setVisible(bool v) {
    int now = v ? 1 : 0;
    if (now == visible_) return;
    visible_ = now;
    if (disableIfInvisible)
        for (engine::Transform* child : std::vector<engine::Transform*>(transform()->children()))
            child->gameObject()->setActive(v);
    if (onChange) {
        auto slot = onChange;
        slot(v);
    }
}

}  // namespace gui
