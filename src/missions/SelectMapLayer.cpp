/*
 * Shows a theme's maps as pooled, tappable nodes and leads on to the friend layer or back to a
 * mission layer. init checks the open info and calls setupUI, which rebuilds the nodes from the
 * shared settings cache; Show then takes over the top bar's back button and starts LoadTheme for
 * the pictures. A new difficulty runs setupUI again. Click handlers and the loading routine can
 * outlast the object they serve, so they hold engine::Ref values and test them before use. When
 * the layer returns to its pool, reset gives back the nodes and clears the textures.
 */
#include "missions/SelectMapLayer.h"

#include <exception>
#include <string>

#include "foundation/AssetBundleLoadOperation.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "missions/MainMissionLayer.h"
#include "missions/UI_MapNode.h"
#include "net/InfoController.h"
#include "net/ThemeBonus.h"
#include "platform/engine/Assets.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIPopupList.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "shell/LobbySceneController.h"
#include "social/FriendDetailLayer.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/WidgetSet.h"

namespace {

// The difficulty entries of the chooser, in the order Normal, Hard, Nightmare.
const char* const kSelectMapDifficultyItems[] = {"[[common_difficulty_normal]]", "[[common_difficulty_hard]]",
                                                 "[[common_difficulty_nightmare]]"};

}  // namespace

void SelectMapLayer::init(std::shared_ptr<LayerInfo> info) {
    DebugHelper::Log("init - selectmaplayer");
    layerInfo = std::dynamic_pointer_cast<SelectMapLayerInfo>(info);
    // The cast yields null both for a null info and for an info of another kind, so one test
    // covers these and a missing theme.
    if (!layerInfo || !layerInfo->selectedTheme) {
        DebugHelper::LogError("SelectMapLayer: opened without a SelectMapLayerInfo with a theme; the screen is not shown");
        // An info of the right kind but without a theme has passed the cast. It is dropped here
        // because Show takes a null layerInfo as the sign to stay closed.
        layerInfo.reset();
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    selectedTheme = layerInfo->selectedTheme;
    setupUI();
}

// Rebuilds everything from selectedTheme and selectedDifficulty, so it can be called again at any
// time; init and the difficulty chooser both do.
void SelectMapLayer::setupUI() {
    // The old nodes go back to the pool before the list is cleared, since the list is how this
    // class finds them again. A Ref whose node is gone gives null and is skipped.
    for (const auto& ref : mapNodeList)
        if (UI_MapNode* node = ref.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    mapNodeList.clear();
    mapList.clear();
    if (!selectedTheme) return;
    const Theme& theme = *selectedTheme;
    if (auto* l = themeNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(theme.name));

    std::shared_ptr<ThemeBonus> bonus;
    // The first bonus entry with the theme's id is taken, whether or not its event is valid now.
    if (auto bonuses = InfoController::GetInstance()->getInstanceInfo<ModelList<ThemeBonus>>(true))
        for (const auto& b : *bonuses)
            if (b && b->themeId == theme.theme_id) {
                bonus = b;
                break;
            }
    // False both without a bonus and with one that is not valid now. The label then keeps its old
    // text, which stays unseen because buildTemplate puts it under themeStatus.
    const bool event = bonus && bonus->eventValid();
    WidgetSet::setActive(themeStatus.get(), event);
    if (event)
        if (auto* l = themeStatusLabel.get()) l->setText(bonus->eventText);

    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // The enum's numbers are the values of the difficulty column, so Hard picks the rows with
    // difficulty 2. mapList shares the row objects with the cache, in the cache's order.
    if (settings && settings->mapList)
        for (const auto& m : *settings->mapList)
            if (m && m->theme_id == theme.theme_id && m->difficulty == static_cast<int>(selectedDifficulty)) mapList.push_back(m);
    // The shared rows of the settings cache: the exploration stays on them for every reader.
    for (const auto& m : mapList)
        m->exploration = static_cast<float>(
            UserDefaultGManager::GetInstance()->Load<int>(std::to_string(m->map_id), UserDefaultFileType::MapExploration, 0));

    engine::Ref<SelectMapLayer> self(this);
    for (const auto& m : mapList) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, mapNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_MapNode>() : nullptr;
        if (!node) {
            DebugHelper::LogError("SelectMapLayer: the map node template has no UI_MapNode");
            // This object never enters mapNodeList, so nothing would return it to the pool later.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            continue;
        }
        // init has to come before the mapDisable test below, which must see the state for this map
        // and not for the node's former one.
        node->init(m, nullptr);
        // Listed before the button is looked up, so that a node without a button is also returned
        // to the pool on the next rebuild or reset.
        mapNodeList.emplace_back(node);
        if (gui::UIScrollView* sv = scrollView.get()) {
            t->setParent(sv->transform(), false);
            // Set after the parent, because the position is local to the scroll view. The row's x
            // and y are used unscaled.
            t->setLocalPosition(engine::Vector3(static_cast<float>(m->x), static_cast<float>(m->y), 0));
            // A fixed position, so repeating it for each map does not add up. With no maps the
            // view stays where it was.
            sv->transform()->setLocalPosition(engine::Vector3(0, -180, 0));
        }
        auto* button = node->gameObject()->getComponent<gui::UIButton>();
        if (!button) {
            DebugHelper::LogError("SelectMapLayer: the map node has no button; map " + std::to_string(m->map_id) + " cannot be tapped");
            continue;
        }
        // A pooled node may still carry the handler of the map it showed before.
        button->onClick.clear();
        // Tested only after the clear, so a locked map ends up with an empty click list.
        if (node->mapDisable) continue;
        engine::Ref<UI_MapNode> nodeRef(node);
        // The handler keeps the node and not the map, so the click reads whatever map the node
        // holds at that moment.
        button->onClick.push_back(gui::EventDelegate([self, nodeRef] {
            if (self && nodeRef) self->onMapNodeBtnClick(nodeRef.get());
        }));
    }
}

void SelectMapLayer::Show() {
    // init refused the info. The layer switches itself off and skips both Layer::Show and
    // OnShowDone.
    if (!layerInfo) {
        DebugHelper::LogError("SelectMapLayer: not shown without its open info");
        gameObject()->setActive(false);
        return;
    }
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        engine::Ref<SelectMapLayer> self(this);
        lobby->setTopBarBackBtnEnabled(true, [self] {
            if (self) self->onTopBarBackBtnClick();
        });
    }
    // Only Normal themes offer a choice of difficulty. For other types the chooser is hidden and
    // setupUI goes by the current selectedDifficulty, which starts as Normal.
    WidgetSet::setActive(difficultyPart.get(), selectedTheme && selectedTheme->missionThemeType == MissionThemeType::Normal);
    // The pictures arrive over later frames; the show is reported as done below without waiting
    // for them.
    startRoutine(LoadTheme(engine::Ref<SelectMapLayer>(this)));
    OnShowDone();
}

void SelectMapLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    // Takes back the handler that Show installed, so the top bar no longer calls into this layer.
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    OnHideDone();
}

// Static, with the Ref passed by value: the coroutine keeps its own copy and can notice after a
// wait that the layer is gone, where a member coroutine would hold a bare this.
engine::Routine SelectMapLayer::LoadTheme(engine::Ref<SelectMapLayer> self) {
    if (!self || !self->selectedTheme) co_return;
    // Own shared pointers keep the theme and its extra data alive and unchanged in identity across
    // the waits, even if the layer gets another theme meanwhile.
    const std::shared_ptr<Theme> theme = self->selectedTheme;
    const std::shared_ptr<Value> extra = theme->extraDict;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    for (const char* which : {"back", "front"}) {
        // A key that is absent is merely skipped: a theme whose extra is "{}" goes straight to the
        // banner. That differs from a key whose load cannot start, which ends the routine below.
        if (!extra || !extra->is_object() || !extra->contains(which)) continue;
        const std::string key = ObjectExtensions::ToString(extra->at(which));
        std::shared_ptr<AssetBundleLoadAssetOperation> op = bundles->LoadAsync<engine::TextureAsset>(key);
        if (!op) {
            // Kept as it is: a picture that cannot start loading ends the pictures here.
            DebugHelper::LogWarning("SelectMapLayer: the picture \"" + key + "\" of theme " + std::to_string(theme->theme_id) +
                                    " cannot load; the later pictures and the banner are not loaded");
            co_return;
        }
        // Waits frame by frame and tests self after every resume, because the layer may have been
        // destroyed in between. An operation that is already done causes no wait.
        while (!op->IsDone()) {
            engine::NextFrame next;
            co_await next;
            if (!self) co_return;
        }
        auto picture = op->GetAsset<engine::TextureAsset>();
        const bool front = std::string(which) == "front";
        // Without a loaded picture the texture keeps what it had, and the routine goes on to the
        // next one.
        if (gui::UITexture* tex = (front ? self->themeFrontBg : self->themeBackBg).get(); tex && picture) {
            tex->setMainTexture(picture);
            if (front) {
                tex->makePixelPerfect();
                // The offsets count only as a pair. They are doubled into local units: 5 and -3
                // put the picture at (10, -6).
                if (extra->contains("front_offsetX") && extra->contains("front_offsetY")) {
                    // A value that does not convert costs only the offset: the picture stays at
                    // its current position, and the banner is still loaded.
                    try {
                        const int x = ObjectExtensions::ToInt(extra->at("front_offsetX"));
                        const int y = ObjectExtensions::ToInt(extra->at("front_offsetY"));
                        tex->transform()->setLocalPosition(engine::Vector3(2.0f * static_cast<float>(x), 2.0f * static_cast<float>(y), 0));
                    } catch (const std::exception& e) {
                        DebugHelper::LogWarning(std::string("SelectMapLayer: the front picture's offsets do not read: ") + e.what());
                    }
                }
            }
        }
        // Pairs with the LoadAsync of the same key, and comes after the texture has been handed to
        // the widget.
        bundles->Unload(key);
    }
    // This load is a direct call with no co_await, so the last test of self still holds for the
    // lines below. Theme 1 asks for "#theme_1-banner".
    auto banner = bundles->Load<engine::TextureAsset>("#theme_" + std::to_string(theme->theme_id) + "-banner", true);
    if (gui::UITexture* tex = self->bonusTexture.get(); tex && banner) tex->setMainTexture(banner);
    // The whole part is hidden when there is no banner, so no empty frame remains.
    if (gui::UIWidget* part = self->bonusPart.get()) part->gameObject()->setActive(static_cast<bool>(banner));
}

