/*
 * Runs a strip of theme islands that are opened with gold or silver keys. A load spawns one island
 * per listed theme, locked at first, and opens those the player's records allow. Tapping an open
 * island zooms in; tapping a locked one compares its price with the cached key counts and offers
 * or refuses the unlock. Confirming sends a request, whose reply checks the record, pays the keys
 * in the client's copy, plays the effect and blocks input for a while. selectedTheme links tap,
 * popup and request, and inputLocked_ lets Hide and reset end the block early.
 */
#include "missions/LockedMissionLayer.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/Theme.h"
#include "heroes/HeroLimitPopupController.h"
#include "missions/LockedMissionRules.h"
#include "missions/ThemeHelper.h"
#include "missions/UI_MissionThemeButton.h"
#include "missions/UI_ThemeNode.h"
#include "net/ActionUnlockTheme.h"
#include "net/InfoController.h"
#include "net/MissionAchievement.h"
#include "net/ShopProduct.h"
#include "net/UserItem.h"
#include "net/UserUnlockedTheme.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "social/FriendDetailLayer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/WidgetHelper.h"

namespace {

// Serves as both the delay and the length of the key panel's fade, so a fade is over 0.1 seconds
// after it is asked for.
constexpr float kLockedKeyFade = 0.05f;

// The product ids are stored as text, so each is parsed before comparing, and one that is no
// number is passed over. The result is null when the list is missing or holds no match.
std::shared_ptr<ShopProduct> lockedMissionProduct(int productId) {
    auto products = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>();
    if (!products) return nullptr;
    for (const auto& p : *products) {
        if (!p) continue;
        int32_t id = 0;
        if (ObjectExtensions::tryParseInt32(p->product_ID, id) && id == productId) return p;
    }
    return nullptr;
}

// The key panel's fade, with the panel as target (its tweens can be killed by it).
void lockedMissionFadeKeys(gui::UIPanel* panel, float to, tween::Ease ease) {
    if (!panel) return;
    // The closures hold a Ref and check it on each use, because the panel can be destroyed before
    // the delayed tween ends.
    engine::Ref<gui::UIPanel> ref(panel);
    auto tw = tween::to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                               [ref](const float& a) {
                                   if (auto* p = ref.get()) p->setAlpha(a);
                               },
                               to, kLockedKeyFade);
    tw->setTarget(panel);
    tw->setDelay(kLockedKeyFade);
    tw->setEase(ease);
}

// Null means either that no records are stored or that none is for this theme; callers treat both
// as never opened.
std::shared_ptr<UserUnlockedTheme> lockedMissionRecord(const std::shared_ptr<ModelList<UserUnlockedTheme>>& records,
                                                       int themeId) {
    if (!records) return nullptr;
    for (const auto& r : *records)
        if (r && r->themeId == themeId) return r;
    return nullptr;
}

}  // namespace

LockedMissionLayer::LockedMissionLayer() {
    // Set in the constructor, so the flags are in place before awake or init can run.
    variant_.hidesTutorialArrow = false;
    variant_.usesMapPaths = false;
    variant_.routesFadeToOwnAlpha = true;
    variant_.dragEffectOnDragEnd = true;
    variant_.arrowsFromCentredOnly = true;
    variant_.logsZoomIn = false;
}

// ---------------------------------------------------------------- template

std::shared_ptr<engine::PoolTemplate> LockedMissionLayer::buildTemplate() {
    // Built once outside the factory and captured, so every layer made from this template shares
    // the same friend detail template.
    auto friendDetail = FriendDetailLayer::buildTemplate();
    return engine::PoolTemplate::fromFactory("LockedMissionLayer", [friendDetail](engine::Transform* parent) {
        auto* go = engine::GameObject::create("LockedMissionLayer", parent);
        go->addComponent<gui::UIPanel>();
        // The widgets first, so that awake finds the strip to wire.
        go->setActive(false);
        auto* layer = go->addComponent<LockedMissionLayer>();
        buildBaseTemplate(go, layer);
        layer->friendDetailLayerTemplate = friendDetail;
        auto* keys = engine::GameObject::create("KeyPanel", go->transform());
        layer->keyPanel = engine::Ref<gui::UIPanel>(keys->addComponent<gui::UIPanel>());
        layer->goldKeyValueLabel =
            engine::Ref<gui::UILabel>(engine::GameObject::create("GoldKeys", keys->transform())->addComponent<gui::UILabel>());
        layer->silverKeyValueLabel = engine::Ref<gui::UILabel>(
            engine::GameObject::create("SilverKeys", keys->transform())->addComponent<gui::UILabel>());
        auto* touch = engine::GameObject::create("TouchPanel", go->transform());
        auto* area = touch->addComponent<engine::BoxCollider>();
        area->size = engine::Vector3(1280, 720, 1);
        layer->touchPanelCollider = engine::Ref<engine::BoxCollider>(area);
        // The click handler keeps a Ref instead of the raw pointer, so a click that arrives after
        // the layer is gone does nothing.
        engine::Ref<LockedMissionLayer> self(layer);
        touch->addComponent<gui::UIEventTrigger>()->onClick.push_back(gui::EventDelegate([self] {
            if (auto* s = self.get()) s->onDetectThemeNodeClick();
        }));
        go->setActive(true);
        return go;
    });
}

