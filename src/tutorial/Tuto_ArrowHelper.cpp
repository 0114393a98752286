/*
 * Runs the tutorial's finger and its full-screen panels out of one static state, so a call picks
 * up where the last one left off. A show reuses or spawns the finger, drops the previous path,
 * sets the pose, and then lets the tag choose the motion: a looped path over board cells, a tap
 * pulse, or standing still. Panels take a separate route, from tag to template name to pooled
 * instance, and stay listed until they are hidden. Objects are held through Refs and tested before
 * use, because a scene load can destroy them between calls.
 */
#include "tutorial/Tuto_ArrowHelper.h"

#include <algorithm>
#include <map>

#include "board/Grid.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "tutorial/Tuto_Arrow.h"
#include "tutorial/Tuto_BlockTouch.h"

namespace {

// Seconds for a whole fade in either direction, whatever alpha it starts from: a panel hidden at
// alpha 0.5 still takes 0.8 s to vanish.
constexpr float kTutoArrowPanelFade = 0.8f;

// The anchor, anchorLoop and path fields belong together: a board path sets them and
// releasePathAnchor clears them. The tag is not cleared by a hide or a despawn, so it names the
// last show rather than a visible finger.
struct TutoArrowHelperState {
    engine::Ref<gui::UIWidget> arrow;
    engine::Ref<engine::GameObject> anchor;
    tween::TweenPtr anchorLoop;
    std::vector<engine::Ref<engine::Transform>> panels;
    std::string tag;
    std::vector<std::string> path;
};

// The hook is registered by the initialiser of a static, so it is added once however often this
// runs. An engine reset then replaces the state with an empty one, and nothing carries over into
// the next run.
TutoArrowHelperState& tutoArrowHelperState() {
    static TutoArrowHelperState s;
    static const int resetHook = engine::Engine::addResetHook([] { s = TutoArrowHelperState{}; });
    (void)resetHook;
    return s;
}

// The order of the keys is the order of travel, and each key must match one in the zone's grid
// map. The tag "1.4", for example, moves the finger from "2|2" to "3|2" and then starts again.
const std::map<std::string, std::vector<std::string>>& tutoArrowBoardPaths() {
    static const std::map<std::string, std::vector<std::string>> paths = {
        {"1.4", {"2|2", "3|2"}},
        {"4.1", {"1|3", "5|3"}},
        {"362_8.0", {"1|5", "1|2"}},
        {"362_8.2", {"1|5", "1|3", "1|1", "5|1"}},
        {"364_2", {"2|4", "2|5", "1|5", "1|4", "4|4", "4|2"}},
    };
    return paths;
}

// showArrow looks for a board path first, so a tag added both here and to the path table would get
// the path and no pulse.
const std::vector<std::string>& tutoArrowTapTags() {
    static const std::vector<std::string> tags = {
        "5.10", "9.3.4", "onPanEnemyCameraBtnClick", "362_3", "362_8", "362_13", "363_3", "363_8", "364_3"};
    return tags;
}

// Looked up independently of the motion tables, so one tag may have both: "4.1" names a panel here
// and a board path above.
const std::map<std::string, std::string>& tutoArrowPanelTable() {
    static const std::map<std::string, std::string> table = {
        {"362", "Tuto_BlockTouchPanel_362"}, {"362_1", "Tuto_BlockTouchPanel_362_1"},
        {"4.1", "Tuto_BlockTouchPanel_4_1"}, {"4.2", "Tuto_BlockTouchPanel_4_2"},
        {"5.10", "Tuto_BlackPanel_5_10"},    {"9.3.2", "Tuto_BlackPanel_9_3_2"},
    };
    return table;
}

// Fades from the rect's current alpha to the given one. The lambdas hold a Ref, so a rect
// destroyed in mid-fade turns the remaining updates into no-ops.
tween::TweenPtr tutoArrowPanelAlphaTo(gui::UIRect* rect, float to) {
    engine::Ref<gui::UIRect> r(rect);
    auto t = tween::to<float>([r] { return r ? r->alpha() : 0.0f; },
                              [r](const float& a) {
                                  if (r) r->setAlpha(a);
                              },
                              to, kTutoArrowPanelFade);
    // The target is what lets the callers stop this fade later with a kill by TweenId(rect).
    t->setTarget(rect);
    return t;
}

}  // namespace

