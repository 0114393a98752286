#pragma once
// A slot of a skeleton instance: the bone it hangs on, its colour and attachment.
#include <string>

#include "platform/skeleton/Bone.h"

namespace skeleton {

class Slot {
public:
    Slot(const SlotData& data, Bone* bone) : data_(&data), bone_(bone) { setToSetupPose(); }
    const SlotData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    Bone* bone() const { return bone_; }
    Color color{1, 1, 1, 1};
    std::string attachment;
    void setToSetupPose() {
        color = data_->color;
        attachment = data_->attachment;
    }

private:
    const SlotData* data_;
    Bone* bone_;
};

}  // namespace skeleton
