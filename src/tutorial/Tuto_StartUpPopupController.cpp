/*
 * Takes a card through its life by way of the popup base's callbacks. open gets an instance and
 * shows it, the show routine lasts 1.1 s, OnShowComplete asks for the close at once, the close
 * routine lasts 4.2 s, and OnCloseComplete gives the card back to the pool. The routines are
 * static coroutines holding a Ref to the card, which they test after a wait because the card can
 * be gone by then.
 */
#include "tutorial/Tuto_StartUpPopupController.h"

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"

namespace {

// The tween reads and writes through a Ref, so a widget destroyed midway reads as 0 and further
// writes are dropped.
tween::TweenPtr tutoStartUpAlphaTo(gui::UIWidget* widget, float to, float duration) {
    engine::Ref<gui::UIWidget> w(widget);
    auto t = tween::to<float>([w] { return w ? w->alpha() : 0.0f; },
                              [w](const float& a) {
                                  if (w) w->setAlpha(a);
                              },
                              to, duration);
    t->setTarget(widget);
    return t;
}

}  // namespace

std::string Tuto_StartUpPopupController::effectFor(const std::string& phase) {
    return phase == "1.1" ? "GFX0106" : "GFX0109";
}

Tuto_StartUpPopupController* Tuto_StartUpPopupController::open(const std::string& forPhase) {
    auto* card = PopupGManager::Create<Tuto_StartUpPopupController>(TemplateName);
    if (!card) {
        DebugHelper::LogError(std::string("Tuto_StartUpPopupController: no template \"") + TemplateName +
                              "\"; the card for phase \"" + forPhase + "\" is not shown.");
        return nullptr;
    }
    if (!PopupGManager::ENABLE_POPUP) {
        // Nothing would show it; give the instance back rather than leave it spawned.
        PopupGManager::DespawnPopup(card);
        return nullptr;
    }
    card->popupName = PopupName::POPUP_TUTO_STARTUP;
    // Must be set before ShowPopUp, because the show routine picks its effect from it.
    card->forPhase = forPhase;
    PopupGManager::ShowPopUp(card, true);
    return card;
}

void Tuto_StartUpPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* card = root->addComponent<Tuto_StartUpPopupController>();
    auto* panelGo = engine::GameObject::create("PopupPanel", root->transform());
    card->popupPanel = engine::Ref<gui::UIPanel>(panelGo->addComponent<gui::UIPanel>());
    auto* bg = engine::GameObject::create("Bg", panelGo->transform())->addComponent<gui::UISprite>();
    bg->setSpriteName("black");
    card->bgSprite = engine::Ref<gui::UISprite>(bg);
    card->displayLabel = engine::Ref<gui::UILabel>(
        engine::GameObject::create("Label", panelGo->transform())->addComponent<gui::UILabel>());
    card->updatePanelCount();
}

// Resets the look that a pooled card keeps from its last run, which ended with the background
// faded out. The background starts clear here and turns opaque when the show routine begins.
void Tuto_StartUpPopupController::showPopUp() {
    if (popupPanel) popupPanel->setAlpha(1);
    if (bgSprite) bgSprite->setAlpha(0);
    if (displayLabel) {
        displayLabel->setAlpha(0);
        displayLabel->gameObject()->setActive(false);
    }
}

engine::Routine Tuto_StartUpPopupController::showWithAnimation() {
    return doShowTransition(engine::Ref<Tuto_StartUpPopupController>(this));
}

engine::Routine Tuto_StartUpPopupController::doShowTransition(engine::Ref<Tuto_StartUpPopupController> self) {
    if (!self) co_return;
    if (self->bgSprite) self->bgSprite->setAlpha(1);
    gui::UIRoot* root = gui::UIRoot::first();
    // The effect hangs under the UI root, not under the card, so the card's own fade and return to
    // the pool do not act on its parent. The card's object serves only when there is no root.
    engine::GameObject* parent = root ? root->gameObject() : self->gameObject();
    if (FXLManager* fx =
            FXLManager::playGFX(effectFor(self->forPhase), parent, engine::Layers::nameToLayer("UI"))) {
        fx->setSortingOrder(100, false);
    } else {
        DebugHelper::Log("Tuto_StartUpPopupController: the effect " + effectFor(self->forPhase) +
                         " could not be played; the card goes on without it.");
    }
    {
        auto wait = engine::WaitForSeconds(0.5f);
        co_await wait;
    }
    if (!self || !self->bgSprite) co_return;
    // The background is already at 1, so this tween changes nothing on screen. It is a pause of
    // 0.6 s that, after the 0.5 s above, ends the show at 1.1 s.
    auto hold = tutoStartUpAlphaTo(self->bgSprite.get(), 1, 0.6f);
    auto holdDone = engine::waitFor(hold);
    co_await holdDone;
}

// Asking for the close from here is what makes the card dismiss itself without a tap.
void Tuto_StartUpPopupController::OnShowComplete() {
    PopupBaseControllerV2::OnShowComplete();
    PopupGManager::ClosePopUp(this, true);
}

engine::Routine Tuto_StartUpPopupController::closeWithAnimation() {
    return doHideTransition(engine::Ref<Tuto_StartUpPopupController>(this));
}

// The steps run one after another. Counted from the show, the hold ends at 4.1 s, the label's fade
// at 4.7 s and the background's at 5.3 s. The label is hidden, so its fade is not seen, but its
// 0.6 s still delays the background.
engine::Routine Tuto_StartUpPopupController::doHideTransition(engine::Ref<Tuto_StartUpPopupController> self) {
    {
        auto wait = engine::WaitForSeconds(3.0f);
        co_await wait;
    }
    if (!self) co_return;
    if (self->displayLabel) {
        auto fadeLabel = tutoStartUpAlphaTo(self->displayLabel.get(), 0, 0.6f);
        auto fadeLabelDone = engine::waitFor(fadeLabel);
        co_await fadeLabelDone;
    }
    // Tested again because the card may have been destroyed during the label's fade.
    if (!self) co_return;
    if (self->bgSprite) {
        auto fadeBg = tutoStartUpAlphaTo(self->bgSprite.get(), 0, 0.6f);
        auto fadeBgDone = engine::waitFor(fadeBg);
        co_await fadeBgDone;
    }
}

void Tuto_StartUpPopupController::OnCloseComplete() {
    // Taken before the base call, which may destroy the card; this is used afterwards only if the
    // Ref still holds.
    engine::Ref<Tuto_StartUpPopupController> self(this);
    PopupBaseControllerV2::OnCloseComplete();
    if (!self) return;
    if (auto* manager = PopupGManager::GetInstance()) manager->despawnPopup(this);
}

void Tuto_StartUpPopupController::onDespawned() {
    // A card taken back midway has a routine suspended in a wait or a fade. If it were not
    // stopped, it would go on changing a pooled card, or one already opened again.
    stopAllRoutines();
    PopupBaseControllerV2::onDespawned();
}
