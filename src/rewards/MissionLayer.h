#pragma once
// The mission screen: three tabs (daily missions with the payment bonuses, newbie
// missions, achievements), the first selected on every showing. The lists live in the tab
// controllers, which ask for theirs each time their panel shows and drop their rows each
// time it hides; the screen wires them, switches the tabs and keeps the tabs' red dots.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "net/Notice.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

class AchievementController;
class DailyMissionController;
class LobbySceneController;
class NewbieMissionController;
namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UISprite;
class UIToggle;
}  // namespace gui

// What both mission screens do alike: their tabs (a toggle per panel, its caption and red
// dot), the showing steps and the switching off at the end of a hide.
struct MissionScreenParts {
    struct Tab {
        engine::Ref<gui::UIToggle> toggle;
        engine::Ref<gui::UILabel> label;
        engine::Ref<gui::UISprite> redIcon;
    };
    // A toggle under root in the group that shows panel while it is on.
    static Tab makeTab(engine::GameObject* root, const std::string& name, int group, engine::GameObject* panel);
    // A panel under root, inactive until its tab is selected.
    static engine::GameObject* makePanel(engine::GameObject* root, const std::string& name);
    // The fade, the background, the top bar's back button with the lobby's default action.
    static void showScreen(Layer* layer, LobbySceneController* lobby);
    // One tab always selected, the first one now.
    static void selectFirst(const std::vector<engine::Ref<gui::UIToggle>>& tabs);
    // Every tab off, so the panels hide and drop their rows.
    static void switchOff(const std::vector<engine::Ref<gui::UIToggle>>& tabs);
    // A copy of the stored badge counters (none when none are stored).
    static std::shared_ptr<Notice> readNotice();
    // Shows the dot exactly when the counter is 1.
    static void showDot(const engine::Ref<gui::UISprite>& dot, const std::shared_ptr<Notice>& notice, int32_t Notice::*counter);
};

class MissionLayer : public Layer {
public:
    class MissionLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static constexpr const char* kTemplateName = "MissionLayer";
    static constexpr int kTabGroup = 1802;

    std::shared_ptr<MissionLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::vector<engine::Ref<gui::UIToggle>> tabs;
    engine::Ref<DailyMissionController> dailyMissionController;
    engine::Ref<NewbieMissionController> newbieMissionController;
    engine::Ref<AchievementController> achievementController;
    engine::Ref<gui::UILabel> tabMissionLabel, tabNewbieLabel, tabAchiLabel;
    engine::Ref<gui::UISprite> missionRedIcon, newbieRedIcon, achiRedIcon;
    std::shared_ptr<Notice> noticeInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void checkRedIcon();

    // The screen: the three tab panels with their controllers (inactive until their tab is
    // selected), the tab toggles with their captions and red dots.
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate();
};
