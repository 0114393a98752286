/*
 * Shows a floating number that pops up, rises, fades and goes back to the UI pool. The three init
 * methods each set the flags, text and colours and then call show, which starts the routine that
 * plays the animation. The flags must be set before show, because the routine reads them later to
 * decide on the swing of a critical hit.
 */
#include "battle/view/DamageHudText.h"

#include <cmath>
#include <cstdlib>

#include "battle/view/PresentationPace.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using engine::Vector3;

// References already set are kept; the lookup only fills the empty ones.
void DamageHudText::awake() {
    if (!labelContainer) labelContainer = engine::Ref<gui::UIWidget>(gameObject()->getComponent<gui::UIWidget>());
    if (!damageLabel) damageLabel = engine::Ref<gui::UILabel>(gameObject()->getComponentInChildren<gui::UILabel>(true));
}

void DamageHudText::resetState() {
    _isForEnemy = _isCritical = _isBreak = _isBroken = false;
    _finalScale = 1.5f;
    if (labelContainer) {
        // Tweens are stopped before the pose is cleared, as a rotation still running would turn
        // the object again.
        tween::Tweens::kill(tween::TweenId(labelContainer->transform()));
        labelContainer->transform()->setLocalEulerAngles(Vector3(0, 0, 0));
    }
    if (damageLabel) {
        tween::Tweens::kill(tween::TweenId(damageLabel->transform()));
        damageLabel->transform()->setLocalEulerAngles(Vector3(0, 0, 0));
        damageLabel->transform()->setLocalPosition(Vector3(0, 0, 0));
    }
}

// A label back from the pool keeps nothing of its last use.
void DamageHudText::onSpawned() { resetState(); }

void DamageHudText::setLabelColor(gui::UILabel* label, std::optional<Element> requireElement) {
    if (!label) return;
    // These greys stay for a missing element and for any type the switch does not list.
    int bottom[3] = {177, 163, 185};
    int effect[3] = {55, 54, 56};
    auto set = [&](std::initializer_list<int> b, std::initializer_list<int> e) {
        std::copy(b.begin(), b.end(), bottom);
        std::copy(e.begin(), e.end(), effect);
    };
    if (requireElement) switch (requireElement->type()) {
            case Element::Type::Fire: set({255, 124, 106}, {86, 0, 18}); break;
            case Element::Type::Water: set({44, 173, 255}, {0, 27, 94}); break;
            case Element::Type::Wood: set({107, 240, 0}, {11, 65, 4}); break;
            case Element::Type::Thunder: set({255, 252, 0}, {92, 65, 0}); break;
            case Element::Type::Heart: set({255, 92, 169}, {94, 8, 91}); break;
            default: break;
        }
    label->applyGradient = true;
    // The top is white for every element; only the lower end and the effect colour tell them
    // apart.
    label->gradientTop = engine::colors::fromBytes(255, 255, 255);
    label->gradientBottom = engine::colors::fromBytes(bottom[0], bottom[1], bottom[2]);
    label->effectColor = engine::colors::fromBytes(effect[0], effect[1], effect[2]);
}

void DamageHudText::init(bool isForEnemy, int damageValue, std::optional<Element> damageElement, bool isCritical,
                         bool isBreak, bool isBroken) {
    _isForEnemy = isForEnemy;
    _isCritical = isCritical;
    _isBreak = isBreak;
    _isBroken = isBroken;
    // The sign is dropped, so -120 and 120 both read 120.
    if (damageLabel) damageLabel->setText(std::to_string(std::abs(damageValue)));
    setLabelColor(damageLabel.get(), damageElement);
    // A plain hit gets 1.5, a critical break 1.8 + 0.3 = 2.1 and a plain broken hit 1.2. With a
    // root scale of -0.5 the plain hit ends at 0.75.
    float scale = isBreak ? 1.8f : 1.5f;
    if (isCritical) scale += 0.3f;
    if (isBroken) scale -= 0.3f;
    // The spawner's compensation for the model's size sits on this root; its sign only
    // undoes a mirrored model, which the root already does, so the size is taken.
    show(scale * std::fabs(transform()->localScale().x));
}

void DamageHudText::initForHealing(int healingValue) {
    _isCritical = _isBreak = _isBroken = _isForEnemy = false;
    if (damageLabel) damageLabel->setText("+ " + std::to_string(healingValue));
    setLabelColor(damageLabel.get(), Element(Element::Type::Heart));
    // Unlike damage, healing does not multiply in the root's scale.
    show(1.5f);
}

