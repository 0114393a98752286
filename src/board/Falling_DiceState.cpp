#include "board/Falling_DiceState.h"

#include <string>

#include "board/BoardObjects.h"
#include "board/Dice.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Random.h"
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

engine::Routine landing(engine::Ref<Dice> dice) {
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
        // As RoutineHelper::WaitForAnimation, written out: clang 14 cannot emit the debug
        // information of that template coroutine inside this one.
        engine::Ref<engine::Animation> animation(anim);
        do {
            co_await engine::NextFrame{};
        } while (animation && animation->isPlaying());
        if (!dice) co_return;
        if (animRef) {
            t->setParent(animRef->parent(), true);
            t->setPosition(animRef->position());
            BoardObjects::despawn(BoardObjects::InGame, animRef.get());
        }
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
        if (ref && ref->gameObject()->activeInHierarchy()) ref->startRoutine(landing(ref));
    });
}
