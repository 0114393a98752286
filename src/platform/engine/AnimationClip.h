/*
 * Stores the play settings of one clip as plain public fields, built directly or as a shared
 * object through the factory function.
 */
#pragma once
// A recorded animation clip: a name and a length in seconds.
#include <memory>
#include <string>

namespace engine {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

class AnimationClip {
public:
    // A length that is negative or NaN fails the comparison and becomes 0: -2 gives 0, 1.5 stays
    // 1.5.
    AnimationClip(std::string name, float length, WrapMode wrap = WrapMode::Default)
        : name(std::move(name)), length(length > 0 ? length : 0), wrapMode(wrap) {}
    static std::shared_ptr<AnimationClip> create(const std::string& name, float length,
                                                 WrapMode wrap = WrapMode::Default) {
        return std::make_shared<AnimationClip>(name, length, wrap);
    }
    std::string name;
    float length;
    WrapMode wrapMode;
    bool legacy = true;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace engine
