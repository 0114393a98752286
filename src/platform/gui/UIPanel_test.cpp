// Panels and widgets: membership, re-parenting, depth order, render queues, alpha,
// clipping and anchors.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

using engine::GameObject;
using namespace gui;

namespace {

// Each helper puts one component on an object of its own, so a test can move, switch off or
// destroy a widget without touching its neighbours. Depths are set through the public setters,
// which mark the layout stale, and no test has to ask for a rebuild by hand.
class PanelTest : public qbtest::EngineTest {
protected:
    UIPanel* panel(const std::string& name, int depth, engine::Transform* parent = nullptr) {
        auto* p = GameObject::create(name, parent)->addComponent<UIPanel>();
        p->setDepth(depth);
        return p;
    }
    // Tests that look only at rects, alpha or anchors pass a null atlas; those that count draw
    // calls pass a real one, because batches are split by material.
    UISprite* sprite(const std::string& name, engine::Transform* parent, int depth, UIAtlas* atlas) {
        auto* s = GameObject::create(name, parent)->addComponent<UISprite>();
        s->setAtlas(atlas);
        s->setDepth(depth);
        return s;
    }
    UILabel* label(const std::string& name, engine::Transform* parent, int depth) {
        auto* l = GameObject::create(name, parent)->addComponent<UILabel>();
        l->setDepth(depth);
        return l;
    }
    UIAtlas* atlas(const std::string& name) { return GameObject::create(name)->addComponent<UIAtlas>(); }
};

TEST_F(PanelTest, WidgetFindsItsPanelAgainAfterReparenting) {
    UIPanel* a = panel("A", 0);
    UIPanel* b = panel("B", 1);
    auto* holder = GameObject::create("holder", a->transform());
    // The label sits two levels below the panel, with a plain object between them. The move
    // further down is made on that object, so it proves that a change of parent reaches widgets
    // deeper in the tree.
    UILabel* l = label("label", holder->transform(), 0);
    EXPECT_EQ(l->panel(), a);
    ASSERT_EQ(a->widgets().size(), 1u);

    // Moving an ancestor reaches the widget below it.
    holder->transform()->setParent(b->transform());
    EXPECT_EQ(l->panel(), b);
    EXPECT_TRUE(a->widgets().empty());
    ASSERT_EQ(b->widgets().size(), 1u);
    EXPECT_EQ(b->widgets()[0], l);

    // Out from under every panel.
    holder->transform()->setParent(nullptr);
    EXPECT_EQ(l->panel(), nullptr);
    EXPECT_TRUE(b->widgets().empty());
    // A rebuild visits only the widgets that some panel lists. This label is listed nowhere now,
    // so the check covers a widget that no later rebuild would visit to reset its draw call.
    EXPECT_EQ(l->drawCall(), nullptr);
}

TEST_F(PanelTest, PanelAddedAboveExistingWidgetsCollectsThem) {
    auto* root = GameObject::create("root");
    UILabel* l = label("label", root->transform(), 0);
    EXPECT_EQ(l->panel(), nullptr);
    // The label was enabled with no panel above it. UIPanel::onEnable goes through the widgets
    // below its object and calls createPanel on those whose nearest panel is the new one and which
    // do not hold it yet.
    UIPanel* p = root->addComponent<UIPanel>();
    EXPECT_EQ(l->panel(), p);
    EXPECT_EQ(p->widgets().size(), 1u);
}

TEST_F(PanelTest, MarkParentAsChangedRefindsThePanelOfTheWholeTree) {
    UIPanel* a = panel("A", 0);
    auto* child = GameObject::create("child", a->transform());
    UILabel* l = label("label", child->transform(), 0);
    // A panel put between the widget and its old panel is only seen after the notice.
    UIPanel* inner = child->addComponent<UIPanel>();
    UIRect::markParentAsChanged(child);
    EXPECT_EQ(l->panel(), inner);
    // Joining the inner panel is half of the change; the label must also be gone from the outer
    // panel's list, or both panels would draw it.
    EXPECT_TRUE(a->widgets().empty());
}

// The nearest panel as the plain walk up finds it, with nothing remembered.
UIPanel* panelLookupReference(engine::Transform* t) {
    // The walk starts at t's own object, so a panel there is the answer for that object too, as in
    // UIPanel::find. With no panel up to the topmost object the result is null.
    for (; t; t = t->parent())
        if (auto* p = t->gameObject()->getComponent<UIPanel>()) return p;
    return nullptr;
}

// Lookups remember the objects they passed; every change to the hierarchy in between (a panel
// added, destroyed or freed, a parent changed, an object made at a freed one's address) must
// give the answer a fresh walk gives, for every object, in every order of asking.
TEST_F(PanelTest, PanelLookupFollowsEveryChangeOfTheHierarchy) {
    UIPanel* a = panel("A", 0);
    UIPanel* c = panel("C", 1);
    auto* mid = GameObject::create("mid", a->transform());
    auto* icon = GameObject::create("icon", mid->transform());
    std::vector<GameObject*> parts;
    for (int i = 0; i < 3; ++i) parts.push_back(GameObject::create("part" + std::to_string(i), icon->transform()));
    auto* other = GameObject::create("other", a->transform());
    // These two are filled in by one step and used by a later one. The steps build on each other
    // and must stay in this order: destroying the panel between, for example, needs the step that
    // added it.
    GameObject* extraPanelObject = nullptr;
    UIPanel* midPanel = nullptr;
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"as built", [] {}},
        {"a panel added between", [&] { midPanel = mid->addComponent<UIPanel>(); }},
        {"that panel destroyed", [&] { engine::destroy(midPanel); }},
        {"the destroyed panel freed", [&] { engine::Engine::step(1.0f / 60); }},
        {"the icon moved under another panel", [&] { icon->transform()->setParent(c->transform()); }},
        {"a part moved out of every panel", [&] { parts[1]->transform()->setParent(nullptr); }},
        {"a part moved back", [&] { parts[1]->transform()->setParent(icon->transform()); }},
        {"a panel object made under the icon", [&] {
             extraPanelObject = GameObject::create("extra", icon->transform());
             extraPanelObject->addComponent<UIPanel>();
             parts[2]->transform()->setParent(extraPanelObject->transform());
         }},
        {"the panel object destroyed and freed", [&] {
             // The part goes back under the icon first, so that destroying the extra object cannot
             // take it along. Every later round of checks still reads parts[2].
             parts[2]->transform()->setParent(icon->transform());
             engine::destroy(extraPanelObject);
             engine::Engine::step(1.0f / 60);
         }},
        {"an object made where one was freed", [&] {
             // The new object may be given the address that was just freed. The memo in
             // UIPanel::find compares bare transform addresses, so only the changed structure
             // version keeps an old entry from answering for the new object.
             auto* again = GameObject::create("again", icon->transform());
             again->addComponent<UIPanel>();
             parts[0]->transform()->setParent(again->transform());
         }},
        {"the top panel destroyed", [&] {
             // Only the panel component goes, while its object stays as the icon's parent. The
             // walk up from the icon now ends in null, but parts[0] still has the panel on the
             // object made in the step before.
             engine::destroy(c);
             engine::Engine::step(1.0f / 60);
         }},
    };
    for (const auto& [what, change] : steps) {
        change();
        std::vector<engine::Transform*> all = {icon->transform(), mid->transform(), other->transform(),
                                               a->transform()};
        for (GameObject* part : parts) all.push_back(part->transform());
        // The count is taken before the loop because the loop appends to the list it reads. Four
        // named transforms and three parts make 7, and their parents bring the list to 14 entries,
        // some of them null for objects at the top.
        const size_t own = all.size();
        for (size_t k = 0; k < own; ++k) all.push_back(all[k]->parent());
        // Leaves first (a lookup from the bottom remembers what is above), then every object
        // again in the other order.
        for (int round = 0; round < 2; ++round)
            for (size_t k = 0; k < all.size(); ++k) {
                // Round 0 asks for entries 0 to 13, round 1 for 13 down to 0. The order matters
                // because a full walk refills the memo. As built, a full walk from the icon
                // remembers icon, mid and A; the lookup for mid then stops at once, and the one
                // for other stops when it reaches A.
                engine::Transform* t = all[round == 0 ? k : all.size() - 1 - k];
                if (!t) continue;
                EXPECT_EQ(UIPanel::find(t), panelLookupReference(t)) << what << ": " << t->gameObject()->name();
            }
    }
}

