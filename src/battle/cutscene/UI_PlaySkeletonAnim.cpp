/*
 * Filters a model's animation names down to the playable ones and steps through them, one per
 * PlayAnimation call. The playing flag gates this: Play raises it and subscribes to the track
 * entry's complete event, and OnAnimationComplete lowers it and returns the model to the looping
 * default animation. init has to run first, since without an animator and a filled list a tap does
 * nothing.
 */
#include "battle/cutscene/UI_PlaySkeletonAnim.h"

#include "battle/cutscene/SkeletonColliderHelper.h"
#include "foundation/DebugHelper.h"
#include "net/UserHero.h"
#include "platform/engine/Random.h"
#include "ui/SoundGManager.h"

void UI_PlaySkeletonAnim::init(skeleton::SkeletonAnimation* model, bool fitSize) {
    animIdx = 0;
    // The index is rewound before this check, so a null model resets animIdx and leaves everything
    // else as it was.
    if (!model) return;
    animator = model;
    if (fitSize) SkeletonColliderHelper::FitSkeletonSize(model, boxCollider.get(), transform()->parent());
    playing = false;
    animations.clear();
    if (!model->skeletonData()) return;
    // The list follows the skeleton's own order, not that of playableAnims; the break keeps a name
    // that matches both parts from being added twice.
    for (const auto& a : model->skeletonData()->animations)
        for (const auto& part : playableAnims)
            if (a.name.find(part) != std::string::npos) {
                animations.push_back(a.name);
                break;
            }
}

void UI_PlaySkeletonAnim::PlayAnimation() {
    if (playing || !animator || animations.empty()) return;
    Play(animations[static_cast<size_t>(animIdx) % animations.size()]);
    animIdx = (animIdx + 1) % static_cast<int>(animations.size());
    if (userHero && userHero->heroData && !userHero->heroData->cv.empty() && userHero->heroData->soundAssetKeyList &&
        !userHero->heroData->soundAssetKeyList->empty()) {
        const auto& keys = *userHero->heroData->soundAssetKeyList;
        // The index comes from the presentation stream, so picking a voice line uses up no draw of
        // the rules stream.
        const std::string& key = keys[static_cast<size_t>(engine::Random::presentation().range(0, static_cast<int>(keys.size())))];
        SoundGManager::Play("#" + key, false);
        DebugHelper::Log("SFX: " + key);
    }
}

void UI_PlaySkeletonAnim::Play(const std::string& name) {
    if (playing || !animator) return;
    playing = true;
    looping = name.find("walk") != std::string::npos;
    trackEntry = animator->state().setAnimation(0, name, looping);
    if (!trackEntry) {
        playing = false;
        return;
    }
    engine::Ref<UI_PlaySkeletonAnim> self(this);
    completeToken_ = trackEntry->complete += [self](skeleton::AnimationState& s, int track, int loops) {
        if (self) self->OnAnimationComplete(s, track, loops);
    };
}

void UI_PlaySkeletonAnim::OnAnimationComplete(skeleton::AnimationState& state, int, int loopCount) {
    // With looping on, completions 1 and 2 are passed over and the third ends the walk; a
    // non-looping animation ends on its first.
    if (looping && (loopCount == 1 || loopCount == 2)) return;
    playing = false;
    if (trackEntry) trackEntry->complete.unsubscribe(completeToken_);
    state.setAnimation(0, defaultAnimation, true);
}

void UI_PlaySkeletonAnim::reset() {
    // The token belongs to this entry, so unsubscribing has to come before the entry is dropped.
    if (trackEntry) trackEntry->complete.unsubscribe(completeToken_);
    trackEntry.reset();
    if (auto* a = animator.get()) a->reset();
    animator.reset();
    playing = false;
}
