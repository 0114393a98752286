#include "heroes/HeroDetailPopupController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/ActionHeroLock.h"
#include "net/HeroCollectionHelper.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "ui/PopupGManager.h"
#include "ui/WidgetHelper.h"

namespace {

std::string heroDetailLocalized(const std::string& key) { return LocalizationHelper::GetLocalizedString(key); }

void heroDetailSetText(const engine::Ref<gui::UILabel>& label, const std::string& text) {
    if (gui::UILabel* l = label.get()) l->setText(text);
}

// "+12%": the rate as a whole percent, midpoints away from zero, the sign right after.
std::string heroDetailRate(float rate) {
    const double percent = std::round(static_cast<double>(rate) * 100.0);
    return "+" + std::to_string(static_cast<long long>(percent)) + "%";
}

constexpr float kHeroDetailStarWidth = 35;
constexpr float kHeroDetailLockDelay = 2.0f;

}  // namespace

int HeroDetailPopupController::popupSortingOrder() const {
    gui::UIPanel* panel = popupPanel ? popupPanel.get() : basePanel.get();
    return panel ? panel->sortingOrder() : 0;
}

void HeroDetailPopupController::init() {
    closing = false;
    isUnkownHero = false;
    // Drawn by its own UI camera, away from the screens.
    transform()->setLocalPosition({50000, 0, 0});
}

void HeroDetailPopupController::showPopUp() {
    closing = false;
    isUnkownHero = false;
    if (!userHero) {
        // Nothing to show: the popup closes as soon as it may answer (once NORMAL).
        DebugHelper::LogWarning("HeroDetailPopupController: shown without a hero; it closes");
        closeWhenShown_ = true;
        return;
    }
    closeWhenShown_ = false;
    buildContent();
}

void HeroDetailPopupController::OnShowComplete() {
    PopupBaseControllerV2::OnShowComplete();
    if (!closeWhenShown_) return;
    closeWhenShown_ = false;
    onBackBtnClick();
}

