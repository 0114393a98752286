/*
 * Brings a row of pooled star sprites to a wanted length: surplus stars go back to the pool, then
 * the kept ones are moved and lacking ones are spawned. The caller owns the `stars` list, which
 * carries the row's state from one call to the next.
 */
#include "heroes/talents/TalentStarRow.h"

#include <string>
#include <string_view>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UISprite.h"
#include "ui/WidgetHelper.h"

void LayoutTalentStars(std::vector<engine::Ref<gui::UISprite>>& stars, gui::UIWidget* container,
                       const std::shared_ptr<engine::PoolTemplate>& starTemplate, int count, const char* owner) {
    if (count < 0) count = 0;
    // A row that already has the right length is left untouched, so depth and positions are not
    // refreshed by such a call.
    if (static_cast<int>(stars.size()) == count) return;
    while (static_cast<int>(stars.size()) > count) {
        if (gui::UISprite* s = stars.back().get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->gameObject());
        stars.pop_back();
    }
    // Kept stars are walked too, since their positions depend on the count.
    for (int i = 0; i < count; ++i) {
        gui::UISprite* star = i < static_cast<int>(stars.size()) ? stars[static_cast<size_t>(i)].get() : nullptr;
        const bool created = star == nullptr;
        if (!star) {
            engine::Transform* t = starTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate) : nullptr;
            star = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            if (!star) {
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                const std::string message = std::string(owner) + ": the star template gives no sprite";
                DebugHelper::LogError(std::string_view(message));
                return;
            }
        }
        star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        star->setWidth(28);
        if (container) {
            star->setDepth(container->depth() + 1);
            if (star->transform()->parent() != container->transform())
                WidgetHelper::AddChild(container->gameObject(), star->gameObject());
        }
        // Stars stand 18 apart around 0: a count of 3 gives -18, 0 and 18, a count of 4 gives -27,
        // -9, 9 and 27.
        star->transform()->setLocalPosition(engine::Vector3(18.0f * i - 9.0f * count + 9.0f, 0, 0));
        if (created) stars.emplace_back(star);
    }
}
