/*
 * Shows one hero's details in a pooled popup, from building its content to giving back what it
 * borrowed. showPopUp needs userHero to be set; it runs buildContent, which fills labels and
 * stars, hands the swipeable pages to buildPages and starts the portraits, and reset later returns
 * the spawned objects to their pools. Page turns come from the arrows through page() or from a
 * drag through OnDragStarted and OnCenterCallback, with autoScrolling and updatePageNumber keeping
 * the two apart. Lock changes pass through lockFlow: a toggle starts a delayed request, while the
 * back button sends a pending change at once and waits for the reply before closing. buildTemplate
 * creates the object tree that all of this works on.
 */
#include "heroes/HeroDetailPopupController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/InGame_Hero.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "battle/view/UI_HeroInfoNode.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "board/Element.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/LocalSettingData.h"
#include "heroes/HeroSelectorLayout.h"
#include "heroes/UI_HeroDetailBG.h"
#include "heroes/UI_HeroEvolveNode.h"
#include "heroes/UI_HeroSkillNode.h"
#include "heroes/UI_HeroStoryNode.h"
#include "heroes/UI_HeroTalentIcon.h"
#include "heroes/UI_HeroTalentNode.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/InfoController.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Time.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWrapContent.h"
#include "ui/TapFace.h"
#include "ui/TweenHelper.h"
#include "ui/UI_PageControl.h"
#include "net/ActionHeroLock.h"
#include "net/HeroCollectionHelper.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "net/UserHeroHelper.h"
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
#include "ui/WidgetSet.h"

namespace {

// "+12%": the rate as a whole percent, midpoints away from zero, the sign right after.
constexpr float kHeroDetailStarWidth = 35;
// The wait between a lock toggle and its request. Each further toggle cancels the running wait, so
// a burst of taps ends in one request or none.
constexpr float kHeroDetailLockDelay = 2.0f;

}  // namespace

// popupPanel is preferred over basePanel, and with neither the order is 0. The skeleton models are
// placed at this value plus one, so they draw above the popup's own panel.
int HeroDetailPopupController::popupSortingOrder() const {
    gui::UIPanel* panel = popupPanel ? popupPanel.get() : basePanel.get();
    return panel ? panel->sortingOrder() : 0;
}

// Prepares what does not depend on the hero: flags, background and scroll callbacks. The
// _background check keeps a second call from spawning another background while the first is still
// held; reset releases it.
void HeroDetailPopupController::init() {
    lockFlow.show(false);
    autoScrolling = false;
    isUnkownHero = false;
    // The element background: its own camera draws it, on its own layer, into a texture
    // the popup shows.
    if (background3DTemplate && !_background) {
        if (engine::Transform* bg = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, background3DTemplate)) {
            bg->setPosition({50, 0, 0});
            _background = engine::Ref<engine::GameObject>(bg->gameObject());
            const int layer = engine::Layers::nameToLayer("HeroInfo");
            // An unknown layer name gives a negative index, and then the background keeps the
            // layers it was spawned with.
            if (layer >= 0) WidgetHelper::setLayerRecursively(bg, layer);
            // The texture is made once and kept: reset releases the background object but not
            // this, so later openings draw into the same texture.
            if (!renderTexture) renderTexture = engine::Camera::createRenderTexture("HeroDetailBackground", 1024, 1024);
            if (auto* camera = bg->gameObject()->getComponentInChildren<engine::Camera>(true))
                camera->targetTexture = renderTexture;
            if (gui::UITexture* view = backgroundView.get()) view->setMainTexture(renderTexture);
        }
    }
    // The callbacks below are stored in other objects and can outlast this popup, so they hold a
    // reference they test before use instead of a bare this.
    engine::Ref<HeroDetailPopupController> self(this);
    if (gui::UIScrollView* sv = exDetailScrollView.get()) {
        // Dropping the earlier subscription first leaves a single one when init runs again without
        // a reset between. A token of 0 means nothing is subscribed.
        if (dragStartedToken_) sv->onDragStarted.unsubscribe(dragStartedToken_);
        dragStartedToken_ = sv->onDragStarted.subscribe([self] {
            if (self) self->OnDragStarted();
        });
    }
    if (gui::UICenterOnChild* centre = exDetailDialogCenterOnChild.get())
        centre->onCenter = [self](engine::GameObject* centred) {
            if (self) self->OnCenterCallback(centred);
        };
    // Drawn by its own UI camera, away from the screens.
    transform()->setLocalPosition({50000, 0, 0});
}

// Entry point once userHero is set. lockFlow takes the stored lock state before any widget is
// touched, so later comparisons start from the right value; without a hero it counts as unlocked.
void HeroDetailPopupController::showPopUp() {
    lockFlow.show(userHero && userHero->locked);
    isUnkownHero = false;
    if (!userHero) {
        // Nothing to show: the popup closes as soon as it may answer (once NORMAL).
        DebugHelper::LogWarning("HeroDetailPopupController: shown without a hero; it closes");
        // The popup is still opening here, so closing is left to OnShowComplete, which reads this
        // flag.
        closeWhenShown_ = true;
        return;
    }
    closeWhenShown_ = false;
    buildContent();
}

void HeroDetailPopupController::OnShowComplete() {
    PopupBaseControllerV2::OnShowComplete();
    if (!closeWhenShown_) return;
    // Cleared before closing, so the request to close is used up even if this method is reached
    // again.
    closeWhenShown_ = false;
    onBackBtnClick();
}

