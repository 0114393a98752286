/*
 * Plays a hero's skill cut-in with two cooperating coroutines: movieRoutine spawns the pooled
 * frame, starts its opening and chooses the portrait, while portraitRoutine polls the picture's
 * load. The frame's animations are chained through _animationDoneCallback, which holds the next
 * step until a completion takes it. The waiting loop is seen only when the opening ends before the
 * portrait is ready. onFinished closes the play: it acts once, returns the frame to the pool and
 * sets finished_, which the coroutines check after a wait.
 */
#include "battle/cutscene/PCSSkillMovie.h"

#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/view/CharacterController.h"
#include "battle/view/Enemy.h"
#include "battle/view/Hero.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UIController.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"

namespace {

// Gives the bundle reference of a given-up load back once the load has ended (the
// reference is only taken when the bundle opens, which may be later).
engine::Routine releaseWhenDone(std::shared_ptr<AssetBundleLoadAssetOperation> op, std::string assetName) {
    // The operation and name are taken by value, so they live in the coroutine's frame after the
    // node that gave up is gone.
    if (!op->IsDone()) {
        engine::WaitUntil done([op] { return op->IsDone(); });
        co_await done;
    }
    if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance()) bundles->Unload(assetName);
    DebugHelper::Log("PCSSkillMovie: late portrait " + assetName + " released");
}

}  // namespace

void PCSSkillMovie::onEnable() {
    PCSBase::onEnable();
    windowTitle = "Skill Event";
}

bool PCSSkillMovie::readSettings(const Value& node, std::string& error) {
    return staging::readPair(node, "offset", offsetX, offsetY, error);
}

// Only exact widths are matched: a 300 wide picture gets the same side as a 1024 one.
int PCSSkillMovie::portraitSizeFor(int textureWidth) {
    if (textureWidth == 256) return QB_Setting::heroPortraitSizeFor256;
    if (textureWidth == 512) return QB_Setting::heroPortraitSizeFor512;
    return QB_Setting::heroPortraitSizeFor1024;
}

void PCSSkillMovie::onPresent() {
    logPresent();
    // Without a controller there is nothing to run the coroutine on, so the node ends here and its
    // branch can go on.
    if (!pcsController) {
        onFinished();
        return;
    }
    pcsController->startRoutine(playPCSSkillMovie());
}

// The work sits in a static coroutine that takes a shared pointer: parameters are kept in the
// coroutine's frame, so the node stays alive across every wait. A member coroutine would hold only
// a bare this.
engine::Routine PCSSkillMovie::playPCSSkillMovie() {
    return movieRoutine(std::static_pointer_cast<PCSSkillMovie>(keepAlive()));
}

engine::Routine PCSSkillMovie::LoadPortrait(std::string assetName) {
    return portraitRoutine(std::static_pointer_cast<PCSSkillMovie>(keepAlive()), std::move(assetName));
}

skeleton::SkeletonAnimation* PCSSkillMovie::frameSkeleton() const {
    return _skillEventNode ? _skillEventNode->skeletonObj.get() : nullptr;
}

// entry_ and completeToken_ describe one subscription, so this must run before another entry is
// stored. The entry is held weakly; if it is already gone there is nothing to unsubscribe.
void PCSSkillMovie::detachCompleteHandler() {
    if (auto e = entry_.lock()) e->complete.unsubscribe(completeToken_);
    entry_.reset();
}

// Drops the previous animation's handler first, so a replaced animation can't trigger the new
// one's next step. The handlers hold a shared pointer to the node, which keeps it alive while they
// are attached. Set _animationDoneCallback before calling this, so that even an immediate
// completion finds it.
void PCSSkillMovie::runAnimation(const std::string& name, bool loop) {
    detachCompleteHandler();
    DebugHelper::Log("PCSSkillMovie: " + name);
    PCSSkillMovie* self = this;
    std::shared_ptr<PCSStagingNode> keep = keepAlive();
    skeleton::TrackEntryPtr entry = SkeletonHelper::runSkeletonAnimation(
        frameSkeleton(), name, loop, nullptr, [keep, self] { self->afterAnimationCompleted(); });
    if (!entry) return;
    entry_ = entry;
    completeToken_ = entry->complete += [keep, self](skeleton::AnimationState& s, int track, int loops) {
        self->onAnimationCompleteTrigger(s, track, loops);
    };
}

