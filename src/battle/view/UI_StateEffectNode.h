#pragma once
// One state icon with its remaining turns, in a row of slot widgets (an enemy's info
// container, a hero's portrait). The row keeps one pooled icon per present state type
// in its first slots, in the order the types were added, with no gap before a filled
// slot; a limited state alternates its icon with the count.
#include <map>
#include <memory>
#include <vector>

#include "battle/skills/State.h"
#include "platform/engine/Component.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"

class UI_StateEffectNode : public engine::MonoBehaviour {
public:
    using NodeDict = std::map<State::StateType, engine::Ref<UI_StateEffectNode>>;

    engine::Ref<gui::UISprite> stateEffectSprite;
    engine::Ref<gui::UILabel> stateCountDownLabel;
    engine::Ref<gui::UISprite> stateCountDownBg;

    // Brings the row in line with the states; makes the map when it is none.
    static void updateStateEffectNodes(const std::vector<std::shared_ptr<State>>& stateList,
                                       const std::vector<engine::Ref<gui::UIWidget>>& stateEffectNodesContainer,
                                       std::shared_ptr<NodeDict>& stateNodeDict);
    static const char* spriteNameOf(State::StateType type);

    void init(State::StateType stateType, bool lastForever, int remainTurn);
    void updateStateUI(bool lastForever, int remainTurn);

    void onDespawned() override;

private:
    void showIconOnly();
    void alternate();
};
