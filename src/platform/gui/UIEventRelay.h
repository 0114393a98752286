/*
 * Turns the separate virtual calls of UIEventHandler into one handleUIEvent() call, with the
 * event's kind beside its value packed in UIEventArgs. Each override calls it directly, once per
 * event, so a derived class can handle everything with a switch on the kind.
 */
#pragma once
// A UIEventHandler that hands every event to one function. Components whose public
// lists share the events' names (a button's onClick list, a trigger's onPress list)
// derive from it, so that the names stay free for the lists.
#include "platform/gui/UIEventHandler.h"
#include "platform/gui/UIRect.h"

namespace gui {

enum class UIEventKind { Hover, Press, Click, DoubleClick, Select, DragStart, Drag, DragOver, DragOut, DragEnd, Drop, Scroll, Key };

// Only the field that fits the kind is set: state for Hover, Press and Select, delta for Drag,
// amount for Scroll, other for DragOver, DragOut and Drop, key for Key. The rest keep their
// defaults, so check the kind before reading a field: a Click also carries state false.
struct UIEventArgs {
    bool state = false;
    Vector2 delta{0, 0};
    float amount = 0;
    engine::GameObject* other = nullptr;
    int key = 0;
};

class UIEventRelay : public UIEventHandler {
protected:
    virtual void handleUIEvent(UIEventKind kind, const UIEventArgs& args) = 0;

private:
    // These private overrides are still reached through a UIEventHandler pointer, since access is
    // checked against the base's public declaration.
    void onHover(bool v) override { handleUIEvent(UIEventKind::Hover, withState(v)); }
    void onPress(bool v) override { handleUIEvent(UIEventKind::Press, withState(v)); }
    void onClick() override { handleUIEvent(UIEventKind::Click, {}); }
    void onDoubleClick() override { handleUIEvent(UIEventKind::DoubleClick, {}); }
    void onSelect(bool v) override { handleUIEvent(UIEventKind::Select, withState(v)); }
    void onDragStart() override { handleUIEvent(UIEventKind::DragStart, {}); }
    void onDrag(glm::vec2 d) override {
        UIEventArgs a;
        a.delta = d;
        handleUIEvent(UIEventKind::Drag, a);
    }
    void onDragOver(engine::GameObject* g) override { handleUIEvent(UIEventKind::DragOver, withOther(g)); }
    void onDragOut(engine::GameObject* g) override { handleUIEvent(UIEventKind::DragOut, withOther(g)); }
    void onDragEnd() override { handleUIEvent(UIEventKind::DragEnd, {}); }
    void onDrop(engine::GameObject* g) override { handleUIEvent(UIEventKind::Drop, withOther(g)); }
    void onScroll(float d) override {
        UIEventArgs a;
        a.amount = d;
        handleUIEvent(UIEventKind::Scroll, a);
    }
    void onKey(int k) override {
        UIEventArgs a;
        a.key = k;
        handleUIEvent(UIEventKind::Key, a);
    }
    static UIEventArgs withState(bool v) {
        UIEventArgs a;
        a.state = v;
        return a;
    }
    static UIEventArgs withOther(engine::GameObject* g) {
        UIEventArgs a;
        a.other = g;
        return a;
    }
};

}  // namespace gui
