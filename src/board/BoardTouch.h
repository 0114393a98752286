#pragma once
// Where a finger touches what the board reads, found from the board's own objects rather
// than by casting over the whole screen: a cell's touch target ("HitDetector") or a cursor
// side is projected through the main camera, and the point is confirmed with one ray cast
// of the kind the board input makes (it reads every hit of its ray). For players that drive
// the board with injected touches, such as the client's autoplay.
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "foundation/Direction.h"
#include "platform/engine/Collider.h"

class Indicator;

class BoardTouch {
public:
    using HitTest = std::function<bool(const std::vector<engine::RaycastHit>&)>;
    // Cells by coordinate (x, z), each with the screen point where a touch reads it.
    using CellPoints = std::map<std::pair<int, int>, engine::Vector2>;

    // A point on the screen where the ray through the collider passes the test: the
    // projection of the collider's centre, else the first of a few points inside its screen
    // rectangle, nearest the middle first. False when none passes, when the collider is off
    // or there is no main camera.
    static bool pointOf(const engine::Collider* collider, const HitTest& test, engine::Vector2& out);

    // Every cell whose touch target is on the screen and not under another cell's: the
    // first touch target a ray there meets is its own (or another tile's of its coordinate).
    static CellPoints touchableCells();

    // A point on the cursor's side toward dir that the board reads as that one step: on the
    // side, not on the cursor's body (which holds steps back) and on no other side (which
    // would be a second step).
    static bool sidePoint(const Indicator& cursor, QuorvelBrevint::Direction dir, engine::Vector2& out);
};
