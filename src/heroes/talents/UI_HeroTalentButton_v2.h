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

class UI_HeroTalentButton_v2 : public engine::MonoBehaviour {
public:
    using ClickCallback = std::function<void(UI_HeroTalentButton_v2*)>;

    static constexpr const char* kBorderEffect = "GFX0226";
    static constexpr const char* kRateIconEffect = "GFX0227";

    engine::Ref<gui::UIButton> talentButton;
    engine::Ref<UI_HeroTalentIcon_v2> talentIcon;
    engine::Ref<gui::UISprite> animSlot;
    engine::Ref<gui::UISprite> border;
    engine::Ref<gui::UISprite> pointer;

    // The panels write these two directly and then call updateButtonState.
    bool _sealed = false;
    std::shared_ptr<UserHeroTalentData> _currentTalent;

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
    void toggleArrow(bool flag);
    void tweenRateIcon(bool flag);
    void tweenBorder(bool flag);
    void onSelectTalent();
    void onSelectTalent_v2();

    bool arrowShown() const;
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

    bool _selected = false;
    std::shared_ptr<UserHeroTalentData> _overrideTalent;
    ClickCallback _clickCallback;
    engine::Ref<FXLManager> _gfx0226;
    engine::Ref<FXLManager> _gfx0227;
    int displayRefreshes_ = 0;
    int borderRefreshes_ = 0;
};
