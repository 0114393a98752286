/*
 * Shows a reward bundle as pooled cells in a grid, inside a popup built from a registered
 * template. The opener hands the bundle over with setReward, which empties the grid; showPopUp
 * then reads it part by part and adds cells through addCell. showPopUp only appends, so the
 * clearing done by setReward and reset is what keeps an earlier bundle's cells from staying next
 * to the new ones. The popup is created by name, so registerTemplate has to run before the first
 * creation.
 */
#include "rewards/MailBoxPopupController.h"

#include <optional>
#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/Reward.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_ItemInfo.h"
#include "ui/WidgetHelper.h"

namespace {

// A bundle part that cannot be read is logged and shows no cell of that kind.
template <typename Read>
void mailBoxReadGuarded(const char* what, Read read) {
    // Only exceptions derived from std::exception stop here; anything else reaches the caller.
    // Since each part has its own guard, a coin entry that throws still lets credit, items and
    // heroes be read.
    try {
        read();
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("MailBoxPopup: the reward's ") + what + " cannot be read: " + e.what());
    }
}

}  // namespace

void MailBoxPopupController::registerTemplate() { PopupGManager::registerPopupTemplate(kTemplateName, buildTemplate); }

void MailBoxPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<MailBoxPopupController>();
    auto label = [root](const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>());
    };
    p->uiTitle = label("Title");
    p->uiDesc = label("Desc");
    auto* grid = engine::GameObject::create("Grid", root->transform())->addComponent<UIBetterGrid>();
    grid->cellWidth = 110;
    grid->cellHeight = 110;
    p->uiGrid = engine::Ref<UIBetterGrid>(grid);
    engine::GameObject* button = engine::GameObject::create("CenterButton", root->transform());
    tapface::placeButton(button, 0, -160);
    auto* b = button->addComponent<gui::UIButton>();
    // The click handler goes through a Ref and tests it on each click, so a click that finds no
    // popup behind it does nothing.
    engine::Ref<PopupBaseControllerV2> self(p);
    gui::EventDelegate::add(b->onClick, gui::EventDelegate([self] {
                                if (auto* s = self.get()) s->onCenterBtnClick();
                            }));
    p->centerBtnText =
        engine::Ref<gui::UILabel>(engine::GameObject::create("CenterButtonText", button->transform())->addComponent<gui::UILabel>());
    // addCell spawns from this template, so it has to be set before the first showPopUp.
    p->itemCellTemplate = itemCellTemplateOf();
}

std::shared_ptr<engine::PoolTemplate> MailBoxPopupController::itemCellTemplateOf() {
    // One template object, so the pool keeps one set of these cells.
    static const std::shared_ptr<engine::PoolTemplate> cellTemplate = engine::PoolTemplate::fromFactory("MailBoxPopupItemCell", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("MailBoxPopupItemCell", parent);
        auto* cell = go->addComponent<UI_ItemInfo>();
        cell->uiTexture = engine::GameObject::create("Texture", go->transform())->addComponent<gui::UITexture>();
        cell->uiSprite = engine::GameObject::create("Sprite", go->transform())->addComponent<gui::UISprite>();
        cell->uiSpriteB = engine::GameObject::create("SpriteB", go->transform())->addComponent<gui::UISprite>();
        cell->label = engine::GameObject::create("Qty", go->transform())->addComponent<gui::UILabel>();
        return go;
    });
    return cellTemplate;
}

void MailBoxPopupController::setReward(std::shared_ptr<Reward> reward) {
    _reward = std::move(reward);
    clearCells();
}

void MailBoxPopupController::clearCells() {
    UIBetterGrid* grid = uiGrid.get();
    if (!grid) return;
    // Collected first: each despawn takes the cell out of the list being walked.
    std::vector<engine::Transform*> cells = grid->transform()->children();
    // Cells go back to the same pool type, UI, that addCell spawns them from; the two must stay in
    // step.
    for (engine::Transform* cell : cells) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell);
}

void MailBoxPopupController::addCell(const std::string& picture, bool sprite, int qty) {
    engine::Transform* cell = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, itemCellTemplate);
    if (!cell) return;
    // Attached to the grid because clearCells finds cells only by walking the grid's children.
    if (UIBetterGrid* grid = uiGrid.get()) WidgetHelper::AddChild(grid->gameObject(), cell->gameObject());
    auto* info = cell->gameObject()->getComponent<UI_ItemInfo>();
    if (!info) {
        DebugHelper::LogError("MailBoxPopup: the reward cell has no UI_ItemInfo");
        return;
    }
    // The flag picks how the picture name is used: a sprite name such as "item2", or a texture
    // name such as "#stone_7-icon".
    if (sprite)
        info->showSprite(picture, qty);
    else
        info->showTexture(picture, qty);
}

void MailBoxPopupController::showPopUp() {
    // Without a reward no cell is added, but the grid is still laid out below. The order of the
    // reads is the order of the cells: coin, credit, items, heroes, merge heroes.
    if (_reward) {
        int32_t amount = 0;
        mailBoxReadGuarded("coin", [&] {
            if (_reward->TryGetCoin(amount)) addCell("item2", true, amount);
        });
        mailBoxReadGuarded("credit", [&] {
            if (_reward->TryGetCredit(amount)) addCell("item1", true, amount);
        });
        std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
        // The return value is not needed: the optional stays empty when there is nothing to show,
        // and the loop below tests that. The loop itself runs outside the guard.
        mailBoxReadGuarded("items", [&] { _reward->TryGetItem(items); });
        if (items)
            for (const auto& [item, qty] : *items) {
                if (!item) continue;
                // Theme keys are drawn as sprites chosen by subtype, 1 for silver and 2 for gold;
                // other items use a texture named after their asset_key, so "stone_7" becomes
                // "#stone_7-icon".
                if (item->type == static_cast<int>(Item::ItemType::ThemeKey)) {
                    const char* key = item->subtype == 1 ? "IconKeySilver" : item->subtype == 2 ? "IconKeyGold" : "";
                    addCell(key, true, qty);
                } else {
                    addCell(StringFormat::format("#{0}-icon", item->asset_key), false, qty);
                }
            }
        std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
        // Heroes come without an amount, so their cells are given a quantity of 0, and null
        // entries are skipped.
        mailBoxReadGuarded("heroes", [&] { _reward->TryGetHero(heroes); });
        if (heroes)
            for (const auto& hero : *heroes)
                if (hero) addCell(StringFormat::format("#{0}-icon", hero->asset_key), false, 0);
        std::optional<Value> mergeHeroes;
        // Merge heroes share one cell however many are listed: two entries still give a single
        // "IconHeroGold_s" with quantity 1.
        if (_reward->TryGetMergeHero(mergeHeroes) && mergeHeroes && !mergeHeroes->empty()) addCell("IconHeroGold_s", true, 1);
    }
    // Laid out once, after the last cell has been added.
    if (UIBetterGrid* grid = uiGrid.get()) grid->Reposition();
}

void MailBoxPopupController::reset() {
    clearCells();
    if (auto* l = uiTitle.get()) l->setText("");
    if (auto* l = uiDesc.get()) l->setText("");
    if (auto* l = centerBtnText.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_confirm]]"));
}

void MailBoxPopupController::onDespawned() {
    // The cells are pooled objects of their own, so they are handed back before the base class
    // handles the popup's despawn.
    reset();
    PopupBaseControllerV2::onDespawned();
}