// Requires userHero, which is dereferenced unchecked; showPopUp tests it first. isUnkownHero has
// to be settled before buildPages, showPortraitOf and showBattlePortrait run, because each of them
// reads it to leave out, darken or freeze its part.
void HeroDetailPopupController::buildContent() {
    UserHero& hero = *userHero;
    const HeroData* row = hero.heroData.get();
    if (!row) {
        // Nothing of the kind to show: no model, the skill page with its empty texts.
        DebugHelper::LogWarning("HeroDetailPopupController: hero " + std::to_string(hero.heroId) + " has no content row");
        if (gui::UIToggle* t = heroLockToggle.get()) t->gameObject()->setActive(false);
        // The id comes from the user's hero here, as there is no row to read it from. buildPages
        // also works without a row, so the popup still gets its pages.
        isUnkownHero = HeroCollectionHelper::IsNewHero(hero.heroId);
        buildPages();
        return;
    }
    isUnkownHero = HeroCollectionHelper::IsNewHero(row->hero_id);

    WidgetSet::setText(heroNoLabel, StringFormat::format("No. {0}", row->hero_id));
    WidgetSet::setText(heroNameLabel, LocalizationHelper::GetLocalizedString(row->name));
    WidgetSet::setText(heroRaceLabel, LocalizationHelper::GetLocalizedString(StringFormat::format("[[hero_race_{0}_name]]", row->race)));

    WidgetSet::setText(heroHpLabel, WidgetSet::wholeNumber(hero.hp));
    WidgetSet::setText(heroAttLabel, WidgetSet::wholeNumber(hero.attack));
    WidgetSet::setText(heroCriLabel, WidgetSet::wholeNumber(hero.critical));
    WidgetSet::setText(heroHpExLabel, WidgetSet::plusPercent(hero.exHpRate()));
    WidgetSet::setText(heroAttExLabel, WidgetSet::plusPercent(hero.exAttackRate()));
    WidgetSet::setText(heroCriExLabel, WidgetSet::plusPercent(hero.exCriticalRate()));

    // An own hero of the player's zodiac: each stat alternates between its value without
    // the zodiac bonus (white) and the hero's value (cyan), starting with the plain one.
    if (UserHero::checkIfSameZodiacWithUser(userHero)) {
        UserHeroHelper helper;
        // Recomputes a stat from the row's base and maximum at the hero's current level. The final
        // argument of 1 leaves the zodiac bonus out, which gives the value the stored stat is
        // compared with.
        auto plain = [&](int base, int max) {
            return helper.CalculateAttribute(base, max, hero.level, row->max_level, row->attriibuteCurveValue, 1);
        };
        // One stat's label with the two numbers it switches between, so that the three stats can
        // share one loop.
        struct Alternation {
            engine::Ref<gui::UILabel> label;
            int plainValue;
            int heroValue;
        };
        for (const Alternation& a : {Alternation{heroHpLabel, plain(row->base_hp, row->max_hp), hero.hp},
                                     Alternation{heroAttLabel, plain(row->base_attack, row->max_attack), hero.attack},
                                     Alternation{heroCriLabel, plain(row->base_critical, row->max_critical), hero.critical}}) {
            gui::UILabel* l = a.label.get();
            if (!l) continue;
            l->setText(StringFormat::format("{0}", a.plainValue));
            // The callback runs long after this loop and its temporary list are gone, so it copies
            // the label reference and both numbers instead of capturing a.
            engine::Ref<gui::UILabel> ref = a.label;
            const int plainValue = a.plainValue, heroValue = a.heroValue;
            TweenHelper::FadeInOutV2(l, 0.5f, 0.1f, 0.2f, [ref, plainValue, heroValue](int loops) {
                gui::UILabel* label = ref.get();
                if (!label) return;
                // The fade is changing the alpha at the same time, so the colour switch keeps the
                // current alpha and replaces the other channels.
                const float alpha = label->color().a;
                // An even loop count shows the boosted value and an odd one the plain value. With
                // 1200 plain and 1320 boosted, count 2 writes 1320 in cyan and count 3 writes 1200
                // in white.
                const bool boosted = loops % 2 == 0;
                label->setColor(boosted ? gui::Color(0, 1, 1, alpha) : gui::Color(1, 1, 1, alpha));
                label->setText(StringFormat::format("{0}", boosted ? heroValue : plainValue));
            });
        }
    }

    // Level and experience.
    if (hero.level == row->max_level && !hero.isDummyUserHero) {
        WidgetSet::setText(heroLevelLabel, "MAX");
        if (gui::UIProgressBar* bar = heroExpBar.get()) bar->setValue(1);
    } else {
        const bool preview = hero.isDummyUserHero && hero.level == row->max_level;
        // A dummy at top level may have no next level to count towards, so its bar is full with
        // some experience and empty with none. Otherwise it is a clamped share: 300 of 1200 gives
        // 0.25. The tests on nextLevelExp also prevent a division by zero.
        if (gui::UIProgressBar* bar = heroExpBar.get(); bar && (preview || hero.nextLevelExp > 0))
            bar->setValue(hero.nextLevelExp > 0
                              ? std::clamp(static_cast<float>(hero.exp) / static_cast<float>(hero.nextLevelExp), 0.0f, 1.0f)
                              : (hero.exp > 0 ? 1.0f : 0.0f));
        WidgetSet::setText(heroLevelLabel, StringFormat::format("{0}/{1}", hero.level, row->max_level));
    }

    // Critical chance.
    WidgetSet::setText(heroCriticalChanceLabel, hero.CriticalChancePercentage());
    // The bar shows the share of the row's maximum chance, so 15 of 60 fills a quarter. A maximum
    // of zero or less would make the division meaningless and counts as full.
    if (gui::UIProgressBar* bar = heroCriBar.get())
        bar->setValue(row->max_critical_chance > 0
                          ? std::clamp(hero.criticalChance / row->max_critical_chance, 0.0f, 1.0f)
                          : 1.0f);

    // Merge labels and the voice actor.
    if (row->mergeLabels) {
        if (gui::UISprite* s = heroMergeSprite.get()) s->gameObject()->setActive(true);
        std::string text;
        // Puts one label on each line. The first is taken as it is, so the text does not begin
        // with a line break; an empty list gives an empty text.
        for (size_t i = 0; i < row->mergeLabels->size(); ++i)
            text = i == 0 ? LocalizationHelper::GetLocalizedString((*row->mergeLabels)[i])
                          : StringFormat::format("{0}\n{1}", text, LocalizationHelper::GetLocalizedString((*row->mergeLabels)[i]));
        WidgetSet::setText(heroMergeLabel, text);
        // The view may still be scrolled to where the previous hero's text was left, so it goes
        // back to its start after the text changes.
        if (gui::UIScrollView* sv = heroMergeScrollView.get()) sv->resetPosition();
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
                // The object came out of the pool although it lacks the sprite, so it has to go
                // back here: starSpriteList does not know it and reset would miss it. The loop
                // then stops, since the same template would fail for the next star too.
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                DebugHelper::LogError("HeroDetailPopupController: no star sprite from the star template");
                break;
            }
            star->setDepth(box->depth() + 1);
            WidgetHelper::AddChild(box->gameObject(), star->gameObject());
            // Set before the width, so that the height follows when the width is changed.
            star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
            star->setWidth(static_cast<int>(kHeroDetailStarWidth));
            star->transform()->setLocalPosition({kHeroDetailStarWidth * static_cast<float>(i), 0, 0});
            starSpriteList.emplace_back(star);
        }
        // With rarity 4 the stars stand at x 0, 35, 70 and 105 and the box is 140 wide. The max
        // turns a negative rarity, for which the loop adds no stars, into width 0.
        box->setDimensions(static_cast<int>(kHeroDetailStarWidth) * std::max(0, row->rarity), 42);
    }

    // The lock toggle: only for an own hero the opener lets lock.
    if (gui::UIToggle* toggle = heroLockToggle.get()) {
        const bool offered = !hero.isFriendUserHero && !hero.isDummyUserHero && enableLock_;
        toggle->gameObject()->setActive(offered);
        // Waiting for a lock reply can leave the toggle disabled, and the popup object is reused,
        // so it is enabled again for the new hero.
        toggle->setEnabled(true);
        // lockFlow has to be set before the toggle: setValue can fire onLockBtnToggle, which
        // returns early when both agree. With the order swapped, a stale state could pass for a
        // tap by the player and start a request.
        lockFlow.show(hero.locked);
        toggle->setValue(lockFlow.shown());  // its change event sees no change
    }

    // Talent slots: the first talentSlot icons show their talent or a hole.
    for (size_t i = 0; i < talentIcons.size(); ++i) {
        UI_HeroTalentIcon* icon = talentIcons[i].get();
        if (!icon) continue;
        // A dummy hero shows no slots. Otherwise the count decides: a talentSlot of 2 shows icons
        // 0 and 1 and hides the rest.
        const bool shown = !hero.isDummyUserHero && static_cast<int>(i) < hero.talentSlot;
        icon->gameObject()->setActive(shown);
        if (!shown) continue;
        // Icons are counted from 0 but talentDict is keyed from 1, so icon 0 looks up key 1.
        auto it = hero.talentDict.find(static_cast<int32_t>(i + 1));
        if (it != hero.talentDict.end() && it->second && it->second->heroTalentData) {
            icon->rate(it->second->rate());
            icon->type(it->second->type());
        } else {
            // An absent entry is an ordinary empty slot, while an entry without its data is worth
            // a log line. Both are drawn as a hole.
            if (it != hero.talentDict.end()) DebugHelper::LogWarning("HeroDetailPopupController: a talent without its row");
            icon->setHole();
        }
    }

    showPortraitOf(*row);

    // The background's light.
    if (engine::GameObject* bg = _background.get())
        if (auto* light = bg->getComponentInChildren<UI_HeroDetailBG>(true))
            light->SetBG(Element::elementTypeToIntCode(row->real_element.type()));

    buildPages();

    // The hero on its stand, mirrored.
    engine::Transform* nodeT =
        teamHeroNodeTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate) : nullptr;
    UI_TeamHeroNode* node = nodeT ? nodeT->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    // A spawned object without the expected component goes straight back to the pool, because
    // _teamHeroNode is not set and reset would not find it.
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
            // The box becomes a child of a pooled node for as long as the hero is shown. reset
            // must take it back out before the node is despawned.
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
                // An unknown hero becomes a dark silhouette, 50/255 or about 0.2 in each channel,
                // and is frozen by a time scale of 0. The alpha is carried over because it belongs
                // to the show animation.
                sk->color = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, sk->color.a};
                node->GetSkeletonAnimation()->timeScale = 0;
            } else {
                // The node comes from a pool and may still have the dark tint of an earlier hero,
                // so the full colour is written out.
                sk->color = {1, 1, 1, sk->color.a};
            }
        }
        // The negative x scale sits on the model alone, which leaves the labels and icons of the
        // node unmirrored.
        if (SkeletonLoader* loader = node->skeletonLoader.get())
            if (engine::Transform* model = loader->Skeleton()) model->setLocalScale({-1, 1, 1});
    }

    showBattlePortrait();
}

