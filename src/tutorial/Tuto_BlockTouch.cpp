/*
 * Builds a blocker with a cut-out under a panel and later switches what the cut-out lets through.
 * There are three sources: a fixed list of holes, a finder function and a test on the screen
 * position. Each setter clears the sources it does not use before it activates the blocker, so a
 * rule from an earlier lesson step cannot linger. build() has to come first: the setters find the
 * blocker by its name and do nothing when it is absent.
 */
#include "tutorial/Tuto_BlockTouch.h"

#include <cstring>

#include "board/InputController.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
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
    // The collider has the widget's width and height, so the area that takes touches matches the
    // area covered.
    go->addComponent<engine::BoxCollider>()->size =
        engine::Vector3(float(PopupBlocker::kCoverSize), float(PopupBlocker::kCoverSize), 1);
    go->addComponent<gui::UICutOut>();
}

bool Tuto_BlockTouch::isBlockTouchTemplate(const char* name) {
    // Compares only the prefix, final underscore included: "Tuto_BlockTouchPanel_1" matches,
    // "Tuto_BlockTouchPanel" does not, and null gives false.
    return name && std::strncmp(name, "Tuto_BlockTouchPanel_", std::strlen("Tuto_BlockTouchPanel_")) == 0;
}

gui::UICutOut* Tuto_BlockTouch::cutOutOf(engine::Transform* panel) {
    engine::Transform* blocker = panel ? panel->find(BlockerName) : nullptr;
    return blocker ? blocker->gameObject()->getComponent<gui::UICutOut>() : nullptr;
}

void Tuto_BlockTouch::setTarget(engine::Transform* panel, engine::Transform* target) {
    std::vector<engine::Transform*> targets;
    // A null target becomes an empty list, which leaves the blocker on with no hole.
    if (target) targets.push_back(target);
    setTargets(panel, targets);
}

void Tuto_BlockTouch::setTargets(engine::Transform* panel, const std::vector<engine::Transform*>& targets) {
    gui::UICutOut* cut = cutOutOf(panel);
    if (!cut) return;
    cut->holes.clear();
    cut->screenHole = nullptr;
    cut->findHoles = nullptr;
    for (engine::Transform* t : targets)
        if (t) cut->holes.emplace_back(t);
    cut->gameObject()->setActive(true);
}

// The finder is stored, not called here, so whatever it captures must stay valid until another
// setter replaces it.
void Tuto_BlockTouch::setTargetFinder(engine::Transform* panel, std::function<std::vector<engine::Transform*>()> find) {
    gui::UICutOut* cut = cutOutOf(panel);
    if (!cut) return;
    cut->holes.clear();
    cut->screenHole = nullptr;
    cut->findHoles = std::move(find);
    cut->gameObject()->setActive(true);
}

bool Tuto_BlockTouch::landsOnBoard(float screenX, float screenY) {
    engine::Camera* camera = engine::Camera::main();
    // Without a main camera no touch counts as being on the board.
    if (!camera) return false;
    engine::Ray ray = camera->screenPointToRay({screenX, screenY, 0});
    // Looks through all the hits, not just the first, so another collider on the ray does not hide
    // the board. The ray length is the one InputController defines.
    for (const auto& hit : engine::Physics::raycastAll(ray, InputController::c_rayLength)) {
        engine::GameObject* go = hit.gameObject();
        if (go && (go->name() == "HitDetector" || go->name() == "Grid Body")) return true;
    }
    return false;
}

void Tuto_BlockTouch::setBoardTarget(engine::Transform* panel) {
    gui::UICutOut* cut = cutOutOf(panel);
    if (!cut) return;
    cut->holes.clear();
    cut->findHoles = nullptr;
    // Captures nothing; the camera is looked up anew at each call.
    cut->screenHole = [](gui::Vector2 at) { return landsOnBoard(at.x, at.y); };
    cut->gameObject()->setActive(true);
}

void Tuto_BlockTouch::letEverythingThrough(engine::Transform* panel) {
    if (gui::UICutOut* cut = cutOutOf(panel)) {
        cut->screenHole = nullptr;
        cut->findHoles = nullptr;
        cut->holes.clear();
        cut->gameObject()->setActive(false);
    }
}