std::string Tuto_ArrowHelper::panelTemplateFor(const std::string& forPhase) {
    const auto& table = tutoArrowPanelTable();
    auto it = table.find(forPhase);
    return it == table.end() ? std::string() : it->second;
}

// Hands out a reference, so an unknown tag needs a static empty vector to refer to; a local one
// would dangle.
const std::vector<std::string>& Tuto_ArrowHelper::boardPathFor(const std::string& tag) {
    static const std::vector<std::string> none;
    const auto& paths = tutoArrowBoardPaths();
    auto it = paths.find(tag);
    return it == paths.end() ? none : it->second;
}

bool Tuto_ArrowHelper::isTapTag(const std::string& tag) {
    const auto& tags = tutoArrowTapTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

gui::UIWidget* Tuto_ArrowHelper::arrow() {
    return tutoArrowHelperState().arrow.get();
}

engine::GameObject* Tuto_ArrowHelper::pathAnchor() {
    return tutoArrowHelperState().anchor.get();
}

// Leaves out panels that have been destroyed but does not remove their entries;
// hideBlackOrArrowPanel does that.
std::vector<engine::Transform*> Tuto_ArrowHelper::panels() {
    std::vector<engine::Transform*> out;
    for (const auto& p : tutoArrowHelperState().panels)
        if (p) out.push_back(p.get());
    return out;
}

// Only the tag is filled in without a live finger; the other fields then keep their defaults, so
// shown is false and the path is empty.
Tuto_ArrowHelper::FingerView Tuto_ArrowHelper::fingerView() {
    auto& s = tutoArrowHelperState();
    FingerView view;
    view.tag = s.tag;
    if (gui::UIWidget* w = s.arrow.get()) {
        view.shown = w->gameObject()->activeSelf();
        view.parent = w->transform()->parent();
        view.localPosition = w->transform()->localPosition();
        view.pathKeys = s.path;
    }
    return view;
}

// Ends the loop before destroying the anchor, since the loop moves the anchor's transform and,
// repeating without end, would not finish by itself. May be called when no path is running.
void Tuto_ArrowHelper::releasePathAnchor() {
    auto& s = tutoArrowHelperState();
    if (s.anchorLoop) {
        s.anchorLoop->kill();
        s.anchorLoop.reset();
    }
    if (engine::GameObject* anchor = s.anchor.get()) engine::destroy(anchor);
    s.anchor.reset();
    s.path.clear();
}

void Tuto_ArrowHelper::showArrow(engine::Component* bahavier, engine::Transform* parent,
                                 const engine::Vector3& localPos, const std::string& current_arrow_phase,
                                 bool rotateArrow) {
    auto& s = tutoArrowHelperState();
    // The Ref is empty before the first show, after a despawn and once the widget was destroyed.
    // This branch alone uses the parent. If it fails, it returns before the tag and path are
    // touched.
    if (!s.arrow) {
        TemplateGManager* registry = TemplateGManager::GetInstance();
        auto tpl = registry ? registry->getTemplate<engine::PoolTemplate>(ArrowTemplateName) : nullptr;
        if (!tpl) {
            DebugHelper::LogError(std::string("Tuto_ArrowHelper: no template \"") + ArrowTemplateName +
                                  "\"; no finger for \"" + current_arrow_phase + "\".");
            return;
        }
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, parent);
        gui::UIWidget* widget = t ? t->gameObject()->getComponent<gui::UIWidget>() : nullptr;
        if (!widget) {
            DebugHelper::LogError("Tuto_ArrowHelper: the finger template has no widget on its root.");
            // The instance goes back to the pool, as the state would hold no handle through which
            // to remove it later.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            return;
        }
        s.arrow = engine::Ref<gui::UIWidget>(widget);
    } else {
        s.arrow->gameObject()->setActive(true);
    }
    gui::UIWidget* finger = s.arrow.get();
    engine::GameObject* fingerGo = finger->gameObject();

    // A new show leaves any earlier path: its anchor would only be left looping.
    releasePathAnchor();
    s.tag = current_arrow_phase;

    // The follower would keep overriding localPos, so it is off by default and only a board path
    // turns it on again below.
    auto* follow = fingerGo->getComponent<gui::UIFollowTarget>();
    if (follow) follow->setEnabled(false);
    // The search includes inactive objects, because a board path switches the sprite's object off
    // for a frame.
    gui::UISprite* sprite = fingerGo->getComponentInChildren<gui::UISprite>(true);
    if (sprite) {
        engine::Transform* st = sprite->transform();
        // Each pose writes position, scale and rotation in full: the finger is reused, and a value
        // left out would survive from the previous pose.
        if (rotateArrow) {
            st->setLocalPosition(engine::Vector3(0, 0, 0));
            st->setLocalScale(engine::Vector3(1, -1, 1));
            st->setLocalEulerAngles(engine::Vector3(0, 0, 90));
        } else {
            st->setLocalPosition(engine::Vector3(45, -160, 0));
            st->setLocalScale(engine::Vector3(1, 1, 1));
            st->setLocalEulerAngles(engine::Vector3(0, 0, 0));
        }
        tween::Tweens::kill(tween::TweenId(sprite));
    }
    Tuto_Arrow* pulse = fingerGo->getComponentInChildren<Tuto_Arrow>(true);
    finger->transform()->setLocalPosition(localPos);
    tween::Tweens::kill(tween::TweenId(finger));

    const auto& path = boardPathFor(current_arrow_phase);
    if (!path.empty()) {
        ZoneController* zone = ZoneController::GetInstance();
        // Created without a parent and moved in world space, like the cells it visits; the
        // follower carries the finger along.
        auto* anchor = engine::GameObject::create("arrowAnchor");
        engine::Transform* at = anchor->transform();
        const engine::Vector3 offset(0, 2.5f, 0);
        auto seq = tween::Sequence::create();
        bool first = true;
        for (const auto& key : path) {
            engine::Transform* cell = nullptr;
            if (zone) {
                auto it = zone->__Tuto__grids().find(key);
                if (it != zone->__Tuto__grids().end() && it->second) cell = it->second->transform();
            }
            if (!cell) {
                DebugHelper::LogError("Tuto_ArrowHelper: the board has no cell \"" + key +
                                      "\" for the path of \"" + current_arrow_phase +
                                      "\"; the cell is skipped.");
                continue;
            }
            engine::Vector3 point = cell->position() + offset;
            // The first cell found, not necessarily the first key, becomes the start. Moving from
            // that point to itself for 0.3 s makes the finger rest there, and puts the anchor back
            // there whenever the loop restarts.
            if (first) {
                at->setPosition(point);
                seq->append(tween::move(at, point, 0.3f));
                first = false;
            } else {
                seq->append(tween::move(at, point, 1.0f));
            }
        }
        // A closing rest before the jump back. The two cells of "1.4" give a loop of 0.3 + 1.0 +
        // 0.5 = 1.8 s; six cells give 0.3 + 5 x 1.0 + 0.5 = 5.8 s.
        seq->appendInterval(0.5f);
        seq->setLoops(-1, tween::LoopType::Restart);
        seq->setTarget(at);
        s.anchor = engine::Ref<engine::GameObject>(anchor);
        s.anchorLoop = seq;
        s.path = path;
        if (follow) {
            follow->target = engine::Ref<engine::Transform>(at);
            follow->setEnabled(true);
        }
        if (sprite) {
            // Until the follower has run, the finger still stands at localPos. Hiding the sprite
            // for one frame keeps it from flashing there before it jumps to the first cell.
            sprite->gameObject()->setActive(false);
            if (bahavier) {
                bahavier->startRoutine(delayEnableArrowSprite(engine::Ref<gui::UISprite>(sprite)));
            } else {
                DebugHelper::LogError("Tuto_ArrowHelper: no component to wait on; the finger shows at once.");
                sprite->gameObject()->setActive(true);
            }
        }
    } else if (isTapTag(current_arrow_phase)) {
        // A tag with neither a path nor an entry among the tap tags, such as "5.9", starts no
        // motion and the finger rests at localPos.
        if (pulse) pulse->startShake(Tuto_Arrow::ArrowType::Click);
    }
}

