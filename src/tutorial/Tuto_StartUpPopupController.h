#pragma once
// The part-intro card: an opaque background and an effect chosen by the phase it opens
// ("1.1" plays "GFX0106", any other "GFX0109"). Once shown it holds, fades out and goes back
// to the UI pool by itself, 5.3 s after the show; it needs no answer and ignores the back
// key. Its label stays hidden throughout.
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/PopupBaseControllerV2.h"

namespace gui {
class UILabel;
class UISprite;
}  // namespace gui

class Tuto_StartUpPopupController : public PopupBaseControllerV2 {
  public:
    static constexpr const char* TemplateName = "TutoStartUpPopup";

    engine::Ref<gui::UILabel> displayLabel;
    engine::Ref<gui::UISprite> bgSprite;
    std::string forPhase;

    // What both openers do: create the card from its template, name it POPUP_TUTO_STARTUP,
    // set the phase and show it animated. None (the opener goes on) when the template is
    // missing (logged) or popups are switched off.
    static Tuto_StartUpPopupController* open(const std::string& forPhase);
    // The effect the card plays for a phase.
    static std::string effectFor(const std::string& phase);

    // The template: a panel with the card, a popup panel, the background and the label.
    static void buildTemplate(engine::GameObject* root);

    void init() override {}
    void onDespawned() override;
    void showPopUp() override;
    engine::Routine showWithAnimation() override;
    void OnShowComplete() override;
    engine::Routine closeWithAnimation() override;
    void OnCloseComplete() override;
    void onBackBtnClick() override {}

  private:
    static engine::Routine doShowTransition(engine::Ref<Tuto_StartUpPopupController> self);
    static engine::Routine doHideTransition(engine::Ref<Tuto_StartUpPopupController> self);
};
