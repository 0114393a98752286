/*
 * Runs the summon screen: four toggles that each switch one content object, the offer rows behind
 * them, and the popups for a full roster, an expired offer or a summon. init must come before
 * Show, as it filters the offers and hands this layer to the tab controllers; Show then starts a
 * routine that loads the shop products, picks a tab and calls the base Show last. Popups are
 * created on first use and kept in fields, and the pointers in those fields are how
 * onPopupBtnClick tells whose answer it got. A slot purchase runs from there through ShopManager
 * to onConfirmBuyItem, buyHeroLimit and actionSuccess.
 */
#include "shop/summon/HeroSummonLayer.h"

#include <algorithm>
#include <exception>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "heroes/HeroLimitPopupController.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "net/ActionBase.h"
#include "net/ActionBuyProduct.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Workers.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopLayer.h"
#include "shop/ShopManager.h"
#include "shop/summon/HeroSummonChipController.h"
#include "shop/summon/HeroSummonController.h"
#include "shop/summon/HeroSummonPopupController.h"
#include "shop/summon/HeroSummonSpecialController.h"
#include "shop/summon/UI_SummonPromotionNode.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// Why a row cannot be offered, or empty when it can.
std::string summonLayerRowFault(const SummonPromoData& row) {
    // The null tests stand first because the later lines dereference extraDict. Only the first
    // fault is reported, so a row with several needs several passes to get right.
    if (!row.requirementDict) return "requirement is no JSON object";
    if (!row.extraDict) return "extra is no JSON object";
    if (!row.extraDict->contains("display_hero")) return "extra lacks \"display_hero\"";
    if (!row.extraDict->contains("banner")) return "extra lacks \"banner\"";
    return {};
}

}  // namespace

void HeroSummonLayer::init(std::shared_ptr<LayerInfo> info) {
    // An info that is null or of another type is logged and replaced by a default one, so the
    // reads below have an object to work on. The lobby may then be null, which is why its users
    // test it.
    auto typed = std::dynamic_pointer_cast<HeroSummonLayerInfo>(info);
    if (!typed) {
        DebugHelper::LogError("HeroSummonLayer.init: the open info is no HeroSummonLayerInfo");
        typed = std::make_shared<HeroSummonLayerInfo>();
    }
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    bannerTabIdx = typed->bannerTabIdx;
    tabIdx = typed->tabIdx;

    WidgetSet::setLocalizedText(tab1Label, "[[common_special_summon_3]]");
    WidgetSet::setLocalizedText(tab2Label, "[[common_special_summon_4]]");
    WidgetSet::setLocalizedText(tab3Label, "[[common_hero_summon]]");
    WidgetSet::setLocalizedText(tab4Label, "[[common_hero_chip]]");

    // Emptied first so that a second init on the same layer does not append the offers again.
    summonPromoDataList.clear();
    heroDataList.clear();
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (settings && settings->summonPromoDataList) {
        for (const auto& row : *settings->summonPromoDataList) {
            // Null rows and the hidden offer are dropped silently; a malformed row is dropped with
            // a log entry. What remains has both dictionaries and the two extra keys, so code that
            // reads the list may count on them.
            if (!row || row->hero_summon_id == kHiddenOfferId) continue;
            if (std::string fault = summonLayerRowFault(*row); !fault.empty()) {
                DebugHelper::LogError("HeroSummonLayer: summon offer " + std::to_string(row->hero_summon_id) +
                                      " left out: " + fault);
                continue;
            }
            summonPromoDataList.push_back(row);
        }
    }
    if (settings && settings->heroDataList) heroDataList = *settings->heroDataList;

    LobbySceneController* lobby = lobbySceneController.get();
    // The last argument is the offer type and has to agree with updateTabs, which shows tab 0 for
    // type 3 and tab 1 for type 4. The lists above are already filled when the controllers receive
    // this layer. The chip controller takes no type.
    if (auto* c = heroSummonController.get()) c->init(this, lobby, 1);
    if (auto* c = heroSummonSpecialController.get()) c->init(this, lobby, 3);
    if (auto* c = heroSummonSpecial2Controller.get()) c->init(this, lobby, 4);
    if (auto* c = heroSummonChipController.get()) c->init(this, lobby);
}

void HeroSummonLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    if (lobby) {
        // The fade panel goes up at full alpha and the back button goes off before the routine
        // starts, so both are in place while the products load.
        if (auto* fade = lobby->fadePanel.get()) {
            fade->gameObject()->setActive(true);
            fade->setAlpha(1);
        }
        lobby->setTopBarBackBtnEnabled(false, nullptr);
    }
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::SummonHero);
    // The track is left alone if it is already playing, so coming back to this screen does not
    // restart it. Without a manager to ask, the static call is made anyway.
    auto* sound = SoundGManager::GetInstance();
    if (!sound || !sound->checkIfBGMIsPlaying("#bgm_2")) SoundGManager::PlayBGM("#bgm_2");
    // The routine gets a Ref and not a bare this, so that it can notice when the layer has gone.
    startRoutine("setupRoutine", setupRoutine(engine::Ref<HeroSummonLayer>(this)));
}

engine::Routine HeroSummonLayer::setupRoutine(engine::Ref<HeroSummonLayer> self) {
    // A private copy of the stored shop products, read on a worker while the main thread
    // waits for it (so no frame sees a half-made copy).
    std::shared_ptr<ModelList<ShopProduct>> products;
    // The lambda writes to a local by reference, which holds only because this call does not
    // return before the worker is done.
    engine::Workers::runOnWorkerAndWait(
        [&products] { products = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>(true); });
    // Checked after the wait and before the first use of the layer; if it is gone, the routine
    // ends without touching anything.
    HeroSummonLayer* l = self.get();
    if (!l) co_return;
    l->shopProductList = products ? *products : std::vector<std::shared_ptr<ShopProduct>>{};
    // Cleared before the search, so a product from an earlier showing cannot survive a list that
    // no longer has it.
    l->shopHeroProduct.reset();
    for (const auto& p : l->shopProductList) {
        int32_t id = 0;
        // The product id is text, so it is parsed before comparing; null entries and ids that do
        // not parse are passed over. The first product with id 2 wins and becomes the one that
        // buyHeroLimit purchases.
        if (p && ObjectExtensions::tryParseInt32(p->product_ID, id) && id == 2) {
            l->shopHeroProduct = p;
            break;
        }
    }
    // The tab is chosen before the base Show, so the layer comes up with its content already
    // switched on.
    l->updateTabs();
    if (auto* lobby = l->lobbySceneController.get()) lobby->updateTopBar();
    l->Layer::Show();
}

bool HeroSummonLayer::isTabVisible(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(tabs.size())) return false;
    // activeSelf reads the tab's own flag, so the answer does not depend on whether the layer
    // above it is active yet.
    auto* t = tabs[idx].get();
    return t && t->gameObject()->activeSelf();
}

// Gives -1 when no toggle is on, as after OnHideDone has cleared them.
int HeroSummonLayer::selectedTab() const {
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
        if (auto* t = tabs[i].get(); t && t->value()) return i;
    return -1;
}