// ---------------------------------------------------------------- opening

void LockedMissionLayer::init(std::shared_ptr<LayerInfo> info) {
    // An info of another type leaves layerInfo null, and init stops before anything is opened.
    layerInfo = std::dynamic_pointer_cast<LockedMissionLayerInfo>(info);
    if (!layerInfo) {
        engine::Log::error("LockedMissionLayer: the open info is no LockedMissionLayerInfo");
        return;
    }
    openWith(*layerInfo, false);
    displayThemeNode.reset();
    shopHeroProduct = lockedMissionProduct(kHeroLimitProductId);
    shopEnergyProduct = lockedMissionProduct(kEnergyProductId);
    // Fills the cached key counts along with the labels; a tap on a locked island is judged by
    // these numbers.
    updateThemeKeysCount();
}

void LockedMissionLayer::ReloadThemeNodes() {
    if (auto* b = missionThemeButton.get()) LoadThemeNodesByMissionType(b->MissionType());
    if (tuto_onThemeListLoad) {
        // The hook is moved out and cleared before it is called, so it runs once and may install a
        // new hook for the next load without that one being wiped.
        auto hook = std::move(tuto_onThemeListLoad);
        tuto_onThemeListLoad = nullptr;
        hook();
    }
}

std::optional<LockedMissionLayer::ThemeList> LockedMissionLayer::listForKind(MissionThemeType type) {
    // Stands in when the local settings or their theme list are not loaded, so the rules receive
    // an empty list instead of a null pointer.
    const ThemeList none;
    return LockedMissionRules::themeListForKind(
        type, localSettingData && localSettingData->themeList ? *localSettingData->themeList : none, themeList);
}

// ---------------------------------------------------------------- the strip

