#pragma once
// A value from 0 to 1 shown by a foreground widget over a background, optionally in
// whole steps. onChange runs after the value changed (UIProgressBar::current() is the
// bar meanwhile).
#include "platform/engine/Event.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventHandler.h"
#include "platform/gui/UIWidget.h"

namespace gui {

class UIProgressBar : public engine::Behaviour {
public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    engine::Ref<UIWidget> foregroundWidget;
    engine::Ref<UIWidget> backgroundWidget;
    engine::Ref<engine::Transform> thumb;
    FillDirection fillDirection = FillDirection::LeftToRight;
    // 0 or 1: continuous; n > 1: the value snaps to n evenly spaced steps.
    int numberOfSteps = 0;
    EventDelegate::List onChange;

    float value() const { return value_; }
    // Clamped to [0, 1] (a non-number is refused) and snapped to the steps.
    void setValue(float v);
    // Sets without running onChange.
    void setValueSilently(float v);
    bool isHorizontal() const { return fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft; }
    bool isInverted() const { return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom; }

    static UIProgressBar* current();

protected:
    virtual void onValueChanged() {}
    // Puts the thumb at the value along the background.
    void updateThumb();
    float snap(float v) const;

private:
    float value_ = 1;
};

// A scroll view's bar: the value is the scroll position, barSize the visible fraction.
// Dragging the bar moves the value; letting go raises onDragFinished.
class UIScrollBar : public UIProgressBar, public UIEventHandler {
public:
    float barSize() const { return barSize_; }
    void setBarSize(float s) { barSize_ = s < 0 ? 0 : (s > 1 ? 1 : s); }
    engine::Event<> onDragFinished;

    void onPress(bool pressed) override;
    void onDrag(Vector2 delta) override;

private:
    float barSize_ = 1;
};

// A progress bar the user sets by pressing or dragging along its background.
class UISlider : public UIProgressBar, public UIEventHandler {
public:
    void onEnable() override;
    void onPress(bool pressed) override;
    void onDrag(Vector2 delta) override;

private:
    void setFromScreen();
};

}  // namespace gui
