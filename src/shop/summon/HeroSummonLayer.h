#pragma once
// The hero summon screen: four tabs (0 and 1 the special summons of offer types 3 and 4,
// 2 the normal summon of type 1, 3 the chip summon). It decides which tabs show and which
// one is selected, owns the popups the tabs share (the summon confirmation, the
// hero-box-full popup with its hero-limit purchase, the special-summon time-out notice)
// and opens the summon result screen after a successful credit summon.
//
// Offer rows that cannot be presented or bought (extra or requirement no JSON object,
// extra without "display_hero" or "banner") are left out of the offers with a logged
// error naming the row.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/HeroData.h"
#include "foundation/SummonPromoData.h"
#include "net/ActionCallBack.h"
#include "net/ShopProduct.h"
#include "net/UserHero.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/ShopManagerCallBack.h"
#include "shop/summon/GachaLayer.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"
#include "ui/PopupName.h"

namespace gui {
class UIGrid;
class UILabel;
class UIToggle;
}  // namespace gui
class GeneralPopupController;
class HeroLimitPopupController;
class HeroSummonChipController;
class HeroSummonController;
class HeroSummonPopupController;
class HeroSummonSpecialController;
class LobbySceneController;

class HeroSummonLayer : public Layer, public ActionCallBack, public IPopupCallBack, public ShopManagerCallBack {
public:
    class HeroSummonLayerInfo : public LobbyScreenInfo {
    public:
        HeroSummonLayerInfo() = default;
        explicit HeroSummonLayerInfo(LobbySceneController* lobby, int bannerTabIdx = -1)
            : LobbyScreenInfo(lobby), bannerTabIdx(bannerTabIdx) {}
        int bannerTabIdx = -1;  // the tab a banner asked for, -1 for none
        int tabIdx = 0;
    };

    static constexpr int kTabCount = 4;
    static constexpr int kTabGroup = 1612;
    static constexpr int kHiddenOfferId = 95;  // never offered

    std::shared_ptr<engine::PoolTemplate> gachaLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> shopTemplate;
    std::shared_ptr<engine::PoolTemplate> heroUpgradeLayerTemplate;
    engine::Ref<gui::UIGrid> tabGrid;
    std::vector<engine::Ref<gui::UIToggle>> tabs;
    int tabIdx = 0;
    int bannerTabIdx = -1;
    engine::Ref<HeroSummonController> heroSummonController;
    engine::Ref<HeroSummonSpecialController> heroSummonSpecialController;
    engine::Ref<HeroSummonSpecialController> heroSummonSpecial2Controller;
    engine::Ref<HeroSummonChipController> heroSummonChipController;
    engine::Ref<gui::UILabel> tab1Label, tab2Label, tab3Label, tab4Label;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<ShopProduct> shopHeroProduct;
    engine::Ref<GeneralPopupController> _specialSummonTimeOutPopupController;
    engine::Ref<HeroLimitPopupController> _heroLimitedPopupController;
    engine::Ref<HeroSummonPopupController> _heroSummonPopupController;
    std::vector<std::shared_ptr<ShopProduct>> shopProductList;
    std::vector<std::shared_ptr<SummonPromoData>> summonPromoDataList;
    std::vector<std::shared_ptr<HeroData>> heroDataList;
    std::shared_ptr<HeroSummonLayerInfo> layerInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnHideDone() override;
    void onDespawned() override;
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) override;

    // The confirmation answering to callback (a component, held weakly).
    template <typename T>
    void showHeroSummonPopup(T* callback) {
        showSummonPopup(PopupCallBackRef(callback), PopupName::POPUP_HEROSUMMON_NORMAL, "[[popup_summon_1_hero]]",
                        "[[popup_summon_1_hero_require]]");
    }
    template <typename T>
    void showHeroSummon10Popup(T* callback) {
        showSummonPopup(PopupCallBackRef(callback), PopupName::POPUP_HEROSUMMON_SPECIAL, "[[popup_summon_10_hero]]",
                        "[[popup_summon_10_hero_require]]");
    }
    bool isNoHeroLimit() const;
    void showNoHeroLimitPopup();
    void showTimeOutPopup();
    void moveToGachaLayer(GachaLayer::GaChaType gaChaType, const std::vector<std::shared_ptr<UserHero>>& summonedHeroList);
    void updateTabs();
    void buyHeroLimit();
    void GoHeroMergeLayer();
    void GoShopLayer();
    void onDataUpdated(engine::Component* controller) { (void)controller; }

    // Whether a tab shows now (its toggle exists and its object is active).
    bool isTabVisible(int idx) const;
    // The tab whose toggle is on, or -1.
    int selectedTab() const;
    // The open info as T (none when it is of another kind).
    template <typename T>
    T* lastInfo() const {
        return dynamic_cast<T*>(layerInfo.get());
    }

    static constexpr const char* kTemplateName = "HeroSummonLayer";
    // The screen's built-in template: the four tabs with their contents, the captions and
    // the templates of the result, older shop and hero growth screens.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    void showSummonPopup(PopupCallBackRef callback, PopupName name, const char* descKey, const char* requireKey);
    void releasePopups();
    void resetTabs();
    static engine::Routine setupRoutine(engine::Ref<HeroSummonLayer> self);
};
