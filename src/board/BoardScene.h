#pragma once
// The board's scene content that the battle scene would carry: the cursor template with
// its four triangle side colliders, a centre "body" collider that holds steps back while
// the finger rests on the cursor, the movement detector and the effect groups; the tile
// template with its "HitDetector"; the board's "Grid Body" collider; and a top-down main
// camera, so that a screen position maps to a cell. Used by the board demo of the client
// and by the board's tests.
//
// Geometry: cells are one world unit; a tile's touch target is a 1 x 1 square on the
// floor. A side triangle's right angle sits on the cursor's centre and the triangle is
// turned so that it opens towards its side. The triangles hang under a holder scaled
// 0.55, so at the small size (0.8) one reaches 0.31 from the centre and at the biggest
// (1.2) 0.47: a finger that made the cursor step, now 0.69 or more from the new centre,
// never reaches back into the side it came from. The body covers the centre 0.15 each
// way; a finger 0.15 to 0.3 past the centre towards a side steps the cursor that way.
#include <memory>
#include <string>

#include "board/Dice.h"
#include "foundation/IntRect.h"
#include "foundation/Value.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"

class BoardScene {
public:
    static constexpr float c_bodyHalfSize = 0.15f;
    static constexpr float c_sideScale = 0.55f;

    // The cursor: Indicator with movementDetector (body + goFront/goBack/goLeft/goRight),
    // the two effect groups and six tail effects.
    static std::shared_ptr<engine::PoolTemplate> indicatorTemplate();
    // A floor tile: Grid with its body, "HitDetector", dice mask and texture switcher.
    static std::shared_ptr<engine::PoolTemplate> tileTemplate();
    // A die with its six-slot renderer, shared materials and helper templates.
    static std::shared_ptr<engine::PoolTemplate> diceTemplate();
    // Effect templates the board plays ("Template_GFX_<digits>"), each with a length.
    static void registerBoardEffects();

    // The board body under the active zone (and one cell around it), named "Grid Body".
    static engine::GameObject* makeGridBody(const IntRect& zone);
    // An orthographic camera tagged "MainCamera", 20 units above the zone's centre,
    // looking straight down (screen up is +z).
    static engine::Camera* makeTopDownCamera(const IntRect& zone, float orthographicSize = 5.0f);
    // The screen point of a world point on the floor, with an offset in cells.
    static engine::Vector2 screenOfCell(engine::Camera* camera, float x, float z);

    // A square layout of side cells (0..side-1) with the listed cells inactive.
    static Value layoutJson(int side, const std::vector<IntVector2>& inactive = {});
};
