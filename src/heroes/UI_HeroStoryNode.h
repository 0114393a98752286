#pragma once
// The story page of the hero detail popup; a hero the player never saw has no story yet.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UILabel;
}
class UserHero;

class UI_HeroStoryNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UILabel> storyLabel;

    void init(std::shared_ptr<UserHero> userHero);
    void onDespawned() override { _userHero.reset(); }
    const std::shared_ptr<UserHero>& userHero() const { return _userHero; }

    static constexpr const char* kTemplateName = "UI_HeroStoryNode";
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    std::shared_ptr<UserHero> _userHero;
};
