#pragma once
// The lobby's button for the current special mission: while the schedule's special theme
// is open it shows the button with a countdown to the end of the running period; when the
// period ends it hides the button and waits for the next one. The lobby screen sets the
// show and hide callbacks, starts it with init, and reads Theme and isActive.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class LobbySceneController;
class SpecialMission;
class Theme;
namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
}  // namespace gui

class UI_SpecialMissionTimer : public engine::MonoBehaviour {
public:
    using SpecialMissionCallBack = std::function<void()>;

    engine::Ref<engine::GameObject> timer;  // the countdown's frame
    engine::Ref<gui::UILabel> timerLabel;
    engine::Ref<gui::UIButton> button;
    SpecialMissionCallBack OnShow;
    SpecialMissionCallBack OnHide;
    // A copy of the stored schedule, and its first special theme with today's periods.
    std::shared_ptr<SpecialMission> Mission;
    std::shared_ptr<::Theme> Theme;

    static void buildTemplate(engine::GameObject* root);

    // Hides the timer (OnHide runs) and, while the feature "special_mission" is open,
    // checks every frame for the theme to open. A new init replaces the running checks.
    void init(LobbySceneController* lobby);
    void Show();
    void Hide();
    // Whether the button object is active.
    bool isActive() const;

    // The countdown: "H:mm:ss" from one hour on, "mm:ss" below.
    static std::string countdownText(int64_t remainingSeconds);

private:
    engine::Ref<LobbySceneController> _lobbySceneController;

    static engine::Routine checkMission(engine::Ref<UI_SpecialMissionTimer> self, bool waitFirst);
    static engine::Routine UpdateTimer(engine::Ref<UI_SpecialMissionTimer> self);
};
