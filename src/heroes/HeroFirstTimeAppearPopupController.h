#pragma once
// The popup that celebrates heroes the player has just obtained: on a white screen that
// fades out it shows each hero large (its skeletal model, or its portrait) with its rarity
// stars and a rarity effect over a galaxy picked by the first hero's race and rarity, in
// front of a 3D background its own camera draws into a texture; the first hero alone gets
// the star animation, the burst and the sound. A tap after 3 s closes it and answers CENTER.
// Made from the template "HeroFirstTimeAppearPopup".
//
// Several heroes stand one page apart in a horizontal scroll view that snaps to one hero;
// the arrows spring it one page on (ignored while a spring runs) and a drag pages it. The
// row wraps round, so from the last hero the next one is the first.
//
// The share button captures the screen (without itself and the touch effects), hands the
// picture to the share service for the Facebook app, and reports the share to the server
// only when the service says an app took it: with no share app nothing can have been
// shared, and the server may grant a reward for a share.
#include <memory>
#include <string>
#include <vector>

#include "foundation/HeroData.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/PopupBaseControllerV2.h"
#include "ui/PopupButton.h"

namespace engine {
class GameObject;
class PoolTemplate;
struct TextureAsset;
}  // namespace engine
namespace gui {
class UIButton;
class UICenterOnChild;
class UIGrid;
class UIPanel;
class UIScrollView;
class UISprite;
class UITexture;
class UIWidget;
class UIWrapContent;
}  // namespace gui
class FXLManager;
class HeroFirstTimeAppearPopupController;
class SkeletonLoader;

class UI_FirstAppearHeroDisplayNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<gui::UITexture> texture;
    engine::Ref<SkeletonLoader> skeletonLoader;
    engine::Ref<gui::UIPanel> starPanel;
    engine::Ref<engine::GameObject> starGrid;
    std::shared_ptr<HeroData> heroData;
    std::string gfxName;
    engine::Ref<HeroFirstTimeAppearPopupController> _heroFirstTimeAppearPopupController;
    engine::Ref<FXLManager> gfx;
    engine::Ref<FXLManager> starGFX;
    std::vector<engine::Ref<engine::GameObject>> stars;

    void init(HeroFirstTimeAppearPopupController* popup, std::shared_ptr<HeroData> hero, bool animate);
    void RunStarAnimation(bool animate);
    void LoadHero();
    void ShowHeroRarity(bool animate);
    void reset();
    void onDespawned() override;

    // The effect of a hero: race 16, else gold (rarity 4 or more), else normal/silver;
    // animated or still.
    static std::string rarityEffectOf(const HeroData& hero, bool animate);
    static std::string raritySoundOf(const HeroData& hero);
    static int portraitSizeFor(int textureWidth);

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    static engine::Routine PlayRepeatSound(engine::Ref<UI_FirstAppearHeroDisplayNode> self, std::string key);
    static engine::Routine LoadPortrait(engine::Ref<UI_FirstAppearHeroDisplayNode> self, std::string assetKey);
};

class HeroFirstTimeAppearPopupController : public PopupBaseControllerV2, public ActionCallBack {
public:
    static constexpr float kPageWidth = 1080;
    static constexpr float kTapToExitDelay = 3;

    std::shared_ptr<engine::PoolTemplate> bg3dTemplate;
    std::shared_ptr<engine::PoolTemplate> firstAppearHeroDisplayTemplate;
    std::shared_ptr<engine::PoolTemplate> gfx0096Template, gfx0097Template, gfx0098Template, gfx0099Template;
    engine::Ref<gui::UIPanel> fadeScreen;
    engine::Ref<gui::UISprite> fadeSprite;
    engine::Ref<engine::GameObject> bgGalaxy;
    engine::Ref<gui::UIPanel> scrollPanel;  // the list's panel
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UIGrid> scrollGrid;  // its cell width is one page
    engine::Ref<gui::UICenterOnChild> centerOnChild;
    engine::Ref<gui::UIWrapContent> wrapContent;
    // What the background's camera draws into, and the widget that shows it.
    std::shared_ptr<engine::TextureAsset> renderTexture;
    engine::Ref<gui::UITexture> backgroundView;
    engine::Ref<gui::UIPanel> touchPanel;
    engine::Ref<engine::GameObject> tapToExit;
    engine::Ref<engine::GameObject> dragWidget;
    engine::Ref<engine::GameObject> leftArrow, rightArrow;
    engine::Ref<gui::UIButton> fbShareButton;
    engine::Ref<engine::GameObject> gaChaButton, gaChaChainButtonContainer;
    engine::Ref<engine::GameObject> _background;
    std::vector<engine::Ref<UI_FirstAppearHeroDisplayNode>> _heroDisplayList;
    bool _autoScrolling = false;
    std::vector<std::shared_ptr<HeroData>> heroDataList;
    // The galaxy shown, for tests and the close.
    engine::Ref<engine::GameObject> galaxy;
    std::string galaxyTemplateName;

    int sortingOrderBuffer() const override { return 4; }
    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    engine::Routine showWithAnimation() override;
    void closeComplete() override;
    engine::Routine closeWithAnimation() override;
    void onDepthChanged() override;
    void actionSuccess(ActionBase& action) override;

    void onScreenClick();
    void onLeftArrowClick();
    void onRightArrowClick();
    void OnCenterCallback(engine::GameObject* centred);
    // The hero of the display the list is centred on; none before the list is shown.
    const HeroData* centredHero() const;
    void onShare();
    void onGaChaClick();
    void onGaChaChainClick();
    void reset();
    // Tells the opener an answer directly (the popup's own taps close it first, then answer
    // through the popup base); openers' tests that close the popup themselves use it.
    void answer(PopupButton button) {
        if (auto* cb = popupCallBack.get()) cb->onPopupBtnClick(this, button);
    }

    // The galaxy template of the first hero.
    std::shared_ptr<engine::PoolTemplate> galaxyTemplateOf(const HeroData& first) const;
    static void registerTemplate();
    static void buildTemplate(engine::GameObject* root);

private:
    static engine::Routine PostFBScreenshot(engine::Ref<HeroFirstTimeAppearPopupController> self);
    void removeGalaxy();
    void page(int step);
    void returnDisplays();
    void onAnimationComplete();
};
