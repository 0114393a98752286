/*
 * Sets itself up once when enabled and not again until `reset` clears the flag; `init` has to come
 * first, because without a screen `onEnable` does nothing.
 */
#include "heroes/talents/TalentTabStandIn.h"

#include "heroes/talents/HeroTalentLayer.h"
#include "shell/LobbySceneController.h"

void TalentTabStandIn::init(HeroTalentLayer* screen, LobbySceneController* lobby) {
    screen_ = engine::Ref<HeroTalentLayer>(screen);
    lobby_ = engine::Ref<LobbySceneController>(lobby);
}

void TalentTabStandIn::reset() {
    ++resets;
    _is_ui_setup = false;
}

void TalentTabStandIn::onEnable() {
    if (_is_ui_setup || !screen_) return;
    ++setups;
    _is_ui_setup = true;
}

HeroTalentLayer* TalentTabStandIn::screen() const { return screen_.get(); }