// Keeps the widget in the state, so the next showArrow reactivates it instead of spawning another.
void Tuto_ArrowHelper::hideArrow() {
    auto& s = tutoArrowHelperState();
    gui::UIWidget* finger = s.arrow.get();
    if (!finger) return;
    tween::Tweens::kill(tween::TweenId(finger));
    releasePathAnchor();
    finger->gameObject()->setActive(false);
}

void Tuto_ArrowHelper::despawnArrow() {
    auto& s = tutoArrowHelperState();
    gui::UIWidget* finger = s.arrow.get();
    if (!finger) return;
    releasePathAnchor();
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, finger->transform());
    // Without this, showArrow would go on using a widget that the pool is free to hand out again.
    s.arrow.reset();
}

// The Ref is taken by value so that the coroutine owns its copy across the wait, and is tested
// afterwards because the sprite may be gone by then.
engine::Routine Tuto_ArrowHelper::delayEnableArrowSprite(engine::Ref<gui::UISprite> arrowSprite) {
    co_await engine::NextFrame{};
    if (arrowSprite) arrowSprite->gameObject()->setActive(true);
}

// Each call spawns another instance, even for a tag already on screen, and the caller may keep the
// returned transform to hide just that one.
engine::Transform* Tuto_ArrowHelper::showBlackOrArrowPanel(const std::string& forPhase, bool /*blackPanel*/,
                                                           bool animation) {
    std::string name = panelTemplateFor(forPhase);
    if (name.empty()) {
        DebugHelper::LogError("Tuto_ArrowHelper: no panel for the tag \"" + forPhase + "\".");
        return nullptr;
    }
    TemplateGManager* registry = TemplateGManager::GetInstance();
    auto tpl = registry ? registry->getTemplate<engine::PoolTemplate>(name) : nullptr;
    if (!tpl) {
        DebugHelper::LogError("Tuto_ArrowHelper: no template \"" + name + "\"; the panel is not shown.");
        return nullptr;
    }
    gui::UIRoot* root = gui::UIRoot::first();
    engine::Transform* panel =
        PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, root ? root->transform() : nullptr);
    if (!panel) return nullptr;
    // Listed before the fade begins, so that hiding all panels also catches one that is still
    // fading in.
    tutoArrowHelperState().panels.emplace_back(panel);
    // The battle's lessons point at board cells, which the board's own input takes under the
    // UI: a block-touch panel lets a touch on the board through and takes the rest.
    Tuto_BlockTouch::setBoardTarget(panel);
    if (auto* rect = panel->gameObject()->getComponent<gui::UIRect>()) {
        // A pooled panel can come back with alpha 0 from its last fade-out, so old tweens are
        // stopped and the alpha is set explicitly in both branches.
        tween::Tweens::kill(tween::TweenId(rect));
        if (animation) {
            rect->setAlpha(0);
            tutoArrowPanelAlphaTo(rect, 1);
        } else {
            rect->setAlpha(1);
        }
    }
    return panel;
}

