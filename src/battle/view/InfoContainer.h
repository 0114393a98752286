#pragma once
// The small widget over an enemy's model: the HP bar coloured by element, the
// attack countdown, the state icons, the shield icons and a bobbing selection arrow.
// It shows values pushed in by the enemy view and keeps its own shown HP, so a change
// arriving during a full update acts on the value counted so far.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/skills/State.h"
#include "battle/view/UI_ElementEffectNode.h"
#include "battle/view/UI_ShieldEffectNode.h"
#include "battle/view/UI_StateEffectNode.h"
#include "board/Element.h"
#include "platform/engine/Component.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"

class InGame_Enemy;

class InfoContainer : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UIProgressBar> hpBar;
    std::vector<engine::Ref<gui::UIWidget>> stateEffectNodesContainer;
    std::vector<engine::Ref<gui::UIWidget>> shieldEffectNodesContainer;
    engine::Ref<gui::UISprite> selectArrow;
    engine::Ref<UI_ElementEffectNode> elementEffectNode;  // the element badge, when the template has one

    int d_max_hp = 0;
    int d_current_hp = 0;

    void init(const std::shared_ptr<InGame_Enemy>& inGameEnemy);
    engine::Routine updateHpBarMaxAndCurrent(int newMaxHp, int newCurrentHp);
    engine::Routine updateHpBarValue(int deltaValue);
    engine::Routine updateStateUI(std::vector<std::shared_ptr<State>> stateList);
    engine::Routine updateShieldUI(std::shared_ptr<InGame_Enemy> inGameEnemy);
    void updateCountDownUI(int remainCD);
    void updateSelectedArrowEnabled(bool enabled);
    void setArrowTweening();
    // The shield icons' descriptions (icon sprite -> text, in the order added).
    const UI_ShieldEffectNode::InfoList& shieldInfoList() const;
    const std::shared_ptr<UI_ShieldEffectNode::InfoList>& shieldInfoListShared() const { return _shieldInfoList; }
    const std::shared_ptr<UI_ShieldEffectNode::NodeDict>& shieldNodeDict() const { return _shieldNodeDict; }

    // The HP bar's fill sprite of an element; none keeps the template's.
    static const char* hpBarSpriteOf(Element element);
    // The shown element and countdown (also handed to the element badge).
    std::optional<Element> shownElement;
    int shownCountDown = 0;
    int shieldUpdates = 0;
    const std::shared_ptr<UI_StateEffectNode::NodeDict>& stateNodeDict() const { return _stateNodeDict; }

    void awake() override;

private:
    static engine::Routine hpFullRoutine(engine::Ref<InfoContainer> self, int newMaxHp, int newCurrentHp);
    static engine::Routine hpChangeRoutine(engine::Ref<InfoContainer> self, int deltaValue);
    static engine::Routine noWait();
    void tweenFill(float to, float duration);

    std::shared_ptr<UI_StateEffectNode::NodeDict> _stateNodeDict;
    std::shared_ptr<UI_ShieldEffectNode::NodeDict> _shieldNodeDict;
    std::shared_ptr<UI_ShieldEffectNode::InfoList> _shieldInfoList;
};
