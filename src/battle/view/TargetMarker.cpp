/*
 * Sizes and places both halves of an enemy's target marker and passes taps on to the stored
 * callback. initTargetMarkerForAllEnemies spawns the markers and runs init on each; init and
 * followModel both end in fit, which alone turns a skeleton's size into positions. The display
 * part starts hidden and can be switched apart from the touch widget, so an enemy can be tappable
 * without being shown as chosen.
 */
#include "battle/view/TargetMarker.h"

#include <cmath>

#include "battle/view/Enemy.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"

using engine::Vector3;

void TargetMarker::awake() {
    if (!followTarget) followTarget = engine::Ref<gui::UIFollowTarget>(gameObject()->getComponent<gui::UIFollowTarget>());
    // Passing true makes the search count inactive children too, since the touch object can be
    // switched off. References already set are kept.
    if (!touchWidget)
        touchWidget = engine::Ref<gui::UIWidget>(gameObject()->getComponentInChildren<gui::UIWidget>(true));
    if (!button) button = engine::Ref<gui::UIButton>(gameObject()->getComponentInChildren<gui::UIButton>(true));
}

std::vector<TargetMarker::MarkerPair> TargetMarker::initTargetMarkerForAllEnemies(
    const std::vector<Pair>& enemies, const std::shared_ptr<engine::PoolTemplate>& tpl,
    engine::Transform* targetMarkerRoot, OnClick onTargetMarkerClick) {
    std::vector<MarkerPair> result;
    for (const auto& pair : enemies) {
        // An enemy without a view, or a spawn without a TargetMarker, is skipped, so the result
        // can be shorter than enemies. Match by the enemy in each pair, not by index.
        if (!pair.view) continue;
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::InGame, tpl, targetMarkerRoot);
        auto* marker = t ? t->gameObject()->getComponent<TargetMarker>() : nullptr;
        if (!marker) continue;
        const auto size = pair.view->getSkeletonObjSize();
        marker->init(pair.view.get(), size.width, size.height, pair.view->getSkeletonObjGroundOffset(),
                     onTargetMarkerClick);
        result.push_back({pair.enemy, engine::Ref<TargetMarker>(marker)});
    }
    return result;
}

void TargetMarker::init(Enemy* enemy, float width, float height, float offset, OnClick onTargetMarkerClick) {
    _onTargetMarkerClick = std::move(onTargetMarkerClick);
    if (!enemy) return;
    if (enemy->_2dTrans && targetMarkerDisplayPartTemplate) {
        engine::Transform* part = PoolHelper::QuickSpawn(PoolHelper::PoolType::InGame, targetMarkerDisplayPartTemplate,
                                                         enemy->_2dTrans.get());
        _displayPartTrans = engine::Ref<engine::Transform>(part);
        if (part) part->gameObject()->setActive(false);
    }
    if (followTarget) followTarget->target = engine::Ref<engine::Transform>(enemy->transform());
    fit(width, height, offset);
}

void TargetMarker::followModel(Enemy* enemy) {
    if (!enemy || !enemy->_2dTrans) return;
    // Re-parenting with false does not hold the old world position; fit then sets the local
    // position for the new model.
    if (_displayPartTrans && _displayPartTrans->parent() != enemy->_2dTrans.get())
        _displayPartTrans->setParent(enemy->_2dTrans.get(), false);
    const auto size = enemy->getSkeletonObjSize();
    fit(size.width, size.height, enemy->getSkeletonObjGroundOffset());
}

void TargetMarker::fit(float width, float height, float offset) {
    // The middle of the model, lowered by the ground offset: height 2 and offset 0.5 give y = 1 -
    // 0.5 = 0.5.
    const Vector3 centre(0, height * 0.5f - offset, 0);
    if (_displayPartTrans) _displayPartTrans->setLocalPosition(centre);
    if (touchWidget) {
        touchWidget->transform()->setLocalPosition(centre);
        touchWidget->setDimensions(static_cast<int>(std::floor(width)), static_cast<int>(std::floor(height)));
        if (auto* box = touchWidget->gameObject()->getComponent<engine::BoxCollider>()) {
            // The widget takes whole units, so a width of 120.7 becomes 120. The collider is sized
            // from the widget's own values, read back after setDimensions, so the two agree.
            box->center = Vector3(0, 0, 0);
            box->size = Vector3(static_cast<float>(touchWidget->width()), static_cast<float>(touchWidget->height()), 1);
        }
    }
}

void TargetMarker::onTargetMarkerClick() {
    if (_onTargetMarkerClick) _onTargetMarkerClick(this);
}

void TargetMarker::enabledTargetMarkerDisplay(bool enabled) {
    if (_displayPartTrans) _displayPartTrans->gameObject()->setActive(enabled);
}

void TargetMarker::enableTargetMarker() {
    if (touchWidget) touchWidget->gameObject()->setActive(true);
}

void TargetMarker::disableTargetMarker() {
    enabledTargetMarkerDisplay(false);
    if (touchWidget) touchWidget->gameObject()->setActive(false);
}

bool TargetMarker::displayShown() const {
    return _displayPartTrans && _displayPartTrans->gameObject()->activeSelf();
}

bool TargetMarker::touchActive() const { return touchWidget && touchWidget->gameObject()->activeSelf(); }
