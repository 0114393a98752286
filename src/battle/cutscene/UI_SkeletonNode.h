#pragma once
// A UI node showing a hero's model with a centred row of rarity stars (18 units apart,
// 28 wide), whose sorting orders it keeps together with the model's.
#include <memory>
#include <string>
#include <vector>

#include "battle/cutscene/SkeletonLoader.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/SkeletonAnimation.h"

class UI_SkeletonNode : public engine::MonoBehaviour {
public:
    engine::Ref<SkeletonLoader> spinLoader;
    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<gui::UIPanel> starPanel;

    // Loads the model (the level is not used) and shows the stars.
    void init(const std::string& assetKey, int starCount, int level = 0);
    void SetStars(int count);
    void reset();
    skeleton::SkeletonAnimation* GetSkeletonAnimation() const { return _skeletonAnim.get(); }
    skeleton::Skeleton* GetSkeleton() const;
    void UpdateSortingOrder(int start);
    const std::vector<engine::Ref<gui::UISprite>>& stars() const { return starSpriteList; }

    void onDespawned() override;

private:
    engine::Ref<engine::Transform> _skeletonTrans;
    engine::Ref<skeleton::SkeletonAnimation> _skeletonAnim;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
};
