/*
 * Scales a UI tree so that its active height in pixels spans 2 world units, and keeps a shared
 * list of the enabled roots. The height comes from the screen size and the scaling style, and both
 * the scale and the pixel adjustment derive from it. Lookups drop the Refs of destroyed roots
 * before they hand out pointers.
 */
#include "platform/gui/UIRoot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"

namespace gui {

namespace {
struct RootState {
    std::vector<engine::Ref<UIRoot>> roots;
};
RootState& rootState() {
    static RootState s;
    // A static initialiser runs once, so repeated calls don't add the hook again.
    static bool hooked = (engine::Engine::addResetHook([] { UIRoot::resetForTests(); }), true);
    (void)hooked;
    return s;
}
// Registers the reset hook when the program starts, before any test sets a slot.
[[maybe_unused]] const bool kUIRootResetHooked = (rootState(), true);

void pruneUIRoots() {
    auto& v = rootState().roots;
    v.erase(std::remove_if(v.begin(), v.end(), [](const engine::Ref<UIRoot>& r) { return !r; }), v.end());
}
}  // namespace

int UIRoot::activeHeight() const {
    Vector2 screen = screenSize();
    if (scalingStyle == Scaling::Flexible) {
        int h = int(screen.y);
        // std::clamp needs low <= high; with a maximum below the minimum, the minimum wins.
        return std::clamp(h, minimumHeight, std::max(minimumHeight, maximumHeight));
    }
    float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    // With manualWidth 1280 on a 1024x768 screen the aspect is 1.333, giving 960; fitting both
    // against a manualHeight of 720 keeps 960.
    int byWidth = int(std::lround(manualWidth / aspect));
    if (fitWidth && fitHeight) return std::max(byWidth, manualHeight);
    if (fitWidth) return byWidth;
    return manualHeight;
}

float UIRoot::getPixelSizeAdjustment(int screenHeight) const {
    if (screenHeight <= 0) return 1;
    return float(activeHeight()) / float(screenHeight);
}

float UIRoot::pixelSizeAdjustment() const { return getPixelSizeAdjustment(int(screenSize().y)); }

float UIRoot::getPixelSizeAdjustment(engine::GameObject* go) {
    if (!go) return 1;
    auto* root = go->getComponentInParent<UIRoot>();
    return root ? root->pixelSizeAdjustment() : 1;
}

void UIRoot::updateScale() {
    int h = activeHeight();
    if (h <= 0 || !gameObject()) return;
    float s = 2.0f / float(h);
    engine::Vector3 want(s, s, s);
    // Runs each frame, so the transform is written only when the scale differs.
    if (transform()->localScale() != want) transform()->setLocalScale(want);
}

std::vector<UIRoot*> UIRoot::list() {
    pruneUIRoots();
    std::vector<UIRoot*> out;
    for (auto& r : rootState().roots) out.push_back(r.get());
    return out;
}

UIRoot* UIRoot::first() {
    pruneUIRoots();
    return rootState().roots.empty() ? nullptr : rootState().roots.front().get();
}

Vector2 UIRoot::screenSize() { return {float(engine::Screen::width()), float(engine::Screen::height())}; }

void UIRoot::setScreenSize(int width, int height) { engine::Screen::setResolution(width, height); }

void UIRoot::resetForTests() { rootState().roots.clear(); }

void UIRoot::awake() { updateScale(); }

void UIRoot::onEnable() {
    pruneUIRoots();
    // A root enabled again joins at the end, so first() may then return another one.
    rootState().roots.push_back(this);
}

void UIRoot::onDisable() {
    auto& v = rootState().roots;
    v.erase(std::remove_if(v.begin(), v.end(), [this](const engine::Ref<UIRoot>& r) { return !r || r.get() == this; }),
            v.end());
}

}  // namespace gui
