#pragma once
// One talent line of the talent page: the slot icon, the talent's text and its level.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UILabel;
}
class UI_HeroTalentIcon;
class UserHeroTalentData;

class UI_HeroTalentDetailNode : public engine::MonoBehaviour {
public:
    engine::Ref<UI_HeroTalentIcon> icon;
    engine::Ref<gui::UILabel> label;
    engine::Ref<gui::UILabel> lvLabel;

    // No talent: the hole and empty texts. A talent without its content row shows the
    // hole and empty texts, one without its values an empty text (both logged).
    void showTalentDetail(const std::shared_ptr<UserHeroTalentData>& talentData);
    void onDespawned() override;

    static constexpr const char* kTemplateName = "UI_HeroTalentDetailNode";
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();
};
