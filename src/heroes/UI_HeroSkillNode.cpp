/*
 * Fills a panel with a hero's leader and active skill: names, descriptions, level, level bar and
 * countdown. init clears everything through Reset, looks both skills up by the ids in the hero's
 * data row, then writes either the skill's localized texts or placeholder ones. The two skills are
 * handled apart, so a hero may show one real skill beside one placeholder.
 */
#include "heroes/UI_HeroSkillNode.h"

#include <algorithm>

#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "foundation/TagsConversionHelper.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "ui/WidgetSet.h"

namespace {

// Callers take a null row to mean that the hero has no such skill.
std::shared_ptr<SkillData> heroSkillRow(int skillId) {
    return InfoController::GetInstance()->getDBInfo<SkillData>(DatabaseGManager::QueryEnum::GetSkillBySkillId,
                                                                 {DBParam(skillId)});
}

}  // namespace

void UI_HeroSkillNode::Reset() {
    for (const auto* l : {&leaderSkillLabel, &leaderSkillDescriptionLabel, &activeSkillLabel, &activeSkillDescriptionLabel})
        WidgetSet::setText(*l, "");
    // init doesn't write the level label or the bar for a hero without an active skill, so such a
    // hero keeps this "Lv 0/0" and an empty bar.
    WidgetSet::setText(activeSkillLevelLabel, StringFormat::format("Lv {0}/{1}", 0, 0));
    if (gui::UIProgressBar* bar = expBar.get()) bar->setValue(0);
    WidgetSet::setText(activeSkillCountdownLabel, "");
    _userHero.reset();
    leaderSkillData.reset();
    activeSkillData.reset();
}

// The hero is taken by value, so it outlives the Reset below even if this node held the only other
// reference. A null hero leaves the panel blank, without placeholders.
void UI_HeroSkillNode::init(std::shared_ptr<UserHero> userHero) {
    Reset();
    _userHero = std::move(userHero);
    if (!_userHero) return;
    const HeroData* row = _userHero->heroData.get();
    // A hero without a data row gets no lookups, and both skills fall to the placeholder texts.
    leaderSkillData = row ? heroSkillRow(row->leader_skill_id) : nullptr;
    activeSkillData = row ? heroSkillRow(row->active_skill_id) : nullptr;
    const std::string emptyName = LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]");
    const std::string emptyDesc = LocalizationHelper::GetLocalizedString("[[common_empty_skill_desc]]");
    if (leaderSkillData) {
        WidgetSet::setText(leaderSkillLabel, LocalizationHelper::GetLocalizedString(leaderSkillData->name));
        // Localizing comes first because the tags to convert are in the translated text; the hero
        // is passed along for the conversion.
        WidgetSet::setText(leaderSkillDescriptionLabel,
                         TagsConversionHelper::ConvertSkillTags(
                             *_userHero, LocalizationHelper::GetLocalizedString(leaderSkillData->description)));
    } else {
        WidgetSet::setText(leaderSkillLabel, emptyName);
        WidgetSet::setText(leaderSkillDescriptionLabel, emptyDesc);
    }
    if (activeSkillData) {
        WidgetSet::setText(activeSkillLabel, LocalizationHelper::GetLocalizedString(activeSkillData->name));
        WidgetSet::setText(activeSkillDescriptionLabel,
                         TagsConversionHelper::ConvertSkillTags(
                             *_userHero, LocalizationHelper::GetLocalizedString(activeSkillData->description)));
        const int maxLevel = activeSkillData->max_level;
        WidgetSet::setText(activeSkillLevelLabel, StringFormat::format("Lv {0}/{1}", _userHero->activeSkillLevel, maxLevel));
        if (gui::UIProgressBar* bar = expBar.get())
            bar->setValue(maxLevel > 0 ? std::clamp(static_cast<float>(_userHero->activeSkillLevel) / static_cast<float>(maxLevel),
                                                    0.0f, 1.0f)
                                       : 0.0f);
        WidgetSet::setText(activeSkillCountdownLabel, std::to_string(_userHero->activeSkillCountdown));
    } else {
        WidgetSet::setText(activeSkillLabel, emptyName);
        WidgetSet::setText(activeSkillDescriptionLabel, emptyDesc);
        // A dash keeps a missing skill apart from a real countdown of 0.
        WidgetSet::setText(activeSkillCountdownLabel, "-");
    }
}

// Wires each widget that init and Reset write to, all as direct children of the root.
void UI_HeroSkillNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_HeroSkillNode>();
    auto label = [root](const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>());
    };
    node->leaderSkillLabel = label("LeaderSkill");
    node->leaderSkillDescriptionLabel = label("LeaderSkillDesc");
    node->activeSkillLabel = label("ActiveSkill");
    node->activeSkillDescriptionLabel = label("ActiveSkillDesc");
    node->activeSkillLevelLabel = label("ActiveSkillLevel");
    node->activeSkillCountdownLabel = label("ActiveSkillCountdown");
    node->expBar = engine::Ref<gui::UIProgressBar>(
        engine::GameObject::create("ExpBar", root->transform())->addComponent<gui::UIProgressBar>());
}

std::shared_ptr<engine::PoolTemplate> UI_HeroSkillNode::poolTemplate() {
    // Registers again if the registry was emptied; the static object is made once and shared by
    // later callers.
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    static const std::shared_ptr<engine::PoolTemplate> heroSkillPoolTemplate = engine::PoolTemplate::registered(kTemplateName);
    return heroSkillPoolTemplate;
}