// Panels list their widgets by each widget's place in the list; moving widgets one by one
// between panels in any order, switching them off and on and destroying some must leave each
// panel listing exactly the live, active widgets whose nearest panel it is.
TEST_F(PanelTest, WidgetsMovedBetweenPanelsAreListedByTheirPanelOnly) {
    std::vector<UIPanel*> panels = {panel("P0", 0), panel("P1", 1), panel("P2", 2)};
    auto* loose = GameObject::create("loose");
    std::vector<UILabel*> labels;
    for (int i = 0; i < 24; ++i) {
        // Holders are dealt out in turn, 8 to each panel. Every label has a second label below it,
        // so each panel starts with 16 widgets and moving or switching off a label affects two
        // widgets at once.
        auto* holder = GameObject::create("holder" + std::to_string(i), panels[static_cast<size_t>(i % 3)]->transform());
        labels.push_back(label("label" + std::to_string(i), holder->transform(), i));
        label("inner" + std::to_string(i), labels.back()->transform(), i);
    }
    // The expected list comes from a scan of all widgets and the plain walk up, so it shares
    // neither the panel's slots nor the lookup's memo with the code under test.
    auto check = [&](const std::string& when) {
        for (UIPanel* p : panels) {
            std::vector<UIWidget*> want;
            for (UIWidget* w : engine::findObjectsOfType<UIWidget>(true))
                if (w->isActiveAndEnabled() && panelLookupReference(w->transform()) == p) want.push_back(w);
            std::vector<UIWidget*> got = p->widgets();
            // widgets() returns drawing order and the scan has an order of its own, so both are
            // sorted by address before they are compared. They stay vectors rather than sets,
            // which makes a widget listed twice fail the check.
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want) << when << ", panel " << p->gameObject()->name();
        }
    };
    check("as built");
    // A fixed seed makes every run perform the same moves, so a failure reported as "move 37" can
    // be repeated. The arithmetic is unsigned and wraps on overflow by definition. The result is
    // taken from the upper bits, since the lowest bits of such a generator repeat after short
    // periods.
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int move = 0; move < 200; ++move) {
        UILabel* l = labels[next(static_cast<unsigned>(labels.size()))];
        // This is the label's present parent, not necessarily the holder it was made with. After
        // case 2 a label sits directly under a panel, and a later move of its parent then moves
        // that panel with everything below it.
        engine::Transform* holder = l->transform()->parent();
        // Values 3 and 4 both fall to the default, so two draws in five move the parent under a
        // panel.
        switch (next(5)) {
            case 0: holder->setParent(loose->transform()); break;
            case 1: l->gameObject()->setActive(!l->gameObject()->activeSelf()); break;
            case 2: l->transform()->setParent(panels[next(3)]->transform()); break;
            default: holder->setParent(panels[next(3)]->transform()); break;
        }
        // This runs at moves 49, 99, 149 and 199, so the 24 labels shrink to 20 and the random
        // pick never meets an empty list. The pointer is dropped from labels before the frame that
        // frees the object, so no later move can pick it.
        if (move % 50 == 49) {
            engine::destroy(labels.back()->gameObject());
            labels.pop_back();
            engine::Engine::step(1.0f / 60);
        }
        check("move " + std::to_string(move));
    }
}

