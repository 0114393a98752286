#pragma once
// Panels: the groups that widgets are drawn in. Every widget belongs to the nearest
// panel on its object or above it.
//
// Order. Panels are drawn by depth (lower first), ties by creation order
// (compareFunc). Inside a panel widgets are drawn by depth, then material, then
// creation order; consecutive widgets sharing a material form one draw call.
//
// Render queues. Draw calls are numbered when the layout is built (on demand, after
// any change): a running queue starts at 3000; a panel in Automatic mode numbers its
// draw calls from the running queue, one per draw call; StartAt numbers them from
// startingRenderQueue; Explicit gives every draw call startingRenderQueue. The running
// queue then continues after the panel's last queue.
//
// Clipping. With clipping other than None the panel's area is the clip region:
// baseClipRegion (centre x, y, width, height) moved by clipOffset, in the panel's local
// space; softness narrows the fully visible part. Without clipping the area is the
// whole screen in UI pixels (UIRoot), centred on the first UI root.
//
// Alpha multiplies into every widget below (final alpha), see UIRect.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gui/UIDrawCall.h"
#include "platform/gui/UIRect.h"

namespace gui {

class UIWidget;

class UIPanel : public UIRect {
public:
    enum class Clipping { None, TextureMask, SoftClip, ConstrainButDontClip };
    enum class RenderQueue { Automatic, StartAt, Explicit };

    float alpha() const override { return alpha_; }
    void setAlpha(float a) override;  // clamped to [0, 1]

    int depth() const { return depth_; }
    void setDepth(int d);
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int o);

    RenderQueue renderQueue() const { return renderQueue_; }
    void setRenderQueue(RenderQueue q);
    int startingRenderQueue() const { return startingRenderQueue_; }
    void setStartingRenderQueue(int q);

    Clipping clipping() const { return clipping_; }
    void setClipping(Clipping c);
    bool hasClipping() const { return clipping_ == Clipping::SoftClip || clipping_ == Clipping::TextureMask; }
    Vector4 baseClipRegion() const { return baseClipRegion_; }
    void setBaseClipRegion(const Vector4& r);
    Vector2 clipOffset() const { return clipOffset_; }
    // Moves the clip region; onClipMove is called when the offset changed.
    void setClipOffset(const Vector2& o);
    Vector2 clipSoftness() const { return clipSoftness_; }
    void setClipSoftness(const Vector2& s) { clipSoftness_ = s; }
    // The clip region with the offset applied (centre x, y, width, height).
    Vector4 finalClipRegion() const;
    // Single slot: called after the clip offset moved.
    std::function<void(UIPanel*)> onClipMove;

    // With soft clipping, content is kept inside the softness border too.
    bool softBorderPadding = true;
    // How far content spanning [min, max] (panel-local) must move to sit inside the
    // clip region: content larger than the region is aligned to the nearer edge.
    Vector2 calculateConstrainOffset(const Vector2& min, const Vector2& max) const;

    float width() const { return finalClipRegion().z; }
    float height() const { return finalClipRegion().w; }
    Vector2 viewSize() const { return {width(), height()}; }

    Corners localCorners() const override;
    Corners worldCorners() const override;
    // Inside the panel's area (always true without clipping).
    bool isVisible(const Vector3& worldPosition) const;
    bool isVisible(const UIWidget* w) const;

    // The widgets registered with this panel (active ones), in drawing order.
    std::vector<UIWidget*> widgets() const;
    // The panel's draw calls in drawing order (builds the layout when stale).
    std::vector<UIDrawCall*> drawCalls() const;
    // Builds the drawing data now.
    void refresh() { rebuildAll(); }

    // Negative when a is drawn before b.
    static int compareFunc(const UIPanel* a, const UIPanel* b);
    // Every enabled panel, in drawing order.
    static std::vector<UIPanel*> list();
    // The nearest panel on t's object or above it.
    static UIPanel* find(engine::Transform* t);
    // Marks the drawing data stale (any depth, material or membership change).
    static void markLayoutChanged();
    // Rebuilds every panel's draw calls and render queues.
    static void rebuildAll();
    static void ensureLayout();
    static void resetForTests();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    void onAnchor(float left, float bottom, float right, float top) override;

private:
    friend class UIWidget;
    void addWidget(UIWidget* w);
    void dropDeadWidgets();
    void removeWidget(UIWidget* w);
    void buildDrawCalls(int& runningQueue);

    float alpha_ = 1;
    int depth_ = 0;
    int sortingOrder_ = 0;
    RenderQueue renderQueue_ = RenderQueue::Automatic;
    int startingRenderQueue_ = 3000;
    Clipping clipping_ = Clipping::None;
    Vector4 baseClipRegion_{0, 0, 300, 200};
    Vector2 clipOffset_{0, 0};
    Vector2 clipSoftness_{4, 4};
    // Each listed widget keeps its position here (UIWidget::panelSlot_).
    std::vector<engine::Ref<UIWidget>> widgets_;
    std::vector<std::shared_ptr<UIDrawCall>> drawCalls_;
};

}  // namespace gui
