#pragma once
// One hero on an element-coloured stand with its level, type and rarity stars, built from
// a hero id and a level alone (the pause popup's borrowed hero, which the run state gives
// only as those two). Filling it also gives the hero's leader-skill name and description.
//
// A hero id without a row leaves the node as it was and gives the empty-skill texts. A
// model that cannot be loaded leaves the stand, level, type and stars without a hero. A
// model without a "Ground" bone stands on its root bone's height.
#include <memory>
#include <string>
#include <vector>

#include "battle/cutscene/SkeletonLoader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"

class HeroData;
class SkillData;
namespace skeleton {
class Skeleton;
class SkeletonAnimation;
}  // namespace skeleton

class UI_TeamHeroNode_v2 : public engine::MonoBehaviour {
public:
    static constexpr float kStarGap = 18;
    static constexpr int kStarWidth = 28;

    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<SkeletonLoader> skeletonLoader;
    engine::Ref<gui::UISprite> stageSprite;
    engine::Ref<gui::UILabel> levelLabel;
    engine::Ref<gui::UILabel> typeLabel;
    engine::Ref<gui::UIWidget> starContainer;
    engine::Ref<gui::UIWidget> lvContainer;
    engine::Ref<gui::UIWidget> typeContainer;
    engine::Ref<gui::UIPanel> heroPanel;
    engine::Ref<gui::UIPanel> starPanel;
    std::shared_ptr<HeroData> heroData;
    std::shared_ptr<SkillData> skillData;

    void init(int heroId, int heroLv, std::string& skillName, std::string& skillDesc, bool loadSkeleton);
    void UpdateHero(int heroId, int heroLv, std::string& skillName, std::string& skillDesc, bool loadSkeleton);
    void SetLevel(int level);
    void SetStars(int count);
    void LoadHero();
    void UpdateSortingOrder(int startOrder);

    void showType(bool show) { setShown(typeContainer, show); }
    void showStage(bool show);
    void showStar(bool show);
    void showLv(bool show) { setShown(lvContainer, show); }

    skeleton::SkeletonAnimation* GetSkeletonAnimation() const { return skeletonObj.get(); }
    skeleton::Skeleton* GetSkeleton() const;
    engine::Transform* heroTransform() const { return _hero2d_trans.get(); }
    const std::vector<engine::Ref<gui::UISprite>>& stars() const { return starSpriteList; }
    void ResetDepth() {}

    // Clears what the next use would otherwise inherit.
    void reset();
    void onDespawned() override { reset(); }

    // The stand sprite of a hero element; empty for an element without a stand of its own.
    static std::string standSpriteOf(int elementType);

private:
    static void setShown(const engine::Ref<gui::UIWidget>& w, bool show) {
        if (w) w->gameObject()->setActive(show);
    }

    engine::Ref<engine::Transform> _hero2d_trans;
    engine::Ref<skeleton::SkeletonAnimation> skeletonObj;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
};
