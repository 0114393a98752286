/*
 * Runs the panel that shows one star extraction: its chip, star row, remaining time, name tags and
 * the companions at work. init spawns one companion per place and has to come before Show, which
 * fills the panel, slides it in and then lets newcomers arrive one after another. update counts
 * down and tells the host once when the extraction is finished. Hide slides the panel out and
 * stores who has been presented, and reset gives what was borrowed back to the pools.
 * skeleAnimList and gaChaList run in parallel, with the same index meaning the same place.
 */
#include "constellation/UI_ConstellationExtractDetail.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "battle/cutscene/FXLManager.h"
#include "constellation/ExtractFriendsRecord.h"
#include "constellation/SelectConstellationLayer.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "net/Reward.h"
#include "net/StarData.h"
#include "net/UserStarExtract.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// The first chip of an extraction's star reward, or none (a damaged reward is logged).
std::shared_ptr<Item> extractDetailFirstItem(const UserStarExtract& e) {
    if (!e.starReward) return nullptr;
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    try {
        // A read that succeeds can still leave the list unset or empty, so both are ruled out
        // before front() is used.
        if (!e.starReward->TryGetItem(items) || !items || items->empty()) return nullptr;
    } catch (const std::exception& ex) {
        DebugHelper::LogWarning(std::string("UI_ConstellationExtractDetail: the star reward cannot be read: ") + ex.what());
        return nullptr;
    }
    return items->front().first;
}

// The sorting order sits on the MeshRenderer beside the animation; a model without one is passed
// over.
void extractDetailSortingOrder(skeleton::SkeletonAnimation* anim, int order) {
    if (!anim) return;
    if (auto* r = anim->gameObject()->getComponent<engine::MeshRenderer>()) r->setSortingOrder(order);
}

}  // namespace

void UI_ConstellationExtractDetail::awake() {
    // A widget already wired by buildTemplate is kept; the lookup serves panels set up without
    // one.
    if (!mWidget) mWidget = engine::Ref<gui::UIWidget>(gameObject()->getComponent<gui::UIWidget>());
    if (auto* w = mWidget.get()) w->setAlpha(0);
    // Has to happen before init, because LoadGaCha appends to this list in step with gaChaList and
    // clearing it later would break the pairing.
    skeleAnimList.clear();
    gfxList.clear();
}

// The seconds are formatted as a clock time with the hour unpadded. Once the end has passed the
// count is negative and is raised to 0 first.
std::string UI_ConstellationExtractDetail::remainingText(int64_t seconds) {
    return DateTimeHelper::ConvertFromUnixTimestamp(std::max<int64_t>(0, seconds)).toString("H:mm:ss");
}

// Through the collider, so the state holds while the panel is inactive too.
void UI_ConstellationExtractDetail::enableMore(bool enabled) {
    auto* b = moreBtn.get();
    if (!b) return;
    if (auto* c = b->gameObject()->getComponent<engine::Collider>())
        c->setEnabled(enabled);
    else
        b->setIsEnabled(enabled);
}

// Gives null for a slot out of range, a destroyed animation or one whose skeleton is not valid, so
// callers need a single null check.
skeleton::SkeletonAnimation* UI_ConstellationExtractDetail::anim(size_t slot) const {
    if (slot >= skeleAnimList.size()) return nullptr;
    auto* a = skeleAnimList[slot].get();
    return a && a->valid() ? a : nullptr;
}

// Null also stands for a place whose spawn failed, since LoadGaCha keeps an empty entry for it.
engine::GameObject* UI_ConstellationExtractDetail::companion(size_t slot) const {
    if (slot >= gaChaList.size()) return nullptr;
    auto* t = gaChaList[slot].get();
    return t ? t->gameObject() : nullptr;
}

// Looks at track 0, the one this panel plays on. With nothing playing the name is empty and so
// matches no named animation, which makes callers start one.
std::string UI_ConstellationExtractDetail::currentAnimation(skeleton::SkeletonAnimation* a) {
    if (!a) return {};
    auto entry = a->state().getCurrent(0);
    return entry ? entry->animationName() : std::string();
}