// Works in a fixed order: all toggles off, visibility set, tabIdx settled, then one toggle on.
// Turning that toggle on is what activates its content, through the handler added in
// buildTemplate.
void HeroSummonLayer::updateTabs() {
    for (auto& tab : tabs)
        if (auto* t = tab.get()) {
            // A toggle group normally holds on to one selected member, so the option is opened up
            // while all are cleared. Starting from all off makes the final setValue(true) a real
            // change even when the same tab is picked again.
            t->optionCanBeNone = true;
            t->setValue(false);
        }
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    auto setVisible = [this](int idx, bool visible) {
        if (idx < static_cast<int>(tabs.size()))
            if (auto* t = tabs[idx].get()) t->gameObject()->setActive(visible);
    };
    if (tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_FIRST_DRAW)) {
        // One row of the type with a valid event is enough to show a tab; with none, the tab is
        // hidden. Tabs 2 and 3 are not touched here.
        auto anyValid = [this](int type) {
            return std::any_of(summonPromoDataList.begin(), summonPromoDataList.end(),
                               [type](const auto& r) { return r && r->type == type && r->eventValid(); });
        };
        setVisible(0, anyValid(3));
        setVisible(1, anyValid(4));
        // A banner target beats tabIdx, and -1 means there is none. Example: bannerTabIdx 1
        // without a valid type 4 offer finds tab 1 hidden, so tab 2 opens.
        if (bannerTabIdx != -1) {
            tabIdx = isTabVisible(bannerTabIdx) ? bannerTabIdx : 2;
        } else if (!isTabVisible(tabIdx)) {
            // A hidden tabIdx moves to the first visible tab: with tab 0 hidden and tab 1 shown, 0
            // becomes 1. A visible one is kept.
            for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
                if (isTabVisible(i)) {
                    tabIdx = i;
                    break;
                }
        }
    } else {
        // Until the first-draw tutorial is finished, or when its data is absent, both special tabs
        // stay hidden and tab 2 opens, whatever the banner asked for.
        setVisible(0, false);
        setVisible(1, false);
        tabIdx = 2;
    }
    if (auto* g = tabGrid.get()) g->reposition();
    // From here on, tapping the selected tab must not switch it off and leave the screen without
    // content.
    for (auto& tab : tabs)
        if (auto* t = tab.get()) t->optionCanBeNone = false;
    // With no tabs the clamp below would get an upper bound of -1 under a lower bound of 0, which
    // std::clamp does not allow. With four tabs, an index of 7 ends up as 3.
    if (tabs.empty()) return;
    tabIdx = std::clamp(tabIdx, 0, static_cast<int>(tabs.size()) - 1);
    if (auto* t = tabs[tabIdx].get()) t->setValue(true);
}

void HeroSummonLayer::showSummonPopup(PopupCallBackRef callback, PopupName name, const char* descKey,
                                      const char* requireKey) {
    if (!_heroSummonPopupController) {
        HeroSummonPopupController::registerTemplate();
        _heroSummonPopupController = engine::Ref<HeroSummonPopupController>(
            PopupGManager::Create<HeroSummonPopupController>(HeroSummonPopupController::kTemplateName));
    }
    auto* popup = _heroSummonPopupController.get();
    if (!popup) {
        DebugHelper::LogError("HeroSummonLayer: no \"HeroSummonPopup\" template");
        return;
    }
    // Name, callback and texts are written on each call because the popup is reused and the last
    // caller may have set others. Answers go to the callback passed in, not necessarily to this
    // layer.
    popup->popupName = name;
    popup->popupCallBack = std::move(callback);
    WidgetSet::setLocalizedText(popup->popupTitle, "[[popup_summon_hero_title]]");
    WidgetSet::setLocalizedText(popup->requireDesc, descKey);
    WidgetSet::setLocalizedText(popup->requireLabel, requireKey);
    PopupGManager::ShowPopUp(popup, true);
}

// True means the roster is full: with a limit of 50, owning 50 gives true and 49 gives false. A
// missing hero list counts as 0 owned, and a missing user gives false.
bool HeroSummonLayer::isNoHeroLimit() const {
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    if (!user) return false;
    auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>();
    const int owned = heroes ? static_cast<int>(heroes->size()) : 0;
    return owned >= user->hero_limit;
}

