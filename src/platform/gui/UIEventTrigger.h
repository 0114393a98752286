#pragma once
// Lists of delegates run on the UI events of the object (UIEventTrigger::current() is
// the trigger meanwhile).
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventRelay.h"

namespace gui {

class UIEventTrigger : public engine::Behaviour, public UIEventRelay {
public:
    EventDelegate::List onHoverOver, onHoverOut, onPress, onRelease, onSelect, onDeselect, onClick, onDoubleClick,
        onDragStart, onDragEnd, onDragOver, onDragOut, onDrag, onDrop, onScroll;

    static UIEventTrigger* current();

    void onEnable() override;

protected:
    void handleUIEvent(UIEventKind kind, const UIEventArgs& args) override;

private:
    void run(const EventDelegate::List& list);
};

}  // namespace gui
