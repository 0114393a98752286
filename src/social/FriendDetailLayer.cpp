/*
 * Runs the choice of a friend's hero from opening to the mission detail screen. Opening sends the
 * friend-list request; its reply is turned into a player list, one pooled cell is spawned per
 * player, the filter is applied, the cells slide in, and a delayed call ends the show. A tap
 * records the map and opens the detail screen a frame later. Callbacks that may arrive late hold
 * the screen through a Ref and check it before use. Cells stay alive while the screen is hidden
 * and go back to the pool when it is despawned.
 */
#include "social/FriendDetailLayer.h"

#include <exception>

#include "foundation/DebugHelper.h"
#include "foundation/Map.h"
#include "foundation/PoolHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/FilterHelper.h"
#include "heroes/FilterSetting.h"
#include "heroes/FilterViewController.h"
#include "missions/MissionDetailLayer.h"
#include "missions/UI_MapNode.h"
#include "net/ActionFriendList.h"
#include "net/UserFriend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "social/FriendDetailLayerFilterController.h"
#include "social/FriendDetailRules.h"
#include "social/UI_FriendNode.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

constexpr const char* kFriendDetailFilterViewName = "FriendDetailFilterView";

// The filter dialog of the friend-hero choice: the hero modes and the two player modes.
std::shared_ptr<engine::PoolTemplate> friendDetailFilterViewTemplate() {
    using M = FilterViewController::SortMode;
    // The template is registered under its name once; later calls skip this and fetch the
    // registered one.
    if (!engine::Templates::has(kFriendDetailFilterViewName))
        engine::Templates::registerTemplate(kFriendDetailFilterViewName, [](engine::GameObject* root) {
            FilterViewController::buildTemplate(root,
                                                 {M::Level, M::Rarity, M::CriticalRate, M::HP, M::Attack, M::CriticalPower,
                                                  M::Order, M::ID, M::Type, M::User_Level, M::User_LastPlay},
                                                 false);
        });
    return engine::PoolTemplate::registered(kFriendDetailFilterViewName);
}

}  // namespace

// What the request's error popup answers to: the screen while it lives.
struct FriendDetailLayer::Forwarder : IPopupCallBack {
    // The popup is handed this small object instead of the screen, so an answer that comes after
    // the screen is gone finds an empty Ref and is dropped.
    engine::Ref<FriendDetailLayer> screen;
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* s = screen.get()) s->onPopupBtnClick(popup, button);
    }
};

// ---------------------------------------------------------------- template

