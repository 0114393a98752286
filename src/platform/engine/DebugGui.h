#pragma once
// The immediate-mode GUI for debug overlays, recorded rather than drawn.
//
// Each frame, in the end-of-frame phase, every enabled GuiBehaviour active in the
// hierarchy gets onGUI (in the order they were enabled); the labels and text fields it
// draws, together with any drawn elsewhere during the frame, become that frame's record,
// readable through DebugGui::labels() and DebugGui::fields() until the next pass.
//
// A text field is immediate-mode: it is drawn with the text it should show and returns
// the text it shows from now on, which differs only in the pass where the user typed into
// it. Typing is scripted with DebugGui::typeInto (a field is known by its place in the
// pass's drawing order, as the engine's control ids are).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Rect.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct GuiStyle {
    int fontSize = 0;  // 0: the default size
    Vector4 color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct GuiLabel {
    Rect rect;
    std::string text;
    GuiStyle style;
    std::string owner;  // the object whose onGUI drew it; empty outside a pass
    int64_t frame = 0;
};

struct GuiField {
    Rect rect;
    std::string text;  // what the field showed (after any typing of this pass)
    std::string owner;
    int64_t frame = 0;
};

class GuiBehaviour : public Behaviour {
public:
    virtual void onGUI() {}
    void onEnable() override;
    void onDisable() override;
};

class DebugGui {
public:
    static void label(const Rect& rect, const std::string& text, const GuiStyle& style = {});
    // An editable text field showing `text`; returns the text typed into it in this pass,
    // else `text`.
    static std::string textField(const Rect& rect, const std::string& text);
    // The last pass's labels and text fields.
    static const std::vector<GuiLabel>& labels();
    static const std::vector<GuiField>& fields();
    // The user types: in the next pass, the field drawn as the pass's fieldIndex-th text
    // field (from 0) takes `text`.
    static void typeInto(std::size_t fieldIndex, std::string text);
    // The last pass's labels holding the text.
    static std::vector<GuiLabel> find(const std::string& text);
    // Runs a pass now (the engine runs one each frame).
    static void runPass();
    static void resetForTests();

private:
    friend class GuiBehaviour;
    static void add(GuiBehaviour* b);
    static void remove(GuiBehaviour* b);
};

}  // namespace engine