void SelectMapLayer::onMapNodeBtnClick(UI_MapNode* node) {
    if (!node || !node->map) return;
    DebugHelper::Log("onMapNodeBtnClick:" + std::to_string(node->map->map_id));
    // The node itself travels in the info, so the next layer can reach both the map and its node.
    // Without a theme the type is None.
    auto info = std::make_shared<FriendDetailLayer::FriendDetailLayerInfo>(
        lobbySceneController.get(), node, selectedTheme ? selectedTheme->missionThemeType : MissionThemeType::None, 0);
    LayerController::GetInstance()->addLayer(friendDetailLayerTemplate, info, false);
}

// Goes by the position of the chosen text, so the entries may be in any language but must stay in
// the order Normal, Hard, Nightmare. A text that is not in the list leaves position at -1 and
// gives Normal.
void SelectMapLayer::onPopupSelectionChange(gui::UIPopupList* list) {
    if (!list) return;
    int position = -1;
    for (size_t k = 0; k < list->items.size(); ++k)
        if (list->items[k] == list->value()) position = static_cast<int>(k);
    const MapDifficulty chosen = position == 2 ? MapDifficulty::Nightmare : position == 1 ? MapDifficulty::Hard : MapDifficulty::Normal;
    // Choosing the current difficulty again keeps the nodes instead of sending them through the
    // pool.
    if (chosen == selectedDifficulty) return;
    selectedDifficulty = chosen;
    setupUI();
}

// Three cases: a mission layer directly below is uncovered by removing this one; a mission layer
// elsewhere in the stack makes the button do nothing; with none at all, one is created, slipped in
// below and then uncovered.
void SelectMapLayer::onTopBarBackBtnClick() {
    DebugHelper::Log("onTopBarBackBtnClick");
    auto* stack = LayerController::GetInstance();
    MainMissionLayer* missions = stack->GetLayer<MainMissionLayer>();
    const int index = stack->GetLayerIndex(this);
    // At index 0 there is no layer below, and the guard keeps the unsigned index from wrapping.
    Layer* below = index > 0 ? stack->layers[static_cast<size_t>(index - 1)].get() : nullptr;
    if (missions && below == missions) {
        stack->removeLayer();
        return;
    }
    if (missions) return;  // deeper in the stack: nothing happens
    DebugHelper::Log("Create new MainMission Layer");
    // Passes the current theme's type and id, so the new screen can open on the theme the player
    // comes from; -1 stands for no theme.
    auto info = std::make_shared<MainMissionLayer::MainMissionLayerInfo>(
        lobbySceneController.get(), selectedTheme ? selectedTheme->missionThemeType : MissionThemeType::Normal,
        selectedTheme ? selectedTheme->theme_id : -1, -1, false);
    MainMissionLayer* created = stack->CreateLayer<MainMissionLayer>(mainMissionLayerTemplate, info);
    if (!created) {
        DebugHelper::LogError("SelectMapLayer: no mission selection screen from its template; back does nothing");
        return;
    }
    created->Hide();
    // Never shown, so there is no exit transition to wait for.
    if (created->getLayerState() != LayerState::HIDDEN) created->OnHideDone();
    created->gameObject()->setActive(false);
    // Inserting at this layer's own index pushes this layer up by one: [select] becomes [missions,
    // select], and removeLayer then leaves [missions]. The new layer has to be hidden by now, as
    // it goes in beneath the visible one.
    stack->InsertHiddenLayerAt(index, created);
    stack->removeLayer();
}

