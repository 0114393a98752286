#pragma once
// A hero panel of the talent inherit tab: the source panel (editNodeType 1), whose hero gives
// up its talents, or the target panel (editNodeType 2), which receives them and shows the
// hero's portrait. Besides the hero's name, stars and icon it shows five talent slots with
// level captions, answers the tab's questions about them (an empty slot, a slot of a group,
// a usable talent) and carries out the tab's dimming, arrows, overrides and plus signs. The
// pairing rules are the tab's. Slots are 1-based in the hero's talents, 0-based as buttons.
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

class UI_HeroTalentEditNode_v2 : public engine::MonoBehaviour {
public:
    using PanelCallback = std::function<void(UI_HeroTalentEditNode_v2*)>;
    static constexpr int kSlotCount = 5;
    static constexpr int kMaxLevel = 99;
    static constexpr int kSource = 1;
    static constexpr int kTarget = 2;

    int editNodeType = kSource;
    std::shared_ptr<engine::PoolTemplate> talentButtonTemplate;
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<gui::UIWidget> starContainer;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UILabel> selectLabel;
    engine::Ref<gui::UISprite> iconSprite;
    std::vector<engine::Ref<engine::GameObject>> talentButtonContainerList;
    std::vector<engine::Ref<engine::GameObject>> talentButtonLvContainerList;
    std::vector<engine::Ref<gui::UILabel>> swallowHeroTalentLvList;
    engine::Ref<gui::UITexture> heroPortrait;
    engine::Ref<engine::GameObject> heroPortraitObject;
    std::vector<engine::Vector3> portraitPositions{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    engine::Ref<SkeletonLoader> skeletonLoader;

    // Target panel: the groups the target hero holds (rebuilt at each slot refresh).
    std::optional<std::vector<int>> node2TalentGroupList;
    // Source panel: indices dimmed because the target already holds their group.
    std::optional<std::vector<int>> node1UnusedTalentSlotList;

    const std::shared_ptr<UserHero>& userHero() const { return _userHero; }
    bool isHeroSelected() const { return _userHero != nullptr; }
    const std::vector<engine::Ref<UI_HeroTalentButton_v2>>& talentButtons() const { return _talentButtonList; }

    void init(PanelCallback onSelectHeroCallback, UI_HeroTalentButton_v2::ClickCallback onSelectTalentCallback,
              PanelCallback onClearHeroCallback);
    void reset();
    void selectHero(std::shared_ptr<UserHero> hero);
    void selectSwallowHero(std::shared_ptr<UserHero> hero);
    void updateTalentButtons();
    void SetStars(int count);
    void onSelectHero();
    void onClear();

    UI_HeroTalentButton_v2* getTalentButton(int index) const;
    int getTalentButtonIndex(const UI_HeroTalentButton_v2* button) const;
    void overrideTalent(int index, std::shared_ptr<UserHeroTalentData> talent);
    void enablePlusSprite(int index, bool flag);
    void toggleArrow(int index, bool flag);
    bool tryGetEmptyTalentSlot(int& index) const;
    bool tryGetButtonWithTalentGroup(int group, UI_HeroTalentButton_v2*& button) const;
    void removeNode2OverrideTalent(int index);
    // pairs: source slot number -> target slot number.
    UI_HeroTalentButton_v2* removeNode1SwallowTalent(int index, const std::vector<std::pair<int, int>>& pairs,
                                                     const std::vector<int>& targetGroups);
    void updateEmptyTalent(UI_HeroTalentButton_v2* button, int index);
    void syncAllOverrideTalentBtn();
    void updateNode1Toggle(bool flag);
    void toggleArrowFalseForSameTalentGroup(const std::vector<int>& groups);
    void unTweenAllButton();
    void dimAllUnusedTalentRateIcon(const std::vector<int>& groups);
    void dimAllTalentRateIcon();
    void dimNode1Icon(bool dim);
    bool Node1TalentAvailable() const;

    // Whether the button's talent is shown dimmed (its rate sprite grey).
    static bool isDimmed(const UI_HeroTalentButton_v2* button);
    static std::string levelCaption(int level);
    // The panel's parts under root; the target panel gets plus signs and a portrait.
    static void buildTemplate(engine::GameObject* root, UI_HeroTalentEditNode_v2* panel, int type);

private:
    static engine::Routine LoadPortrait(engine::Ref<UI_HeroTalentEditNode_v2> self, std::string assetKey);
    void showHero(const std::shared_ptr<UserHero>& hero, bool withCaption);
    // A talent without its content row is logged and shown as an unusable (empty) slot.
    std::shared_ptr<UserHeroTalentData> usableTalent(int slot) const;

    std::shared_ptr<UserHero> _userHero;
    std::vector<engine::Ref<UI_HeroTalentButton_v2>> _talentButtonList;
    PanelCallback _onSelectHeroCallback;
    PanelCallback _onClearHeroCallback;
};
