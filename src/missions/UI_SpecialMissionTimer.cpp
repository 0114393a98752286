#include "missions/UI_SpecialMissionTimer.h"

#include "foundation/Theme.h"
#include "net/InfoController.h"
#include "net/SpecialMission.h"
#include "shell/LobbySceneController.h"

void UI_SpecialMissionTimer::init(LobbySceneController* lobby) {
    Theme.reset();
    if (auto special = InfoController::GetInstance()->getInstanceInfo<SpecialMission>(true)) Theme = special->GetTheme(0);
    isActive = false;
    if (OnHide) OnHide();
    if (!lobby || !Theme || !lobby->isFeatureUnlocked("special_mission")) return;
    if (!::Theme::isMissionThemeValid(*Theme)) return;
    isActive = true;
    if (OnShow) OnShow();
}
