#pragma once
// One stone cell of the stone inventory: the frame of the stone's grade, its picture (the
// atlas icon, else the bundle texture), its localised name and the quantity owned.
#include <array>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gui {
class UILabel;
class UISprite;
class UITexture;
}  // namespace gui
namespace engine {
class GameObject;
}
class Item;

class UI_StoneIconNode : public engine::MonoBehaviour {
public:
    // Frame sprite names: 0 the Gold frame, 1 the Silver frame, 2 the Normal frame.
    std::array<std::string, 3> frameNames = {"ItemFrame_Gold", "ItemFrame_Silver", "ItemFrame_Normal"};
    engine::Ref<gui::UISprite> stoneFrame;
    engine::Ref<gui::UISprite> stoneSprite;
    engine::Ref<gui::UITexture> stoneTexture;
    engine::Ref<gui::UILabel> stoneNameLabel;
    engine::Ref<gui::UILabel> stoneCountLabel;
    engine::Ref<engine::GameObject> scaledPart;

    void init(const std::shared_ptr<Item>& item, int qty);
    void reset();
    void onDespawned() override { reset(); }

    // Builds a cell's widgets under root (the cell template).
    static void buildTemplate(engine::GameObject* root);
};
