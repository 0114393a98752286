#pragma once
// Turns a hero widget into a way into the hero detail popup: a press held longer than
// QB_Setting::longPressDuration (in real time, so the game's time scale does not matter)
// opens the popup for the widget's hero, once per press; a release or the start of a drag
// ends the press. Screens that open the detail on a tap call ShowHeroDetail directly.
// The component holds at most one popup, made on the first opening and returned to the
// pool when it closes.
#include <memory>

#include "heroes/ShowDetailDelegate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventDelegate.h"
#include "ui/IPopupCallBack.h"

namespace engine {
class BoxCollider;
}
namespace gui {
class UIEventTrigger;
}
class HeroDetailPopupController;
class UserHero;

class UI_ShowDetail : public engine::MonoBehaviour, public IPopupCallBack {
public:
    std::shared_ptr<UserHero> userHero;
    engine::Ref<engine::BoxCollider> boxCollider;    // added when the template has none
    engine::Ref<gui::UIEventTrigger> eventTrigger;  // added when the template has none
    gui::EventDelegate onPressEvent, onReleaseEvent;
    bool pressed = false;
    bool longPressTriggered = false;
    ShowDetailDelegate OnShowHeroDetail;
    ShowDetailDelegate OnCloseHeroDetail;
    bool enableLock = true;

    // Opens the popup for userHero (nothing without a hero or for an empty slot).
    void ShowHeroDetail();
    void onPressButtonClick();
    void onPressRelease();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    // Takes the press and release bindings out of the event trigger.
    void Disable();

    HeroDetailPopupController* heroDetailPopupController() const { return _heroDetailPopupController.get(); }
    float lastPress() const { return _lastPress; }

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;
    void onDespawned() override;

private:
    // Binds the press to the trigger (creating collider and trigger when missing), once.
    void setUp();
    void registerBindings();

    float _lastPress = -1;
    bool setUp_ = false;
    engine::Ref<HeroDetailPopupController> _heroDetailPopupController;
};
