/*
 * Answers the object's UI events by running the delegate list that matches the event's kind and
 * state. Enabling a trigger installs the event system, without which no input would be turned into
 * events.
 */
#include "platform/gui/UIEventTrigger.h"

#include "platform/gui/UIEventSystem.h"

namespace gui {

namespace {
UIEventTrigger* gCurrentTrigger = nullptr;
}

UIEventTrigger* UIEventTrigger::current() { return gCurrentTrigger; }

void UIEventTrigger::run(const EventDelegate::List& list) {
    if (list.empty()) return;
    // The previous trigger is put back, not null: if a delegate sets off another trigger, the rest
    // of the outer list still sees its own one.
    UIEventTrigger* saved = gCurrentTrigger;
    gCurrentTrigger = this;
    EventDelegate::execute(list);
    gCurrentTrigger = saved;
}

void UIEventTrigger::onEnable() { UIEventSystem::install(); }

void UIEventTrigger::handleUIEvent(UIEventKind kind, const UIEventArgs& a) {
    switch (kind) {
        case UIEventKind::Hover: run(a.state ? onHoverOver : onHoverOut); break;
        case UIEventKind::Press: run(a.state ? onPress : onRelease); break;
        case UIEventKind::Select: run(a.state ? onSelect : onDeselect); break;
        case UIEventKind::Click: run(onClick); break;
        case UIEventKind::DoubleClick: run(onDoubleClick); break;
        case UIEventKind::DragStart: run(onDragStart); break;
        case UIEventKind::DragEnd: run(onDragEnd); break;
        case UIEventKind::DragOver: run(onDragOver); break;
        case UIEventKind::DragOut: run(onDragOut); break;
        case UIEventKind::Drag: run(onDrag); break;
        case UIEventKind::Drop: run(onDrop); break;
        case UIEventKind::Scroll: run(onScroll); break;
        case UIEventKind::Key: break;
    }
}

}  // namespace gui
