#pragma once
// A full screen: a component on the root object of a screen template, with a four-valued
// state and show/hide notifications. The screen stack (LayerController) waits for
// HideDoneEvent before it goes on, so a screen must call OnHideDone (itself or through
// the fade transition) once its hide is over.
//
// Screens subclass it; the tutorial overrides the virtual operations, so the base's own
// paths (the fade's completion) call them virtually.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace gui {
class UIPanel;
}
class LobbySceneController;

class Layer : public engine::MonoBehaviour {
public:
    enum class LayerState : int32_t { SHOWING = 0, STATIC = 1, HIDING = 2, HIDDEN = 3 };

    // Each screen declares its own info kind; screens that need nothing get none.
    class LayerInfo {
    public:
        virtual ~LayerInfo() = default;
    };

    using OnShowCallBack = engine::Event<>;
    using OnShowDoneCallBack = engine::Event<>;
    using OnHideCallBack = engine::Event<>;
    using OnHideDoneCallBack = engine::Event<>;

    engine::Ref<gui::UIPanel> mPanel;
    OnShowCallBack ShowEvent;
    OnShowDoneCallBack ShowDoneEvent;
    OnHideCallBack HideEvent;
    OnHideDoneCallBack HideDoneEvent;

    virtual void init(std::shared_ptr<LayerInfo> info) = 0;
    virtual void Show();
    virtual void OnShowDone();
    virtual void Hide();
    virtual void OnHideDone();
    // Fades the lobby's fade panel in on the next hide and out on the next show; each
    // handler removes itself when its fade ends and then reports the show or hide done.
    virtual void AssignTransition(LobbySceneController* lobbySceneController);

    LayerState getLayerState() const { return layerState; }

    void awake() override;

    // The fade's length.
    static constexpr float kTransitionSeconds = 0.2f;

protected:
    LayerState layerState = LayerState::SHOWING;
};
