#pragma once
// A widget showing the player's running extraction: the chip (or the hidden chip of its
// grade), one grade star per chip grade, the participants out of 4 and the time left,
// counting down until the extraction's end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui
class UserStarExtract;

class UI_ExtractStateButton : public engine::MonoBehaviour {
public:
    static constexpr float kStarWidth = 32;

    // Set in the template.
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<gui::UISprite> unknownChip;
    engine::Ref<gui::UISprite> knownChipSprite;
    engine::Ref<gui::UITexture> knownChipTexture;
    engine::Ref<gui::UIWidget> starContainer;
    engine::Ref<gui::UILabel> extractTimeLabel;
    engine::Ref<gui::UILabel> extractCountLabel;

    // State.
    std::shared_ptr<UserStarExtract> userStarExtract;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;

    void init(const std::shared_ptr<UserStarExtract>& extraction);
    void SetStars(int32_t count);

    void update() override;

    static void buildTemplate(engine::GameObject* root);

private:
    void LoadChip();
};
