#include "board/Falling_DiceState.h"

#include <exception>
#include <string>
#include <vector>

#include "board/BoardObjects.h"
#include "board/Dice.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/Shortcuts.h"

namespace {

// Made once: every die that lands names them.
const std::string& landingSound() {
    static const std::string key = "#sfx_041";
    return key;
}
const std::string& originName() {
    static const std::string name = "origin";
    return name;
}

// A landing clip still playing after its first frame. One routine looks at all of them
// each frame, where each die's own routine looked before: a board's worth of dice lands
// together, and a routine per die resumed every frame only to find its clip playing.
struct Landing {
    engine::Ref<Dice> dice;
    engine::Ref<engine::Transform> anim;
    engine::Ref<engine::Animation> animation;
    int64_t since = 0;  // the frame it was handed over in: looked at from the next one
};
std::vector<Landing>& landings() {
    static std::vector<Landing> list;
    return list;
}
// Dice routines that have not had their first look yet: the shared routine waits for them.
int& firstLooks() {
    static int n = 0;
    return n;
}
engine::RoutineHandle& watcher() {
    static engine::RoutineHandle h;
    return h;
}

// The clip is over: the die goes back from the animation's origin to its cell.
void landed(Dice* dice, engine::Transform* animObj) {
    engine::Transform* t = dice->transform();
    if (animObj) {
        t->setParent(animObj->parent(), true);
        t->setPosition(animObj->position());
        BoardObjects::despawn(BoardObjects::InGame, animObj);
    }
    if (dice->_onFallDone) dice->_onFallDone(dice);
}

engine::Routine watchLandings() {
    for (;;) {
        co_await engine::NextFrame{};
        const int64_t frame = engine::Time::frameCount();
        // Walked in place, in the order the dice handed them over; the ones still playing
        // close up at the front.
        auto& list = landings();
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            Dice* d = list[i].dice.get();
            // A die put away meanwhile: its own routine would have been stopped with it.
            if (!d || !d->gameObject()->activeInHierarchy()) continue;
            if (list[i].since >= frame || (list[i].animation && list[i].animation->isPlaying())) {
                if (kept != i) list[kept] = std::move(list[i]);
                ++kept;
                continue;
            }
            engine::Transform* anim = list[i].anim.get();
            try {
                landed(d, anim);
            } catch (const std::exception& e) {
                // As a die's own routine would have ended: logged, the others go on.
                engine::Log::exception("Exception in routine on '" + d->name() + "': " + e.what());
            }
        }
        list.resize(kept);
        if (list.empty() && firstLooks() == 0) co_return;
    }
}

engine::Routine landing(engine::Ref<Dice> dice) {
    // Counted until the first look, however the routine ends.
    struct FirstLook {
        bool open = true;
        FirstLook() { ++firstLooks(); }
        void close() {
            if (open) --firstLooks();
            open = false;
        }
        ~FirstLook() { close(); }
    } firstLook;
    engine::Transform* t = dice->transform();
    engine::Transform* parent = t->parent();
    engine::Transform* animObj = dice->fallingAnimationList.empty()
                                     ? nullptr
                                     : BoardObjects::spawn(BoardObjects::InGame, dice->fallingAnimationTemplate, parent);
    engine::Transform* origin = animObj ? animObj->find(originName()) : nullptr;
    BoardObjects::playWithVaryPitch(landingSound(), 0.9f, 1.1f);
    if (origin) {
        engine::Ref<engine::Transform> animRef(animObj);
        t->setParent(origin, true);
        animObj->setPosition(t->position());
        t->setLocalPosition({0, 0, 0});
        auto* anim = animObj->gameObject()->getOrAddComponent<engine::Animation>();
        anim->wrapMode = engine::WrapMode::Once;
        if (anim->getClipCount() == 0)
            for (const auto& clip : dice->fallingAnimationList)
                if (clip) anim->addClip(clip, clip->name);
        const int n = static_cast<int>(dice->fallingAnimationList.size());
        int i = engine::Random::presentation().range(0, n);
        if (i < 0 || i >= n) i = 0;
        if (dice->fallingAnimationList[static_cast<size_t>(i)]) anim->play(dice->fallingAnimationList[static_cast<size_t>(i)]->name);
        // As RoutineHelper::WaitForAnimation: done on the first frame after the first on
        // which the clip is not playing. The first look is this routine's; the later ones
        // are the shared routine's.
        engine::Ref<engine::Animation> animation(anim);
        co_await engine::NextFrame{};
        firstLook.close();
        if (animation && animation->isPlaying()) {
            landings().push_back({dice, animRef, animation, engine::Time::frameCount()});
            co_return;
        }
        if (!dice) co_return;
        landed(dice.get(), animRef.get());
        co_return;
    } else if (animObj) {
        BoardObjects::despawn(BoardObjects::InGame, animObj);
    }
    if (dice && dice->_onFallDone) dice->_onFallDone(dice.get());
}

}  // namespace

void Falling_DiceState::enterState(Dice* dice) {
    engine::Transform* t = dice->transform();
    const engine::Vector3 target(float(dice->coordinate.x), 0, float(dice->coordinate.z));
    engine::Ref<Dice> ref(dice);
    tween::move(t, target, _duration)->setEase(tween::Ease::InCubic)->onComplete([ref] {
        if (!ref || !ref->gameObject()->activeInHierarchy()) return;
        engine::RoutineHandle own = ref->startRoutine(landing(ref));
        // Started beside a die's routine that waits for its next frame, as that routine does.
        if (own.isRunning() && watcher().isDone()) watcher() = engine::Engine::startRoutine(watchLandings());
    });
}
