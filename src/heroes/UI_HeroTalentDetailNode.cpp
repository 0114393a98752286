/*
 * Shows one talent slot through a single method, showTalentDetail, which writes the icon and both
 * labels on every call, whatever the input. Because no path leaves an old value behind, a pooled
 * line can be refilled directly, and onDespawned only has to ask for the no-talent look.
 */
#include "heroes/UI_HeroTalentDetailNode.h"

#include <exception>

#include "foundation/DebugHelper.h"
#include "foundation/TagsConversionHelper.h"
#include "heroes/UI_HeroTalentIcon.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"

void UI_HeroTalentDetailNode::showTalentDetail(const std::shared_ptr<UserHeroTalentData>& talentData) {
    auto setText = [](const engine::Ref<gui::UILabel>& l, const std::string& text) {
        if (gui::UILabel* p = l.get()) p->setText(text);
    };
    // A null talent is an ordinary empty slot and is not logged; a talent lacking its content row
    // looks the same but leaves a warning with its id.
    if (!talentData || !talentData->heroTalentData) {
        if (talentData)
            DebugHelper::LogWarning("UI_HeroTalentDetailNode: talent " + std::to_string(talentData->talent_id) +
                                    " has no content row");
        if (UI_HeroTalentIcon* i = icon.get()) i->setHole();
        setText(label, "");
        setText(lvLabel, "");
        return;
    }
    if (UI_HeroTalentIcon* i = icon.get()) {
        i->rate(talentData->rate());
        i->type(talentData->type());
    }
    // If the conversion throws, the label has not been written yet and would still show the
    // previous talent, so the handler clears it. The icon and the level are shown either way.
    try {
        setText(label, TagsConversionHelper::ConvertTalentTags(*talentData));
    } catch (const std::exception& e) {
        // A talent the server sent without its values: no text rather than a broken line.
        DebugHelper::LogWarning("UI_HeroTalentDetailNode: talent " + std::to_string(talentData->talent_id) +
                                " cannot be described: " + e.what());
        setText(label, "");
    }
    setText(lvLabel, "Lv. " + std::to_string(talentData->talent_lv));
}

// The null path doubles as the cleanup, leaving the hole icon and two empty labels.
void UI_HeroTalentDetailNode::onDespawned() { showTalentDetail(nullptr); }

void UI_HeroTalentDetailNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_HeroTalentDetailNode>();
    node->icon = engine::Ref<UI_HeroTalentIcon>(UI_HeroTalentIcon::build(engine::GameObject::create("Icon", root->transform())));
    node->label = engine::Ref<gui::UILabel>(engine::GameObject::create("Label", root->transform())->addComponent<gui::UILabel>());
    node->lvLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Lv", root->transform())->addComponent<gui::UILabel>());
}

std::shared_ptr<engine::PoolTemplate> UI_HeroTalentDetailNode::poolTemplate() {
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    static const std::shared_ptr<engine::PoolTemplate> talentDetailPoolTemplate =
        engine::PoolTemplate::registered(kTemplateName);
    return talentDetailPoolTemplate;
}