// Creates the pages in a fixed order: skills, talents, one for each evolution, then the story. A
// page's place in exDetailNodeList is its page number, which OnCenterCallback relies on. It needs
// userHero but not a content row.
void HeroDetailPopupController::buildPages() {
    UserHero& hero = *userHero;
    if (gui::UIScrollView* sv = exDetailScrollView.get()) {
        // Takes the view back to x 0, since an earlier hero's paging may have moved it. The other
        // two coordinates stay as laid out.
        engine::Vector3 p = sv->transform()->localPosition();
        sv->transform()->setLocalPosition({0, p.y, p.z});
    }
    // This forgets the old references without despawning anything. Returning pages to the pool is
    // up to reset, so reset has to run between two builds.
    exDetailNodeList.clear();
    float x = 0;
    gui::UIGrid* grid = exDetailDialogGrid.get();
    // Spawns a page, puts it in the next 1080-wide slot and records it, so a third page starts at
    // x 2160. If there is no template or the spawn fails it returns null without advancing x, and
    // the row of pages has no gap.
    auto take = [&](const std::shared_ptr<engine::PoolTemplate>& tpl) -> engine::GameObject* {
        engine::Transform* t = tpl ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl) : nullptr;
        if (!t) return nullptr;
        if (grid) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
        t->setLocalPosition({x, 0, 0});
        x += 1080;
        exDetailNodeList.emplace_back(t->gameObject());
        return t->gameObject();
    };
    if (engine::GameObject* go = take(heroSkillNodeTemplate))
        if (auto* page = go->getComponent<UI_HeroSkillNode>()) page->init(userHero);
    // The talent page needs at least one slot, and a dummy hero gets none whatever its slot count
    // says.
    if (!hero.isDummyUserHero && hero.talentSlot >= 1)
        if (engine::GameObject* go = take(heroTalentNodeTemplate))
            if (auto* page = go->getComponent<UI_HeroTalentNode>()) page->init(userHero);
    // Records that a valid evolution exists, even for an unknown hero whose evolution pages are
    // left out. The marker below can therefore be on without a matching page.
    bool hasEvolution = false;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (settings && settings->evolveDataList) {
        // Counts the usable evolutions of this hero, not positions in the list. If the second of
        // three leads to a hero without a row, the first page gets 0 and the third entry gets 1.
        int index = 0;
        for (const auto& path : *settings->evolveDataList) {
            if (!path || path->evolve_from != hero.heroId) continue;
            if (!UI_HeroEvolveNode::evolvedHeroOf(settings.get(), *path)) {
                DebugHelper::LogWarning("HeroDetailPopupController: evolution " + std::to_string(path->hero_evolve_id) +
                                        " leads to hero " + std::to_string(path->evolve_into) +
                                        ", which has no row; it is left out");
                continue;
            }
            hasEvolution = true;
            if (!isUnkownHero)
                if (engine::GameObject* go = take(heroEvolveNodeTemplate))
                    if (auto* page = go->getComponent<UI_HeroEvolveNode>()) page->init(userHero, index, path);
            ++index;
        }
    }
    // The story page depends on the localized description: when the lookup gives an empty text,
    // the page is left out.
    if (!isUnkownHero &&
        !LocalizationHelper::GetLocalizedString("[[hero_" + std::to_string(hero.heroId) + "_description]]").empty())
        if (engine::GameObject* go = take(heroStoryNodeTemplate))
            if (auto* page = go->getComponent<UI_HeroStoryNode>()) page->init(userHero);
    if (engine::GameObject* marker = heroEvolve.get()) marker->setActive(hasEvolution);

    // One page is not dragged; two or more are dragged through the popup's scroll view.
    const bool draggable = exDetailNodeList.size() >= 2;
    for (auto& page : exDetailNodeList) {
        engine::GameObject* go = page.get();
        if (!go) continue;
        // Pages are pooled, so one used before may already have the drag component; adding another
        // each time would pile them up. The enabled state is written either way, because the same
        // page may have been draggable for one hero and is alone for the next.
        auto* drag = go->getComponent<gui::UIDragScrollView>();
        if (!drag) drag = go->addComponent<gui::UIDragScrollView>();
        drag->scrollView = exDetailScrollView;
        drag->setEnabled(draggable);
    }
    if (grid) grid->reposition();
    // Both numbers must be set before the dots and arrows below read them.
    currentExDetailNodes = 0;
    totalExDetailNodes = static_cast<int>(exDetailNodeList.size());
    if (pageControlTemplate)
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, pageControlTemplate)) {
            if (engine::GameObject* c = pageControlContainer.get()) WidgetHelper::AddChild(c, t->gameObject());
            if (auto* dots = t->gameObject()->getComponent<UI_PageControl>()) {
                pageControl = engine::Ref<UI_PageControl>(dots);
                dots->setTotalPage(totalExDetailNodes);
                dots->SetCurrentPage(0);
            }
        }
    // The wrapper is told to sort again whenever the grid's pages have changed: here once they are
    // in place, and in reset once they are gone.
    if (gui::UIWrapContent* wrap = exDetailDialogWrapContent.get()) wrap->sortBasedOnScrollMovement();
    // Centring can call OnCenterCallback. With no drag begun, updatePageNumber is false after a
    // reset, so the callback leaves the page number at 0.
    if (gui::UICenterOnChild* centre = exDetailDialogCenterOnChild.get(); centre && grid && !exDetailNodeList.empty())
        if (engine::GameObject* first = exDetailNodeList.front().get()) centre->centerOn(first->transform());
    UpdateArrows();
    updatePanelCount();
}

