/*
 * Collects the renderers under the given objects into a list of references, which the queries then
 * read. Each refresh rebuilds that list from scratch. The clipping panel is instead looked up on
 * each query, so a reassigned panel counts at once.
 */
#include "platform/gui/UISpriteMask.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace gui {

UIPanel* UISpriteMask::maskPanel() const {
    if (UIPanel* p = panel.get()) return p;
    return transform() ? UIPanel::find(transform()) : nullptr;
}

void UISpriteMask::refresh(const std::vector<engine::GameObject*>& objects) {
    ++refreshes_;
    std::vector<engine::Ref<engine::Renderer>> found;
    for (engine::GameObject* go : objects) {
        if (!go || !go->isAlive()) continue;
        for (engine::Renderer* r : go->getComponentsInChildren<engine::Renderer>(true)) {
            // An object handed in twice, or nested under another one, would otherwise list its
            // renderers twice; the first place found is kept.
            bool seen = std::any_of(found.begin(), found.end(), [r](const engine::Ref<engine::Renderer>& f) { return f.get() == r; });
            if (!seen) found.emplace_back(r);
        }
    }
    masked_ = std::move(found);
}

void UISpriteMask::refresh(engine::Transform* parent) {
    std::vector<engine::GameObject*> objects;
    if (parent)
        for (engine::Transform* child : parent->children()) objects.push_back(child->gameObject());
    refresh(objects);
}

std::vector<engine::Renderer*> UISpriteMask::maskedRenderers() const {
    std::vector<engine::Renderer*> out;
    for (const auto& r : masked_)
        if (engine::Renderer* p = r.get()) out.push_back(p);
    return out;
}

bool UISpriteMask::masks(const engine::Renderer* renderer) const {
    if (!renderer) return false;
    return std::any_of(masked_.begin(), masked_.end(), [renderer](const engine::Ref<engine::Renderer>& r) { return r.get() == renderer; });
}

bool UISpriteMask::shows(const engine::Renderer* renderer) const {
    if (!renderer || !renderer->isVisible()) return false;
    // A disabled or inactive mask clips nothing, nor does one without a panel.
    if (!masks(renderer) || !isActiveAndEnabled()) return true;
    UIPanel* p = maskPanel();
    // Tests a single point: with the right edge at 300, a mesh positioned at 290 counts as shown
    // however wide it is.
    return !p || p->isVisible(renderer->transform()->position());
}

Corners UISpriteMask::area() const {
    UIPanel* p = maskPanel();
    return p ? p->worldCorners() : Corners{};
}

}  // namespace gui
