#pragma once
// A dragged view over a clipped panel. The scroll view sits on the panel's object; its
// content is everything under that object. Scrolling moves the panel's object by an
// offset and its clip offset by the opposite amount, so the clip region stays put on
// screen while the content slides under it (each move raises the panel's onClipMove).
//
// Dragging (the press and drag events reach it from UIDragScrollView on the content's
// colliders, or directly) follows the touch on the panel's plane, on the axes that
// `movement` allows. While dragging, currentMomentum tracks the drag's velocity in world
// units per second. On release the view keeps gliding at momentumAmount percent of that
// velocity, decaying with dampenStrength (SpringMath::springDampen), in unscaled time, so
// it travels about currentMomentum * momentumAmount * 0.01 / dampenStrength more.
//
// Notices (multicast): onDragStarted when a drag starts; onDragFinished when a dragged
// press ends (after the restriction below, and before the centring component recentres);
// onMomentumMove on each frame the glide moves the view; onStoppedMoving once the glide
// and any spring have come to rest after a drag.
//
// With restrictWithinPanel the content is kept covering the clip region: it springs
// back (SpringPanel) when a press ends or a glide runs out beyond the edges.
#include "platform/engine/Event.h"
#include "platform/gui/UIEventHandler.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIWidget.h"

namespace gui {

class UIPanel;
class UICenterOnChild;

class UIScrollView : public engine::Behaviour {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted, Custom };
    enum class DragEffect { None, Momentum, MomentumAndSpring };

    Movement movement = Movement::Horizontal;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    float scrollWheelFactor = 0.25f;
    float momentumAmount = 35;
    float dampenStrength = 9;
    Vector2 customMovement{1, 0};
    Pivot contentPivot = Pivot::TopLeft;
    engine::Ref<UIScrollBar> horizontalScrollBar;
    engine::Ref<UIScrollBar> verticalScrollBar;
    // The centring component asked to recentre when a press ends.
    engine::Ref<UICenterOnChild> centerOnChild;

    engine::Event<> onDragStarted;
    engine::Event<> onDragFinished;
    engine::Event<> onMomentumMove;
    engine::Event<> onStoppedMoving;

    Vector3 currentMomentum{0, 0, 0};

    UIPanel* panel() const;
    bool isDragging() const { return pressed_ && dragStarted_; }
    bool isPressed() const { return pressed_; }
    bool canMoveHorizontally() const;
    bool canMoveVertically() const;
    // The content is larger than the clip region on that axis.
    bool shouldMoveHorizontally() const;
    bool shouldMoveVertically() const;
    // Content bounds in the panel's local space; none without widgets.
    std::optional<UIBounds> bounds() const;

    // Moves the content by an offset in the panel object's parent space (local) or in
    // world space (absolute).
    void moveRelative(const Vector3& relative);
    void moveAbsolute(const Vector3& absolute);
    // Keeps the content covering the clip region: at once or with a spring. Returns
    // whether a move was needed.
    bool restrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true);
    // Stops a running SpringPanel on the panel.
    void disableSpring();
    // Places the content: x 0 puts its left edge at the region's left, 1 its right edge
    // at the region's right; y 0 its top edge at the top, 1 its bottom at the bottom.
    void setDragAmount(float x, float y, bool updateScrollbars = true);
    // Back to the start at the content pivot (top-left: x 0, y 0).
    void resetPosition();
    // Re-reads the scroll bars' values and applies them.
    void updatePosition();
    // Sets the bars' values and sizes from where the content is (bounds are always
    // measured afresh; the flag is kept for callers that pass it).
    void updateScrollbars(bool recalculateBounds = true);

    // Input, also reached through UIDragScrollView.
    void press(bool pressed);
    void drag();
    // A wheel step: the content moves delta * scrollWheelFactor * 100 UI pixels (down
    // for a vertical view, sideways otherwise), kept within the panel when restricted.
    void scroll(float delta);

    static std::vector<UIScrollView*> list();

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void lateUpdate() override;

private:
    friend class SpringPanel;
    bool planePoint(Vector2 screen, Vector3& world) const;
    void onBarChanged();
    void finishMoving();

    bool pressed_ = false;
    bool dragStarted_ = false;
    bool draggedThisFrame_ = false;
    bool moving_ = false;  // a drag's glide or spring has not come to rest yet
    bool updatingBars_ = false;
};

// Forwards the press, drag and scroll of a content item to its scroll view.
class UIDragScrollView : public engine::Behaviour, public UIEventHandler {
public:
    engine::Ref<UIScrollView> scrollView;  // found above the object when not set

    void onEnable() override;
    void start() override;
    void onPress(bool pressed) override;
    void onDrag(Vector2 delta) override;
    void onScroll(float delta) override;

private:
    UIScrollView* target();
};

}  // namespace gui