// With fewer than two pages there is nowhere to turn to, so both arrows are hidden together.
void HeroDetailPopupController::UpdateArrows() {
    const bool shown = totalExDetailNodes >= 2;
    if (engine::GameObject* a = leftArrow.get()) a->setActive(shown);
    if (engine::GameObject* a = rightArrow.get()) a->setActive(shown);
}

// Turns by one page, with step 1 for right and -1 for left. Presses during a running turn are
// ignored, so the page number and the scroll position cannot drift apart, and the count test keeps
// the remainder below from dividing by zero.
void HeroDetailPopupController::page(int step) {
    if (autoScrolling || totalExDetailNodes <= 0) return;
    autoScrolling = true;
    // Adding the total before taking the remainder keeps a step to the left from going negative.
    // With 3 pages, page 0 and step -1 give 2, while page 2 and step 1 give 0.
    currentExDetailNodes = (currentExDetailNodes + step + totalExDetailNodes) % totalExDetailNodes;
    if (UI_PageControl* dots = pageControl.get()) dots->SetCurrentPage(currentExDetailNodes);
    gui::UIScrollView* sv = exDetailScrollView.get();
    gui::UIGrid* grid = exDetailDialogGrid.get();
    gui::UICenterOnChild* centre = exDetailDialogCenterOnChild.get();
    if (!sv || !grid) {
        autoScrolling = false;
        return;
    }
    // The content moves against the step, so going right shifts it by one cell width to the left.
    // The target is relative to the present position, so going from the last page to the first is
    // also a one-cell move rather than a run back across all pages.
    const engine::Vector3 from = sv->transform()->localPosition();
    const float strength = centre ? centre->springStrength : 8.0f;
    gui::SpringPanel* spring =
        gui::SpringPanel::begin(sv->gameObject(), from + engine::Vector3(-static_cast<float>(step) * grid->cellWidth, 0, 0), strength);
    engine::Ref<HeroDetailPopupController> self(this);
    // autoScrolling has to end on every path. With a spring that happens when it stops; without
    // one nothing would call back, and the arrows would stay blocked if the flag were not cleared
    // at once.
    if (spring)
        spring->onFinished = [self] {
            if (!self) return;
            if (gui::UICenterOnChild* c = self->exDetailDialogCenterOnChild.get()) c->recenter();
            self->autoScrolling = false;  // also when the centring found the page already centred
        };
    else
        autoScrolling = false;
}

void HeroDetailPopupController::onRightBtnClick() { page(1); }
void HeroDetailPopupController::onLeftBtnClick() { page(-1); }

// A drag can end on a page that is not known in advance, so the next centring has to read the
// number from the page. Arrow turns set the number themselves and leave this flag alone.
void HeroDetailPopupController::OnDragStarted() { updatePageNumber = true; }

void HeroDetailPopupController::OnCenterCallback(engine::GameObject* centred) {
    if (!centred) return;
    // Whatever caused the centring, the movement has come to rest, so the arrows work again.
    autoScrolling = false;
    if (!updatePageNumber) return;
    // After a drag the centred object is looked up in the page list, and its index becomes the
    // page number. If it is not in the list, the number stays as it was.
    for (size_t i = 0; i < exDetailNodeList.size(); ++i)
        if (exDetailNodeList[i].get() == centred) {
            currentExDetailNodes = static_cast<int>(i);
            if (UI_PageControl* dots = pageControl.get()) dots->SetCurrentPage(currentExDetailNodes);
            break;
        }
    updatePageNumber = false;
}

// Puts a loaded image in place. A null texture returns before the label is touched, so after a
// failed load the download text stays visible.
void HeroDetailPopupController::showPortrait(const std::shared_ptr<engine::TextureAsset>& texture) {
    gui::UITexture* portrait = heroPortrait.get();
    if (!portrait || !texture) return;
    if (gui::UILabel* l = downloadLabel.get()) {
        // The fade has to be stopped before the label is hidden, or it would keep working on it.
        tween::Tweens::kill(l);
        l->gameObject()->setActive(false);
    }
    portrait->setMainTexture(texture);
    if (isUnkownHero) portrait->setColor({50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1});
    // The position depends on the image's width: 256 uses entry 0, 512 uses entry 1 and any other
    // width, such as 1024, uses entry 2. showPortraitOf uses entry 2 for skeleton portraits as
    // well.
    const int entry = texture->width == 256 ? 0 : texture->width == 512 ? 1 : 2;
    const int size = QB_Setting::heroPortraitSize(texture->width);
    portrait->transform()->setLocalPosition(portraitPositions[static_cast<size_t>(entry)]);
    portrait->setDimensions(size, size);
}