void HeroDetailPopupController::buildContent() {
    UserHero& hero = *userHero;
    const HeroData* row = hero.heroData.get();
    if (!row) {
        DebugHelper::LogWarning("HeroDetailPopupController: hero " + std::to_string(hero.heroId) + " has no content row");
        if (gui::UIToggle* t = heroLockToggle.get()) t->gameObject()->setActive(false);
        return;
    }
    isUnkownHero = HeroCollectionHelper::IsNewHero(row->hero_id);

    heroDetailSetText(heroNoLabel, StringFormat::format("No. {0}", row->hero_id));
    heroDetailSetText(heroNameLabel, heroDetailLocalized(row->name));
    heroDetailSetText(heroRaceLabel, heroDetailLocalized(StringFormat::format("[[hero_race_{0}_name]]", row->race)));

    heroDetailSetText(heroHpLabel, StringFormat::format("{0:F0}", hero.hp));
    heroDetailSetText(heroAttLabel, StringFormat::format("{0:F0}", hero.attack));
    heroDetailSetText(heroCriLabel, StringFormat::format("{0:F0}", hero.critical));
    heroDetailSetText(heroHpExLabel, heroDetailRate(hero.exHpRate()));
    heroDetailSetText(heroAttExLabel, heroDetailRate(hero.exAttackRate()));
    heroDetailSetText(heroCriExLabel, heroDetailRate(hero.exCriticalRate()));

    // Level and experience.
    if (hero.level == row->max_level && !hero.isDummyUserHero) {
        heroDetailSetText(heroLevelLabel, "MAX");
        if (gui::UIProgressBar* bar = heroExpBar.get()) bar->setValue(1);
    } else {
        const bool preview = hero.isDummyUserHero && hero.level == row->max_level;
        if (gui::UIProgressBar* bar = heroExpBar.get(); bar && (preview || hero.nextLevelExp > 0))
            bar->setValue(hero.nextLevelExp > 0
                              ? std::clamp(static_cast<float>(hero.exp) / static_cast<float>(hero.nextLevelExp), 0.0f, 1.0f)
                              : (hero.exp > 0 ? 1.0f : 0.0f));
        heroDetailSetText(heroLevelLabel, StringFormat::format("{0}/{1}", hero.level, row->max_level));
    }

    // Critical chance.
    heroDetailSetText(heroCriticalChanceLabel, hero.CriticalChancePercentage());
    if (gui::UIProgressBar* bar = heroCriBar.get())
        bar->setValue(row->max_critical_chance > 0
                          ? std::clamp(hero.criticalChance / row->max_critical_chance, 0.0f, 1.0f)
                          : 1.0f);

    // Merge labels and the voice actor.
    if (row->mergeLabels) {
        if (gui::UISprite* s = heroMergeSprite.get()) s->gameObject()->setActive(true);
        std::string text;
        for (size_t i = 0; i < row->mergeLabels->size(); ++i)
            text = i == 0 ? heroDetailLocalized((*row->mergeLabels)[i])
                          : StringFormat::format("{0}\n{1}", text, heroDetailLocalized((*row->mergeLabels)[i]));
        heroDetailSetText(heroMergeLabel, text);
    } else if (gui::UISprite* s = heroMergeSprite.get()) {
        s->gameObject()->setActive(false);
    }
    if (gui::UILabel* cv = cvLabel.get()) {
        cv->gameObject()->setActive(!row->cv.empty());
        if (!row->cv.empty()) cv->setText(StringFormat::format("CV\xEF\xBC\x9A {0}", row->cv));
    }

    // Stars.
    if (gui::UIWidget* box = starContainer.get()) {
        for (int i = 0; i < row->rarity; ++i) {
            engine::Transform* t = starTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate) : nullptr;
            auto* star = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            if (!star) {
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                DebugHelper::LogError("HeroDetailPopupController: no star sprite from the star template");
                break;
            }
            star->setDepth(box->depth() + 1);
            WidgetHelper::AddChild(box->gameObject(), star->gameObject());
            star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
            star->setWidth(static_cast<int>(kHeroDetailStarWidth));
            star->transform()->setLocalPosition({kHeroDetailStarWidth * static_cast<float>(i), 0, 0});
            starSpriteList.emplace_back(star);
        }
        box->setDimensions(static_cast<int>(kHeroDetailStarWidth) * std::max(0, row->rarity), 42);
    }

    // The lock toggle: only for an own hero the opener lets lock.
    if (gui::UIToggle* toggle = heroLockToggle.get()) {
        const bool offered = !hero.isFriendUserHero && !hero.isDummyUserHero && enableLock_;
        toggle->gameObject()->setActive(offered);
        toggle->setEnabled(true);
        heroLocked = hero.locked;
        toggle->setValue(heroLocked);  // its change event sees no change
    }

    // The hero on its stand, mirrored.
    engine::Transform* nodeT =
        teamHeroNodeTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate) : nullptr;
    UI_TeamHeroNode* node = nodeT ? nodeT->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    if (nodeT && !node) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, nodeT);
    if (node) {
        _teamHeroNode = engine::Ref<UI_TeamHeroNode>(node);
        node->init(userHero, true);
        node->showLv(false);
        node->showStar(false);
        node->showType(true);
        node->showDetail(false);
        node->showStage(true);
        if (engine::GameObject* c = heroDetailContainer.get()) WidgetHelper::AddChild(c, node->gameObject());
        if (UI_PlaySkeletonAnim* box = animateBox.get()) {
            WidgetHelper::AddChild(node->gameObject(), box->gameObject());
            box->gameObject()->setActive(!isUnkownHero);
        }
        nodeT->setLocalPosition({360, -230, 0});
        nodeT->setLocalScale({1.5f, 1.5f, 1.5f});
        node->UpdateSortingOrder(popupSortingOrder() + 1);
        if (skeleton::Skeleton* sk = node->GetSkeleton()) {
            sk->setAlpha(0);  // the show animation fades it in
            if (UI_PlaySkeletonAnim* box = animateBox.get()) {
                box->userHero = userHero;
                box->init(node->GetSkeletonAnimation(), true);
            }
            if (isUnkownHero) {
                sk->color = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, sk->color.a};
                node->GetSkeletonAnimation()->timeScale = 0;
            } else {
                sk->color = {1, 1, 1, sk->color.a};
            }
        }
        if (SkeletonLoader* loader = node->skeletonLoader.get())
            if (engine::Transform* model = loader->Skeleton()) model->setLocalScale({-1, 1, 1});
    }
}

