#pragma once
// A table section without a title bar: a grid of icons.
#include "heroes/UI_HeroTableCell.h"

class UIBetterGrid;
namespace engine {
class Transform;
}

class UI_HeroSelectorTableCell : public UI_HeroTableCell {
public:
    engine::Ref<UIBetterGrid> uiGrid;

    void AddIconNode(engine::Transform* icon);
    void Reposition() override;
};
