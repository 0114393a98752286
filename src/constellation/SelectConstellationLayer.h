#pragma once
// The star map of one constellation: a small 3D sky with its own camera, the
// constellation's stars on a sphere of radius 10 around it and two portals straight up and
// down. The screen fetches the stars (the shared system stars at most every three hours,
// the constellation's manual stars every time), spawns the valid ones, holds back the later
// ones and removes the expired ones (never the star being extracted), keeps one selected
// star with its detail panel, marks focused, determined and extracted stars, remembers the
// last position per constellation, goes to typed coordinates, visits other constellations,
// and carries out the player's extraction (start, completion at once, stop, the bounded
// progress check and the reward popup). Constellation 0 is the tutorial's map: one local
// star and a local extraction, no star requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"
#include "ui/Popup.h"

namespace engine {
class Camera;
class GameObject;
class Skybox;
}  // namespace engine
namespace gui {
class UIButton;
class UIFollowTarget;
class UILabel;
class UIPanel;
}  // namespace gui
class ActionBase;
class ActionCompleteConstellationTutorial;
class ActionGetStarInfo;
class ActionStarExtract;
class ActionStarInstantExtract;
class ActionStarStopExtract;
class ConstellationController2;
class ConstellationData;
class CoordinatePopupController;
class GeneralImagePopupController;
class GeneralPopupController;
class LobbySceneController;
class Reward;
class SelectConstellationLayer;
class StarData;
class UI_ConstellationExtractDetail;
class UI_ConstellationStarDetail;
class UI_ConstellationStarNode;
class UI_ConstellationStarTracer;
class UI_StarDeterminedMarker;
class UI_StarFocusMarker;
class User;
class UserStarExtract;

// The payload of the extraction options popup of the older popup queue; the star map
// builds one and fills in the running extraction before handing it over.
class ExtractOptionsPopup : public Popup {
public:
    engine::Ref<LobbySceneController> lobbySceneController;  // the star map leaves it unset
    engine::Ref<SelectConstellationLayer> selectConstellationLayer;
    std::shared_ptr<UserStarExtract> userStarExtract;
};

class SelectConstellationLayer : public Layer, public ActionCallBack, public IPopupCallBack {
public:
    class SelectConstellationLayerInfo : public LobbyScreenInfo {
    public:
        SelectConstellationLayerInfo() = default;
        explicit SelectConstellationLayerInfo(LobbySceneController* lobby) : LobbyScreenInfo(lobby) {}
        int32_t constellationId = 0;
        bool moveToExtractStar = false;  // select the running extraction's star once the stars are there
    };
    // A tour event's one handler, given the screen.
    using SelectConstellationDelegate = std::function<void(SelectConstellationLayer*)>;

    static constexpr const char* kConstellationLastPositionTag = "Constellation_Last_Position";
    static constexpr const char* kGetSystemStarsTsTag = "kGetSystemStarsTs";
    static constexpr int32_t MAX_RETRY = 3;
    static constexpr int64_t kSystemStarsMaxAge = 10800;  // seconds
    static constexpr float kStarRadius = 10;
    static constexpr float kPortalDistance = 6;
    static constexpr const char* kSkyMaterialKey = "#skyView-detail";
    static constexpr const char* kUpperPortalEffect = "GFX0178";
    static constexpr const char* kLowerPortalEffect = "GFX0177";
    static constexpr const char* kSelectSound = "#sfx_046";

