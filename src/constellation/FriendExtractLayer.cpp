/*
 * Builds a two-tab screen out of engine objects and runs it from opening to closing. makeTemplate
 * wraps buildTemplate, which wires each tab's toggle to the page it switches. init has to come
 * before Show: it takes the lobby and the starting tab from the info and hands the layer to both
 * page controllers. Show turns the starting tab on, and that change activates its page; Hide turns
 * the tabs off again, and the pages with them.
 */
#include "constellation/FriendExtractLayer.h"

#include "constellation/FriendExtractRequestController.h"
#include "constellation/UI_FriendExtractRequestNode.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "ui/BackGroundGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

// Info of another type gives a null layerInfo; the lobby and tabIdx then keep what they held,
// while pages and captions are still set up.
void FriendExtractLayer::init(std::shared_ptr<LayerInfo> info) {
    layerInfo = std::dynamic_pointer_cast<FriendExtractLayerInfo>(info);
    if (layerInfo) {
        lobbySceneController = layerInfo->lobbySceneController;
        tabIdx = layerInfo->tabIdx;
    }
    // buildTemplate equips both controllers alike, so this flag is what tells them apart: true for
    // the invitations page, false for the running extractions.
    if (auto* p = r1.get()) p->init(this, true);
    if (auto* p = r2.get()) p->init(this, false);
    WidgetSet::setText(tab1Label, LocalizationHelper::GetLocalizedString("[[common_tab_friend_extract_help]]"));
    WidgetSet::setText(tab2Label, LocalizationHelper::GetLocalizedString("[[common_tab_extracting]]"));
    WidgetSet::setText(tap1TitleLabel, LocalizationHelper::GetLocalizedString("[[common_frd_extract_help]]"));
    WidgetSet::setText(tap2TitleLabel, LocalizationHelper::GetLocalizedString("[[common_frd_extracting]]"));
}

void FriendExtractLayer::Show() {
    AssignTransition(lobbySceneController.get());
    Layer::Show();
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    // In a tab group that may not be empty, pressing the tab that is on leaves it on, so one page
    // stays visible.
    for (auto& t : tabs)
        if (auto* toggle = t.get()) toggle->optionCanBeNone = false;
    // The sign is tested before the cast, since -1 would turn into a huge size_t. With two tabs, 0
    // and 1 pass; 2 selects nothing here.
    if (tabIdx >= 0 && static_cast<size_t>(tabIdx) < tabs.size())
        if (auto* toggle = tabs[static_cast<size_t>(tabIdx)].get()) toggle->setValue(true);
}

void FriendExtractLayer::Hide() {
    Layer::Hide();
    for (auto& t : tabs)
        if (auto* toggle = t.get()) {
            // This has to come first: while the group may not be empty, the tab that is on would
            // refuse to go off and its page would stay active.
            toggle->optionCanBeNone = true;
            toggle->setValue(false);
        }
}

void FriendExtractLayer::OnJoinedExtract() {
    auto* lobby = lobbySceneController.get();
    if (!lobby) return;
    lobby->updateTopBar();
    lobby->OnExtractionBtnClick();
}

void FriendExtractLayer::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<FriendExtractLayer>();
    auto rowTemplate = UI_FriendExtractRequestNode::buildTemplate();
    auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
    auto label = [&](engine::GameObject* under, const char* name) {
        return engine::Ref<gui::UILabel>(make(under, name)->addComponent<gui::UILabel>());
    };
    // Each page is active exactly while its tab is on.
    auto page = [&](const char* name, engine::Ref<gui::UILabel>& title) {
        engine::GameObject* go = make(root, name);
        // Switched off before the controller is added, so the page first becomes active through
        // its tab, when the fields below are filled in.
        go->setActive(false);
        auto* controller = go->addComponent<FriendExtractRequestController>();
        controller->requestNodeTemplate = rowTemplate;
        title = label(go, "Title");
        controller->titleLabel = title;
        controller->requestCountlabel = label(go, "RequestCount");
        controller->sortBtnLabel = label(make(go, "SortButton"), "Label");
        engine::GameObject* scroll = make(go, "ScrollView");
        auto* panel = scroll->addComponent<gui::UIPanel>();
        panel->setClipping(gui::UIPanel::Clipping::SoftClip);
        panel->setBaseClipRegion({0, 0, 560, 600});
        auto* view = scroll->addComponent<gui::UIScrollView>();
        view->movement = gui::UIScrollView::Movement::Vertical;
        auto* grid = make(scroll, "Grid")->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Vertical;
        grid->cellWidth = 560;
        grid->cellHeight = UI_FriendExtractRequestNode::kRowHeight;
        controller->scrollView = engine::Ref<gui::UIScrollView>(view);
        controller->bGrid = engine::Ref<UIBetterGrid>(grid);
        return controller;
    };
    layer->r1 = engine::Ref<FriendExtractRequestController>(page("InvitationPage", layer->tap1TitleLabel));
    layer->r2 = engine::Ref<FriendExtractRequestController>(page("FriendExtractPage", layer->tap2TitleLabel));
    // The three arrays and layer->tabs share one order, so tabIdx 0 means the invitations and 1
    // the running extractions.
    engine::Ref<gui::UILabel>* captions[] = {&layer->tab1Label, &layer->tab2Label};
    engine::GameObject* pages[] = {layer->r1->gameObject(), layer->r2->gameObject()};
    const char* names[] = {"InvitationTab", "FriendExtractTab"};
    for (size_t i = 0; i < 2; ++i) {
        engine::GameObject* tab = make(root, names[i]);
        tab->addComponent<gui::UISprite>();
        auto* toggle = tab->addComponent<gui::UIToggle>();
        toggle->group = kTabGroup;
        engine::Ref<gui::UIToggle> t(toggle);
        engine::Ref<engine::GameObject> content(pages[i]);
        // The references are captured by value because t and content end with this loop pass,
        // while the handler runs on later changes.
        gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([t, content] {
                                    if (t && content) content->setActive(t->value());
                                }));
        layer->tabs.push_back(t);
        *captions[i] = label(tab, "Label");
    }
}

std::shared_ptr<engine::PoolTemplate> FriendExtractLayer::makeTemplate() {
    return engine::PoolTemplate::fromFactory("FriendExtractLayer", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("FriendExtractLayer", parent);
        buildTemplate(go);
        return go;
    });
}