void LockedMissionLayer::LoadThemeNodesByMissionType(MissionThemeType type) {
    DebugHelper::Log("ReloadThemeNodesByMissionType: " + std::to_string(static_cast<int>(type)));
    removeThemeNodes();
    auto* view = scrollView.get();
    if (view) {
        // Stops what is left of an earlier drag, which would otherwise carry the new strip away
        // from where it is placed below.
        view->disableSpring();
        view->currentMomentum = {0, 0, 0};
    }
    std::optional<ThemeList> list = listForKind(type);
    if (!list) {
        // Out of range: the old islands are gone and no strip is built.
        engine::Log::error("LockedMissionLayer: mission kind " + std::to_string(static_cast<int>(type)) +
                           " is out of range; no strip is built");
        return;
    }
    themeList = std::move(*list);

    displayThemeNode.reset();
    auto records = InfoController::GetInstance()->getInstanceInfo<ModelList<UserUnlockedTheme>>(true);
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    const bool lockedTourDone = tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_LOCKED_MISSION);
    const MapList noMaps;
    const MapList& maps = localSettingData && localSettingData->mapList ? *localSettingData->mapList : noMaps;
    const auto* positions = localSettingData ? localSettingData->specialThemePositionList.get() : nullptr;
    const size_t positionCount = positions ? positions->size() : 0;
    size_t j = 0;
    std::vector<bool> unlocked;
    for (const auto& theme : themeList) {
        if (!theme) continue;
        MapList own;
        for (const auto& m : maps)
            if (m && m->theme_id == theme->theme_id) own.push_back(m);
        // Written to the theme before node->init receives it, and worked out from the maps of this
        // theme alone.
        theme->exploration = ThemeHelper::calculateThemeExploration(own);
        auto record = lockedMissionRecord(records, theme->theme_id);
        // A theme with an unlock record skips the validity check, because the or stops at the
        // record. Only themes without one have to be valid now.
        if (!LockedMissionRules::isListed(record != nullptr, record || Theme::isMissionThemeValid(*theme))) continue;
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, themeNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_ThemeNode>() : nullptr;
        // A failed spawn leaves the loop before anything is recorded, so it uses up no position
        // and leaves no gap in the lists.
        if (!node) continue;
        node->init(theme);
        if (auto* c = themeContainer.get()) t->setParent(c->transform(), false);
        t->setLocalScale({0.8f, 0.8f, 0.8f});
        // j counts placed islands, not themes: if the second of three themes is not listed, the
        // third takes position 1. Islands beyond the table keep the default position they came
        // with.
        if (j < positionCount) {
            const auto& p = (*positions)[j];
            node->defaultPosition = {p.x, p.y, 0};
            ++j;
        }
        t->setLocalPosition(node->defaultPosition);
        // Every island is wired, locked ones included.
        wireThemeNodeTaps(node);
        // Has to follow the wiring, so that no press handler survives, whether it was left on a
        // pooled node or added just now.
        if (auto* trigger = node->eventTrigger.get()) trigger->onPress.clear();
        themeNodeList.emplace_back(node);
        if (displayThemeID == theme->theme_id) displayThemeNode = engine::Ref<UI_ThemeNode>(node);
        // Every island starts locked, whatever state a pooled node brings along, and is opened
        // only when its record passes the check below.
        node->setLocked(true);
        bool open = false;
        if (record) {
            // The expiry has to be set before isExpired is asked, or the answer would not be about
            // this record.
            node->setExpiryTime(record->expiry_ts);
            if (LockedMissionRules::isUnlocked(true, node->isExpired(), lockedTourDone)) {
                node->setLocked(false);
                node->updateExpiryTime();
                open = true;
            }
        }
        // One entry per island, pushed in step with themeNodeList. The reordering below uses the
        // same index for both, so each island added has to reach this line.
        unlocked.push_back(open);
    }
    // With no open island the order and positions from the loop already stand.
    if (std::find(unlocked.begin(), unlocked.end(), true) != unlocked.end()) {
        std::vector<engine::Ref<UI_ThemeNode>> ordered;
        for (size_t i : LockedMissionRules::unlockedFirst(unlocked)) ordered.push_back(themeNodeList[i]);
        themeNodeList = std::move(ordered);
        // The positions are dealt out again in the new order, and defaultPosition changes with
        // them, because UpdateViewBeforeShowDone later puts islands back by it.
        for (size_t k = 0; k < themeNodeList.size() && k < positionCount; ++k)
            if (auto* node = themeNodeList[k].get()) {
                const auto& p = (*positions)[k];
                node->defaultPosition = {p.x, p.y, 0};
                node->transform()->setLocalPosition(node->defaultPosition);
            }
    }
    // Runs after the reordering, so the scroll uses the island's final position.
    if (auto* node = displayThemeNode.get()) {
        DebugHelper::Log("displayThemeNode != null");
        if (view) {
            // The strip first returns to x 0 and then shifts by the island's own x. With the strip
            // at -300 and the island at 640, the moves are +300 and -640. An island left of 0 gets
            // no second move.
            view->moveRelative({-view->transform()->localPosition().x, 0, 0});
            const float x = node->transform()->localPosition().x;
            if (x >= 0) view->moveRelative({-x, 0, 0});
        }
        // The view was moved by code and is at rest. The back button and the touch panel both
        // refuse to act while this flag is false.
        scrollViewStopped = true;
        onThemeNodeBtnClick(node);
        // The request to open a certain theme is used up here, so the next load does not open it
        // again. If the theme had no island, the id stays for a later load.
        displayThemeID = -1;
    }
}

void LockedMissionLayer::updateThemeKeysCount() {
    auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>();
    const std::optional<int> gold = LockedMissionRules::stackQty(items.get(), QB_Setting::itemGoldThemeKey);
    const std::optional<int> silver = LockedMissionRules::stackQty(items.get(), QB_Setting::itemSilverThemeKey);
    // A missing stack counts as no keys. keysSuffice reads these cached numbers, so this method
    // has to run after every change to the key stacks.
    goldKeyOnHand = gold.value_or(0);
    silverKeyOnHand = silver.value_or(0);
    if (auto* l = goldKeyValueLabel.get()) l->setText(std::to_string(goldKeyOnHand));
    if (auto* l = silverKeyValueLabel.get()) l->setText(std::to_string(silverKeyOnHand));
}

// ---------------------------------------------------------------- taps on islands

