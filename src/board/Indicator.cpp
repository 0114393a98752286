/*
 * Keeps the board cursor's position, effects and side colliders in step with the cell it is on and
 * the die it holds. init has to run before the other calls, because it fills the lookup maps and
 * scale vectors they read. After that show and move place the cursor and hide ends its use, while
 * catchedDice stores the die that the element tails are chosen from. Side and tail references may
 * be empty, and each is tested before use.
 */
#include "board/Indicator.h"

#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"

using QuorvelBrevint::Direction;

std::shared_ptr<engine::Mesh> Indicator::buildMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "IndicatorSide";
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // The order 0, 2, 1 makes the face point up: the edge along z crossed with the edge along x
    // gives +y, which matches the normals.
    mesh->triangles = {0, 2, 1};
    mesh->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    return mesh;
}

void Indicator::init() {
    _meshColliderDict.clear();
    _meshColliderDict[Direction::front] = mc_front;
    _meshColliderDict[Direction::back] = mc_back;
    _meshColliderDict[Direction::left] = mc_left;
    _meshColliderDict[Direction::right] = mc_right;
    for (auto& [side, collider] : _meshColliderDict) {
        (void)side;
        if (collider) collider->setSharedMesh(buildMesh());
    }

    _indicatorTailDLookUp.clear();
    _indicatorTailDLookUp[Element::Type::Other] = multiElementTail;
    _indicatorTailDLookUp[Element::Type::Fire] = fireElementTail;
    _indicatorTailDLookUp[Element::Type::Water] = waterElementTail;
    _indicatorTailDLookUp[Element::Type::Wood] = woodElementTail;
    _indicatorTailDLookUp[Element::Type::Thunder] = thunderElementTail;
    _indicatorTailDLookUp[Element::Type::Heart] = heartElementTail;

    catchingDice = engine::Ref<Dice>();
    // Copies the settings now, so a later change of QB_Setting has no effect on this cursor until
    // init runs again.
    _meshSmallerVector = engine::Vector3(1) * QB_Setting::meshSmaller;
    _meshBiggerVector = engine::Vector3(1) * QB_Setting::meshBigger;
    _meshBiggestVector = engine::Vector3(1) * QB_Setting::meshBiggest;
    if (movementDetector)
        movementDetector->transform()->setLocalPosition({0, QB_Setting::touchAlignment - 0.5f, 0});
    setRenderer(false);
    if (movementDetector) movementDetector->setActive(false);
}

engine::MeshCollider* Indicator::sideCollider(Side side) const {
    auto it = _meshColliderDict.find(side);
    return it == _meshColliderDict.end() ? nullptr : it->second.get();
}

void Indicator::place() { transform()->setPosition({static_cast<float>(coordinate.x), 0, static_cast<float>(coordinate.z)}); }

void Indicator::show(int x, int z) {
    coordinate = IntVector2(x, z);
    place();
    setRenderer(true);
    if (movementDetector) movementDetector->setActive(true);
    updateIndicatorTail();
    resetBodyMeshSize();
}

void Indicator::hide() {
    DebugHelper::Log("indicator hide");
    setRenderer(false);
    if (movementDetector) movementDetector->setActive(false);
    catchingDice = engine::Ref<Dice>();
}

void Indicator::setRenderer(bool enable) {
    if (frontSideFxParent) frontSideFxParent->setActive(enable);
    if (backSideFxParent) backSideFxParent->setActive(!catchingDice);
}

// The step is not checked against the board's zone here; a caller has to do that first, as
// InputController::moveIndicator does.
void Indicator::move(Direction dir, const SurroundingMap* surrounding) {
    coordinate = coordinate + dir.dirVector();
    place();
    setRenderer(true);
    if (movementDetector) movementDetector->setActive(true);
    changeBodyMeshSize(dir, surrounding);
}

// The die is stored first because setRenderer and updateIndicatorTail both read catchingDice.
void Indicator::catchedDice(Dice* dice) {
    catchingDice = engine::Ref<Dice>(dice);
    setRenderer(true);
    updateIndicatorTail();
}

// All tails stop emitting first, so none stays lit from a die caught earlier. A die with several
// elements and a Fire front then lights two tails, the multi-element one and Fire.
void Indicator::updateIndicatorTail() {
    Dice* dice = catchingDice.get();
    for (auto& [type, tail] : _indicatorTailDLookUp) {
        (void)type;
        if (!tail) continue;
        tail->gameObject()->setActive(dice != nullptr);
        if (dice) tail->setEmissionEnabled(false);
    }
    if (!dice) return;
    auto emit = [&](Element::Type type) {
        auto it = _indicatorTailDLookUp.find(type);
        if (it != _indicatorTailDLookUp.end() && it->second) it->second->setEmissionEnabled(true);
    };
    if (dice->getNumOfElementOfDice() > 1) emit(Element::Type::Other);
    if (dice->facesElement) {
        auto front = dice->facesElement->find(Dice::FaceName::Front);
        // Only the five face elements have tails; a chest front lights none.
        if (front != dice->facesElement->end() && front->second.type() != Element::Type::Other &&
            front->second.type() != Element::Type::Chest)
            emit(front->second.type());
    }
}

void Indicator::resetBodyMeshSize() {
    for (auto& [side, collider] : _meshColliderDict) {
        (void)side;
        if (collider) collider->transform()->setLocalScale(_meshSmallerVector);
    }
}

void Indicator::changeBodyMeshSize(Direction dir, const SurroundingMap* surrounding) {
    resetBodyMeshSize();
    // Only a turn grows a side: the first step has no earlier direction, and going straight on or
    // reversing is excluded. Right followed by front grows left, to 0.8 + 0.2 = 1.0 when the small
    // scale is 0.8.
    if (_lastDir.side() != 0 && dir != _lastDir && dir != -_lastDir) {
        if (auto* grown = sideCollider((-_lastDir).side()))
            grown->transform()->setLocalScale(_meshSmallerVector + engine::Vector3(0.2f));
    }
    // Updated only after the comparison above, which needs the previous step.
    _lastDir = dir;
    // Runs last, so the size for a neighbouring die replaces the growth after a turn.
    if (surrounding) {
        for (auto& [side, occupied] : *surrounding) {
            if (!occupied) continue;
            auto* collider = sideCollider(side);
            if (!collider) continue;
            bool frontOrLeft = side == Direction::front || side == Direction::left;
            collider->transform()->setLocalScale(frontOrLeft ? _meshBiggestVector : _meshBiggerVector);
        }
    }
}
