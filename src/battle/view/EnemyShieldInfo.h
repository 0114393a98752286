#pragma once
// The press area over an enemy that shows its shield descriptions: while a finger rests
// on the enemy's info container a popup lists every shield icon with its text; lifting
// the finger (or any popup button) closes it. One per enemy, for the battle scene.
#include <map>
#include <memory>
#include <string>

#include "battle/view/UI_ShieldEffectNode.h"
#include "platform/engine/Component.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupBaseControllerV2.h"

class Enemy;
class InGame_Enemy;
class ShieldInfoPopupController;

class EnemyShieldInfo : public engine::MonoBehaviour, public IPopupCallBack {
public:
    using InfoMap = std::map<std::shared_ptr<InGame_Enemy>, engine::Ref<EnemyShieldInfo>>;

    engine::Ref<gui::UIEventTrigger> eventTrigger;
    engine::Ref<gui::UIFollowTarget> followTarget;

    // One area from the in-battle pool under root, over the enemy's view; recorded in the
    // map unless the enemy already has one (the new area is used either way).
    static EnemyShieldInfo* init(const std::shared_ptr<engine::PoolTemplate>& tpl, engine::GameObject* root,
                                 Enemy* enemy, const std::shared_ptr<InGame_Enemy>& inGameEnemy, InfoMap& infoMap);
    void updateShieldEventTrigger();
    void onPress();
    void onRelease();
    void showShieldInfoPopup(std::shared_ptr<UI_ShieldEffectNode::InfoList> shieldInfoList);
    void despawnPopup();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    Enemy* enemy() const { return _enemy.get(); }
    ShieldInfoPopupController* popup() const { return _shieldInfoPopupController.get(); }

    void awake() override;

private:
    engine::Ref<Enemy> _enemy;
    engine::Ref<ShieldInfoPopupController> _shieldInfoPopupController;
};

// The popup listing an enemy's shield icons with their descriptions.
class ShieldInfoPopupController : public PopupBaseControllerV2 {
public:
    static constexpr const char* TemplateName = "shieldInfoPopup";

    std::shared_ptr<engine::PoolTemplate> shieldInfoTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UIGrid> grid;
    engine::Ref<gui::UISprite> bgSprite;
    // The container's own list (not a copy).
    std::shared_ptr<UI_ShieldEffectNode::InfoList> shieldInfoDict;
    std::vector<engine::Ref<UI_ShieldInfo>> shieldInfoNodeList;

    void init() override {}
    void onDespawned() override;
    void showPopUp() override;
    void updateGridSize();
    void reset();
};
