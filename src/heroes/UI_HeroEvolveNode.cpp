/*
 * Fills one evolution page and empties it again for the pool. init finds the row of the hero
 * evolved into, sets the title and number, and hands over to UpdateEvolveInfo, which loads both
 * icons and makes the stone cells. Cells are only ever added there and are removed in onDespawned,
 * so a page must be despawned before it is filled again.
 */
#include "heroes/UI_HeroEvolveNode.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/UI_HeroEvolveMaterialNode.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "ui/WidgetHelper.h"

namespace {

// Gives null when there is no bundle manager; callers then leave the texture they have.
std::shared_ptr<engine::TextureAsset> heroEvolveTexture(const std::string& key) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    return bundles ? bundles->Load<engine::TextureAsset>(key, true) : nullptr;
}

}  // namespace

std::shared_ptr<HeroData> UI_HeroEvolveNode::evolvedHeroOf(const LocalSettingData* settings, const HeroEvolveData& path) {
    if (!settings || !settings->heroDataList) return nullptr;
    // The first row with the id wins, and null rows are skipped.
    for (const auto& h : *settings->heroDataList)
        if (h && h->hero_id == path.evolve_into) return h;
    return nullptr;
}

void UI_HeroEvolveNode::init(std::shared_ptr<UserHero> userHero, int evolveIndex,
                             std::shared_ptr<HeroEvolveData> heroEvolveData) {
    _userHero = std::move(userHero);
    _heroEvolveData = std::move(heroEvolveData);
    // The fields are stored before the checks below, so a page that shows nothing still holds them
    // until onDespawned.
    localSettingData = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    heroData = _heroEvolveData ? evolvedHeroOf(localSettingData.get(), *_heroEvolveData) : nullptr;
    if (!_userHero) return;
    if (!heroData) {
        DebugHelper::LogWarning("UI_HeroEvolveNode: the evolution path leads to a hero without a row");
        return;
    }
    if (gui::UILabel* l = evolveLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(heroData->name));
    // The index counts from 0 and the sprite names from 1: index 0 shows TitleTeamType_1.
    if (gui::UISprite* s = evolveIndexSprite.get()) s->setSpriteName(StringFormat::format("TitleTeamType_{0}", evolveIndex + 1));
    _evolveIndex = evolveIndex;
    UpdateEvolveInfo();
}

void UI_HeroEvolveNode::UpdateEvolveInfo() {
    if (!_userHero || !heroData || !_heroEvolveData) return;
    // A user hero without its content row loses only the current-hero icon; the rest of the page
    // is still filled.
    if (_userHero->heroData)
        if (auto tex = heroEvolveTexture(StringFormat::format("#{0}-icon", _userHero->heroData->asset_key)))
            if (gui::UITexture* t = currentHeroTexture.get()) t->setMainTexture(tex);
    if (auto tex = heroEvolveTexture(StringFormat::format("#{0}-icon", heroData->asset_key)))
        if (gui::UITexture* t = evolveHeroTexture.get()) t->setMainTexture(tex);
    gui::UIGrid* grid = materialContainer.get();
    if (_heroEvolveData->requireItems && heroMaterialNodeTemplate) {
        for (const auto& [itemId, qty] : *_heroEvolveData->requireItems) {
            // Without a grid the cells hang directly under this page and are not laid out.
            engine::GameObject* cellObject = heroMaterialNodeTemplate->instantiate(grid ? grid->transform() : transform());
            auto* cell = cellObject ? cellObject->getComponent<UI_HeroEvolveMaterialNode>() : nullptr;
            if (!cell) {
                // An object without the cell component would otherwise stay on the page, since
                // materialNodes could not track it for removal.
                if (cellObject) engine::destroy(cellObject);
                continue;
            }
            std::shared_ptr<Item> item;
            // Both type and id must match, because the id alone could pick a row of another type.
            // With no match the item stays null and the cell still shows its quantity.
            if (localSettingData && localSettingData->itemList)
                for (const auto& i : *localSettingData->itemList)
                    if (i && i->type == 2 && i->item_id == itemId) {
                        item = i;
                        break;
                    }
            cell->init(item, qty);
            materialNodes.emplace_back(cell);
            // The icon is looked up by id and not through the row, so it can show even when the
            // row is missing: id 7 loads #item_7-icon.
            if (auto tex = heroEvolveTexture(StringFormat::format("#item_{0}-icon", itemId)))
                if (gui::UITexture* t = cell->materialItemTexture.get()) t->setMainTexture(tex);
            if (grid) WidgetHelper::AddChild(grid->gameObject(), cellObject);
        }
    }
    // Laid out once, after the last cell is in.
    if (grid) grid->reposition();
}

// Undoes init. Textures are cleared as well as the data, so a page waiting in the pool does not
// keep them in use.
void UI_HeroEvolveNode::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    for (auto& cell : materialNodes)
        if (UI_HeroEvolveMaterialNode* c = cell.get()) {
            if (gui::UITexture* t = c->materialItemTexture.get()) t->setMainTexture(nullptr);
            engine::destroy(c->gameObject());
        }
    // The cells are destroyed above, so the refs go too and the next fill starts from an empty
    // list.
    materialNodes.clear();
    if (gui::UITexture* t = currentHeroTexture.get()) t->setMainTexture(nullptr);
    if (gui::UITexture* t = evolveHeroTexture.get()) t->setMainTexture(nullptr);
    heroData.reset();
    localSettingData.reset();
    _userHero.reset();
    _heroEvolveData.reset();
    // Back to the value of a page that was never filled.
    _evolveIndex = -1;
}

void UI_HeroEvolveNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_HeroEvolveNode>();
    auto make = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    node->evolveIndexSprite = engine::Ref<gui::UISprite>(make("IndexBadge")->addComponent<gui::UISprite>());
    node->evolveLabel = engine::Ref<gui::UILabel>(make("EvolveName")->addComponent<gui::UILabel>());
    node->currentHeroTexture = engine::Ref<gui::UITexture>(make("CurrentHero")->addComponent<gui::UITexture>());
    node->evolveHeroTexture = engine::Ref<gui::UITexture>(make("EvolveHero")->addComponent<gui::UITexture>());
    auto* grid = make("Materials")->addComponent<gui::UIGrid>();
    grid->cellWidth = 120;
    node->materialContainer = engine::Ref<gui::UIGrid>(grid);
    // A function static, so every page shares one cell template and the factory is set up only
    // once.
    static const std::shared_ptr<engine::PoolTemplate> heroEvolveMaterialTemplate =
        engine::PoolTemplate::fromFactory("UI_HeroEvolveMaterialNode", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("UI_HeroEvolveMaterialNode", parent);
            UI_HeroEvolveMaterialNode::buildTemplate(go);
            return go;
        });
    node->heroMaterialNodeTemplate = heroEvolveMaterialTemplate;
}

std::shared_ptr<engine::PoolTemplate> UI_HeroEvolveNode::poolTemplate() {
    // The name is checked first, so a template already registered under it is kept.
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    static const std::shared_ptr<engine::PoolTemplate> heroEvolvePoolTemplate = engine::PoolTemplate::registered(kTemplateName);
    return heroEvolvePoolTemplate;
}
