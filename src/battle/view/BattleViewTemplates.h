#pragma once
// The battle scene's view templates: what the scene file of a phone build would hold, built
// in code so the headless client runs the real views. The hero and enemy views (with their
// model loader and cut-scene player), the damage label, the enemy's info container, the
// hero's attack label, the target marker, the shield press area, the state icon and the HUD
// with its portraits, skill panels and effect notices.
//
//     battleviews::installSceneViews(scene.ui, scene.characters);  // BattleScene does this
//
// Tests build their own scenes from the same pieces (a view subclass for a unit template, a
// HUD subclass for buildHud).
#include <memory>
#include <string>
#include <type_traits>

#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/view/Enemy.h"
#include "battle/view/HUD.h"
#include "battle/view/Hero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIWidget.h"

class CharacterController;
class UIController;

namespace battleviews {

using TemplatePtr = std::shared_ptr<engine::PoolTemplate>;

TemplatePtr damageLabelTemplate();
TemplatePtr infoContainerTemplate();
TemplatePtr stateNodeTemplate();
TemplatePtr atkLabelTemplate();
// A plain widget (or a label) of that name.
TemplatePtr simpleTemplate(const std::string& name, bool label);
TemplatePtr markerTemplate(TemplatePtr displayPart);
TemplatePtr shieldInfoTemplate();

// The templates a unit view hands to what it spawns.
struct UnitParts {
    TemplatePtr damageLabel;
    TemplatePtr atkLabel;       // heroes
    TemplatePtr infoContainer;  // enemies
    TemplatePtr skillName;      // enemies
};

// A unit view of class V (Hero, Enemy or a subclass) with its model loader and cut-scene
// player.
template <typename V>
TemplatePtr unitTemplate(const std::string& name, UnitParts parts) {
    return engine::PoolTemplate::fromFactory(name, [name, parts](engine::Transform* parent) {
        auto* go = engine::GameObject::create(name, parent);
        go->addComponent<SkeletonLoader>();
        go->addComponent<PCSController>();
        auto* v = go->addComponent<V>();
        v->damageHudTextTemplate = parts.damageLabel;
        if constexpr (std::is_base_of_v<Hero, V>) v->atkValueLabelTemplate = parts.atkLabel;
        if constexpr (std::is_base_of_v<Enemy, V>) {
            v->infoContainerTemplate = parts.infoContainer;
            v->enemySkillNameLabelTemplate = parts.skillName;
        }
        return go;
    });
}

// The HUD's portrait, skill panel and effect notice (100 wide).
TemplatePtr portraitTemplate();
TemplatePtr skillPanelTemplate();
TemplatePtr noticeTemplate();

// Gives a HUD its parts: slots, anchors, combo counter, bars, labels, buttons, toggles.
void wireHud(HUD* hud);

// The HUD object with its parts, of type H (HUD or a subclass).
template <typename H = HUD>
H* buildHud(engine::Transform* parent = nullptr) {
    auto* root = engine::GameObject::create("HUD", parent);
    root->addComponent<gui::UIWidget>();
    H* h = root->addComponent<H>();
    wireHud(h);
    return h;
}

TemplatePtr hudTemplate();

// The layers the battle views draw on, defined where the layer table lacks them.
void defineBattleLayers();

// Fills the scene's controllers with the templates and the roots the views hang under.
void installSceneViews(UIController* ui, CharacterController* characters);

}  // namespace battleviews
