/*
 * Fills a grid with icon cells taken from the UI pool and gives them back on reset. A caller sets
 * the tag, the texts and either a reward or a hero list; showPopUp then picks the button panel and
 * sends each entry through addIcon, which spawns a cell, parents it to the grid and counts it
 * against maxItem. The count is shared by items and heroes but starts afresh on each show.
 * Despawning runs reset, so a pooled popup keeps neither cells nor data.
 */
#include "ui/GeneralImagePopupController.h"

#include <exception>
#include <optional>
#include <utility>

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/Reward.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "ui/GeneralPopupParts.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_ItemInfo.h"
#include "ui/WidgetHelper.h"

namespace {

// The reward's items and heroes; a malformed bundle is logged and shows nothing of that kind.
template <typename Read>
void readGuarded(const char* what, Read read) {
    // Each kind is read in its own call, so a failure in the items is caught here and the heroes
    // are still tried.
    try {
        read();
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("GeneralImagePopup: the reward's ") + what + " cannot be read: " + e.what());
    }
}

}  // namespace

std::string GeneralImagePopupController::title() const { return generalpopup::textOf(uiTitle); }
void GeneralImagePopupController::setTitle(const std::string& text) { generalpopup::setIfDifferent(uiTitle, text); }
std::string GeneralImagePopupController::description() const { return generalpopup::textOf(uiDesc); }
void GeneralImagePopupController::setDescription(const std::string& text) { generalpopup::setIfDifferent(uiDesc, text); }

std::shared_ptr<engine::PoolTemplate> GeneralImagePopupController::itemCellTemplateOf() {
    // Static storage lets the factory lambda use the name without capturing it, however late the
    // lambda runs.
    static const char* name = "GeneralImagePopupItemCell";
    return engine::PoolTemplate::fromFactory(name, [](engine::Transform* parent) {
        auto* go = engine::GameObject::create(name, parent);
        auto* info = go->addComponent<UI_ItemInfo>();
        info->uiTexture = engine::GameObject::create("Texture", go->transform())->addComponent<gui::UITexture>();
        info->uiSprite = engine::GameObject::create("Sprite", go->transform())->addComponent<gui::UISprite>();
        info->uiSpriteB = engine::GameObject::create("SpriteB", go->transform())->addComponent<gui::UISprite>();
        info->label = engine::GameObject::create("Qty", go->transform())->addComponent<gui::UILabel>();
        return go;
    });
}

void GeneralImagePopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<GeneralImagePopupController>();
    // addIcon spawns from this template, so it has to be set before the first show.
    p->itemCellTemplate = itemCellTemplateOf();
    p->uiTitle = engine::Ref<gui::UILabel>(generalpopup::label(root, "Title"));
    p->uiDesc = engine::Ref<gui::UILabel>(generalpopup::label(root, "Desc"));
    p->uiGrid = engine::Ref<UIBetterGrid>(engine::GameObject::create("Grid", root->transform())->addComponent<UIBetterGrid>());
    generalpopup::ButtonPanels panels = generalpopup::buildButtonPanels(root, p);
    p->okPanel = panels.okPanel;
    p->confirmPanel = panels.confirmPanel;
    // Left is cancel and right is OK; init passes the labels on in the same order, and a swap here
    // would swap the texts.
    p->cancelBtnLabel = panels.left;
    p->centerBtnLabel = panels.center;
    p->okBtnLabel = panels.right;
}

void GeneralImagePopupController::init() {
    generalpopup::localizeButtons(cancelBtnLabel, centerBtnLabel, okBtnLabel);
}

void GeneralImagePopupController::reset() {
    // Without a grid only the texts and data are cleared.
    if (UIBetterGrid* grid = uiGrid.get()) {
        // Collected first: each despawn takes the cell out of the list being walked.
        std::vector<engine::Transform*> cells = grid->transform()->children();
        for (engine::Transform* cell : cells) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell);
    }
    setTitle("");
    setDescription("");
    // The popup gives up its share of the list and the reward; a caller still holding them keeps
    // them alive.
    _userHeroList.reset();
    _gainedReward.reset();
}

void GeneralImagePopupController::onDespawned() {
    reset();
    PopupBaseControllerV2::onDespawned();
}

// False means stop: the callers break on it, whether the cap is reached or no cell could be
// spawned. With maxItem 3, shown passes at 0, 1, 2 and 3 and is refused at 4, which gives four
// icons.
bool GeneralImagePopupController::addIcon(int& shown, const std::string& assetKey, int qty) {
    // The running index may reach maxItem itself, so the row takes maxItem + 1 icons.
    if (shown > maxItem) return false;
    engine::Transform* cell = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, itemCellTemplate);
    if (!cell) return false;
    if (UIBetterGrid* grid = uiGrid.get()) WidgetHelper::AddChild(grid->gameObject(), cell->gameObject());
    // An asset key of item_1 becomes the texture key #item_1-icon. A cell lacking the component is
    // logged but still takes a place in the count.
    if (auto* info = cell->gameObject()->getComponent<UI_ItemInfo>())
        info->showTexture(StringFormat::format("#{0}-icon", assetKey), qty);
    else
        DebugHelper::LogError("GeneralImagePopup: the icon cell has no UI_ItemInfo");
    ++shown;
    return true;
}

void GeneralImagePopupController::showPopUp() {
    bool one = popupName == PopupName::POPUP_GENERAL_OK;
    bool two = popupName == PopupName::POPUP_GENERAL_CONFIRM;
    if (okPanel) okPanel->setActive(one);
    if (confirmPanel) confirmPanel->setActive(two);

    // Counts this show's icons only; cells left in the grid by an earlier show are not included.
    int shown = 0;
    // A reward takes precedence even when it holds nothing to show; the hero list is looked at
    // only when no reward is set.
    if (_gainedReward) {
        std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
        readGuarded("items", [&] { _gainedReward->TryGetItem(items); });
        if (items)
            for (const auto& [item, qty] : *items) {
                // A null entry is skipped before addIcon, so it uses up no place.
                if (!item) continue;
                if (!addIcon(shown, item->asset_key, qty)) break;
            }
        std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
        readGuarded("heroes", [&] { _gainedReward->TryGetHero(heroes); });
        if (heroes)
            for (const auto& hero : *heroes) {
                if (!hero) continue;
                // The count carries on from the items: with maxItem 10 and 8 items, heroes get
                // indexes 8, 9 and 10, and a fourth is refused. Heroes have no quantity, hence 0.
                if (!addIcon(shown, hero->asset_key, 0)) break;
            }
    } else if (_userHeroList) {
        for (const auto& userHero : *_userHeroList) {
            if (!userHero || !userHero->heroData) {
                DebugHelper::LogWarning("GeneralImagePopup: an owned hero without its content row is not shown");
                continue;
            }
            if (!addIcon(shown, userHero->heroData->asset_key, 0)) break;
        }
    }
    // Laid out once, after the last cell has been parented, so the row includes all of them.
    if (UIBetterGrid* grid = uiGrid.get()) grid->Reposition();
}
