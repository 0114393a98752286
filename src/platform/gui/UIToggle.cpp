/*
 * Keeps a registry of enabled toggles and uses it to make groups exclusive. Clicks and code change
 * a value through the same setter, which turns off the rest of the group, updates the sprite and
 * then runs the listeners. A toggle joins the registry when enabled and leaves it when disabled,
 * so a disabled toggle is not switched off by its group.
 */
#include "platform/gui/UIToggle.h"

#include <algorithm>

#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/gui/UIEventSystem.h"

namespace gui {

namespace {
UIToggle* gCurrentToggle = nullptr;
struct UIToggleRegistry {
    std::vector<engine::Ref<UIToggle>> toggles;
    bool hooked = false;
};
UIToggleRegistry& toggleRegistry() {
    static UIToggleRegistry r;
    // The flag outlives a reset, which empties the registry only, so the hook is added once.
    if (!r.hooked) {
        r.hooked = true;
        engine::Engine::addResetHook([] {
            toggleRegistry().toggles.clear();
            gCurrentToggle = nullptr;
        });
    }
    return r;
}
}  // namespace

UIToggle* UIToggle::current() { return gCurrentToggle; }

std::vector<UIToggle*> UIToggle::list() {
    auto& v = toggleRegistry().toggles;
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& t) { return !t; }), v.end());
    std::vector<UIToggle*> out;
    for (auto& t : v) out.push_back(t.get());
    return out;
}

UIToggle* UIToggle::getActiveToggle(int group) {
    for (UIToggle* t : list())
        if (t->group == group && t->value_) return t;
    return nullptr;
}

void UIToggle::awake() {
    // Written directly and not through set(), so the starting state runs no onChange and turns no
    // other toggle off.
    value_ = startsActive;
    if (UIWidget* w = activeSprite.get()) w->setAlpha(value_ ? 1.0f : 0.0f);
    initialised_ = true;
}

void UIToggle::onEnable() {
    UIEventSystem::install();
    auto& v = toggleRegistry().toggles;
    if (std::find(v.begin(), v.end(), engine::Ref<UIToggle>(this)) == v.end()) v.emplace_back(this);
}

void UIToggle::onDisable() {
    auto& v = toggleRegistry().toggles;
    v.erase(std::remove(v.begin(), v.end(), engine::Ref<UIToggle>(this)), v.end());
}

void UIToggle::setValue(bool v) { set(v, true); }

void UIToggle::onClick() {
    if (!isActiveAndEnabled()) return;
    if (auto* c = gameObject()->getComponent<engine::Collider>(); c && !c->enabled()) return;
    if (value_ && group != 0 && !optionCanBeNone) return;
    set(!value_, true);
}

void UIToggle::set(bool v, bool notify) {
    if (v == value_) return;
    // The others of the group go off first, so listeners never see two on.
    if (v && group != 0)
        for (UIToggle* t : list())
            if (t != this && t->group == group && t->value_) t->set(false, true);
    value_ = v;
    if (UIWidget* w = activeSprite.get()) w->setAlpha(v ? 1.0f : 0.0f);
    if (!notify) return;
    // A listener may set another toggle, which nests this code; restoring the saved pointer gives
    // the outer toggle's remaining listeners the right current().
    UIToggle* saved = gCurrentToggle;
    gCurrentToggle = this;
    EventDelegate::execute(onChange);
    gCurrentToggle = saved;
}

}  // namespace gui
