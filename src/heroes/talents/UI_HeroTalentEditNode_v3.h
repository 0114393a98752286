#pragma once
// The hero panel of the talent upgrade and removal tabs: the chosen hero's name, stars,
// icon and portrait (a skeletal model or a still picture) and its five talent slots as
// buttons with level captions. It reports taps on the hero and on a slot to its tab, marks
// the slot the tab should pre-select and drives the slot buttons and captions for the tabs.
// Slots are 1-based in the hero's talents and 0-based in the button list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "heroes/talents/UI_HeroTalentButton_v2.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui
class SkeletonLoader;
class UserHero;

class UI_HeroTalentEditNode_v3 : public engine::MonoBehaviour {
public:
    using PanelCallback = std::function<void(UI_HeroTalentEditNode_v3*)>;
    static constexpr int kSlotCount = 5;
    static constexpr int kMaxLevel = 99;

    std::shared_ptr<engine::PoolTemplate> talentButtonTemplate;
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    bool skipMAX = false;
    engine::Ref<gui::UIWidget> starContainer;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UILabel> selectLabel;
    engine::Ref<gui::UISprite> iconSprite;
    std::vector<engine::Ref<engine::GameObject>> talentDetailButtonContainerList;
    std::vector<engine::Ref<engine::GameObject>> talentButtonLvContainerList;
    std::vector<engine::Ref<gui::UILabel>> heroTalentLvList;
    engine::Ref<UI_HeroTalentButton_v2> preSelectBtn1;
    engine::Ref<gui::UITexture> heroPortrait;
    engine::Ref<engine::GameObject> heroPortraitObject;
    std::vector<engine::Vector3> portraitPositions{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    engine::Ref<SkeletonLoader> skeletonLoader;

    const std::shared_ptr<UserHero>& userHero() const { return userHero_; }
    bool isHeroSelected() const { return userHero_ != nullptr; }
    const std::vector<engine::Ref<UI_HeroTalentButton_v2>>& talentButtons() const { return _talentButtonList2; }

    void init(PanelCallback onSelectHeroCallback, UI_HeroTalentButton_v2::ClickCallback onSelectTalentCallback,
              PanelCallback onClearHeroCallback);
    void reset();
    void onSelectHero();
    void onClear();
    void selectHero(std::shared_ptr<UserHero> hero, UI_HeroTalentButton_v2* preSelected);
    void updateTalentButtons(UI_HeroTalentButton_v2* preSelected);
    bool tryGetFirstFilledTalentSlot(int& index) const;
    UI_HeroTalentButton_v2* getUpgradeTalentButton(int index) const;
    int getUpgradeTalentButtonIndex(const UI_HeroTalentButton_v2* button) const;
    void clearToggle();
    void resetAllLvLabelTweening();
    void dimMaxTalentRateIcon();
    void SetStars(int count);
    // "Lv." and the level, or "MAX" at the top level.
    static std::string levelCaption(int level);

    static void buildTemplate(engine::GameObject* root, UI_HeroTalentEditNode_v3* panel);

private:
    static engine::Routine LoadPortrait(engine::Ref<UI_HeroTalentEditNode_v3> self, std::string assetKey);
    // The hero's talent in slot (1-based) when it can be shown: a talent without its content
    // row is logged and treated as no talent, so it can be neither shown nor chosen.
    std::shared_ptr<UserHeroTalentData> usableTalent(int slot) const;
    void showLevel(int index, const std::shared_ptr<UserHeroTalentData>& talent);

    std::shared_ptr<UserHero> userHero_;
    std::vector<engine::Ref<UI_HeroTalentButton_v2>> _talentButtonList2;
    PanelCallback _onSelectHeroCallback;
    PanelCallback _onClearHeroCallback;
};
