/*
 * Shows game tips as a strip of pages that is dragged or moved by arrows, with dots for the
 * current page. init fixes the count and order, and updateHints picks the tip numbers, spawns a
 * pooled page for each and connects the centring callback. That callback, OnCenterCallback, sets
 * the dot and releases the arrows after a move. reset hands pages and dots back to the pool, so
 * the view can be initialised again.
 */
#include "shell/UI_GameHints.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/gui/Localization.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWrapContent.h"
#include "shell/UI_GameHintsDetailNode.h"
#include "ui/UI_PageControl.h"

namespace {
constexpr auto kHintsPool = PoolHelper::PoolType::UI;
// Redraws of one pick before the first free number is taken instead: a scripted or
// broken random source must not hold the viewer in its loop.
constexpr int kMaxRedraws = 1000;
}  // namespace

// Valid tip numbers run from 1 to tipsCount - 1. A given list wins over count and random: its
// order and duplicates are kept and numbers out of range are dropped, so with tipsCount 5 the list
// 3, 0, 3, 7 gives 3, 3.
std::vector<int> UI_GameHints::selectTipNumbers(int tipsCount, int count, bool random,
                                                const std::optional<std::vector<int>>& idList) {
    std::vector<int> out;
    if (idList) {
        for (int id : *idList)
            if (id >= 1 && id < tipsCount) out.push_back(id);
        return out;
    }
    // Number 0 is no tip, so a tipsCount of 5 means 4 tips, and a request for 6 is cut to 4. The
    // max keeps a tipsCount of 0 from giving -1.
    int tips = std::max(0, tipsCount - 1);
    if (count > tips) {
        engine::Log::warning("UI_GameHints: " + std::to_string(count) + " tips asked, " + std::to_string(tips) +
                             " exist; showing " + std::to_string(tips));
        count = tips;
    }
    if (count <= 0) return out;
    if (!random) {
        for (int n = 1; n <= count; ++n) out.push_back(n);
        return out;
    }
    // Indexed directly by tip number, so slot 0 stays unused. The size is at least 2 here, because
    // count is between 1 and tips.
    std::vector<bool> taken(static_cast<size_t>(tipsCount), false);
    for (int i = 0; i < count; ++i) {
        int n = engine::Random::range(1, tipsCount);
        int redraws = 0;
        // The range tests must stand before the lookup in taken, since they keep an out-of-range
        // number from being used as an index.
        while ((n < 1 || n >= tipsCount || taken[static_cast<size_t>(n)]) && redraws < kMaxRedraws) {
            n = engine::Random::range(1, tipsCount);
            ++redraws;
        }
        if (n < 1 || n >= tipsCount || taken[static_cast<size_t>(n)]) {
            // Takes the lowest free number: with 1 and 2 taken it gives 3.
            n = 1;
            while (taken[static_cast<size_t>(n)]) ++n;  // a free one exists: count <= tips
        }
        taken[static_cast<size_t>(n)] = true;
        out.push_back(n);
    }
    return out;
}

// Counts the atlas entries on the inactive prototype page. Without a prototype the count is 0 and
// no pages are made.
int UI_GameHints::atlasCount() {
    auto* node = gameHintsDetailNode.get();
    return node ? static_cast<int>(node->tipAtlas.size()) : 0;
}

void UI_GameHints::init(int count, bool random, std::optional<std::vector<int>> idList) {
    showSpecifiedTipsIdList = std::move(idList);
    // The list's size replaces the count passed in. Numbers that selectTipNumbers drops still
    // count here, but not among the pages.
    if (showSpecifiedTipsIdList) count = static_cast<int>(showSpecifiedTipsIdList->size());
    showTipsCount = count;
    isTipsRandom = random;
    tipsTotalCount = atlasCount();
    if (auto* g = uiGrid.get()) g->reposition();
    if (auto* s = scrollView.get()) s->resetPosition();
    updateHints();
    // Only a list of exactly one entry hides the arrows and dots; a plain count of 1 leaves them
    // on. The states below are set in both directions, because an earlier use may have hidden
    // them.
    bool single = showSpecifiedTipsIdList && showSpecifiedTipsIdList->size() == 1;
    if (auto* s = scrollView.get()) s->setEnabled(!single);
    if (auto* b = scrollLeftBtn.get()) b->setActive(!single);
    if (auto* b = scrollRightBtn.get()) b->setActive(!single);
    // Has to follow updateHints, which may only now have spawned the page control.
    if (auto* p = pageControl.get()) p->gameObject()->setActive(!single);
}