// Loads the image portrait over several frames while a text blinks. Both parameters are taken by
// value because the routine goes on after its caller has returned, when a reference to the
// caller's string would be dangling.
engine::Routine HeroDetailPopupController::LoadPortrait(engine::Ref<HeroDetailPopupController> self, std::string assetName) {
    if (!self) co_return;
    if (gui::UILabel* l = self->downloadLabel.get()) {
        l->gameObject()->setActive(true);
        l->setText(LocalizationHelper::GetLocalizedString("[[common_downloading]]"));
        TweenHelper::FadeInOut(l, 0.5f, 0.2f);
    }
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    std::shared_ptr<AssetBundleLoadAssetOperation> op = bundles ? bundles->LoadAsync<engine::TextureAsset>(assetName) : nullptr;
    if (!op) {
        DebugHelper::Log("LoadPortrait " + assetName + ": no load (frame " + std::to_string(engine::Time::frameCount()) + ")");
        co_return;  // the text keeps blinking
    }
    // Checks once a frame. The popup can disappear during any of these waits, so self is tested
    // after each one before it is used again.
    while (!op->IsDone()) {
        engine::NextFrame next;
        co_await next;
        if (!self) co_return;
    }
    auto texture = op->GetAsset<engine::TextureAsset>();
    DebugHelper::Log("LoadPortrait " + assetName + (texture ? ": loaded" : ": missing") + " (frame " +
                     std::to_string(engine::Time::frameCount()) + ")");
    self->showPortrait(texture);
    // Matches the LoadAsync above, and runs whether or not an asset was found.
    if (bundles) bundles->Unload(assetName);
}

// Picks the kind of portrait by paper_doll: 1 is a still skeleton, 2 an animated one, and other
// values, or a missing loader, use the image. The old picture is cleared first, so the previous
// hero is not visible while the new one loads.
void HeroDetailPopupController::showPortraitOf(const HeroData& row) {
    if (gui::UITexture* portrait = heroPortrait.get()) portrait->setMainTexture(nullptr);
    if (gui::UILabel* l = downloadLabel.get()) l->gameObject()->setActive(false);
    const std::string imageKey = StringFormat::format("#{0}-portrait", row.asset_key);
    SkeletonLoader* loader = skeletonLoader.get();
    const int paperDoll = row.paper_doll;
    if ((paperDoll == 1 || paperDoll == 2) && loader) {
        // The loader is a child of the portrait, so moving the portrait decides where the skeleton
        // stands.
        if (gui::UITexture* portrait = heroPortrait.get()) portrait->transform()->setLocalPosition(portraitPositions[2]);
        const bool still = paperDoll == 1;
        // For the asset key "a1", kind 1 loads "#a1-spine" at scale 2 and kind 2 loads
        // "#a1-spineAnimation" at scale 0.9.
        const std::string key = StringFormat::format(still ? "#{0}-spine" : "#{0}-spineAnimation", row.asset_key);
        const float scale = still ? 2.0f : 0.9f;
        engine::Transform* model = loader->Load(key, engine::Vector3(scale, scale, scale), loader->transform());
        // The fallback to the image applies to the animated kind alone. The loader is emptied
        // before the image load starts, so nothing of the failed attempt stays over the picture.
        if (!still && !loader->success()) {
            // No animated portrait: the image one instead.
            loader->reset();
            startRoutine(LoadPortrait(engine::Ref<HeroDetailPopupController>(this), imageKey));
            return;
        }
        if (model) model->setLocalPosition(still ? engine::Vector3(0, -300, 0) : engine::Vector3(0, 0, 0));
        if (isUnkownHero) loader->Dim();
        // A still portrait is a skeleton held at time scale 0, and an unknown hero's animated one
        // is held the same way.
        if (skeleton::SkeletonAnimation* anim = loader->skeletonAnimation(); anim && (still || isUnkownHero))
            anim->timeScale = 0;
        loader->setSortingOrder(popupSortingOrder() + 1);
        return;
    }
    startRoutine(LoadPortrait(engine::Ref<HeroDetailPopupController>(this), imageKey));
}

// Adds the small portrait as it looks in battle. It is kept in _heroInfoNode so that reset can
// return it; a spawned object without the component goes back to the pool straight away.
void HeroDetailPopupController::showBattlePortrait() {
    engine::Transform* t =
        heroInfoNodeTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroInfoNodeTemplate) : nullptr;
    auto* info = t ? t->gameObject()->getComponent<UI_HeroInfoNode>() : nullptr;
    if (t && !info) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    if (!info) return;
    _heroInfoNode = engine::Ref<UI_HeroInfoNode>(info);
    // The node works on a battle hero, so one is made from the user's hero for display. It takes
    // the first member's role whatever place the hero has in a team.
    info->init(InGame_Hero::createFrom(*userHero, UserHeroTeam::JobRoll::Member_1), nullptr);
    info->showCountDown(false);
    info->setInActive(isUnkownHero);
    if (engine::GameObject* c = heroDetailContainer.get()) WidgetHelper::AddChild(c, info->gameObject());
    t->setLocalPosition({-376, -227, 0});
    t->setLocalScale({0.9f, 0.9f, 0.9f});
}

// The skeleton fade is started first and not awaited, so it runs alongside the base animation. The
// routine ends one frame after that animation.
engine::Routine HeroDetailPopupController::showWithAnimation() {
    fadePortraitHeroSkeletonAndTeamHeroNodeSkeleton(true, QB_Setting::transitionDurtaion);
    engine::Routine base = PopupBaseControllerV2::showWithAnimation();
    co_await base;
    co_await engine::NextFrame{};
}

engine::Routine HeroDetailPopupController::closeWithAnimation() {
    // A duration of 0 hides the skeletons at once, before the base closing animation starts,
    // instead of fading them along with it.
    fadePortraitHeroSkeletonAndTeamHeroNodeSkeleton(false, 0);
    engine::Routine base = PopupBaseControllerV2::closeWithAnimation();
    co_await base;
    co_await engine::NextFrame{};
}

// Covers the model on the stand and the skeleton portrait. Either may be missing, for instance
// with an image portrait, and fadeSkeleton ignores a null.
void HeroDetailPopupController::fadePortraitHeroSkeletonAndTeamHeroNodeSkeleton(bool fadeIn, float duration) {
    UI_TeamHeroNode* node = _teamHeroNode.get();
    fadeSkeleton(node ? node->GetSkeletonAnimation() : nullptr, fadeIn, duration);
    SkeletonLoader* loader = skeletonLoader.get();
    fadeSkeleton(loader && loader->Skeleton() ? loader->skeletonAnimation() : nullptr, fadeIn, duration);
}

