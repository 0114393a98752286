/*
 * Turns a one-finger drag into start, move and stop events and keeps the head, the tail and the
 * guide line in step with it. Each frame update maps the touch phase to a state, converts the
 * screen point to the UI's world and acts on that state. Began fixes startPosition, from which
 * later angles and strengths are measured. UpdateGuideLine then matches the number of segments to
 * the tail's distance. Segments are borrowed from the UI pool and go back when the line shortens,
 * the drag ends or the marker is despawned.
 */
#include "constellation/UI_ConstellationControlMarker.h"

#include <cmath>

#include "foundation/PoolHelper.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// 180 / pi: atan2 gives radians, while angleAxis is fed degrees.
constexpr float kControlMarkerDegrees = 57.29578f;

// A widget holds the touch: the UI's selected object is not the first UI root's own.
bool controlMarkerTouchOnWidget() {
    engine::GameObject* selected = gui::UICamera::selectedObject();
    if (!selected) return false;
    gui::UIRoot* root = gui::UIRoot::first();
    // With no root to compare against, any selected object counts as a widget.
    return !root || selected != root->gameObject();
}

}  // namespace

int UI_ConstellationControlMarker::wantedSegments(float distance, float gridX, float cellWidth) {
    float d = std::floor(distance);
    // The negated comparisons also send NaN to 0, and a cell width of zero never reaches the
    // division.
    if (!(d > gridX) || !(cellWidth > 0)) return 0;
    return static_cast<int>(std::nearbyint(d / cellWidth));  // the default mode: halves to even
}

void UI_ConstellationControlMarker::start() { WidgetSet::setActive(head, false); }

// The fallback camera is looked up on each call and not stored, so a later change of layer or
// camera is picked up.
engine::Camera* UI_ConstellationControlMarker::screenCamera() {
    if (auto* c = uiCamera.get()) return c;
    return engine::Camera::findForLayer(gameObject()->layer());
}

void UI_ConstellationControlMarker::update() {
    if (controlMarkerTouchOnWidget()) return;
    engine::Vector3 pos{0, 0, 0};
    // The state is worked out afresh each frame: no finger, several fingers or a resting finger
    // all count as Idle.
    state = MarkerState::Idle;
    if (engine::Input::touchCount() == 1) {
        const engine::Touch& touch = engine::Input::touches().front();
        MarkerState touched = MarkerState::Idle;
        switch (touch.phase) {
            case engine::TouchPhase::Began: touched = MarkerState::Began; break;
            case engine::TouchPhase::Moved: touched = MarkerState::Moved; break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled: touched = MarkerState::Ended; break;
            case engine::TouchPhase::Stationary: break;
        }
        if (touched != MarkerState::Idle) {
            engine::Camera* cam = screenCamera();
            if (!cam) return;  // no UI world to place the marks in
            pos = cam->screenToWorldPoint({touch.position.x, touch.position.y, 0});
            state = touched;
        }
    }
    switch (state) {
        case MarkerState::Began:
            startPosition = {pos.x, pos.y, 0};
            if (auto* h = head.get()) {
                // In the built template the line and the tail hang below the head, so moving the
                // head carries them along.
                h->transform()->setPosition(startPosition);
                h->setActive(true);
            }
            OnStart.invoke();
            break;
        case MarkerState::Moved: {
            // A finger that has not moved sends no second OnMove and leaves the line as it is.
            if (pos.x == lastPosition.x && pos.y == lastPosition.y) return;
            float angle = std::atan2(pos.y - startPosition.y, pos.x - startPosition.x) * kControlMarkerDegrees;
            // Turned before the tail is placed: the tail is a child of the anchor in the built
            // template, so a later turn would swing it away from the finger. A drag from (0, 0) to
            // (10, 10) gives 45 degrees.
            if (auto* a = lineAnchor.get()) a->setLocalRotation(engine::math::angleAxis(angle, engine::math::forward()));
            if (auto* t = tail.get()) {
                t->transform()->setPosition({pos.x, pos.y, 0});
                t->setActive(true);
            }
            if (!OnMove.empty()) {
                float strength = glm::length(pos - startPosition);
                OnMove.invoke(engine::Vector2(pos.x - startPosition.x, pos.y - startPosition.y), strength);
            }
            break;
        }
        case MarkerState::Ended:
            clearSegments();
            startPosition = {0, 0, 0};
            // With the tail back at the anchor and the grid 30 units along, the UpdateGuideLine
            // call below measures 30, which is not past the grid's x, so no segment is spawned
            // again.
            if (auto* t = tail.get()) t->transform()->setLocalPosition({0, 0, 0});
            WidgetSet::setActive(head, false);
            WidgetSet::setActive(tail, false);
            // Set before OnStop runs, so listeners already find the marker idle.
            state = MarkerState::Idle;
            OnStop.invoke();
            break;
        case MarkerState::Idle: break;
    }
    lastPosition = pos;
    UpdateGuideLine();
}

