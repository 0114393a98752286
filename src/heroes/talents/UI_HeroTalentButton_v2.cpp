/*
 * Shows a slot's state through an icon and two looping effects, both anchored on the icon's rate
 * sprite. updateButtonState picks the icon and stops the rate effect; updateBorder then decides
 * which effect runs, so it has to come second when an override is staged. The two effect fields
 * double as running flags: startEffect does nothing while its field is set, and stopEffect empties
 * it.
 */
#include "heroes/talents/UI_HeroTalentButton_v2.h"

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "heroes/talents/UI_HeroTalentIcon_v2.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "ui/WidgetSet.h"

// updateButtonState raises the arrow on an open empty slot, so the arrow is lowered after it and
// before updateBorder, which reads it. The closing calls force the sprites and both effects off
// whatever the state led to.
void UI_HeroTalentButton_v2::reset() {
    clearState();
    toggleBrightness(true);
    updateButtonState();
    toggleArrow(false);
    updateBorder();
    WidgetSet::setActive(animSlot, false);
    WidgetSet::setActive(border, false);
    WidgetSet::setActive(pointer, false);
    tweenRateIcon(false);
    tweenBorder(false);
    if (UI_HeroTalentIcon_v2* icon = talentIcon.get()) icon->enablePlusSprite(false);
}

void UI_HeroTalentButton_v2::showTalent(const UserHeroTalentData& talent) {
    UI_HeroTalentIcon_v2* icon = talentIcon.get();
    if (!icon) return;
    if (!talent.heroTalentData) {
        // Without its content row the talent has neither rate nor type: shown as a hole.
        DebugHelper::LogError("UI_HeroTalentButton_v2: talent " + std::to_string(talent.talent_id) +
                              " has no content row; the slot shows empty");
        icon->setEmpty();
        return;
    }
    icon->type(talent.type());
    icon->rate(talent.rate());
}

// The override comes before the current talent, and the seal counts only when neither is present.
// An open slot with no talent also gets its arrow raised; a talent without its content row looks
// empty too, but returns earlier and leaves the arrow alone.
void UI_HeroTalentButton_v2::updateButtonState() {
    ++displayRefreshes_;
    // This undoes the grey of toggleBrightness(false), so dimming has to be applied after a
    // refresh to last.
    if (UI_HeroTalentIcon_v2* icon = talentIcon.get()) icon->setColor(engine::Color(1, 1, 1, 1));
    tweenRateIcon(false);
    if (_overrideTalent) {
        showTalent(*_overrideTalent);
        return;
    }
    if (_currentTalent) {
        showTalent(*_currentTalent);
        return;
    }
    UI_HeroTalentIcon_v2* icon = talentIcon.get();
    if (_sealed) {
        if (icon) icon->setSeal();
        return;
    }
    if (icon) icon->setEmpty();
    toggleArrow(true);
}

// With an override staged, the rate icon effect takes the place of the border effect and the
// pointer. The other path doesn't touch the rate effect, because updateButtonState is what stops
// it.
void UI_HeroTalentButton_v2::updateBorder() {
    ++borderRefreshes_;
    if (_overrideTalent) {
        tweenBorder(false);
        WidgetSet::setActive(pointer, false);
        tweenRateIcon(true);
        return;
    }
    tweenBorder(arrowShown() || _selected);
}

void UI_HeroTalentButton_v2::toggleBrightness(bool bright) {
    if (UI_HeroTalentIcon_v2* icon = talentIcon.get())
        icon->setColor(bright ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1));
    if (!bright) toggleArrow(false);
}

void UI_HeroTalentButton_v2::tweenRateIcon(bool flag) {
    if (flag)
        startEffect(_gfx0227, kRateIconEffect);
    else
        stopEffect(_gfx0227);
}

void UI_HeroTalentButton_v2::tweenBorder(bool flag) {
    if (flag)
        startEffect(_gfx0226, kBorderEffect);
    else
        stopEffect(_gfx0226);
}

// The slot is filled only at the end, so a missing icon, rate sprite or effect leaves it empty and
// a later call can try again.
void UI_HeroTalentButton_v2::startEffect(engine::Ref<FXLManager>& slot, const char* effectId) {
    if (slot) return;
    UI_HeroTalentIcon_v2* icon = talentIcon.get();
    gui::UISprite* anchor = icon ? icon->talenRateSprite.get() : nullptr;
    if (!anchor) return;
    FXLManager* fx = FXLManager::playGFX(effectId, anchor->gameObject(), anchor->gameObject()->layer());
    if (!fx) return;
    fx->playFX(FXLManager::PlayType::Loop);
    if (engine::ParticleSystem* head = fx->ps_head()) head->playOnAwake = true;
    fx->transform()->setPosition(anchor->transform()->position());
    slot = engine::Ref<FXLManager>(fx);
}

void UI_HeroTalentButton_v2::stopEffect(engine::Ref<FXLManager>& slot) {
    FXLManager* fx = slot.get();
    // The field is emptied before the despawn, so code run by the despawn can't reach the effect
    // through it.
    slot = nullptr;
    if (fx) fx->despanwnFXImmediately();
}

void UI_HeroTalentButton_v2::buildTemplate(engine::GameObject* root, bool withPlus) {
    root->addComponent<engine::BoxCollider>();
    auto* button = root->addComponent<gui::UIButton>();
    auto* self = root->addComponent<UI_HeroTalentButton_v2>();
    self->talentButton = engine::Ref<gui::UIButton>(button);
    engine::GameObject* iconObject = engine::GameObject::create("Icon", root->transform());
    self->talentIcon = engine::Ref<UI_HeroTalentIcon_v2>(UI_HeroTalentIcon_v2::build(iconObject, withPlus));
    auto sprite = [root](const char* name) {
        engine::GameObject* go = engine::GameObject::create(name, root->transform());
        go->setActive(false);
        return engine::Ref<gui::UISprite>(go->addComponent<gui::UISprite>());
    };
    self->animSlot = sprite("AnimSlot");
    self->border = sprite("Border");
    self->pointer = sprite("Arrow");
    // The seal is set on both the field and the icon, so a new button looks sealed before any
    // refresh has run.
    self->_sealed = true;
    if (UI_HeroTalentIcon_v2* icon = self->talentIcon.get()) icon->setSeal();
    engine::Ref<UI_HeroTalentButton_v2> ref(self);
    gui::EventDelegate::set(button->onClick, gui::EventDelegate(self, "onSelectTalent", [ref] {
                                if (ref) ref->onSelectTalent();
                            }));
}

std::shared_ptr<engine::PoolTemplate> UI_HeroTalentButton_v2::makeTemplate(const std::string& name, bool withPlus) {
    return engine::PoolTemplate::fromFactory(name, [name, withPlus](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        buildTemplate(go, withPlus);
        return go;
    });
}
