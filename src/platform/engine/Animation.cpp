/*
 * Keeps the clock of one playing clip per Animation and moves no objects. play sets the clip and,
 * if it will end, enters the component in a shared list; update adds the frame's time and stops
 * the clip at its end. The engine reads the same list through secondsToNextEnd to learn when the
 * next end is due.
 */
#include "platform/engine/Animation.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {

// The animations playing a clip that ends. Their ends are the engine's deadlines, so a run
// from deadline to deadline has a frame at each end (a routine waiting for one sees it).
std::vector<Animation*>& ending() {
    // Holds plain pointers that own nothing, so each component must leave the list before it is
    // destroyed.
    static std::vector<Animation*> list;
    return list;
}

// The first call registers the engine's time source, once for all components. Turning an entry on
// or off twice does no harm, as the list is searched first.
void listEnding(Animation* a, bool on) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Engine::TimeSource source;
        source.idleSeconds = [] { return Animation::secondsToNextEnd(); };
        Engine::addTimeSource(std::move(source));
    }
    auto& list = ending();
    auto it = std::find(list.begin(), list.end(), a);
    if (on && it == list.end()) list.push_back(a);
    if (!on && it != list.end()) list.erase(it);
}

}  // namespace

// Without this secondsToNextEnd would read a destroyed component.
Animation::~Animation() { listEnding(this, false); }

double Animation::secondsToNextEnd() {
    const float scale = Time::timeScale();
    double best = std::numeric_limits<double>::infinity();
    // With game time standing still no end is ever reached. The form of the test also catches NaN,
    // and it keeps the division below from dividing by 0.
    if (!(scale > 0)) return best;
    for (const Animation* a : ending()) {
        if (!a->playingClip_ || a->playing_.empty()) continue;
        // The whole length, past the update's tolerance: the frame that ends here stops it.
        const double left = std::max(0.0, static_cast<double>(a->playingClip_->length) - a->time_);
        // Game time becomes unscaled time: a 2 second clip at 0.5 with a scale of 0.5 has 1.5 /
        // 0.5 = 3 seconds left.
        best = std::min(best, left / scale);
    }
    return best;
}

void Animation::addClip(const AnimationClipPtr& c, const std::string& name) {
    if (!c) {
        Log::warning("Animation: addClip of a null clip as '" + name + "' ignored");
        return;
    }
    for (auto& n : clips_)
        if (n.name == name) {
            // Only the named entry changes. A run in progress holds its own pointer and goes on
            // with the old clip.
            n.clip = c;
            return;
        }
    clips_.push_back({name, c});
}

void Animation::removeClip(const std::string& name) {
    if (playing_ == name) stop();
    clips_.erase(std::remove_if(clips_.begin(), clips_.end(), [&](const Named& n) { return n.name == name; }),
                 clips_.end());
}

AnimationClipPtr Animation::getClip(const std::string& name) const {
    for (auto& n : clips_)
        if (n.name == name) return n.clip;
    return nullptr;
}

// The component's mode wins unless it is Default. If the clip's is Default too, play and update
// treat it like Once.
WrapMode Animation::effectiveWrap(const AnimationClip& c) const {
    return wrapMode != WrapMode::Default ? wrapMode : c.wrapMode;
}

bool Animation::play() {
    if (!clip) return false;
    // Looks for the clip itself, not its name: a default clip added as "idle" plays as "idle".
    for (auto& n : clips_)
        if (n.clip == clip) return play(n.name);
    // The default clip is playable under its own name even when never added.
    addClip(clip, clip->name);
    return play(clip->name);
}

bool Animation::play(const std::string& name) {
    AnimationClipPtr c = getClip(name);
    if (!c) {
        Log::warning("Animation: no clip named '" + name + "'");
        return false;
    }
    playing_ = name;
    playingClip_ = c;
    time_ = 0;
    history_.push_back(name);
    const WrapMode w = effectiveWrap(*c);
    // The false case matters too: a looping clip started over one that ends must take the
    // component off the list.
    listEnding(this, w == WrapMode::Once || w == WrapMode::Default);
    return true;
}

bool Animation::crossFade(const std::string& name, float fadeLength) {
    if (!play(name)) return false;
    crossFades_.push_back({name, fadeLength > 0 ? fadeLength : 0.0f});
    return true;
}

void Animation::stop() {
    listEnding(this, false);
    playing_.clear();
    playingClip_.reset();
    time_ = 0;
}

void Animation::stop(const std::string& name) {
    if (playing_ == name) stop();
}

void Animation::onEnable() {
    if (playAutomatically && clip) play();
}

// stop sets the time to 0, so enabling again starts the default clip from its beginning instead of
// resuming.
void Animation::onDisable() { stop(); }

void Animation::update() {
    if (playing_.empty() || !playingClip_) return;
    time_ += Time::deltaTime();
    WrapMode w = effectiveWrap(*playingClip_);
    bool once = w == WrapMode::Once || w == WrapMode::Default;
    // Added frame times can fall a hair short of the length; without the tolerance the clip would
    // run one frame too long.
    if (once && time_ + 1e-5f >= playingClip_->length) stop();  // float frame deltas
}

}  // namespace engine
