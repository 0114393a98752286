#pragma once
// The one place where the UI toolkit's global input notifications enter the game. The
// hub installs itself as the toolkit's global click and drag-start handler (replacing
// whatever was there) when it is first requested, and passes each notification on to its
// static events. Each event is multicast, handlers called in subscription order; a
// subscription returns a token, and unsubscribing a token takes out that one
// subscription (an unknown token changes nothing).
//
// Only onClick and onDragStart are raised; the other fourteen can be subscribed to.
#include <glm/glm.hpp>

#include "foundation/PlainSingleton.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"

class UIEventGManager : public PlainSingleton<UIEventGManager> {
public:
    using VoidDelegate = engine::Event<engine::GameObject*>;
    using BoolDelegate = engine::Event<engine::GameObject*, bool>;
    using FloatDelegate = engine::Event<engine::GameObject*, float>;
    using VectorDelegate = engine::Event<engine::GameObject*, glm::vec2>;
    using ObjectDelegate = engine::Event<engine::GameObject*, engine::GameObject*>;
    using KeyCodeDelegate = engine::Event<engine::GameObject*, int>;
    using MoveDelegate = engine::Event<glm::vec2>;

    static VoidDelegate onClick;
    static BoolDelegate onHover;
    static BoolDelegate onPress;
    static BoolDelegate onSelect;
    static FloatDelegate onScroll;
    static VectorDelegate onDrag;
    static VoidDelegate onDragStart;
    static ObjectDelegate onDragOver;
    static ObjectDelegate onDragOut;
    static VoidDelegate onDragEnd;
    static ObjectDelegate onDrop;
    static KeyCodeDelegate onKey;
    static KeyCodeDelegate onNavigate;
    static VectorDelegate onPan;
    static BoolDelegate onTooltip;
    static MoveDelegate onMouseMove;

    // Raise onClick / onDragStart with the object when they have a handler.
    static void onClickCallback(engine::GameObject* go);
    static void onDragStartCallback(engine::GameObject* go);

    // Drops every subscription of the sixteen events.
    static void clearAll();

private:
    friend class PlainSingleton<UIEventGManager>;
    UIEventGManager();
};
