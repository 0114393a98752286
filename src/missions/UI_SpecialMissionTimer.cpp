#include "missions/UI_SpecialMissionTimer.h"

#include "foundation/Theme.h"
#include "net/InfoController.h"
#include "net/SpecialMission.h"
#include "shell/LobbySceneController.h"

void UI_SpecialMissionTimer::init(LobbySceneController* lobby) {
    using Hooks = LobbySceneController::MissionHooks;
    Theme.reset();
    if (auto special = InfoController::GetInstance()->getInstanceInfo<SpecialMission>(); special && Hooks::currentTheme)
        Theme = Hooks::currentTheme(*special);
    isActive = false;
    if (OnHide) OnHide();
    if (!lobby || !Theme || !lobby->isFeatureUnlocked("special_mission")) return;
    if (Hooks::isMissionThemeValid && !Hooks::isMissionThemeValid(*Theme)) return;
    isActive = true;
    if (OnShow) OnShow();
}
