#pragma once
// A text field. While selected (the UI's selected object is its object; pressing it
// selects it) the frame's typed characters are appended, Backspace (or "\b") removes
// the last character, and Return (or "\n") submits. The value never exceeds
// characterLimit UTF-16 code units (0: no limit); a longer value is cut at a character
// boundary. onChange runs after each change of the value, onSubmit on submit
// (UIInput::current() is the field meanwhile). The label shows the value, or
// defaultText while the value is empty.
#include <string>

#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventRelay.h"
#include "platform/gui/UILabel.h"

namespace gui {

class UIInput : public engine::Behaviour, public UIEventRelay {
public:
    engine::Ref<UILabel> label;
    std::string defaultText;
    EventDelegate::List onChange;
    EventDelegate::List onSubmit;

    const std::string& value() const { return value_; }
    void setValue(const std::string& v);
    int characterLimit() const { return characterLimit_; }
    // A negative limit is taken as none; the current value is cut to a new limit.
    void setCharacterLimit(int limit);

    bool isSelected() const;
    // Gives the field the input focus (or takes it away).
    void setSelected(bool selected);
    void submit();
    void removeFocus() { setSelected(false); }

    static UIInput* current();
    // The field that has the focus, none when none has.
    static UIInput* selection();
    // UTF-16 code units of a UTF-8 text (invalid bytes count one each).
    static int utf16Length(const std::string& utf8);

    void onEnable() override;
    void start() override { updateLabel(); }
    void onDisable() override;
    void update() override;

protected:
    void handleUIEvent(UIEventKind kind, const UIEventArgs& args) override;

private:
    void updateLabel();
    std::string value_;
    int characterLimit_ = 0;
};

}  // namespace gui
