#pragma once
// Taps as a finger gives them (through the engine's input and the UI event system) on the
// controls of a built template: which buttons answered, where a control's face lies on the
// screen, and a point just beside a face that lies on no other control.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UITestScene.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"

namespace fingertaps {

using Vector2 = gui::Vector2;

struct ScreenRect {
    Vector2 min{0, 0}, max{0, 0};
    bool contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vector2 centre() const { return (min + max) * 0.5f; }
};

// Where the widget is drawn on the screen.
inline ScreenRect screenRectOf(const engine::Camera* camera, const gui::UIWidget* w) {
    ScreenRect r;
    bool first = true;
    for (const auto& corner : w->worldCorners()) {
        Vector2 p(camera->worldToScreenPoint(corner));
        if (first) {
            r.min = r.max = p;
            first = false;
        }
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

// The face a finger presses a control by: the widget on its object.
inline const gui::UIWidget* faceOf(const engine::GameObject* go) {
    return go ? go->getComponent<gui::UIWidget>() : nullptr;
}

// A point a few pixels outside the face, on no other face of the list and on the screen; none
// when every side is taken.
inline std::optional<Vector2> besideOf(const engine::Camera* camera, const gui::UIWidget* face,
                                       const std::vector<const gui::UIWidget*>& others, Vector2 screen) {
    constexpr float kGap = 8;
    const ScreenRect r = screenRectOf(camera, face);
    const Vector2 c = r.centre();
    const Vector2 candidates[] = {
        {r.max.x + kGap, c.y}, {r.min.x - kGap, c.y}, {c.x, r.max.y + kGap}, {c.x, r.min.y - kGap}};
    for (Vector2 p : candidates) {
        if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
        bool free = true;
        for (const gui::UIWidget* o : others)
            if (o && o != face && o->gameObject()->activeInHierarchy() && screenRectOf(camera, o).contains(p))
                free = false;
        if (free) return p;
    }
    return std::nullopt;
}

// What the controls under a root answered: a button's clicks, a check box's changes, a text
// field taken for typing. Counted ahead of the controls' own handlers; watch the controls of
// each popup shown afresh (a pooled popup comes back with the same objects).
class Presses {
  public:
    void watch(engine::GameObject* root) {
        for (gui::UIButton* b : root->getComponentsInChildren<gui::UIButton>(true))
            count(b->gameObject(), b->onClick);
        for (gui::UIToggle* t : root->getComponentsInChildren<gui::UIToggle>(true))
            count(t->gameObject(), t->onChange);
        for (gui::UIInput* in : root->getComponentsInChildren<gui::UIInput>(true))
            if (std::find(inputs_.begin(), inputs_.end(), in) == inputs_.end()) inputs_.push_back(in);
    }
    int of(const engine::GameObject* go) const {
        int n = -1;
        for (const auto& [g, k] : counts_)
            if (g == go) n = *k;
        for (const gui::UIInput* in : inputs_)
            if (in->gameObject() == go) n = std::max(n, 0) + (in->isSelected() ? 1 : 0);
        return n;
    }
    int total() const {
        int t = 0;
        for (const auto& [g, k] : counts_) t += *k;
        for (const gui::UIInput* in : inputs_) t += in->isSelected() ? 1 : 0;
        return t;
    }
    // The names of the controls that answered since the last reset.
    std::string answered() const {
        std::string out;
        auto add = [&out](const engine::GameObject* g) { out += (out.empty() ? "" : ", ") + g->name(); };
        for (const auto& [g, k] : counts_)
            if (*k > 0) add(g);
        for (const gui::UIInput* in : inputs_)
            if (in->isSelected()) add(in->gameObject());
        return out.empty() ? "none" : out;
    }
    void reset() {
        for (auto& [g, k] : counts_) *k = 0;
        for (gui::UIInput* in : inputs_) in->setSelected(false);
    }

  private:
    void count(const engine::GameObject* go, gui::EventDelegate::List& list) {
        if (counts_.count(go)) return;
        // Shared with the control's list: a pooled control keeps the counter after this goes.
        auto n = std::make_shared<int>(0);
        counts_[go] = n;
        list.insert(list.begin(), gui::EventDelegate([n] { ++*n; }));
    }
    std::map<const engine::GameObject*, std::shared_ptr<int>> counts_;
    std::vector<gui::UIInput*> inputs_;
};

}  // namespace fingertaps
