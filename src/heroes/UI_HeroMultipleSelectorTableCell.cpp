/*
 * Runs a hero table section whose icon grid folds away under its title bar. Icons are parented to
 * the grid first, then Reposition lays out the grid, the content table around it and the clip
 * region that shows them. A tap on the bar flips expand and starts a routine that moves the clip
 * height between the bar alone and the measured content, laying out the outer table again on each
 * pass. Stars are spawned from a pool of their own. Since cells are pooled too, init and reset
 * both put expand and the title bar's parts back to an open start.
 */
#include "heroes/UI_HeroMultipleSelectorTableCell.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroTableViewController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIPlayAnimation.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITable.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

// The raw value is kept even when no star can stand for it: -2 reads back as -2 and shows none.
// SetStars called directly draws without changing the stored value.
UI_HeroMultipleSelectorTableCellDisplayType& UI_HeroMultipleSelectorTableCellDisplayType::operator=(int value) {
    value_ = value;
    owner_->SetStars(value);
    return *this;
}

void UI_HeroMultipleSelectorTableCell::init(HeroTableViewController* controller) {
    UI_HeroTableCell::init(controller);
    if (gui::UIPlayAnimation* p = playAnim.get(); p && p->target) {
        // A pooled cell may come back with its arrow turned: start from the first frame.
        p->reset();
        p->playDirection = gui::UIPlayAnimation::Direction::Toggle;
    }
    // A cell collapsed in its last use starts open again; the clip region follows only at the next
    // Reposition.
    expand = true;
}

// Only parents the icon; it gets its place when Reposition runs the grid, so a batch of icons
// needs one layout at the end.
void UI_HeroMultipleSelectorTableCell::AddIconNode(engine::Transform* icon) {
    UIBetterGrid* grid = uiGrid.get();
    if (!grid || !icon) return;
    WidgetHelper::AddChild(grid->gameObject(), icon->gameObject());
}

// Brings the star list to the wanted length, reusing what is there: going from 5 to 3 despawns the
// last two, going from 2 to 4 spawns two more at x 60 and 90. An unchanged count returns at once,
// so nothing is laid out again.
void UI_HeroMultipleSelectorTableCell::SetStars(int count) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    if (starSpriteList.size() == n) return;
    while (starSpriteList.size() > n) {
        if (gui::UISprite* s = starSpriteList.back().get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->transform());
        starSpriteList.pop_back();
    }
    if (count < 1) return;
    for (size_t i = 0; i < n; ++i) {
        gui::UISprite* star = i < starSpriteList.size() ? starSpriteList[i].get() : nullptr;
        if (!star) {
            engine::Transform* t = starTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate) : nullptr;
            star = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            if (!star) {
                // The list stays shorter than the count here, so the next call with the same count
                // gets past the size check and tries again. An instance without a sprite goes back
                // to the pool first, as nothing would hold it.
                DebugHelper::LogError("UI_HeroMultipleSelectorTableCell: no star sprite from the star template");
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                return;
            }
        }
        star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        star->setWidth(kStarWidth);
        // A star already in the container keeps its parent; a newly spawned one is moved there
        // before its local position is set, since that position is relative to the container.
        if (engine::Transform* box = starContainer.get(); box && star->transform()->parent() != box)
            WidgetHelper::AddChild(box->gameObject(), star->gameObject());
        star->transform()->setLocalPosition({kStarSpacing * static_cast<float>(i), 0, 0});
        if (i < starSpriteList.size())
            starSpriteList[i] = engine::Ref<gui::UISprite>(star);
        else
            starSpriteList.emplace_back(star);
    }
}

// Unlike a tap, this shows or hides the bar itself and sets expand to match. A cell without a bar
// skips the early return and still updates its clipping and layout.
void UI_HeroMultipleSelectorTableCell::ToggleTitleBar(bool active) {
    engine::GameObject* bar = titleBar.get();
    if (bar && bar->activeSelf() == active) return;
    if (bar) bar->setActive(active);
    expand = active;
    if (gui::UIPanel* panel = mPanel.get()) {
        if (active) {
            panel->setClipping(gui::UIPanel::Clipping::SoftClip);
            // A duration this short replaces the visible tween: any frame of 0.01 seconds or
            // longer ends the routine's loop after one pass.
            startExpand(0.01f);
        } else {
            panel->setClipping(gui::UIPanel::Clipping::None);
        }
    }
    if (gui::UITable* t = uiTable.get()) t->reposition();
}

// expand has to flip before the routine starts, because UpdateExpand reads it on each pass to
// choose the direction.
void UI_HeroMultipleSelectorTableCell::RepositionVariableHeight() {
    if (gui::UITable* t = uiTable.get()) t->reposition();
    expand = !expand;
    if (mPanel) startExpand(tweenDuration);
}

