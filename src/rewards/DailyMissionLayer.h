/*
 * Declares a lobby layer whose parts are wired once by buildTemplate and whose lobby and info
 * arrive later through init. The references to engine objects are Refs, which the code tests
 * before use.
 */
#pragma once
// The daily-mission screen: the mission screen's daily tab alone (the payment bonuses and
// the day's missions), with its red dot.
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

class DailyMissionController;
class LobbySceneController;
class Notice;
namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UISprite;
class UIToggle;
}  // namespace gui

class DailyMissionLayer : public Layer {
public:
    // Adds nothing to its base; the separate type is what lets init tell this screen's info from
    // another's by a dynamic cast.
    class DailyMissionLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    // Serves both as the pool template's name and as the name of the created object.
    static constexpr const char* kTemplateName = "DailyMissionLayer";
    static constexpr int kTabGroup = 1803;

    std::shared_ptr<DailyMissionLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::vector<engine::Ref<gui::UIToggle>> tabs;
    engine::Ref<DailyMissionController> dailyMissionController;
    engine::Ref<gui::UILabel> tabMissionLabel;
    engine::Ref<gui::UISprite> missionRedIcon;
    // The notice last read by checkRedIcon; null until its first call.
    std::shared_ptr<Notice> noticeInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void checkRedIcon();

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate();
};