// Meant to run once per spawn: LoadGaCha appends without clearing, and it is reset that empties
// the lists. The host is held by a Ref, so it has to be checked before each use.
void UI_ConstellationExtractDetail::init(SelectConstellationLayer* host) {
    selectConstellationLayer = engine::Ref<SelectConstellationLayer>(host);
    enableMore(true);
    LoadGaCha();
    WidgetSet::setText(moreBtnLabel, LocalizationHelper::GetLocalizedString("[[common_more]]"));
}

void UI_ConstellationExtractDetail::LoadGaCha() {
    for (const auto& point : gaChaPoints) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, gaChaTemplate);
        skeleton::SkeletonAnimation* a = t ? t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true) : nullptr;
        // Both lists grow even when the spawn failed. Skipping the entry would shift the later
        // companions to the wrong place, name tag and sorting order.
        skeleAnimList.emplace_back(a);
        gaChaList.emplace_back(t);
        if (!t) {
            DebugHelper::LogWarning("UI_ConstellationExtractDetail: no companion for a place");
            continue;
        }
        WidgetHelper::AddChild(point.get(), t->gameObject());
        // Stays hidden until Show decides whether this place is taken.
        t->gameObject()->setActive(false);
    }
}

// Chooses between the real chip picture and the hidden chip. The hidden chip's look is set first,
// as it serves both an undetermined extraction and a picture that fails to load.
void UI_ConstellationExtractDetail::LoadChip() {
    if (!userStarExtract) return;
    const UserStarExtract& e = *userStarExtract;
    Item::SetUnknownChipByChipRate(unknownSprite.get(), e.reward_chip_rate);
    auto showHidden = [this] {
        if (auto* t = chipTexture.get()) t->gameObject()->setActive(false);
        if (auto* s = unknownSprite.get()) s->gameObject()->setActive(true);
    };
    if (!e.isDetermined()) {
        showHidden();
        return;
    }
    auto item = extractDetailFirstItem(e);
    if (!item) return;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    // The picture's name is built from the item's key: a key of abc loads #abc-icon.
    auto texture = bundles ? bundles->Load<engine::TextureAsset>("#" + item->asset_key + "-icon", true) : nullptr;
    if (!texture) {
        // An earlier extraction's chip must not stay up: the hidden chip shows instead.
        DebugHelper::LogWarning("UI_ConstellationExtractDetail: no chip picture #" + item->asset_key + "-icon");
        showHidden();
        return;
    }
    if (auto* t = chipTexture.get()) {
        t->setMainTexture(texture);
        t->gameObject()->setActive(true);
    }
    // Switched off only after the texture is in place, so the two pictures take turns and never
    // show together.
    if (auto* s = unknownSprite.get()) s->gameObject()->setActive(false);
}

void UI_ConstellationExtractDetail::SetStars(int32_t count) {
    // Centred, one star width apart.
    WidgetHelper::layStarRow(starSpriteList, count, starTemplate, starContainer.get(), kStarWidth, static_cast<int>(kStarWidth), "UI_ConstellationExtractDetail");
}

// The skeletons are handed the widget's alpha explicitly, so each tick of the panel's fade has to
// call this or the companions would not fade along.
void UI_ConstellationExtractDetail::followAlpha() {
    auto* w = mWidget.get();
    if (!w) return;
    for (size_t i = 0; i < skeleAnimList.size(); ++i)
        if (auto* a = anim(i)) a->skeleton().setAlpha(w->alpha());
}

