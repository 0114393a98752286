#pragma once
// The small widget writes every screen makes: a label's text or localised caption, an
// object shown or hidden, a button switched, a tap area, a sprite picked by name, and the
// whole-number text of a stat. Every write does nothing when its widget is missing or
// destroyed: templates leave some widgets out, and a reply can land after a screen is gone.
#include <string>

#include "platform/engine/Object.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine
namespace gui {
class UIAtlas;
class UIButton;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace gui

class WidgetSet {
public:
    static void setText(const engine::Ref<gui::UILabel>& label, const std::string& text);
    // The text with every "[[key]]" in it replaced by its localised text.
    static void setLocalizedText(const engine::Ref<gui::UILabel>& label, const std::string& key);

    static void setActive(const engine::Ref<engine::GameObject>& go, bool active);
    // Shows or hides the component's object.
    static void setActive(const engine::Ref<engine::Component>& part, bool active);

    // The button's own switch: a disabled button shows its disabled look and ignores taps,
    // and a hidden one shows the state it was given when it is shown again.
    static void setButtonEnabled(const engine::Ref<gui::UIButton>& button, bool enabled);
    // The button on the object itself.
    static void setButtonEnabled(const engine::Ref<engine::GameObject>& go, bool enabled);
    // The button on the widget's object, else the first one below it, hidden ones included.
    static gui::UIButton* buttonOf(gui::UIWidget* widget);
    // The box collider that takes a widget's taps (an icon used as a tap area).
    static void setTapArea(gui::UIWidget* widget, bool enabled);

    // Through the atlas manager (the atlas that holds the name); a name no atlas holds is
    // given to the sprite's own atlas.
    static void setSprite(gui::UISprite* sprite, const std::string& name);
    // The given atlas (the sprite's own when none) and the name.
    static void setSprite(gui::UISprite* sprite, gui::UIAtlas* atlas, const std::string& name);

    // A stat as a whole number: no decimals, halves away from zero. A double holds every
    // 32-bit stat exactly.
    static std::string wholeNumber(double value);
    // "+{0:P0}" of a single-precision rate, the form of every feeding bonus: the rate read to
    // seven digits, times 100, to a whole percent with halves away from zero (0.145 -> "+15%").
    static std::string plusPercent(float rate);
};