void DamageHudText::initForMapTrap(bool add, int value, std::optional<Element> element) {
    _isCritical = _isBreak = _isBroken = _isForEnemy = false;
    // The sign comes from the add flag alone, so a value of -5 with add false reads "- 5".
    if (damageLabel) damageLabel->setText(std::string(add ? "+ " : "- ") + std::to_string(std::abs(value)));
    setLabelColor(damageLabel.get(), element);
    show(1.0f);
}

void DamageHudText::show(float finalScale) {
    _finalScale = finalScale;
    if (damageLabel) {
        // The pop fades the label from this half alpha up to 1.
        damageLabel->setAlpha(0.5f);
        damageLabel->setDepth(100);
    }
    startRoutine(doShowDamageLabel(engine::Ref<DamageHudText>(this)));
}

// Takes a reference to the object and tests it again after each wait, since the object can go away
// while the routine is suspended.
engine::Routine DamageHudText::doShowDamageLabel(engine::Ref<DamageHudText> self) {
    if (!self || !self->labelContainer || !self->damageLabel) co_return;
    engine::Transform* box = self->labelContainer->transform();
    engine::Transform* label = self->damageLabel->transform();
    engine::Ref<gui::UIWidget> container = self->labelContainer;
    engine::Ref<gui::UILabel> text = self->damageLabel;

    // Pop.
    box->setLocalScale(Vector3(0, 0, 0));
    box->setLocalEulerAngles(Vector3(0, 0, 0));
    container->setAlpha(1);
    label->setLocalPosition(Vector3(0, 0, 0));
    label->setLocalEulerAngles(Vector3(0, 0, 0));
    const float jitter = static_cast<float>(engine::Random::presentation().range(-20, 20));
    // The jitter is at most 20 either way, so the label moves up by 10 to 50 from its origin and
    // numbers shown together spread out.
    PresentationPace::play(tween::localMoveY(label, 30 + jitter, PresentationPace::seconds(0.1f))->setRelative());
    // The lambdas hold their own reference and test it, because the tween can still run once the
    // label is gone.
    PresentationPace::play(tween::to<float>([text] { return text ? text->alpha() : 1.0f; },
                                            [text](const float& a) {
                                                if (text) text->setAlpha(a);
                                            },
                                            1.0f, PresentationPace::seconds(0.1f))
                               ->setTarget(text.get()));
    // Only the scale is waited for; the move and the fade last the same 0.1 s.
    auto pop = PresentationPace::play(tween::scale(box, self->_finalScale, PresentationPace::seconds(0.1f)));
    {
        auto popped = engine::waitFor(pop);
        co_await popped;
    }
    if (!self) co_return;

    // Rise.
    if (self->_isCritical) {
        // Label and container turn by opposite angles over the same time. With the label below the
        // container the turns cancel, so the text stays upright while its upward path swings, to
        // opposite sides for enemies and others.
        const float angle = self->_isForEnemy ? 50.0f : -50.0f;
        PresentationPace::play(tween::localRotate(label, Vector3(0, 0, angle), PresentationPace::seconds(1.5f)));
        PresentationPace::play(tween::localRotate(box, Vector3(0, 0, -angle), PresentationPace::seconds(1.5f)));
    }
    // The delay of 0.75 s and the fade of 0.75 s add up to the 1.5 s of the rise, so the text is
    // gone just as the rise ends.
    PresentationPace::play(tween::to<float>([container] { return container ? container->alpha() : 0.0f; },
                                            [container](const float& a) {
                                                if (container) container->setAlpha(a);
                                            },
                                            0.0f, PresentationPace::seconds(0.75f))
                               ->setDelay(PresentationPace::seconds(0.75f))
                               ->setTarget(container.get()));
    // Relative to where the pop left the label, so the jitter carries on into the final height.
    auto rise =
        PresentationPace::play(tween::localMoveY(label, self->riseHeight(), PresentationPace::seconds(1.5f))->setRelative());
    {
        auto risen = engine::waitFor(rise);
        co_await risen;
    }
    if (!self) co_return;
    // Comes last, after the rise has been waited for, because the pool may hand the object out
    // again from here on.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, self->gameObject());
}
