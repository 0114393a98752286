/*
 * Draws one hero as a model on a stand with level, stars and critical chance, or falls back to a
 * selection button when there is no hero. init clears the node and passes the hero to UpdateHero,
 * which does the drawing and loads the model; setUserHero skips that work when the hero object is
 * unchanged. Tinting, dimming and sorting act on the model references UpdateHero leaves behind, so
 * they affect the model only after a successful load. Nodes are pooled, and onDespawned drops the
 * callback and the hero so that nothing carries over to the next use.
 */
#include "heroes/growth/UI_HeroMergeNode.h"

#include <algorithm>

#include "battle/cutscene/SkeletonLoader.h"
#include "board/Element.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/PoolHelper.h"
#include "heroes/growth/MergeMath.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// About 0.35 in each colour channel; tintModel keeps alpha at 1, so a dimmed model is darker but
// not transparent.
constexpr float kHeroMergeNodeDimGrey = 90.0f / 255.0f;

// Sprite name of the stand for the hero's element. Other elements give nullptr, and UpdateHero
// then leaves the sprite as it is, which after reset is ModelStand001.
const char* heroMergeNodeStandOf(const HeroData& row) {
    switch (row.real_element.type()) {
        case Element::Type::Fire: return "ModelStand001";
        case Element::Type::Water: return "ModelStand003";
        case Element::Type::Wood: return "ModelStand002";
        case Element::Type::Thunder: return "ModelStand004";
        default: return nullptr;
    }
}

}  // namespace

// Taps are wired once here, while onClickMergeCallback is read only at the tap, so the owner can
// set or replace it at a later time.
void UI_HeroMergeNode::awake() {
    auto* trigger = gameObject()->getOrAddComponent<gui::UIEventTrigger>();
    engine::Ref<UI_HeroMergeNode> self(this);
    gui::EventDelegate::set(trigger->onClick, gui::EventDelegate(this, "OnClickMerge", [self] {
                                if (self) self->OnClickMerge();
                            }));
}

// Leaves onClickMergeCallback alone, so it may be set before or after this call.
void UI_HeroMergeNode::init(std::shared_ptr<UserHero> hero) {
    reset();
    UpdateHero(std::move(hero));
}

// Compares pointers, not contents. If the same hero object has changed its level or stats, call
// UpdateHero to draw it again.
void UI_HeroMergeNode::setUserHero(std::shared_ptr<UserHero> hero) {
    if (hero == userHero_) return;
    UpdateHero(std::move(hero));
}

void UI_HeroMergeNode::reset() {
    SetStars(0);
    // Has to come before the loader is reset and skeletonAnimation_ is dropped, because tintModel
    // reaches the model through that reference. It takes off any dimming while the model is still
    // attached.
    if (skeletonAnimation_) tintModel(1.0f);
    if (SkeletonLoader* loader = skeletonLoader.get()) loader->reset();
    modelRoot_.reset();
    skeletonAnimation_.reset();
    dimmed_ = false;
    if (gui::UILabel* l = criticalChanceLabel.get()) l->setText("0%");
    userHero_.reset();
    if (gui::UISprite* s = stageSprite.get()) s->setSpriteName("ModelStand001");
    WidgetSet::setActive(selectionButton, true);
    WidgetSet::setActive(lvPanel, false);
    WidgetSet::setActive(heroPanel, false);
    WidgetSet::setActive(stageSprite, false);
}

