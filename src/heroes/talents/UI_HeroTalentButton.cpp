/*
 * Draws one talent slot from state inherited from TalentSlotButton. updateButtonState turns that
 * state into the icon and updateBorder turns it into the border, so a change that affects both
 * needs both calls. canBeOverrided answers from the same state without changing it. buildTemplate
 * assembles the object tree and wires the click, and makeTemplate wraps that in a pool factory.
 */
#include "heroes/talents/UI_HeroTalentButton.h"

#include "foundation/DebugHelper.h"
#include "heroes/UI_HeroTalentIcon.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/TweenAlpha.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "ui/WidgetSet.h"

namespace {

// A talent without its content row has neither group nor rate.
bool firstFormHasRow(const std::shared_ptr<UserHeroTalentData>& t) { return t && t->heroTalentData; }

}  // namespace

// The state is cleared first because the two update calls draw from it. The sprites are switched
// off last, so the border ends hidden whatever updateBorder decided.
void UI_HeroTalentButton::reset() {
    clearState();
    toggleBrightness(true);
    updateButtonState();
    updateBorder();
    WidgetSet::setActive(animSlot, false);
    WidgetSet::setActive(border, false);
    WidgetSet::setActive(pointer, false);
}

// The override wins over the current talent, and either wins over the seal: _sealed is read only
// when there is no talent to show. The counter goes up even when there is no icon to draw on.
void UI_HeroTalentButton::updateButtonState() {
    ++iconRefreshes_;
    UI_HeroTalentIcon* icon = talentIcon.get();
    if (!icon) return;
    const std::shared_ptr<UserHeroTalentData>& shown = _overrideTalent ? _overrideTalent : _currentTalent;
    if (shown) {
        // This check has to come before type() and rate(), which depend on the row.
        if (!firstFormHasRow(shown)) {
            DebugHelper::LogError("UI_HeroTalentButton: talent " + std::to_string(shown->talent_id) +
                                  " has no content row; the slot shows empty");
            icon->setEmpty();
            return;
        }
        icon->type(shown->type());
        icon->rate(shown->rate());
        return;
    }
    if (_sealed)
        icon->setSeal();
    else
        icon->setEmpty();
}

// A staged override outranks arrow and selection. Without one, an arrow or a selection gives a
// steady white border, and with neither the border object is switched off.
void UI_HeroTalentButton::updateBorder() {
    gui::UISprite* b = border.get();
    gui::TweenAlpha* pulse = borderTween.get();
    if (_overrideTalent) {
        if (b) {
            b->gameObject()->setActive(true);
            b->setColor(gui::Color(1, 1, 0, 1));
        }
        if (pulse) pulse->setEnabled(true);
        return;
    }
    if (!arrowShown() && !_selected) {
        if (b) b->gameObject()->setActive(false);
        return;
    }
    if (b) {
        b->gameObject()->setActive(true);
        b->setColor(gui::Color(1, 1, 1, 1));
    }
    if (pulse) pulse->setEnabled(false);
}

void UI_HeroTalentButton::toggleBrightness(bool bright) {
    if (UI_HeroTalentIcon* icon = talentIcon.get())
        icon->setColor(bright ? gui::Color(1, 1, 1, 1) : gui::Color(0.5f, 0.5f, 0.5f, 1));
}

// If the slot holds group 4 at rate 3, a group 4 target of rate 3 passes, while one of rate 2
// passes only if the arrow is shown. The comparison is with _currentTalent, not with a staged
// override.
bool UI_HeroTalentButton::canBeOverrided(const std::shared_ptr<UserHeroTalentData>& target) const {
    if (isEmpty()) return true;
    if (_currentTalent && firstFormHasRow(_currentTalent) && firstFormHasRow(target) &&
        _currentTalent->group() == target->group() && target->rate() >= _currentTalent->rate())
        return true;
    return arrowShown();
}

void UI_HeroTalentButton::buildTemplate(engine::GameObject* root) {
    root->addComponent<engine::BoxCollider>();
    auto* button = root->addComponent<gui::UIButton>();
    auto* self = root->addComponent<UI_HeroTalentButton>();
    self->talentButton = engine::Ref<gui::UIButton>(button);
    self->talentIcon = engine::Ref<UI_HeroTalentIcon>(UI_HeroTalentIcon::build(engine::GameObject::create("Icon", root->transform())));
    auto sprite = [root](const char* name) {
        engine::GameObject* go = engine::GameObject::create(name, root->transform());
        go->setActive(false);
        return engine::Ref<gui::UISprite>(go->addComponent<gui::UISprite>());
    };
    self->animSlot = sprite("AnimSlot");
    self->border = sprite("Border");
    // The tween swings the border's alpha between 1 and 0.3 and stays disabled until updateBorder
    // enables it for an override.
    auto* pulse = self->border->gameObject()->addComponent<gui::TweenAlpha>();
    pulse->from = 1;
    pulse->to = 0.3f;
    pulse->style = gui::UITweener::Style::PingPong;
    pulse->setEnabled(false);
    self->borderTween = engine::Ref<gui::TweenAlpha>(pulse);
    self->pointer = sprite("Pointer");
    engine::Ref<UI_HeroTalentButton> ref(self);
    gui::EventDelegate::set(button->onClick, gui::EventDelegate(self, "onSelectTalent", [ref] {
                                if (ref) ref->onSelectTalent();
                            }));
}

std::shared_ptr<engine::PoolTemplate> UI_HeroTalentButton::makeTemplate() {
    return engine::PoolTemplate::fromFactory("UI_HeroTalentButton", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("UI_HeroTalentButton", parent);
        buildTemplate(go);
        return go;
    });
}
