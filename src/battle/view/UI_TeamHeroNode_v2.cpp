/*
 * Fills a hero display from the cached setting tables and loads the hero's model onto it.
 * UpdateHero finds the hero row, then its leader skill, and passes the row on to the stand, level,
 * type and star setters and, on request, to LoadHero. The setters read heroData, so it has to be
 * stored before they run. LoadHero keeps references to the model and its animation, which the
 * accessors and UpdateSortingOrder depend on; reset drops them again.
 */
#include "battle/view/UI_TeamHeroNode_v2.h"

#include "battle/cutscene/SkeletonHelper.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "board/Element.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "ui/WidgetHelper.h"

namespace {

// Gives null when there is no InfoController, which UpdateHero treats like a missing hero row.
std::shared_ptr<LocalSettingData> settings() {
    auto* info = InfoController::GetInstance();
    return info ? info->getInstanceInfo<LocalSettingData>() : nullptr;
}

}  // namespace

// An int that matches no case also ends in the default, and UpdateHero then leaves the stand
// sprite unchanged.
std::string UI_TeamHeroNode_v2::standSpriteOf(int elementType) {
    switch (static_cast<Element::Type>(elementType)) {
        case Element::Type::Fire: return "ModelStand001";
        case Element::Type::Water: return "ModelStand003";
        case Element::Type::Wood: return "ModelStand002";
        case Element::Type::Thunder: return "ModelStand004";
        default: return std::string();
    }
}

void UI_TeamHeroNode_v2::init(int heroId, int heroLv, std::string& skillName, std::string& skillDesc,
                              bool loadSkeleton) {
    UpdateHero(heroId, heroLv, skillName, skillDesc, loadSkeleton);
    // The type text has been set by now if the row was found, so a later showType(true) is enough
    // to show it.
    showType(false);
}

void UI_TeamHeroNode_v2::UpdateHero(int heroId, int heroLv, std::string& skillName, std::string& skillDesc,
                                    bool loadSkeleton) {
    auto cache = settings();
    std::shared_ptr<HeroData> row;
    if (cache && cache->heroDataList)
        for (const auto& h : *cache->heroDataList)
            if (h && h->hero_id == heroId) {
                row = h;
                break;
            }
    // Written before the row check, so the caller's strings are set on both ways out and hold no
    // text from an earlier hero.
    skillName = LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]");
    skillDesc = LocalizationHelper::GetLocalizedString("[[common_empty_skill_desc]]");
    if (!row) {
        DebugHelper::LogError("UI_TeamHeroNode_v2: no hero row for hero id " + std::to_string(heroId));
        return;
    }
    heroData = row;

    // Cleared first, so a hero whose skill has no row does not keep the previous hero's skill.
    // cache needs no null check from here on, because row was found through it.
    skillData.reset();
    if (cache->skillDataList)
        for (const auto& s : *cache->skillDataList)
            if (s && s->hero_skill_id == row->leader_skill_id) {
                skillData = s;
                break;
            }
    if (skillData) {
        skillName = skillData->name;
        skillDesc = skillData->description;
    }

    const std::string stand = standSpriteOf(static_cast<int>(row->real_element.type()));
    if (!stand.empty() && stageSprite) stageSprite->setSpriteName(stand);

    SetLevel(heroLv);
    if (typeLabel)
        typeLabel->setText(LocalizationHelper::GetLocalizedString("[[hero_type_" + std::to_string(row->type) + "_name]]"));
    SetStars(row->rarity);
    if (loadSkeleton) LoadHero();
}

// The maximum comes from heroData; without a hero the plain number is shown. With a maximum of 50,
// level 49 shows as a number, while 50 and 51 show the maximum text.
void UI_TeamHeroNode_v2::SetLevel(int level) {
    if (!levelLabel) return;
    const int maxLevel = heroData ? heroData->max_level : 0;
    if (heroData && level >= maxLevel)
        levelLabel->setText(LocalizationHelper::GetLocalizedString("[[common_lv_max]]"));
    else
        levelLabel->setText(LocalizationHelper::GetLocalizedString("[[common_level]]") + std::to_string(level));
}

