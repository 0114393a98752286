#pragma once
// A row of digit nodes showing a number right-aligned; more digits than nodes show the
// leading ones.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIGrid.h"
#include "ui/UI_CounterDigitNode.h"

class DamageCounterNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<engine::PoolTemplate> digitTemplate;
    engine::Ref<gui::UIGrid> uiGrid;

    void init(int len);
    void updateText(int damageValue);
    const std::vector<engine::Ref<UI_CounterDigitNode>>& digitNodes() const { return _digitNodeList; }

private:
    std::vector<engine::Ref<UI_CounterDigitNode>> _digitNodeList;
};
