/*
 * Supplies board tests with ready-made dice, tiles, effects and layout data. The template
 * functions keep one static template apiece, so repeated calls share it. makeDice wires the
 * anchor, landing and chest templates into a die it builds directly instead of through a pool,
 * with materials the caller provides. registerEffect has to run before code asks for that effect's
 * template, while layoutJson only builds data and touches no shared state.
 */
#pragma once
#include "battle/cutscene/FXLManager.h"
// Test templates of the board: a die with its six-slot renderer and shared materials, its
// pivot, landing animation and chest box; tiles; effects with a length; zone layouts.
#include <memory>
#include <string>
#include <vector>

#include "board/Dice.h"
#include "board/DiceMaterials.h"
#include "board/Grid.h"
#include "foundation/Value.h"
#include "platform/engine/Animation.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Templates.h"

namespace boardtest {

using ::DiceMaterials;

inline std::shared_ptr<engine::PoolTemplate> anchorTemplate() {
    // An inline function's local static is one object across the whole program, initialised on the
    // first call, so test sources that include this header share the template.
    static auto t = engine::PoolTemplate::fromFactory("Anchor", [](engine::Transform* parent) {
        return engine::GameObject::create("Anchor", parent);
    });
    return t;
}

inline std::shared_ptr<engine::PoolTemplate> landingTemplate() {
    static auto t = engine::PoolTemplate::fromFactory("FallAnim", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("FallAnim", parent);
        engine::GameObject::create("origin", go->transform());
        go->addComponent<engine::Animation>()->playAutomatically = false;
        return go;
    });
    return t;
}

inline std::shared_ptr<engine::PoolTemplate> chestTemplate() {
    static auto t = engine::PoolTemplate::fromFactory("ChestBox", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ChestBox", parent);
        go->addComponent<engine::MeshRenderer>();
        auto* lid = engine::GameObject::create("Lid", go->transform());
        lid->addComponent<engine::MeshRenderer>();
        // The lid starts switched off and has its own renderer apart from the chest's, so a test
        // can tell whether something has shown it.
        lid->setActive(false);
        auto* anim = go->addComponent<engine::Animation>();
        anim->playAutomatically = false;
        anim->clip = engine::AnimationClip::create("open", 0.6f);
        anim->addClip(anim->clip, "open");
        return go;
    });
    return t;
}

// A die under parent, with every template and material set, as the die template gives it.
inline Dice* makeDice(const DiceMaterials& m, engine::Transform* parent, const std::string& name = "Dice") {
    auto* go = engine::GameObject::create(name, parent);
    auto* r = go->addComponent<engine::MeshRenderer>();
    r->setMaterials(std::vector<engine::MaterialPtr>(6));
    auto* d = go->addComponent<Dice>();
    m.applyTo(*d);
    d->anchorTemplate = anchorTemplate();
    d->fallingAnimationTemplate = landingTemplate();
    // Two clips of different length: a test that waits out a landing without knowing which one
    // plays has to allow for 0.5 s, not 0.3 s.
    d->fallingAnimationList = {engine::AnimationClip::create("land_a", 0.3f), engine::AnimationClip::create("land_b", 0.5f)};
    d->chestTemplate = chestTemplate();
    return d;
}

// Only the three named faces get an entry; the dictionary holds nothing for the others.
inline Dice::FaceElementDict faces(Element::Type up, Element::Type front, Element::Type right) {
    return {{Dice::FaceName::Up, Element(up)}, {Dice::FaceName::Front, Element(front)}, {Dice::FaceName::Right, Element(right)}};
}

// An effect template "Template_GFX_<digits>" whose particle system lasts `seconds`.
inline void registerEffect(const std::string& digits, float seconds) {
    // The length is captured by value because the factory can run after this call has returned.
    engine::Templates::registerTemplate("Template_GFX_" + digits, [seconds](engine::GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = seconds;
        ps->playOnAwake = false;
        root->addComponent<FXLManager>();  // every effect template carries its service
    });
}

// A tile: body, touch target, dice mask with a child, texture switcher.
inline std::shared_ptr<engine::PoolTemplate> tileTemplate() {
    static auto t = engine::PoolTemplate::fromFactory("Grid", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("Grid", parent);
        auto* grid = go->addComponent<Grid>();
        grid->gridBody = engine::GameObject::create("Body", go->transform())->transform();
        auto* hit = engine::GameObject::create("HitDetector", go->transform());
        grid->hitDetector = hit->addComponent<engine::BoxCollider>();
        auto* mask = engine::GameObject::create("DiceMask", go->transform());
        engine::GameObject::create("MaskPart", mask->transform());
        grid->diceMask = mask->transform();
        grid->textureSwitcher = go->addComponent<TileTextureSwitcher>();
        return go;
    });
    return t;
}

// A layout JSON of a side x side floor starting at 0 (cells listed in `inactive` get
// "active" 0, the others `active`), with "rotate" 90, tile 175, and two wall layers.
struct LayoutShape {
    // mapWidth and mapHeight serve as exclusive end coordinates, not counts: startX 2 with
    // mapWidth 6 gives z 2 to 5, four cells.
    int startX = 0, mapWidth = 6, startY = 0, mapHeight = 6, activezone = 6;
    std::vector<std::pair<int, int>> inactive;
    int active = 1;
    int wallRows = 3, wallWidth = 4;
};

inline Value layoutJson(const LayoutShape& s) {
    Value j = Value::object();
    j["startX"] = s.startX;
    j["mapWidth"] = s.mapWidth;
    j["startY"] = s.startY;
    j["mapHeight"] = s.mapHeight;
    j["activezone"] = s.activezone;
    Value floor = Value::object();
    // The outer key x runs from startY to mapHeight and the inner key z from startX to mapWidth,
    // so in a non-square shape the Y fields set the x range.
    for (int x = s.startY; x < s.mapHeight; ++x) {
        Value row = Value::object();
        for (int z = s.startX; z < s.mapWidth; ++z) {
            bool off = false;
            for (auto [ix, iz] : s.inactive) off = off || (ix == x && iz == z);
            // A listed cell gets 0 whatever s.active says; setting s.active to 0 switches the
            // whole floor off.
            row[std::to_string(z)] = {{"tileId", 175}, {"rotate", 90}, {"active", off ? 0 : s.active}, {"decoId", 0}};
        }
        floor[std::to_string(x)] = row;
    }
    j["layer0Data"] = floor;
    Value wall = Value::array();
    for (int r = 0; r < s.wallRows; ++r) {
        Value row = Value::array();
        for (int i = 0; i < s.wallWidth; ++i) row.push_back({{"tileId", 300 + i}, {"rotate", 180}});
        wall.push_back(row);
    }
    // Both wall layers get the same rows: by default three, each with tile ids 300 to 303. With
    // wallRows 0 both are empty arrays.
    j["layer0XYData"] = wall;
    j["layer0YZData"] = wall;
    return j;
}

}  // namespace boardtest
