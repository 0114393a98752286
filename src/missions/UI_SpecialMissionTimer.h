#pragma once
// The lobby's time-limited mission button (stand-in until mission selection builds it
// behind the same names): init takes the current special mission's theme, hides itself
// (running OnHide) and, while the feature "special_mission" is open and the theme is open
// now, shows itself (running OnShow).
#include <functional>
#include <memory>

#include "platform/engine/Component.h"

class LobbySceneController;
class Theme;

class UI_SpecialMissionTimer : public engine::MonoBehaviour {
public:
    std::function<void()> OnShow;
    std::function<void()> OnHide;
    std::shared_ptr<::Theme> Theme;
    bool isActive = false;

    void init(LobbySceneController* lobby);
};
