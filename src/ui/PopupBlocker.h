#pragma once
// The full-screen widget at the bottom of a popup: it takes every tap that no control of
// the popup takes, so nothing under an open popup answers. The UI camera picks a hit by
// panel depth, then widget depth; the blocker sits in the popup's own panel below every
// widget the popup draws, and it draws nothing and counts in no layout bounds.
namespace engine {
class GameObject;
}
namespace gui {
class UIWidget;
}

class PopupBlocker {
public:
    static constexpr const char* ObjectName = "PopupBlocker";
    static constexpr int kCoverSize = 8192;  // UI units: more than any screen
    static constexpr int kDepth = -1000000;  // under any widget a popup template uses
    // The blocker under the popup's root object, made the first time it is asked for.
    static gui::UIWidget* ensure(engine::GameObject* popupRoot);
    // The blocker already made under the root, or none.
    static gui::UIWidget* find(const engine::GameObject* popupRoot);
};