engine::Routine HeroDetailPopupController::showWithAnimation() {
    fadePortraitHeroSkeletonAndTeamHeroNodeSkeleton(true, QB_Setting::transitionDurtaion);
    engine::Routine base = PopupBaseControllerV2::showWithAnimation();
    co_await base;
    co_await engine::NextFrame{};
}

engine::Routine HeroDetailPopupController::closeWithAnimation() {
    fadePortraitHeroSkeletonAndTeamHeroNodeSkeleton(false, 0);
    engine::Routine base = PopupBaseControllerV2::closeWithAnimation();
    co_await base;
    co_await engine::NextFrame{};
}

void HeroDetailPopupController::fadePortraitHeroSkeletonAndTeamHeroNodeSkeleton(bool fadeIn, float duration) {
    UI_TeamHeroNode* node = _teamHeroNode.get();
    skeleton::SkeletonAnimation* anim = node ? node->GetSkeletonAnimation() : nullptr;
    if (!anim || !anim->valid()) return;
    engine::Ref<skeleton::SkeletonAnimation> ref(anim);
    anim->skeleton().setAlpha(fadeIn ? 0.0f : 1.0f);
    auto get = [ref] { return ref && ref->valid() ? ref->skeleton().alpha() : 0.0f; };
    auto set = [ref](const float& a) {
        if (ref && ref->valid()) ref->skeleton().setAlpha(a);
    };
    if (duration <= 0) {
        set(fadeIn ? 1.0f : 0.0f);
        return;
    }
    tween::to<float>(get, set, fadeIn ? 1.0f : 0.0f, duration)->setTarget(anim);
}

void HeroDetailPopupController::showComplete() {
    _cachedCameraList.clear();
    for (gui::UICamera* camera : gui::UICamera::list()) {
        if (camera == uiCamera.get()) continue;
        _cachedCameraList.emplace_back(engine::Ref<gui::UICamera>(camera), camera->enabled());
        camera->setEnabled(false);
    }
}

void HeroDetailPopupController::closePopUp() {
    for (auto& [camera, wasEnabled] : _cachedCameraList)
        if (gui::UICamera* c = camera.get()) c->setEnabled(wasEnabled);
    _cachedCameraList.clear();
}

void HeroDetailPopupController::onDepthChanged() {
    if (UI_TeamHeroNode* node = _teamHeroNode.get()) node->UpdateSortingOrder(popupSortingOrder() + 1);
}

void HeroDetailPopupController::cancelLockTimer() {
    if (lockTimer_) lockTimer_->kill();
    lockTimer_.reset();
}

void HeroDetailPopupController::onLockBtnToggle() {
    gui::UIToggle* toggle = heroLockToggle.get();
    if (closing || !userHero || !toggle || toggle->value() == heroLocked) return;
    heroLocked = toggle->value();
    cancelLockTimer();
    if (heroLocked == userHero->locked) return;  // back to the stored state: nothing to send
    engine::Ref<HeroDetailPopupController> self(this);
    lockTimer_ = tween::delayedCall(
        kHeroDetailLockDelay,
        [self] {
            if (self) self->UpdateLockStatus();
        },
        true);
}

void HeroDetailPopupController::UpdateLockStatus() {
    cancelLockTimer();
    if (!userHero) return;
    DebugHelper::Log(std::string("UpdateLockStatus : ") + (heroLocked ? "True" : "False"));
    auto action = std::make_shared<ActionHeroLock>();
    action->setCallback(engine::Ref<HeroDetailPopupController>(this));
    if (heroLocked)
        action->setParams({userHero->userHeroId}, {});
    else
        action->setParams({}, {userHero->userHeroId});
    action->send();
}

void HeroDetailPopupController::onBackBtnClick() {
    closing = true;
    if (gui::UIToggle* toggle = heroLockToggle.get()) toggle->setEnabled(false);
    if (!userHero || userHero->locked == heroLocked) {
        onCenterBtnClick();
        return;
    }
    UpdateLockStatus();  // the popup stays open until the reply
}

void HeroDetailPopupController::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() != ActionName::ACTION_HEROLOCK) return;
    if (userHero) userHero->locked = heroLocked;
    if (closing) onCenterBtnClick();
}