void UI_ConstellationExtractDetail::Show(const std::shared_ptr<UserStarExtract>& extraction) {
    // A Hide may still be sliding out, and its completion would switch the panel off again after
    // this Show.
    tween::Tweens::kill(tween::TweenId(transform()));
    gameObject()->setActive(true);
    userStarExtract = extraction;
    // More stays off during the slide and is switched on when it completes.
    enableMore(false);
    if (!extraction) {
        DebugHelper::LogWarning("UI_ConstellationExtractDetail.Show: no extraction to show");
        return;
    }
    const UserStarExtract& e = *extraction;
    LoadChip();

    if (!e.isDetermined()) {
        SetStars(0);
    } else if (auto item = extractDetailFirstItem(e)) {
        // The chip's subtype is its number of stars.
        SetStars(item->subtype);
    }

    for (auto& tag : nameTags)
        if (auto* s = tag.get()) {
            // A tag fade left from the last Show would go on raising the alpha that is set to 0
            // here. The tags fade in again after the slide.
            tween::Tweens::kill(tween::TweenId(s));
            s->setAlpha(0);
        }
    for (size_t i = 0; i < e.user_list.size() && i < nameTagLabels.size(); ++i)
        if (!e.user_list[i].userName.empty()) WidgetSet::setText(nameTagLabels[i], e.user_list[i].userName);

    saveFriendsOnHide = false;
    // The ids of participants already presented for this extraction. Arrivals add to the list, and
    // Hide writes it back only if there were some.
    userFriendsIdList = extractfriends::load(e.user_star_extract_id);

    bool anyPresented = std::any_of(e.user_list.begin(), e.user_list.end(), [this](const UserStarExtract::UserExtractInfo& u) {
        return std::find(userFriendsIdList.begin(), userFriendsIdList.end(), u.accountId) != userFriendsIdList.end();
    });
    std::vector<int32_t> queued;
    for (size_t i = 0; i < gaChaList.size(); ++i) {
        auto slot = static_cast<int32_t>(i);
        engine::GameObject* go = companion(i);
        // Slot 0 is up at once, the others only if some participant was presented before. With a
        // user_count of 3 and nobody known, slot 0 stands, slots 1 and 2 are queued to arrive and
        // slot 3 is hidden; with one known id, slots 0 to 2 all stand at once.
        if (slot < e.user_count && (slot == 0 || anyPresented)) {
            WidgetSet::setActive(go, true);
            if (auto* a = anim(i)) {
                // Places beyond the end of the order list are drawn at order 0.
                extractDetailSortingOrder(a, i < gaChaSortOrderList.size() ? gaChaSortOrderList[i] : 0);
                a->state().setAnimation(0, kIdle, true);
            }
        } else if (slot < e.user_count) {
            // Queued only if there is a user entry, because the arrival later records that user's
            // account id.
            if (i < e.user_list.size()) {
                // Hidden until it arrives, also when an earlier extraction had it up.
                WidgetSet::setActive(go, false);
                queued.push_back(slot);
            }
        } else {
            WidgetSet::setActive(go, false);
        }
    }

    // Tween callbacks run in later frames, when the panel may be gone, so they hold Refs and check
    // them instead of capturing this.
    engine::Ref<UI_ConstellationExtractDetail> self(this);
    if (auto* widget = mWidget.get()) {
        engine::Ref<gui::UIWidget> w(widget);
        // Starts from the present alpha, so a Show that interrupts a Hide does not flash. The fade
        // carries the transform as its id, which lets Hide and reset stop it.
        tween::to<float>([w] { return w ? w->alpha() : 0.0f; },
                         [w](const float& a) {
                             if (w) w->setAlpha(a);
                         },
                         1.0f, kSlideSeconds)
            ->setId(tween::TweenId(transform()))
            ->onUpdate([self] {
                if (self) self->followAlpha();
            });
    }
    // The slide starts from the hidden height, wherever an interrupted Hide left the panel.
    transform()->setLocalPosition({0, kHiddenY, 0});
    // The queue is captured by value, since Show has long returned when the slide completes.
    tween::localMoveY(transform(), 0, kSlideSeconds, true)->onComplete([self, queued] {
        auto* p = self.get();
        if (!p) return;
        p->enableMore(true);
        // Runs before the arrivals are started: it passes over inactive companions, so the queued
        // ones keep still until showArrived brings them up.
        p->RunMiningAnimation(kMining);
        p->dropGaCha(queued);
        // update may have dropped the extraction during the slide, in which case no tag is faded
        // in.
        size_t participants = p->userStarExtract ? p->userStarExtract->user_list.size() : 0;
        for (size_t i = 0; i < participants && i < p->nameTags.size(); ++i) {
            auto* tag = p->nameTags[i].get();
            if (!tag) continue;
            // Each tag's fade has the tag itself as id, apart from the panel's, so that one can be
            // stopped without the other.
            tween::Tweens::kill(tween::TweenId(tag));
            engine::Ref<gui::UISprite> t(tag);
            tween::to<float>([t] { return t ? t->alpha() : 0.0f; },
                             [t](const float& a) {
                                 if (t) t->setAlpha(a);
                             },
                             1.0f, kNameTagFadeSeconds)
                ->setEase(tween::Ease::Linear)
                ->setId(tween::TweenId(tag));
        }
    });
}

