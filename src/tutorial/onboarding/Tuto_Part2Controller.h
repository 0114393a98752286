#pragma once
// The guided tour of the lobby screens that follows the tutorial battles. It owns no screen:
// it hears every screen the stack shows and every clicked control, reads the checkpoint mask
// and answers with a block-touch panel, one pointing finger and short story dialogs. When a
// lesson ends it saves the lesson's checkpoint.
//
// The lobby creates it from its template while any checkpoint is open; it lives as long as
// the lobby scene. The tags it shows ("7.1", "8.4.2", ...) are its own step names; it never
// touches the phase tag of the progress model.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DialogData.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "tutorial/Tuto_Data.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupCallBack.h"

class BotBarController;
class ConstellationLayer;
class DialogPopup;
class ExtractionLayer;
class FriendDetailLayer;
class FriendExtractLayer;
class HeroEditLayer;
class HeroMergeLayer;
class HeroSummonLayer;
class HeroUpgradeLayer;
class LockedMissionLayer;
class SelectConstellationLayer;
class UI_HeroIconNode;
class Layer;
class LobbyLayer;
class LobbySceneController;
class LayerController;
class LocalSettingData;
class MainMissionLayer;
class MissionDetailLayer;
class UI_DropUpButton;

namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UIToggle;
class UIWidget;
}  // namespace gui

