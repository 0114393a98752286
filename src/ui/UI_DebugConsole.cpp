#include "ui/UI_DebugConsole.h"

#include "platform/engine/Engine.h"

namespace {

engine::Ref<UI_DebugConsole>& s_DebugConsole() {
    static engine::Ref<UI_DebugConsole> console;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Engine::addResetHook([] { s_DebugConsole().reset(); });
    }
    return console;
}

}  // namespace

void UI_DebugConsole::regDebugConsole(UI_DebugConsole* console) { s_DebugConsole() = console; }
UI_DebugConsole* UI_DebugConsole::registered() { return s_DebugConsole().get(); }

void UI_DebugConsole::updateConsoleWithString(const std::string& text) {
    if (UI_DebugConsole* c = registered()) c->updateConsole(text);
}

void UI_DebugConsole::updateConsole(const std::string& text) {
    if (_consoleString.size() + text.size() > MaxLength && text.size() <= MaxLength) {
        size_t cut = _consoleString.size() + text.size() - MaxLength;
        // Never start the kept text inside a multi-byte character.
        while (cut < _consoleString.size() && (static_cast<unsigned char>(_consoleString[cut]) & 0xC0) == 0x80) ++cut;
        _consoleString.erase(0, cut);
    }
    _consoleString += text;
    _consoleString += "\n";
    if (auto* label = consoleLabel.get()) label->setText(_consoleString);
}

void UI_DebugConsole::onHideDebugConsoleBtnClick() {
    if (gameObject()) gameObject()->setActive(false);
}

void UI_DebugConsole::clearDebugConsole() {
    _consoleString.clear();
    if (auto* label = consoleLabel.get()) label->setText("");
}