void Tuto_ArrowHelper::hideBlackOrArrowPanel(engine::Transform* blackOrArrowPanel) {
    auto& s = tutoArrowHelperState();
    // A copy of the list, because the loop below erases from s.panels while it runs.
    std::vector<engine::Ref<engine::Transform>> list;
    if (blackOrArrowPanel)
        list.emplace_back(blackOrArrowPanel);
    else
        list = s.panels;
    for (auto& p : list) {
        engine::Transform* panel = p.get();
        // Done before the null test so that entries of destroyed panels go too. As the panel is
        // unlisted before its fade ends, a second hide of all panels does not start its fade
        // again.
        s.panels.erase(std::remove_if(s.panels.begin(), s.panels.end(),
                                      [panel](const engine::Ref<engine::Transform>& q) {
                                          return !q || q.get() == panel;
                                      }),
                       s.panels.end());
        if (!panel) continue;
        auto* rect = panel->gameObject()->getComponent<gui::UIRect>();
        // With no rect there is nothing to fade, so the panel returns to the pool at once.
        if (!rect) {
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, panel);
            continue;
        }
        // A fade-in still running would fight the fade-out.
        tween::Tweens::kill(tween::TweenId(rect));
        // The panel may be destroyed during the 0.8 s, so the callback holds a Ref and checks it
        // instead of keeping the raw pointer.
        engine::Ref<engine::Transform> keep(panel);
        tutoArrowPanelAlphaTo(rect, 0)->onComplete([keep] {
            if (keep) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, keep.get());
        });
    }
}
