#pragma once
// The new player's choice of a starting hero: four candidates, one per attack element, on
// their stands (slots fire, wood, thunder, water: heroes 1, 9, 13, 5). A pulsing finger
// walks along them until the first tap. A tap lights the candidate (the others stay grey
// at 0.7), puts the one selection cursor under its stand, shows its portrait (the hero
// id + 3), name and element icon, and enables OK. OK stores the id in Tuto_Data and opens
// "CreateUserLayer".
//
// A candidate whose hero row is missing leaves its slot empty and not tappable (logged
// with the hero id); the other slots work.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "ui/Layer.h"
#include "ui/PopupCallBack.h"

namespace gui {
class UIButton;
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui
class HeroData;
class UI_TeamHeroNode;

class ChooseStartHeroLayer : public Layer, public PopupCallBack {
public:
    static constexpr const char* kTemplateName = "ChooseStartHeroLayer";
    static constexpr int kSlotCount = 4;
    static constexpr float kFingerLoopSeconds = 5.5f;

    // The templates: the hero on its stand, and the selection cursor (a model with "ani01"
    // and a render-order keeper under it).
    std::shared_ptr<engine::PoolTemplate> heroNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> zoneCursorTemplate;

    engine::Ref<gui::UIWidget> heroFireNodeContainer;
    engine::Ref<gui::UIWidget> heroWoodNodeContainer;
    engine::Ref<gui::UIWidget> heroThunderNodeContainer;
    engine::Ref<gui::UIWidget> heroWaterNodeContainer;
    std::vector<std::string> displayHero;
    std::vector<engine::Ref<gui::UIWidget>> heroNodeContainer;

    int32_t selectedNewbieHeroId = 0;
    float endValue = 0.7f;
    int32_t selectedhero = 0;
    engine::Ref<gui::UIButton> okButton;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UILabel> okTextLabel;
    engine::Ref<gui::UILabel> okBtnLabel;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<gui::UISprite> elementIcon;
    engine::Ref<gui::UITexture> heroLoader;
    std::vector<std::shared_ptr<HeroData>> heroDataList;
    std::vector<engine::Ref<UI_TeamHeroNode>> heroNodeList;
    engine::Ref<engine::Transform> _zoneCursorTrans;
    engine::Ref<gui::UIWidget> _arrow;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void onDespawned() override;

    void onLeftBtnClick(std::shared_ptr<Popup>) override {}
    void onRightBtnClick(std::shared_ptr<Popup>) override {}
    void onCenterBtnClick(std::shared_ptr<Popup>) override {}
    virtual void setZoneCursor(UI_TeamHeroNode* node);

    void onHeroClick(UI_TeamHeroNode* node);
    void setTeamHeroNodeColor(UI_TeamHeroNode* node, bool dim);
    void showArrow(engine::Transform* parent);
    void hideArrow();
    void onConfirmBtnClick();
    void reset() {}

    static engine::Routine LoadPortrait(engine::Ref<ChooseStartHeroLayer> self, std::string assetKey);

    // The candidate node of a slot, none when its row was missing.
    UI_TeamHeroNode* nodeOfSlot(int slot) const;
    // The element icon's sprite of an element (1 to 4), empty for any other.
    static std::string elementIconOf(int element);

    // The screen's built-in template: the four slots with click triggers, the captions, the
    // OK button, the portrait and the element icon.
    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();
    static std::shared_ptr<engine::PoolTemplate> cursorTemplate();

private:
    std::array<engine::Ref<UI_TeamHeroNode>, kSlotCount> slotNodes_;
};