    // Set in the template.
    std::shared_ptr<engine::PoolTemplate> shopTemplate;
    std::shared_ptr<engine::PoolTemplate> starNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> constellationPortalTemplate;
    std::shared_ptr<engine::PoolTemplate> skyViewTemplate;
    std::shared_ptr<engine::PoolTemplate> starDetailTemplate;
    std::shared_ptr<engine::PoolTemplate> determinedMarkerTemplate;
    std::shared_ptr<engine::PoolTemplate> focusMarkerTemplate;
    std::shared_ptr<engine::PoolTemplate> extractDetailTemplate;  // the running extraction's panel
    engine::Ref<gui::UIPanel> startUpPanel;
    engine::Ref<gui::UILabel> startUpConstellationLabel;
    engine::Ref<gui::UILabel> constellationNameLabel;
    engine::Ref<gui::UILabel> starRateLabel;
    engine::Ref<gui::UILabel> starRateValueLabel;
    engine::Ref<gui::UILabel> coordinateLabel;
    engine::Ref<engine::GameObject> determinedMarkerContainer;
    engine::Ref<engine::GameObject> focusMarkerContainer;
    engine::Ref<engine::GameObject> starDetailContainer;
    engine::Ref<engine::GameObject> extractDetailContainer;
    engine::Ref<ConstellationController2> inputController;
    engine::Ref<gui::UIButton> coordinateBtn;
    engine::Ref<gui::UIFollowTarget> extractMarker;

    // State.
    engine::Ref<GeneralImagePopupController> _extractCompletedPopupController;
    std::shared_ptr<ExtractOptionsPopup> extractOptionsPopup;
    engine::Ref<GeneralPopupController> _visitPopupController;
    std::shared_ptr<User> user;
    std::shared_ptr<UserStarExtract> userStarExtract;
    engine::Ref<engine::Camera> starCamera;
    engine::Ref<engine::Skybox> skyBox;
    engine::Ref<engine::GameObject> skyView;
    int32_t constellationId = 0;
    engine::Ref<UI_ConstellationStarNode> targetStar;
    std::shared_ptr<std::vector<std::shared_ptr<StarData>>> systemStarDataList;
    std::vector<std::shared_ptr<StarData>> starDataList;
    std::vector<std::shared_ptr<StarData>> remainStarDataList;
    std::vector<engine::Ref<UI_ConstellationStarNode>> starList;
    std::vector<engine::Ref<UI_StarFocusMarker>> focusMarkerList;
    std::vector<engine::Ref<UI_StarDeterminedMarker>> determinedMarkerList;
    std::vector<engine::Ref<engine::Transform>> portalList;
    std::shared_ptr<std::vector<std::shared_ptr<ConstellationData>>> constellationList;
    engine::Ref<UI_ConstellationStarDetail> starDetail;
    engine::Ref<UI_ConstellationExtractDetail> extractDetail;
    engine::Ref<CoordinatePopupController> _coordinatePopupController;
    std::shared_ptr<ActionStarInstantExtract> actionStarInstantExtract;
    std::shared_ptr<ActionStarExtract> actionStarExtract;
    std::shared_ptr<ActionStarStopExtract> actionStarStopExtract;
    std::shared_ptr<ActionCompleteConstellationTutorial> actionCompleteConstellationTutorial;
    std::shared_ptr<ActionGetStarInfo> actionUpdateStarInfo;
    Value constellationPositionDict = Value::object();
    int32_t retryCount = 0;
    int32_t updateStarId = 0;
    bool _visiting = false;
    std::shared_ptr<engine::PoolTemplate> starTracerTemplate;
    engine::Ref<UI_ConstellationStarTracer> starTracer;
    // The guided tour's single handlers, raised only when set.
    SelectConstellationDelegate OnDetermineCallback;
    SelectConstellationDelegate OnExtractionBegin;
    SelectConstellationDelegate OnInstantExtractionCompelete;
    SelectConstellationDelegate OnClickExtractCompletePopUp;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<SelectConstellationLayerInfo> layerInfo;

    int32_t ConstellationId() const { return constellationId; }
    UI_ConstellationStarNode* TargetStar() const { return targetStar.get(); }
    UI_ConstellationStarDetail* StarDetail() const { return starDetail.get(); }
    UI_ConstellationExtractDetail* ExtractDetail() const { return extractDetail.get(); }

    // The screen framework's operations.
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void OnHideDone() override;
    void AssignTransition(LobbySceneController* lobby) override;
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override;

    // What the camera controller asks: select a star node (none clears the selection),
    // mark a star under the screen centre, offer a visit when the view rests on a portal.
    virtual void SetTarget(engine::Transform* target);
    virtual void OnFocusStar(engine::Transform* star);
    virtual void VisitOtherConstellation();

