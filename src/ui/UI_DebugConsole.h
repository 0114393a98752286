#pragma once
// An on-screen text console for debug lines, at most 16,000 characters: the oldest text
// is cut from the front to make room. Characters are counted as UTF-16 code units (a
// character beyond the basic plane counts two), and a cut never splits a character: when
// it would, the whole character goes. One console is registered at a time.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"

class UI_DebugConsole : public engine::MonoBehaviour {
public:
    static constexpr size_t MaxLength = 16000;

    engine::Ref<gui::UILabel> consoleLabel;

    static void regDebugConsole(UI_DebugConsole* console);
    // Appends the text and a line break to the registered console; nothing without one.
    static void updateConsoleWithString(const std::string& text);
    static UI_DebugConsole* registered();

    void updateConsole(const std::string& text);
    void onHideDebugConsoleBtnClick();
    void clearDebugConsole();
    const std::string& consoleString() const { return _consoleString; }

    // The length of the text in UTF-16 code units.
    size_t consoleLength() const { return _consoleLength; }

private:
    std::string _consoleString;
    size_t _consoleLength = 0;
};
