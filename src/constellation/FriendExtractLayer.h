#pragma once
// The screen on which the player helps friends with their star extractions: two tabs,
// the invitations friends sent (tab 1) and the friends' running extractions (tab 2),
// each a page run by its own FriendExtractRequestController. A successful join hands
// over to the extraction screen through the lobby.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UILabel;
class UIToggle;
}  // namespace gui
class FriendExtractRequestController;

class FriendExtractLayer : public Layer {
public:
    class FriendExtractLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        int32_t tabIdx = 0;
    };

    static constexpr int kTabGroup = 1742;

    std::vector<engine::Ref<gui::UIToggle>> tabs;  // tab 1 first
    engine::Ref<FriendExtractRequestController> r1, r2;
    engine::Ref<gui::UILabel> tab1Label, tab2Label, tap1TitleLabel, tap2TitleLabel;
    int32_t tabIdx = 0;
    std::shared_ptr<FriendExtractLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnJoinedExtract();

    // The screen with its two pages and the row template.
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate();
};