void UI_GameHints::updateHints() {
    autoScrolling = false;
    if (auto* t = titleLabel.get()) t->setText(gui::Localization::get("[[common_game_hints]]"));
    if (auto* g = uiGrid.get())
        for (auto* child : g->getChildList()) PoolHelper::QuickDespawn(kHintsPool, child);
    // The pages went back to the pool above, so the old references must not be used to match a
    // centred page.
    hintsDetailNodeList.clear();
    tipsCount = tipsTotalCount;

    std::vector<int> numbers = selectTipNumbers(tipsCount, showTipsCount, isTipsRandom, showSpecifiedTipsIdList);
    auto* grid = uiGrid.get();
    for (size_t d = 0; d < numbers.size() && grid; ++d) {
        engine::Transform* t = PoolHelper::QuickSpawn(kHintsPool, gameHintsDetailTemplate, grid->transform());
        if (!t) break;
        auto* page = t->gameObject()->getComponent<UI_GameHintsDetailNode>();
        if (!page) {
            engine::Log::error("UI_GameHints: the page template has no UI_GameHintsDetailNode");
            // The object was already taken from the pool and must be given back before the loop
            // stops.
            PoolHelper::QuickDespawn(kHintsPool, t);
            break;
        }
        page->init(numbers[d]);
        // Lays the pages side by side: with a cell width of 600 the third page, d = 2, starts at
        // 1200.
        t->setLocalPosition({static_cast<float>(d) * grid->cellWidth, 0, 0});
        // Lets a drag that begins on a page move the whole strip.
        if (auto* drag = page->dragScrollView.get()) drag->scrollView = scrollView;
        hintsDetailNodeList.emplace_back(page);
    }
    if (!hintsDetailNodeList.empty()) {
        // No null test is needed: the list can only have entries if the loop above ran with a
        // grid.
        grid->reposition();
        if (auto* s = scrollView.get()) {
            s->resetPosition();
            s->updateScrollbars(true);
        }
    }
    // Spawned on first use and kept over repeated updateHints calls; reset gives it back. Without
    // a container the dots go directly under this view.
    if (!pageControl && pageControlTemplate) {
        engine::Transform* parent = pageControlContainer ? pageControlContainer->transform() : transform();
        if (engine::Transform* t = PoolHelper::QuickSpawn(kHintsPool, pageControlTemplate, parent)) {
            pageControl = engine::Ref<UI_PageControl>(t->gameObject()->getComponent<UI_PageControl>());
            if (auto* p = pageControl.get()) p->gapBetweenDots = 20;
        }
    }
    if (auto* p = pageControl.get()) {
        p->setTotalPage(grid ? static_cast<int>(grid->getChildList().size()) : 0);
        p->SetCurrentPage(0);
    }
    if (auto* w = uiWrapContent.get()) w->sortBasedOnScrollMovement();
    if (auto* c = centerOnChild.get()) {
        if (!hintsDetailNodeList.empty() && hintsDetailNodeList.front()) c->centerOn(hintsDetailNodeList.front()->transform());
        engine::Ref<UI_GameHints> self(this);
        // The callback outlives this call, so it holds a Ref and tests it instead of using this
        // directly.
        c->onCenter = [self](engine::GameObject* centered) {
            if (auto* s = self.get()) s->OnCenterCallback(centered);
        };
    }
}

// Slides the strip by dx pages with a spring. Clicks are ignored while autoScrolling is set, so
// two quick clicks cannot start two overlapping moves.
void UI_GameHints::arrowMove(float dx) {
    if (autoScrolling) return;
    auto* s = scrollView.get();
    auto* grid = uiGrid.get();
    if (!s || !grid) return;
    autoScrolling = true;
    engine::Transform* panel = s->transform();
    float strength = centerOnChild ? centerOnChild->springStrength : 8.0f;
    // The target is relative to the present position: from x = -600 with a cell width of 600, the
    // right arrow's dx of -1 leads to -1200. The strip moves left to bring in the page on the
    // right.
    auto* spring = gui::SpringPanel::begin(panel->gameObject(), panel->localPosition() + engine::Vector3(dx * grid->cellWidth, 0, 0),
                                           strength);
    if (!spring) {
        // No spring means no onFinished, so the arrows are released here.
        autoScrolling = false;
        return;
    }
    engine::Ref<UI_GameHints> self(this);
    // Recentring at the end selects the page that was reached; autoScrolling is cleared in
    // OnCenterCallback, not here.
    spring->onFinished = [self] {
        if (auto* v = self.get())
            if (auto* c = v->centerOnChild.get()) c->recenter();
    };
}

void UI_GameHints::OnRightArrowClick() { arrowMove(-1); }
void UI_GameHints::OnLeftArrowClick() { arrowMove(1); }

// Turns dragging and both arrows back on after init hid them for a single tip; the page control is
// not touched.
void UI_GameHints::setScrollBtnActive() {
    if (auto* s = scrollView.get()) s->setEnabled(true);
    if (auto* b = scrollLeftBtn.get()) b->setActive(true);
    if (auto* b = scrollRightBtn.get()) b->setActive(true);
}

