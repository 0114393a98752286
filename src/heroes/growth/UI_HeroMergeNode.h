#pragma once
// One hero on an element stand, with its skeletal model, level, rarity stars and critical
// chance, or an empty stand with a selection button: the centre and every material slot
// of the merge screen and the hero of the combine screen. A tap on it, with or without a
// hero, goes to onClickMergeCallback.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace gui {
class UILabel;
class UIPanel;
class UIProgressBar;
class UISprite;
}  // namespace gui
namespace skeleton {
class Skeleton;
class SkeletonAnimation;
}  // namespace skeleton
class SkeletonLoader;
class UserHero;

class UI_HeroMergeNode : public engine::MonoBehaviour {
public:
    using OnClickMergeCallback = std::function<void(UI_HeroMergeNode*)>;

    static constexpr int kStarWidth = 18;

    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<gui::UISprite> stageSprite;
    engine::Ref<gui::UILabel> levelLabel;
    engine::Ref<gui::UILabel> criticalChanceLabel;
    engine::Ref<gui::UILabel> selectionLabel;
    engine::Ref<engine::GameObject> starContainer;
    engine::Ref<engine::GameObject> criticalChanceContainer;
    engine::Ref<gui::UIProgressBar> criticalChanceBar;
    engine::Ref<engine::GameObject> selectionButton;
    engine::Ref<engine::GameObject> notOwnSprite;  // optional
    engine::Ref<engine::GameObject> heroPanel;
    engine::Ref<gui::UIPanel> starPanel;
    engine::Ref<gui::UIPanel> lvPanel;
    engine::Ref<SkeletonLoader> skeletonLoader;
    OnClickMergeCallback onClickMergeCallback;

    void init(std::shared_ptr<UserHero> hero);
    const std::shared_ptr<UserHero>& userHero() const { return userHero_; }
    // A different hero is drawn again.
    void setUserHero(std::shared_ptr<UserHero> hero);
    void UpdateHero(std::shared_ptr<UserHero> hero);
    void SetLevel(int level);
    void SetStars(int count);
    void SetDim(bool dim);
    void UpdateSortingOrder(int startOrder);
    void showStage(bool on);
    void showStar(bool on);
    void showLv(bool on);
    void OnClickMerge();
    void reset();
    skeleton::SkeletonAnimation* GetSkeletonAnimation() const { return skeletonAnimation_.get(); }
    skeleton::Skeleton* GetSkeleton() const;
    const std::vector<engine::Ref<gui::UISprite>>& stars() const { return starSpriteList_; }
    bool dimmed() const { return dimmed_; }

    void awake() override;
    void onDespawned() override;

    // The node's widgets under root: stand, level, stars, critical-chance box, selection
    // button, not-owned mark (when withNotOwnMark) and the model panel with its loader.
    static void buildTemplate(engine::GameObject* root, bool withNotOwnMark);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate(const std::string& name, bool withNotOwnMark);

private:
    void tintModel(float grey);

    std::shared_ptr<UserHero> userHero_;
    engine::Ref<engine::Transform> modelRoot_;
    engine::Ref<skeleton::SkeletonAnimation> skeletonAnimation_;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList_;
    bool dimmed_ = false;
};