bool LockedMissionLayer::keysSuffice(const UI_ThemeNode& node) const {
    return LockedMissionRules::keysSuffice(node.keyId, node.keyNeeded, silverKeyOnHand, goldKeyOnHand);
}

void LockedMissionLayer::offerUnlock(UI_ThemeNode* node) {
    if (!node) return;
    if (keysSuffice(*node))
        showPopupToUnlock(node);
    else
        showPopUpCannotUnlock();
}

void LockedMissionLayer::onThemeNodeBtnClick(UI_ThemeNode* node) {
    if (!node) return;
    // Set for locked islands too, before the branch: the confirm popup and the touch panel both
    // work on selectedTheme.
    selectedTheme = engine::Ref<UI_ThemeNode>(node);
    if (!node->isLocked) {
        zoomIsland(node);
        return;
    }
    offerUnlock(node);
}

void LockedMissionLayer::zoomIsland(UI_ThemeNode* node) {
    // A refused zoom leaves the strip in view, so the keys have to stay visible with it.
    if (!zoomIn(node)) return;
    lockedMissionFadeKeys(keyPanel.get(), 0, tween::Ease::InQuint);
}

void LockedMissionLayer::onTopBarBackBtnClick() {
    auto* view = scrollView.get();
    // The same refusals as the zoom-out itself, so the keys only come back with it.
    if (mapTapAnimating() || (view && view->isDragging()) || !scrollViewStopped) return;
    MissionLayerBase::onTopBarBackBtnClick();
    lockedMissionFadeKeys(keyPanel.get(), 1, tween::Ease::Linear);
}

void LockedMissionLayer::onDetectThemeNodeClick() {
    gui::MouseOrTouch* touch = gui::UICamera::currentTouch();
    if (!touch || !scrollViewStopped) return;
    engine::Camera* camera = themeCamera.get();
    UI_ThemeNode* selected = selectedTheme.get();
    if (!camera || !selected) return;
    // The click lands on the touch panel, not on an island, so a ray through the theme camera
    // finds what lies under it. Its length is the camera's clip range and its mask the camera's
    // own, so it meets only layers that camera draws.
    const engine::Ray ray = camera->screenPointToRay({touch->pos.x, touch->pos.y, 0});
    const auto hits =
        engine::Physics::raycastAll(ray, camera->farClipPlane - camera->nearClipPlane, camera->cullingMask);
    // Only the selected island counts. Hits on others are passed over, and a hit on it when it is
    // already open does nothing.
    for (const auto& hit : hits)
        if (hit.gameObject() == selected->gameObject()) {
            if (selected->isLocked) offerUnlock(selected);
            return;
        }
}

// ---------------------------------------------------------------- popups

void LockedMissionLayer::showPopupToUnlock(UI_ThemeNode* node) {
    if (!node) return;
    const std::string keyName = gui::Localization::get(LockedMissionRules::keyNameKey(node->keyId));
    const int seconds = node->theme ? node->theme->unlock_duration : 0;
    // The box is made once and reused; only its description changes from island to island. If
    // creation fails the reference stays empty, and the next tap tries again.
    if (!_unlockPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        _unlockPopupController = engine::Ref<GeneralPopupController>(p);
    }
    const std::string duration = LockedMissionRules::durationText(seconds, gui::Localization::get("[[common_hour]]"),
                                                                  gui::Localization::get("[[common_minute]]"));
    // The text's placeholders are filled in this order: number of keys, key name, duration.
    _unlockPopupController->setDescription(
        StringFormat::format(gui::Localization::get("[[popup_can_unlock]]"), node->keyNeeded, keyName, duration));
    PopupGManager::ShowPopUp(_unlockPopupController.get(), true);
}

void LockedMissionLayer::showPopUpCannotUnlock() {
    // This text names no island or price, so it is set once at creation and never refreshed.
    if (!_cannotUnlockPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        p->setDescription(gui::Localization::get("[[popup_cannot_unlock]]"));
        _cannotUnlockPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_cannotUnlockPopupController.get(), true);
}

