/*
 * Fills the pooled story page with a hero's localized description, with the tags in the text
 * resolved for that hero. A hero that IsNewHero reports as new gets the common no-hero text
 * instead. init has to run after each spawn, because onDespawned drops the hero.
 */
#include "heroes/UI_HeroStoryNode.h"

#include "foundation/LocalizationHelper.h"
#include "foundation/TagsConversionHelper.h"
#include "net/HeroCollectionHelper.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UILabel.h"

void UI_HeroStoryNode::init(std::shared_ptr<UserHero> userHero) {
    _userHero = std::move(userHero);
    gui::UILabel* label = storyLabel.get();
    if (!_userHero || !label) return;
    if (HeroCollectionHelper::IsNewHero(_userHero->heroId)) {
        label->setText(LocalizationHelper::GetLocalizedString("[[common_no_hero]]"));
        return;
    }
    // Hero id 12 looks up the key "[[hero_12_description]]".
    const std::string story =
        LocalizationHelper::GetLocalizedString("[[hero_" + std::to_string(_userHero->heroId) + "_description]]");
    label->setText(TagsConversionHelper::ConvertHeroNameTags(*_userHero, story));
}

void UI_HeroStoryNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_HeroStoryNode>();
    node->storyLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Story", root->transform())->addComponent<gui::UILabel>());
}

std::shared_ptr<engine::PoolTemplate> UI_HeroStoryNode::poolTemplate() {
    // This check runs on every call, unlike the static below, so a cleared template registry is
    // filled again.
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    static const std::shared_ptr<engine::PoolTemplate> heroStoryPoolTemplate = engine::PoolTemplate::registered(kTemplateName);
    return heroStoryPoolTemplate;
}
