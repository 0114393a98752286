#pragma once
// What the staging node kinds (camera, move, flip, shoot, effect, animation and cut-in
// nodes) share: a copy that can keep itself alive while its tweens, effects and
// animations run; the readers of their content settings; and the presentation pace for
// tweens and skeletal animations (at the instant pace a tween completes at once and a
// track's current pass is run to its end at once, events and completion included).
#include <cstdint>
#include <memory>
#include <string>

#include "battle/cutscene/PCSBase.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/Tween.h"

class BattleUnit;

class PCSStagingNode : public PCSBase, public std::enable_shared_from_this<PCSStagingNode> {
public:
    // The unit whose graph this copy belongs to (the player's `_battleUnit`), or none.
    BattleUnit* attacker() const;

protected:
    PCSStagingNode() = default;
    PCSStagingNode(const PCSStagingNode& other)
        : PCSBase(other), std::enable_shared_from_this<PCSStagingNode>(), tweenFinished_(false) {}
    PCSStagingNode& operator=(const PCSStagingNode&) = default;

    // This copy as its owner holds it (none for a node no shared pointer owns).
    std::shared_ptr<PCSStagingNode> keepAlive() { return weak_from_this().lock(); }
    // Calls onFinished once when the tween completes or is killed (the copy is kept until
    // then) and hands the tween to the presentation pace.
    void finishWhenDone(const tween::TweenPtr& t);
    // A tween sequence holding `seconds` (display time), then onFinished.
    void finishAfter(float seconds);

private:
    bool tweenFinished_ = false;
};

namespace staging {

// Readers of optional settings: absent keeps the value, a wrong type is refused.
bool readInt(const Value& node, const char* key, int32_t& out, std::string& error);
bool readFloat(const Value& node, const char* key, float& out, std::string& error);
bool readBool(const Value& node, const char* key, bool& out, std::string& error);
bool readString(const Value& node, const char* key, std::string& out, std::string& error);
template <typename E>
bool readEnum(const Value& node, const char* key, E& out, int32_t lowest, int32_t highest, std::string& error) {
    int32_t v = static_cast<int32_t>(out);
    if (!readInt(node, key, v, error)) return false;
    if (v < lowest || v > highest) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<E>(v);
    return true;
}
// Two floats [x, y].
bool readPair(const Value& node, const char* key, float& x, float& y, std::string& error);

// An effect template named in content by its id ("GFX0065"), or none.
std::shared_ptr<engine::PoolTemplate> effectTemplate(const std::shared_ptr<engine::PoolTemplate>& given,
                                                     const std::string& fxId);

// At the instant pace, runs the current pass of track 0 to its end (its events and
// completion are raised now); at the normal pace nothing. A pass that ends another
// animation (a completion handler setting the next one) is run as well, up to a few.
void settleTrack(skeleton::SkeletonAnimation* model, int passes = 1);

}  // namespace staging