void LockedMissionLayer::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (!popup) return;
    // A tips popup goes back to its pool once it has closed. There is no return here, so the
    // button press still goes on to the checks below.
    if (auto* tips = dynamic_cast<TipsPopupController*>(popup)) {
        engine::Ref<TipsPopupController> tipsRef(tips);
        tips->onPopupDidClose = [tipsRef] {
            if (auto* t = tipsRef.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t->gameObject());
        };
    }
    if (popup == _unlockPopupController.get()) {
        // Only the right button confirms; any other answer ends here without a request.
        if (button != PopupButton::RIGHT) return;
        UI_ThemeNode* node = selectedTheme.get();
        if (!node || !node->theme) {
            engine::Log::warning("LockedMissionLayer: no island is chosen; nothing to unlock");
            return;
        }
        // Each confirmation makes a new action object. actionSuccess compares addresses with it,
        // so the reply to a replaced request is ignored.
        actionUnlockTheme = std::make_shared<ActionUnlockTheme>();
        actionUnlockTheme->setParams(node->theme->theme_id);
        actionUnlockTheme->setCallback(engine::Ref<LockedMissionLayer>(this));
        actionUnlockTheme->send();
        return;
    }
    if (popup == _cannotUnlockPopupController.get()) return;
    // The hero box stays full, but the player stays on this screen.
    if (popup == _heroLimitPopupController.get() && button == PopupButton::BACK) return;
    MissionLayerBase::onPopupBtnClick(popup, button);
}

void LockedMissionLayer::despawnUnlockPopups() {
    PopupGManager::DespawnPopup(_unlockPopupController);
    PopupGManager::DespawnPopup(_cannotUnlockPopupController);
}

// ---------------------------------------------------------------- the unlock

void LockedMissionLayer::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_UNLOCK_THEME) {
        MissionLayerBase::actionSuccess(action);
        return;
    }
    if (&action != actionUnlockTheme.get()) return;
    // The theme the request was sent for, whatever is selected now.
    const int themeId = actionUnlockTheme->themeId;
    // The strip may have been rebuilt while the request was under way, so the island is looked up
    // again by theme id and may be absent.
    UI_ThemeNode* node = nullptr;
    for (auto& n : themeNodeList)
        if (auto* island = n.get(); island && island->theme && island->theme->theme_id == themeId) node = island;
    if (!node) {
        engine::Log::warning("LockedMissionLayer: theme " + std::to_string(themeId) +
                             " was unlocked but has no island on the strip now");
        return;
    }
    // The records are fetched again, since the opening this reply brought decides whether the
    // island may open.
    auto records = InfoController::GetInstance()->getInstanceInfo<ModelList<UserUnlockedTheme>>(true);
    auto record = lockedMissionRecord(records, themeId);
    if (!record) {
        engine::Log::warning("LockedMissionLayer: the unlock reply holds no opening of theme " + std::to_string(themeId) +
                             "; the island stays locked");
        return;
    }
    node->setExpiryTime(record->expiry_ts);
    if (node->isExpired()) {
        engine::Log::warning("LockedMissionLayer: the opening of theme " + std::to_string(themeId) +
                             " has expired already; the island stays locked");
        return;
    }
    node->setLocked(false);
    // The keys are paid before the counts are refreshed, because updateThemeKeysCount reads the
    // stacks that deductKey changes. Failed replies returned above and cost nothing.
    deductKey(node);
    updateThemeKeysCount();
    node->updateExpiryTime();
    auto roots = gui::UIRoot::list();
    engine::GameObject* parent = !roots.empty() && roots.front() ? roots.front()->gameObject() : nullptr;
    if (FXLManager* fx = FXLManager::playGFX(LockedMissionRules::unlockEffectId(node->keyId), parent, -1)) {
        fx->setSortingOrder(kUnlockEffectSortingOrder, false);
        // The effect hangs under the UI root rather than the island, so it is moved to the badge's
        // world position.
        if (auto* badge = node->unlockBtn.get()) fx->transform()->setPosition(badge->transform()->position());
    } else {
        engine::Log::warning("LockedMissionLayer: no unlock effect " + LockedMissionRules::unlockEffectId(node->keyId));
    }
    // The routine gets Refs, because both the layer and the island can disappear during its wait.
    startRoutine(playUnlockGFX(engine::Ref<LockedMissionLayer>(this), engine::Ref<UI_ThemeNode>(node)));
}

void LockedMissionLayer::deductKey(UI_ThemeNode* node) {
    if (!node) return;
    // The stored list itself: the client's copy until a reply's item block replaces it.
    auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>();
    if (!items) return;
    // Only the first stack with the island's key pays. The price was compared with the keys on
    // hand before the confirm popup was shown.
    for (auto& stack : *items)
        if (stack && stack->itemId == node->keyId) {
            stack->qty -= node->keyNeeded;
            return;
        }
}

