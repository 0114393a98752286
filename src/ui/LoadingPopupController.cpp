/*
 * Builds the loading overlay and runs its life as a popup: background fades, a cycling text and a
 * scene load that is held short of activation until its callback has run. showPopUp fixes the
 * target alpha that showWithAnimation then fades to, and showComplete starts the text routine and,
 * when a level name is set, the load. Both routines are static and hold a Ref to the overlay that
 * they test before use, since the object may be gone when they resume. _loadingScene turns away a
 * second load until init or reset clears it.
 */
#include "ui/LoadingPopupController.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/ValueTween.h"
#include "ui/PopupGManager.h"

namespace {

// The tween holds its own Ref, so one that outlives its widget reads 0 and writes nothing instead
// of touching a dead object. The widget's pointer serves as the tween's id.
tween::TweenPtr fadeWidget(const engine::Ref<gui::UIWidget>& w, float to, float duration) {
    engine::Ref<gui::UIWidget> p = w;
    return tween::to<float>([p] { return p ? p->alpha() : 0.0f; },
                            [p](const float& a) {
                                if (p) p->setAlpha(a);
                            },
                            to, duration)
        ->setId(w.get());
}

}  // namespace

// The panel goes on before the controller because basePanel is copied to popupPanel right after
// the controller is added.
void LoadingPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<LoadingPopupController>();
    p->popupPanel = p->basePanel;
    engine::GameObject* bg = engine::GameObject::create("BG", root->transform());
    auto* bgWidget = bg->addComponent<gui::UISprite>();
    bgWidget->setDimensions(kCoverSize, kCoverSize);
    // The event system hits colliders only: without one the overlay would dim the screen
    // and still let every tap reach the buttons under it while a request is out.
    bg->addComponent<engine::BoxCollider>()->size = engine::Vector3(float(kCoverSize), float(kCoverSize), 1);
    p->bgSprite = engine::Ref<gui::UIWidget>(bgWidget);
    p->loadingLabel =
        engine::Ref<gui::UILabel>(engine::GameObject::create("LoadingLabel", root->transform())->addComponent<gui::UILabel>());
}

void LoadingPopupController::init() {
    if (loadingLabel) loadingLabel->setText("");
    _loadingScene = false;
    levelName.clear();
    opaqueBG = false;
    runFadeInTweening = true;
    runFadeOutTweening = true;
}

void LoadingPopupController::reset() {
    stopAllRoutines();
    _loadingScene = false;
    levelName.clear();
    opaqueBG = false;
    runFadeInTweening = true;
    runFadeOutTweening = true;
}

void LoadingPopupController::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// The panel itself stays at full alpha, so the label is not dimmed; only the background carries
// the 1.0 or 180/255 (about 0.71) target. Without a fade-in the target applies at once, otherwise
// showWithAnimation starts from 0.
void LoadingPopupController::showPopUp() {
    if (popupPanel) popupPanel->setAlpha(1);
    _targetAlpha = opaqueBG ? 1.0f : kDimAlpha;
    if (!runFadeInTweening && bgSprite) bgSprite->setAlpha(_targetAlpha);
}

engine::Routine LoadingPopupController::showWithAnimation() {
    if (!runFadeInTweening || !bgSprite) co_return;
    bgSprite->setAlpha(0);
    auto t = fadeWidget(bgSprite, _targetAlpha, kFadeSeconds);
    co_await engine::waitFor(t);
}

// The text needs an active object to run on and is skipped without one, while startSceneLoad has
// its own way round an inactive overlay.
void LoadingPopupController::showComplete() {
    if (gameObject()->activeInHierarchy()) startRoutine(textRoutine(engine::Ref<LoadingPopupController>(this)));
    if (!levelName.empty()) startSceneLoad();
}

void LoadingPopupController::startSceneLoad() {
    if (gameObject()->activeInHierarchy()) {
        startRoutine(sceneLoadRoutine(engine::Ref<LoadingPopupController>(this)));
        return;
    }
    DebugHelper::LogError("The loading popup is not active in the scene, so its routine cannot start properly; "
                          "loading the scene from the popup manager instead.");
    if (PopupGManager* m = PopupGManager::GetInstance())
        m->startRoutine(sceneLoadRoutine(engine::Ref<LoadingPopupController>(this)));
}

// The name is stored first because the routine reads it from the overlay.
void LoadingPopupController::LoadLevel(const std::string& name) {
    levelName = name;
    startSceneLoad();
}

void LoadingPopupController::closePopUp() {
    if (!runFadeOutTweening && bgSprite) bgSprite->setAlpha(0);
}

// There is no reset to a start value here, so a close during the fade-in goes on from the alpha
// reached so far.
engine::Routine LoadingPopupController::closeWithAnimation() {
    if (!runFadeOutTweening || !bgSprite) co_return;
    auto t = fadeWidget(bgSprite, 0, kFadeSeconds);
    co_await engine::waitFor(t);
}

engine::Routine LoadingPopupController::textRoutine(engine::Ref<LoadingPopupController> self) {
    std::string text = LocalizationHelper::GetLocalizedString("[[common_loading]]");
    std::string dots;
    for (;;) {
        if (!self) co_return;
        // The dot is added before the text is set and the dots are cleared after the third, so the
        // label shows one, two, three, then one again, a full cycle every 0.6 s.
        dots += ".";
        if (self->loadingLabel) self->loadingLabel->setText(text + dots);
        if (dots.size() >= 3) dots.clear();
        co_await engine::WaitForSeconds(0.2f);
    }
}

engine::Routine LoadingPopupController::sceneLoadRoutine(engine::Ref<LoadingPopupController> self) {
    if (!self || self->_loadingScene) co_return;
    self->_loadingScene = true;
    DebugHelper::Log("LoadLevelAsync: levelName:" + self->levelName);
    // The time scale is global, so without this the new scene would start at whatever pace the old
    // one left.
    engine::Time::setTimeScale(1);
    auto op = engine::SceneManager::loadSceneAsync(self->levelName);
    if (!op || op->failed()) co_return;  // the engine has logged the unknown scene
    // Activation is held back so that onLoadComplete can run while the old scene is still there;
    // the wait below therefore takes 0.9, not 1, as loaded.
    op->allowSceneActivation = false;
    // A named wait, not a temporary: g++ 12 destroys a temporary of a co_await operand twice,
    // which released the operation the engine still held (its activation never came).
    engine::WaitUntil loaded([op] { return op->progress() >= 0.9f || op->failed(); });
    co_await loaded;
    if (op->failed()) co_return;
    if (self && self->onLoadComplete) {
        DebugHelper::Log("onLoadComplete");
        // The callback is moved out and the member cleared before the call, so it runs once and
        // may set a new onLoadComplete without overwriting the function that is executing.
        auto fn = std::move(self->onLoadComplete);
        self->onLoadComplete = nullptr;
        fn();
        co_await engine::WaitForEndOfFrame{};
    }
    DebugHelper::Log("allowSceneActivation");
    op->allowSceneActivation = true;
}
