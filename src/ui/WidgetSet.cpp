/*
 * Each write resolves its reference or checks its pointer first and returns quietly when nothing
 * is there, so callers need no checks of their own. Captions go through LocalizationHelper, sprite
 * names through UIAtlasManager and number texts through StringFormat.
 */
#include "ui/WidgetSet.h"

#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"

void WidgetSet::setText(const engine::Ref<gui::UILabel>& label, const std::string& text) {
    if (gui::UILabel* l = label.get()) l->setText(text);
}

void WidgetSet::setLocalizedText(const engine::Ref<gui::UILabel>& label, const std::string& key) {
    if (gui::UILabel* l = label.get()) l->setText(LocalizationHelper::GetLocalizedString(key));
}

void WidgetSet::setActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.get()) g->setActive(active);
}

void WidgetSet::setActive(const engine::Ref<engine::Component>& part, bool active) {
    // Switches the whole object, so its other components and its children are hidden along with
    // this one.
    if (engine::Component* c = part.get()) c->gameObject()->setActive(active);
}

void WidgetSet::setButtonEnabled(const engine::Ref<gui::UIButton>& button, bool enabled) {
    if (gui::UIButton* b = button.get()) b->setIsEnabled(enabled);
}

void WidgetSet::setButtonEnabled(const engine::Ref<engine::GameObject>& go, bool enabled) {
    if (engine::GameObject* g = go.get())
        if (auto* b = g->getComponent<gui::UIButton>()) b->setIsEnabled(enabled);
}

gui::UIButton* WidgetSet::buttonOf(gui::UIWidget* widget) {
    if (!widget) return nullptr;
    // The widget's own button wins over one further down; the search below includes inactive
    // objects.
    if (auto* b = widget->gameObject()->getComponent<gui::UIButton>()) return b;
    return widget->gameObject()->getComponentInChildren<gui::UIButton>(true);
}

void WidgetSet::setTapArea(gui::UIWidget* widget, bool enabled) {
    if (!widget) return;
    // Only the collider is switched, so the widget stays visible.
    if (auto* c = widget->gameObject()->getComponent<engine::BoxCollider>()) c->setEnabled(enabled);
}

void WidgetSet::setSprite(gui::UISprite* sprite, const std::string& name) {
    if (!sprite) return;
    // The manager reports whether it could set the sprite; if not, only the name changes and the
    // atlas stays.
    if (!QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(name, sprite)) sprite->setSpriteName(name);
}

void WidgetSet::setSprite(gui::UISprite* sprite, gui::UIAtlas* atlas, const std::string& name) {
    if (!sprite) return;
    // The atlas goes first, so the name is applied to the new atlas and not the old one.
    if (atlas) sprite->setAtlas(atlas);
    sprite->setSpriteName(name);
}

// F0 rounds to no decimals: 2.5 gives "3" and -2.5 gives "-3".
std::string WidgetSet::wholeNumber(double value) { return StringFormat::format("{0:F0}", value); }

// P0 multiplies by 100 itself, so callers pass 0.15 for "+15%", not 15. The plus sign is literal
// and stands before a zero as well.
std::string WidgetSet::plusPercent(float rate) { return StringFormat::format("+{0:P0}", rate); }