// Accepts null, which shows the selection button and hides the hero's widgets. It doesn't call
// reset itself, so each widget that differs between the two states is switched in both branches.
void UI_HeroMergeNode::UpdateHero(std::shared_ptr<UserHero> hero) {
    userHero_ = std::move(hero);
    if (!userHero_) {
        WidgetSet::setActive(selectionButton, true);
        if (gui::UISprite* s = stageSprite.get()) s->setSpriteName("ModelStand001");
        WidgetSet::setActive(lvPanel, false);
        SetStars(0);
        WidgetSet::setActive(heroPanel, false);
        WidgetSet::setActive(criticalChanceContainer, false);
        WidgetSet::setActive(notOwnSprite, false);
        return;
    }
    const HeroData* row = userHero_->heroData.get();
    WidgetSet::setActive(selectionButton, false);
    if (gui::UISprite* s = stageSprite.get()) {
        // reset hides the stand, so it has to be switched on again here.
        s->gameObject()->setActive(true);
        if (const char* stand = row ? heroMergeNodeStandOf(*row) : nullptr) s->setSpriteName(stand);
    }
    WidgetSet::setActive(lvPanel, true);
    SetLevel(userHero_->level);
    SetStars(row ? row->rarity : 0);
    if (gui::UILabel* l = criticalChanceLabel.get()) l->setText(userHero_->CriticalChancePercentage());
    if (gui::UIProgressBar* bar = criticalChanceBar.get()) {
        float maxChance = row ? row->max_critical_chance : 0;
        // Chance as a share of the hero's maximum, held between 0 and 1: 0.2 of 0.8 gives 0.25.
        // With no row or a maximum of 0 the bar is empty.
        bar->setValue(maxChance > 0 ? std::clamp(userHero_->criticalChance / maxChance, 0.0f, 1.0f) : 0.0f);
    }
    WidgetSet::setActive(criticalChanceContainer, true);
    WidgetSet::setActive(heroPanel, true);
    SkeletonLoader* loader = skeletonLoader.get();
    if (loader && row) {
        engine::Transform* container = heroPanel ? heroPanel->transform() : loader->transform();
        engine::Transform* t = loader->Load(SkeletonLoader::modelKeyOf(row->asset_key), container);
        modelRoot_ = t;
        // Dropped before the new model is searched, so that a failed load leaves tintModel and
        // GetSkeleton with nothing instead of the previous model's skeleton.
        skeletonAnimation_.reset();
        if (t) {
            t->setLocalPosition({0, 0, 0});
            auto* anim = t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
            skeletonAnimation_ = anim;
            if (anim && anim->valid()) {
                // Stand the model's ground point on the stand.
                float groundY = 0;
                // Without a bone called "Ground" the offset stays 0 and the model keeps its own
                // origin on the stand.
                if (skeleton::Bone* ground = anim->skeleton().findBone("Ground")) groundY = ground->y;
                engine::Transform* at = anim->transform();
                // The bone's y is in skeleton units, so it is scaled to the transform before being
                // subtracted: a ground at 10 with a scale of 0.5 moves the model down by 5.
                at->setLocalPosition({0, -(groundY * at->localScale().y), 0});
            }
            if (auto* follow = t->gameObject()->getComponent<gui::UIFollowTarget>()) follow->setEnabled(false);
            // Repeated after each load because the new model brings its own renderer, found
            // through modelRoot_.
            UpdateSortingOrder(0);
        }
    }
    WidgetSet::setActive(notOwnSprite, userHero_->isDummyUserHero);
}

// The maximum comes from the current hero, so userHero_ must be set first, as UpdateHero does.
// Without hero data, -1 is passed as the maximum.
void UI_HeroMergeNode::SetLevel(int level) {
    int maxLevel = userHero_ && userHero_->heroData ? userHero_->heroData->max_level : -1;
    if (gui::UILabel* l = levelLabel.get()) l->setText(MergeMath::levelText(level, maxLevel));
}

// Brings the row of stars to n, with negative counts taken as 0. Surplus stars return to the pool,
// and the remaining ones are placed again because each x depends on the total. Going from 3 to 5
// spawns two stars and moves the first three; going from 5 to 3 despawns two and moves three.
void UI_HeroMergeNode::SetStars(int n) {
    n = std::max(n, 0);
    if (starSpriteList_.size() == static_cast<size_t>(n)) return;
    while (starSpriteList_.size() > static_cast<size_t>(n)) {
        if (gui::UISprite* s = starSpriteList_.back().get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->transform());
        starSpriteList_.pop_back();
    }
    for (int i = 0; i < n; ++i) {
        bool listed = static_cast<size_t>(i) < starSpriteList_.size();
        gui::UISprite* star = listed ? starSpriteList_[static_cast<size_t>(i)].get() : nullptr;
        // Covers both a new slot and a listed star whose object is gone; the latter is replaced in
        // its old slot below.
        if (!star) {
            // Returning early leaves the new slots unfilled, so the list is shorter than n and a
            // later call with the same count tries again.
            if (!starTemplate) return;
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate);
            star = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            if (!star) {
                DebugHelper::LogError("UI_HeroMergeNode: the star template has no sprite");
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                return;
            }
        }
        // Height follows width, so a star built 36 by 36 by the template ends up 18 by 18.
        star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        star->setWidth(kStarWidth);
        if (engine::GameObject* c = starContainer.get())
            if (star->transform()->parent() != c->transform()) WidgetHelper::AddChild(c, star->gameObject());
        star->transform()->setLocalPosition({MergeMath::starX(n, i), 0, 0});
        if (listed)
            starSpriteList_[static_cast<size_t>(i)] = star;
        else
            starSpriteList_.emplace_back(star);
    }
}

void UI_HeroMergeNode::tintModel(float grey) {
    if (skeleton::SkeletonAnimation* anim = skeletonAnimation_.get(); anim && anim->valid())
        anim->skeleton().color = {grey, grey, grey, 1};
}

