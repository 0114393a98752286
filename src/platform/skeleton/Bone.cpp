/*
 * Turns each bone's local pose into a world matrix (a_, b_, c_, d_) and origin, and answers
 * rotation and point queries from them. A root takes the skeleton's placement directly; a child
 * goes through its parent's matrix, so the parent must be made first. The inputs of the last
 * computation are kept, and a bone whose inputs match and whose parent did not move skips the
 * work.
 */
#include "platform/skeleton/Bone.h"

#include <cmath>
#include <cstring>

namespace skeleton {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

void Bone::updateWorld(float skelX, float skelY, float skelScaleX, float skelScaleY) {
    const float in[9] = {x, y, rotation, scaleX, scaleY, skelX, skelY, skelScaleX, skelScaleY};
    // Parents come before their children in a skeleton's update, so the parent's flag is this pass's.
    if (worldMade_ && !(parent_ && parent_->worldMoved_) && std::memcmp(in, madeFrom_, sizeof in) == 0) {
        // With the flag cleared, the bone's children may skip too.
        worldMoved_ = false;
        return;
    }
    std::memcpy(madeFrom_, in, sizeof in);
    worldMade_ = true;
    worldMoved_ = true;
    float r = rotation * kDegToRad;
    float la = std::cos(r) * scaleX, lb = -std::sin(r) * scaleY;
    float lc = std::sin(r) * scaleX, ld = std::cos(r) * scaleY;
    if (!parent_) {
        a_ = la * skelScaleX;
        b_ = lb * skelScaleX;
        c_ = lc * skelScaleY;
        d_ = ld * skelScaleY;
        worldX_ = x * skelScaleX + skelX;
        worldY_ = y * skelScaleY + skelY;
        return;
    }
    const Bone& p = *parent_;
    worldX_ = p.a_ * x + p.b_ * y + p.worldX_;
    worldY_ = p.c_ * x + p.d_ * y + p.worldY_;
    a_ = p.a_ * la + p.b_ * lc;
    b_ = p.a_ * lb + p.b_ * ld;
    c_ = p.c_ * la + p.d_ * lc;
    d_ = p.c_ * lb + p.d_ * ld;
}

// The direction of the transformed x axis: a_ = 0 and c_ = 1 give 90 degrees.
float Bone::worldRotation() const { return std::atan2(c_, a_) / kDegToRad; }

glm::vec2 Bone::localToWorld(glm::vec2 l) const { return {a_ * l.x + b_ * l.y + worldX_, c_ * l.x + d_ * l.y + worldY_}; }

glm::vec2 Bone::worldToLocal(glm::vec2 w) const {
    float det = a_ * d_ - b_ * c_;
    // A matrix flattened by a zero scale has no inverse; the answer is then the origin.
    if (std::abs(det) < 1e-12f) return {0, 0};
    float dx = w.x - worldX_, dy = w.y - worldY_;
    return {(dx * d_ - dy * b_) / det, (dy * a_ - dx * c_) / det};
}

}  // namespace skeleton
