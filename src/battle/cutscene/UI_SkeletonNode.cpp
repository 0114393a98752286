/*
 * Loads a model through the loader and keeps a row of pooled star sprites beside it. init fills
 * the model references and hands the count to SetStars, which returns surplus stars to the UI pool
 * or spawns the lacking ones; reset gives all stars back and forgets the model. GetSkeleton and
 * UpdateSortingOrder work from those references and skip whatever is absent.
 */
#include "battle/cutscene/UI_SkeletonNode.h"

#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UIFollowTarget.h"
#include "ui/WidgetHelper.h"

void UI_SkeletonNode::init(const std::string& assetKey, int starCount, int) {
    if (SkeletonLoader* loader = spinLoader.get()) {
        engine::Transform* t = loader->Load(assetKey, loader->initialScale, loader->transform());
        _skeletonTrans = t;
        if (t) {
            _skeletonAnim = t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
            if (auto* follow = t->gameObject()->getComponent<gui::UIFollowTarget>()) follow->setEnabled(false);
        }
    }
    SetStars(starCount);
}

void UI_SkeletonNode::SetStars(int n) {
    if (n < 0) n = 0;
    // An unchanged count returns here, so calling again with the same number neither spawns nor
    // moves a star.
    if (static_cast<size_t>(n) == starSpriteList.size()) return;
    // Surplus stars leave from the end, so the remaining ones keep their index and their sprite
    // object.
    while (starSpriteList.size() > static_cast<size_t>(n)) {
        if (auto* s = starSpriteList.back().get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->transform());
        starSpriteList.pop_back();
    }
    // Left end of a row centred on zero: for n = 5 it is -36, giving -36, -18, 0, 18, 36; for n =
    // 2 it is -9, giving -9 and 9.
    const float x0 = -9.0f * n + 9;
    for (int i = 0; i < n; ++i) {
        gui::UISprite* star = nullptr;
        bool fresh = static_cast<size_t>(i) >= starSpriteList.size();
        if (!fresh) star = starSpriteList[static_cast<size_t>(i)].get();
        // Reached for a new slot and also for an existing slot whose Ref has gone empty; the
        // latter is refilled in place below, so the list does not grow.
        if (!star) {
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate);
            star = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            if (!star) {
                DebugHelper::LogError("Star template has no sprite");
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                // Stars placed so far stay in the list, while the spawned object without a sprite
                // has just gone back to the pool.
                return;
            }
        }
        star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        star->setWidth(28);
        if (gui::UIPanel* panel = starPanel.get())
            if (star->transform()->parent() != panel->transform())
                WidgetHelper::AddChild(panel->gameObject(), star->gameObject());
        // Set after the reparenting, because a local position counts from the parent, here the
        // star panel.
        star->transform()->setLocalPosition({x0 + 18.0f * i, 0, 0});
        if (fresh)
            starSpriteList.emplace_back(star);
        else
            starSpriteList[static_cast<size_t>(i)] = star;
    }
}

void UI_SkeletonNode::reset() {
    // Stars must go back to the pool before the list is cleared, as the list holds the references
    // used to find them.
    for (auto& s : starSpriteList)
        if (s) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->transform());
    starSpriteList.clear();
    _skeletonTrans.reset();
    _skeletonAnim.reset();
}

void UI_SkeletonNode::onDespawned() {
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

skeleton::Skeleton* UI_SkeletonNode::GetSkeleton() const {
    auto* anim = _skeletonAnim.get();
    return anim && anim->valid() ? &anim->skeleton() : nullptr;
}

void UI_SkeletonNode::UpdateSortingOrder(int start) {
    if (auto* own = getComponent<gui::UIPanel>()) own->setSortingOrder(start);
    // The model and the star panel share start + 1, one above the node's own panel, so a start of
    // 20 gives 20, 21 and 21.
    if (engine::Transform* t = _skeletonTrans.get())
        if (auto* mr = t->gameObject()->getComponentInChildren<engine::MeshRenderer>(true)) mr->setSortingOrder(start + 1);
    if (gui::UIPanel* panel = starPanel.get()) panel->setSortingOrder(start + 1);
}
