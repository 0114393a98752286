#pragma once
// One district of the district-walk map: its ground tile, tap area, button and the icon
// that says what the district holds. The scene places the node and binds its button; the
// node only keeps its district and swaps its icon objects (pooled).
#include <cstdint>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/PoolTemplate.h"

class District;

namespace gui {
class UIButton;
class UISprite;
class UIWidget;
}  // namespace gui

class UI_DistrictNode : public engine::MonoBehaviour {
public:
    enum class DistrictIconType : int32_t {
        Start = 0,
        End = 1,
        Normal = 2,
        Enemy = 3,
        Chest_Close = 4,
        Chest_Open = 5,
        BossZone = 6,
        Explorated = 7,
        Null = 8
    };

    engine::Ref<gui::UIWidget> body;
    engine::Ref<gui::UISprite> districtSprite;
    engine::Ref<gui::UIWidget> touchWidget;
    engine::Ref<gui::UIWidget> iconContainer;
    engine::Ref<gui::UIButton> button;
    std::shared_ptr<District> district;

    using TemplatePtr = std::shared_ptr<engine::PoolTemplate>;
    TemplatePtr normalIconTemplate;
    TemplatePtr enemyIconTemplate;
    TemplatePtr startIconTemplate;
    TemplatePtr endIconTemplate;
    TemplatePtr bossZoneIconTemplate;
    TemplatePtr chestOpenIconTemplate;
    TemplatePtr chestCloseIconTemplate;

    DistrictIconType iconType() const { return _iconType; }

    // Keeps the district; no icon yet.
    void init(std::shared_ptr<District> d);
    // Shows the icon of the type. The same type again changes nothing (no tween restarts).
    // Explorated and Null empty the container; any other type adds its icon beside what the
    // container holds (an explored chest shows the open chest beside the closed one).
    void setIcon(DistrictIconType type);

    // The icon template of a type; none for Explorated and Null.
    TemplatePtr iconTemplateOf(DistrictIconType type) const;
    // The rocking icons: Normal, Enemy and BossZone.
    static bool rocks(DistrictIconType type);

    // The node object the map's templates build: body, tile, tap area with its button,
    // icon container, each icon template a named plain widget.
    static TemplatePtr buildTemplate();

private:
    DistrictIconType _iconType = DistrictIconType::Null;
};
