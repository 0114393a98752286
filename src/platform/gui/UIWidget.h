#pragma once
// Widgets: the drawn rectangles of the UI (sprites, labels, textures), components on
// objects under a panel.
//
// Size is in UI pixels; a widget is never smaller than minWidth() x minHeight() (2 x 2
// by default). The pivot says which point of the rect sits at the object's position.
// With keepAspectRatio BasedOnWidth the height follows the width (height =
// round(width / aspectRatio)); BasedOnHeight the other way round. The ratio is taken
// from the current size when the mode is chosen and after makePixelPerfect.
//
// A widget belongs to the nearest panel on its object or above it. It finds the panel
// when it is enabled and again whenever its parent changes (see UIRect).
//
// `onChange` is a single slot called after the width or height changed.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gui/UIDrawCall.h"
#include "platform/gui/UIRect.h"

namespace gui {

class UIPanel;

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// (x, y) in [0, 1]: bottom-left is (0, 0), top-right (1, 1).
Vector2 pivotOffset(Pivot p);

class UIWidget : public UIRect {
public:
    enum class AspectRatioSource { Free, BasedOnWidth, BasedOnHeight };

    Color color() const { return color_; }
    void setColor(const Color& c);
    float alpha() const override { return color_.a; }
    void setAlpha(float a) override;

    int depth() const { return depth_; }
    void setDepth(int d);

    int width() const { return width_; }
    int height() const { return height_; }
    void setWidth(int w) { setDimensions(w, height_); }
    void setHeight(int h) { setDimensions(width_, h); }
    void setDimensions(int w, int h);
    virtual int minWidth() const { return 2; }
    virtual int minHeight() const { return 2; }
    Vector2 localSize() const { return {float(width_), float(height_)}; }

    // Whether the widget counts in the bounds of the subtrees it is in (UIMath). A widget
    // that only catches touches over the whole screen, such as a popup's background
    // blocker, is left out, or every layout measured around it would be screen-sized.
    bool countsInBounds() const { return countsInBounds_; }
    void setCountsInBounds(bool counts);

    AspectRatioSource keepAspectRatio() const { return keepAspect_; }
    void setKeepAspectRatio(AspectRatioSource s);
    float aspectRatio() const { return aspectRatio_; }
    void setAspectRatio(float r);

    Pivot pivot() const { return pivot_; }
    // Changes the pivot; the rect stays where it was on screen.
    void setPivot(Pivot p);
    Vector2 pivotOffset() const { return gui::pivotOffset(pivot_); }

    Corners localCorners() const override;
    // Kept from one call to the next while the world matrix and the size and pivot are as
    // they were (anchors and panels read them for every widget in every frame).
    Corners worldCorners() const override;
    // (left, bottom, right, top) of the rect in local space.
    Vector4 drawingDimensions() const;

    // The panel this widget belongs to (none when no panel is above it).
    UIPanel* panel() const;
    // The draw call this widget is batched into, none when not drawn (inactive, no
    // panel, or nothing to draw).
    UIDrawCall* drawCall() const;
    // Asks for a redraw; counted so tests can see it.
    void markAsChanged();
    int changeCount() const { return changeCount_; }
    // Sets the natural size of what the widget shows (no change in the base).
    virtual void makePixelPerfect();
    // A key telling which widgets can share a draw call; 0 draws nothing.
    virtual uint64_t materialKey() const { return 0; }
    // Drawn at all: active, enabled, under a panel, visibly opaque and in the panel's
    // clip region.
    bool isVisible() const;

    // Single slot: called after the dimensions changed.
    std::function<void()> onChange;

    // Order within and across panels: panel depth, then widget depth, then material,
    // then creation order. Negative when a is drawn first.
    static int panelCompareFunc(const UIWidget* a, const UIWidget* b);

    void parentHasChanged() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    void onAnchor(float left, float bottom, float right, float top) override;
    // Called after the dimensions changed (before onChange).
    virtual void onDimensionsChanged() {}
    // Sets the size without aspect rules or notices (subclasses that resize themselves).
    void setDimensionsRaw(int w, int h);
    // Re-finds the panel and registers with it.
    void createPanel();
    void removeFromPanel();

private:
    friend class UIPanel;
    // The size or pivot changed: tells the transform (bounds of subtrees above are stale).
    void noteCornersChanged();
    Color color_ = colors::white;
    int depth_ = 0;
    int width_ = 100;
    int height_ = 100;
    Pivot pivot_ = Pivot::Center;
    AspectRatioSource keepAspect_ = AspectRatioSource::Free;
    float aspectRatio_ = 1;
    int changeCount_ = 0;
    bool countsInBounds_ = true;
    mutable engine::Ref<UIPanel> panel_;
    // Where this widget stands in the list of the panel that holds it (a panel checks that the
    // entry there is this widget: a widget is listed by one panel at most, see UIPanel).
    size_t panelSlot_ = SIZE_MAX;
    std::weak_ptr<UIDrawCall> drawCall_;  // owned by the panel; valid for the layout version below
    uint64_t drawCallVersion_ = 0;
    mutable Corners worldCorners_{};
    mutable uint64_t worldCornersVersion_ = 0;  // the world-matrix version they were made with; 0 none
};

}  // namespace gui