void HeroSummonLayer::showNoHeroLimitPopup() {
    if (!_heroLimitedPopupController) {
        HeroLimitPopupController::registerTemplate();
        auto* p = PopupGManager::Create<HeroLimitPopupController>(HeroLimitPopupController::kTemplateName);
        // Returning here leaves the field empty, so the next call tries to create the popup again.
        if (!p) {
            DebugHelper::LogError("HeroSummonLayer: no \"HeroLimitPopup\" template");
            return;
        }
        // Set once at creation, unlike in showSummonPopup, since the texts and the callback are
        // the same for each use.
        p->popupName = PopupName::POPUP_HERO_LIMIT;
        p->popupCallBack = PopupCallBackRef(this);
        WidgetSet::setLocalizedText(p->popupTitle, "[[popup_title]]");
        WidgetSet::setLocalizedText(p->popupDesc, "[[popup_add_hero_limit_confirm]]");
        WidgetSet::setLocalizedText(p->leftButtonText, "[[common_buy_hero_limit_button]]");
        WidgetSet::setLocalizedText(p->centerButtonText, "[[common_merge_hero_button]]");
        WidgetSet::setLocalizedText(p->rightButtonText, "[[common_cancel_button]]");
        _heroLimitedPopupController = engine::Ref<HeroLimitPopupController>(p);
    }
    auto* popup = _heroLimitedPopupController.get();
    // Without the hero-limit product there is no price to buy at: only merge and cancel.
    // Set on the button itself: the popup is not up yet, so its enabled state cannot be read.
    if (auto* label = popup->leftButtonText.get())
        if (engine::Transform* buttonT = label->transform()->parent()) {
            // Worked out on each showing, because setupRoutine may have found or lost the product
            // since. The collider is preferred, as without it the button gets no clicks; the
            // button itself is switched only where there is no collider.
            const bool on = shopHeroProduct != nullptr;
            if (auto* collider = buttonT->gameObject()->getComponent<engine::Collider>())
                collider->setEnabled(on);
            else if (auto* buy = buttonT->gameObject()->getComponent<gui::UIButton>())
                buy->setEnabled(on);
        }
    if (!shopHeroProduct) DebugHelper::LogWarning("HeroSummonLayer: no shop product 2; the slot purchase is off");
    PopupGManager::ShowPopUp(popup, true);
}

// Tells the player that a special offer has run out. Closing it leads to onPopupBtnClick, which
// runs updateTabs so that tabs without a valid offer disappear.
void HeroSummonLayer::showTimeOutPopup() {
    if (!_specialSummonTimeOutPopupController) {
        PopupGManager::registerPopupTemplate("GeneralPopup", &GeneralPopupController::buildTemplate);
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("HeroSummonLayer: no \"GeneralPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        p->setDescription(LocalizationHelper::GetLocalizedString("[[popup_special_summon_timeout]]"));
        _specialSummonTimeOutPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_specialSummonTimeOutPopupController.get(), true);
}

void HeroSummonLayer::moveToGachaLayer(GachaLayer::GaChaType gaChaType,
                                       const std::vector<std::shared_ptr<UserHero>>& summonedHeroList) {
    // An empty result is logged and the player stays on the summon screen, so the result layer is
    // not opened by this method without a hero to show.
    if (summonedHeroList.empty()) {
        DebugHelper::LogError("HeroSummonLayer: the summon returned no heroes; no result screen");
        return;
    }
    auto info = std::make_shared<GachaLayer::GachaLayerInfo>(lobbySceneController.get());
    info->summonedHeroList = summonedHeroList;
    info->type = gaChaType;
    LayerController::GetInstance()->addLayer(gachaLayerTemplate, info, false);
}

void HeroSummonLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Needed before the comparisons: the popup fields are empty until first use, so a null
    // argument would match one of them.
    if (!popupController) return;
    if (popupController == _heroLimitedPopupController.get()) {
        if (popupButton == PopupButton::CENTER) {
            GoHeroMergeLayer();
        } else if (popupButton == PopupButton::LEFT) {
            // Tested again although the button is switched off without a product, since the call
            // below hands the product on.
            if (!shopHeroProduct) {
                DebugHelper::LogError("HeroSummonLayer: no shop product 2 to buy hero slots with");
                return;
            }
            // This layer goes along as the last argument; a RIGHT answer arriving in
            // onConfirmBuyItem is what sends the purchase.
            if (auto* shop = ShopManager::GetInstance())
                shop->buyUserItem(lobbySceneController.get(), ShopUserItem::HeroLimit, shopHeroProduct.get(), this);
        }
        return;
    }
    if (popupController == _specialSummonTimeOutPopupController.get()) {
        // BACK counts like the OK button, because the tabs are out of date either way.
        if (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK) updateTabs();
    }
}

