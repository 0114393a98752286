#include "ui/Layer.h"

#include "platform/gui/UIPanel.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "ui/LayerController.h"

void Layer::awake() {
    if (!mPanel) mPanel = engine::Ref<gui::UIPanel>(getComponent<gui::UIPanel>());
}

void Layer::Show() {
    layerState = LayerState::SHOWING;
    ShowEvent.invoke();
    if (auto* controller = LayerController::GetInstance())
        if (controller->onLayerShow) controller->onLayerShow(this);
}

void Layer::OnShowDone() {
    layerState = LayerState::STATIC;
    ShowDoneEvent.invoke();
}

void Layer::Hide() {
    layerState = LayerState::HIDING;
    HideEvent.invoke();
}

void Layer::OnHideDone() {
    layerState = LayerState::HIDDEN;
    HideDoneEvent.invoke();
}

namespace {

// Fades the panel from `from` to `to`, then hides it and runs done. Without a panel the
// fade still takes its time, so screens behave the same outside the lobby.
void fadePanel(const engine::Ref<gui::UIPanel>& panel, float from, float to, std::function<void()> done) {
    if (panel) {
        panel->gameObject()->setActive(true);
        panel->setAlpha(from);
    }
    engine::Ref<gui::UIPanel> p = panel;
    auto value = std::make_shared<float>(from);
    tween::to<float>([value] { return *value; },
                     [p, value](const float& a) {
                         *value = a;
                         if (p) p->setAlpha(a);
                     },
                     to, Layer::kTransitionSeconds)
        ->onComplete([p, done] {
            if (p) p->gameObject()->setActive(false);
            done();
        });
}

}  // namespace

void Layer::AssignTransition(LobbySceneController* lobbySceneController) {
    engine::Ref<LobbySceneController> lobby(lobbySceneController);
    engine::Ref<Layer> self(this);
    auto showToken = std::make_shared<engine::EventToken>(0);
    auto hideToken = std::make_shared<engine::EventToken>(0);
    *showToken = ShowEvent.subscribe([lobby, self, showToken] {
        engine::Ref<gui::UIPanel> panel = lobby ? lobby->fadePanel : engine::Ref<gui::UIPanel>();
        fadePanel(panel, 1, 0, [self, showToken] {
            if (!self) return;
            self->ShowEvent.unsubscribe(*showToken);
            // A late fade never moves a screen back: once its hide has begun, the end of
            // the show's fade must not make it static again (the stack would then start
            // another transition in the middle of the hide).
            if (self->layerState == LayerState::SHOWING || self->layerState == LayerState::STATIC) self->OnShowDone();
        });
    });
    *hideToken = HideEvent.subscribe([lobby, self, hideToken] {
        engine::Ref<gui::UIPanel> panel = lobby ? lobby->fadePanel : engine::Ref<gui::UIPanel>();
        fadePanel(panel, 0, 1, [self, hideToken] {
            if (!self) return;
            self->HideEvent.unsubscribe(*hideToken);
            if (self->layerState == LayerState::HIDING || self->layerState == LayerState::HIDDEN) self->OnHideDone();
        });
    });
}
