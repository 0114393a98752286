#pragma once
// The first form of a talent slot button, used by the awakening hero panel: the slot's
// talent or a staged override talent, sealed or empty looks through its icon, a border that
// pulses yellow while an override is staged, an arrow and the marker of the next slot to open.
#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "heroes/talents/TalentSlotButton.h"

namespace engine {
class GameObject;
}
namespace gui {
class TweenAlpha;
class UIButton;
class UISprite;
}  // namespace gui
class UI_HeroTalentIcon;
class UserHeroTalentData;

class UI_HeroTalentButton : public TalentSlotButton<UI_HeroTalentButton> {
public:
    engine::Ref<UI_HeroTalentIcon> talentIcon;
    engine::Ref<gui::TweenAlpha> borderTween;

    void reset();


    void updateButtonState();
    void updateBorder();
    void toggleBrightness(bool bright);
    // Whether target may be staged into this slot.
    bool canBeOverrided(const std::shared_ptr<UserHeroTalentData>& target) const;

    int iconRefreshes() const { return iconRefreshes_; }

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate();

private:
    int iconRefreshes_ = 0;
};
