/*
 * Builds the map's district nodes and changes the icons they show. The template builder gives its
 * nodes one shared set of icon templates. When an icon is set, its type selects one of these, the
 * Map pool supplies the object, and some types then rock without end. The last type set is
 * remembered and decides whether a call does anything, while the icons themselves are found as
 * children of the container.
 */
#include "map/UI_DistrictNode.h"

#include <string>
#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "map/District.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Shortcuts.h"
#include "ui/WidgetHelper.h"

namespace {

// Rocking: from -5 degrees, +10 degrees and back at 1 degree a second.
constexpr float kDistrictIconRockStart = -5.0f;
constexpr float kDistrictIconRockSwing = 10.0f;
constexpr float kDistrictIconRockSpeed = 1.0f;
constexpr int kDistrictIconDepthAboveTile = 200;

}  // namespace

// Resets the remembered type without touching the container. Icons still shown have to be cleared
// through setIcon before this, because afterwards Null counts as unchanged.
void UI_DistrictNode::init(std::shared_ptr<District> d) {
    district = std::move(d);
    _iconType = DistrictIconType::Null;
}

bool UI_DistrictNode::rocks(DistrictIconType type) {
    return type == DistrictIconType::Normal || type == DistrictIconType::Enemy || type == DistrictIconType::BossZone;
}

// The switch names each type and has no default, so a compiler can warn when a new type is added.
// The return after it covers a value outside the enum.
UI_DistrictNode::TemplatePtr UI_DistrictNode::iconTemplateOf(DistrictIconType type) const {
    switch (type) {
        case DistrictIconType::Start: return startIconTemplate;
        case DistrictIconType::End: return endIconTemplate;
        case DistrictIconType::Normal: return normalIconTemplate;
        case DistrictIconType::Enemy: return enemyIconTemplate;
        case DistrictIconType::Chest_Close: return chestCloseIconTemplate;
        case DistrictIconType::Chest_Open: return chestOpenIconTemplate;
        case DistrictIconType::BossZone: return bossZoneIconTemplate;
        case DistrictIconType::Explorated:
        case DistrictIconType::Null: return nullptr;
    }
    return nullptr;
}

void UI_DistrictNode::setIcon(DistrictIconType type) {
    if (type == _iconType) return;
    _iconType = type;
    engine::Transform* container = iconContainer ? iconContainer->transform() : nullptr;
    if (type == DistrictIconType::Explorated || type == DistrictIconType::Null) {
        if (!container) return;
        // The children are copied first, since despawning can take an icon out of the container
        // and so change the list being walked.
        std::vector<engine::Transform*> icons;
        for (engine::Transform* child : container->children()) icons.push_back(child);
        for (engine::Transform* icon : icons) {
            // The rocking loops forever, so it has to be stopped before the icon goes back to the
            // pool. The rotation is reset only after that, or the tween could tilt it again, and
            // the next user gets an upright icon.
            int killed = tween::killTweens(icon);
            DebugHelper::Log("killed: " + std::to_string(killed));
            icon->setLocalEulerAngles(engine::Vector3(0, 0, 0));
            PoolHelper::QuickDespawn(PoolHelper::PoolType::Map, icon);
        }
        return;
    }
    TemplatePtr tpl = iconTemplateOf(type);
    if (!tpl || !container) {
        DebugHelper::LogError("UI_DistrictNode: no icon template or container for icon " +
                              std::to_string(static_cast<int>(type)));
        return;
    }
    engine::Transform* icon = PoolHelper::QuickSpawn(PoolHelper::PoolType::Map, tpl, nullptr);
    if (!icon) return;
    WidgetHelper::AddChild(container->gameObject(), icon->gameObject());
    // The depth is counted from the tile's own, so a tile at depth 3 puts its icon at 203. Without
    // a tile sprite it counts from 0.
    if (auto* w = icon->gameObject()->getComponent<gui::UIWidget>())
        WidgetHelper::setWidgetDepth(w, (districtSprite ? districtSprite->depth() : 0) + kDistrictIconDepthAboveTile);
    if (rocks(type)) {
        // Set before the tween starts, because the relative swing is added to the rotation found
        // then: -5 + 10 ends at 5, and each way takes 10 seconds.
        icon->setLocalEulerAngles(engine::Vector3(0, 0, kDistrictIconRockStart));
        tween::localRotate(icon, engine::Vector3(0, 0, kDistrictIconRockSwing), kDistrictIconRockSpeed,
                           tween::RotateMode::FastBeyond360)
            ->setRelative()
            ->setSpeedBased()
            ->setLoops(-1, tween::LoopType::Yoyo);
    }
}

UI_DistrictNode::TemplatePtr UI_DistrictNode::buildTemplate() {
    // The order matters: the builder below assigns the templates by index, so a name moved here
    // needs its index changed there too. The names are string literals, so the factories can keep
    // the bare pointers.
    static const char* const iconNames[] = {"Icon_Normal",   "Icon_Enemy",      "Icon_Start",      "Icon_End",
                                            "Icon_BossZone", "Icon_Chest_Open", "Icon_Chest_Close"};
    std::vector<TemplatePtr> icons;
    for (const char* name : iconNames)
        icons.push_back(engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
            auto* go = engine::GameObject::create(name, parent);
            go->addComponent<gui::UISprite>()->setDimensions(64, 64);
            return go;
        }));
    // Captures the list by copy, as the factory runs after this function has returned. The copies
    // are shared pointers, so the nodes all use the same seven templates.
    return engine::PoolTemplate::fromFactory("DistrictNode", [icons](engine::Transform* parent) {
        auto* go = engine::GameObject::create("DistrictNode", parent);
        auto* node = go->addComponent<UI_DistrictNode>();
        // The node's own widget is its body, so the node's position is its grid point.
        engine::GameObject* bodyGo = go;
        node->body = engine::Ref<gui::UIWidget>(go->addComponent<gui::UIWidget>());
        auto* tileGo = engine::GameObject::create("DistrictSprite", bodyGo->transform());
        auto* tile = tileGo->addComponent<gui::UISprite>();
        tile->setDimensions(400, 300);
        node->districtSprite = engine::Ref<gui::UISprite>(tile);
        auto* touchGo = engine::GameObject::create("TouchWidget", bodyGo->transform());
        auto* touch = touchGo->addComponent<gui::UIWidget>();
        touch->setDimensions(200, 110);
        // The collider has the size of the touch widget and sits on the same object as the button.
        // It is smaller than the 400 × 300 tile, so taps near the tile's edge do not hit this
        // district.
        touchGo->addComponent<engine::BoxCollider>()->size = engine::Vector3(200, 110, 1);
        node->touchWidget = engine::Ref<gui::UIWidget>(touch);
        node->button = engine::Ref<gui::UIButton>(touchGo->addComponent<gui::UIButton>());
        auto* iconGo = engine::GameObject::create("IconContainer", bodyGo->transform());
        node->iconContainer = engine::Ref<gui::UIWidget>(iconGo->addComponent<gui::UIWidget>());
        node->normalIconTemplate = icons[0];
        node->enemyIconTemplate = icons[1];
        node->startIconTemplate = icons[2];
        node->endIconTemplate = icons[3];
        node->bossZoneIconTemplate = icons[4];
        node->chestOpenIconTemplate = icons[5];
        node->chestCloseIconTemplate = icons[6];
        return go;
    });
}
