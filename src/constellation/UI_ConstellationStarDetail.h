#pragma once
// The panel the star map slides in for the selected star: its life time, the price of
// determining it, the power an extraction costs, the extractions left and its chip (hidden
// until determined). It determines the star (free and through the tutorial's request on
// constellation 0) and hands the extraction to the star map; while the player's extraction
// runs it shows the mining companion and the progress button instead.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UIButton;
class UILabel;
class UISprite;
class UITexture;
class UIToggle;
class UIWidget;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}
class ActionStarDetermine;
class GeneralPopupController;
class SelectConstellationLayer;
class StarData;
class UI_ConstellationStarNode;
class UserStarExtract;

class UI_ConstellationStarDetail : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kHiddenY = -265;
    static constexpr const char* kMiningSound = "#sfx_047";
    static constexpr const char* kExtractConfirmSound = "#sfx_1001";
    static constexpr const char* kNoPrice = "---";
    static constexpr int kButtonWidth = 160;  // the determine, extract and progress buttons
    static constexpr int kButtonHeight = 60;

    // Set in the template.
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    std::shared_ptr<engine::PoolTemplate> gaChaTemplate;
    engine::Ref<gui::UITexture> chipTexture;
    engine::Ref<gui::UISprite> spriteIcon;
    engine::Ref<gui::UIWidget> starContainer;
    engine::Ref<engine::GameObject> chipContainer;  // not touched
    engine::Ref<gui::UISprite> chipSprite;          // not touched
    engine::Ref<gui::UILabel> determineCostLabel;
    engine::Ref<gui::UILabel> energyCostLabel;
    engine::Ref<gui::UILabel> extractCountLabel;
    engine::Ref<gui::UILabel> lifeTimeValueLabel;
    engine::Ref<gui::UILabel> timeLabel;
    engine::Ref<gui::UILabel> extractTitleLabel;
    engine::Ref<gui::UILabel> determineTitleLabel;
    engine::Ref<gui::UILabel> amountLeftTitleLabel;
    engine::Ref<gui::UILabel> determineBtnLabel;
    engine::Ref<gui::UILabel> extractBtnLabel;
    engine::Ref<gui::UILabel> checkBoxLabel;
    engine::Ref<gui::UIToggle> checkBox;
    engine::Ref<gui::UIButton> determineButton;
    engine::Ref<gui::UIButton> extractButton;
    engine::Ref<gui::UIButton> progressButton;
    engine::Ref<engine::GameObject> gaChaContainer;
    engine::Ref<engine::GameObject> detailControl;
    engine::Ref<engine::GameObject> extractControl;

    // State.
    engine::Ref<SelectConstellationLayer> selectConstellationLayer;
    engine::Ref<UI_ConstellationStarNode> starNode;
    std::shared_ptr<StarData> starData;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    engine::Ref<gui::UIWidget> mWidget;
    std::string determineCost;
    std::shared_ptr<Value> determineRequirementDict;
    engine::Ref<engine::Transform> gaChaTrans;
    engine::Ref<skeleton::SkeletonAnimation> gaChaAnim;
    std::shared_ptr<ActionStarDetermine> actionStarDetermine;
    engine::Ref<GeneralPopupController> determinePopupController;
    engine::Ref<GeneralPopupController> extractPopupController;

    void init(SelectConstellationLayer* layer);
    void Show(UI_ConstellationStarNode* node, const std::shared_ptr<UserStarExtract>& extraction);
    void Hide();
    void OnDeterminie();
    void OnExtract();
    void OnCheckProgress();
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override;

    void UpdateDetermination();
    std::string GetDetermineCost(const StarData& star) const;
    void LoadChip(const std::string& assetKey);
    void SetStars(int count);
    void createGaCha(engine::GameObject* parent, const std::string& animationName);
    void removeGaCha();
    void showDeterminePopup();
    void showExtractPopup();
    void showConfirmPopup(engine::Ref<GeneralPopupController>& slot, const char* titleKey,
                          const std::string& description);
    void reset();

    void awake() override;
    void update() override;
    void onDespawned() override;

    // Seconds as "H:mm:ss" of a time of day (whole days drop out), clamped at 0.
    static std::string lifeTimeText(int64_t seconds);
    static void buildTemplate(engine::GameObject* root);

private:
    static engine::Routine playMiningSound(engine::Ref<UI_ConstellationStarDetail> self, std::string soundKey);
    void enableButtons(const std::shared_ptr<UserStarExtract>& extraction);
    void followAlpha();
    std::shared_ptr<UserStarExtract> shownExtraction_;
};
