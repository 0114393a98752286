#pragma once
// The maps of one theme at one difficulty, each a map node at the map's own coordinates
// over the theme's back and front pictures, with the theme's name, its bonus-event text
// and its banner. A tap on an open map continues to the friend choice; the top bar's back
// returns to the mission selection screen, creating it first when the stack holds none.
// No lobby screen opens it today (the mission selection screens show their maps
// themselves); it is opened with a SelectMapLayerInfo.
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

class Map;
class Theme;
class UI_MapNode;
namespace engine {
class PoolTemplate;
}
namespace gui {
class UILabel;
class UIPopupList;
class UIScrollView;
class UITexture;
class UIWidget;
}  // namespace gui

class SelectMapLayer : public Layer {
public:
    enum class MapDifficulty : int { Normal = 1, Hard = 2, Nightmare = 3 };

    class SelectMapLayerInfo : public LobbyScreenInfo {
    public:
        SelectMapLayerInfo() = default;
        SelectMapLayerInfo(LobbySceneController* lobby, std::shared_ptr<Theme> theme)
            : LobbyScreenInfo(lobby), selectedTheme(std::move(theme)) {}
        std::shared_ptr<Theme> selectedTheme;
    };

    std::shared_ptr<engine::PoolTemplate> mainMissionLayerTemplate, friendDetailLayerTemplate, mapNodeTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UILabel> themeNameLabel;
    engine::Ref<gui::UITexture> themeBackBg, themeFrontBg;
    engine::Ref<engine::GameObject> themeStatus;
    engine::Ref<gui::UILabel> themeStatusLabel;
    engine::Ref<engine::GameObject> difficultyPart;
    engine::Ref<gui::UIPopupList> difficultyList;  // on difficultyPart
    engine::Ref<gui::UIWidget> bonusPart;
    engine::Ref<gui::UITexture> bonusTexture;

    std::shared_ptr<Theme> selectedTheme;
    MapDifficulty selectedDifficulty = MapDifficulty::Normal;
    std::vector<std::shared_ptr<Map>> mapList;
    std::vector<engine::Ref<UI_MapNode>> mapNodeList;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<SelectMapLayerInfo> layerInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void setupUI();
    void onMapNodeBtnClick(UI_MapNode* node);
    void onPopupSelectionChange(gui::UIPopupList* list);
    void onTopBarBackBtnClick();
    void reset();
    void onDespawned() override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
    // The map node with a button on it, whose click list the screen fills.
    static std::shared_ptr<engine::PoolTemplate> mapNodePoolTemplate();

protected:
    static engine::Routine LoadTheme(engine::Ref<SelectMapLayer> self);
};
