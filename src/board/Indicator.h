#pragma once
// The board cursor: shows which cell the finger (or the auto player) is on, holds the
// die it caught, and carries four triangle side colliders that the finger's ray crosses
// to step the cursor one cell in that direction. The side colliders are resized after
// every step: small by default, one grown after a turn, and big towards neighbouring dice.
#include <map>
#include <memory>

#include "battle/cutscene/FXLManager.h"
#include "board/Dice.h"
#include "board/Element.h"
#include "foundation/Direction.h"
#include "foundation/IntVector2.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshCollider.h"

class Indicator : public engine::MonoBehaviour {
public:
    using Side = QuorvelBrevint::Direction::Side;
    // Side -> a die stands on the neighbouring cell there.
    using SurroundingMap = std::map<Side, bool>;

    // --- set on the template ---
    engine::Ref<engine::GameObject> movementDetector;
    engine::Ref<engine::GameObject> frontSideFxParent;
    engine::Ref<engine::GameObject> backSideFxParent;
    engine::Ref<engine::MeshCollider> mc_front, mc_back, mc_left, mc_right;
    engine::Ref<FXLManager> multiElementTail, fireElementTail, waterElementTail, woodElementTail, thunderElementTail,
        heartElementTail;

    // --- state ---
    engine::Ref<Dice> catchingDice;
    IntVector2 coordinate;

    virtual void init();
    virtual void show(int x, int z);
    void show(IntVector2 cell) { show(cell.x, cell.z); }
    virtual void hide();
    // Steps one cell. surrounding may be null (the auto player passes none).
    virtual void move(QuorvelBrevint::Direction dir, const SurroundingMap* surrounding);
    virtual void catchedDice(Dice* dice);

    // The triangle every side collider is built from: (0,0,0), (1,0,0), (0,0,1), facing up.
    static std::shared_ptr<engine::Mesh> buildMesh();

    engine::MeshCollider* sideCollider(Side side) const;
    QuorvelBrevint::Direction lastDir() const { return _lastDir; }

protected:
    void setRenderer(bool enable);
    void updateIndicatorTail();
    void resetBodyMeshSize();
    void changeBodyMeshSize(QuorvelBrevint::Direction dir, const SurroundingMap* surrounding);
    void place();

    std::map<Side, engine::Ref<engine::MeshCollider>> _meshColliderDict;
    QuorvelBrevint::Direction _lastDir;
    engine::Vector3 _meshSmallerVector{0.8f, 0.8f, 0.8f};
    engine::Vector3 _meshBiggerVector{1.2f, 1.2f, 1.2f};
    engine::Vector3 _meshBiggestVector{1.2f, 1.2f, 1.2f};
    // Element of the caught die's front face -> its tail (Other: the multi-element tail).
    std::map<Element::Type, engine::Ref<FXLManager>> _indicatorTailDLookUp;
};
