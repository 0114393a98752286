#pragma once
// The popup that shows one hero (template "HeroDetailPopup", popup name POPUP_HERODETAIL):
// number, name, race, stars, level with experience, the three stats with their feeding
// bonus, critical chance, merge labels, the voice actor, the hero's model on its stand and,
// for an own hero, a lock toggle that sends ActionHeroLock 2 s after the last change (or at
// once when the popup is asked to close, which then waits for the reply). A refused change
// gives the toggle its stored value back, so the next back closes the popup (HeroLockFlow).
//
// While it is fully shown every other UI camera is off; closing gives each its own
// previous flag back. Its only answer is CENTER, at close start; the opener then returns
// it to the pool.
//
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "heroes/HeroLockFlow.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/Event.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
struct TextureAsset;
}  // namespace engine
namespace gui {
class UICamera;
class UICenterOnChild;
class UIGrid;
class UIScrollView;
class UITexture;
class UIWrapContent;
class UILabel;
class UIProgressBar;
class UISprite;
class UIToggle;
class UIWidget;
}  // namespace gui
class SkeletonLoader;
namespace skeleton {
class SkeletonAnimation;
}
class UI_HeroInfoNode;
class UI_HeroTalentIcon;
class UI_PageControl;
class UI_PlaySkeletonAnim;
class UI_TeamHeroNode;
class HeroData;
class UserHero;

class HeroDetailPopupController : public PopupBaseControllerV2, public ActionCallBack {
public:
    std::shared_ptr<UserHero> userHero;
    engine::Ref<gui::UICamera> uiCamera;  // the one UI camera left on while shown; may be none
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate;
    engine::Ref<gui::UIWidget> starContainer;
    engine::Ref<gui::UIToggle> heroLockToggle;
    engine::Ref<engine::GameObject> heroDetailContainer;
    engine::Ref<UI_PlaySkeletonAnim> animateBox;
    engine::Ref<gui::UILabel> heroNoLabel, heroNameLabel, heroRaceLabel;
    engine::Ref<gui::UISprite> heroMergeSprite;
    engine::Ref<gui::UILabel> heroMergeLabel;
    engine::Ref<gui::UIScrollView> heroMergeScrollView;
    engine::Ref<gui::UILabel> heroHpLabel, heroAttLabel, heroCriLabel;
    engine::Ref<gui::UILabel> heroHpExLabel, heroAttExLabel, heroCriExLabel;
    engine::Ref<gui::UILabel> heroLevelLabel;
    engine::Ref<gui::UIProgressBar> heroExpBar;
    engine::Ref<gui::UILabel> heroCriticalChanceLabel;
    engine::Ref<gui::UIProgressBar> heroCriBar;
    engine::Ref<gui::UILabel> cvLabel;
    engine::Ref<UI_TeamHeroNode> _teamHeroNode;
    std::shared_ptr<engine::PoolTemplate> heroInfoNodeTemplate;  // the battle's portrait widget
    engine::Ref<UI_HeroInfoNode> _heroInfoNode;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    std::vector<engine::Ref<UI_HeroTalentIcon>> talentIcons;  // slot 1 first

    // The pages.
    std::shared_ptr<engine::PoolTemplate> heroSkillNodeTemplate, heroEvolveNodeTemplate, heroStoryNodeTemplate,
        heroTalentNodeTemplate, pageControlTemplate;
    engine::Ref<engine::GameObject> heroEvolve;  // shown when the hero has an evolution path
    engine::Ref<gui::UIScrollView> exDetailScrollView;
    engine::Ref<gui::UIGrid> exDetailDialogGrid;
    engine::Ref<gui::UICenterOnChild> exDetailDialogCenterOnChild;
    engine::Ref<gui::UIWrapContent> exDetailDialogWrapContent;
    std::vector<engine::Ref<engine::GameObject>> exDetailNodeList;
    engine::Ref<engine::GameObject> leftArrow, rightArrow, pageControlContainer;
    engine::Ref<UI_PageControl> pageControl;
    int currentExDetailNodes = 0;
    int totalExDetailNodes = 0;
    bool autoScrolling = false;
    bool updatePageNumber = false;

    // The element background, drawn by its own camera into renderTexture.
    std::shared_ptr<engine::PoolTemplate> background3DTemplate;
    engine::Ref<engine::GameObject> _background;
    std::shared_ptr<engine::TextureAsset> renderTexture;
    engine::Ref<gui::UITexture> backgroundView;  // shows renderTexture

    // The image portrait.
    engine::Ref<gui::UITexture> heroPortrait;
    std::array<engine::Vector3, 3> portraitPositions{engine::Vector3{-300, 120, 0}, engine::Vector3{-300, 60, 0},
                                                     engine::Vector3{-300, 0, 0}};
    engine::Ref<gui::UILabel> downloadLabel;
    engine::Ref<SkeletonLoader> skeletonLoader;  // the skeletal portrait
    HeroLockFlow lockFlow;
    bool isUnkownHero = false;

    bool enableLock() const { return enableLock_; }
    void enableLock(bool enable) { enableLock_ = enable; }
    // The lock request waiting for its 2 s, if any.
    bool lockPending() const { return lockTimer_ && lockTimer_->isActive() && !lockTimer_->isDone(); }

    int sortingOrderBuffer() const override { return 2; }
    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void showComplete() override;
    void OnShowComplete() override;
    engine::Routine showWithAnimation() override;
    void closePopUp() override;
    engine::Routine closeWithAnimation() override;
    void onDepthChanged() override;
    void onBackBtnClick() override;
    void actionSuccess(ActionBase& action) override;

    void onLeftBtnClick() override;
    void onRightBtnClick() override;
    void OnDragStarted();
    void OnCenterCallback(engine::GameObject* page);
    void UpdateArrows();
    // Loads the image portrait by asset key and sizes it by its width (a routine).
    static engine::Routine LoadPortrait(engine::Ref<HeroDetailPopupController> self, std::string assetName);

    void onLockBtnToggle();
    void UpdateLockStatus();
    // A lock change the server refused: the toggle shows the stored lock again.
    void lockRefused();
    void fadePortraitHeroSkeletonAndTeamHeroNodeSkeleton(bool fadeIn, float duration);
    void reset();

    static constexpr const char* kTemplateName = "HeroDetailPopup";
    static void buildTemplate(engine::GameObject* root);
    // Makes "HeroDetailPopup" known to the popup manager.
    static void registerTemplate();

private:
    int popupSortingOrder() const;
    void buildContent();
    void buildPages();
    void page(int step);
    void cancelLockTimer();
    static void fadeSkeleton(skeleton::SkeletonAnimation* anim, bool fadeIn, float duration);
    void showPortrait(const std::shared_ptr<engine::TextureAsset>& texture);
    void showBattlePortrait();
    void showPortraitOf(const HeroData& row);

    bool enableLock_ = false;
    bool closeWhenShown_ = false;  // shown without a hero
    tween::TweenPtr lockTimer_;
    // The other UI cameras switched off while shown, with the flag each had.
    std::vector<std::pair<engine::Ref<gui::UICamera>, bool>> _cachedCameraList;
    engine::EventToken dragStartedToken_{};
};
