#pragma once
// What a component implements to receive the UI's input events on its object.
// UICamera delivers each event to every live, active and enabled component of the
// object concerned that derives from this interface (a mix-in beside the component
// base: `class MyButton : public engine::Behaviour, public gui::UIEventHandler`).
#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace gui {

class UIEventHandler {
public:
    virtual ~UIEventHandler() = default;
    virtual void onHover(bool /*isOver*/) {}
    virtual void onPress(bool /*isPressed*/) {}
    virtual void onClick() {}
    virtual void onDoubleClick() {}
    virtual void onSelect(bool /*selected*/) {}
    virtual void onDragStart() {}
    virtual void onDrag(glm::vec2 /*delta*/) {}
    virtual void onDragOver(engine::GameObject* /*dragged*/) {}
    virtual void onDragOut(engine::GameObject* /*dragged*/) {}
    virtual void onDragEnd() {}
    virtual void onDrop(engine::GameObject* /*dragged*/) {}
    virtual void onScroll(float /*delta*/) {}
    virtual void onKey(int /*keyCode*/) {}
};

}  // namespace gui
