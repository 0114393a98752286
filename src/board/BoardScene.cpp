/*
 * Builds the board's objects in code: pool templates for cursor, tile and die, effect templates, a
 * floor collider, a camera and layout data. The template functions return factories that build an
 * object tree under the given parent and wire child components into the root component's fields.
 * Object names are part of the contract, since touch code finds its targets by strings such as
 * "HitDetector" and "goFront". The floor collider and the camera share one centre formula, so the
 * two have to change together.
 */
#include "board/BoardScene.h"

#include "battle/cutscene/FXLManager.h"
#include "board/DiceMaterials.h"
#include "board/Grid.h"
#include "board/Indicator.h"
#include "platform/engine/Animation.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshCollider.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Templates.h"

namespace {

FXLManager* makeTail(const std::string& name, engine::Transform* parent) {
    auto* go = engine::GameObject::create(name, parent);
    auto* ps = go->addComponent<engine::ParticleSystem>();
    ps->duration = 1.0f;
    ps->loop = true;
    ps->playOnAwake = false;
    auto* fx = go->addComponent<FXLManager>();
    // Tails start switched off; playOnAwake is off too, so the looping particles are not set to
    // start by themselves.
    go->setActive(false);
    return fx;
}

engine::MeshCollider* makeSide(const std::string& name, engine::Transform* parent, float yaw) {
    auto* go = engine::GameObject::create(name, parent);
    go->transform()->setLocalEulerAngles({0, yaw, 0});
    return go->addComponent<engine::MeshCollider>();
}


}  // namespace

std::shared_ptr<engine::PoolTemplate> BoardScene::indicatorTemplate() {
    return engine::PoolTemplate::fromFactory("Indicator", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("Indicator", parent);
        auto* indicator = go->addComponent<Indicator>();
        auto* detector = engine::GameObject::create("MovementDetector", go->transform());
        indicator->movementDetector = engine::Ref<engine::GameObject>(detector);
        // The half size doubles to a box 0.3 wide along x and z. The lower-case name matters:
        // BoardTouch::sidePoint rejects a ray that hits a name containing "body".
        auto* body = engine::GameObject::create("body", detector->transform())->addComponent<engine::BoxCollider>();
        body->size = {2 * c_bodyHalfSize, 0.05f, 2 * c_bodyHalfSize};
        // The triangle opens along the diagonal between +x and +z; a turn about y points
        // it at its side (positive yaw turns +z towards +x).
        auto* sides = engine::GameObject::create("Sides", detector->transform());
        // The scale sits on the holder and multiplies a side's own: 0.55 * 0.8 = 0.44 when small,
        // 0.55 * 1.2 = 0.66 when biggest. Resizing a side leaves this factor intact.
        sides->transform()->setLocalScale(engine::Vector3(c_sideScale));
        // Unturned, the triangle points 45 degrees from +z towards +x, so the yaws add up to front
        // 45 - 45 = 0 (+z), right 45 + 45 = 90 (+x), back 45 + 135 = 180 (-z) and left 45 - 135 =
        // -90 (-x).
        indicator->mc_front = engine::Ref<engine::MeshCollider>(makeSide("goFront", sides->transform(), -45));
        indicator->mc_right = engine::Ref<engine::MeshCollider>(makeSide("goRight", sides->transform(), 45));
        indicator->mc_back = engine::Ref<engine::MeshCollider>(makeSide("goBack", sides->transform(), 135));
        indicator->mc_left = engine::Ref<engine::MeshCollider>(makeSide("goLeft", sides->transform(), -135));
        auto* front = engine::GameObject::create("FrontSideFx", go->transform());
        auto* back = engine::GameObject::create("BackSideFx", go->transform());
        indicator->frontSideFxParent = engine::Ref<engine::GameObject>(front);
        indicator->backSideFxParent = engine::Ref<engine::GameObject>(back);
        // All six tails hang under the front group, so switching that group off hides them
        // together.
        indicator->multiElementTail = engine::Ref<FXLManager>(makeTail("MultiElementTail", front->transform()));
        indicator->fireElementTail = engine::Ref<FXLManager>(makeTail("FireElementTail", front->transform()));
        indicator->waterElementTail = engine::Ref<FXLManager>(makeTail("WaterElementTail", front->transform()));
        indicator->woodElementTail = engine::Ref<FXLManager>(makeTail("WoodElementTail", front->transform()));
        indicator->thunderElementTail = engine::Ref<FXLManager>(makeTail("ThunderElementTail", front->transform()));
        indicator->heartElementTail = engine::Ref<FXLManager>(makeTail("HeartElementTail", front->transform()));
        return go;
    });
}

std::shared_ptr<engine::PoolTemplate> BoardScene::tileTemplate() {
    return engine::PoolTemplate::fromFactory("Grid", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("Grid", parent);
        auto* grid = go->addComponent<Grid>();
        grid->gridBody = engine::Ref<engine::Transform>(engine::GameObject::create("Body", go->transform())->transform());
        // BoardTouch looks for this exact name and takes the Grid from the hit object's parent, so
        // the detector has to stay a direct child of the tile root.
        auto* hit = engine::GameObject::create("HitDetector", go->transform());
        auto* box = hit->addComponent<engine::BoxCollider>();
        // The tile stretches its touch target five times along z; the box makes it one
        // cell square and thin.
        box->size = {1.0f, 0.1f, 0.2f};
        grid->hitDetector = engine::Ref<engine::BoxCollider>(box);
        auto* mask = engine::GameObject::create("DiceMask", go->transform());
        grid->diceMask = engine::Ref<engine::Transform>(mask->transform());
        grid->textureSwitcher = engine::Ref<TileTextureSwitcher>(go->addComponent<TileTextureSwitcher>());
        return go;
    });
}

