#pragma once
// Skeletal model data: bones with their setup pose, slots with their colour, skins,
// events and animations with durations and timed events. Headless models carry no
// meshes or curves; what the game reads of them is here.
//
// Built in code or read from our own JSON form (fromJson):
//   {"name": "hero", "width": 120, "height": 200, "scale": 0.01,
//    "bones": [{"name": "root"}, {"name": "Ground", "parent": "root", "x": 0, "y": -3,
//               "rotation": 0, "scaleX": 1, "scaleY": 1, "length": 0}],
//    "slots": [{"name": "body", "bone": "root", "color": [1, 1, 1, 1], "attachment": "body"}],
//    "skins": [{"name": "default", "attachments": {"body": "body"}}],
//    "events": [{"name": "hit", "int": 0, "float": 0, "string": ""}],
//    "animations": [{"name": "attack", "duration": 1.2, "events": [{"time": 0.4, "name": "hit"}]}]}
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace engine {
struct SkeletonDataAsset;
}

namespace skeleton {

using Color = glm::vec4;

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // index of the parent bone, -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color color{1, 1, 1, 1};
    std::string attachment;
};

struct Skin {
    std::string name;
    std::map<std::string, std::string> attachments;  // slot name -> attachment name
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// An event as raised: its data and the values of this key.
struct Event {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<Event> events;  // in time order, duplicates kept
};

class SkeletonData {
public:
    std::string name;
    float width = 0, height = 0;
    float scale = 1;  // the scale the data asset was loaded with
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<EventData> events;
    std::vector<Animation> animations;

    // Builders; they keep indices and order consistent. addBone with an unknown parent
    // name makes a root (and logs).
    BoneData& addBone(const std::string& name, const std::string& parent = "", float x = 0, float y = 0);
    SlotData& addSlot(const std::string& name, const std::string& bone, Color color = {1, 1, 1, 1});
    // Events are sorted by time.
    Animation& addAnimation(const std::string& name, float duration, std::vector<Event> events = {});

    const BoneData* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    bool hasAnimation(const std::string& name) const { return findAnimation(name) != nullptr; }
    const EventData* findEvent(const std::string& name) const;

    // None, with a logged error naming the problem, for a malformed model.
    static std::shared_ptr<SkeletonData> fromJson(const Value& json);
    static std::shared_ptr<SkeletonData> fromText(const std::string& text);
    // From a model loaded out of an asset bundle. A bone whose parent index does not
    // come before it becomes a root (logged).
    static std::shared_ptr<SkeletonData> fromAsset(const engine::SkeletonDataAsset& asset);
};

using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

}  // namespace skeleton
