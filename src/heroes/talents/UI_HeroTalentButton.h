#pragma once
// The first form of a talent slot button, used by the awakening hero panel: the slot's
// talent or a staged override talent, sealed or empty looks through its icon, a border that
// pulses yellow while an override is staged, an arrow and the marker of the next slot to open.
#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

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

class UI_HeroTalentButton : public engine::MonoBehaviour {
public:
    using ClickCallback = std::function<void(UI_HeroTalentButton*)>;

    engine::Ref<gui::UIButton> talentButton;
    engine::Ref<UI_HeroTalentIcon> talentIcon;
    engine::Ref<gui::UISprite> animSlot;
    engine::Ref<gui::UISprite> border;
    engine::Ref<gui::TweenAlpha> borderTween;
    engine::Ref<gui::UISprite> pointer;

    void init(ClickCallback clickCallback);
    void reset();

    bool isSealed() const { return _sealed; }
    void isSealed(bool value);
    bool isSelected() const { return _selected; }
    void isSelected(bool value);
    bool isEmpty() const { return !_currentTalent && !_overrideTalent && !_sealed; }
    bool isOverrided() const { return _overrideTalent != nullptr; }
    const std::shared_ptr<UserHeroTalentData>& currentTalent() const { return _currentTalent; }
    void currentTalent(std::shared_ptr<UserHeroTalentData> talent);
    const std::shared_ptr<UserHeroTalentData>& overrideTalent() const { return _overrideTalent; }
    void overrideTalent(std::shared_ptr<UserHeroTalentData> talent);

    void updateButtonState();
    void updateBorder();
    void toggleBrightness(bool bright);
    void toggleArrow(bool active);
    bool arrowShown() const;
    // Whether target may be staged into this slot.
    bool canBeOverrided(const std::shared_ptr<UserHeroTalentData>& target) const;
    void onSelectTalent();
    void onSelectTalent_v2();

    int iconRefreshes() const { return iconRefreshes_; }

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate();

private:
    bool _sealed = false;
    bool _selected = false;
    std::shared_ptr<UserHeroTalentData> _currentTalent;
    std::shared_ptr<UserHeroTalentData> _overrideTalent;
    ClickCallback _clickCallback;
    int iconRefreshes_ = 0;
};
