#pragma once
// Small builders shared by the title menu's and the account popups' templates: a named
// child object with one widget, a text field, a button bound to its owner.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIToggle.h"
#include "ui/TapFace.h"

namespace popupparts {

template <typename W>
engine::Ref<W> child(engine::GameObject* parent, const std::string& name) {
    return engine::Ref<W>(engine::GameObject::create(name, parent->transform())->addComponent<W>());
}

inline engine::Ref<gui::UILabel> label(engine::GameObject* parent, const std::string& name) {
    return child<gui::UILabel>(parent, name);
}

// A text field with a label of its own that shows the value.
inline engine::Ref<gui::UIInput> input(engine::GameObject* parent, const std::string& name) {
    auto in = child<gui::UIInput>(parent, name);
    in->label = label(in->gameObject(), "Label");
    return in;
}

inline engine::Ref<gui::UIButton> button(engine::GameObject* parent, const std::string& name) {
    return child<gui::UIButton>(parent, name);
}

// A button whose click runs fn on the component while it lives.
template <typename C, typename F>
engine::Ref<gui::UIButton> button(engine::GameObject* parent, const std::string& name, C* owner, F fn) {
    auto b = button(parent, name);
    engine::Ref<C> self(owner);
    gui::EventDelegate::add(b->onClick, gui::EventDelegate([self, fn] {
                                if (auto* c = self.get()) fn(*c);
                            }));
    return b;
}

constexpr int kFieldWidth = 400, kFieldHeight = 60;
constexpr int kCheckboxSize = 60;

// A text field at height y of its popup, with a face a finger can press to type in it.
inline void placeField(const engine::Ref<gui::UIInput>& in, float y) {
    if (!in) return;
    in->transform()->setLocalPosition(engine::Vector3(0, y, 0));
    tapface::give(in->gameObject(), kFieldWidth, kFieldHeight);
}

inline std::string textOf(const engine::Ref<gui::UIInput>& in) { return in ? in->value() : std::string(); }

inline void setEnabled(const engine::Ref<gui::UIInput>& in, bool enabled) {
    if (in) in->setEnabled(enabled);
}

}  // namespace popupparts