TEST_F(PanelTest, InactiveWidgetsAreNotDrawn) {
    UIPanel* p = panel("P", 0);
    UILabel* l = label("label", p->transform(), 0);
    // This must hold first, or the null after switching the label off would prove nothing. No
    // frame is stepped in this test: each answer has to come from a layout brought up to date when
    // the draw call is asked for.
    ASSERT_NE(l->drawCall(), nullptr);
    l->gameObject()->setActive(false);
    EXPECT_EQ(l->drawCall(), nullptr);
    EXPECT_TRUE(p->widgets().empty());
    l->gameObject()->setActive(true);
    EXPECT_NE(l->drawCall(), nullptr);
}

TEST_F(PanelTest, PanelsSortByDepthThenCreation) {
    UIPanel* a = panel("A", 5);
    UIPanel* b = panel("B", 1);
    UIPanel* c = panel("C", 5);
    UIPanel* d = panel("D", -2);
    auto l = UIPanel::list();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0], d);
    EXPECT_EQ(l[1], b);
    EXPECT_EQ(l[2], a);
    EXPECT_EQ(l[3], c);
    // A and C share depth 5, so the lower instance id decides and A, made first, is drawn first.
    // Swapping the arguments must flip the sign, as the sort in list() relies on a consistent
    // order.
    EXPECT_LT(UIPanel::compareFunc(a, c), 0);
    EXPECT_GT(UIPanel::compareFunc(c, a), 0);
    EXPECT_EQ(UIPanel::compareFunc(a, a), 0);
    c->setDepth(0);
    // The depths are now -2, 0, 1 and 5, which puts C second. list() sorts afresh on each call,
    // whereas the copy in l keeps the old order.
    EXPECT_EQ(UIPanel::list()[1], c);
}