engine::Routine PCSSkillMovie::movieRoutine(std::shared_ptr<PCSSkillMovie> self) {
    if (!self) co_return;
    BattleUnit* unit = self->attacker();
    // Enemies leave through onFinished, not allDoneCallback, so no hero cues are started for them.
    if (!unit || dynamic_cast<Enemy*>(unit)) {
        self->onFinished();
        co_return;
    }
    UIController* ui = UIController::GetInstance();
    engine::Transform* inst = nullptr;
    if (!ui || !ui->skillEventNodeTemplate) {
        DebugHelper::LogError("PCSSkillMovie: no skill cut-in template; the skill goes on without its cut-in");
    } else {
        inst = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, ui->skillEventNodeTemplate);
    }
    SkillEventNode* node = inst ? inst->gameObject()->getComponent<SkillEventNode>() : nullptr;
    if (inst && !node) DebugHelper::LogError("PCSSkillMovie: the skill cut-in template has no SkillEventNode");
    if (!node) {
        // The hero's sound cues still start (the player left them to this node).
        if (inst) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, inst);
        // _cutIn is not set yet, so onFinished has no frame to return; that is why the spawned
        // object was despawned just above.
        self->allDoneCallback();
        co_return;
    }
    // From here on onFinished owns the return of the frame to the pool.
    self->_cutIn = engine::Ref<engine::Transform>(inst);
    engine::GameObject* panel = ui->skillEventNodePanel ? ui->skillEventNodePanel->gameObject() : ui->gameObject();
    WidgetHelper::AddChild(panel, inst->gameObject());
    inst->setLocalScale(engine::Vector3(100, 100, 100));

    self->_skillEventNode = engine::Ref<SkillEventNode>(node);
    if (node->skillNameLabel) node->skillNameLabel->setText(self->skillName);
    // A pooled frame can come back as its last use left it: a given-up picture leaves the label
    // on, a shown one leaves the alpha at 1.
    if (node->loadingLabel) node->loadingLabel->gameObject()->setActive(false);
    if (node->heroPortrait) node->heroPortrait->setAlpha(0);
    if (node->skeletonObj) node->skeletonObj->reset();
    // portraitRoutine's polling loop runs on this flag, so it has to be set before the load is
    // started.
    self->_loadingPortrait = true;

    PCSSkillMovie* raw = self.get();
    // The callback is stored in the node itself, so it captures a raw pointer; a shared one would
    // make the node own itself.
    self->_animationDoneCallback = [raw] { raw->playMiddleAnimation(); };
    self->runAnimation("SkillEvent00", false);

    if (self->_inGameHero_paperDollType == HeroData::PaperDollType::SkeletonAnimation) {
        DebugHelper::Log("Portrait = SkeletonAnimation");
        if (node->heroPortrait) node->heroPortrait->setMainTexture(nullptr);
        SkeletonLoader* loader = node->skeletonLoader.get();
        if (loader) {
            engine::Transform* into = node->heroPortrait ? node->heroPortrait->transform() : inst;
            engine::Transform* model = loader->Load("#" + self->_inGameHero_AssetKey + "-spineAnimation",
                                                    engine::Vector3(0.6f, 0.6f, 0.6f), into);
            if (model) model->setLocalPosition(engine::Vector3(0, 0, 0));
            if (loader->success()) {
                loader->setSortingOrder(1);
                self->playSound(kSound);
                self->playFinalAnimation();
                staging::settleTrack(self->frameSkeleton());
                co_return;
            }
            // Clears what the failed load left in the loader before falling through to the
            // picture.
            loader->reset();
        }
    } else {
        DebugHelper::Log("Portrait = Image");
    }
    engine::RoutineHandle load =
        self->pcsController ? self->pcsController->startRoutine(self->LoadPortrait(
                                  "#" + self->_inGameHero_AssetKey + "-portrait"))
                            : engine::RoutineHandle();
    // A picture that is ready at once ends the load without a wait, and the closing then replaces
    // the opening before SkillEvent01 is reached.
    if (!load.isDone()) co_await load;
    // The node may have finished during the wait; its frame is then back in the pool and must not
    // be animated.
    if (self->finished_) co_return;
    self->playSound(kSound);
    self->playFinalAnimation();
    // At the instant pace this runs the closing to its end now, so allDoneCallback is reached
    // within this call.
    staging::settleTrack(self->frameSkeleton());
}

