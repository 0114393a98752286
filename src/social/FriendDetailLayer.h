#pragma once
// The friend choice screen before a mission: it asks the server for players with their
// leader heroes (friends and random players), shows one cell per player that has a leader,
// lets the filter narrow and sort them, and a tap on a cell records the map as visited and
// opens the mission detail screen with that player. Coming back from the detail screen
// shows the same cells without a new request.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/MissionThemeType.h"
#include "missions/UI_MapNode.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

class ActionFriendList;
class FriendDetailLayerFilterController;
class Map;
class UI_FriendNode;
class UI_MapNode;
class UIBetterGrid;
class UserFriend;
namespace engine {
class PoolTemplate;
}
namespace gui {
class UILabel;
class UIScrollView;
}  // namespace gui

class FriendDetailLayer : public Layer, public ActionCallBack, public IPopupCallBack {
public:
    class FriendDetailLayerInfo : public LobbyScreenInfo {
    public:
        FriendDetailLayerInfo() = default;
        FriendDetailLayerInfo(LobbySceneController* lobby, UI_MapNode* node, MissionThemeType themeType, int32_t gameId)
            : LobbyScreenInfo(lobby), mapNode(node), missionThemeType(themeType), game_id(gameId) {}
        engine::Ref<UI_MapNode> mapNode;  // its map is the chosen one
        MissionThemeType missionThemeType = MissionThemeType::None;
        int32_t game_id = 0;  // handed on to the friend-list request
    };

    // --- state ---
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<FriendDetailLayerInfo> layerInfo;
    int32_t game_id = 0;
    engine::Ref<UI_MapNode> _mapNode;
    std::shared_ptr<Map> _selectedMap;
    MissionThemeType _missionThemeType = MissionThemeType::None;
    std::vector<std::shared_ptr<UserFriend>> _userFriendList;
    std::vector<engine::Ref<UI_FriendNode>> _friendNodeList;
    std::shared_ptr<ActionFriendList> actionFriendList;
    bool _onAPICallDone = false;
    bool _showAnimationPlayed = false;

    // --- template parts ---
    std::shared_ptr<engine::PoolTemplate> missionDetailLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> friendNodeTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> friendGrid;
    engine::Ref<FriendDetailLayerFilterController> filter;
    engine::Ref<gui::UILabel> titleLabel, filterLabel, sortBtnLabel;

    // The screen with its grid, cell template, friend-hero filter and the mission detail
    // screen it opens.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

    void awake() override;
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void onDespawned() override;
    void reset();

    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onFriendNodeBtnClick(UI_FriendNode* node);

    int getSelectedMap() const;
    MissionThemeType getSelectedMissionTheme() const { return _missionThemeType; }

    void updateFriendCellList();
    void runCellAnimation();

private:
    struct Forwarder;
    std::shared_ptr<Forwarder> forwarder_;
    void recordVisitedMap();
    static engine::Routine ShowMissionDetail(engine::Ref<FriendDetailLayer> self, engine::Ref<UI_FriendNode> node);
};
