/*
 * Runs the screen history as transitions driven by events. A stack operation first checks that the
 * listed screens are at rest, then hooks a one-shot handler to the current screen's HideDoneEvent
 * and calls Hide; the handler shows the next screen. If a screen reports its hide done inside
 * Hide, the handler runs before Hide returns, so what it reads must be set beforehand. The
 * handlers hold weak references and check them, because the controller or a screen may be gone by
 * then.
 */
#include "ui/LayerController.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "platform/gui/UIRoot.h"
#include "ui/WidgetHelper.h"

namespace {

// Adds a handler that runs once and removes itself before it does anything else.
void once(engine::Event<>& event, std::function<void()> fn) {
    // The token is shared because the handler is built before subscribe returns its value; the
    // handler reads it later, when the event fires.
    auto token = std::make_shared<engine::EventToken>(0);
    engine::Event<>* ev = &event;
    *token = event.subscribe([ev, token, fn] {
        auto run = fn;  // unsubscribing destroys this handler and what it captured
        auto t = *token;
        ev->unsubscribe(t);
        run();
    });
}

}  // namespace

std::string LayerController::nameOf(const Layer* layer) { return layer ? layer->gameObject()->name() : "null"; }

void LayerController::attachUnderUIRoot(engine::GameObject* go) {
    if (gui::UIRoot* root = gui::UIRoot::first()) WidgetHelper::AddChild(root->gameObject(), go, -1);
}

void LayerController::init() { layers.clear(); }

// Destroyed entries are skipped, so they cannot block the stack, and an empty list counts as at
// rest. Only listed screens are looked at.
bool LayerController::isAllLayerStaticOrHidden() const {
    for (const auto& l : layers) {
        Layer* p = l.get();
        if (!p) continue;
        auto s = p->getLayerState();
        if (s != Layer::LayerState::STATIC && s != Layer::LayerState::HIDDEN) return false;
    }
    return true;
}

Layer* LayerController::getCurrentLayer() const { return layers.empty() ? nullptr : layers.back().get(); }

// Gives -1 for a screen that is not listed; removeLayer relies on this when it works out the new
// previous screen.
int LayerController::GetLayerIndex(const Layer* layer) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].get() == layer) return static_cast<int>(i);
    return -1;
}

bool LayerController::guard() const {
    if (isAllLayerStaticOrHidden()) return true;
    DebugHelper::LogWarning(kNotStaticWarning);
    return false;
}

void LayerController::dropFromList(const Layer* layer) {
    auto it = std::find_if(layers.begin(), layers.end(), [layer](const auto& l) { return l.get() == layer; });
    if (it != layers.end()) layers.erase(it);
}

// The guard comes before the creation, so a refused call spawns nothing. The new screen is
// switched off at once because it may have to wait for the current one to hide.
void LayerController::addLayer(const std::shared_ptr<engine::PoolTemplate>& tpl, std::shared_ptr<Layer::LayerInfo> info,
                               bool isTop) {
    if (!guard()) return;
    Layer* layer = CreateLayer<Layer>(tpl, std::move(info));
    if (!layer) return;
    layer->gameObject()->setActive(false);
    switchLayer(layer, isTop);
}

// With isTop the screen only moves to the end of the list: nothing is hidden or shown, and
// currentLayer and previousLayer stay as they are.
void LayerController::switchLayer(Layer* layer, bool isTop) {
    if (!guard()) return;
    engine::Ref<Layer> target(layer);
    if (!isTop) {
        // Both references move before the hide starts, since the handler below shows whatever
        // currentLayer holds when it runs.
        previousLayer = currentLayer;
        currentLayer = target;
        if (Layer* prev = previousLayer.get()) {
            engine::Ref<Layer> prevRef(prev);
            engine::Ref<LayerController> self(this);
            once(prev->HideDoneEvent, [self, prevRef] {
                if (!self) return;
                if (Layer* cur = self->currentLayer.get()) {
                    cur->gameObject()->setActive(true);
                    cur->Show();
                }
                // The old screen is only deactivated. It stays listed and spawned, so removeLayer
                // can show it again.
                if (prevRef) prevRef->gameObject()->setActive(false);
            });
            prev->Hide();
        } else if (layer) {
            layer->gameObject()->setActive(true);
            layer->Show();
        }
    }
    if (target) {
        // Dropping the screen first makes a repeated switch a move, not a duplicate: [A, B, C]
        // switched to A becomes [B, C, A].
        dropFromList(target.get());
        layers.push_back(target);
    }
    DebugHelper::Log("previousLayer = " + nameOf(previousLayer.get()));
    DebugHelper::Log("currentLayer = " + nameOf(currentLayer.get()));
}

