#pragma once
// The screen of the player's own star extraction. Without a running extraction it shows a
// resting mining companion; with one, the sky with the extracted star, the chip (or the
// hidden chip of its grade) with its grade stars, the names, life time and coordinates, the
// remaining time with a bar, the mining truck, one companion per participant with name
// tags, invite buttons on the free places and the buttons to complete at once (alone or for
// the group) and to give up. Participants who joined since the player last looked arrive
// with an effect; the ones already presented are remembered per extraction in the shared
// "Extract_Friends_IDs" record. When the end has passed the screen asks, at most three times
// a stay, whether the reward was granted, and plays the completion when it was. The
// tutorial's extraction (constellation 0) completes through the tutorial's request instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace engine {
class Camera;
class GameObject;
class Skybox;
class Transform;
}  // namespace engine
namespace gui {
class UIButton;
class UILabel;
class UIProgressBar;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}
class ActionBase;
class ActionCompleteConstellationTutorial;
class ActionGetConstellationInfo;
class ActionStarInstantExtract;
class ActionStarStopExtract;
class ExtractInvitationPopupController;
class FXLManager;
class GeneralImagePopupController;
class GeneralPopupController;
class LobbySceneController;
class Reward;
class UI_ConstellationStarNode;
class User;
class UserStarExtract;

class ExtractionLayer : public Layer, public ActionCallBack, public IPopupCallBack {
public:
    class ExtractionLayerInfo : public LobbyScreenInfo {
    public:
        ExtractionLayerInfo() = default;
        explicit ExtractionLayerInfo(LobbySceneController* lobby) : LobbyScreenInfo(lobby) {}
    };
    // A tour event's one handler, given the screen.
    using ExtractionLayerDelegate = std::function<void(ExtractionLayer*)>;

    static constexpr int32_t MAX_RETRY = 3;
    static constexpr int kSlotCount = 4;
    static constexpr float kStarDistance = 10;
    static constexpr float kCameraTiltDegrees = 10.8f;
    static constexpr float kGradeStarWidth = 36;
    static constexpr float kNameTagFadeSeconds = 0.3f;
    static constexpr int32_t kTipId = 12;
    static constexpr const char* kSkyMaterialKey = "#skyView-detail";
    static constexpr const char* kMiningSound = "#sfx_047";
    static constexpr const char* kArrivalEffect = "GFX0165";
    static constexpr const char* kArrivalSound = "#sfx_022";
    static constexpr int kArrivalSortingOrder = 10000;

    // Set in the template.
    std::shared_ptr<engine::PoolTemplate> skyViewTemplate;
    std::shared_ptr<engine::PoolTemplate> starNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    std::shared_ptr<engine::PoolTemplate> gachaTemplate;
    std::shared_ptr<engine::PoolTemplate> shopTemplate;  // not used
    engine::Ref<engine::GameObject> idleView;
    engine::Ref<engine::GameObject> extractView;
    engine::Ref<engine::GameObject> idleGaChaContainer;
    engine::Ref<gui::UILabel> constellationNameLabel;
    engine::Ref<gui::UILabel> starRateLabel;
    engine::Ref<gui::UILabel> starRateValueLabel;
    engine::Ref<gui::UILabel> starLifeLabel;
    engine::Ref<gui::UILabel> starLifeValueLabel;
    engine::Ref<gui::UILabel> coordinateLabel;
    engine::Ref<gui::UILabel> timeLabel;
    engine::Ref<gui::UITexture> knownChipTexture;
    engine::Ref<gui::UISprite> knownChipSprite;
    engine::Ref<gui::UISprite> unknownChipSprite;
    engine::Ref<gui::UIWidget> starContainer;
    engine::Ref<gui::UIProgressBar> extractProgressBar;
    engine::Ref<skeleton::SkeletonAnimation> animGaChaTruck;
    std::vector<engine::Ref<engine::GameObject>> gaChaSpawnPoints;
    std::vector<engine::Ref<gui::UISprite>> nameTags;
    std::vector<engine::Ref<gui::UILabel>> nameTagLabels;
    std::vector<engine::Ref<gui::UIButton>> inviteButtonList;
    engine::Ref<gui::UIButton> instantExtractButton;
    engine::Ref<gui::UIButton> instantGroupExtractButton;
    engine::Ref<gui::UIButton> stopExtractButton;
    engine::Ref<gui::UILabel> instantExtractCreditLabel;
    engine::Ref<gui::UILabel> instantGroupExtractCreditLabel;