void SelectMapLayer::reset() {
    for (const auto& ref : mapNodeList)
        if (UI_MapNode* node = ref.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    mapNodeList.clear();
    // Clearing the textures keeps a pooled layer from holding on to pictures and from showing the
    // former theme's when it is used again.
    for (gui::UITexture* tex : {themeBackBg.get(), themeFrontBg.get(), bonusTexture.get()})
        if (tex) tex->setMainTexture(nullptr);
}

void SelectMapLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

std::shared_ptr<engine::PoolTemplate> SelectMapLayer::mapNodePoolTemplate() {
    // Built on the first call and shared by later ones, so all screens spawn their nodes from the
    // same template.
    static const std::shared_ptr<engine::PoolTemplate> tpl =
        engine::PoolTemplate::fromFactory("SelectMapNode", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("SelectMapNode", parent);
            UI_MapNode::buildTemplate(go);
            go->addComponent<gui::UIButton>();
            return go;
        });
    return tpl;
}

std::shared_ptr<engine::PoolTemplate> SelectMapLayer::buildTemplate() {
    // Sets mapNodeTemplate only. mainMissionLayerTemplate and friendDetailLayerTemplate start
    // empty, and whoever opens the layer has to assign them before a tap or the back button uses
    // them.
    static const std::shared_ptr<engine::PoolTemplate> tpl = engine::PoolTemplate::fromFactory("SelectMapLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("SelectMapLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<SelectMapLayer>();
        layer->mapNodeTemplate = mapNodePoolTemplate();
        auto child = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        layer->themeBackBg = engine::Ref<gui::UITexture>(child(go, "ThemeBackBg")->addComponent<gui::UITexture>());
        layer->themeFrontBg = engine::Ref<gui::UITexture>(child(go, "ThemeFrontBg")->addComponent<gui::UITexture>());
        engine::GameObject* view = child(go, "ScrollView");
        view->addComponent<gui::UIPanel>();
        layer->scrollView = engine::Ref<gui::UIScrollView>(view->addComponent<gui::UIScrollView>());
        layer->themeNameLabel = engine::Ref<gui::UILabel>(child(go, "ThemeName")->addComponent<gui::UILabel>());
        engine::GameObject* status = child(go, "ThemeStatus");
        layer->themeStatus = engine::Ref<engine::GameObject>(status);
        layer->themeStatusLabel = engine::Ref<gui::UILabel>(child(status, "Label")->addComponent<gui::UILabel>());
        engine::GameObject* difficulty = child(go, "DifficultyPart");
        layer->difficultyPart = engine::Ref<engine::GameObject>(difficulty);
        auto* list = difficulty->addComponent<gui::UIPopupList>();
        for (const char* item : kSelectMapDifficultyItems) list->addItem(LocalizationHelper::GetLocalizedString(item));
        // Done before the handler is added below, so setting the first value does not start a
        // selection change on a layer that is still being built.
        list->setValue(list->items.front());
        layer->difficultyList = engine::Ref<gui::UIPopupList>(list);
        engine::Ref<SelectMapLayer> self(layer);
        engine::Ref<gui::UIPopupList> listRef(list);
        gui::EventDelegate::add(list->onChange, gui::EventDelegate([self, listRef] {
                                    if (self && listRef) self->onPopupSelectionChange(listRef.get());
                                }));
        auto* bonus = child(go, "BonusPart")->addComponent<gui::UISprite>();
        layer->bonusPart = engine::Ref<gui::UIWidget>(bonus);
        // A child of bonusPart, so switching the part off in LoadTheme hides the banner with it.
        layer->bonusTexture = engine::Ref<gui::UITexture>(child(bonus->gameObject(), "BonusTexture")->addComponent<gui::UITexture>());
        return go;
    });
    return tpl;
}
