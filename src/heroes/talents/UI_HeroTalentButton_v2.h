#pragma once
// One talent slot as the upgrade, inherit and removal tabs show it: the talent in the slot,
// an optional talent about to replace it (the override), whether the slot is sealed (not yet
// opened) and whether it is chosen. It draws through its icon and adds an arrow and two
// looping effects ("GFX0226" on the border, "GFX0227" on the rate icon). The panels and
// tab controllers decide what goes where; the button only shows it.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "heroes/talents/TalentSlotButton.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UISprite;
}  // namespace gui
class FXLManager;
class UI_HeroTalentIcon_v2;
class UserHeroTalentData;

class UI_HeroTalentButton_v2 : public TalentSlotButton<UI_HeroTalentButton_v2> {
public:
    static constexpr const char* kBorderEffect = "GFX0226";
    static constexpr const char* kRateIconEffect = "GFX0227";

    engine::Ref<UI_HeroTalentIcon_v2> talentIcon;

    // The panels write these two directly and then call updateButtonState.
    using TalentSlotButton::_currentTalent;
    using TalentSlotButton::_sealed;

    void reset();


    void updateButtonState();
    void updateBorder();
    void toggleBrightness(bool bright);
    void tweenRateIcon(bool flag);
    void tweenBorder(bool flag);
    FXLManager* borderEffect() const { return _gfx0226.get(); }
    FXLManager* rateIconEffect() const { return _gfx0227.get(); }
    // How many refreshes of each kind ran (the tests' view of "refreshes nothing").
    int displayRefreshes() const { return displayRefreshes_; }
    int borderRefreshes() const { return borderRefreshes_; }

    // The button's parts under root: a tappable object with the icon, the slot animation,
    // the border and the arrow.
    static void buildTemplate(engine::GameObject* root, bool withPlus = false);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate(const std::string& name = "UI_HeroTalentButton_v2",
                                                              bool withPlus = false);

private:
    // Plays effectId looping under the rate sprite, at most once.
    void startEffect(engine::Ref<FXLManager>& slot, const char* effectId);
    static void stopEffect(engine::Ref<FXLManager>& slot);
    // The talent the icon should show: the override, else the current one.
    void showTalent(const UserHeroTalentData& talent);

    engine::Ref<FXLManager> _gfx0226;
    engine::Ref<FXLManager> _gfx0227;
    int displayRefreshes_ = 0;
    int borderRefreshes_ = 0;
};
