/*
 * Builds the bones and slots of one model from shared data and poses them. The owning vectors keep
 * the objects at fixed addresses, while the plain pointer lists serve lookups and links. Bones are
 * made in data order, which makeWorld relies on to reach a parent before its children. Resetting
 * the pose or changing the skin keeps the same objects.
 */
#include "platform/skeleton/Skeleton.h"

#include "platform/engine/Log.h"

namespace skeleton {

Skeleton::Skeleton(SkeletonDataPtr data) : data_(data ? std::move(data) : std::make_shared<SkeletonData>()) {
    for (const auto& bd : data_->bones) {
        // Only bones already built can be parents, so an index of -1, its own or a later one makes
        // a root.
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
    // Slots the skin does not name keep their attachment.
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
    // The skin goes on after the reset, so its attachments win.
    for (Slot* s : slotList_) s->setToSetupPose();
    if (!skin_.empty())
        if (const Skin* skin = data_->findSkin(skin_))
            for (auto& [slot, att] : skin->attachments)
                if (Slot* s = findSlot(slot)) s->attachment = att;
}

void Skeleton::makeWorld() {
    // Read before the bones are made, so a write counted meanwhile makes the next update run
    // again.
    worldAt_ = poseWrites.load(std::memory_order_relaxed);
    for (Bone* b : boneList_) b->updateWorld(x, y, scaleX, scaleY);
}

}  // namespace skeleton