void LockedMissionLayer::enableInput(bool enable) {
    // Remembered so that Hide and reset can tell whether this layer still holds the lock, and
    // leave the input alone when it does not.
    inputLocked_ = !enable;
    if (auto* lobby = lobbySceneController.get())
        lobby->enableInput(enable);
    else
        LobbySceneController::enableBackKey = enable;
}

engine::Routine LockedMissionLayer::playUnlockGFX(engine::Ref<LockedMissionLayer> self, engine::Ref<UI_ThemeNode> node) {
    if (auto* s = self.get()) s->enableInput(false);
    co_await engine::WaitForSeconds(kUnlockInputLock);
    // Looked up again after the wait, since the layer may be gone by then.
    auto* s = self.get();
    if (!s) co_return;
    s->enableInput(true);
    UI_ThemeNode* island = node.get();
    // From the strip the routine zooms into the new island. If the island view already shows this
    // one, it is built again as an open island; if it shows another, it is left alone.
    if (!s->isBackBtnShow) {
        if (island) s->zoomIsland(island);
    } else if (island && s->selectedTheme.get() == island) {
        s->setupUI();
    }
    if (auto* lobby = s->lobbySceneController.get())
        if (auto* bar = lobby->GetBotBarController()) bar->updateTotalMapCount(1);
}

// ---------------------------------------------------------------- the island view

void LockedMissionLayer::afterMapNodesRemoved() { updateThemeKeysCount(); }

void LockedMissionLayer::afterMapNodesShown(int) {
    // Works like the hook in ReloadThemeNodes: cleared before the call, so it fires for one
    // showing only and can set its successor.
    if (!tuto_onMapNodeShow) return;
    auto hook = std::move(tuto_onMapNodeShow);
    tuto_onMapNodeShow = nullptr;
    hook();
}

// ---------------------------------------------------------------- show, hide, reset

void LockedMissionLayer::Show() {
    if (auto* area = touchPanelCollider.get()) area->setEnabled(true);
    MissionLayerBase::Show();
}

void LockedMissionLayer::UpdateViewBeforeShowDone() {
    UI_ThemeNode* selected = selectedTheme.get();
    // The special path below needs all three: the island view was showing, an island is selected,
    // and it is locked. Anything else goes through the base class.
    if (!isBackBtnShow || !selected || !selected->isLocked) {
        // The island view is always rebuilt when the screen shows again.
        _isUISetup = false;
        MissionLayerBase::UpdateViewBeforeShowDone();
        return;
    }
    // The player had moved to a locked island in the island view: back to the strip at once.
    if (auto* b = missionThemeButton.get()) b->gameObject()->setActive(true);
    // The islands return to their default places first, because the selected island's position is
    // read from its transform just below to aim the camera and the strip.
    for (auto& n : themeNodeList)
        if (auto* island = n.get()) island->transform()->setLocalPosition(island->defaultPosition);
    auto* view = scrollView.get();
    if (view) view->moveRelative({-view->transform()->localPosition().x, 0, 0});
    const engine::Vector3 p = selected->transform()->localPosition();
    auto* cam = MissionThemeCamera.get();
    // The camera sits 60 above the island: one at (640, -20) puts it at (640, 40, 0).
    if (cam) cam->transform()->setLocalPosition({p.x, p.y + 60, 0});
    if (auto* c = themeCamera.get()) c->orthographicSize = 1;
    if (view && p.x >= 0) view->moveRelative({-p.x, 0, 0});
    if (cam) cam->setActive(false);
    if (view) {
        WidgetHelper::setLayerRecursively(view->transform(), engine::Layers::nameToLayer("UI"));
        view->restrictWithinPanel = true;
    }
    switchStripOn();
    if (auto* panel = mapPanel.get()) panel->setAlpha(0);
    // The panel alphas are set directly instead of faded, so the strip is complete as soon as the
    // screen appears.
    if (auto* keys = keyPanel.get()) keys->setAlpha(1);
    isBackBtnShow = false;
    updateScrollView();
    // This path does not go through the base method, so it calls OnShowDone itself.
    OnShowDone();
}

void LockedMissionLayer::Hide() {
    despawnUnlockPopups();
    // A hide inside the unlock's wait stops its routine: input must not stay off.
    if (inputLocked_) enableInput(true);
    MissionLayerBase::Hide();
}

void LockedMissionLayer::reset() {
    MissionLayerBase::reset();
    despawnUnlockPopups();
    displayThemeNode.reset();
    // Without this, a reset during the unlock's wait could leave the input off for whatever is
    // shown next.
    if (inputLocked_) enableInput(true);
}
