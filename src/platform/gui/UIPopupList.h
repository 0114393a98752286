#pragma once
// A drop-down list. Clicking the control opens the list: a child object "Drop-down List"
// with its own panel (drawn above the control's) holding one item object per entry,
// named after the entry, each with a label and a collider, laid out downward itemHeight
// apart. Clicking an item sets value to it and closes the list; a press anywhere else
// (the UI's selection moves away) closes it too. onChange runs after value changed
// (UIPopupList::current() is the list meanwhile); the control's label, when set, shows
// the value.
#include <string>
#include <vector>

#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventRelay.h"
#include "platform/gui/UILabel.h"

namespace gui {

class UIPopupList : public engine::Behaviour, public UIEventRelay {
public:
    std::vector<std::string> items;
    engine::Ref<UILabel> label;
    float itemHeight = 40;
    int fontSize = 24;
    EventDelegate::List onChange;

    const std::string& value() const { return value_; }
    // Any text is taken (it need not be an item), as callers restore saved choices.
    void setValue(const std::string& v);
    void addItem(const std::string& item) { items.push_back(item); }
    void clear() { items.clear(); }

    bool isOpen() const { return static_cast<bool>(list_); }
    void show();
    void close();
    // The item objects while open, in item order.
    std::vector<engine::GameObject*> itemObjects() const;

    static UIPopupList* current();

    void onEnable() override;
    void onDisable() override { close(); }
    void update() override;

protected:
    void handleUIEvent(UIEventKind kind, const UIEventArgs& args) override;

private:
    friend class UIPopupListItem;
    void choose(const std::string& item);
    std::string value_;
    engine::Ref<engine::GameObject> list_;
};

}  // namespace gui