    // State.
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<ExtractionLayerInfo> layerInfo;
    engine::Ref<engine::Camera> starCamera;
    engine::Ref<engine::Skybox> skyBox;
    engine::Ref<engine::GameObject> skyView;
    engine::Ref<UI_ConstellationStarNode> starNode;
    std::vector<engine::Ref<engine::Transform>> gaChaList;
    std::vector<engine::Ref<skeleton::SkeletonAnimation>> skeleAnimList;
    std::vector<int> gaChaSortOrderList;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    std::vector<int32_t> userFriendsIdList;
    std::vector<engine::Ref<FXLManager>> gfxList;
    std::vector<int> dropGaChaIdxList;
    bool saveFriendsOnHide = false;
    std::shared_ptr<ActionStarInstantExtract> actionStarInstantExtract;
    std::shared_ptr<ActionStarStopExtract> actionStarStopExtract;
    engine::Ref<ExtractInvitationPopupController> _extractInvitationPopupController;
    engine::Ref<GeneralPopupController> _instantExtractPopupController;
    engine::Ref<GeneralPopupController> _instantGroupExtractPopupController;
    engine::Ref<GeneralPopupController> _stopExtractPopupController;
    engine::Ref<GeneralImagePopupController> _extractCompletedPopupController;
    std::shared_ptr<User> user;
    std::shared_ptr<UserStarExtract> userStarExtract;
    int64_t starExpireTime = 0;
    int64_t starExtractTime = 0;
    // The shown extraction's prices of a completion at once; below 0: none.
    int32_t instantExtractCost = -1;
    int32_t instantGroupExtractCost = -1;
    bool checkingProgress = false;
    int32_t retryCount = 0;
    std::shared_ptr<ActionGetConstellationInfo> actionInitConstellationInfo;
    std::shared_ptr<ActionCompleteConstellationTutorial> actionCompleteConstellationTutorial;
    // The guided tour's single handlers, raised only when set.
    ExtractionLayerDelegate OnInstantExtractionCompelete;
    ExtractionLayerDelegate OnClickExtractCompletePopUp;

    GeneralPopupController* instantExtractPopupController() const { return _instantExtractPopupController.get(); }
    GeneralPopupController* instantGroupExtractPopupController() const { return _instantGroupExtractPopupController.get(); }

    // The screen framework's operations.
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void OnHideDone() override;
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override;
    // The failure handler of the tutorial's completion request.
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMessage);

    // The buttons.
    void OnCompleteExtraction();
    void OnCompleteGroupExtraction();
    void OnStopExtraction();
    void OnInviteFriend();
    void OnTipsButtonClick();

    void SetStars(int32_t n);
    void OnStarExtractCompleted();

    // The bar's share of the extraction time left at server time `now`, 0 to 1.
    float getProgress(int64_t now) const;
    // "H:mm:ss" of a count of seconds, clamped at 0 (whole days are dropped).
    static std::string timeText(int64_t seconds);

    void update() override;
    void onDespawned() override;

    // The screen's objects, controls and templates. The buttons "InstantExtractButton",
    // "InstantGroupExtractButton", "StopExtractButton", "TipsButton" and "InviteButton1".."3"
    // call the handlers of the screen.
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> screenTemplate();

private:
    static engine::Routine setupUI(engine::Ref<ExtractionLayer> self);
    static engine::Routine _CheckExtractProgress(engine::Ref<ExtractionLayer> self, float delay);
    static engine::Routine gotoConstellationLayer(engine::Ref<ExtractionLayer> self);
    static engine::Routine dropGaChaRoutine(engine::Ref<ExtractionLayer> self, int slot, float delay);
    static engine::Routine playMiningSound(engine::Ref<ExtractionLayer> self, std::string soundKey);

    void getExtractionInfo();
    void startSetup();
    void showExtraction(const UserStarExtract& e);
    void placeParticipants(const UserStarExtract& e);
    void startParticipants();
    void CheckExtractProgress();
    void createSky();
    void removeSky();
    void createStar();
    void removeStar();
    void createChip();
    void showExtractCompletedPopUp(const std::shared_ptr<Reward>& reward);
    void completeExtraction();
    void completeStopExtraction();
    void reset();
    void instantCompleteExtraction(bool isGroup);
    void stopExtraction();
    void showInstantExtractPopup();
    void showInstantGroupExtractPopup();
    GeneralPopupController* confirmation(engine::Ref<GeneralPopupController>& slot);
    void markTutorialStep(const char* why);
    void raise(const ExtractionLayerDelegate& event);
    void setActionButtonsOff();
    void hideInviteButtons();

    // Companions.
    void createGaChaAtPoint(int slot, const std::string& animationName, bool loop, float delay);
    void createGaCha(engine::GameObject* parent, const std::string& animationName);
    void setGaChaAnimation(int slot, const std::string& animationName, bool loop, float delay);
    void removeGaCha();
    void showNameTag(int slot);
    void dropGaCha(const std::vector<int>& slots);

    bool awaitingOpeningInfo_ = false;
};
