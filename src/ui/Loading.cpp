/*
 * Drives one loading popup that Show, Hide and LoadScene share. The popup is created on first need
 * and kept by a weak reference, so a destroyed one is replaced at the next call. Show leaves a
 * loading that is already up alone, while LoadScene takes it over for the new scene.
 */
#include "ui/Loading.h"

#include "foundation/DebugHelper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "ui/LoadingPopupController.h"
#include "ui/PopupGManager.h"

namespace {

struct LoadingState {
    engine::Ref<LoadingPopupController> overlay;
    std::vector<Loading::SceneLoad> loads;
};

LoadingState& state() {
    static LoadingState s;
    // A static local, so the reset hook is registered once, on the first use of the state.
    static int hook = engine::Engine::addResetHook([] { Loading::resetForTests(); });
    (void)hook;
    return s;
}

}  // namespace

LoadingPopupController* Loading::overlay() { return state().overlay.get(); }
const std::vector<Loading::SceneLoad>& Loading::sceneLoads() { return state().loads; }
// Forgets the popup and the recorded loads; it does not close the popup itself.
void Loading::resetForTests() { state() = LoadingState{}; }

// If the popup cannot be created the reference stays empty, so the next call tries again.
LoadingPopupController* Loading::ensureOverlay() {
    if (LoadingPopupController* o = state().overlay.get()) return o;
    LoadingPopupController* o = PopupGManager::Create<LoadingPopupController>("LoadingPopup");
    if (o) o->popupName = PopupName::POPUP_LOADING;
    state().overlay = engine::Ref<LoadingPopupController>(o);
    return o;
}

bool Loading::IsActive() {
    LoadingPopupController* o = state().overlay.get();
    return o && o->isActive();
}

void Loading::Show(bool opaqueBG, bool runFadeInTweening, bool runFadeOutTweening) {
    LoadingPopupController* o = ensureOverlay();
    if (!o) return;
    // Checked before the setters, so a refused call leaves the running loading's settings
    // untouched.
    if (o->isActive()) {
        engine::Log::warning("Duplicated Loading. This one will not be executed.");
        return;
    }
    o->setLevelName("");
    o->setOpaqueBG(opaqueBG);
    o->setRunFadeInTweening(runFadeInTweening);
    o->setRunFadeOutTweening(runFadeOutTweening);
    PopupGManager::ShowPopUp(o, true);
}

void Loading::Hide() {
    if (LoadingPopupController* o = state().overlay.get()) PopupGManager::ClosePopUp(o, true);
}

void Loading::LoadScene(const std::string& levelName, bool opaqueBG, bool runFadeInTweening, bool runFadeOutTweening,
                        std::function<void()> onLoadComplete) {
    // Recorded before anything can fail, so sceneLoads also lists requests that found no popup.
    state().loads.push_back({levelName, opaqueBG, runFadeInTweening, runFadeOutTweening});
    // Must be read before ensureOverlay, which fills the reference. Only a reused popup is reset,
    // and the reset comes before the new values are set.
    bool existed = static_cast<bool>(state().overlay);
    LoadingPopupController* o = ensureOverlay();
    if (!o) {
        DebugHelper::LogError("Loading: no loading popup template; the scene " + levelName + " is not loaded");
        return;
    }
    if (existed) o->reset();
    o->setLevelName(levelName);
    o->setOpaqueBG(opaqueBG);
    o->setRunFadeInTweening(runFadeInTweening);
    o->setRunFadeOutTweening(runFadeOutTweening);
    o->onLoadComplete = std::move(onLoadComplete);
    if (!o->isActive()) {
        if (PopupGManager* m = PopupGManager::GetInstance()) m->showPopup(o, true);
        return;
    }
    engine::Log::warning("Duplicated Loading. Override current loading to load scene.");
    o->setLevelName(levelName);
    // The popup is already up, so the load is started directly instead of through showPopup.
    o->startSceneLoad();
}