void UI_GameHints::OnCenterCallback(engine::GameObject* centered) {
    DebugHelper::Log("onCenterOnChild");
    if (!centered) return;
    auto* page = centered->getComponent<UI_GameHintsDetailNode>();
    if (!page) return;
    for (size_t i = 0; i < hintsDetailNodeList.size(); ++i) {
        // The page's place in the list is its dot number, so hintsDetailNodeList must stay in the
        // order in which the pages lie on the strip.
        if (hintsDetailNodeList[i].get() != page) continue;
        if (auto* p = pageControl.get()) p->SetCurrentPage(static_cast<int>(i));
        DebugHelper::Log("idx: " + std::to_string(i));
        autoScrolling = false;
        return;
    }
}

void UI_GameHints::reset() {
    if (auto* p = pageControl.get()) PoolHelper::QuickDespawn(kHintsPool, p->transform());
    // Cleared after the despawn so that the next updateHints sees no page control and spawns one.
    pageControl.reset();
    if (auto* g = uiGrid.get())
        for (auto* child : g->getChildList()) PoolHelper::QuickDespawn(kHintsPool, child);
    hintsDetailNodeList.clear();
    showSpecifiedTipsIdList.reset();
    if (auto* g = uiGrid.get()) g->reposition();
    if (auto* s = scrollView.get()) {
        s->resetPosition();
        engine::Vector3 p = s->transform()->localPosition();
        // Cancels the horizontal offset left after resetPosition: a strip at x = -1200 is moved by
        // 1200, back to 0.
        s->moveRelative({-p.x, 0, 0});
    }
    // Keeps a centring event from reaching this view while it lies unused.
    if (auto* c = centerOnChild.get()) c->onCenter = nullptr;
}

void UI_GameHints::onDespawned() {
    DebugHelper::Log("OnDespawned:" + name());
    reset();
}

// Builds the page and dot templates once and captures them in the factory, so the views made from
// it share them. The factory body runs for each new view.
std::shared_ptr<engine::PoolTemplate> UI_GameHints::buildTemplate(int atlasCount) {
    auto pageTemplate = UI_GameHintsDetailNode::buildTemplate(atlasCount);
    auto dots = engine::PoolTemplate::fromFactory("PageControl", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("PageControl", parent);
        go->addComponent<UI_PageControl>()->dotTemplate = engine::PoolTemplate::fromFactory("Dot", [](engine::Transform* p) {
            auto* dot = engine::GameObject::create("Dot", p);
            dot->addComponent<gui::UISprite>()->setDimensions(10, 10);
            dot->addComponent<gui::UIToggle>();
            return dot;
        });
        return go;
    });
    return engine::PoolTemplate::fromFactory("GameHints", [pageTemplate, dots](engine::Transform* parent) {
        auto* go = engine::GameObject::create("GameHints", parent);
        auto* hints = go->addComponent<UI_GameHints>();
        hints->gameHintsDetailTemplate = pageTemplate;
        hints->pageControlTemplate = dots;
        auto* prototype = pageTemplate->instantiate(go->transform());
        if (prototype) {
            // The prototype is never shown; it stays inactive and only supplies the atlas size
            // that atlasCount reads.
            prototype->setActive(false);
            hints->gameHintsDetailNode = engine::Ref<UI_GameHintsDetailNode>(prototype->getComponent<UI_GameHintsDetailNode>());
        }
        hints->titleLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Title", go->transform())->addComponent<gui::UILabel>());
        auto* scroll = engine::GameObject::create("ScrollView", go->transform());
        // The strip shows one page: clipped to the page pitch, so that a reset aligns the
        // first page with the view.
        auto* strip = scroll->addComponent<gui::UIPanel>();
        strip->setClipping(gui::UIPanel::Clipping::SoftClip);
        strip->setBaseClipRegion({0, 0, 600, 400});
        hints->scrollView = engine::Ref<gui::UIScrollView>(scroll->addComponent<gui::UIScrollView>());
        auto* gridGo = engine::GameObject::create("Grid", scroll->transform());
        auto* grid = gridGo->addComponent<gui::UIGrid>();
        // Must match the clip width of 600 above. updateHints and arrowMove both use it as the
        // page pitch, so a different value would leave pages partly cut off or let a neighbour
        // show.
        grid->cellWidth = 600;
        hints->uiGrid = engine::Ref<gui::UIGrid>(grid);
        hints->centerOnChild = engine::Ref<gui::UICenterOnChild>(gridGo->addComponent<gui::UICenterOnChild>());
        hints->scrollLeftBtn = engine::Ref<engine::GameObject>(engine::GameObject::create("Left", go->transform()));
        hints->scrollRightBtn = engine::Ref<engine::GameObject>(engine::GameObject::create("Right", go->transform()));
        hints->pageControlContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("PageControlContainer", go->transform()));
        return go;
    });
}
