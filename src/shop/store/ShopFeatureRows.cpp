/*
 * Assembles pooled banners into pooled rows and takes them down again. The caller keeps the
 * pointer to the open row between calls, starting from null, while every new row is also recorded
 * in the tab's list. Clearing goes by that list alone, so a row missing from it would not be
 * returned.
 */
#include "shop/store/ShopFeatureRows.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"
#include "ui/UIBetterGrid.h"

UI_ShopFeatureNode* spawnShopFeatureBanner(const std::shared_ptr<engine::PoolTemplate>& bannerTemplate,
                                           engine::Transform* parent, const char* who) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, bannerTemplate, parent);
    auto* banner = t ? t->gameObject()->getComponent<UI_ShopFeatureNode>() : nullptr;
    if (!banner) {
        DebugHelper::LogError(std::string(who) + ": the banner template has no banner node");
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    }
    return banner;
}

bool placeShopFeatureBanner(UI_ShopFeatureNode& banner, int column, UIBetterGrid*& row,
                            const ShopFeatureRowPlace& place) {
    engine::Transform* t = banner.transform();
    // Only the latest row is considered, so pack order matters: widths 2, 2, 2, 1 give rows of
    // two, one and one banners, and a following 2 opens a fourth row.
    if (!row || row->maxPerLine != column || static_cast<int>(row->GetChildList().size()) >= column) {
        engine::Transform* rt =
            PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, place.rowTemplate, place.parent);
        row = rt ? rt->gameObject()->getComponent<UIBetterGrid>() : nullptr;
        if (!row) {
            DebugHelper::LogError(std::string(place.who) + ": the row template has no grid");
            if (rt) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, rt);
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            return false;
        }
        row->maxPerLine = column;
        // The banner that opens the row sets the cell size for all that join it later, whatever
        // their own pictures measure.
        if (auto* pic = banner.bannerTexture.get()) {
            row->cellWidth = static_cast<float>(pic->width());
            row->cellHeight = static_cast<float>(pic->height());
        }
        place.rows.emplace_back(row);
    }
    row->AddChild(t);
    row->Reposition();
    return true;
}

void clearShopFeatureRows(std::vector<engine::Ref<UIBetterGrid>>& rows, gui::UITable* table,
                          gui::UIScrollView* view) {
    for (auto& rowRef : rows) {
        UIBetterGrid* row = rowRef.get();
        if (!row) continue;
        // Banners are despawned one by one before their row, since they came from a template of
        // their own.
        for (engine::Transform* banner : row->GetChildList())
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, banner);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, row->gameObject());
    }
    rows.clear();
    if (table) table->reposition();
    if (view) view->resetPosition();
}