void UI_HeroMultipleSelectorTableCell::startExpand(float duration) {
    // Two expands running together would both write the clip region, so the earlier one is
    // stopped; the new one counts from zero elapsed time.
    stopAllRoutines();
    startRoutine(UpdateExpand(engine::Ref<UI_HeroMultipleSelectorTableCell>(this), duration));
}

// The order matters: the grid places its icons, the table then stacks the bar and the grid, and
// only then is the content measured for the clip region. A collapsed cell keeps the clip region it
// has.
void UI_HeroMultipleSelectorTableCell::Reposition() {
    HeroTableViewController* table = tableViewController.get();
    gui::UIPanel* panel = mPanel.get();
    if (gui::UIScrollView* sv = table ? table->scrollView.get() : nullptr; sv && panel) {
        gui::UIPanel* svPanel = sv->panel();
        if (!svPanel) svPanel = sv->gameObject()->getComponent<gui::UIPanel>();
        if (svPanel) {
            panel->setSortingOrder(svPanel->sortingOrder());
            // One above the scroll view's panel in the same sorting order, so the section draws
            // over the list's own panel.
            panel->setDepth(svPanel->depth() + 1);
        }
    }
    if (UIBetterGrid* g = uiGrid.get()) g->Reposition();
    gui::UITable* t = uiTable.get();
    if (t) t->reposition();
    if (expand && panel && t) {
        const gui::Vector3 size = contentSize();
        panel->setClipping(gui::UIPanel::Clipping::SoftClip);
        panel->setClipSoftness({0, 0});
        // The region is given by its centre and size, so half the height down keeps the top edge
        // at 0: content 304 high gets centre -152 and reaches from 0 to -304.
        panel->setBaseClipRegion({0, -size.y / 2, size.x, size.y});
    }
}

gui::Vector3 UI_HeroMultipleSelectorTableCell::contentSize() const {
    gui::UITable* t = uiTable.get();
    if (!t) return {0, 0, 0};
    engine::Transform* content = t->transform();
    // Content only shifted under the cell (as built) has the size in its own space that it has
    // in the cell's: measured there, the box is the one the expand measures too (kept once).
    const bool shiftedOnly = content->parent() == transform() &&
                             content->localRotation() == engine::Quaternion(1, 0, 0, 0) &&
                             content->localScale() == engine::Vector3(1, 1, 1);
    auto b = shiftedOnly ? gui::UIMath::calculateRelativeWidgetBounds(content, true)
                         : gui::UIMath::calculateRelativeWidgetBounds(transform(), content, true);
    // Content without measurable widgets gives a zero size.
    return b ? b->size() : gui::Vector3(0, 0, 0);
}

// The cell is passed as a Ref by value, which the coroutine keeps across its waits and can test
// after each one. Callers keep duration within tweenDuration: elapsed is capped there, and the
// loop ends only once elapsed reaches duration.
engine::Routine UI_HeroMultipleSelectorTableCell::UpdateExpand(engine::Ref<UI_HeroMultipleSelectorTableCell> self,
                                                              float duration) {
    if (!self) co_return;
    float elapsed = 0;
    float height = kCollapsedHeight;
    gui::UITable* t0 = self->uiTable.get();
    // Measured once, before the first pass, so icons added during the tween don't change the
    // height it heads for.
    auto measured = t0 ? gui::UIMath::calculateRelativeWidgetBounds(t0->transform(), true) : std::nullopt;
    const gui::Vector3 b = measured ? measured->size() : gui::Vector3(0, 0, 0);
    if (duration <= 0) duration = 0.01f;
    while (duration > elapsed) {
        elapsed = std::min(elapsed + engine::Time::deltaTime(), tweenDuration);
        const float f = elapsed / duration;
        // With content 304 high, a duration of 0.2 and 0.05 elapsed, f is 0.25: opening gives 56 +
        // 248 * 0.25 = 118, closing gives 56 + 248 * 0.75 = 242.
        height = kCollapsedHeight + (b.y - kCollapsedHeight) * (self->expand ? f : 1 - f);
        if (gui::UIPanel* panel = self->mPanel.get()) panel->setBaseClipRegion({0, -height / 2, b.x, height});
        if (gui::UITable* t = self->uiTable.get()) t->reposition();
        if (HeroTableViewController* table = self->tableViewController.get()) {
            // The outer table stacks the sections, so it is laid out on each pass to let the
            // others follow this one's height; the scrollbars come after, once the total length is
            // known.
            if (gui::UITable* tv = table->tableView.get()) tv->reposition();
            if (gui::UIScrollView* sv = table->scrollView.get()) sv->updateScrollbars();
        }
        engine::WaitForEndOfFrame endOfFrame;
        co_await endOfFrame;
        // The cell may have been destroyed during the wait, so the Ref is tested before the loop
        // touches it again.
        if (!self) co_return;
    }
}

