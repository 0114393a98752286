/*
 * Runs a challenge reward box from its idle shake to its opening. setKnownTextureByReward stores
 * the reward and prepares its picture and texts while they are hidden, so it belongs before
 * doOpenTransition. The opening plays the skeleton animation, whose event calls showRewardPicture
 * and whose completion sets _isSkeletonAnimationCompleted. The coroutine polls that flag each
 * frame and then hides the box.
 */
#include "map/UI_RewardChallengeCell.h"

#include <string>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "net/Reward.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/TrackEntry.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "ui/SoundGManager.h"

UI_RewardChallengeCell* UI_RewardChallengeCell::build(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::create("RewardChallengeCell", parent);
    go->addComponent<gui::UIWidget>()->setDimensions(180, 180);
    auto* cell = go->addComponent<UI_RewardChallengeCell>();
    cell->challengeSkeleton = engine::Ref<skeleton::SkeletonAnimation>(
        engine::GameObject::create("ChallengeSkeleton", go->transform())->addComponent<skeleton::SkeletonAnimation>());
    // The box model: its opening, with the moment the reward's picture comes out. Without a
    // model the box would start empty (an error) and open at once.
    auto box = std::make_shared<skeleton::SkeletonData>();
    box->name = "challenge_box";
    box->addBone("root");
    box->events.push_back({"spawnpicon"});
    // The event fires at 0.4 s of the 0.8 s opening. Its name and the animation's name are looked
    // for again in onAnimationEventTrigger and doOpenTransition, so they have to change together.
    box->addAnimation("openbox00", kBoxOpenSeconds, {skeleton::Event{"spawnpicon", kBoxOpenSeconds / 2}});
    cell->challengeSkeleton->initialize(box);
    cell->challengeTexture_Known = engine::Ref<gui::UITexture>(
        engine::GameObject::create("ChallengeTexture_Known", go->transform())->addComponent<gui::UITexture>());
    cell->eventTrigger = engine::Ref<gui::UIEventTrigger>(
        engine::GameObject::create("EventTrigger", go->transform())->addComponent<gui::UIEventTrigger>());
    engine::GameObject* count = engine::GameObject::create("CountLabelContainer", go->transform());
    cell->countLabelContainer = engine::Ref<gui::UIWidget>(count->addComponent<gui::UIWidget>());
    cell->countLabel =
        engine::Ref<gui::UILabel>(engine::GameObject::create("CountLabel", count->transform())->addComponent<gui::UILabel>());
    cell->nameLabel =
        engine::Ref<gui::UILabel>(engine::GameObject::create("NameLabel", go->transform())->addComponent<gui::UILabel>());
    // Picture, count and name start hidden; showRewardPicture switches on those that suit the
    // reward.
    cell->challengeTexture_Known->gameObject()->setActive(false);
    count->setActive(false);
    cell->nameLabel->gameObject()->setActive(false);
    return cell;
}

void UI_RewardChallengeCell::doShakeTweening() {
    // An earlier shake is ended first, so calling this twice doesn't leave two sequences moving
    // the same transform.
    if (_shakeSeq) _shakeSeq->kill();
    // Drawn once per call and then repeated by the loop: a pause of 3.5 s gives a shake every 3.8
    // s. Each cell draws its own, which keeps a group of boxes from shaking in step.
    const float pause = engine::Random::presentation().range(2.0f, 6.0f);
    _shakeSeq = tween::Sequence::create();
    _shakeSeq->appendInterval(pause);
    _shakeSeq->append(tween::shakePosition(transform(), 0.3f, 10.0f, 5, 90, false));
    _shakeSeq->setLoops(-1);
    _shakeSeq->setTarget(gameObject());
}

// Takes the first entry of the reward, trying items before heroes. Both stored rewards are cleared
// first, so at most one is set afterwards, and showRewardPicture relies on that to tell an item
// from a hero.
void UI_RewardChallengeCell::setKnownTextureByReward(const std::shared_ptr<Reward>& reward) {
    _rewardItem.reset();
    _rewardHeroData.reset();
    std::string assetKey;
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    if (reward && reward->TryGetItem(items) && items && !items->empty()) {
        const auto& [item, qty] = items->front();
        assetKey = item->asset_key;
        if (auto* l = countLabel.get()) l->setText(std::to_string(qty));
        if (auto* l = nameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(item->name));
        _rewardItem = item;
    } else if (reward && reward->TryGetHero(heroes) && heroes && !heroes->empty()) {
        // A hero writes neither count nor name, as showRewardPicture leaves those labels hidden
        // without an item.
        assetKey = heroes->front()->asset_key;
        _rewardHeroData = heroes->front();
    }
    auto* tex = challengeTexture_Known.get();
    if (!tex || assetKey.empty()) return;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto picture = bundles ? bundles->Load<engine::TextureAsset>("#" + assetKey + "-icon", true) : nullptr;
    // Without an asset key or a loaded picture the widget keeps its present texture; the stored
    // reward and the label texts are already updated by then.
    if (!picture) return;
    tex->setMainTexture(picture);
    tex->makePixelPerfect();
}