void UI_ConstellationExtractDetail::RunMiningAnimation(const std::string& animationName) {
    for (size_t i = 0; i < gaChaList.size(); ++i) {
        engine::GameObject* go = companion(i);
        auto* a = anim(i);
        // A companion already playing the wanted animation is left alone, which avoids a visible
        // restart and a second sound.
        if (!go || !go->activeSelf() || !a || currentAnimation(a) == animationName) continue;
        a->state().setAnimation(0, kIdle, true);
        startRoutine(playSound(engine::Ref<UI_ConstellationExtractDetail>(this), kMiningSoundDelay, kMiningSound));
        // The wait grows with the slot, so neighbours start 0.3 s apart: slot 0 after 0.5 s, slot
        // 1 after 0.8 s, slot 3 after 1.4 s.
        a->state().addAnimation(0, animationName, true, static_cast<float>(i + 1) * 0.3f + 0.2f);
    }
}

// The Ref and the key are taken by value, so they live in the coroutine's own frame; a reference
// to the caller's object would dangle once the wait begins.
engine::Routine UI_ConstellationExtractDetail::playSound(engine::Ref<UI_ConstellationExtractDetail> self, float delay,
                                                         std::string key) {
    engine::WaitForSeconds wait(delay);
    co_await wait;
    if (!self) co_return;
    SoundGManager::PlayWithVaryPitch(key, 0.9f, 1.1f);
}

// The wait counts places in the queue, not slot numbers: the first newcomer waits one spacing and
// the second two, whichever slots they take.
void UI_ConstellationExtractDetail::dropGaCha(const std::vector<int32_t>& slots) {
    for (size_t k = 0; k < slots.size(); ++k)
        startRoutine(dropGaCha(engine::Ref<UI_ConstellationExtractDetail>(this), slots[k],
                               kArrivalSpacing * static_cast<float>(k + 1)));
}

// One newcomer's arrival in two parts: the effect and its sound first, the companion itself
// part-way through the effect.
engine::Routine UI_ConstellationExtractDetail::dropGaCha(engine::Ref<UI_ConstellationExtractDetail> self, int32_t slot,
                                                         float delay) {
    engine::WaitForSeconds wait(delay);
    co_await wait;
    auto* p = self.get();
    if (!p) co_return;
    float duration = p->arrive(slot);
    // When the effect is missing the duration is 0, so the companion appears without a further
    // wait.
    engine::WaitForSeconds show(kArrivalShowAfter * duration);
    co_await show;
    // Fetched again after the wait, because the panel may have been destroyed while the routine
    // was suspended and the old pointer would then dangle.
    p = self.get();
    if (!p) co_return;
    p->showArrived(slot);
}

// Plays the effect at the slot's place and returns its length, from which the caller times the
// companion's appearance. It returns 0 when there is no such place or no effect.
float UI_ConstellationExtractDetail::arrive(int32_t slot) {
    auto i = static_cast<size_t>(slot);
    engine::GameObject* place = i < gaChaPoints.size() ? gaChaPoints[i].get() : nullptr;
    float duration = 0;
    FXLManager* fx = place ? FXLManager::playGFX(kArrivalEffect, place, place->layer()) : nullptr;
    if (fx) {
        engine::Ref<UI_ConstellationExtractDetail> self(this);
        // A finished effect takes itself off the list, so releaseEffects no longer touches it.
        // Entries whose object is gone are swept out at the same time.
        fx->playFX(FXLManager::PlayType::Default, [self](FXLManager* done) {
            auto* p = self.get();
            if (!p) return;
            auto& list = p->gfxList;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [done](const engine::Ref<FXLManager>& f) { return !f || f.get() == done; }),
                       list.end());
        });
        fx->setSortingOrder(kEffectSortingOrder);
        gfxList.emplace_back(fx);
        duration = fx->duration();
    } else {
        DebugHelper::LogWarning(std::string("UI_ConstellationExtractDetail: no arrival effect ") + kArrivalEffect);
    }
    // Played even when the effect is missing, so the arrival can still be heard.
    SoundGManager::Play(kArrivalSound);
    return duration;
}