void UI_HeroMultipleSelectorTableCell::reset() {
    SetStars(0);
    if (UIBetterGrid* g = uiGrid.get()) {
        g->gameObject()->setActive(true);
        g->sorting = UIBetterGrid::Sorting::None;
        // Drops the handler along with whatever it captured, so the next section to use this cell
        // isn't sorted by the last one's rule.
        g->onCustomSort = nullptr;
    }
    if (engine::GameObject* bar = titleBar.get()) {
        if (gui::UILabel* l = titleLabel.get()) l->setText("");
        bar->setActive(true);
    }
    expand = true;
    if (gui::UIPanel* panel = mPanel.get()) {
        // Clipping stays off until Reposition or ToggleTitleBar turns it on for the next use.
        panel->setClipping(gui::UIPanel::Clipping::None);
        panel->setSortingOrder(0);
        panel->setDepth(0);
    }
    UI_HeroTableCell::reset();
}

// --- templates -----------------------------------------------------------------------------

void UI_HeroMultipleSelectorTableCell::buildTemplate(engine::GameObject* root) {
    auto part = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto* cell = root->addComponent<UI_HeroMultipleSelectorTableCell>();
    cell->mPanel = engine::Ref<gui::UIPanel>(root->addComponent<gui::UIPanel>());
    engine::GameObject* content = part(root, "Content");
    cell->uiTable = engine::Ref<gui::UITable>(content->addComponent<gui::UITable>());
    cell->uiTable->hideInactive = true;
    engine::GameObject* bar = part(content, "0_TitleBar");
    // The bar's height equals kCollapsedHeight, so a collapsed section shows just the bar; change
    // the two together.
    bar->addComponent<gui::UISprite>()->setDimensions(640, 56);
    cell->titleBar = engine::Ref<engine::GameObject>(bar);
    cell->titleLabel = engine::Ref<gui::UILabel>(part(bar, "Title")->addComponent<gui::UILabel>());
    cell->starContainer = engine::Ref<engine::Transform>(part(bar, "Stars")->transform());
    engine::GameObject* arrow = part(bar, "Arrow");
    arrow->addComponent<gui::UISprite>()->setSpriteName("ArrowDown001");
    auto* anim = arrow->addComponent<engine::Animation>();
    anim->playAutomatically = false;
    auto* play = bar->addComponent<gui::UIPlayAnimation>();
    play->target = engine::Ref<engine::Animation>(anim);
    play->playDirection = gui::UIPlayAnimation::Direction::Toggle;
    cell->playAnim = engine::Ref<gui::UIPlayAnimation>(play);
    engine::Ref<UI_HeroMultipleSelectorTableCell> self(cell);
    engine::Ref<gui::UIPlayAnimation> playRef(play);
    gui::EventDelegate::add(bar->addComponent<gui::UIButton>()->onClick,
                            gui::EventDelegate(cell, "RepositionVariableHeight", [self, playRef] {
                                if (gui::UIPlayAnimation* p = playRef.get()) p->play();
                                if (self) self->RepositionVariableHeight();
                            }));
    auto* grid = part(content, "1_Grid")->addComponent<UIBetterGrid>();
    grid->maxPerLine = 5;
    grid->cellWidth = 124;
    grid->cellHeight = 124;
    grid->cullContent = false;
    cell->uiGrid = engine::Ref<UIBetterGrid>(grid);
    cell->starTemplate = starPoolTemplate();
}

std::shared_ptr<engine::PoolTemplate> UI_HeroMultipleSelectorTableCell::poolTemplate() {
    // Checked on each call because the registry can be emptied while the static template object
    // below lives on.
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    // One template object, so every table's cells share one pool group.
    static const std::shared_ptr<engine::PoolTemplate> heroTableCellPoolTemplate = engine::PoolTemplate::registered(kTemplateName);
    return heroTableCellPoolTemplate;
}

std::shared_ptr<engine::PoolTemplate> UI_HeroMultipleSelectorTableCell::starPoolTemplate() {
    // Registration comes before the static is first set, as that looks the template up by name.
    if (!engine::Templates::has(kStarTemplateName))
        engine::Templates::registerTemplate(kStarTemplateName, [](engine::GameObject* root) {
            auto* s = root->addComponent<gui::UISprite>();
            s->setSpriteName("Star001");
            s->setDimensions(28, 28);
        });
    static const std::shared_ptr<engine::PoolTemplate> heroTableStarPoolTemplate =
        engine::PoolTemplate::registered(kStarTemplateName);
    return heroTableStarPoolTemplate;
}
