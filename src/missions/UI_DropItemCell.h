#pragma once
// One reward icon of a mission: a hero or an item the map can drop. A stone also shows its
// name under the icon; chips and the other items show the icon alone. The caller gives the
// cell its texture.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class HeroData;
class Item;
namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UILabel;
class UISprite;
class UITexture;
}  // namespace gui

class UI_DropItemCell : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UITexture> texture;
    std::shared_ptr<HeroData> heroData;
    engine::Ref<gui::UILabel> stoneNameLabel;
    engine::Ref<gui::UISprite> stoneNameBg;

    // With a hero it keeps the hero; otherwise a stone item shows its localised name.
    void init(std::shared_ptr<HeroData> hero, std::shared_ptr<Item> item);
    void reset();
    void onDespawned() override;

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();
};
