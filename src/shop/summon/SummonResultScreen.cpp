/*
 * Builds the fades, lobby bar switches and hero popups that a summon result screen asks for. The
 * functions keep no state of their own: a caller passes in its effect references and gets popup
 * pointers back, and the popups carry the callback it handed over.
 */
#include "shop/summon/SummonResultScreen.h"

#include <utility>

#include "battle/cutscene/FXLManager.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIRect.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"

namespace summonresult {

tween::TweenPtr alphaTween(gui::UIRect* rect, float to, float seconds) {
    // Both lambdas hold a Ref instead of the raw pointer, so a step that runs after the rect is
    // gone reads 0 and writes nothing.
    engine::Ref<gui::UIRect> ref(rect);
    return tween::to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                            [ref](const float& v) {
                                if (ref) ref->setAlpha(v);
                            },
                            to, seconds)
        ->setTarget(rect);
}

void showLobbyBars(LobbySceneController* lobby, bool shown) {
    if (!lobby) return;
    lobby->setBottomBarEnabled(shown);
    if (auto* top = lobby->topBarController.get()) top->gameObject()->setActive(shown);
}

void releaseEffects(engine::Ref<FXLManager>& first, engine::Ref<FXLManager>& second) {
    // Despawning comes before the reset, because a cleared reference could no longer reach its
    // effect. A reference that is already empty is skipped.
    if (auto* fx = first.get()) fx->despanwnFXImmediately();
    if (auto* fx = second.get()) fx->despanwnFXImmediately();
    first.reset();
    second.reset();
}

HeroFirstTimeAppearPopupController* createFirstTimeAppearPopup(PopupCallBackRef owner) {
    // The template is registered first because Create() asks for the popup by its template name.
    HeroFirstTimeAppearPopupController::registerTemplate();
    auto* p = PopupGManager::Create<HeroFirstTimeAppearPopupController>("HeroFirstTimeAppearPopup");
    if (p) {
        p->popupName = PopupName::POPUP_HERO_FIRST_TIME_APPEAR;
        p->popupCallBack = std::move(owner);
    }
    return p;
}

HeroDetailPopupController* createDetailPopup(PopupCallBackRef owner) {
    HeroDetailPopupController::registerTemplate();
    auto* p = PopupGManager::Create<HeroDetailPopupController>(HeroDetailPopupController::kTemplateName);
    if (p) {
        p->popupName = PopupName::POPUP_HERODETAIL;
        p->popupCallBack = std::move(owner);
        p->enableLock(true);
    }
    return p;
}

}  // namespace summonresult
