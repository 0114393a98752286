/*
 * Presents a hero's countdown, ready look, seal and icon on its portrait. Countdown updates,
 * whether counted, instant or without transition, end in onLabelUpdateDone(), which shows the
 * number or the ready text and then hides or plays the ready look. A seal or an unavailable skill
 * blocks that look through flags shared by both routines. The countdown label doubles as the id of
 * its tweens, so starting, checking and killing the pulse all meet on it. init() must run first,
 * since it sets the availability and the current countdown that the later steps compare with.
 */
#include "battle/view/UI_HeroInfoNode.h"

#include <charconv>
#include <string>

#include "battle/InGame_Hero.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/view/PresentationPace.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"

namespace {

// The one ready sound playing across all portraits.
engine::Ref<engine::AudioSource> gPlayingSfx;
// The reference is static and would otherwise outlive an engine reset, still pointing into the
// previous run.
const int resetHook = engine::Engine::addResetHook([] { gPlayingSfx.reset(); });

// Accepts an optional minus followed by at least one digit: "12" and "-3" pass, while "", "-" and
// "GO!" do not. Length is not limited, so a caller that converts the text must handle numbers too
// big for an int.
bool isWholeNumber(const std::string& text) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

const gui::Color kWhite = gui::colors::rgba32(255, 255, 255, 255);
const gui::Color kReadyYellow = gui::colors::rgba32(254, 234, 0, 255);

}  // namespace

engine::AudioSource* UI_HeroInfoNode::playingSfx() { return gPlayingSfx.get(); }

void UI_HeroInfoNode::awake() {
    if (!button) button = engine::Ref<gui::UIButton>(gameObject()->getComponentInChildren<gui::UIButton>(true));
    // A collider assigned beforehand is kept; otherwise the one on the button's own object is
    // taken.
    if (button && !buttonBoxCollider)
        buttonBoxCollider = engine::Ref<engine::BoxCollider>(button->gameObject()->getComponent<engine::BoxCollider>());
    if (button) {
        // The click delegate checks this reference first, as it can be called after the portrait
        // is gone.
        engine::Ref<UI_HeroInfoNode> self(this);
        gui::EventDelegate::add(button->onClick, gui::EventDelegate(this, "onUIHeroInfoNodeClick", [self] {
                                    if (self) self->onUIHeroInfoNodeClick();
                                }));
    }
}

void UI_HeroInfoNode::init(std::shared_ptr<InGame_Hero> hero, ClickCallback onClick) {
    if (!hero) {
        DebugHelper::LogError("UI_HeroInfoNode.init: no hero");
        return;
    }
    _element = hero->element;
    _isHeroActiveSkillAvailible = hero->isActiveSkillAvailible;
    // Stored before the countdown routine runs, so onLabelUpdateDone() sees no change: a hero set
    // up at 0 gets the ready look without the sound.
    _currentCDValue = hero->activeSkill_Current_CD;
    _onUIHeroInfoNodeClick = std::move(onClick);

    // The battle's borrowed NPC ("#npc_001-spine" -> "npc_001") has no icon of its own.
    const std::string& npcKey = QB_Setting::gachaNPC_forBattle_assetKey;
    // substr(1, 7) drops the "#" and keeps the seven characters of the key. The size check comes
    // first because substr(1) throws on an empty string, and a lone "#" would match a hero with an
    // empty key.
    const bool isNpc = npcKey.size() > 1 && hero->asset_key == npcKey.substr(1, 7);
    const std::string iconKey = isNpc ? std::string("#hero_0-icon") : StringFormat::format("#{0}-icon", hero->asset_key);
    // The texture is replaced only when the load succeeds, so a missing icon leaves the previous
    // one standing.
    if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
        if (auto tex = bundles->Load<engine::TextureAsset>(iconKey); tex && heroIconTexture)
            heroIconTexture->setMainTexture(tex);

    // A hero without a usable skill cannot be tapped, so its panel does not open from here.
    setColliderEnabled(_isHeroActiveSkillAvailible);
    // Without a transition the routine has nothing to wait for and goes straight to the final
    // text.
    engine::Routine cd = updateActiveSkillCD(_currentCDValue, false);
    startRoutine(std::move(cd));
    engine::Routine seal =
        updateSkillSealCD(hero->isInSkillSeal_ActiveSkill(), hero->maxSkillSealTurn_ActiveSkill(), false);
    startRoutine(std::move(seal));
    updateStateUI(hero->stateList);

    // The frame draws behind the element effects.
    if (readyFrameGFX) readyFrameGFX->setSortingOrder(-1);
    for (FXLManager* fx : {ready_FireGFX.get(), ready_WaterGFX.get(), ready_WoodGFX.get(), ready_ThunderGFX.get()})
        if (fx) fx->setSortingOrder(2);
}