engine::Routine PCSSkillMovie::portraitRoutine(std::shared_ptr<PCSSkillMovie> self, std::string assetName) {
    if (!self) co_return;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    std::shared_ptr<AssetBundleLoadAssetOperation> op;
    if (portraitLoader)
        op = portraitLoader(assetName);
    else if (bundles)
        op = bundles->LoadAsync<engine::TextureAsset>(assetName);
    // movieRoutine still goes on to the closing, with the portrait left at alpha 0.
    if (!op) co_return;  // no portrait is shown
    SkillEventNode* node = self->_skillEventNode.get();
    // An operation that is already done skips the loop, so the picture is set without waiting a
    // frame.
    if (op->IsDone()) self->_loadingPortrait = false;
    int polls = 0;
    // Polls are counted, not seconds: at the normal pace 30 polls of 0.1 s make 3 s, at the
    // instant pace they are 30 frames.
    while (self->_loadingPortrait) {
        if (PresentationPace::instant()) {
            // No display time passes: the opening is over before any load can end. The
            // load itself still takes frames.
            staging::settleTrack(self->frameSkeleton(), 2);
            engine::NextFrame next;
            co_await next;
        } else {
            engine::WaitForSeconds poll(kPollSeconds);
            co_await poll;
        }
        if (self->finished_) co_return;
        ++polls;
        // Checked before the give-up count, so a load that ends by the 30th poll is still shown.
        if (op->IsDone()) {
            self->_loadingPortrait = false;
            break;
        }
        node = self->_skillEventNode.get();
        if (polls >= kLabelPolls && node && node->loadingLabel) node->loadingLabel->gameObject()->setActive(true);
        if (polls >= kGiveUpPolls) {
            // Given up: the portrait stays hidden and the label shown. The bundle reference
            // the load takes is given back, now or when the load ends.
            DebugHelper::LogWarning("PCSSkillMovie: portrait " + assetName + " given up after 3 s");
            bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
            // Runs on the bundle manager because the node goes on to its closing and can be
            // finished long before the load ends.
            if (bundles) bundles->startRoutine(releaseWhenDone(op, assetName));
            co_return;
        }
    }
    node = self->_skillEventNode.get();
    if (node && node->heroPortrait) node->heroPortrait->setAlpha(1);
    if (node && node->loadingLabel) node->loadingLabel->gameObject()->setActive(false);
    auto texture = op->GetAsset<engine::TextureAsset>();
    DebugHelper::Log(assetName + (texture ? " is" : " isn't") + " loaded successfully at frame " +
                     std::to_string(engine::Time::frameCount()));
    if (texture && node && node->heroPortrait) {
        gui::UITexture* portrait = node->heroPortrait.get();
        portrait->setMainTexture(texture);
        portrait->makePixelPerfect();
        const int size = portraitSizeFor(texture->width);
        portrait->setDimensions(size, size);
    }
    bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    if (bundles) bundles->Unload(assetName);
}

// With no next step stored, the loop's completions lead nowhere; it runs until playFinalAnimation
// replaces it.
void PCSSkillMovie::playMiddleAnimation() {
    _animationDoneCallback = nullptr;
    runAnimation("SkillEvent01", true);
}

// Overwrites any pending step, so a closing that starts during the opening also cancels the
// waiting loop.
void PCSSkillMovie::playFinalAnimation() {
    PCSSkillMovie* self = this;
    _animationDoneCallback = [self] { self->allDoneCallback(); };
    runAnimation("SkillEvent02", false);
}

// The step is moved out and the member cleared before the call, because the step may store a new
// one (playFinalAnimation does), which clearing afterwards would wipe out.
void PCSSkillMovie::onAnimationCompleteTrigger(skeleton::AnimationState&, int trackIndex, int) {
    if (trackIndex >= 0) detachCompleteHandler();
    if (_animationDoneCallback) {
        std::function<void()> next = std::move(_animationDoneCallback);
        _animationDoneCallback = nullptr;
        next();
    }
}

// The callback handed to SkeletonHelper. It takes the same stored step as the complete handler, so
// whichever comes second finds it empty and the step runs once.
void PCSSkillMovie::afterAnimationCompleted() {
    if (_animationDoneCallback) {
        std::function<void()> next = std::move(_animationDoneCallback);
        _animationDoneCallback = nullptr;
        next();
    }
}

// The cues are started before onFinished, which lets the children begin.
void PCSSkillMovie::allDoneCallback() {
    if (auto* characters = CharacterController::GetInstance())
        if (auto* hero = dynamic_cast<Hero*>(attacker())) characters->playActiveSkillSFX(hero);
    onFinished();
}

void PCSSkillMovie::playSound(const std::string& sfxName) {
    if (pcsController) pcsController->calls.push_back("sound " + sfxName);
    SoundGManager::Play(sfxName, false);
}

void PCSSkillMovie::onFinished() {
    // Completions and early exits can both lead here; the flag keeps the frame from being
    // despawned twice and the base from finishing twice.
    if (finished_) return;
    finished_ = true;
    logFinished();
    detachCompleteHandler();
    _animationDoneCallback = nullptr;
    if (_cutIn) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, _cutIn.get());
    _cutIn = nullptr;
    PCSBase::onFinished();
}