// Sets the opposite alpha first and then moves to the target, so a fade in starts from 0 whatever
// the alpha was. A null or invalid animation is skipped.
void HeroDetailPopupController::fadeSkeleton(skeleton::SkeletonAnimation* anim, bool fadeIn, float duration) {
    if (!anim || !anim->valid()) return;
    engine::Ref<skeleton::SkeletonAnimation> ref(anim);
    anim->skeleton().setAlpha(fadeIn ? 0.0f : 1.0f);
    // The tween calls these over many frames, during which the skeleton may be unloaded, so each
    // call checks the reference and its validity again.
    auto get = [ref] { return ref && ref->valid() ? ref->skeleton().alpha() : 0.0f; };
    auto set = [ref](const float& a) {
        if (ref && ref->valid()) ref->skeleton().setAlpha(a);
    };
    // With no duration the end value is written directly and no tween is created.
    if (duration <= 0) {
        set(fadeIn ? 1.0f : 0.0f);
        return;
    }
    tween::to<float>(get, set, fadeIn ? 1.0f : 0.0f, duration)->setTarget(anim);
}

// Turns off the other UI cameras while the popup is up, so that input goes to its own, and notes
// the state each one had. A closePopUp must come before the next call; otherwise the cameras would
// be recorded as already disabled.
void HeroDetailPopupController::showComplete() {
    _cachedCameraList.clear();
    for (gui::UICamera* camera : gui::UICamera::list()) {
        if (camera == uiCamera.get()) continue;
        _cachedCameraList.emplace_back(engine::Ref<gui::UICamera>(camera), camera->enabled());
        camera->setEnabled(false);
    }
}

// Gives each camera its recorded state rather than simply enabling it, so one that was off before
// stays off. Cameras destroyed in the meantime are skipped, and clearing the list makes a second
// call do nothing.
void HeroDetailPopupController::closePopUp() {
    for (auto& [camera, wasEnabled] : _cachedCameraList)
        if (gui::UICamera* c = camera.get()) c->setEnabled(wasEnabled);
    _cachedCameraList.clear();
}

// The skeletons have a sorting order of their own, so when the popup's depth changes they have to
// be moved along or they could end up behind its panel.
void HeroDetailPopupController::onDepthChanged() {
    if (UI_TeamHeroNode* node = _teamHeroNode.get()) node->UpdateSortingOrder(popupSortingOrder() + 1);
    if (SkeletonLoader* loader = skeletonLoader.get(); loader && loader->Skeleton())
        loader->setSortingOrder(popupSortingOrder() + 1);
}

// Can be called with no timer running. Dropping the pointer after the kill leaves nothing for a
// later call to kill again.
void HeroDetailPopupController::cancelLockTimer() {
    if (lockTimer_) lockTimer_->kill();
    lockTimer_.reset();
}

void HeroDetailPopupController::onLockBtnToggle() {
    gui::UIToggle* toggle = heroLockToggle.get();
    // Ignores changes while the popup is waiting to close, and those that agree with lockFlow,
    // which is how values set from code are told apart from taps.
    if (lockFlow.closing() || !userHero || !toggle || toggle->value() == lockFlow.shown()) return;
    const bool send = lockFlow.toggle(toggle->value(), userHero->locked);
    // Cancelled before send is looked at, because going back to the stored state must also stop
    // the request already waiting. For an unlocked hero, one tap starts the timer and a second tap
    // within the delay stops it with nothing sent.
    cancelLockTimer();
    if (!send) return;  // back to the stored state: nothing to send
    engine::Ref<HeroDetailPopupController> self(this);
    lockTimer_ = tween::delayedCall(
        kHeroDetailLockDelay,
        [self] {
            if (self) self->UpdateLockStatus();
        },
        true);
}

// Sends the state now shown, either when the delay runs out or at once from the back button.
// Cancelling the timer first keeps the back button's request from being followed by a second one.
void HeroDetailPopupController::UpdateLockStatus() {
    cancelLockTimer();
    if (!userHero) return;
    DebugHelper::Log(std::string("UpdateLockStatus : ") + (lockFlow.shown() ? "True" : "False"));
    auto action = std::make_shared<ActionHeroLock>();
    action->setCallback(engine::Ref<HeroDetailPopupController>(this));
    engine::Ref<HeroDetailPopupController> self(this);
    // The toggle is put back before the error is shown, so the player sees the message over the
    // true state.
    action->actionFailCallback = [self](ActionBase& a, const std::string&, const std::string& message) {
        if (self) self->lockRefused();
        a.ShowError(ErrorType::SKIP, message, a.shared_from_this());
    };
    // The first list holds the heroes to lock and the second those to unlock, so the id goes into
    // exactly one of them.
    if (lockFlow.shown())
        action->setParams({userHero->userHeroId}, {});
    else
        action->setParams({}, {userHero->userHeroId});
    action->send();
}

void HeroDetailPopupController::onBackBtnClick() {
    const bool stored = userHero && userHero->locked;
    // Compares the stored state with the shown one to see whether a change is still unsent.
    // Without a hero the shown state is passed as the stored one, so the two agree and there is
    // nothing to send.
    const HeroLockFlow::Back step = lockFlow.back(userHero ? stored : lockFlow.shown());
    if (gui::UIToggle* toggle = heroLockToggle.get()) toggle->setEnabled(lockFlow.toggleEnabled());
    if (step == HeroLockFlow::Back::Close) {
        onCenterBtnClick();
        return;
    }
    UpdateLockStatus();  // the popup stays open until the reply
}

// Puts toggle and lockFlow back to userHero->locked. The toggle handler does not write that field,
// so it still holds the state from before the refused change.
void HeroDetailPopupController::lockRefused() {
    cancelLockTimer();
    const bool stored = userHero && userHero->locked;
    DebugHelper::LogWarning(std::string("HeroDetailPopupController: the lock change was refused; the hero stays ") +
                            (stored ? "locked" : "unlocked"));
    lockFlow.refused(stored);
    if (gui::UIToggle* toggle = heroLockToggle.get()) {
        toggle->setValue(lockFlow.shown());  // its change event sees no change
        toggle->setEnabled(lockFlow.toggleEnabled());
    }
}

void HeroDetailPopupController::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    // Replies to other kinds of action must not touch the lock state.
    if (action.actionName() != ActionName::ACTION_HEROLOCK) return;
    // The stored state changes here, after the request has succeeded, and not at the tap. If a
    // back press was waiting for this reply, the popup then closes.
    if (userHero) userHero->locked = lockFlow.shown();
    if (lockFlow.accepted()) onCenterBtnClick();
}

