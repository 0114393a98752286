/*
 * Gives staging nodes a common way to end with a tween, and gives their settings and skeletal
 * animations shared helpers. A node hands over its tween, or a plain wait, and onFinished follows
 * when that ends. The setting readers return false with a message on a bad value and leave the
 * target untouched. settleTrack brings skeletal tracks in line with the instant pace.
 */
#include "battle/cutscene/PCSStagingNode.h"

#include <cmath>
#include <limits>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/PCSController.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/PresentationPace.h"
#include "platform/tween/Sequence.h"

BattleUnit* PCSStagingNode::attacker() const { return pcsController ? pcsController->battleUnit() : nullptr; }

// A missing tween counts as already done.
void PCSStagingNode::finishWhenDone(const tween::TweenPtr& t) {
    if (!t) {
        onFinished();
        return;
    }
    std::shared_ptr<PCSStagingNode> keep = keepAlive();
    PCSStagingNode* self = this;
    // Completion and kill may both be reported for one tween; tweenFinished_ lets only the first
    // through. The captured shared pointer keeps the node alive until the tween drops its
    // handlers.
    auto finish = [keep, self] {
        if (self->tweenFinished_) return;
        self->tweenFinished_ = true;
        self->onFinished();
    };
    t->onComplete(finish);
    // A tween another node kills (a later move of the same unit) still ends this node,
    // so that its branch goes on.
    t->onKill(finish);
    // Must come after the handlers are attached: at the instant pace the tween completes right
    // here.
    PresentationPace::play(t);
}

void PCSStagingNode::finishAfter(float seconds) {
    auto s = tween::Sequence::create();
    s->appendInterval(PresentationPace::seconds(seconds));
    finishWhenDone(s);
}

namespace staging {

// The type is tested before the value is fetched. 3.0 is refused as not an integer, and 2147483648
// as one above the 32-bit range.
bool readInt(const Value& node, const char* key, int32_t& out, std::string& error) {
    if (!node.contains(key)) return true;
    const Value& v = node[key];
    if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        error = std::string("\"") + key + "\" is not a 32-bit integer";
        return false;
    }
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

// Whole numbers are accepted too: 2 is read as 2.0.
bool readFloat(const Value& node, const char* key, float& out, std::string& error) {
    if (!node.contains(key)) return true;
    const Value& v = node[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        error = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = v.get<float>();
    return true;
}

// Numbers don't count as booleans, so 0 and 1 are refused.
bool readBool(const Value& node, const char* key, bool& out, std::string& error) {
    if (!node.contains(key)) return true;
    if (!node[key].is_boolean()) {
        error = std::string("\"") + key + "\" is not a boolean";
        return false;
    }
    out = node[key].get<bool>();
    return true;
}

bool readString(const Value& node, const char* key, std::string& out, std::string& error) {
    if (!node.contains(key)) return true;
    if (!node[key].is_string()) {
        error = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = node[key].get<std::string>();
    return true;
}

// Both elements are checked before either is stored, so x and y change together or not at all; [1,
// 2, 3] is refused.
bool readPair(const Value& node, const char* key, float& x, float& y, std::string& error) {
    if (!node.contains(key)) return true;
    const Value& v = node[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        error = std::string("\"") + key + "\" is not a pair of numbers";
        return false;
    }
    x = v[0].get<float>();
    y = v[1].get<float>();
    return true;
}

std::shared_ptr<engine::PoolTemplate> effectTemplate(const std::shared_ptr<engine::PoolTemplate>& given,
                                                     const std::string& fxId) {
    // A template given directly wins over the id; with neither, the result is null.
    if (given || fxId.empty()) return given;
    return FXLManager::templateOf(fxId);
}

void settleTrack(skeleton::SkeletonAnimation* model, int passes) {
    if (!PresentationPace::instant() || !model || !model->valid()) return;
    for (int i = 0; i < passes; ++i) {
        skeleton::TrackEntryPtr e = model->state().getCurrent(0);
        // A finished animation that does not loop is left alone, so its completion is not raised
        // again.
        if (!e || e->isEmptyAnimation() || (!e->loop && e->isComplete())) return;
        const double length = e->animationDuration();
        // Track time runs on across loops, so the end of the pass is measured from the first one:
        // length 0.5, two loops done and track time 1.2 give an end at 1.5 and a rest of 0.3.
        const double pass = length * (e->completedLoops() + 1);
        const double rest = pass - e->trackTime();
        const int before = e->completedLoops();
        // This update can raise a completion handler that puts another animation on the track; the
        // next pass then fetches and runs that one.
        model->state().update(rest > 0 ? rest : 0);
        // A pass that did not end (a zero-length animation the runtime does not complete)
        // is left as it is.
        if (e->completedLoops() == before && model->state().getCurrent(0) == e) return;
    }
}

}  // namespace staging