std::shared_ptr<engine::PoolTemplate> BoardScene::diceTemplate() {
    // Created on the first call and never deleted, so factories that run late can still read it.
    // Having static storage, it is used in the lambda below without a capture.
    static DiceMaterials* materials = new DiceMaterials();  // shared by every die of the run
    auto anchor = engine::PoolTemplate::fromFactory("Anchor", [](engine::Transform* parent) {
        return engine::GameObject::create("Anchor", parent);
    });
    auto landing = engine::PoolTemplate::fromFactory("FallAnim", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("FallAnim", parent);
        engine::GameObject::create("origin", go->transform());
        go->addComponent<engine::Animation>()->playAutomatically = false;
        return go;
    });
    auto chest = engine::PoolTemplate::fromFactory("ChestBox", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ChestBox", parent);
        go->addComponent<engine::MeshRenderer>();
        auto* anim = go->addComponent<engine::Animation>();
        anim->playAutomatically = false;
        anim->clip = engine::AnimationClip::create("open", 0.6f);
        anim->addClip(anim->clip, "open");
        return go;
    });
    // The helper templates are captured as shared_ptr copies, which keeps them alive as long as
    // this factory; its dice share the same three.
    return engine::PoolTemplate::fromFactory("Dice", [anchor, landing, chest](engine::Transform* parent) {
        const DiceMaterials& m = *materials;
        auto* go = engine::GameObject::create("Dice", parent);
        go->addComponent<engine::MeshRenderer>()->setMaterials(std::vector<engine::MaterialPtr>(6));
        auto* d = go->addComponent<Dice>();
        m.applyTo(*d);
        d->anchorTemplate = anchor;
        d->fallingAnimationTemplate = landing;
        d->fallingAnimationList = {engine::AnimationClip::create("land_a", 0.3f)};
        d->chestTemplate = chest;
        return go;
    });
}

void BoardScene::registerBoardEffects() {
    // Highlight, clearing and skill-change effects of the board, with short lengths.
    const std::pair<const char*, float> effects[] = {{"0196", 1.0f}, {"0028", 0.3f}, {"0029", 0.3f}, {"0069", 0.3f},
                                                     {"0070", 0.3f}, {"0112", 0.3f}, {"0220", 0.3f}, {"0221", 0.3f}};
    for (auto [digits, seconds] : effects) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy;
        // it is taken by value because the factory can run after the loop has ended.
        float length = seconds;
        engine::Templates::registerTemplate(std::string("Template_GFX_") + digits, [length](engine::GameObject* root) {
            auto* ps = root->addComponent<engine::ParticleSystem>();
            ps->duration = length;
            ps->playOnAwake = false;
            root->addComponent<FXLManager>();
        });
    }
}

engine::GameObject* BoardScene::makeGridBody(const IntRect& zone) {
    // The capital B keeps this name from matching the case-sensitive search for "body" in
    // BoardTouch::sidePoint.
    auto* go = engine::GameObject::create("Grid Body");
    auto* box = go->addComponent<engine::BoxCollider>();
    // The extra 2 adds one cell at both ends. For xMin 0 and width 5 the box is 7 wide and centred
    // on x = (5 - 1) / 2 = 2, so it spans -1.5 to 5.5, while the cells span -0.5 to 4.5.
    float w = static_cast<float>(zone.width + 2), h = static_cast<float>(zone.height + 2);
    box->size = {w, 0.1f, h};
    go->transform()->setPosition({zone.xMin + (zone.width - 1) * 0.5f, -0.6f, zone.zMin + (zone.height - 1) * 0.5f});
    return go;
}

engine::Camera* BoardScene::makeTopDownCamera(const IntRect& zone, float orthographicSize) {
    auto* go = engine::GameObject::create("Main Camera");
    go->setTag("MainCamera");
    go->transform()->setPosition({zone.xMin + (zone.width - 1) * 0.5f, 20.0f, zone.zMin + (zone.height - 1) * 0.5f});
    go->transform()->setEulerAngles({90, 0, 0});
    auto* camera = go->addComponent<engine::Camera>();
    camera->orthographic = true;
    // This is half the visible height in world units: 5 shows 10 cells from bottom to top.
    camera->orthographicSize = orthographicSize;
    return camera;
}

engine::Vector2 BoardScene::screenOfCell(engine::Camera* camera, float x, float z) {
    if (!camera) return {0, 0};
    engine::Vector3 s = camera->worldToScreenPoint({x, 0, z});
    return {s.x, s.y};
}

Value BoardScene::layoutJson(int side, const std::vector<IntVector2>& inactive) {
    Value j = Value::object();
    j["startX"] = 0;
    j["mapWidth"] = side;
    j["startY"] = 0;
    j["mapHeight"] = side;
    j["activezone"] = side;
    Value floor = Value::object();
    for (int x = 0; x < side; ++x) {
        Value row = Value::object();
        for (int z = 0; z < side; ++z) {
            bool off = false;
            // Listed cells stay in the floor and only get active 0; duplicates and cells outside
            // the square change nothing. With side 3 and inactive {1, 0}, floor["1"]["0"] is off
            // and the other eight cells are on.
            for (auto c : inactive) off = off || (c.x == x && c.z == z);
            row[std::to_string(z)] = {{"tileId", 175}, {"rotate", 90}, {"active", off ? 0 : 1}, {"decoId", 0}};
        }
        floor[std::to_string(x)] = row;
    }
    j["layer0Data"] = floor;
    j["layer0XYData"] = Value::array();
    j["layer0YZData"] = Value::array();
    return j;
}