// Undoes what init and buildContent set up, so the object can serve another hero. Routines and the
// lock timer are stopped first, because either could otherwise act on the fields being cleared
// below.
void HeroDetailPopupController::reset() {
    stopAllRoutines();
    cancelLockTimer();
    // Has to happen before the node is despawned: the box belongs to the popup and would otherwise
    // go into the pool as the node's child.
    if (UI_PlaySkeletonAnim* box = animateBox.get())
        if (engine::GameObject* c = heroDetailContainer.get()) WidgetHelper::AddChild(c, box->gameObject());
    if (UI_TeamHeroNode* node = _teamHeroNode.get()) {
        // The closing fade leaves the skeleton invisible, so its alpha is restored for whoever
        // takes the node from the pool next.
        if (skeleton::Skeleton* sk = node->GetSkeleton()) sk->setAlpha(1);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
    _teamHeroNode.reset();
    if (UI_HeroInfoNode* info = _heroInfoNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, info->gameObject());
    _heroInfoNode.reset();
    for (auto& star : starSpriteList)
        if (gui::UISprite* s = star.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->gameObject());
    starSpriteList.clear();
    // The zodiac alternation would go on writing this hero's numbers into the labels. The tweens
    // are killed before the colour is set, so none of them can tint or fade the label again.
    for (const auto* label : {&heroHpLabel, &heroAttLabel, &heroCriLabel})
        if (gui::UILabel* l = label->get()) {
            tween::Tweens::kill(l);
            l->setColor({1, 1, 1, 1});
        }
    for (auto& page : exDetailNodeList)
        if (engine::GameObject* go = page.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, go);
    exDetailNodeList.clear();
    if (UI_PageControl* dots = pageControl.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, dots->gameObject());
    pageControl.reset();
    if (gui::UIWrapContent* wrap = exDetailDialogWrapContent.get()) wrap->sortBasedOnScrollMovement();
    if (engine::GameObject* marker = heroEvolve.get()) marker->setActive(false);
    if (engine::GameObject* bg = _background.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, bg);
    _background.reset();
    if (gui::UIScrollView* sv = exDetailScrollView.get(); sv && dragStartedToken_) sv->onDragStarted.unsubscribe(dragStartedToken_);
    dragStartedToken_ = 0;
    if (gui::UICenterOnChild* centre = exDetailDialogCenterOnChild.get()) centre->onCenter = nullptr;
    if (gui::UITexture* portrait = heroPortrait.get()) {
        // Removes the dark tint of an unknown hero, since showPortrait sets a colour for that case
        // alone and would not brighten the next picture.
        portrait->setColor({1, 1, 1, 1});
        portrait->setMainTexture(nullptr);
    }
    if (SkeletonLoader* loader = skeletonLoader.get()) loader->reset();
    currentExDetailNodes = totalExDetailNodes = 0;
    autoScrolling = updatePageNumber = false;
    userHero.reset();
    lockFlow.show(false);
}

void HeroDetailPopupController::onDespawned() {
    reset();
    // Permission to lock does not carry over: the next opener has to grant it again, or the toggle
    // stays hidden.
    enableLock_ = false;
    PopupBaseControllerV2::onDespawned();
}

// Builds the popup's objects in code and connects them to the controller's fields. Children can be
// looked up by their names, but the methods above work through these references.
void HeroDetailPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroDetailPopupController>();
    // Both references name the same panel here, so popupSortingOrder gives the same result by
    // either one.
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
    // The scroll view and its label hang under the badge sprite, so hiding the badge hides the
    // merge text with it.
    auto* mergePanel = engine::GameObject::create("MergeScrollView", merge->transform())->addComponent<gui::UIPanel>();
    p->heroMergeScrollView = engine::Ref<gui::UIScrollView>(mergePanel->gameObject()->addComponent<gui::UIScrollView>());
    p->heroMergeLabel = engine::Ref<gui::UILabel>(
        engine::GameObject::create("MergeLabel", mergePanel->transform())->addComponent<gui::UILabel>());
    p->starContainer =
        engine::Ref<gui::UIWidget>(engine::GameObject::create("Stars", root->transform())->addComponent<gui::UIWidget>());
    engine::GameObject* detail = engine::GameObject::create("HeroDetailContainer", root->transform());
    p->heroDetailContainer = engine::Ref<engine::GameObject>(detail);
    // The detail container is the box's home; reset brings it back here after its stay under the
    // hero node.
    p->animateBox =
        engine::Ref<UI_PlaySkeletonAnim>(engine::GameObject::create("AnimateBox", detail->transform())->addComponent<UI_PlaySkeletonAnim>());
    engine::GameObject* lock = engine::GameObject::create("LockToggle", root->transform());
    // The lock in the top right corner, the back button in the top left one, the page arrows
    // at the sides: each with a face a finger can press.
    constexpr int kLockSize = 80, kArrowWidth = 100, kArrowHeight = 160;
    lock->transform()->setLocalPosition(engine::Vector3(440, 300, 0));
    tapface::give(lock, kLockSize, kLockSize);
    auto* toggle = lock->addComponent<gui::UIToggle>();
    p->heroLockToggle = engine::Ref<gui::UIToggle>(toggle);
    engine::Ref<HeroDetailPopupController> self(p);
    gui::EventDelegate::add(toggle->onChange, gui::EventDelegate(p, "onLockBtnToggle", [self] {
                                if (self) self->onLockBtnToggle();
                            }));
    engine::GameObject* back = engine::GameObject::create("BackButton", root->transform());
    heroselectorlayout::placeBackButton(back);
    gui::EventDelegate::add(back->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self] {
                                if (self) self->onBackBtnClick();
                            }));
    // Static, so the popups built by this function share one star template. Its width of 35 equals
    // the spacing used when the stars are laid out.
    static const std::shared_ptr<engine::PoolTemplate> heroDetailStarTemplate =
        engine::PoolTemplate::fromFactory("HeroDetailStar", [](engine::Transform* parent) {
            auto* s = engine::GameObject::create("HeroDetailStar", parent)->addComponent<gui::UISprite>();
            s->setSpriteName("IconStar");
            s->setDimensions(35, 32);
            return s->gameObject();
        });
    p->starTemplate = heroDetailStarTemplate;
    p->teamHeroNodeTemplate = UI_TeamHeroNode::poolTemplate();
    static const std::shared_ptr<engine::PoolTemplate> heroDetailInfoNodeTemplate =
        engine::PoolTemplate::fromFactory("HeroDetailInfoNode", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("HeroDetailInfoNode", parent);
            go->addComponent<gui::UIWidget>();
            auto* info = go->addComponent<UI_HeroInfoNode>();
            info->heroIconTexture = engine::Ref<gui::UITexture>(
                engine::GameObject::create("Icon", go->transform())->addComponent<gui::UITexture>());
            // The node's countdown parts are created for it here, though showBattlePortrait turns
            // the countdown off.
            auto* countdown = engine::GameObject::create("CountDown", go->transform())->addComponent<gui::UIWidget>();
            info->skillCountDownContainer = engine::Ref<gui::UIWidget>(countdown);
            info->countDownValueLabel = engine::Ref<gui::UILabel>(
                engine::GameObject::create("Value", countdown->transform())->addComponent<gui::UILabel>());
            return go;
        });
    p->heroInfoNodeTemplate = heroDetailInfoNodeTemplate;

    // Talent slots.
    engine::GameObject* talents = engine::GameObject::create("TalentIcons", root->transform());
    // Six icons are the most that can be shown, so a talentSlot above 6 still fills six. The names
    // count from 1, like the keys of talentDict.
    for (int i = 0; i < 6; ++i)
        p->talentIcons.emplace_back(
            UI_HeroTalentIcon::build(engine::GameObject::create("Talent" + std::to_string(i + 1), talents->transform())));

    // Pages: a horizontal scroll view over a grid of 1080-wide cells, centred on a page,
    // endless both ways.
    auto* svPanel = engine::GameObject::create("ExDetailScrollView", root->transform())->addComponent<gui::UIPanel>();
    auto* sv = svPanel->gameObject()->addComponent<gui::UIScrollView>();
    sv->movement = gui::UIScrollView::Movement::Horizontal;
    p->exDetailScrollView = engine::Ref<gui::UIScrollView>(sv);
    engine::GameObject* gridObject = engine::GameObject::create("ExDetailGrid", svPanel->transform());
    auto* grid = gridObject->addComponent<gui::UIGrid>();
    // Must stay equal to the wrapper's itemSize and to the 1080 step in buildPages. page() reads
    // this width as the distance of a turn, so a mismatch would stop between two pages.
    grid->cellWidth = 1080;
    grid->sorting = gui::UIGrid::Sorting::Horizontal;
    p->exDetailDialogGrid = engine::Ref<gui::UIGrid>(grid);
    auto* centre = gridObject->addComponent<gui::UICenterOnChild>();
    // page() reads this strength as well, so a turn by arrow moves with the same spring as a
    // centring after a drag.
    centre->springStrength = 20;
    p->exDetailDialogCenterOnChild = engine::Ref<gui::UICenterOnChild>(centre);
    auto* wrap = gridObject->addComponent<gui::UIWrapContent>();
    wrap->itemSize = 1080;
    p->exDetailDialogWrapContent = engine::Ref<gui::UIWrapContent>(wrap);
    p->heroSkillNodeTemplate = UI_HeroSkillNode::poolTemplate();
    p->heroTalentNodeTemplate = UI_HeroTalentNode::poolTemplate();
    p->heroEvolveNodeTemplate = UI_HeroEvolveNode::poolTemplate();
    p->heroStoryNodeTemplate = UI_HeroStoryNode::poolTemplate();
    auto arrow = [root, self](const char* name, bool left) {
        engine::GameObject* go = engine::GameObject::create(name, root->transform());
        go->transform()->setLocalPosition(engine::Vector3(left ? -560.0f : 560.0f, 0, 0));
        tapface::give(go, kArrowWidth, kArrowHeight);
        gui::EventDelegate::add(go->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self, left] {
                                    if (!self) return;
                                    if (left)
                                        self->onLeftBtnClick();
                                    else
                                        self->onRightBtnClick();
                                }));
        return engine::Ref<engine::GameObject>(go);
    };
    p->leftArrow = arrow("LeftArrow", true);
    p->rightArrow = arrow("RightArrow", false);
    p->pageControlContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("PageDots", root->transform()));
    static const std::shared_ptr<engine::PoolTemplate> heroDetailDotsTemplate =
        engine::PoolTemplate::fromFactory("HeroDetailPageControl", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("HeroDetailPageControl", parent);
            go->addComponent<UI_PageControl>();
            return go;
        });
    p->pageControlTemplate = heroDetailDotsTemplate;
    p->heroEvolve = engine::Ref<engine::GameObject>(engine::GameObject::create("EvolveMarker", root->transform()));
    // Hidden until buildPages finds an evolution for the hero.
    p->heroEvolve->setActive(false);

    // Portrait.
    p->heroPortrait =
        engine::Ref<gui::UITexture>(engine::GameObject::create("Portrait", root->transform())->addComponent<gui::UITexture>());
    p->downloadLabel = label("Downloading");
    p->skeletonLoader = engine::Ref<SkeletonLoader>(
        engine::GameObject::create("PortraitLoader", p->heroPortrait->transform())->addComponent<SkeletonLoader>());

    // The element background and the widget that shows what its camera draws.
    p->backgroundView =
        engine::Ref<gui::UITexture>(engine::GameObject::create("Background", root->transform())->addComponent<gui::UITexture>());
    static const std::shared_ptr<engine::PoolTemplate> heroDetailLightsTemplate =
        engine::PoolTemplate::fromFactory("HeroDetailLights", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("HeroDetailLights", parent);
            // Creates one empty child for each name listed by UI_HeroDetailBG, which keeps the
            // names in one place.
            for (const char* name : UI_HeroDetailBG::kLightNames) engine::GameObject::create(name, go->transform());
            return go;
        });
    static const std::shared_ptr<engine::PoolTemplate> heroDetailBackgroundTemplate =
        engine::PoolTemplate::fromFactory("HeroDetailBackground3D", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("HeroDetailBackground3D", parent);
            engine::GameObject* cam = engine::GameObject::create("Camera", go->transform());
            cam->addComponent<engine::Camera>();
            cam->transform()->setLocalPosition({0, 0, -10});
            go->setActive(false);  // wired before it wakes
            auto* bg = go->addComponent<UI_HeroDetailBG>();
            bg->gfxTemplate = heroDetailLightsTemplate;
            bg->gfxContainer = engine::Ref<engine::Transform>(go->transform());
            go->setActive(true);
            // Runs after the template and container are assigned and the object is active again.
            bg->setUp();
            return go;
        });
    p->background3DTemplate = heroDetailBackgroundTemplate;
}

// Ties the popup's name to its builder, so this has to run before the popup is requested by that
// name.
void HeroDetailPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroDetailPopupController::buildTemplate);
}
