#pragma once
// The battle scene's view templates: what the scene file of a phone build would hold, built
// in code so the headless client runs the real views. The hero and enemy views (with their
// model loader and cut-scene player), the damage label, the enemy's info container, the
// hero's attack label, the target marker, the shield press area, the state icon, the HUD
// with its portraits, skill panels and effect notices, and the screen's own pieces: the
// skill cut-in, the white flash, the full-strike effect, the turn timer, the preview die's
// frame and the reward sprite.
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

// The screen's pieces the UI controller spawns.
// The skill cut-in: its frame ("SkillEvent00" opening, "SkillEvent01" waiting, "SkillEvent02"
// closing), skill-name label, portrait with the loader of an animated portrait, loading label.
TemplatePtr cutInTemplate();
TemplatePtr diceTimerTemplate();
// The preview die's frame with its "Preview Dice Container".
TemplatePtr dicePreviewTemplate();
// A reward's flying sprite with its trail effect (shown only when the flight asks for it).
TemplatePtr rewardSpriteTemplate();
// The white flash and the full-strike effect: the content's effects of these ids.
inline constexpr const char* kWhiteFlashFxId = "GFX0400";
inline constexpr const char* kFullStrikeFxId = "GFX0401";

// The layers the battle views draw on, defined where the layer table lacks them.
void defineBattleLayers();

// Fills the scene's controllers with the templates and the roots the views hang under.
void installSceneViews(UIController* ui, CharacterController* characters);

}  // namespace battleviews
