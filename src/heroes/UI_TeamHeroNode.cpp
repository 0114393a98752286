/*
 * Fills a pooled widget with one hero: stand, level, type text, stars and, on request, the
 * full-body model. Both init and the userHero setter go through UpdateHero, which stores the hero
 * first because SetLevel and LoadHero read it back from the node. LoadHero leaves the model's
 * transform and skeleton component in two references; sorting, tap box fitting and GetSkeleton
 * depend on them and skip the model while they are empty. Going back to the pool runs reset, so
 * the next user has to call init again.
 */
#include "heroes/UI_TeamHeroNode.h"

#include <string>

#include "battle/cutscene/SkeletonColliderHelper.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "board/Element.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/UI_ShowDetail.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "ui/WidgetHelper.h"

// The sprite numbers do not follow the order of the cases: Water is 003 and Wood is 002. An
// element outside the four gives an empty string, which UpdateHero takes as "leave the stand
// alone".
std::string UI_TeamHeroNode::standSpriteOf(int elementType) {
    switch (static_cast<Element::Type>(elementType)) {
        case Element::Type::Fire: return "ModelStand001";
        case Element::Type::Water: return "ModelStand003";
        case Element::Type::Wood: return "ModelStand002";
        case Element::Type::Thunder: return "ModelStand004";
        default: return std::string();
    }
}

// Compares the object, not its contents. If the level of the hero already shown has changed, this
// returns early; call UpdateHero to redraw it.
void UI_TeamHeroNode::userHero(std::shared_ptr<UserHero> hero) {
    if (hero == _userHero) return;
    UpdateHero(std::move(hero), true);
}

// Uses UpdateHero rather than the setter, so a node that gets the same hero again after reset has
// its stars and model rebuilt. The hero comes first because showDetail fits the tap box to the
// skeleton that LoadHero finds.
void UI_TeamHeroNode::init(std::shared_ptr<UserHero> hero, bool loadSkeleton) {
    UpdateHero(std::move(hero), loadSkeleton);
    showType(false);
    showDetail(false);
}

void UI_TeamHeroNode::UpdateHero(std::shared_ptr<UserHero> hero, bool loadSkeleton) {
    _userHero = std::move(hero);
    if (!_userHero) return;
    const HeroData* row = _userHero->heroData.get();
    if (!row) {
        // Without its content row the hero has no stand, stars or model to show.
        DebugHelper::LogWarning("UI_TeamHeroNode: hero " + std::to_string(_userHero->heroId) + " has no content row");
        // The tap box still follows the new hero here, while stand, level, type and stars keep
        // what they last showed.
        if (detailBox) detailBox->userHero = _userHero;
        return;
    }
    const std::string stand = standSpriteOf(static_cast<int>(row->real_element.type()));
    // With no stand for the element, the sprite set earlier stays, on a fresh node the template's
    // ModelStand001.
    if (!stand.empty())
        if (gui::UISprite* s = stageSprite.get()) s->setSpriteName(stand);
    SetLevel(_userHero->level);
    if (gui::UILabel* l = typeLabel.get())
        l->setText(LocalizationHelper::GetLocalizedString("[[hero_type_" + std::to_string(row->type) + "_name]]"));
    SetStars(row->rarity);
    if (detailBox) detailBox->userHero = _userHero;
    if (loadSkeleton) LoadHero();
}

// With a max_level of 50, levels 50 and above show the max text and 49 shows the level prefix
// followed by 49. Without a hero or its content row there is no cap to compare with, so the number
// is shown.
void UI_TeamHeroNode::SetLevel(int level) {
    gui::UILabel* label = levelLabel.get();
    if (!label) return;
    const HeroData* row = _userHero ? _userHero->heroData.get() : nullptr;
    if (row && level >= row->max_level)
        label->setText(LocalizationHelper::GetLocalizedString("[[common_lv_max]]"));
    else
        label->setText(LocalizationHelper::GetLocalizedString("[[common_level]]") + std::to_string(level));
}

void UI_TeamHeroNode::SetStars(int count) {
    WidgetHelper::layStarRow(starSpriteList, count, starTemplate, starContainer.get(), kStarGap, kStarWidth, "UI_TeamHeroNode");
}

// Can run again on a filled node: both model references are replaced, and a failed load leaves
// them empty so that later sorting and fitting skip the model.
void UI_TeamHeroNode::LoadHero() {
    SkeletonLoader* loader = skeletonLoader.get();
    if (!loader || !_userHero || !_userHero->heroData) return;
    engine::GameObject* holder = heroPanel ? heroPanel->gameObject() : loader->gameObject();
    engine::Transform* model = loader->Load(SkeletonLoader::modelKeyOf(_userHero->heroData->asset_key), holder->transform());
    _hero2d_trans = model;
    skeletonObj.reset();
    if (!model) {
        DebugHelper::LogWarning("UI_TeamHeroNode: no model for hero " + std::to_string(_userHero->heroId));
        return;
    }
    // Parenting resets the local scale; the loader's size is the model's on-screen size.
    const engine::Vector3 scale = model->localScale();
    WidgetHelper::AddChild(holder, model->gameObject(), engine::Layers::nameToLayer("UI"));
    model->setLocalScale(scale);
    model->setLocalPosition({0, 0, 0});
    skeletonObj = model->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    if (skeleton::SkeletonAnimation* anim = skeletonObj.get()) {
        // Without a "Ground" bone the lookup gives the root bone: the model stands on its height.
        skeleton::Bone* ground = nullptr;
        SkeletonHelper::tryGetBone(anim, "Ground", ground);
        // Shifts the skeleton so that its ground bone lands on the model's origin, where the stand
        // is. The bone's y is in skeleton units, hence the scale: y 30 at scale 0.5 gives g = 15
        // and a local y of -15.
        const float g = ground ? ground->data().y * anim->transform()->localScale().y : 0.0f;
        anim->transform()->setLocalPosition({0, -g, 0});
    }
    // Left enabled, the follower could move the model away from the position just set.
    if (auto* follow = model->gameObject()->getComponent<gui::UIFollowTarget>()) follow->setEnabled(false);
    // Every load puts the order back to base 0, so a caller that needs another base must call
    // UpdateSortingOrder after loading.
    UpdateSortingOrder(0);
    // Comes last because the fit has to see the final scale and ground offset.
    fitDetailBox();
}