    // The star detail panel's calls, and the extraction controls.
    void OnStarExpired(UI_ConstellationStarNode* node);
    void OnDetermine(const std::shared_ptr<StarData>& star);
    void OnStarExtract(const std::shared_ptr<StarData>& star, bool publicExtraction);
    void OnStartExtractTutorStar();
    void OnCheckProgress();
    void OnStarExtractCompleted();
    void OnShowExtractOptions();
    void OnInstantCompleteExtraction();
    void OnInstantCompleteGroupExtraction();
    void OnStopExtraction();
    void OnBuyCredit();
    // The failure handler of the extraction start and of the tutorial's completion.
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMessage);

    // Navigation.
    void LoadLastPosition();
    void SaveLastPosition();
    void OnCoordinateClick();
    void OnFindStar(int32_t x, int32_t y);

    // Inner steps, public for the tour and the tests.
    void createSky();
    void removeSky();
    void CreatePortals();
    void removePortals();
    void GetSystemGeneratedStarsInfo();
    void GetManualStarsInfo();
    void GenerateConstellationStars();
    UI_ConstellationStarNode* GeneratelStar(const std::shared_ptr<StarData>& star);
    void removeStar();
    UI_ConstellationStarNode* FindStar(int32_t x, int32_t y) const;
    void CreateMarkerOnDeterminedStar(const std::shared_ptr<StarData>& star);
    void CreateMarkerOnFocusedStar(engine::Transform* node);
    void OnUnFocusStar(UI_StarFocusMarker* marker);
    void showExtractMarker(UI_ConstellationStarNode* node);
    void hideExtractMarker();
    void UpdateConstellationName();
    void moveToExtractingStar();
    void CheckExtractProgress();
    void CreateExtractCompletedPopUp(const std::shared_ptr<Reward>& reward);
    void reset();

    void update() override;
    void onDespawned() override;

    // The progress check's wait: 1 + localServerTimeDiff / 1000 seconds, as a 32-bit float,
    // and never under a second.
    static float progressCheckDelay();
    // The end of the stored extraction of the same id (a check's reply brings it) onto the
    // shown copy.
    static void followStoredEnd(const std::shared_ptr<UserStarExtract>& shown);
    // The time-stamp rule of the system stars: fetch when the list is empty or the stamp
    // is at least three hours old (a stamp in the future counts as young).
    static bool systemStarsDue(int64_t now, int64_t lastFetch, bool haveList);

    // The screen's objects, controls and templates. The named buttons "CoordinateButton",
    // "InstantCompleteButton", "InstantCompleteGroupButton", "StopExtractionButton" and
    // "BuyCreditButton" call the handlers of those names.
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> screenTemplate();

private:
    static engine::Routine setupUI(engine::Ref<SelectConstellationLayer> self);
    static engine::Routine checkExtractProgressRoutine(engine::Ref<SelectConstellationLayer> self, float delay);
    void onStarInfo(ActionGetStarInfo& request);
    void onUpdateStarInfo(ActionGetStarInfo& request);
    void onExtractStarted(ActionStarExtract& request);
    void sendInstantCompleteExtraction(bool group);
    void onExtractionEnded();  // the shared part of the instant-completion and stop replies
    void onTutorialCompleted(ActionCompleteConstellationTutorial& request);
    void finishVisit();
    void releaseMarkers();
    void shareLists();
    void raise(const SelectConstellationDelegate& event);
    void refreshCoordinateLabel();
    bool showsExtractingStar(const StarData& star) const;
    void storeSystemStars();
    // The running extraction's panel: shown for an extraction of this real constellation,
    // hidden when the extraction is dropped, a visit starts or the screen hides.
    void showExtractDetail();
    void hideExtractDetail();

    std::function<void(Layer*)> keptLayerShow_;
    bool holdLayerShow_ = false;
    std::vector<UI_ConstellationStarNode*> expiredScratch_;  // reused every frame
    int32_t labelX_ = 0, labelY_ = 0;
    bool labelShown_ = false;
};
