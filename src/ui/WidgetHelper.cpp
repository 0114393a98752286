/*
 * Attaches objects under a parent, shifts depths, counts number labels up or down and lays out
 * rows of pooled stars. The calls keep no state of their own: a running count is found again
 * through a tween id made from its label, and a star row lives in the caller's list. layStarRow
 * relies on AddChild to attach a star and then places it, because AddChild resets the local
 * position.
 */
#include "ui/WidgetHelper.h"

#include <memory>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRect.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

namespace {

std::string removeAll(std::string text, const std::string& what) {
    // An empty string is found at position 0 every time, so without this check the loop below
    // would never end.
    if (what.empty()) return text;
    // Each search starts from the front again, so a match formed by an erase goes too: "ab" taken
    // out of "aabb" leaves nothing.
    size_t pos;
    while ((pos = text.find(what)) != std::string::npos) text.erase(pos, what.size());
    return text;
}

template <typename T>
void moveDepth(T* root, int depth) {
    if (!root || !root->gameObject()) return;
    // Taken before root changes, because the others are placed by their distance from it: with
    // root going from 5 to 100, a 9 becomes 100 + (9 - 5) = 104. Root itself is skipped in the
    // loop; as it already holds 100, it would end at 195.
    const int d0 = root->depth();
    auto others = root->gameObject()->template getComponentsInChildren<T>(true);
    root->setDepth(depth);
    for (T* other : others)
        if (other != root) other->setDepth(depth + (other->depth() - d0));
}

}  // namespace

void WidgetHelper::AddChild(engine::GameObject* parent, engine::GameObject* instance) {
    if (!parent || !instance) return;
    AddChild(parent, instance, parent->layer());
}

void WidgetHelper::AddChild(engine::GameObject* parent, engine::GameObject* instance, int layer) {
    if (!parent || !instance) return;
    engine::Transform* t = instance->transform();
    // Must be read before setParent, after which the parents match either way. An instance that
    // was already a child gets no parent change from the move, so it has to be marked by hand.
    const bool wasChild = t->parent() == parent->transform();
    t->setParent(parent->transform(), false);
    t->setLocalPosition({0, 0, 0});
    t->setLocalRotation(engine::Quaternion(1, 0, 0, 0));
    t->setLocalScale({1, 1, 1});
    // A move has already told every widget below (onTransformParentChanged runs the same
    // parentHasChanged); a second round would look every panel up again for nothing.
    if (wasChild || t->parent() != parent->transform()) gui::UIRect::markParentAsChanged(instance);
    if (layer != -1) setLayerRecursively(t, layer);
}

void WidgetHelper::setLayerRecursively(engine::Transform* root, int layer) {
    if (!root || !root->gameObject()) return;
    root->gameObject()->setLayer(layer);
    for (engine::Transform* child : root->children()) setLayerRecursively(child, layer);
}

void WidgetHelper::DisableAnchor(gui::UIWidget* widget) {
    if (!widget) return;
    // The targets go first, so that the anchor update at the end finds nothing left to follow.
    widget->leftAnchor.target = nullptr;
    widget->rightAnchor.target = nullptr;
    widget->topAnchor.target = nullptr;
    widget->bottomAnchor.target = nullptr;
    widget->resetAndUpdateAnchors();
}

void WidgetHelper::setPanelDepth(gui::UIPanel* panel, int depth) { moveDepth(panel, depth); }

void WidgetHelper::setWidgetDepth(gui::UIWidget* widget, int depth) { moveDepth(widget, depth); }

// The parameters are taken by value because the routine outlives the call: it is suspended while
// the tween runs, and references to the caller's strings could dangle by then.
engine::Routine WidgetHelper::updateLabelWithNewValue(engine::Ref<gui::UILabel> label, int newValue, float duration,
                                                      std::optional<std::string> preFix,
                                                      std::optional<std::string> postFix) {
    if (!label) co_return;
    std::string text = label->text();
    if (preFix) text = removeAll(text, *preFix);
    if (postFix) text = removeAll(text, *postFix);
    const int shown = ObjectExtensions::ToInt(Value(text));
    if (shown == newValue) co_return;

    // Stops an earlier count on the same label, which would otherwise keep writing its own numbers
    // in between. The starting number was read above, so the new count goes on from what the label
    // showed.
    tween::Tweens::kill(tween::TweenId(label.get()), false);
    auto show = [label, preFix, postFix](int v) {
        // The label is looked up on every step, as it may be destroyed while the count is running.
        if (auto* l = label.get()) l->setText(preFix.value_or("") + std::to_string(v) + postFix.value_or(""));
    };
    // Shared by the tween's getter and setter, which must see the same number and keep it alive as
    // long as either exists.
    auto current = std::make_shared<int>(shown);
    auto tw = tween::to<int>([current] { return *current; },
                             [current, show](const int& v) {
                                 *current = v;
                                 show(v);
                             },
                             newValue, duration);
    tw->setId(tween::TweenId(label.get()));
    // Writes the target itself at the end, so the final text does not hang on the last value the
    // tween passed.
    tw->onComplete([show, newValue] { show(newValue); });
    co_await engine::waitFor(tw);
}

void WidgetHelper::layStarRow(std::vector<engine::Ref<gui::UISprite>>& stars, int count,
                              const std::shared_ptr<engine::PoolTemplate>& starTemplate, gui::UIWidget* container,
                              float gap, int width, const char* owner) {
    if (count < 0) count = 0;
    const size_t n = static_cast<size_t>(count);
    // A row that already has the right length is left as it is; gap, width and depth are not
    // applied again.
    if (stars.size() == n) return;
    while (stars.size() > n) {
        if (gui::UISprite* s = stars.back().get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->transform());
        stars.pop_back();
    }
    for (size_t i = 0; i < n; ++i) {
        // Past the end of the list a star is appended. A listed star whose sprite is gone is not
        // fresh and gets a replacement in the same slot.
        const bool fresh = i >= stars.size();
        gui::UISprite* star = fresh ? nullptr : stars[i].get();
        if (!star) {
            engine::Transform* t = starTemplate ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate) : nullptr;
            star = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
            if (!star) {
                DebugHelper::LogError(std::string(owner) + ": no star sprite from the star template");
                // An instance without a sprite never enters the list, so it must go back to the
                // pool here.
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                return;
            }
        }
        // Set before the width, so that the height follows from it.
        star->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        star->setWidth(width);
        if (container) {
            star->setDepth(container->depth() + 1);
            // A star already in the container skips AddChild. The position is set after this step,
            // since AddChild would zero it.
            if (star->transform()->parent() != container->transform())
                AddChild(container->gameObject(), star->gameObject());
        }
        // Centred on 0: a gap of 40 and a count of 3 give -40, 0 and 40, and a single star sits at
        // 0.
        star->transform()->setLocalPosition(
            {gap * static_cast<float>(i) - gap / 2 * static_cast<float>(count - 1), 0, 0});
        if (fresh)
            stars.emplace_back(star);
        else
            stars[i] = star;
    }
}