void HeroDetailPopupController::reset() {
    stopAllRoutines();
    cancelLockTimer();
    if (UI_PlaySkeletonAnim* box = animateBox.get())
        if (engine::GameObject* c = heroDetailContainer.get()) WidgetHelper::AddChild(c, box->gameObject());
    if (UI_TeamHeroNode* node = _teamHeroNode.get()) {
        if (skeleton::Skeleton* sk = node->GetSkeleton()) sk->setAlpha(1);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
    _teamHeroNode.reset();
    for (auto& star : starSpriteList)
        if (gui::UISprite* s = star.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->gameObject());
    starSpriteList.clear();
    for (const auto* label : {&heroHpLabel, &heroAttLabel, &heroCriLabel})
        if (gui::UILabel* l = label->get()) {
            tween::Tweens::kill(l);
            l->setColor({1, 1, 1, 1});
        }
    userHero.reset();
    closing = false;
}

void HeroDetailPopupController::onDespawned() {
    reset();
    enableLock_ = false;
    PopupBaseControllerV2::onDespawned();
}

void HeroDetailPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroDetailPopupController>();
    p->popupPanel = p->basePanel;
    auto label = [root](const char* name) {
        return engine::Ref<gui::UILabel>(
            engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>());
    };
    p->heroNoLabel = label("HeroNo");
    p->heroNameLabel = label("HeroName");
    p->heroRaceLabel = label("HeroRace");
    p->heroHpLabel = label("Hp");
    p->heroAttLabel = label("Att");
    p->heroCriLabel = label("Cri");
    p->heroHpExLabel = label("HpEx");
    p->heroAttExLabel = label("AttEx");
    p->heroCriExLabel = label("CriEx");
    p->heroLevelLabel = label("Level");
    p->heroCriticalChanceLabel = label("CriticalChance");
    p->cvLabel = label("Cv");
    auto bar = [root](const char* name) {
        return engine::Ref<gui::UIProgressBar>(
            engine::GameObject::create(name, root->transform())->addComponent<gui::UIProgressBar>());
    };
    p->heroExpBar = bar("ExpBar");
    p->heroCriBar = bar("CriBar");
    auto* merge = engine::GameObject::create("MergeBadge", root->transform())->addComponent<gui::UISprite>();
    p->heroMergeSprite = engine::Ref<gui::UISprite>(merge);
    p->heroMergeLabel =
        engine::Ref<gui::UILabel>(engine::GameObject::create("MergeLabel", merge->transform())->addComponent<gui::UILabel>());
    p->starContainer =
        engine::Ref<gui::UIWidget>(engine::GameObject::create("Stars", root->transform())->addComponent<gui::UIWidget>());
    engine::GameObject* detail = engine::GameObject::create("HeroDetailContainer", root->transform());
    p->heroDetailContainer = engine::Ref<engine::GameObject>(detail);
    p->animateBox =
        engine::Ref<UI_PlaySkeletonAnim>(engine::GameObject::create("AnimateBox", detail->transform())->addComponent<UI_PlaySkeletonAnim>());
    engine::GameObject* lock = engine::GameObject::create("LockToggle", root->transform());
    auto* toggle = lock->addComponent<gui::UIToggle>();
    p->heroLockToggle = engine::Ref<gui::UIToggle>(toggle);
    engine::Ref<HeroDetailPopupController> self(p);
    gui::EventDelegate::add(toggle->onChange, gui::EventDelegate(p, "onLockBtnToggle", [self] {
                                if (self) self->onLockBtnToggle();
                            }));
    engine::GameObject* back = engine::GameObject::create("BackButton", root->transform());
    gui::EventDelegate::add(back->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self] {
                                if (self) self->onBackBtnClick();
                            }));
    static const std::shared_ptr<engine::PoolTemplate> heroDetailStarTemplate =
        engine::PoolTemplate::fromFactory("HeroDetailStar", [](engine::Transform* parent) {
            auto* s = engine::GameObject::create("HeroDetailStar", parent)->addComponent<gui::UISprite>();
            s->setSpriteName("IconStar");
            s->setDimensions(35, 32);
            return s->gameObject();
        });
    p->starTemplate = heroDetailStarTemplate;
    p->teamHeroNodeTemplate = UI_TeamHeroNode::poolTemplate();
}

void HeroDetailPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroDetailPopupController::buildTemplate);
}
