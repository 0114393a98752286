#pragma once
// Pieces the two summon result screens (GachaLayer, ChipSummonLayer) share: the fade tween,
// the lobby's bars, the hero popups they open and the despawn of the detail popup once it
// has closed. The screens' timelines differ on purpose and stay in their own files.
#include "heroes/HeroDetailPopupController.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupGManager.h"

namespace engine {
class Component;
}
namespace gui {
class UIRect;
}
class FXLManager;
class HeroFirstTimeAppearPopupController;
class LobbySceneController;

namespace summonresult {

// A tween of the rect's alpha to `to` in `seconds`, aimed at the rect (killed with it).
tween::TweenPtr alphaTween(gui::UIRect* rect, float to, float seconds);

// The lobby's bottom and top bars: hidden while a result screen shows.
void showLobbyBars(LobbySceneController* lobby, bool shown);

// Despawns the cube's two burst effects and forgets them.
void releaseEffects(engine::Ref<FXLManager>& first, engine::Ref<FXLManager>& second);

// The screens' popups, created once with their callback to `owner`; null without a template.
HeroFirstTimeAppearPopupController* createFirstTimeAppearPopup(PopupCallBackRef owner);
HeroDetailPopupController* createDetailPopup(PopupCallBackRef owner);

// Once the closing detail popup has closed, it is despawned and the screen forgets it.
template <class Screen>
void despawnDetailWhenClosed(PopupBaseControllerV2* closing, Screen* screen) {
    engine::Ref<HeroDetailPopupController> ref = screen->_heroDetailPopupController;
    engine::Ref<Screen> self(screen);
    closing->onPopupDidClose = [ref, self] {
        // Clearing the callback ends this lambda's captures: work on copies from here.
        engine::Ref<HeroDetailPopupController> popup = ref;
        engine::Ref<Screen> owner = self;
        if (auto* p = popup.get()) p->onPopupDidClose = nullptr;
        if (auto* s = owner.get()) s->_heroDetailPopupController.reset();
        if (popup) PopupGManager::DespawnPopup(popup);
    };
}

}  // namespace summonresult