TEST_F(PanelTest, DrawCallsFollowDepthAndShareMaterials) {
    UIAtlas* atlasA = atlas("AtlasA");
    UIPanel* p = panel("P", 0);
    UILabel* l1 = label("l1", p->transform(), 1);
    UISprite* s2 = sprite("s2", p->transform(), 2, atlasA);
    UISprite* s3 = sprite("s3", p->transform(), 3, atlasA);
    UILabel* l4 = label("l4", p->transform(), 4);

    // These are raw pointers to draw calls that the panel drops at its next rebuild. The count
    // after the depth change is therefore taken from a new call to drawCalls(), not from this
    // vector.
    auto calls = p->drawCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(l1->drawCall()->renderQueue, 3000);
    EXPECT_EQ(s2->drawCall(), s3->drawCall());  // one batch for the two sprites
    EXPECT_EQ(s2->drawCall()->renderQueue, 3001);
    // The last label has the same material as the first but is not next to it in depth order. The
    // sprites in between end the first batch, so it needs a third draw call.
    EXPECT_EQ(l4->drawCall()->renderQueue, 3002);

    // Moving the last label below the sprites joins it to the first label's batch.
    l4->setDepth(0);
    // The order is now l4, l1, s2, s3. The two labels are neighbours and share queue 3000, and the
    // sprites keep 3001 as the second and last batch.
    EXPECT_EQ(l4->drawCall(), l1->drawCall());
    EXPECT_EQ(s2->drawCall()->renderQueue, 3001);
    EXPECT_EQ(p->drawCalls().size(), 2u);
}

TEST_F(PanelTest, RenderQueuesRunAcrossPanelsByMode) {
    UIPanel* first = panel("first", 0);
    UIPanel* second = panel("second", 1);
    UIPanel* startAt = panel("startAt", 2);
    UIPanel* explicitQ = panel("explicit", 3);
    UIPanel* after = panel("after", 4);
    UIAtlas* at = atlas("Atlas");
    UILabel* a = label("a", first->transform(), 0);
    // Nothing checks this sprite directly, but its atlas material gives the first panel a second
    // draw call. That uses up 3001 and is why the next panel starts at 3002.
    sprite("b", first->transform(), 1, at);
    UILabel* c = label("c", second->transform(), 0);
    startAt->setRenderQueue(UIPanel::RenderQueue::StartAt);
    startAt->setStartingRenderQueue(4000);
    UILabel* d = label("d", startAt->transform(), 0);
    UISprite* e = sprite("e", startAt->transform(), 1, at);
    explicitQ->setRenderQueue(UIPanel::RenderQueue::Explicit);
    explicitQ->setStartingRenderQueue(5000);
    UILabel* f = label("f", explicitQ->transform(), 0);
    UISprite* g = sprite("g", explicitQ->transform(), 1, at);
    UILabel* h = label("h", after->transform(), 0);

    EXPECT_EQ(a->drawCall()->renderQueue, 3000);
    EXPECT_EQ(c->drawCall()->renderQueue, 3002);
    EXPECT_EQ(d->drawCall()->renderQueue, 4000);
    EXPECT_EQ(e->drawCall()->renderQueue, 4001);
    // The StartAt panel ended at 4001 and left the running queue at 4002, which Explicit ignores.
    // Both of its draw calls get 5000 although their materials differ, and the running queue
    // continues at 5001 for the last panel, not at 5002.
    EXPECT_EQ(f->drawCall()->renderQueue, 5000);
    EXPECT_EQ(g->drawCall()->renderQueue, 5000);
    EXPECT_EQ(h->drawCall()->renderQueue, 5001);

    // Raising the first panel above the second swaps their queues.
    first->setDepth(2);
    second->setDepth(-1);
    // The first panel now shares depth 2 with the StartAt panel and still comes before it because
    // it was created earlier. The order is second, first, startAt, so the label in first gets
    // 3001. After the StartAt panel it would have been numbered 4002.
    EXPECT_EQ(c->drawCall()->renderQueue, 3000);
    EXPECT_EQ(a->drawCall()->renderQueue, 3001);
}

