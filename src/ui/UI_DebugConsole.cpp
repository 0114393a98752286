/*
 * Keeps a bounded text log and mirrors it to a label; the static entry point forwards to the
 * registered console. The text is stored as UTF-8 but its limit is counted in UTF-16 units, so
 * characterAt steps through the bytes and gives both sizes. _consoleString and _consoleLength must
 * change together, or later cuts are wrong.
 */
#include "ui/UI_DebugConsole.h"

#include <utility>

#include "platform/engine/Engine.h"

namespace {

engine::Ref<UI_DebugConsole>& s_DebugConsole() {
    static engine::Ref<UI_DebugConsole> console;
    static bool hooked = false;
    // The static reference outlives an engine reset, so a hook, added once at first use, empties
    // it.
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

namespace {

// The bytes of the UTF-8 character at i and its UTF-16 code units; a byte that starts no
// well-formed character counts as one unit on its own.
std::pair<size_t, size_t> characterAt(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; a stray 0x80 fits
    // no pattern and counts as one.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) return {1, 1};
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return {1, 1};
    return {len, len == 4 ? 2 : 1};
}

size_t utf16Length(const std::string& s) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        auto [bytes, n] = characterAt(s, i);
        i += bytes;
        units += n;
    }
    return units;
}

}  // namespace

void UI_DebugConsole::updateConsole(const std::string& text) {
    const size_t textLength = utf16Length(text);
    if (_consoleLength + textLength > MaxLength && textLength <= MaxLength) {
        // With 15,990 units held and 30 arriving, 20 must go; if the 20th is the first half of a
        // two-unit character, 21 are removed.
        const size_t excess = _consoleLength + textLength - MaxLength;
        size_t bytes = 0, units = 0;
        while (units < excess && bytes < _consoleString.size()) {
            auto [b, n] = characterAt(_consoleString, bytes);
            bytes += b;
            units += n;
        }
        _consoleString.erase(0, bytes);
        // Subtracts what was really cut, which can be one more than excess.
        _consoleLength -= units;
    }
    _consoleString += text;
    _consoleString += "\n";
    _consoleLength += textLength + 1;
    if (auto* label = consoleLabel.get()) label->setText(_consoleString);
}

void UI_DebugConsole::onHideDebugConsoleBtnClick() {
    if (gameObject()) gameObject()->setActive(false);
}

void UI_DebugConsole::clearDebugConsole() {
    _consoleString.clear();
    _consoleLength = 0;
    if (auto* label = consoleLabel.get()) label->setText("");
}