// Without a tap box or a loaded skeleton the collider keeps its present size.
void UI_TeamHeroNode::fitDetailBox() {
    UI_ShowDetail* box = detailBox.get();
    skeleton::SkeletonAnimation* anim = skeletonObj.get();
    if (!box || !anim) return;
    SkeletonColliderHelper::FitSkeletonSize(anim, box->boxCollider.get(), transform());
}

// The fit is repeated on each call, also when hiding, since callers may have scaled the node's
// inner transforms after the model was loaded.
void UI_TeamHeroNode::showDetail(bool show) {
    fitDetailBox();
    if (UI_ShowDetail* box = detailBox.get()) box->gameObject()->setActive(show);
}

// The skeleton belongs to the animation component, so fetch the pointer again after LoadHero or
// reset instead of keeping it. Null until the component reports itself valid.
skeleton::Skeleton* UI_TeamHeroNode::GetSkeleton() const {
    skeleton::SkeletonAnimation* anim = skeletonObj.get();
    return anim && anim->valid() ? &anim->skeleton() : nullptr;
}

// Stars and model share one order, one above the base: a startOrder of 5 puts both at 6. The star
// panel is updated even when no model is loaded.
void UI_TeamHeroNode::UpdateSortingOrder(int startOrder) {
    if (gui::UIPanel* p = starPanel.get()) p->setSortingOrder(startOrder + 1);
    if (_hero2d_trans)
        if (SkeletonLoader* loader = skeletonLoader.get()) loader->setSortingOrder(startOrder + 1);
}

// Called from onDespawned. The skeleton reference is dropped last because showDetail still uses it
// for its fit.
void UI_TeamHeroNode::reset() {
    showType(false);
    showDetail(false);
    SetStars(0);
    // The template has no such player, so one found here was added while the node was in use;
    // removing it keeps it from reaching the next user.
    if (auto* player = getComponent<UI_PlaySkeletonAnim>()) engine::destroy(player);
    skeletonObj.reset();
}

// All visible parts hang under Container, while DetailBox hangs directly under the root. Scaling
// the container therefore leaves the tap box's own transform unscaled.
void UI_TeamHeroNode::buildTemplate(engine::GameObject* root) {
    auto part = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    root->addComponent<gui::UIWidget>();
    auto* node = root->addComponent<UI_TeamHeroNode>();
    engine::GameObject* inner = part(root, "Container");
    node->container = engine::Ref<engine::Transform>(inner->transform());
    auto* stage = part(inner, "Stage")->addComponent<gui::UISprite>();
    stage->setSpriteName("ModelStand001");
    node->stageSprite = engine::Ref<gui::UISprite>(stage);
    auto* heroPanel = part(inner, "HeroPanel")->addComponent<gui::UIPanel>();
    node->heroPanel = engine::Ref<gui::UIPanel>(heroPanel);
    // The loader is a sibling of the hero panel; LoadHero parents the model to the panel, not to
    // the loader.
    node->skeletonLoader = engine::Ref<SkeletonLoader>(part(inner, "Loader")->addComponent<SkeletonLoader>());
    auto* starPanel = part(inner, "StarPanel")->addComponent<gui::UIPanel>();
    node->starPanel = engine::Ref<gui::UIPanel>(starPanel);
    node->starContainer =
        engine::Ref<gui::UIWidget>(part(starPanel->gameObject(), "StarContainer")->addComponent<gui::UIWidget>());
    auto* lv = part(inner, "LvContainer")->addComponent<gui::UIWidget>();
    node->lvContainer = engine::Ref<gui::UIWidget>(lv);
    node->levelLabel = engine::Ref<gui::UILabel>(part(lv->gameObject(), "LevelLabel")->addComponent<gui::UILabel>());
    auto* type = part(inner, "TypeContainer")->addComponent<gui::UIWidget>();
    node->typeContainer = engine::Ref<gui::UIWidget>(type);
    node->typeLabel = engine::Ref<gui::UILabel>(part(type->gameObject(), "TypeLabel")->addComponent<gui::UILabel>());
    node->detailBox = engine::Ref<UI_ShowDetail>(part(root, "DetailBox")->addComponent<UI_ShowDetail>());
    // One star template for every node, so their stars share one pool.
    static const std::shared_ptr<engine::PoolTemplate> teamHeroStarTemplate =
        engine::PoolTemplate::fromFactory("TeamHeroStar", [](engine::Transform* parent) {
            auto* s = engine::GameObject::create("TeamHeroStar", parent)->addComponent<gui::UISprite>();
            s->setSpriteName("IconStar");
            s->setDimensions(28, 25);
            return s->gameObject();
        });
    node->starTemplate = teamHeroStarTemplate;
}

// The registration check runs on every call, but the pool template is created once, after the
// first registration, and then shared by all callers.
std::shared_ptr<engine::PoolTemplate> UI_TeamHeroNode::poolTemplate() {
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    static const std::shared_ptr<engine::PoolTemplate> teamHeroNodePoolTemplate =
        engine::PoolTemplate::registered(kTemplateName);
    return teamHeroNodePoolTemplate;
}
