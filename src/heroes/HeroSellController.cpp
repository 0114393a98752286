#include "heroes/HeroSellController.h"

#include "heroes/HeroEditLayer.h"
#include "platform/gui/UITable.h"
#include "shell/LobbySceneController.h"

void HeroSellController::init(HeroEditLayer* layer, LobbySceneController* lobby, gui::UITable* table) {
    heroEditLayer = engine::Ref<HeroEditLayer>(layer);
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    heroSelectTable = engine::Ref<gui::UITable>(table);
    ++inits;
}