std::shared_ptr<engine::PoolTemplate> FriendDetailLayer::buildTemplate() {
    // These three templates are built once, outside the factory, and captured by it, so the
    // screens it creates share them.
    auto cell = UI_FriendNode::buildTemplate();
    auto detail = MissionDetailLayer::buildTemplate();
    auto filterView = friendDetailFilterViewTemplate();
    return engine::PoolTemplate::fromFactory("FriendDetailLayer", [cell, detail, filterView](engine::Transform* parent) {
        auto* go = engine::GameObject::create("FriendDetailLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<FriendDetailLayer>();
        layer->friendNodeTemplate = cell;
        layer->missionDetailLayerTemplate = detail;
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        auto label = [&](engine::GameObject* under, const char* name) {
            return engine::Ref<gui::UILabel>(make(under, name)->addComponent<gui::UILabel>());
        };
        layer->titleLabel = label(go, "Title");
        auto* scroll = make(go, "ScrollView");
        auto* panel = scroll->addComponent<gui::UIPanel>();
        panel->setClipping(gui::UIPanel::Clipping::SoftClip);
        // The visible area is as wide as one cell and 700 high; with rows of 150 that shows four
        // full rows (600) and part of a fifth.
        panel->setBaseClipRegion({0, 0, 560, 700});
        auto* view = scroll->addComponent<gui::UIScrollView>();
        view->movement = gui::UIScrollView::Movement::Vertical;
        layer->scrollView = engine::Ref<gui::UIScrollView>(view);
        auto* grid = make(scroll, "Grid")->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Horizontal;
        // One cell per line makes the grid a single column even though its arrangement is
        // horizontal, which matches the vertical scrolling.
        grid->maxPerLine = 1;
        grid->cellWidth = 560;
        grid->cellHeight = 150;
        layer->friendGrid = engine::Ref<UIBetterGrid>(grid);

        auto* filterObject = make(go, "Filter");
        auto* filter = filterObject->addComponent<FriendDetailLayerFilterController>();
        filter->filterGroup = FilterHelper::FilterGroup::FriendDetail;
        filter->filterViewTemplate = filterView;
        filter->uiGrid = layer->friendGrid;
        filter->scrollView = layer->scrollView;
        auto* holder = make(filterObject, "FilteredObjects");
        // The holder is inactive, so whatever is parented under it disappears from the screen
        // without being destroyed.
        holder->setActive(false);
        filter->filteredObjectsContainer = engine::Ref<engine::GameObject>(holder);
        layer->filter = engine::Ref<FriendDetailLayerFilterController>(filter);
        auto* filterButton = make(filterObject, "FilterButton");
        filterButton->addComponent<gui::UISprite>();
        engine::Ref<FriendDetailLayerFilterController> filterRef(filter);
        gui::EventDelegate::add(filterButton->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([filterRef] {
                                    if (auto* f = filterRef.get()) f->OnFilterClick();
                                }));
        filter->filterLabel = label(filterButton, "ModeLabel");
        layer->filterLabel = label(filterObject, "FilterLabel");
        layer->sortBtnLabel = label(filterObject, "SortLabel");
        return go;
    });
}

// ---------------------------------------------------------------- opening

void FriendDetailLayer::awake() {
    Layer::awake();
    forwarder_ = std::make_shared<Forwarder>();
    forwarder_->screen = engine::Ref<FriendDetailLayer>(this);
}

void FriendDetailLayer::init(std::shared_ptr<LayerInfo> info) {
    // A null info or one of another type leaves layerInfo null. The method then returns before any
    // request is sent, and the other fields keep their earlier values.
    layerInfo = std::dynamic_pointer_cast<FriendDetailLayerInfo>(info);
    if (!layerInfo) {
        engine::Log::error("FriendDetailLayer: opened without a FriendDetailLayerInfo");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    game_id = layerInfo->game_id;
    _mapNode = layerInfo->mapNode;
    // The map is held by shared pointer, so its id stays readable even if the map node is
    // destroyed. Without a node there is no map and getSelectedMap returns 0.
    _selectedMap = _mapNode ? _mapNode->map : nullptr;
    _missionThemeType = layerInfo->missionThemeType;
    // This only forgets the references; handing the cells back to the pool is the job of reset.
    _friendNodeList.clear();
    // A template without its own parts still gets working cells and a detail screen.
    if (!friendNodeTemplate) friendNodeTemplate = UI_FriendNode::buildTemplate();
    if (!missionDetailLayerTemplate) missionDetailLayerTemplate = MissionDetailLayer::buildTemplate();
    WidgetSet::setLocalizedText(titleLabel, "[[common_choose_friend_hero]]");
    WidgetSet::setLocalizedText(filterLabel, "[[common_filter_order_title]]");
    WidgetSet::setLocalizedText(sortBtnLabel, "[[common_sort]]");

    // Each opening makes its own request object. actionSuccess compares addresses with this one,
    // so a reply belonging to another request is ignored.
    actionFriendList = std::make_shared<ActionFriendList>();
    actionFriendList->game_id = game_id;
    actionFriendList->setParams(true, true, false, 1, -1);
    actionFriendList->setCallback(engine::Ref<FriendDetailLayer>(this));
    engine::Ref<FriendDetailLayer> self(this);
    // A failed request reaches the screen through this function, and the Ref check drops the
    // failure if the screen no longer exists.
    actionFriendList->actionFailCallback = [self](ActionBase& action, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(action, code, msg);
    };
    actionFriendList->send();
    _onAPICallDone = false;
}

int FriendDetailLayer::getSelectedMap() const { return _selectedMap ? _selectedMap->map_id : 0; }

// ---------------------------------------------------------------- the reply

void FriendDetailLayer::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_FRIENDLIST || &action != actionFriendList.get()) return;
    // A reply without the list is only logged. The steps below still run, so the show is ended in
    // this case too.
    if (actionFriendList->userFriendList.is_null())
        engine::Log::warning("FriendDetailLayer: the friend-list reply holds no \"uf\"; no cell is built");
    _userFriendList = FriendDetailRules::playersWithLeader(actionFriendList->userFriendList);
    // The cells must exist before runCellAnimation, which takes its rows from the children of the
    // grid.
    updateFriendCellList();
    _onAPICallDone = true;
    runCellAnimation();
    engine::Ref<FriendDetailLayer> self(this);
    // The show stays open until the cells have settled. The state is checked again when the delay
    // ends, because by then the screen may have been hidden, or a tap may already have finished
    // the show.
    tween::delayedCall(
        FriendDetailRules::kSettleDelay,
        [self] {
            // An exception is logged here so that it does not escape into the tween code that runs
            // the callback.
            try {
                auto* s = self.get();
                if (s && s->getLayerState() == LayerState::SHOWING) s->OnShowDone();
            } catch (const std::exception& e) {
                engine::Log::error(std::string("FriendDetailLayer: the end of the show: ") + e.what());
            }
        },
        false);
}