void UI_ConstellationExtractDetail::showArrived(int32_t slot) {
    auto i = static_cast<size_t>(slot);
    WidgetSet::setActive(companion(i), true);
    // A companion already mining is not restarted. The others get the same wait per slot as in
    // RunMiningAnimation.
    if (auto* a = anim(i); a && currentAnimation(a) != kMining) {
        a->state().setAnimation(0, kIdle, true);
        a->state().addAnimation(0, kMining, true, static_cast<float>(i + 1) * 0.3f + 0.2f);
    }
    // Recorded only once the companion is up, so a newcomer whose arrival is cut short by Hide is
    // not stored as presented.
    if (userStarExtract && i < userStarExtract->user_list.size()) {
        userFriendsIdList.push_back(userStarExtract->user_list[i].accountId);
        saveFriendsOnHide = true;
    }
}

void UI_ConstellationExtractDetail::OnClickMore() {
    if (auto* host = selectConstellationLayer.get()) host->OnShowExtractOptions();
}

// Gives back the effects that are still playing; finished ones have left the list through the
// callback set in arrive.
void UI_ConstellationExtractDetail::releaseEffects() {
    for (auto& f : gfxList)
        if (auto* fx = f.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, fx->transform());
    gfxList.clear();
}

void UI_ConstellationExtractDetail::Hide() {
    // Stops a Show still sliding in, whose completion would otherwise switch More on and start
    // arrivals on a closing panel.
    tween::Tweens::kill(tween::TweenId(transform()));
    // Pending arrivals and delayed sounds end here, so no companion turns up while the panel
    // slides out.
    stopAllRoutines();
    engine::Ref<UI_ConstellationExtractDetail> self(this);
    if (auto* widget = mWidget.get()) {
        engine::Ref<gui::UIWidget> w(widget);
        tween::to<float>([w] { return w ? w->alpha() : 0.0f; },
                         [w](const float& a) {
                             if (w) w->setAlpha(a);
                         },
                         0.0f, kSlideSeconds)
            ->setId(tween::TweenId(transform()))
            ->onUpdate([self] {
                if (self) self->followAlpha();
            });
    }
    // The panel is switched off only after the slide, otherwise the way out would not be seen.
    tween::localMoveY(transform(), kHiddenY, kSlideSeconds, true)->onComplete([self] {
        auto* p = self.get();
        if (!p) return;
        p->RunMiningAnimation(kIdle);
        p->gameObject()->setActive(false);
    });
    releaseEffects();
    // Without a new arrival the stored list is still right and nothing is written. Clearing the
    // flag keeps a second Hide from saving again.
    if (saveFriendsOnHide) {
        extractfriends::save(userStarExtract ? userStarExtract->user_star_extract_id : 0, userFriendsIdList);
        saveFriendsOnHide = false;
    }
}

// Swaps in a new extraction on a panel that is already up, without playing the slide or the
// arrivals again. A null extraction or a hidden panel is ignored.
void UI_ConstellationExtractDetail::Rearm(const std::shared_ptr<UserStarExtract>& extraction) {
    if (!extraction || !gameObject()->activeSelf()) return;
    userStarExtract = extraction;
    enableMore(true);
}

void UI_ConstellationExtractDetail::update() {
    if (!userStarExtract) return;
    WidgetSet::setText(timeLabel, remainingText(userStarExtract->end_ts - StarData::serverNow()));
    // An extraction with a constellation_id below 1 is never reported as completed; its time label
    // just stays at zero.
    if (!userStarExtract->isFinished() || userStarExtract->constellation_id < 1) return;
    enableMore(false);
    // Dropped before the host is told. The next update then returns at once, so completion is
    // reported a single time, and an extraction that the host sets through Rearm during the call
    // is not wiped out afterwards.
    userStarExtract.reset();
    if (auto* host = selectConstellationLayer.get()) host->OnStarExtractCompleted();
}

