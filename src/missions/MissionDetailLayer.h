#pragma once
// The last lobby screen before a battle: the chosen map (name, boss, rewards, turn-limit
// challenge, energy cost, exploration), one page per team of the player, each completed by
// the borrowed friend's hero, and "go", which sends the game start. Its reply becomes the
// run state, stored and saved with its backup before the battle scene loads
// ("Tuto_GameScene" for the two tutorial maps while the tutorial scripts them, else
// "GameScene"). The friend choice screen opens it with the loading overlay up; Show takes
// the overlay down.
//
// buildRunState is the one place that turns a game start into the run state; the headless
// battle runner calls it too, so the two cannot drift.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/MissionThemeType.h"
#include "net/ActionCallBack.h"
#include "net/UserFriend.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

class ActionGameStart;
class InGameData;
class Map;
class SkillData;
class UI_MapNode;
class UI_TeamDialogNode;
class UIBetterCenterOnChild;
class UIBetterGrid;
class UserHeroTeam;
namespace engine {
class PoolTemplate;
}
namespace gui {
class UIGrid;
class UILabel;
class UIPanel;
class UIScrollView;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui

class MissionDetailLayer : public Layer, public ActionCallBack {
public:
    class MissionDetailLayerInfo : public LobbyScreenInfo {
    public:
        MissionDetailLayerInfo() = default;
        MissionDetailLayerInfo(LobbySceneController* lobby, UI_MapNode* mapNode, std::shared_ptr<UserFriend> userFriend,
                               MissionThemeType missionThemeType);
        engine::Ref<UI_MapNode> mapNode;
        std::shared_ptr<UserFriend> userFriend;
        MissionThemeType missionThemeType = MissionThemeType::None;
    };

    // Where the three parts of the map's figures stand, with and without the challenge.
    static constexpr float kPartY = -46;

    std::shared_ptr<MissionDetailLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    engine::Ref<UI_MapNode> _mapNode;
    std::shared_ptr<Map> _selectedMap;  // the node's map row itself
    MissionThemeType _missionThemeType = MissionThemeType::None;
    std::shared_ptr<UserFriend> _userFriend;
    UserFriend::FriendStatus friendStatus = UserFriend::FriendStatus::NotFriend;
    std::vector<std::shared_ptr<UserHeroTeam>> _userHeroTeamList;  // copies, the lent hero at Friend
    std::vector<engine::Ref<UI_TeamDialogNode>> _teamDialogList;
    // The guided tour's one-shot hook for the first boss or reward page press.
    std::function<void()> tuto_scroll_callback;

    // Widgets (buildTemplate makes them).
    engine::Ref<gui::UIPanel> titleAndDetailContainer, confirmContainer;
    engine::Ref<engine::GameObject> challengePart, requirementPart, explorationPart;
    engine::Ref<gui::UILabel> challengeTitleLable, challengeValueLabel;
    engine::Ref<gui::UILabel> requirementTitleLabel, requirementValueLabel;
    engine::Ref<gui::UILabel> explorationTitleLabel, ExplorationValueLabel;
    engine::Ref<gui::UILabel> missionNameLabel, goLabel, cancelLabel;
    engine::Ref<engine::GameObject> missionInfoDialog;
    engine::Ref<gui::UIScrollView> missionInfoScrollView;
    engine::Ref<UIBetterGrid> missionInfoGrid;
    engine::Ref<UIBetterCenterOnChild> missionInfoCenterOnChild;
    engine::Ref<engine::GameObject> missionInfoTouchPanel, missionInfoScrollBtnPanel;
    engine::Ref<gui::UIWidget> bossPage;
    engine::Ref<gui::UITexture> bossTexture;
    engine::Ref<gui::UISprite> bossSprite;  // the fallback "UnknownIcon"
    engine::Ref<gui::UILabel> weaknessTitleLabel, weaknessLabel, passiveSkillTitleLabel, passiveSkillLabel;
    engine::Ref<engine::GameObject> rewardPage;
    engine::Ref<gui::UIGrid> rewardGrid;
    engine::Ref<engine::GameObject> teamContainer;
    engine::Ref<gui::UIScrollView> teamScrollView;
    engine::Ref<UIBetterGrid> teamGrid;
    engine::Ref<UIBetterCenterOnChild> teamCenterOnChild;
    engine::Ref<engine::GameObject> scrollLeftBtn, scrollRightBtn;
    engine::Ref<engine::GameObject> confirmBtn_allowContinue, confirmBtn_notAllowContinue;
    std::shared_ptr<engine::PoolTemplate> teamDialogTemplate, dropItemCellTemplate;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void actionSuccess(ActionBase& action) override;
    void reset();
    void onDespawned() override;

    int getSelectedMapId() const;

    void onConfirmBtnClick();
    void onCancelBtnClick();
    void onScrollLeftBtnClick();
    void onScrollRightBtnClick();
    void onScrollLeftBtnClick_Reward();
    void onScrollRightBtnClick_Boss();
    void onScrollViewDragStarted();
    void onCenterOnChildFinished();
    void setScrollBtnActive();

    // The index of the centred team page, or -1.
    int centredTeamIndex() const;

    // The leader-skill ids of the teams' Leader and Friend heroes, in order, each once.
    static std::vector<int> leaderSkillIds(const std::vector<std::shared_ptr<UserHeroTeam>>& teams);
    // The run state of a game start that succeeded: the reply's game id, team (the lent hero
    // at Friend), map (the request's decoded copy, its exploration reset) and continue price,
    // the theme kind and the energy the screen showed. None, with the reason in error, when
    // the reply gave no team or map or its team cannot be built.
    static std::shared_ptr<InGameData> buildRunState(const ActionGameStart& action, MissionThemeType missionThemeType,
                                                     int32_t energy, std::string* error = nullptr);
    // The battle scene for a map: "Tuto_GameScene" for the tutorial's stage_1 before the
    // stage battle checkpoint and for its stage_2 after it until the map is completed (the
    // tutorial phase is then set to "{map}_{district}"), else "GameScene". A missing
    // tutorial setting means no tutorial map.
    static std::string chooseScene(int mapId, int startDistrictId);

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

protected:
    void setupUI();
    void setupBossPage();
    void runTutoScrollHook();
    // A refused game start: the overlay down, the server's message in the SKIP popup.
    static void onGameStartFailed(ActionBase& action, const std::string& errorMsg);

private:
    void subscribePagers();
    void unsubscribePagers();
    engine::EventToken dragStartedToken_ = 0;
    bool starting_ = false;  // a game start is on the wire
};