void FriendDetailLayer::updateFriendCellList() {
    engine::Ref<FriendDetailLayer> self(this);
    for (const auto& player : _userFriendList) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, friendNodeTemplate);
        auto* cell = t ? t->gameObject()->getComponent<UI_FriendNode>() : nullptr;
        // Covers both a failed spawn and a spawned object without the component; only this player
        // is skipped, and the loop goes on with the next.
        if (!cell) {
            engine::Log::error("FriendDetailLayer: no friend cell template; the player gets no cell");
            continue;
        }
        cell->init(player);
        cell->setScrollView(scrollView.get());
        engine::Ref<UI_FriendNode> cellRef(cell);
        if (auto* trigger = cell->gameObject()->getComponent<gui::UIEventTrigger>()) {
            // A pooled cell can still carry the handler from its previous use. Without the clear,
            // one tap would run onFriendNodeBtnClick twice, the older call with whatever screen it
            // was bound to.
            trigger->onClick.clear();
            trigger->onClick.push_back(gui::EventDelegate([self, cellRef] {
                if (auto* s = self.get()) s->onFriendNodeBtnClick(cellRef.get());
            }));
        }
        if (auto* grid = friendGrid.get()) WidgetHelper::AddChild(grid->gameObject(), cell->gameObject());
        _friendNodeList.push_back(cellRef);
    }
    if (auto* f = filter.get()) {
        // The setting is looked up by the same filter group that buildTemplate gave the
        // controller, so the two must stay in step.
        auto setting = FilterHelper::GetFilterSettingByGroupId(
            f->filterGroup, static_cast<FilterViewController::ElementType>(FilterViewController::ALL_ELEMENTS),
            FilterViewController::SortMode::None);
        f->Filter(setting->elementType, setting->sortMode);
        // Whenever the filter reports that it is done, the slide is replayed for the children the
        // grid holds at that point.
        f->OnComplete = [self] {
            if (auto* s = self.get()) s->runCellAnimation();
        };
    }
}

void FriendDetailLayer::runCellAnimation() {
    auto* grid = friendGrid.get();
    if (!grid) return;
    grid->sorting = UIBetterGrid::Sorting::Vertical;
    std::vector<engine::Transform*> children = grid->GetChildList();
    size_t i = 0;
    for (engine::Transform* t : children) {
        auto* cell = t->gameObject()->getComponent<UI_FriendNode>();
        gui::UIWidget* body = cell ? cell->body.get() : nullptr;
        // A child without a body is skipped and does not use up a slot: if the second of three has
        // none, the third gets slideStart(1), not slideStart(2).
        if (!body) continue;
        engine::Transform* bt = body->transform();
        // This method can run again while cells are still moving, for instance after a filter
        // change. Killing the old tween keeps two tweens from driving the same x.
        tween::Tweens::kill(bt);
        // The body starts to the right by its own width plus kSlideOffset, so one 560 wide starts
        // at 560 + kSlideOffset and moves to 0. Only the body moves; the cell's root keeps the
        // position the grid gave it.
        bt->setLocalPosition({static_cast<float>(body->width()) + FriendDetailRules::kSlideOffset, 0, 0});
        tween::localMoveX(bt, 0, FriendDetailRules::kSlideDuration)
            ->setEase(tween::Ease::OutCubic)
            ->setDelay(FriendDetailRules::slideStart(i));
        ++i;
    }
    engine::Ref<FriendDetailLayer> self(this);
    tween::delayedCall(
        FriendDetailRules::redrawAt(children.size()),
        [self] {
            try {
                auto* s = self.get();
                if (!s) return;
                // The pass walks _friendNodeList and not the children of the grid, so cells that
                // the filter has moved out are marked as well.
                for (auto& c : s->_friendNodeList)
                    if (auto* cell = c.get())
                        for (auto* w : cell->gameObject()->getComponentsInChildren<gui::UIWidget>(true)) w->markAsChanged();
            } catch (const std::exception& e) {
                engine::Log::error(std::string("FriendDetailLayer: the redraw pass: ") + e.what());
            }
        },
        false);
}