void LayerController::removeLayer() {
    DebugHelper::Log("removeLayer !!!!!!!!! =" + nameOf(layers.empty() ? nullptr : layers.front().get()));
    DebugHelper::Log("!!!!removeLayer!!!!   previousLayer = " + nameOf(previousLayer.get()));
    if (!guard()) return;
    if (!previousLayer || !currentLayer) {
        DebugHelper::LogWarning("previousLayer or currentLayer Not Found");
        return;
    }
    Layer* cur = currentLayer.get();
    engine::Ref<LayerController> self(this);
    engine::Ref<Layer> curRef(cur);
    // Goes back one step: with [A, B, C] and C current, C returns to the pool, B becomes current
    // at index 1 and A becomes previous. The index is looked up after the drop, so it fits the
    // shortened list. Index 0 or -1 leaves no previous screen, and a further removeLayer stops at
    // its warning.
    once(cur->HideDoneEvent, [self, curRef] {
        if (!self) return;
        if (Layer* c = curRef.get()) {
            PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, c->gameObject());
            self->dropFromList(c);
        }
        DebugHelper::Log("set currentLayer = " + nameOf(self->previousLayer.get()));
        self->currentLayer = self->previousLayer;
        int idx = self->GetLayerIndex(self->currentLayer.get());
        self->previousLayer = idx > 0 ? self->layers[idx - 1] : engine::Ref<Layer>();
        if (Layer* next = self->currentLayer.get()) {
            next->gameObject()->setActive(true);
            next->Show();
        }
    });
    cur->Hide();
}

void LayerController::ShowLayerOnTop(Layer* layer, bool keepHistory) {
    if (!guard()) return;
    if (!currentLayer || !layer || currentLayer.get() == layer) return;
    DebugHelper::Log("Push " + nameOf(layer) + " to the top.");
    Layer* cur = currentLayer.get();
    engine::Ref<LayerController> self(this);
    engine::Ref<Layer> target(layer);
    once(cur->HideDoneEvent, [self, target, keepHistory] {
        if (!self) return;
        DebugHelper::Log("set currentLayer = " + nameOf(self->previousLayer.get()));
        self->currentLayer = target;
        if (keepHistory) {
            // Read before target is pushed below, so this is the old top of the list.
            self->previousLayer = self->layers.empty() ? engine::Ref<Layer>() : self->layers.back();
        } else {
            std::string list;
            for (const auto& l : self->layers) list += (list.empty() ? "" : ", ") + nameOf(l.get());
            DebugHelper::Log("Despawn " + std::to_string(self->layers.size()) + " layers ====> " + list);
            // Walks a copy from the newest entry to the oldest, so a change to layers during a
            // despawn cannot disturb the loop. The target is skipped: [A, B, C] with target A
            // pools C, then B, and the list ends as [A].
            auto old = self->layers;
            for (auto it = old.rbegin(); it != old.rend(); ++it)
                if (Layer* l = it->get(); l && l != target.get())
                    PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, l->gameObject());
            self->layers.clear();
            self->previousLayer.reset();
        }
        self->layers.push_back(target);
        if (Layer* t = target.get()) {
            t->gameObject()->setActive(true);
            t->Show();
        }
    });
    cur->Hide();
}

// Only a hidden screen is accepted, so an insertion cannot make the guard refuse later operations.
// The index is clamped to the list: with two entries, -5 becomes 0 and 9 becomes 2, which appends.
void LayerController::InsertHiddenLayerAt(int idx, Layer* layer) {
    if (!layer || layer->getLayerState() != Layer::LayerState::HIDDEN) {
        DebugHelper::LogError("Insert layer is not hidden yet");
        return;
    }
    size_t at = static_cast<size_t>(std::clamp(idx, 0, static_cast<int>(layers.size())));
    layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(at), engine::Ref<Layer>(layer));
    // If the current screen now sits directly above the new one, going back must lead there.
    // Inserting A at 0 into [B] moves B to index 1, which is 0 + 1, so A becomes previous.
    if (GetLayerIndex(currentLayer.get()) == static_cast<int>(at) + 1) previousLayer = engine::Ref<Layer>(layer);
}