TEST_F(PanelTest, FinalAlphaMultipliesThroughParentsAndPanels) {
    UIPanel* outer = panel("outer", 0);
    outer->setAlpha(0.5f);
    UIPanel* inner = panel("inner", 1, outer->transform());
    inner->setAlpha(0.8f);
    UISprite* parentWidget = sprite("parent", inner->transform(), 0, nullptr);
    parentWidget->setAlpha(0.5f);
    UILabel* child = label("child", parentWidget->transform(), 1);
    child->setAlpha(0.5f);

    // Each level multiplies its own alpha into the result from above: 0.5, then 0.8 * 0.5 = 0.4,
    // then 0.5 * 0.4 = 0.2, then 0.5 * 0.2 = 0.1. The child's own alpha() stays at 0.5, since the
    // product is not written back.
    EXPECT_FLOAT_EQ(outer->finalAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(inner->finalAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(parentWidget->finalAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(child->finalAlpha(), 0.1f);
    EXPECT_FLOAT_EQ(child->alpha(), 0.5f);

    outer->setAlpha(0);
    EXPECT_FLOAT_EQ(child->finalAlpha(), 0);
    EXPECT_FALSE(child->isVisible());
    outer->setAlpha(7);  // clamped
    EXPECT_FLOAT_EQ(outer->alpha(), 1);
}

TEST_F(PanelTest, ClipOffsetMovesTheRegionAndCallsTheSingleSlot) {
    UIPanel* p = panel("P", 0);
    p->setClipping(UIPanel::Clipping::SoftClip);
    p->setBaseClipRegion({0, 0, 200, 100});
    int first = 0, second = 0;
    p->onClipMove = [&](UIPanel*) { ++first; };
    // Assigning the slot replaces the first handler, so only the second counter may move.
    // setClipOffset calls a copy of the slot, which lets a handler assign onClipMove without
    // destroying the function that is running.
    p->onClipMove = [&](UIPanel* moved) {
        EXPECT_EQ(moved, p);
        ++second;
    };
    p->setClipOffset({50, 0});
    p->setClipOffset({50, 0});  // unchanged: no notice
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // The region is 200 by 100 around (50, 0), so x runs from -50 to 150 and y from -50 to 50.
    // Corner 0 is bottom left and corner 2 top right. The panel stands at the origin, so world and
    // local values agree.
    Corners c = p->worldCorners();
    EXPECT_FLOAT_EQ(c[0].x, -50);
    EXPECT_FLOAT_EQ(c[0].y, -50);
    EXPECT_FLOAT_EQ(c[2].x, 150);
    EXPECT_FLOAT_EQ(c[2].y, 50);
    EXPECT_TRUE(p->isVisible(engine::Vector3(140, 0, 0)));
    EXPECT_FALSE(p->isVisible(engine::Vector3(-60, 0, 0)));
    // Content is kept inside the region less the softness border (4 by default).
    EXPECT_FLOAT_EQ(p->calculateConstrainOffset({140, 0}, {150, 10}).x, -4);
    p->softBorderPadding = false;
    // With the border the area ends at 150 - 4 = 146, and content reaching 150 must move by -4.
    // Without it the area ends at 150 and the content already fits.
    EXPECT_FLOAT_EQ(p->calculateConstrainOffset({140, 0}, {150, 10}).x, 0);

    UILabel* l = label("l", p->transform(), 0);
    l->setDimensions(20, 20);
    l->transform()->setLocalPosition({-80, 0, 0});
    // The label is 20 wide, so at -80 it spans -90 to -70, left of the region's edge at -50. At
    // -45 it spans -55 to -35, and a partial overlap is enough to count as visible.
    EXPECT_FALSE(l->isVisible());
    l->transform()->setLocalPosition({-45, 0, 0});
    EXPECT_TRUE(l->isVisible());
}

TEST_F(PanelTest, UnclippedPanelCoversTheScreenInUiPixels) {
    UIRoot::setScreenSize(1920, 1080);
    auto* rootGo = GameObject::create("UI Root");
    rootGo->addComponent<UIRoot>();  // 720 UI pixels tall
    UIPanel* p = panel("P", 0, rootGo->transform());
    // The height comes from the root and the width from the screen's proportions: 720 * 1920 /
    // 1080 = 1280.
    EXPECT_FLOAT_EQ(p->height(), 720);
    EXPECT_FLOAT_EQ(p->width(), 1280);
    // Without clipping the corners are built in the root's space, taken to world space and brought
    // back through the panel's transform. The round trip can cost some float precision, hence the
    // tolerance.
    Corners c = p->localCorners();
    EXPECT_NEAR(c[0].x, -640, 1e-2);
    EXPECT_NEAR(c[2].y, 360, 1e-2);
}

TEST_F(PanelTest, AnchorsPlaceAWidgetAgainstItsTarget) {
    UIPanel* p = panel("P", 0);
    UISprite* target = sprite("target", p->transform(), 0, nullptr);
    target->setDimensions(200, 100);  // centred: -100..100, -50..50
    UISprite* w = sprite("w", p->transform(), 1, nullptr);
    w->setAnchor(target->transform(), 10, 5, -10, -5);
    w->updateAnchors();
    // The sides land at -100 + 10 = -90 and 100 - 10 = 90, which gives 180. Vertically they land
    // at -45 and 45, which gives 90.
    EXPECT_EQ(w->width(), 180);
    EXPECT_EQ(w->height(), 90);
    EXPECT_FLOAT_EQ(w->transform()->localPosition().x, 0);

    // Only the left side anchored, to the target's centre: the right side stays.
    UISprite* half = sprite("half", p->transform(), 2, nullptr);
    half->setPivot(Pivot::Left);
    half->setDimensions(50, 20);
    half->transform()->setLocalPosition({0, 0, 0});  // spans 0..50
    half->leftAnchor.set(target->transform(), 0.5f, 20);
    half->updateAnchors();
    // The left side goes to the target's centre plus 20 while the right side stays at 50, which
    // leaves 30. With the pivot on the left, the position follows the moved side to 20.
    EXPECT_EQ(half->width(), 30);
    EXPECT_FLOAT_EQ(half->transform()->localPosition().x, 20);

    // Anchors follow the target every frame; clearing them leaves the widget in place.
    target->setDimensions(300, 100);
    step();
    EXPECT_EQ(w->width(), 280);
    w->setAnchor(nullptr);
    w->resetAndUpdateAnchors();
    target->setDimensions(100, 100);
    step();
    EXPECT_EQ(w->width(), 280);
}

// A sprite that counts how often its anchors are applied.
class CountingSprite : public UISprite {
public:
    int applied = 0;

protected:
    void onAnchor(float l, float b, float r, float t) override {
        // Counting here catches every application, whether a frame or an explicit updateAnchors()
        // started it. The base call keeps the sprite's behaviour unchanged.
        ++applied;
        UISprite::onAnchor(l, b, r, t);
    }
};

// Anchored widgets recompute only when what they depend on changed, and then land where
// a full application puts them (a twin applied by hand, which only moves when told).
TEST_F(PanelTest, AnchorsRecomputeOnlyWhenTheirTargetOrTheirOwnRectChanged) {
    UIPanel* p = panel("P", 0);
    auto* group = GameObject::create("group", p->transform());
    UISprite* target = sprite("target", group->transform(), 0, nullptr);
    target->setDimensions(200, 100);
    UISprite* other = sprite("other", p->transform(), 0, nullptr);
    other->setDimensions(60, 60);
    auto* holder = GameObject::create("holder", p->transform());
    auto* w = GameObject::create("w", holder->transform())->addComponent<CountingSprite>();
    w->setAnchor(target->transform(), 10, 5, -10, -5);
    UISprite* twin = sprite("twin", holder->transform(), 0, nullptr);
    // The twin applies its anchors once when it starts and afterwards only through the
    // updateAnchors() call in the loop. It can therefore serve as the reference for where a full
    // application puts the rect.
    twin->anchorUpdate = UIRect::AnchorUpdate::OnStart;
    twin->setAnchor(target->transform(), 10, 5, -10, -5);
    step();
    EXPECT_EQ(w->applied, 1);  // on start
    step(5);
    EXPECT_EQ(w->applied, 1);  // nothing moved: nothing recomputed
    EXPECT_EQ(w->width(), 180);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool recomputes = true;
    };
    // The cases run in order on the same objects and each starts from the state the last one left.
    // The destroyed target comes last because earlier cases still use it.
    const Case cases[] = {
        {"the target moves", [&] { target->transform()->setLocalPosition({30, -12, 0}); }},
        {"the target's parent moves", [&] { group->transform()->setLocalPosition({-40, 25, 0}); }},
        {"the target's parent is scaled", [&] { group->transform()->setLocalScale({2, 2, 1}); }},
        {"the target is resized", [&] { target->setDimensions(320, 140); }},
        // The target moves by the pivot's shift, so its corners stay put.
        {"the target's pivot changes", [&] { target->setPivot(Pivot::BottomLeft); }, false},
        {"an unrelated widget moves", [&] { other->transform()->setLocalPosition({5, 5, 0}); }, false},
        {"the widget is resized by hand", [&] { w->setDimensions(12, 12); }},
        {"the widget is moved by hand", [&] { w->transform()->setLocalPosition({300, 300, 0}); }},
        {"the widget's parent moves", [&] { holder->transform()->setLocalPosition({15, 15, 0}); }},
        {"an anchor offset changes",
         [&] {
             // A change to the anchors themselves has to be made on both sprites, or the twin
             // would no longer describe the expected place.
             w->leftAnchor.absolute = 30;
             twin->leftAnchor.absolute = 30;
         }},
        {"the anchor's target changes",
         [&] {
             w->setAnchor(other->transform(), 2, 2, -2, -2);
             twin->setAnchor(other->transform(), 2, 2, -2, -2);
         }},
        {"the new target moves", [&] { other->transform()->setLocalPosition({-100, 0, 0}); }},
        // Sides on different targets, one of them a plain object (a point).
        {"one side takes another target",
         [&] {
             w->rightAnchor.target = target->transform();
             twin->rightAnchor.target = target->transform();
         }},
        {"that side's target is resized", [&] { target->setDimensions(260, 90); }},
        {"the other sides' target is resized", [&] { other->setDimensions(80, 50); }},
        {"a side takes a target without a rect",
         [&] {
             w->topAnchor.target = group->transform();
             twin->topAnchor.target = group->transform();
         }},
        {"the point target moves", [&] { group->transform()->setLocalPosition({-20, 40, 0}); }},
        {"two sides' target is destroyed", [&] { engine::destroy(other->gameObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is read before the change, so an application made during the change itself
        // would be counted along with the one from the frame.
        int before = w->applied;
        c.change();
        step();
        int expected = before + (c.recomputes ? 1 : 0);
        EXPECT_EQ(w->applied, expected);
        twin->updateAnchors();
        EXPECT_EQ(w->width(), twin->width());
        EXPECT_EQ(w->height(), twin->height());
        EXPECT_EQ(w->transform()->localPosition(), twin->transform()->localPosition());
        step(3);
        EXPECT_EQ(w->applied, expected);  // settled again
    }
    // An explicit application always runs; a reset makes the next frame apply.
    int before = w->applied;
    w->updateAnchors();
    EXPECT_EQ(w->applied, before + 1);
    w->resetAnchors();
    step();
    // The reset and the frame after it may add only one application between them, on top of the
    // explicit one.
    EXPECT_EQ(w->applied, before + 2);
}

// A rect without anchor targets is left out of the frame's updates; every way of giving it
// a target brings it back, and from then on it follows the target every frame.
TEST_F(PanelTest, ARectLeftUnanchoredFollowsATargetGivenInAnyWay) {
    UIPanel* p = panel("P", 0);
    UISprite* target = sprite("target", p->transform(), 0, nullptr);
    UISprite* donor = sprite("donor", p->transform(), 0, nullptr);
    donor->setAnchor(target->transform(), 10, 5, -10, -5);
    struct Case {
        const char* name;
        std::function<void(UISprite* w, engine::Transform* t)> give;
        int width;  // with the target 200 wide
        int grows;  // when the target widens by 100 (50 on each side)
    };
    const Case cases[] = {
        {"setAnchor", [](UISprite* w, engine::Transform* t) { w->setAnchor(t, 10, 5, -10, -5); }, 180, 100},
        {"one side's set", [](UISprite* w, engine::Transform* t) { w->rightAnchor.set(t, 1, 40); }, 190, 50},
        {"a side's target assigned",
         [&](UISprite* w, engine::Transform* t) {
             w->rightAnchor.set(1, 0);
             // The side already has its settings but no target. These frames let the rect drop out
             // of the frame's updates, so the plain assignment that follows has to bring it back
             // by itself.
             step(3);
             w->rightAnchor.target = t;
         },
         150, 50},
        {"a side's target assigned a handle",
         [&](UISprite* w, engine::Transform* t) {
             w->leftAnchor.set(0, 0);
             step(3);
             w->leftAnchor.target = engine::Ref<engine::Transform>(t);
         },
         150, 50},
        {"a side copied from another rect's", [&](UISprite* w, engine::Transform*) { w->leftAnchor = donor->leftAnchor; },
         140, 50},
        {"given while the rect is switched off",
         [](UISprite* w, engine::Transform* t) {
             w->setEnabled(false);
             w->setAnchor(t);
             w->setEnabled(true);
         },
         200, 100},
        {"given, cleared and given again",
         [&](UISprite* w, engine::Transform* t) {
             w->setAnchor(t);
             step(3);
             w->setAnchor(nullptr);
             step(3);
             w->setAnchor(t, 10, 5, -10, -5);
         },
         180, 100},
        {"given after its target was destroyed",
         [&](UISprite* w, engine::Transform* t) {
             // The rect first takes the size of a target that then disappears. All four sides are
             // anchored again afterwards, so the expected 200 does not depend on that earlier
             // size.
             UISprite* gone = sprite("gone", p->transform(), 0, nullptr);
             w->setAnchor(gone->transform());
             step();
             engine::destroy(gone->gameObject());
             step(3);
             w->setAnchor(t);
         },
         200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the target 300 wide, and the expected widths count on 200.
        target->setDimensions(200, 100);  // centred: -100..100
        UISprite* w = sprite(c.name, p->transform(), 1, nullptr);
        w->setDimensions(100, 50);  // -50..50
        step(3);  // started and settled with no anchors
        EXPECT_EQ(w->width(), 100);
        c.give(w, target->transform());
        step();
        // A rect anchored on one side keeps its other edge at -50 or 50. With the right side at
        // 100 + 40 the width is 140 + 50 = 190, and widening the target by 100 moves that side by
        // only 50.
        EXPECT_EQ(w->width(), c.width);
        // Still on the frame: the target's next change is followed.
        target->setDimensions(300, 100);
        step();
        EXPECT_EQ(w->width(), c.width + c.grows);
        engine::destroy(w->gameObject());
        step();
    }
}

TEST_F(PanelTest, AnchorUpdateModesAreKept) {
    UIPanel* p = panel("P", 0);
    UISprite* target = sprite("target", p->transform(), 0, nullptr);
    target->setDimensions(200, 100);
    auto* onStart = GameObject::create("onStart", p->transform())->addComponent<CountingSprite>();
    onStart->anchorUpdate = UIRect::AnchorUpdate::OnStart;
    onStart->setAnchor(target->transform());
    auto* onEnable = GameObject::create("onEnable", p->transform())->addComponent<CountingSprite>();
    onEnable->anchorUpdate = UIRect::AnchorUpdate::OnEnable;
    onEnable->setAnchor(target->transform());
    step();
    EXPECT_EQ(onStart->applied, 1);
    EXPECT_EQ(onEnable->applied, 1);
    target->setDimensions(300, 100);
    step(3);
    EXPECT_EQ(onStart->applied, 1);
    EXPECT_EQ(onStart->width(), 200);
    EXPECT_EQ(onEnable->applied, 1);
    onEnable->gameObject()->setActive(false);
    onEnable->gameObject()->setActive(true);
    // Switching the object on again applies the anchors at once, with no frame in between, and
    // picks up the 300 that the earlier frames left alone.
    EXPECT_EQ(onEnable->applied, 2);
    EXPECT_EQ(onEnable->width(), 300);
    // An explicit call works in any mode, so the OnStart sprite catches up here too.
    onStart->updateAnchors();
    EXPECT_EQ(onStart->width(), 300);
}

}  // namespace
