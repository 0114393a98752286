#pragma once
// One mission map on an opened theme: its name, its energy cost (scaled by a running
// energy bonus of its theme), its exploration, one star per unlocked achievement and the
// present box that leads to the mission bonus popup.
#include <memory>
#include <vector>

#include "missions/MissionNodeRules.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Map;
class MissionAchievement;
namespace engine {
class GameObject;
class PoolTemplate;
class Collider;
}  // namespace engine
namespace gui {
class UIButton;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace gui

class UI_MapNode : public engine::MonoBehaviour {
public:
    using giftBoxStatus = MissionNodeRules::GiftBox;
    static constexpr int kStarCount = 3;

    engine::Ref<gui::UIWidget> widget;
    engine::Ref<gui::UISprite> lockSprite;
    engine::Ref<engine::GameObject> giftBox;
    engine::Ref<gui::UILabel> nameLabel;
    engine::Ref<gui::UILabel> requirementLabel;
    engine::Ref<gui::UILabel> explorationLabel;
    engine::Ref<engine::GameObject> eventIcon;
    engine::Ref<engine::GameObject> detailContainer;
    engine::Ref<engine::GameObject> presentBoxContainer;
    engine::Ref<gui::UIButton> missionBonusButton;
    engine::Ref<engine::Collider> touchArea;
    std::shared_ptr<Map> map;
    bool giftBoxShake = false;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    std::vector<std::shared_ptr<MissionAchievement>> mapBonusList;
    std::shared_ptr<engine::PoolTemplate> extraMapRouteTemplate;
    std::vector<engine::Ref<engine::GameObject>> extraMapRouteList;
    bool mapDisable = false;
    int energy = 0;

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

    void awake() override;
    virtual void init(std::shared_ptr<Map> map, const std::vector<std::shared_ptr<MissionAchievement>>* achievements);
    virtual void setDisable(bool disable);
    void setGiftBox(giftBoxStatus status);
    void setShake(bool shake) { giftBoxShake = shake; }
    void onDespawned() override;
};