void FriendDetailLayer::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    // The delayed call that normally ends the show is set up only on success, so a failure has to
    // end it here.
    if (getLayerState() == LayerState::SHOWING) OnShowDone();
    action.ShowError(ErrorType::SKIP, errorMsg, forwarder_);
}

void FriendDetailLayer::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton) {
    // Only the error popup of the current request counts. Whichever button is pressed, the answer
    // is the same as pressing the top bar's back button.
    if (!popup || !actionFriendList || popup != actionFriendList->ErrorPopup()) return;
    if (auto* lobby = lobbySceneController.get()) lobby->onTopBarBackBtnClick();
}

// ---------------------------------------------------------------- the tap

void FriendDetailLayer::onFriendNodeBtnClick(UI_FriendNode* node) {
    if (!node) return;
    Loading::Show(false, true, true);
    // The routine waits a frame before it does anything, so the loading view is up and the visit
    // is recorded before the detail screen is added.
    startRoutine(ShowMissionDetail(engine::Ref<FriendDetailLayer>(this), engine::Ref<UI_FriendNode>(node)));
    recordVisitedMap();
}

// Static, with its arguments taken by value: the coroutine keeps its own copies of the Refs across
// the wait and can notice that the screen has gone, where a member coroutine would hold a bare
// this.
engine::Routine FriendDetailLayer::ShowMissionDetail(engine::Ref<FriendDetailLayer> self, engine::Ref<UI_FriendNode> node) {
    co_await engine::NextFrame{};
    auto* s = self.get();
    if (!s) co_return;
    // A tap can come while the cells are still sliding in; the show is finished first so that the
    // next layer is not added over a half-shown one.
    if (s->getLayerState() == LayerState::SHOWING) s->OnShowDone();
    auto* cell = node.get();
    // If the cell was destroyed during the wait, the detail screen still opens, but with a null
    // player.
    auto info = std::make_shared<MissionDetailLayer::MissionDetailLayerInfo>(
        s->lobbySceneController.get(), s->_mapNode.get(), cell ? cell->userFriend : nullptr, s->_missionThemeType);
    LayerController::GetInstance()->addLayer(s->missionDetailLayerTemplate, info, false);
}

void FriendDetailLayer::recordVisitedMap() {
    if (!_selectedMap) return;
    auto* prefs = UserDefaultGManager::GetInstance();
    // Load and Save must use the same key, spelled exactly this way; changing it would orphan the
    // visits already stored on the device.
    const std::string stored = prefs->Load("VistedMap", UserDefaultFileType::UserDefault, "");
    std::optional<std::string> next = FriendDetailRules::visitMap(stored, _selectedMap->map_id);
    // An empty result means there is nothing new to store, so neither the saved text nor the
    // bottom bar's map count is touched.
    if (!next) return;
    prefs->Save(*next, "VistedMap", UserDefaultFileType::UserDefault);
    if (auto* lobby = lobbySceneController.get())
        if (auto* bar = lobby->GetBotBarController()) bar->updateTotalMapCount(1);
}

// ---------------------------------------------------------------- show and hide

void FriendDetailLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        engine::Ref<LobbySceneController> lobbyRef(lobby);
        lobby->setTopBarBackBtnEnabled(true, [lobbyRef] {
            if (auto* l = lobbyRef.get()) l->onTopBarBackBtnClick();
        });
    }
    // True when coming back to a screen whose show has already finished once. No reply is awaited
    // then, so nothing else would end this show. On a first opening the flag is false and the show
    // waits for the reply, a failure or a tap.
    if (_showAnimationPlayed) OnShowDone();
}

void FriendDetailLayer::OnShowDone() {
    _showAnimationPlayed = true;
    if (auto* v = scrollView.get()) v->updateScrollbars(true);
    Layer::OnShowDone();
}

void FriendDetailLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    // Hiding has no animation to wait for, so it is reported as done at once.
    Layer::OnHideDone();
}

void FriendDetailLayer::onDespawned() { reset(); }

void FriendDetailLayer::reset() {
    // Clearing the flag makes a screen reused from the pool wait for its own reply instead of
    // ending its show immediately.
    _showAnimationPlayed = false;
    for (auto& c : _friendNodeList)
        if (auto* cell = c.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell->gameObject());
    _friendNodeList.clear();
}