class Tuto_Part2Controller : public engine::MonoBehaviour,
                             public ActionCallBack,
                             public PopupCallBack,
                             public IPopupCallBack {
public:
    // While set (the missions menu of the first stage is open), the bottom bar ignores a tap
    // outside its open menus.
    static inline bool s_isBlockingTouch = false;
    // The tutorial ids from the settings; 0 when one is missing or unreadable.
    static inline int stage_1 = 0;
    static inline int stage_2 = 0;
    static inline int stage_3 = 0;
    static inline int stage_4 = 0;  // the district walk shows its tip once on this map
    static inline int theme_1 = 0;
    static inline int theme_2 = 0;
    static inline int achievement_id = 0;  // the first stage's mission bonus
    // While set, the tour's first dialog shows and the mission screen ignores map taps.
    static inline bool s_isShowingState1Dialog = false;
    // The one finger of every lesson; none until first shown or once its scene is gone.
    static inline engine::Ref<gui::UIWidget> _arrow;
    // How often the finger was hidden (the mission screen hides it when its strip moves).
    static inline int hideArrowCalls = 0;

    // The template the lobby spawns, and the panel and finger templates the tour shows.
    static constexpr const char* TemplateName = "Tuto_Part2Controller";
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();
    // Registers the finger and every panel of the step table (through the tutorial's panel
    // builder) in the template registry.
    static void registerTemplates();

    // One row of the step table.
    enum class FingerMotion { Click, Point, Upright, DragLoop, PanelOnly };
    struct StepRow {
        const char* tag;
        const char* panelTemplate;
        float x, y;
        FingerMotion motion;
        bool newFinger;
    };
    static const StepRow* stepRow(const std::string& tag);
    static const std::vector<StepRow>& stepTable();
    static std::vector<std::string> panelTemplateNames();

    // Whether the clicked object is a popup's confirm control: the summon popup names it
    // "Right Button", the general popup's parts "RightButton".
    static bool isConfirmButton(const engine::GameObject* clicked);

    // ---- Instance state
    std::shared_ptr<Tuto_Data> _tutoData;
    std::string currentDialogPopupTag;
    engine::Ref<engine::Transform> _blockTouchPanelTrans;
    engine::Ref<Layer> _currentShowingLayer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    engine::Ref<BotBarController> _botBarController;
    bool _tabChangedOnce = false;
    bool _backedToLobbyScene = true;
    bool _backedToLobbyScene_2 = true;
    bool _backedToLobbyScene_4 = true;
    bool _backedToLobbyScene_5 = true;
    float duration = 0.07f;
    std::shared_ptr<LocalSettingData> _localSettingData;

    // ---- Entry points
    void init(std::shared_ptr<Tuto_Data> tutoData, LobbySceneController* lobbySceneController);
    void onLayerShow(Layer* layer);
    void onButtonClick(engine::GameObject* clicked);
    static void hideArrow();

    void onLeftBtnClick(std::shared_ptr<Popup> popup) override;
    void onRightBtnClick(std::shared_ptr<Popup>) override {}
    void onCenterBtnClick(std::shared_ptr<Popup>) override {}
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;

    // ---- Lesson hooks installed on other screens
    void onMapNodeShow(int themeId);
    void onDropButtonShowComplete(UI_DropUpButton* button);
    void onUpgradeReachedMaxLevel();
    void onTabChanged(gui::UIToggle* toggle);
    void OnMarkerStart();
    void OnSnapFinish();
    void OnDetermineCallback(SelectConstellationLayer* layer);
    void OnExtractionBegin(SelectConstellationLayer* layer);
    // The extraction screen's events; each clears the field it was installed in.
    void OnInstantExtractionCompelete(ExtractionLayer* layer);
    void OnClickExtractCompletePopUp(ExtractionLayer* layer);
    void OnInstantGroupExtractionCompelete(ExtractionLayer* layer);
    void OnClickGroupExtractCompletePopUp(ExtractionLayer* layer);
    void onThemeListLoad();
    // Waits one frame, then has the level-up controller select the icon.
    engine::RoutineHandle delaySetHero(HeroUpgradeLayer* hul, UI_HeroIconNode* heroIconNode);

    // The four heroes offered at the start-hero choice.
    static bool isStartHero(int heroId);
    static constexpr const char* kNoNewbieHeroError = "Bug!! Do not have any newbie heroes for upgrade.";

    // ---- Tools of the lessons
    void showArrowWithBlockTouchPanel(const std::string& tag);
    void spawnTutoBlockTouchPanel(const std::string& forPhase);
    void showArrow(const std::string& tag, const engine::Vector3& vector);
    void hideArrowWithBlockTouchPanel();
    void showDialog(std::vector<std::shared_ptr<DialogData>> dialogDataList, const std::string& tag);
    void showDialog(bool isGaCha, std::vector<std::string> sentenceList, std::vector<DialogData::Emotion> emotionList,
                    const std::string& tag, DialogData::Position pos, bool backgroundDim);
    void addDialogToDataList(bool isGaCha, std::vector<std::string> sentenceList,
                             std::vector<DialogData::Emotion> emotionList, const std::string& tag,
                             std::shared_ptr<DialogData>& data, DialogData::Position pos, bool backgroundDim);
    void showTips(int tipId);
    engine::RoutineHandle backToLobbyLayer();
    // Sets the checkpoint on a fresh copy of the stored model, stores and sends it.
    void saveStep(int32_t step);

    // The localised dialog sentences of the key numbers ("[[dialog_tuto_157_content]]").
    static std::vector<std::string> sentences(std::initializer_list<int> keys);

    // The last dialog the tour asked for (shown or not), and whether the queue showed it.
    std::shared_ptr<DialogPopup> lastDialog() const { return _lastDialog; }
    bool lastDialogShown() const { return _lastDialogShown; }
    int backToLobbyCount() const { return _backToLobbyCount; }
    bool clickHooked() const;

    void onDestroy() override;

private:
    // ---- Locks
    void lobbyKeyOff();
    void popupKeysOff();
    void allKeysOff();
    static void enableBackKeys();
    void setCanCancelBtn(bool on);
    void hookDropUpButton(size_t index);

    // ---- Passes of a click
    void botBarClick(engine::GameObject* clicked);
    void heroButtonMenu(const std::string& tag);
    void mainMissionClick(MainMissionLayer* layer, engine::GameObject* clicked);
    void heroSummonClick(HeroSummonLayer* layer, engine::GameObject* clicked);
    void heroUpgradeClick(HeroUpgradeLayer* layer, engine::GameObject* clicked);
    void heroMergeClick(HeroMergeLayer* layer, engine::GameObject* clicked);
    void heroEditClick(HeroEditLayer* layer, engine::GameObject* clicked);
    void lockedMissionClick(LockedMissionLayer* layer, engine::GameObject* clicked);
    void constellationClick(ConstellationLayer* layer, engine::GameObject* clicked);
    void selectConstellationClick(SelectConstellationLayer* layer, engine::GameObject* clicked);
    void extractionClick(ExtractionLayer* layer, engine::GameObject* clicked);

    // ---- Screen steps
    void lobbyLayerShown(LobbyLayer* layer);
    void introductionDialog();
    void heroSummonShown(HeroSummonLayer* layer);
    void mainMissionShown(MainMissionLayer* layer);
    void friendDetailShown(FriendDetailLayer* layer);
    void missionDetailShown(MissionDetailLayer* layer);
    void heroUpgradeShown(HeroUpgradeLayer* layer);
    void heroMergeShown(HeroMergeLayer* layer);
    void heroEditShown(HeroEditLayer* layer);
    void lockedMissionShown(LockedMissionLayer* layer);
    void constellationShown(ConstellationLayer* layer);
    void selectConstellationShown(SelectConstellationLayer* layer);
    void friendExtractShown(FriendExtractLayer* layer);
    void extractionShown(ExtractionLayer* layer);

    void clearHeroIconPresses(HeroUpgradeLayer* layer);
    void starScreenHandlers();
    bool freeHeroSlot() const;

    std::shared_ptr<Tuto_Data> freshTutoData();
    bool finished(int32_t step) const;
    static bool mapCompleted(int mapId);
    static void saveSetting(const std::string& key, const std::string& value);
    static void saveSetting(const std::string& key, bool value);
    void trackStep(int32_t step);
    void showLockedMissionDialog();

    static engine::Routine backToLobbyLayer_(engine::Ref<Tuto_Part2Controller> self);
    static engine::Routine delaySetHero_(engine::Ref<HeroUpgradeLayer> hul, engine::Ref<UI_HeroIconNode> icon);

    std::shared_ptr<DialogPopup> _lastDialog;
    bool _lastDialogShown = false;
    int _backToLobbyCount = 0;
    engine::Ref<LayerController> _layerController;
    engine::EventToken _clickToken = 0;
    bool _clickSubscribed = false;
    unsigned _missingBarButtonLogged = 0;  // one logged error per missing bar button
    // The drop-up menu whose opening the tour waits for, and its subscription.
    engine::Ref<UI_DropUpButton> _awaitedDropUp;
    engine::EventToken _dropUpToken = 0;
    // The level-up lesson's handler on the first tab.
    engine::Ref<gui::UIToggle> _tabChangeToggle;
    bool _tabHandlerAdded = false;
    // The star screen's marker and snap subscriptions.
    engine::Ref<engine::Component> _markerOwner;
    engine::EventToken _markerToken = 0;
    engine::Ref<engine::Component> _snapOwner;
    engine::EventToken _snapToken = 0;
};
