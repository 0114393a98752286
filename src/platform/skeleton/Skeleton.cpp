#include "platform/skeleton/Skeleton.h"

#include <cmath>

#include "platform/engine/Log.h"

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

float Bone::worldRotation() const { return std::atan2(c_, a_) / kDegToRad; }

glm::vec2 Bone::localToWorld(glm::vec2 l) const { return {a_ * l.x + b_ * l.y + worldX_, c_ * l.x + d_ * l.y + worldY_}; }

glm::vec2 Bone::worldToLocal(glm::vec2 w) const {
    float det = a_ * d_ - b_ * c_;
    if (std::abs(det) < 1e-12f) return {0, 0};
    float dx = w.x - worldX_, dy = w.y - worldY_;
    return {(dx * d_ - dy * b_) / det, (dy * a_ - dx * c_) / det};
}

Skeleton::Skeleton(SkeletonDataPtr data) : data_(data ? std::move(data) : std::make_shared<SkeletonData>()) {
    for (const auto& bd : data_->bones) {
        Bone* parent = bd.parent >= 0 && bd.parent < static_cast<int>(boneList_.size()) ? boneList_[bd.parent] : nullptr;
        bonesOwned_.push_back(std::make_unique<Bone>(bd, parent));
        boneList_.push_back(bonesOwned_.back().get());
    }
    for (const auto& sd : data_->slots) {
        Bone* bone = sd.bone >= 0 && sd.bone < static_cast<int>(boneList_.size()) ? boneList_[sd.bone] : nullptr;
        slotsOwned_.push_back(std::make_unique<Slot>(sd, bone));
        slotList_.push_back(slotsOwned_.back().get());
    }
    if (!data_->skins.empty()) setSkin(data_->skins.front().name);
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& n) const {
    for (Bone* b : boneList_)
        if (b->name() == n) return b;
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& n) const {
    for (Slot* s : slotList_)
        if (s->name() == n) return s;
    return nullptr;
}

bool Skeleton::setSkin(const std::string& n) {
    const Skin* skin = data_->findSkin(n);
    if (!skin) {
        engine::Log::error("Skeleton '" + data_->name + "': skin '" + n + "' not found");
        return false;
    }
    skin_ = n;
    for (auto& [slot, att] : skin->attachments)
        if (Slot* s = findSlot(slot)) s->attachment = att;
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone* b : boneList_) b->setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot* s : slotList_) s->setToSetupPose();
    if (!skin_.empty())
        if (const Skin* skin = data_->findSkin(skin_))
            for (auto& [slot, att] : skin->attachments)
                if (Slot* s = findSlot(slot)) s->attachment = att;
}

void Skeleton::updateWorldTransform() {
    for (Bone* b : boneList_) b->updateWorld(x, y, scaleX, scaleY);
}

}  // namespace skeleton