// Reached from the animation's event or, when there is no animation, straight from
// doOpenTransition. A hero shows its picture alone, an item adds the count, and a stone adds its
// name as well.
void UI_RewardChallengeCell::showRewardPicture() {
    if (auto* t = challengeTexture_Known.get()) t->gameObject()->setActive(true);
    if (_rewardItem) {
        if (auto* c = countLabelContainer.get()) c->gameObject()->setActive(true);
        if (_rewardItem->itemType == Item::ItemType::Stone)
            if (auto* l = nameLabel.get()) l->gameObject()->setActive(true);
    }
}

engine::Routine UI_RewardChallengeCell::doOpenTransition(engine::Ref<UI_RewardChallengeCell> self) {
    if (!self) co_return;
    if (self->_shakeSeq) {
        // The shake loops without end, so it has to be stopped here before the box opens.
        self->_shakeSeq->kill(true);
        self->_shakeSeq.reset();
    }
    // Cleared before the animation starts; a value left from an earlier opening would end the wait
    // below at once.
    self->_isSkeletonAnimationCompleted = false;
    if (auto* t = self->challengeTexture_Known.get()) t->gameObject()->setActive(false);
    skeleton::SkeletonAnimation* box = self->challengeSkeleton.get();
    skeleton::TrackEntryPtr entry;
    if (box) {
        box->gameObject()->setActive(true);
        // entry stays null when the box is missing or its skeleton is not valid, and the branch
        // below then takes over.
        if (box->valid()) entry = box->state().setAnimation(0, "openbox00", false);
    }
    SoundGManager::Play("#sfx_048");
    if (!entry) {
        // Without the box's animation the reward is shown at once, so the screen goes on.
        engine::Log::warning("UI_RewardChallengeCell: no \"openbox00\" animation; the reward shows at once");
        self->showRewardPicture();
        self->_isSkeletonAnimationCompleted = true;
    } else {
        engine::Ref<UI_RewardChallengeCell> cell = self;
        // The listeners hold a Ref rather than a plain pointer, because the animation can call
        // them after the cell is gone. The tokens are kept so that the complete handler can remove
        // both.
        self->eventToken_ = entry->event += [cell](skeleton::AnimationState& s, int track, const skeleton::Event& e) {
            if (auto* c = cell.get()) c->onAnimationEventTrigger(s, track, e);
        };
        self->completeToken_ = entry->complete += [cell](skeleton::AnimationState& s, int track, int) {
            if (auto* c = cell.get()) c->onAnimationCompleteTrigger(&s, track);
        };
    }
    while (self && !self->_isSkeletonAnimationCompleted) co_await engine::NextFrame{};
    // The loop also ends when the cell disappears, so self is tested before the box is touched.
    if (!self) co_return;
    if (auto* b = self->challengeSkeleton.get()) b->gameObject()->setActive(false);
}

void UI_RewardChallengeCell::onAnimationEventTrigger(skeleton::AnimationState&, int, const skeleton::Event& e) {
    if (e.name == "spawnpicon") showRewardPicture();
}

// Removes both listeners from the entry now on the track, so they don't fire again for this
// opening.
void UI_RewardChallengeCell::onAnimationCompleteTrigger(skeleton::AnimationState* state, int trackIndex) {
    if (state && trackIndex >= 0) {
        DebugHelper::Log("remove listener");
        if (auto entry = state->getCurrent(trackIndex)) {
            entry->event.unsubscribe(eventToken_);
            entry->complete.unsubscribe(completeToken_);
        }
    }
    // Set even when the state is null or the track is negative; otherwise doOpenTransition would
    // go on waiting.
    _isSkeletonAnimationCompleted = true;
}

void UI_RewardChallengeCell::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    // The endless shake would otherwise run on after the cell is despawned.
    if (_shakeSeq) _shakeSeq->kill();
    _shakeSeq.reset();
}
