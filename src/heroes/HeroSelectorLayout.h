#pragma once
// Where the hero pickers put their controls around the hero table: the sort button in the top
// right corner, the back button in the top left one, cancel and confirm side by side at the
// foot; each with a face a finger can press.
#include "platform/engine/GameObject.h"
#include "ui/TapFace.h"

namespace heroselectorlayout {

constexpr int kSortButtonWidth = 160, kSortButtonHeight = 60;
constexpr int kBackButtonWidth = 100, kBackButtonHeight = 80;
constexpr float kTopY = 300, kFootY = -300;

inline void placeSortButton(engine::GameObject* go) {
    go->transform()->setLocalPosition(engine::Vector3(440, kTopY, 0));
    tapface::give(go, kSortButtonWidth, kSortButtonHeight);
}

inline void placeBackButton(engine::GameObject* go) {
    go->transform()->setLocalPosition(engine::Vector3(-560, kTopY, 0));
    tapface::give(go, kBackButtonWidth, kBackButtonHeight);
}

inline void placeFootButton(engine::GameObject* go, bool confirm) {
    tapface::placeButton(go, confirm ? 150 : -150, kFootY);
}

}  // namespace heroselectorlayout
