#pragma once
// The talent page of the hero detail popup: one line per talent slot, five at most.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UIGrid;
}
class UserHero;

class UI_HeroTalentNode : public engine::MonoBehaviour {
public:
    static constexpr int kMaxTalentLines = 5;
    std::shared_ptr<engine::PoolTemplate> talentDetailNodeTemplate;
    engine::Ref<gui::UIGrid> uiGrid;

    void init(std::shared_ptr<UserHero> userHero);
    void onDespawned() override;
    const std::shared_ptr<UserHero>& userHero() const { return _userHero; }

    static constexpr const char* kTemplateName = "UI_HeroTalentNode";
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    std::shared_ptr<UserHero> _userHero;
};