// Brings the panel back to its unused state: transparent, hidden chip up, no stars, no companions.
// init has to run again before the next Show, as the companion lists end up empty.
void UI_ConstellationExtractDetail::reset() {
    // A slide or a pending arrival of the last stay must not reach the pooled panel.
    tween::Tweens::kill(tween::TweenId(transform()));
    stopAllRoutines();
    if (auto* w = mWidget.get()) w->setAlpha(0);
    enableMore(false);
    if (auto* t = chipTexture.get()) {
        t->setMainTexture(nullptr);
        t->gameObject()->setActive(false);
    }
    if (auto* s = unknownSprite.get()) s->gameObject()->setActive(true);
    saveFriendsOnHide = false;
    SetStars(0);
    // The animations are reset while the panel still holds the companions, because they are part
    // of the objects handed to the pool just below.
    for (auto& ref : skeleAnimList)
        if (auto* a = ref.get()) {
            a->reset();
            extractDetailSortingOrder(a, 0);
        }
    skeleAnimList.clear();
    for (auto& ref : gaChaList)
        if (auto* t = ref.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    gaChaList.clear();
    userStarExtract.reset();
    releaseEffects();
}

void UI_ConstellationExtractDetail::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void UI_ConstellationExtractDetail::buildTemplate(engine::GameObject* root) {
    auto* widget = root->addComponent<gui::UIWidget>();
    auto* panel = root->addComponent<UI_ConstellationExtractDetail>();
    panel->mWidget = engine::Ref<gui::UIWidget>(widget);
    // Transparent from the start, as awake also leaves it; the fade in Show brings it up.
    widget->setAlpha(0);
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    engine::GameObject* chip = child(root, "ChipContainer");
    panel->chipContainer = engine::Ref<engine::GameObject>(chip);
    panel->chipSprite = engine::Ref<gui::UISprite>(child(chip, "ChipSprite")->addComponent<gui::UISprite>());
    panel->chipTexture = engine::Ref<gui::UITexture>(child(chip, "ChipTexture")->addComponent<gui::UITexture>());
    panel->chipTexture->gameObject()->setActive(false);
    panel->unknownSprite = engine::Ref<gui::UISprite>(child(chip, "UnknownSprite")->addComponent<gui::UISprite>());
    panel->starContainer = engine::Ref<gui::UIWidget>(child(root, "StarContainer")->addComponent<gui::UIWidget>());
    panel->timeLabel = label(root, "TimeLabel");
    engine::GameObject* more = child(root, "MoreButton");
    // This collider is what enableMore switches.
    more->addComponent<engine::BoxCollider>();
    auto* button = more->addComponent<gui::UIButton>();
    engine::Ref<UI_ConstellationExtractDetail> self(panel);
    button->onClick.emplace_back([self] {
        if (auto* p = self.get()) p->OnClickMore();
    });
    panel->moreBtn = engine::Ref<gui::UIButton>(button);
    panel->moreBtnLabel = label(more, "Label");
    // Four places, each with a point, a tag and a label pushed in the same pass, so one index
    // serves all three lists.
    for (int i = 0; i < 4; ++i) {
        std::string n = std::to_string(i);
        panel->gaChaPoints.emplace_back(child(root, ("GaChaPoint" + n).c_str()));
        engine::GameObject* tag = child(root, ("NameTag" + n).c_str());
        panel->nameTags.emplace_back(tag->addComponent<gui::UISprite>());
        panel->nameTagLabels.push_back(label(tag, "Label"));
    }
    // Static, so the template is made on the first call and shared by the panels built after it.
    static const auto gradeStar = engine::PoolTemplate::fromFactory("ExtractDetailGradeStar", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("ExtractDetailGradeStar", parent);
        go->addComponent<gui::UISprite>();
        return go;
    });
    static const auto companion = engine::PoolTemplate::fromFactory("ExtractDetailGaCha", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("ExtractDetailGaCha", parent);
        // The animation sits on a child, where LoadGaCha's search below the companion's root finds
        // it. Its MeshRenderer is on the same object because the sorting order is set there.
        engine::GameObject* model = engine::GameObject::create("Model", go->transform());
        auto data = std::make_shared<skeleton::SkeletonData>();
        data->addBone("root");
        data->addAnimation("idle00", 1.0f);
        data->addAnimation("mining00", 1.0f);
        auto* anim = model->addComponent<skeleton::SkeletonAnimation>();
        anim->initialize(data);
        model->addComponent<engine::MeshRenderer>();
        return go;
    });
    panel->starTemplate = gradeStar;
    panel->gaChaTemplate = companion;
}
