#pragma once
// A credit summon tab of the summon screen: the offer of its type valid now, with its
// banner and dates and a carousel of featured-hero cards, and the one- and ten-summon
// buttons. A summon checks the hero box, asks for confirmation, checks the credit, sends
// the summon and hands the heroes to the host, which opens the result screen. The first
// summon after the battle tutorial also stores and sends the first-summon checkpoint.
//
// The activation handler runs each time the tab's content becomes active (onEnable).
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/SummonPromoData.h"
#include "net/ActionCallBack.h"
#include "net/UserHero.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shop/summon/GachaLayer.h"
#include "ui/IPopupCallBack.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UIButton;
class UIGrid;
class UILabel;
class UIPanel;
class UIScrollView;
class UISpriteMask;
class UITexture;
class UIWrapContent;
}  // namespace gui
class HeroSummonLayer;
class LobbySceneController;
class UIBetterCenterOnChild;
class UI_SummonPromotionNode;

class HeroSummonBaseController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    std::shared_ptr<engine::PoolTemplate> summonPromotionNodeTemplate;
    engine::Ref<gui::UIPanel> panel;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UIGrid> uiGrid;
    engine::Ref<UIBetterCenterOnChild> centerOnChild;
    engine::Ref<gui::UIWrapContent> wrapContent;
    engine::Ref<gui::UITexture> bannerTexture;
    engine::Ref<engine::GameObject> bannerContainer;
    engine::Ref<gui::UILabel> bannerDateLabel;
    engine::Ref<gui::UIButton> summonOneTimeBtn;
    engine::Ref<gui::UIButton> summon10Btn;
    engine::Ref<gui::UIButton> summon10GoldBtn;
    engine::Ref<gui::UISpriteMask> spriteMask;
    engine::Ref<engine::GameObject> leftArrow;
    engine::Ref<engine::GameObject> rightArrow;
    engine::Ref<engine::GameObject> buttonGrid, summon1BtnContainer, summon10BtnContainer;
    std::shared_ptr<SummonPromoData> summonPromo;
    engine::Ref<HeroSummonLayer> heroSummonLayer;
    engine::Ref<LobbySceneController> lobbySceneController;
    int reqCredit = 0;
    GachaLayer::GaChaType gaChaType = GachaLayer::GaChaType::One;
    std::vector<std::shared_ptr<HeroData>> heroDataList;
    std::vector<engine::Ref<UI_SummonPromotionNode>> summonPromotionList;
    bool showSummon1 = false;
    bool showSummon10 = false;
    bool autoScrolling = false;
    std::vector<std::shared_ptr<SummonPromoData>> summonPromoList;
    std::vector<std::shared_ptr<UserHero>> summonedHeroList;

    virtual void init(HeroSummonLayer* host, LobbySceneController* lobby, int summonPromoType);
    // The activation handler.
    virtual void onActivated();
    virtual std::shared_ptr<SummonPromoData> getSummonPromoteData();
    virtual bool showPromotionDate();
    virtual void reset();
    virtual void ShowSummon1();
    virtual void ShowSummon10();
    virtual void onSummon1Click() = 0;
    virtual void onSummon10Click() = 0;

    void onLeftArrowBtnClick();
    void onRightArrowBtnClick();
    void OnCenterCallback(engine::GameObject* centredObject);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;

    void onEnable() override { onActivated(); }

    // The grid child nearest to the carousel's centre (momentum taken into account), or none.
    engine::Transform* calculatePos() const;

    // Builds the tab's widgets under root (the tab's content object) and wires the buttons.
    static void buildContent(engine::GameObject* root, HeroSummonBaseController* c);

protected:
    // The shared summon-button steps after the special tab's own check.
    void requestSummon(GachaLayer::GaChaType type);
    void handleSummonAction(ActionBase& action, engine::Ref<HeroSummonBaseController> callbackDelegate);
    void hideArrow(bool state);
    void clearCards();
    void scrollBy(float dx);
    // The ten-summon price, or -1 (logged) when the offer lacks it.
    int tenSummonPrice() const;
};