// Here RIGHT is the button that buys, whereas in the hero limit popup LEFT starts the purchase and
// RIGHT is labelled cancel.
void HeroSummonLayer::onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) {
    if (userItem == ShopUserItem::HeroLimit && popupButton == PopupButton::RIGHT) buyHeroLimit();
}

void HeroSummonLayer::buyHeroLimit() {
    if (!shopHeroProduct) return;
    auto action = std::make_shared<ActionBuyProduct>();
    // The action reports back through a Ref, and a successful purchase arrives in actionSuccess.
    action->setCallback(engine::Ref<HeroSummonLayer>(this));
    action->setParams(*shopHeroProduct, 1);
    action->send();
}

void HeroSummonLayer::actionSuccess(ActionBase& action) {
    // Successes of other actions are ignored; only a product purchase refreshes the top bar and
    // brings up the success popup.
    if (action.actionName() != ActionName::ACTION_BUY_PRODUCT) return;
    if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
    if (auto* shop = ShopManager::GetInstance()) shop->showSuccessPopup(nullptr);
}

// Merging is reached through the hero upgrade layer, opened with tabIdx 2, not through a layer of
// its own.
void HeroSummonLayer::GoHeroMergeLayer() {
    DebugHelper::Log("OnHeroMergeBtnClick");
    auto info = std::make_shared<HeroUpgradeLayer::HeroUpgradeLayerInfo>(lobbySceneController.get());
    info->tabIdx = 2;
    LayerController::GetInstance()->addLayer(heroUpgradeLayerTemplate, info, false);
}

void HeroSummonLayer::GoShopLayer() {
    DebugHelper::Log("GoShopLayer");
    LayerController::GetInstance()->addLayer(shopTemplate, std::make_shared<ShopLayer::ShopLayerInfo>(lobbySceneController.get()),
                                             false);
}

// Called both when hiding is done and on despawn. The tests pass over popups that were never
// created.
void HeroSummonLayer::releasePopups() {
    if (_heroSummonPopupController) PopupGManager::DespawnPopup(_heroSummonPopupController);
    if (_specialSummonTimeOutPopupController) PopupGManager::DespawnPopup(_specialSummonTimeOutPopupController);
}

void HeroSummonLayer::OnHideDone() {
    // Clearing the toggles switches the contents off through their handlers. The option has to be
    // opened first, since updateTabs left it closed; the next updateTabs selects a tab again.
    for (auto& tab : tabs)
        if (auto* t = tab.get()) {
            t->optionCanBeNone = true;
            t->setValue(false);
        }
    releasePopups();
    Layer::OnHideDone();
}

void HeroSummonLayer::resetTabs() {
    if (auto* c = heroSummonController.get()) c->reset();
    if (auto* c = heroSummonSpecialController.get()) c->reset();
    if (auto* c = heroSummonSpecial2Controller.get()) c->reset();
    if (auto* c = heroSummonChipController.get()) c->reset();
}

// Hiding leaves the tab controllers as they are; their reset waits until the layer is despawned.
void HeroSummonLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    resetTabs();
    releasePopups();
}

