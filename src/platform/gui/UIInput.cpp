#include "platform/gui/UIInput.h"

#include "platform/engine/Input.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIEventSystem.h"

namespace gui {

namespace {
UIInput* gCurrentInput = nullptr;

// Length in bytes of the UTF-8 sequence starting with this byte (1 for a stray byte).
size_t seqLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// Cuts the text to at most `limit` UTF-16 code units, at a character boundary.
std::string cut(const std::string& s, int limit) {
    if (limit <= 0) return s;
    int units = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t n = seqLength(static_cast<unsigned char>(s[i]));
        if (i + n > s.size()) n = 1;
        int u = n == 4 ? 2 : 1;
        if (units + u > limit) break;
        units += u;
        i += n;
    }
    return s.substr(0, i);
}

// Drops the last character (a whole UTF-8 sequence).
void popCharacter(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}
}  // namespace

UIInput* UIInput::current() { return gCurrentInput; }

UIInput* UIInput::selection() {
    engine::GameObject* go = UICamera::selectedObject();
    return go ? go->getComponent<UIInput>() : nullptr;
}

int UIInput::utf16Length(const std::string& s) {
    int units = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t n = seqLength(static_cast<unsigned char>(s[i]));
        if (i + n > s.size()) n = 1;
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

void UIInput::setValue(const std::string& v) {
    std::string next = cut(v, characterLimit_);
    if (next == value_) {
        updateLabel();
        return;
    }
    value_ = next;
    updateLabel();
    UIInput* saved = gCurrentInput;
    gCurrentInput = this;
    EventDelegate::execute(onChange);
    gCurrentInput = saved;
}

void UIInput::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    if (characterLimit_ > 0 && utf16Length(value_) > characterLimit_) setValue(value_);
}

bool UIInput::isSelected() const { return UICamera::selectedObject() == gameObject(); }

void UIInput::setSelected(bool selected) {
    if (selected)
        UICamera::setSelectedObject(gameObject());
    else if (isSelected())
        UICamera::setSelectedObject(nullptr);
}

void UIInput::submit() {
    UIInput* saved = gCurrentInput;
    gCurrentInput = this;
    EventDelegate::execute(onSubmit);
    gCurrentInput = saved;
}

void UIInput::updateLabel() {
    if (UILabel* l = label.get()) l->setText(value_.empty() ? defaultText : value_);
}

void UIInput::onEnable() {
    UIEventSystem::install();
    updateLabel();
}

void UIInput::onDisable() { setSelected(false); }

void UIInput::update() {
    if (!isSelected()) return;
    std::string next = value_;
    bool submitNow = false;
    for (char c : engine::Input::inputString()) {
        if (c == '\b')
            popCharacter(next);
        else if (c == '\n' || c == '\r')
            submitNow = true;
        else
            next += c;
    }
    if (engine::Input::getKeyDown(engine::KeyCode::Backspace)) popCharacter(next);
    if (engine::Input::getKeyDown(engine::KeyCode::Return)) submitNow = true;
    setValue(next);
    if (submitNow) submit();
}

void UIInput::handleUIEvent(UIEventKind kind, const UIEventArgs& a) {
    if (kind == UIEventKind::Press && a.state && isActiveAndEnabled()) setSelected(true);
}

}  // namespace gui