bool UI_HeroInfoNode::colliderEnabled() const { return buttonBoxCollider && buttonBoxCollider->enabled(); }

void UI_HeroInfoNode::setColliderEnabled(bool enabled) {
    if (buttonBoxCollider) buttonBoxCollider->setEnabled(enabled);
}

// ---- countdown ----------------------------------------------------------------------

engine::Routine UI_HeroInfoNode::updateActiveSkillCD(int targetValue, bool withTransition) {
    // The routine body is static and holds a checked reference, because the portrait can be
    // destroyed while the routine is suspended.
    return cdRoutine(engine::Ref<UI_HeroInfoNode>(this), targetValue, withTransition);
}

engine::Routine UI_HeroInfoNode::cdRoutine(engine::Ref<UI_HeroInfoNode> self, int targetValue, bool withTransition) {
    if (!self) co_return;
    // A non-zero target ends the ready look before the count starts, so the frame and pulse do not
    // run on under changing numbers. For 0 a look that is already on stays untouched.
    if (targetValue != 0) self->hideAllReadyTransition();
    if (withTransition && self->gameObject()->activeInHierarchy() && self->countDownValueLabel &&
        PresentationPace::instant()) {
        // The count would end at once on its number, which onLabelUpdateDone shows; only what
        // it stops (the label's own tweens, when the number changes) is stopped here.
        const std::string& shown = self->countDownValueLabel->text();
        // The ready text leaves this at 0, so "GO!" with target 0 counts as unchanged and its
        // pulse keeps running.
        int from = 0;
        if (shown != kReadyText && isWholeNumber(shown)) {
            const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), from);
            // from_chars leaves the value at 0 on overflow, which would pass for "already there"
            // when the target is 0. One more than the target makes the two differ.
            if (error != std::errc()) from = targetValue + 1;  // out of range: not the target
        }
        if (from != targetValue) tween::Tweens::kill(tween::TweenId(self->countDownValueLabel.get()), false);
    } else if (withTransition && self->gameObject()->activeInHierarchy() && self->countDownValueLabel) {
        const std::string& shown = self->countDownValueLabel->text();
        // The count needs a number to start from: going from "GO!" to 3 it runs from 0 up to 3.
        if (shown == kReadyText || !isWholeNumber(shown)) self->countDownValueLabel->setText("0");
        engine::Routine count = WidgetHelper::updateLabelWithNewValue(
            self->countDownValueLabel, targetValue, PresentationPace::seconds(0.2f), std::nullopt, std::nullopt);
        co_await count;
        // The portrait may have been destroyed during the count, so the reference is checked again
        // before use.
        if (!self) co_return;
    }
    self->onLabelUpdateDone(targetValue);
}

// Settles the final state for a target. A positive number is shown in white and ends the ready
// look; 0 or less shows the ready text in yellow and asks for the ready look, which
// playReadyTransition() may still refuse.
void UI_HeroInfoNode::onLabelUpdateDone(int targetValue) {
    gui::UILabel* label = countDownValueLabel.get();
    if (targetValue > 0) {
        _currentCDValue = targetValue;
        if (label) {
            label->setText(std::to_string(targetValue));
            label->setColor(kWhite);
        }
        hideAllReadyTransition();
        return;
    }
    // 0: the countdown has just run out when it showed something else before.
    const bool withSound = targetValue == 0 && _currentCDValue != 0;
    _currentCDValue = targetValue < 0 ? targetValue : 0;
    if (label) {
        label->setText(kReadyText);
        label->setColor(kReadyYellow);
    }
    playReadyTransition(withSound);
}

FXLManager* UI_HeroInfoNode::readyEffectOf(Element::Type element) const {
    switch (element) {
        case Element::Type::Fire: return ready_FireGFX.get();
        case Element::Type::Water: return ready_WaterGFX.get();
        case Element::Type::Wood: return ready_WoodGFX.get();
        case Element::Type::Thunder: return ready_ThunderGFX.get();
        default: return nullptr;
    }
}

