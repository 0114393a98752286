#include "tutorial/Tuto_BlockTouch.h"

#include <cstring>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIWidget.h"
#include "ui/PopupBlocker.h"

void Tuto_BlockTouch::build(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>()->setDepth(kPanelDepth);
    engine::GameObject* go = engine::GameObject::create(BlockerName, root->transform());
    auto* w = go->addComponent<gui::UIWidget>();
    w->setDimensions(PopupBlocker::kCoverSize, PopupBlocker::kCoverSize);
    w->setDepth(PopupBlocker::kDepth);
    w->setCountsInBounds(false);
    go->addComponent<engine::BoxCollider>()->size =
        engine::Vector3(float(PopupBlocker::kCoverSize), float(PopupBlocker::kCoverSize), 1);
    go->addComponent<gui::UICutOut>();
}

bool Tuto_BlockTouch::isBlockTouchTemplate(const char* name) {
    return name && std::strncmp(name, "Tuto_BlockTouchPanel_", std::strlen("Tuto_BlockTouchPanel_")) == 0;
}

gui::UICutOut* Tuto_BlockTouch::cutOutOf(engine::Transform* panel) {
    engine::Transform* blocker = panel ? panel->find(BlockerName) : nullptr;
    return blocker ? blocker->gameObject()->getComponent<gui::UICutOut>() : nullptr;
}

void Tuto_BlockTouch::setTarget(engine::Transform* panel, engine::Transform* target) {
    std::vector<engine::Transform*> targets;
    if (target) targets.push_back(target);
    setTargets(panel, targets);
}

void Tuto_BlockTouch::setTargets(engine::Transform* panel, const std::vector<engine::Transform*>& targets) {
    gui::UICutOut* cut = cutOutOf(panel);
    if (!cut) return;
    cut->holes.clear();
    for (engine::Transform* t : targets)
        if (t) cut->holes.emplace_back(t);
    cut->gameObject()->setActive(true);
}

void Tuto_BlockTouch::letEverythingThrough(engine::Transform* panel) {
    if (gui::UICutOut* cut = cutOutOf(panel)) {
        cut->holes.clear();
        cut->gameObject()->setActive(false);
    }
}
