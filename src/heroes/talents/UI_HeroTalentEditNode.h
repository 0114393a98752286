#pragma once
// The hero panel of the talent awake tab: the hero's name and icon and one row of first-form
// slot buttons. It also stages talents of another hero onto its slots (overrides, arrows,
// one talent per group); the awake tab uses only showing and resetting. Slots are 1-based in
// the hero's talents and 0-based as buttons.
#include <functional>
#include <memory>
#include <vector>

#include "heroes/talents/UI_HeroTalentButton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
class UISprite;
}  // namespace gui
class UserHero;

class UI_HeroTalentEditNode : public engine::MonoBehaviour {
public:
    using PanelCallback = std::function<void(UI_HeroTalentEditNode*)>;
    static constexpr int kSlotCount = 5;

    std::shared_ptr<engine::PoolTemplate> talentButtonTemplate;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UILabel> selectLabel;
    engine::Ref<gui::UISprite> iconSprite;
    std::vector<engine::Ref<engine::GameObject>> talentButtonContainerList;
    engine::Ref<gui::UIButton> clearBtn;

    const std::shared_ptr<UserHero>& userHero() const { return _userHero; }
    bool isHeroSelected() const { return _userHero != nullptr; }
    const std::vector<engine::Ref<UI_HeroTalentButton>>& talentButtons() const { return _talentButtonList; }

    void init(PanelCallback onSelectHeroCallback, UI_HeroTalentButton::ClickCallback onSelectTalentCallback,
              PanelCallback onClearHeroCallback);
    void reset();
    void selectHero(std::shared_ptr<UserHero> hero);
    void updateTalentButtons();
    UI_HeroTalentButton* getTalentButton(int index) const;
    int getTalentButtonIndex(const UI_HeroTalentButton* button) const;
    void toggleArrow(int index, bool active);
    void toggleAllArrows(bool active);
    void overrideTalent(int index, std::shared_ptr<UserHeroTalentData> talent);
    bool tryGetButtonWithTalentGroup(int group, UI_HeroTalentButton*& button) const;
    bool tryGetEmptyTalentSlot(int& index) const;
    bool canBeOverridedAt(const UI_HeroTalentButton* button, const std::shared_ptr<UserHeroTalentData>& talent) const;
    void onSelectHero();
    void onClear();

    static void buildTemplate(engine::GameObject* root, UI_HeroTalentEditNode* panel);

private:
    std::shared_ptr<UserHero> _userHero;
    std::vector<engine::Ref<UI_HeroTalentButton>> _talentButtonList;
    bool _buttonsMade = false;
    PanelCallback _onSelectHeroCallback;
    PanelCallback _onClearHeroCallback;
};
