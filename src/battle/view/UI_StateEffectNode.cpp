/*
 * Keeps a row of status icons in step with a list of states, working from a map of type to icon
 * that the caller holds between calls. For its four types, updateStateEffectNodes refreshes an
 * icon, spawns one from the UI pool, or gives one back and closes the gap. The number of map
 * entries picks the slot for a new icon, so the map and the filled slots have to change together.
 * A spawned icon goes through init, a kept one through updateStateUI, and both end in either
 * showIconOnly or alternate.
 */
#include "battle/view/UI_StateEffectNode.h"

#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tweens.h"
#include "ui/TweenHelper.h"
#include "ui/WidgetHelper.h"

// A type without a case gives nullptr, and init then leaves the sprite as it is. Since icons are
// pooled, a type added to the list in updateStateEffectNodes needs a case here too, or its icon
// can show the sprite of an earlier use.
const char* UI_StateEffectNode::spriteNameOf(State::StateType type) {
    switch (type) {
        case State::StateType::Angry: return "Status001";
        case State::StateType::Poison: return "Status003";
        case State::StateType::Exhaustion: return "Status002";
        case State::StateType::Stun: return "Status004";
    }
    return nullptr;
}

namespace {
// Several states of one type share one icon: the highest duration wins, and one permanent state
// makes the icon permanent. Poison states with 2 and 5 give remain 5. Null entries are skipped,
// and without a match the results are false and 0.
void longest(const std::vector<std::shared_ptr<State>>& states, State::StateType type, bool& lastForever,
             int& remain) {
    lastForever = false;
    remain = 0;
    for (const auto& s : states)
        if (s && s->stateType == type) {
            lastForever = lastForever || s->lastForever;
            remain = std::max(remain, static_cast<int>(s->duration));
        }
}
bool present(const std::vector<std::shared_ptr<State>>& states, State::StateType type) {
    for (const auto& s : states)
        if (s && s->stateType == type) return true;
    return false;
}
}  // namespace

void UI_StateEffectNode::updateStateEffectNodes(const std::vector<std::shared_ptr<State>>& stateList,
                                                const std::vector<engine::Ref<gui::UIWidget>>& slots,
                                                std::shared_ptr<NodeDict>& dict) {
    if (!dict) dict = std::make_shared<NodeDict>();
    for (auto type : {State::StateType::Angry, State::StateType::Poison, State::StateType::Exhaustion,
                      State::StateType::Stun}) {
        const bool isPresent = present(stateList, type);
        auto it = dict->find(type);
        // Worked out before the erase below, which makes the iterator invalid; with shown false,
        // no later branch uses it.
        const bool shown = it != dict->end() && it->second;
        if (it != dict->end() && !it->second) dict->erase(it);  // a node destroyed under the row
        bool lastForever = false;
        int remain = 0;
        if (isPresent && shown) {
            longest(stateList, type, lastForever, remain);
            it->second->updateStateUI(lastForever, remain);
        } else if (isPresent) {
            // A row with fewer slots than states present leaves the extra types out.
            const size_t slot = dict->size();
            if (slot >= slots.size() || !slots[slot]) {
                DebugHelper::LogWarning("updateStateEffectNodes: no slot for state " + State::stateTypeName(type) +
                                        "; not shown");
                continue;
            }
            auto tpl = TemplateGManager::GetInstance()->getTemplate<engine::PoolTemplate>("stateEffectNodeTemplate");
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
            auto* node = t ? t->gameObject()->getComponent<UI_StateEffectNode>() : nullptr;
            if (!node) continue;
            (*dict)[type] = engine::Ref<UI_StateEffectNode>(node);
            // Parented before init, because init reads activeInHierarchy, which depends on the
            // parents.
            WidgetHelper::AddChild(slots[slot]->gameObject(), node->gameObject());
            longest(stateList, type, lastForever, remain);
            node->init(type, lastForever, remain);
        } else if (shown) {
            // Fetched before the erase, which drops the reference held in the map.
            engine::GameObject* go = it->second->gameObject();
            dict->erase(type);
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, go);
            // Close the gap: later icons move forward into empty slots, keeping order.
            for (size_t i = 0; i < slots.size(); ++i) {
                if (!slots[i] || slots[i]->transform()->childCount() > 0) continue;
                for (size_t j = i + 1; j < slots.size(); ++j) {
                    if (!slots[j] || slots[j]->transform()->childCount() == 0) continue;
                    engine::Transform* child = slots[j]->transform()->getChild(0);
                    WidgetHelper::AddChild(slots[i]->gameObject(), child->gameObject());
                    break;
                }
            }
        }
    }
}

void UI_StateEffectNode::showIconOnly() {
    // Completing the tweens first keeps a running fade from overwriting the alphas set below.
    for (auto* w : std::initializer_list<gui::UIWidget*>{stateEffectSprite.get(), stateCountDownLabel.get(),
                                                          stateCountDownBg.get()})
        if (w) tween::Tweens::complete(tween::TweenId(w));
    if (stateEffectSprite) stateEffectSprite->setAlpha(1);
    if (stateCountDownLabel) stateCountDownLabel->setAlpha(0);
    if (stateCountDownBg) stateCountDownBg->setAlpha(0);
}

void UI_StateEffectNode::alternate() {
    std::vector<gui::UIWidget*> count, icon;
    if (stateCountDownLabel) count.push_back(stateCountDownLabel.get());
    if (stateCountDownBg) count.push_back(stateCountDownBg.get());
    if (stateEffectSprite) icon.push_back(stateEffectSprite.get());
    TweenHelper::FadeInOutWithSprites(count, icon, 1.8f, 0.2f);
}

void UI_StateEffectNode::init(State::StateType stateType, bool lastForever, int remainTurn) {
    if (stateCountDownLabel) stateCountDownLabel->setText(std::to_string(remainTurn));
    if (const char* name = spriteNameOf(stateType); name && stateEffectSprite) stateEffectSprite->setSpriteName(name);
    // An icon that is inactive at this point starts without a fade; updateStateUI has no such
    // check, so the next update of a limited state starts the alternation.
    if (lastForever || !gameObject()->activeInHierarchy())
        showIconOnly();
    else
        alternate();
}

void UI_StateEffectNode::updateStateUI(bool lastForever, int remainTurn) {
    if (stateCountDownLabel) stateCountDownLabel->setText(std::to_string(remainTurn));
    if (lastForever)
        showIconOnly();
    else
        alternate();
}

void UI_StateEffectNode::onDespawned() { if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("OnDespawned:" + gameObject()->name()); }