void UI_TeamHeroNode_v2::SetStars(int count) {
    WidgetHelper::layStarRow(starSpriteList, count, starTemplate, starContainer.get(), kStarGap, kStarWidth, "UI_TeamHeroNode_v2");
}

void UI_TeamHeroNode_v2::LoadHero() {
    SkeletonLoader* loader = skeletonLoader.get();
    gui::UIPanel* panel = heroPanel.get();
    if (!loader || !panel || !heroData) return;
    engine::Transform* model = loader->Load(SkeletonLoader::modelKeyOf(heroData->asset_key), panel->transform());
    if (!model) {
        DebugHelper::LogWarning("UI_TeamHeroNode_v2: no model for hero " + std::to_string(heroData->hero_id));
        // Both references are dropped, so the accessors give null instead of the previous hero's
        // model.
        _hero2d_trans.reset();
        skeletonObj.reset();
        return;
    }
    _hero2d_trans = model;
    // Parenting resets the local scale; the loader's size is the model's on-screen size.
    const engine::Vector3 scale = model->localScale();
    const int uiLayer = engine::Layers::nameToLayer("UI");
    if (uiLayer >= 0)
        WidgetHelper::AddChild(panel->gameObject(), model->gameObject(), uiLayer);
    else
        WidgetHelper::AddChild(panel->gameObject(), model->gameObject());
    model->setLocalScale(scale);
    // Has to come before the ground offset: if the animation component sits on the model object
    // itself, that offset replaces this position.
    model->setLocalPosition({0, 0, 0});
    skeletonObj = model->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);

    if (skeleton::SkeletonAnimation* anim = skeletonObj.get()) {
        // Without a "Ground" bone the lookup gives the root bone: the model stands on its height.
        skeleton::Bone* ground = nullptr;
        SkeletonHelper::tryGetBone(anim, "Ground", ground);
        // The bone height is in skeleton units, so it is scaled before the model is moved down by
        // it. A bone at y 10 with scale 0.5 gives a local y of -5, which puts the bone at height
        // 0.
        const float g = ground ? ground->data().y * anim->transform()->localScale().y : 0.0f;
        anim->transform()->setLocalPosition({0, -g, 0});
    }
    // An enabled follow target could move the model away from the position set above.
    if (auto* follow = model->gameObject()->getComponentInChildren<gui::UIFollowTarget>(true)) follow->setEnabled(false);
    // Each successful load sorts from 0 again, so a caller that uses another base has to call
    // UpdateSortingOrder after loading.
    UpdateSortingOrder(0);
}

void UI_TeamHeroNode_v2::UpdateSortingOrder(int startOrder) {
    if (gui::UIPanel* p = starPanel.get()) p->setSortingOrder(startOrder + 1);
    if (_hero2d_trans)
        if (SkeletonLoader* loader = skeletonLoader.get()) loader->setSortingOrder(startOrder + 1);
}

void UI_TeamHeroNode_v2::showStage(bool show) {
    if (stageSprite) stageSprite->gameObject()->setActive(show);
}

void UI_TeamHeroNode_v2::showStar(bool show) {
    if (starPanel) starPanel->gameObject()->setActive(show);
}

// The skeleton belongs to the animation component, so the pointer should not be kept across a load
// or a reset. Null also means that the animation exists but is not valid.
skeleton::Skeleton* UI_TeamHeroNode_v2::GetSkeleton() const {
    skeleton::SkeletonAnimation* anim = skeletonObj.get();
    return anim && anim->valid() ? &anim->skeleton() : nullptr;
}

void UI_TeamHeroNode_v2::reset() {
    showType(false);
    SetStars(0);
    if (auto* player = getComponent<UI_PlaySkeletonAnim>()) engine::destroy(player);
    // From here the model accessors give null until LoadHero succeeds again.
    _hero2d_trans.reset();
    skeletonObj.reset();
}