// The entry is dropped even when its object is already gone, so the loops that call this always
// come to an end.
void UI_ConstellationControlMarker::removeLastSegment() {
    if (guideLines.empty()) return;
    if (auto* seg = guideLines.back().get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, seg);
    guideLines.pop_back();
}

void UI_ConstellationControlMarker::clearSegments() {
    while (!guideLines.empty()) removeLastSegment();
    if (auto* g = uiGrid.get()) g->reposition();
}

void UI_ConstellationControlMarker::UpdateGuideLine() {
    auto* grid = uiGrid.get();
    auto* t = tail.get();
    if (!grid || !t) return;
    engine::Vector3 gridLocal = grid->transform()->localPosition();
    // Tail and grid are both children of the anchor in the built template, so their local
    // positions can be compared directly. A tail at x 130 and a grid at 30 give 100, or 5 segments
    // of 20.
    float distance = glm::length(t->transform()->localPosition() - gridLocal);
    size_t wanted = static_cast<size_t>(wantedSegments(distance, gridLocal.x, grid->cellWidth));
    if (wanted < guideLines.size()) {
        while (guideLines.size() > wanted) {
            removeLastSegment();
            grid->reposition();
        }
    } else if (wanted > guideLines.size()) {
        while (guideLines.size() < wanted) {
            engine::Transform* seg = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, lineTemplate);
            // Without this exit the loop would never end, as the list cannot reach the wanted
            // size. The next call tries again.
            if (!seg) break;  // the pool logs what it could not make
            WidgetHelper::AddChild(grid->gameObject(), seg->gameObject());
            guideLines.emplace_back(seg->gameObject());
        }
        grid->reposition();
    }
}

// The segments belong to the pool, not to the marker, and have to go back before the marker is
// used again.
void UI_ConstellationControlMarker::onDespawned() { clearSegments(); }

void UI_ConstellationControlMarker::buildTemplate(engine::GameObject* root, std::shared_ptr<engine::PoolTemplate> segment) {
    auto* marker = root->addComponent<UI_ConstellationControlMarker>();
    marker->lineTemplate = std::move(segment);
    // The head sits at the start point; the line turns about it, its grid starting 30
    // units out and laying the segments 20 apart toward the tail.
    engine::GameObject* headGo = engine::GameObject::create("Head", root->transform());
    headGo->addComponent<gui::UISprite>();
    marker->head = engine::Ref<engine::GameObject>(headGo);
    engine::GameObject* anchor = engine::GameObject::create("LineAnchor", headGo->transform());
    marker->lineAnchor = engine::Ref<engine::Transform>(anchor->transform());
    engine::GameObject* gridGo = engine::GameObject::create("Grid", anchor->transform());
    gridGo->transform()->setLocalPosition({30, 0, 0});
    auto* grid = gridGo->addComponent<gui::UIGrid>();
    grid->cellWidth = 20;
    marker->uiGrid = engine::Ref<gui::UIGrid>(grid);
    engine::GameObject* tailGo = engine::GameObject::create("Tail", anchor->transform());
    tailGo->addComponent<gui::UISprite>();
    // Hidden until the first move of a drag places it.
    tailGo->setActive(false);
    marker->tail = engine::Ref<engine::GameObject>(tailGo);
}