// Does nothing, and leaves dimmed_ unchanged, while no model is loaded. The critical-chance box is
// hidden while dimmed and shown again afterwards.
void UI_HeroMergeNode::SetDim(bool dim) {
    if (!skeletonAnimation_) return;
    dimmed_ = dim;
    WidgetSet::setActive(criticalChanceContainer, !dim);
    tintModel(dim ? kHeroMergeNodeDimGrey : 1.0f);
}

// Stars, model and level all get the same order, one above start: UpdateSortingOrder(0) puts them
// at 1.
void UI_HeroMergeNode::UpdateSortingOrder(int start) {
    if (gui::UIPanel* p = starPanel.get()) p->setSortingOrder(start + 1);
    if (engine::Transform* t = modelRoot_.get())
        if (auto* mr = t->gameObject()->getComponentInChildren<engine::MeshRenderer>(true)) mr->setSortingOrder(start + 1);
    if (gui::UIPanel* p = lvPanel.get()) p->setSortingOrder(start + 1);
}

void UI_HeroMergeNode::showStage(bool on) { WidgetSet::setActive(stageSprite, on); }
void UI_HeroMergeNode::showStar(bool on) { WidgetSet::setActive(starPanel, on); }
void UI_HeroMergeNode::showLv(bool on) { WidgetSet::setActive(lvPanel, on); }

void UI_HeroMergeNode::OnClickMerge() {
    if (onClickMergeCallback) onClickMergeCallback(this);
}

// Null until a model with a valid skeleton is loaded, so callers must check. The pointer belongs
// to the animation and must not be kept past a reset or another load.
skeleton::Skeleton* UI_HeroMergeNode::GetSkeleton() const {
    skeleton::SkeletonAnimation* anim = skeletonAnimation_.get();
    return anim && anim->valid() ? &anim->skeleton() : nullptr;
}

// The callback is cleared here because reset leaves it alone; a pooled node would otherwise still
// report taps to its previous owner.
void UI_HeroMergeNode::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    onClickMergeCallback = nullptr;
    reset();
}

// Creates the widgets and stores the references the other methods use. notOwnSprite stays empty
// when withNotOwnMark is false.
void UI_HeroMergeNode::buildTemplate(engine::GameObject* root, bool withNotOwnMark) {
    root->addComponent<engine::BoxCollider>();
    auto* node = root->addComponent<UI_HeroMergeNode>();
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    node->stageSprite = child(root, "Stage")->addComponent<gui::UISprite>();
    engine::GameObject* hero = child(root, "HeroPanel");
    node->heroPanel = hero;
    node->skeletonLoader = hero->addComponent<SkeletonLoader>();
    engine::GameObject* lv = child(root, "LvPanel");
    node->lvPanel = lv->addComponent<gui::UIPanel>();
    node->levelLabel = child(lv, "Level")->addComponent<gui::UILabel>();
    engine::GameObject* stars = child(root, "StarPanel");
    node->starPanel = stars->addComponent<gui::UIPanel>();
    node->starContainer = child(stars, "Stars");
    // Only the factory is set up here; stars are spawned by SetStars when a hero needs them.
    node->starTemplate = engine::PoolTemplate::fromFactory("HeroMergeNodeStar", [](engine::Transform* p) {
        auto* s = engine::GameObject::create("Star", p)->addComponent<gui::UISprite>();
        s->setSpriteName("Star001");
        s->setDimensions(36, 36);
        return s->gameObject();
    });
    engine::GameObject* crit = child(root, "CriticalChance");
    node->criticalChanceContainer = crit;
    node->criticalChanceLabel = child(crit, "Value")->addComponent<gui::UILabel>();
    node->criticalChanceBar = child(crit, "Bar")->addComponent<gui::UIProgressBar>();
    engine::GameObject* select = child(root, "SelectionButton");
    node->selectionButton = select;
    node->selectionLabel = child(select, "Label")->addComponent<gui::UILabel>();
    if (withNotOwnMark) {
        engine::GameObject* mark = child(root, "NotOwn");
        mark->addComponent<gui::UISprite>()->setSpriteName("NotOwn001");
        node->notOwnSprite = mark;
    }
}

// The factory runs after this function has returned, so it captures the name and the flag by
// value.
std::shared_ptr<engine::PoolTemplate> UI_HeroMergeNode::makeTemplate(const std::string& name, bool withNotOwnMark) {
    return engine::PoolTemplate::fromFactory(name, [name, withNotOwnMark](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        buildTemplate(go, withNotOwnMark);
        return go;
    });
}
