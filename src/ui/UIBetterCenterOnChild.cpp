/*
 * Picks the child of a node that lies nearest the middle of a scroll view's panel and moves the
 * panel until that child sits there. recenter makes the choice, optionally turning a long drag
 * into a step of one page through UIBetterGrid's index, and then hands the result to CenterOn,
 * which records the centred object, moves the panel and calls onCenter. The recorded object feeds
 * the next recenter, because paging depends on what was centred before.
 */
#include "ui/UIBetterCenterOnChild.h"

#include <cmath>
#include <limits>

#include "foundation/DebugHelper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/SpringMath.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIWrapContent.h"
#include "ui/UIBetterGrid.h"

void UIBetterCenterOnChild::CenterOn(engine::Transform* target, bool animated) {
    gui::UIScrollView* sv = scrollView_.get();
    gui::UIPanel* panel = sv ? sv->panel() : nullptr;
    engine::Vector3 centre{0, 0, 0};
    if (panel) {
        gui::Corners c = panel->worldCorners();
        centre = (c[0] + c[2]) * 0.5f;
    }
    CenterOn(target, centre, animated);
}

void UIBetterCenterOnChild::CenterOn(engine::Transform* target, const engine::Vector3& panelCenter, bool animated) {
    gui::UIScrollView* sv = scrollView_.get();
    gui::UIPanel* panel = sv ? sv->panel() : nullptr;
    // Without a target or a panel the old centred object is forgotten and listeners are called
    // with null, so they can drop their own selection too.
    if (!target || !panel) {
        centeredObject_.reset();
        if (onCenter) {
            // The callback is copied first, so a listener may replace onCenter while it is
            // running.
            auto fn = onCenter;
            engine::Engine::guarded("UIBetterCenterOnChild.onCenter", [&] { fn(nullptr); });
        }
        return;
    }
    centeredObject_ = target->gameObject();
    engine::Transform* pt = panel->transform();
    engine::Vector3 offset = pt->inverseTransformPoint(target->position()) - pt->inverseTransformPoint(panelCenter);
    if (!sv->canMoveHorizontally()) offset.x = 0;
    if (!sv->canMoveVertically()) offset.y = 0;
    offset.z = 0;
    if (animated) {
        if (auto* sp = gui::SpringPanel::begin(panel->gameObject(), pt->localPosition() - offset, springStrength))
            sp->onFinished = onFinished;
    } else {
        // The panel and its clip offset move by opposite amounts, so the content slides while the
        // clip window stays put. A target 400 to the right moves the panel by -400 and the clip
        // offset by +400.
        pt->setLocalPosition(pt->localPosition() - offset);
        engine::Vector2 co = panel->clipOffset();
        panel->setClipOffset({co.x + offset.x, co.y + offset.y});
    }
    if (onCenter) {
        auto fn = onCenter;
        engine::GameObject* go = centeredObject_.get();
        engine::Engine::guarded("UIBetterCenterOnChild.onCenter", [&] { fn(go); });
    }
}

void UIBetterCenterOnChild::recenter() {
    if (!findScrollView()) return;
    gui::UIScrollView* sv = scrollView_.get();
    gui::UIPanel* panel = sv->panel();
    if (!panel) return;
    engine::Transform* trans = transform();
    if (trans->children().empty()) return;

    gui::Corners corners = panel->worldCorners();
    engine::Vector3 panelCenter = (corners[0] + corners[2]) * 0.5f;
    engine::Vector3 momentum = sv->currentMomentum * sv->momentumAmount;
    // The remaining momentum shifts the measuring point, so a flick can favour a child further
    // along than the one now in the middle.
    engine::Vector3 picking = panelCenter - gui::SpringMath::springDampen(momentum, 9, 2) * 0.01f;

    float best = std::numeric_limits<float>::max();
    engine::Transform* closest = nullptr;
    for (engine::Transform* t : trans->children()) {
        engine::Vector3 d = t->position() - picking;
        float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sq < best) {
            best = sq;
            closest = t;
        }
    }

    gui::MouseOrTouch* touch = gui::UICamera::currentTouch();
    // Paging applies only while the centred child is still the nearest. If the drag already
    // brought another child closer, that child is taken as it is.
    if (nextPageThreshold > 0 && touch && centeredObject_ && closest && centeredObject_.get() == closest->gameObject()) {
        engine::Vector3 total = trans->rotation() * engine::Vector3(touch->totalDelta, 0);
        total *= gui::UIRoot::getPixelSizeAdjustment(gameObject());
        float delta = 0;
        switch (sv->movement) {
            case gui::UIScrollView::Movement::Horizontal: delta = total.x; break;
            case gui::UIScrollView::Movement::Vertical: delta = total.y; break;
            default: delta = std::sqrt(total.x * total.x + total.y * total.y); break;
        }
        if (std::fabs(delta) > nextPageThreshold) {
            UIBetterGrid* grid = gameObject()->getComponent<UIBetterGrid>();
            if (!grid || grid->sorting == UIBetterGrid::Sorting::None) {
                DebugHelper::LogWarning("Next Page Threshold requires a sorted UIBetterGrid in order to work properly");
            } else {
                auto list = grid->GetChildList();
                int i = grid->GetIndex(closest);
                int last = static_cast<int>(list.size()) - 1;
                bool wraps = gameObject()->getComponent<gui::UIWrapContent>() != nullptr;
                if (i >= 0 && last >= 0) {
                    // A positive drag goes back one index and a negative one goes forward. With
                    // four children at index 0, a drag of +80 gives 3 when wrapping and stays at 0
                    // otherwise.
                    if (delta > 0)
                        i = i > 0 ? i - 1 : (wraps ? last : 0);
                    else
                        i = i < last ? i + 1 : (wraps ? 0 : last);
                    closest = list[static_cast<size_t>(i)];
                }
            }
        }
    }
    // Only a first centring with startAnimated off is instant. The early returns above leave
    // start_ set, so a call that found nothing to centre does not use it up.
    bool animated = !(start_ && !startAnimated);
    start_ = false;
    CenterOn(closest, panelCenter, animated);
}
