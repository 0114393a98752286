#pragma once
// One owned hero as its full-body model on an element-coloured stand, with a level label,
// a centred row of rarity stars, a type label and an invisible tap box (a UI_ShowDetail)
// that opens the hero's detail. Taken from the UI pool; callers choose which parts show,
// may scale its inner transforms, and set its sorting order.
//
// Any part its template leaves unset is skipped. Without a hero panel the model goes
// under the loader's own object.
#include <memory>
#include <vector>

#include "battle/cutscene/SkeletonLoader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "ui/WidgetSet.h"

class UI_ShowDetail;
class UserHero;
namespace skeleton {
class Skeleton;
class SkeletonAnimation;
}  // namespace skeleton

class UI_TeamHeroNode : public engine::MonoBehaviour {
public:
    static constexpr float kStarGap = 18;
    static constexpr int kStarWidth = 28;

    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<SkeletonLoader> skeletonLoader;
    engine::Ref<engine::Transform> container;
    engine::Ref<gui::UISprite> stageSprite;
    engine::Ref<gui::UILabel> levelLabel;
    engine::Ref<gui::UILabel> typeLabel;
    engine::Ref<gui::UIWidget> starContainer;
    engine::Ref<gui::UIWidget> lvContainer;
    engine::Ref<gui::UIWidget> typeContainer;
    engine::Ref<gui::UIPanel> heroPanel;
    engine::Ref<gui::UIPanel> starPanel;
    engine::Ref<UI_ShowDetail> detailBox;

    const std::shared_ptr<UserHero>& userHero() const { return _userHero; }
    // Another hero than the one shown is shown with its model; the same object does nothing.
    void userHero(std::shared_ptr<UserHero> hero);

    // UpdateHero, then the type and the tap box hidden.
    void init(std::shared_ptr<UserHero> hero, bool loadSkeleton);
    // A null hero is kept and nothing else changes.
    void UpdateHero(std::shared_ptr<UserHero> hero, bool loadSkeleton);
    void LoadHero();
    // "[[common_lv_max]]" from the hero's max_level on, else "[[common_level]]" and the number.
    void SetLevel(int level);
    // n stars, 18 apart, centred on the star container.
    void SetStars(int count);
    void showLv(bool show) { WidgetSet::setActive(lvContainer.get(), show); }
    void showStar(bool show) { WidgetSet::setActive(starPanel.get(), show); }
    void showType(bool show) { WidgetSet::setActive(typeContainer.get(), show); }
    void showStage(bool show) { WidgetSet::setActive(stageSprite.get(), show); }
    // Fits the tap box to a loaded model first, then shows or hides it.
    void showDetail(bool show);
    skeleton::SkeletonAnimation* GetSkeletonAnimation() const { return skeletonObj.get(); }
    skeleton::Skeleton* GetSkeleton() const;
    void UpdateSortingOrder(int startOrder);
    void reset();

    engine::Transform* heroTransform() const { return _hero2d_trans.get(); }
    const std::vector<engine::Ref<gui::UISprite>>& stars() const { return starSpriteList; }

    void onDespawned() override { reset(); }

    // The stand sprite of an element; empty for one without a stand of its own.
    static std::string standSpriteOf(int elementType);

    // The node's template: stand, hero panel with the model loader, star panel with its
    // container, level and type blocks, and the tap box.
    static constexpr const char* kTemplateName = "UI_TeamHeroNode";
    static void buildTemplate(engine::GameObject* root);
    // Registers the template (again after a test reset) and gives its pool template.
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    void fitDetailBox();

    std::shared_ptr<UserHero> _userHero;
    engine::Ref<engine::Transform> _hero2d_trans;
    engine::Ref<skeleton::SkeletonAnimation> skeletonObj;
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
};