// The factory builds the whole object tree in code and fills the Ref fields that init and
// updateTabs use later, so those fields are set before either runs.
std::shared_ptr<engine::PoolTemplate> HeroSummonLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        auto* go = engine::GameObject::create(kTemplateName, parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<HeroSummonLayer>();
        layer->gachaLayerTemplate = GachaLayer::buildTemplate();
        layer->shopTemplate = ShopLayer::buildTemplate();
        layer->heroUpgradeLayerTemplate = HeroUpgradeLayer::makeTemplate();
        auto card = UI_SummonPromotionNode::buildTemplate();

        // Inactive before their controllers come: a content activates with its tab.
        engine::GameObject* contents[kTabCount] = {};
        // The index ties everything together: content i, toggle i and label i belong to one tab.
        // updateTabs relies on this order, with the special tabs at 0 and 1 and the normal summon
        // at 2, so reordering the names means changing it too.
        const char* contentNames[kTabCount] = {"SpecialSummon", "SpecialSummon2", "HeroSummon", "ChipSummon"};
        for (int i = 0; i < kTabCount; ++i) {
            contents[i] = engine::GameObject::create(contentNames[i], go->transform());
            contents[i]->setActive(false);
        }
        auto* special = contents[0]->addComponent<HeroSummonSpecialController>();
        auto* special2 = contents[1]->addComponent<HeroSummonSpecialController>();
        auto* normal = contents[2]->addComponent<HeroSummonController>();
        // The casts give the braced list a single element type, which the loop needs. The chip
        // controller is left out because it has its own buildContent.
        for (HeroSummonBaseController* c : {static_cast<HeroSummonBaseController*>(special),
                                            static_cast<HeroSummonBaseController*>(special2),
                                            static_cast<HeroSummonBaseController*>(normal)}) {
            c->summonPromotionNodeTemplate = card;
            HeroSummonBaseController::buildContent(c->gameObject(), c);
        }
        layer->heroSummonSpecialController = engine::Ref<HeroSummonSpecialController>(special);
        layer->heroSummonSpecial2Controller = engine::Ref<HeroSummonSpecialController>(special2);
        layer->heroSummonController = engine::Ref<HeroSummonController>(normal);
        auto* chip = contents[3]->addComponent<HeroSummonChipController>();
        HeroSummonChipController::buildContent(chip->gameObject(), chip);
        layer->heroSummonChipController = engine::Ref<HeroSummonChipController>(chip);

        auto* gridObject = engine::GameObject::create("TabGrid", go->transform());
        auto* grid = gridObject->addComponent<gui::UIGrid>();
        grid->cellWidth = 180;
        grid->cellHeight = 80;
        layer->tabGrid = engine::Ref<gui::UIGrid>(grid);
        // Pointers to the four label fields let the loop fill them by index; init writes their
        // texts.
        engine::Ref<gui::UILabel>* labels[kTabCount] = {&layer->tab1Label, &layer->tab2Label, &layer->tab3Label,
                                                        &layer->tab4Label};
        for (int i = 0; i < kTabCount; ++i) {
            auto* tabObject = engine::GameObject::create("Tab" + std::to_string(i), gridObject->transform());
            tabObject->addComponent<gui::UISprite>();
            auto* toggle = tabObject->addComponent<gui::UIToggle>();
            // The shared group makes the tabs exclusive. No toggle is on until updateTabs runs, so
            // the group must allow none for now.
            toggle->group = kTabGroup;
            toggle->optionCanBeNone = true;
            // The handler captures Refs by value: they outlive this loop and can be tested if the
            // toggle or content is gone when it fires.
            engine::Ref<gui::UIToggle> t(toggle);
            engine::Ref<engine::GameObject> content(contents[i]);
            gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([t, content] {
                                        // The content simply follows its toggle, so other code
                                        // changes tabs by setting toggles and not by activating
                                        // contents.
                                        if (t && content) content->setActive(t->value());
                                    }));
            // Added in loop order, which makes a position in tabs the same number as tabIdx.
            layer->tabs.push_back(t);
            *labels[i] = engine::Ref<gui::UILabel>(
                engine::GameObject::create("Label", tabObject->transform())->addComponent<gui::UILabel>());
        }
        // The click handler holds a Ref for the same reason as the tab handlers, and does nothing
        // once the layer is gone.
        engine::Ref<HeroSummonLayer> self(layer);
        auto* shopButton = engine::GameObject::create("GoShopButton", go->transform());
        shopButton->addComponent<gui::UISprite>();
        gui::EventDelegate::add(shopButton->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self] {
                                    if (auto* l = self.get()) l->GoShopLayer();
                                }));
        return go;
    });
}
