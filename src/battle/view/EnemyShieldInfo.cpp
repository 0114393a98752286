/*
 * Opens a popup with an enemy's shield descriptions while its press area is held, and closes it on
 * release or on a popup button. EnemyShieldInfo::init() spawns the area, ties it to the enemy's
 * info container and hooks up the press events. A press takes the container's shared list and
 * hands it to the popup controller, which builds one pooled row per entry, lays out the grid and
 * sizes its background. When the popup is despawned, its rows go back to the pool.
 */
#include "battle/view/EnemyShieldInfo.h"

#include <cmath>

#include "battle/view/Enemy.h"
#include "battle/view/InfoContainer.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "ui/PopupGManager.h"
#include "ui/WidgetHelper.h"

// References that are already assigned are kept; the components on the same object fill only the
// empty ones.
void EnemyShieldInfo::awake() {
    if (!eventTrigger) eventTrigger = engine::Ref<gui::UIEventTrigger>(gameObject()->getComponent<gui::UIEventTrigger>());
    if (!followTarget) followTarget = engine::Ref<gui::UIFollowTarget>(gameObject()->getComponent<gui::UIFollowTarget>());
}

// Returns null, with an error logged, when the template is missing or the spawned object lacks the
// component. A null enemy is accepted: the area is then spawned without a target or a position.
EnemyShieldInfo* EnemyShieldInfo::init(const std::shared_ptr<engine::PoolTemplate>& tpl, engine::GameObject* root,
                                       Enemy* enemy, const std::shared_ptr<InGame_Enemy>& inGameEnemy,
                                       InfoMap& infoMap) {
    if (!tpl) {
        DebugHelper::LogError("EnemyShieldInfo.init: no shield trigger template");
        return nullptr;
    }
    engine::Transform* t =
        PoolHelper::QuickSpawn(PoolHelper::PoolType::InGame, tpl, root ? root->transform() : nullptr);
    auto* info = t ? t->gameObject()->getComponent<EnemyShieldInfo>() : nullptr;
    if (!info) {
        DebugHelper::LogError("EnemyShieldInfo.init: the template has no EnemyShieldInfo");
        return nullptr;
    }
    if (!infoMap.count(inGameEnemy)) infoMap[inGameEnemy] = engine::Ref<EnemyShieldInfo>(info);
    info->_enemy = engine::Ref<Enemy>(enemy);
    // The area follows the info container, so the container has to exist before this call;
    // otherwise the follow target is left as it is.
    if (enemy && info->followTarget)
        if (InfoContainer* container = enemy->getInfoContainer())
            info->followTarget->target = engine::Ref<engine::Transform>(container->transform());
    if (enemy && enemy->_2dTrans) t->setLocalPosition(enemy->_2dTrans->localPosition());
    info->updateShieldEventTrigger();
    return info;
}

void EnemyShieldInfo::updateShieldEventTrigger() {
    if (!eventTrigger) return;
    // The delegates hold a checked reference, so an event that arrives after this component is
    // destroyed does nothing.
    engine::Ref<EnemyShieldInfo> self(this);
    gui::EventDelegate::set(eventTrigger->onPress, gui::EventDelegate([self] {
                                if (self) self->onPress();
                            }));
    gui::EventDelegate::set(eventTrigger->onRelease, gui::EventDelegate([self] {
                                if (self) self->onRelease();
                            }));
}

// The list is fetched at each press, so the popup shows the shields the container has at that
// moment. An enemy without a container or with an empty list opens no popup.
void EnemyShieldInfo::onPress() {
    InfoContainer* container = _enemy ? _enemy->getInfoContainer() : nullptr;
    if (!container) return;
    auto list = container->shieldInfoListShared();
    if (!list || list->empty()) return;
    showShieldInfoPopup(list);
}

void EnemyShieldInfo::showShieldInfoPopup(std::shared_ptr<UI_ShieldEffectNode::InfoList> shieldInfoList) {
    // One popup is created and used again for as long as the reference holds. Registering this
    // object as its callback is what brings button clicks to onPopupBtnClick().
    if (!_shieldInfoPopupController) {
        auto* popup = PopupGManager::Create<ShieldInfoPopupController>(ShieldInfoPopupController::TemplateName);
        if (!popup) {
            DebugHelper::LogError("showShieldInfoPopup: no popup template shieldInfoPopup");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_OK;
        popup->popupCallBack = PopupCallBackRef(this);
        _shieldInfoPopupController = engine::Ref<ShieldInfoPopupController>(popup);
    }
    // Must be set before the popup is shown, because showPopUp() builds its rows from this list.
    _shieldInfoPopupController->shieldInfoDict = std::move(shieldInfoList);
    PopupGManager::ShowPopUp(_shieldInfoPopupController.get(), true);
}

void EnemyShieldInfo::onRelease() { despawnPopup(); }

void EnemyShieldInfo::onPopupBtnClick(PopupBaseControllerV2*, PopupButton) { despawnPopup(); }

// Release and button click can both arrive for one popup, and a release can follow a press that
// opened none; without a popup this does nothing.
void EnemyShieldInfo::despawnPopup() {
    if (!_shieldInfoPopupController) return;
    PopupGManager::DespawnPopup(_shieldInfoPopupController);
}

// Rows are spawned and added to the grid first, then laid out, and the background is sized last
// because its height depends on the number of rows. An entry whose row cannot be made is left out.
void ShieldInfoPopupController::showPopUp() {
    shieldInfoNodeList.clear();
    if (shieldInfoDict && shieldInfoTemplate)
        for (const auto& [sprite, text] : *shieldInfoDict) {
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, shieldInfoTemplate);
            auto* row = t ? t->gameObject()->getComponent<UI_ShieldInfo>() : nullptr;
            if (!row) continue;
            row->init(sprite, text);
            if (grid) WidgetHelper::AddChild(grid->gameObject(), row->gameObject());
            shieldInfoNodeList.emplace_back(row);
        }
    if (scrollView) {
        scrollView->updateScrollbars(true);
        scrollView->disableSpring();
    }
    // The rows must have their places before the scroll view is reset, since the reset works on
    // the content's layout.
    if (grid) grid->reposition();
    if (scrollView) scrollView->resetPosition();
    updateGridSize();
}

// The background is one row taller than the list: 3 rows of height 40 give 40 * 4 = 160. With no
// rows the row height stays 0, and so does the background.
void ShieldInfoPopupController::updateGridSize() {
    if (!bgSprite) return;
    // Every row comes from the one row template: the first row's widget has its height.
    int rowHeight = 0;
    for (const auto& row : shieldInfoNodeList)
        if (row)
            if (auto* w = row->gameObject()->getComponent<gui::UIWidget>()) {
                rowHeight = w->height();
                break;
            }
    bgSprite->setHeight(static_cast<int>(std::floor(static_cast<float>(rowHeight) *
                                                    static_cast<float>(shieldInfoNodeList.size() + 1))));
}

// The rows are separate pooled objects, so they are handed back one by one before the list forgets
// them.
void ShieldInfoPopupController::reset() {
    for (auto& row : shieldInfoNodeList)
        if (row) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, row->gameObject());
    shieldInfoNodeList.clear();
}

// The rows leave before the base clean-up, so a popup taken from the pool again starts without old
// ones.
void ShieldInfoPopupController::onDespawned() {
    reset();
    PopupBaseControllerV2::onDespawned();
}
