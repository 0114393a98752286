#pragma once
// The constellation overview: one cell per constellation of the content database with its
// picture, name and stock, three counters of the player's extraction activity, and the
// mining companion with its chip while an extraction runs. A cell opens the star map of its
// constellation. Outside the tutorial every show asks the server first and shows once the
// answer (or the answered error popup of a failed request) is in; during the tutorial's
// constellation part it shows the tutorial's constellation 0 at once.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UILabel;
class UIScrollView;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}
class ActionGetConstellationInfo;
class ConstellationData;
class LobbySceneController;
class Tuto_Data;
class UI_ConstellationNode;
class UserStarExtract;

class ConstellationLayer : public Layer, public ActionCallBack {
public:
    class ConstellationLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    // Set in the template.
    std::shared_ptr<engine::PoolTemplate> constellationNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> gaChaTemplate;
    std::shared_ptr<engine::PoolTemplate> selectConstellationLayerTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<engine::GameObject> gaChaIdleContainer;  // no behaviour
    engine::Ref<engine::GameObject> gaChaMiningContainer;
    engine::Ref<engine::GameObject> chipContainer;
    engine::Ref<engine::GameObject> extractStatusButton;
    engine::Ref<gui::UILabel> totalExtractCountLabel;
    engine::Ref<gui::UILabel> friendExtractCountLabel;
    engine::Ref<gui::UILabel> invitationCountLabel;

    // State.
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<std::vector<std::shared_ptr<ConstellationData>>> constellationList;
    std::map<int32_t, float> constellationStockDict;
    engine::Ref<engine::Transform> gaChaTrans;
    engine::Ref<skeleton::SkeletonAnimation> gaChaAnim;
    std::shared_ptr<UserStarExtract> userStarExtract;
    std::shared_ptr<Tuto_Data> tutoData;
    std::shared_ptr<ConstellationLayerInfo> layerInfo;

    // The cells, in the order of constellationList (read by the guided tour).
    const std::vector<engine::Ref<UI_ConstellationNode>>& ConstellationNodeList() const { return constellationNodeList; }

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void OnHideDone() override;

    void GenerateConstellation();
    void GetConstellationInfo();
    void actionSuccess(ActionBase& action) override;
    void onConstellationNodeBtnClick(UI_ConstellationNode* node);
    void onViewExtractingStar();
    void onViewExtractStatus();
    void createGaCha(engine::GameObject* parent, const std::string& animationName);
    void removeGaCha();
    void reset();
    void onDespawned() override;

    // The request of the current show, while it runs (for tests and the error path).
    const std::shared_ptr<ActionGetConstellationInfo>& infoRequest() const { return infoRequest_; }

    // The screen: scroll area, containers, counters, and the cell, companion and star map
    // templates.
    static void buildTemplate(engine::GameObject* root);
    static void buildGaChaTemplate(engine::GameObject* root);
    static constexpr const char* kMiningSound = "#sfx_047";
    static constexpr float kMiningFirstDelay = 0.5f;
    static constexpr float kMiningInterval = 0.8f;

private:
    static engine::Routine playMiningSound(engine::Ref<ConstellationLayer> self, std::string soundKey);
    void clearNodes();
    void showRewardNotice(ActionGetConstellationInfo& request);
    // Completes a show whose info request failed and whose error popup was answered: the
    // stored extraction, no stocks and zero counters, so the screen stack settles.
    void completeShowWithoutInfo();
    void openStarMap(int32_t constellationId, bool moveToExtractStar);

    std::vector<engine::Ref<UI_ConstellationNode>> constellationNodeList;
    std::shared_ptr<ActionGetConstellationInfo> infoRequest_;
    bool awaitingInfo_ = false;  // a show waits for its info request
};
