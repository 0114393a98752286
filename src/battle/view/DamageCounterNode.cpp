/*
 * Fills a row with hidden digit nodes from the pool, then shows as many as a number needs; init
 * has to run first, since updateText only uses the nodes already there.
 */
#include "battle/view/DamageCounterNode.h"

#include <string>

#include "foundation/PoolHelper.h"
#include "ui/WidgetHelper.h"

void DamageCounterNode::init(int len) {
    _digitNodeList.clear();
    for (int i = 0; i < len; ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, digitTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_CounterDigitNode>() : nullptr;
        if (!node) continue;
        if (uiGrid) WidgetHelper::AddChild(uiGrid->gameObject(), node->gameObject());
        node->gameObject()->setActive(false);
        _digitNodeList.push_back(engine::Ref<UI_CounterDigitNode>(node));
    }
    if (uiGrid) uiGrid->reposition();
}

void DamageCounterNode::updateText(int damageValue) {
    const std::string s = std::to_string(damageValue);
    const size_t len = s.size();
    const size_t n = _digitNodeList.size();
    size_t next = 0;
    for (size_t idx = 0; idx < n && next < len; ++idx) {
        UI_CounterDigitNode* node = _digitNodeList[idx].get();
        if (!node) continue;
        // Counts places from the right. With five nodes and 123, indices 2 to 4 pass and take 1, 2
        // and 3 while 0 and 1 are hidden; when the digits outnumber the nodes, every node passes.
        if (n - 1 - idx < len) {
            if (!node->gameObject()->activeSelf()) node->gameObject()->setActive(true);
            node->setDigit(s[next++] - '0');
        } else if (node->gameObject()->activeSelf()) {
            node->gameObject()->setActive(false);
        }
    }
    if (uiGrid) uiGrid->reposition();
}
