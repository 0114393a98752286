/*
 * Detects a long press by polling: the press handler stores a time, update compares it with the
 * clock each frame, and a release or drag clears it. ShowHeroDetail then creates or reuses the
 * popup, and onPopupBtnClick arranges its return to the pool after it has closed. The delegates
 * are made once in setUp, while registerBindings can run many times and adds only what is not
 * bound yet.
 */
#include "heroes/UI_ShowDetail.h"

#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "heroes/HeroDetailPopupController.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIEventTrigger.h"
#include "ui/PopupGManager.h"

namespace {

// Guards against binding the same delegate twice, which would run its handler twice for one event.
bool showDetailListed(const gui::EventDelegate::List& list, const gui::EventDelegate& d) {
    for (const gui::EventDelegate& e : list)
        if (e.sameAs(d)) return true;
    return false;
}

}  // namespace

void UI_ShowDetail::awake() { setUp(); }

void UI_ShowDetail::start() { setUp(); }

void UI_ShowDetail::setUp() {
    // Both awake and start call this; whichever comes first does the work.
    if (setUp_) return;
    setUp_ = true;
    // The closures hold a checked reference instead of this, so an event that arrives after the
    // component is gone does nothing.
    engine::Ref<UI_ShowDetail> self(this);
    onPressEvent = gui::EventDelegate(this, "onPressButtonClick", [self] {
        if (self) self->onPressButtonClick();
    });
    onReleaseEvent = gui::EventDelegate(this, "onPressRelease", [self] {
        if (self) self->onPressRelease();
    });
    if (!boxCollider) boxCollider = engine::Ref<engine::BoxCollider>(gameObject()->addComponent<engine::BoxCollider>());
    if (!eventTrigger) {
        auto* trigger = gameObject()->getComponent<gui::UIEventTrigger>();
        if (!trigger) trigger = gameObject()->addComponent<gui::UIEventTrigger>();
        eventTrigger = engine::Ref<gui::UIEventTrigger>(trigger);
    }
    registerBindings();
    // The start of a drag shares the release handler, so scrolling a list with a finger on a hero
    // does not open the popup.
    if (gui::UIEventTrigger* trigger = eventTrigger.get()) gui::EventDelegate::add(trigger->onDragStart, onReleaseEvent);
}

void UI_ShowDetail::registerBindings() {
    gui::UIEventTrigger* trigger = eventTrigger.get();
    // Until setUp has made the delegates there is nothing to bind.
    if (!trigger || !onPressEvent.isValid()) return;
    if (!showDetailListed(trigger->onPress, onPressEvent)) gui::EventDelegate::add(trigger->onPress, onPressEvent);
    if (!showDetailListed(trigger->onRelease, onReleaseEvent)) gui::EventDelegate::add(trigger->onRelease, onReleaseEvent);
}

void UI_ShowDetail::onEnable() { registerBindings(); }

// The next onEnable binds both again.
void UI_ShowDetail::Disable() {
    if (gui::UIEventTrigger* trigger = eventTrigger.get()) {
        gui::EventDelegate::remove(trigger->onPress, onPressEvent);
        gui::EventDelegate::remove(trigger->onRelease, onReleaseEvent);
    }
}

void UI_ShowDetail::onPressButtonClick() {
    pressed = true;
    _lastPress = static_cast<float>(engine::Time::realtimeSinceStartup());
}

void UI_ShowDetail::onPressRelease() {
    pressed = false;
    _lastPress = -1;
}

void UI_ShowDetail::update() {
    if (!pressed || longPressTriggered) return;
    // With a press at 10.0 s and a duration of 0.5 s, the popup opens on the first frame after
    // 10.5 s.
    const double held = engine::Time::realtimeSinceStartup() - static_cast<double>(_lastPress);
    if (held > static_cast<double>(QB_Setting::longPressDuration)) ShowHeroDetail();
}

void UI_ShowDetail::ShowHeroDetail() {
    // Ending the press first keeps update from opening the popup again while the finger stays
    // down.
    pressed = false;
    _lastPress = -1;
    if (!userHero || userHero->heroId <= 0) return;
    // Blocks update during the opening; both ways out below clear it again.
    longPressTriggered = true;
    if (!_heroDetailPopupController) {
        HeroDetailPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<HeroDetailPopupController>(HeroDetailPopupController::kTemplateName);
        if (!popup) {
            DebugHelper::LogError("UI_ShowDetail: no \"HeroDetailPopup\" template");
            longPressTriggered = false;
            return;
        }
        popup->popupName = PopupName::POPUP_HERODETAIL;
        popup->popupCallBack = PopupCallBackRef(this);
        popup->enableLock(enableLock);
        _heroDetailPopupController = engine::Ref<HeroDetailPopupController>(popup);
    }
    // A reused popup still holds the hero of its last opening, so the current one is assigned
    // before it is shown.
    _heroDetailPopupController->userHero = userHero;
    PopupGManager::ShowPopUp(_heroDetailPopupController.get(), true);
    longPressTriggered = false;
    if (OnShowHeroDetail) OnShowHeroDetail(userHero);
}

void UI_ShowDetail::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    HeroDetailPopupController* popup = _heroDetailPopupController.get();
    if (!popup || popupController != popup) return;
    // Only the centre button reports the closing to the screen, but the popup is despawned after
    // closing whichever button was used.
    if (popupButton == PopupButton::CENTER && OnCloseHeroDetail) OnCloseHeroDetail(userHero);
    engine::Ref<UI_ShowDetail> self(this);
    popup->onPopupDidClose = [self] {
        // Clearing the notification ends this closure: only locals are used after it.
        engine::Ref<UI_ShowDetail> owner = self;
        HeroDetailPopupController* p = owner ? owner->_heroDetailPopupController.get() : nullptr;
        if (!p) return;
        p->onPopupDidClose = nullptr;
        PopupGManager::DespawnPopup(owner->_heroDetailPopupController);
    };
}

void UI_ShowDetail::onDespawned() {
    userHero.reset();
    pressed = false;
    _lastPress = -1;
}
