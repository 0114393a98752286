#pragma once
// The immediate-mode GUI for debug overlays, recorded rather than drawn.
//
// Each frame, in the end-of-frame phase, every enabled GuiBehaviour active in the
// hierarchy gets onGUI (in the order they were enabled); the labels it draws, together
// with any label drawn elsewhere during the frame, become that frame's record, readable
// through DebugGui::labels() until the next pass.
#include <cstdint>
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

class GuiBehaviour : public Behaviour {
public:
    virtual void onGUI() {}
    void onEnable() override;
    void onDisable() override;
};

class DebugGui {
public:
    static void label(const Rect& rect, const std::string& text, const GuiStyle& style = {});
    // The last pass's labels.
    static const std::vector<GuiLabel>& labels();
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