// The frame comes first, then the four element effects. Unassigned ones appear as null, so callers
// check each entry.
std::vector<FXLManager*> UI_HeroInfoNode::readyEffects() const {
    return {readyFrameGFX.get(), ready_FireGFX.get(), ready_WaterGFX.get(), ready_WoodGFX.get(),
            ready_ThunderGFX.get()};
}

void UI_HeroInfoNode::playReadyTransition(bool withSound) {
    // A refused call leaves _isReadyState false, so a later update to 0 can still bring the look
    // once the seal has ended. When the look is already on, returning here avoids a second start.
    if (_isReadyState || _isSkillSealState || !_isHeroActiveSkillAvailible) return;
    _isReadyState = true;
    // A portrait that gets ready while another's ready sound still plays stays silent but shows
    // the same look.
    if (withSound && readySfx && (!gPlayingSfx || !gPlayingSfx->isPlaying())) {
        gPlayingSfx = readySfx;
        readySfx->clip = SoundGManager::GetClip(kReadySound);
        readySfx->play();
    }
    if (heroIconBg) heroIconBg->gameObject()->setActive(false);
    if (readyFrameGFX) readyFrameGFX->gameObject()->setActive(true);
    if (FXLManager* fx = readyEffectOf(_element.type())) fx->gameObject()->setActive(true);
    gui::UILabel* label = countDownValueLabel.get();
    // The label is the tween id. If something already runs under it, no second pulse is stacked on
    // top.
    if (label && !tween::Tweens::isTweening(tween::TweenId(label))) {
        engine::Transform* t = label->transform();
        auto pulse = tween::Sequence::create();
        pulse->append(tween::scale(t, 1.2f, 0.5f));
        pulse->append(tween::scale(t, 1.0f, 0.5f));
        pulse->setLoops(-1);
        pulse->setId(tween::TweenId(label));
        // An endless pulse ends with its label; an id alone would keep it running after the
        // label is gone and keep a later label at the same address from ever pulsing.
        pulse->setTarget(label);
    }
}

// Undoes what playReadyTransition() switched on. When the portrait is not ready it returns at
// once, so a count running under the label's id is not killed by mistake.
void UI_HeroInfoNode::hideAllReadyTransition() {
    if (!_isReadyState) return;
    _isReadyState = false;
    if (heroIconBg) heroIconBg->gameObject()->setActive(true);
    for (FXLManager* fx : readyEffects())
        if (fx) fx->gameObject()->setActive(false);
    if (gui::UILabel* label = countDownValueLabel.get()) {
        // Killing the pulse leaves the scale wherever it was, say 1.1, so the scale is reset
        // afterwards; in the other order a running pulse could change it again.
        tween::Tweens::kill(tween::TweenId(label));
        label->transform()->setLocalScale(engine::Vector3(1, 1, 1));
    }
}

// ---- seal ---------------------------------------------------------------------------

engine::Routine UI_HeroInfoNode::updateSkillSealCD(bool skillSeal, int targetValue, bool withTransition) {
    return sealRoutine(engine::Ref<UI_HeroInfoNode>(this), skillSeal, targetValue, withTransition);
}

engine::Routine UI_HeroInfoNode::sealRoutine(engine::Ref<UI_HeroInfoNode> self, bool skillSeal, int targetValue,
                                             bool withTransition) {
    if (!self) co_return;
    // The seal counts as ended only for an available skill. An unavailable one goes on below and
    // is treated as locked even with skillSeal false, which keeps the ready look away for good.
    if (!skillSeal && self->_isHeroActiveSkillAvailible) {
        self->_isSkillSealState = false;
        self->setCountDownUIEnable(false);
        co_return;
    }
    // Played only on entering the seal, so a seal counting from 2 to 1 does not repeat the effect.
    // The flag must therefore be set after this check.
    if (!self->_isSkillSealState && self->skillCountDownContainer)
        FXLManager::playGFX(kSealEffect, self->skillCountDownContainer->gameObject());
    self->_isSkillSealState = true;
    self->setCountDownUIEnable(skillSeal);
    gui::UILabel* label = self->skillSealCountDownLabel.get();
    if (!label) co_return;
    // A label that shows no number yet (a template left empty) is set at once: counting
    // needs a number to start from.
    if (withTransition && self->gameObject()->activeInHierarchy() && isWholeNumber(label->text())) {
        // Nothing touches the portrait after this wait, so no second check of the reference is
        // needed.
        engine::Routine count = WidgetHelper::updateLabelWithNewValue(
            self->skillSealCountDownLabel, targetValue, PresentationPace::seconds(0.2f), std::nullopt, std::nullopt);
        co_await count;
    } else {
        label->setText(std::to_string(targetValue));
    }
}

// Three outcomes: a usable skill shows its icon; a sealed one shows the lock with its number; an
// unsealed but unavailable one shows the lock without a number.
void UI_HeroInfoNode::setCountDownUIEnable(bool sealing) {
    const bool usable = !sealing && _isHeroActiveSkillAvailible;
    if (skillIcon) skillIcon->setActive(usable);
    if (skillLockIcon) skillLockIcon->setActive(!usable);
    if (!usable && skillSealCountDownLabel) skillSealCountDownLabel->gameObject()->setActive(sealing);
}

// ---- the rest -----------------------------------------------------------------------

void UI_HeroInfoNode::updateStateUI(const std::vector<std::shared_ptr<State>>& stateList) {
    // The dictionary belongs to this portrait and goes into every call, so the state nodes are
    // tracked per portrait.
    UI_StateEffectNode::updateStateEffectNodes(stateList, stateEffectNodesContainer, _stateNodeDict);
}

engine::Routine UI_HeroInfoNode::playLeaderSkillFx() { return leaderFxRoutine(engine::Ref<UI_HeroInfoNode>(this)); }

engine::Routine UI_HeroInfoNode::leaderFxRoutine(engine::Ref<UI_HeroInfoNode> self) {
    if (!self || !self->leaderSkillFxTemplate) co_return;
    // Without an icon container the effect hangs on the portrait itself.
    engine::GameObject* parent =
        self->heroIconContainer ? self->heroIconContainer->gameObject() : self->gameObject();
    FXLManager* fx = FXLManager::playGFX(self->leaderSkillFxTemplate, parent);
    if (!fx) co_return;
    // Read before the wait, so neither the effect nor the portrait is used after it and either may
    // disappear meanwhile.
    const float seconds = fx->duration();
    fx->playFX(FXLManager::PlayType::Once);
    engine::Routine wait = PresentationPace::wait(seconds);
    co_await wait;
}

void UI_HeroInfoNode::onUIHeroInfoNodeClick() {
    if (_onUIHeroInfoNodeClick) _onUIHeroInfoNodeClick(this);
}

void UI_HeroInfoNode::setInActive(bool inActive) {
    if (heroIconTexture)
        heroIconTexture->setColor(inActive ? gui::colors::rgba32(50, 50, 50, 255) : gui::colors::rgba32(255, 255, 255, 255));
}

void UI_HeroInfoNode::showCountDown(bool show) {
    if (skillCountDownContainer) skillCountDownContainer->gameObject()->setActive(show);
}

void UI_HeroInfoNode::fadeNode(bool fadeIn, float duration) {
    if (auto* w = gameObject()->getComponent<gui::UIWidget>()) {
        // The tween can outlive the widget, so both functions check the reference: reading then
        // gives 0 and writing does nothing. Since the start value is read from the widget, a fade
        // that interrupts another goes on from the current alpha.
        engine::Ref<gui::UIWidget> widget(w);
        PresentationPace::play(tween::to<float>([widget] { return widget ? widget->alpha() : 0.0f; },
                                                [widget](const float& a) {
                                                    if (widget) widget->setAlpha(a);
                                                },
                                                fadeIn ? 1.0f : 0.0f, PresentationPace::seconds(duration))
                                   ->setId(tween::TweenId(w)));
    }
    // The effects are not faded but stop or resume emitting, and only those showing at this moment
    // are switched.
    for (FXLManager* fx : readyEffects())
        if (fx && fx->gameObject()->activeInHierarchy()) fx->setEmissionEnabled(fadeIn);
}

void UI_HeroInfoNode::onDespawned() {
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("OnDespawned:" + gameObject()->name());
    // The portrait returns to a pool and init() keeps the old icon when a load fails. Clearing it
    // here stops the next hero from appearing with this one's face, and drops the hold on the
    // texture.
    if (heroIconTexture) heroIconTexture->setMainTexture(nullptr);
}
