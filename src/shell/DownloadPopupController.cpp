/*
 * Shows how far a download has come, with tips and a spinning preview die beside the bar. init
 * takes the hints, the die and an optional debug console from the object pool; startDownload hands
 * dlFiles to a DownloadController and starts UpdateProgress, which moves the bar and finally sets
 * isCompleted. waitForCompletionAndClose watches that flag and closes the popup, and onDespawned
 * gives the pooled objects back. showPopUp and closeComplete form a pair around the UI camera's
 * projection. The routines hold the popup through a Ref and test it again after waiting, as it can
 * go away meanwhile.
 */
#include "shell/DownloadPopupController.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "board/BoardScene.h"
#include "board/Dice.h"
#include "board/Element.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "shell/UI_GameHints.h"
#include "ui/PopupGManager.h"
#include "ui/UI_DebugConsole.h"
#include "ui/WidgetHelper.h"

namespace {
constexpr auto kUI = PoolHelper::PoolType::UI;

// The rotation that turns +z to `forward` and +y as near `up` as it can.
engine::Quaternion lookRotation(const engine::Vector3& forward, const engine::Vector3& up) {
    // Builds three perpendicular axes and uses them as the matrix columns: forward (0,0,1) with up
    // (0,1,0) gives right (1,0,0) and the identity rotation. forward must not be zero or parallel
    // to up, or a zero vector would be normalized.
    engine::Vector3 f = glm::normalize(forward);
    engine::Vector3 r = glm::normalize(glm::cross(up, f));
    engine::Vector3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}
}  // namespace

// True while the console's object is active; waitForCompletionAndClose holds the popup open for
// that long.
bool DownloadPopupController::isDebugging() const {
    auto* c = debugConsole.get();
    return c && c->gameObject()->activeSelf();
}

UI_GameHints* DownloadPopupController::gameHints() const {
    auto* t = gameHintsTrans.get();
    return t ? t->gameObject()->getComponent<UI_GameHints>() : nullptr;
}

void DownloadPopupController::setProgress(float value) {
    if (auto* bar = progressBar.get()) bar->setValue(value);
    // Rounds down, so 0.999 still reads 99% and 100% appears only when the value really reaches 1.
    if (auto* l = label.get()) l->setText(std::to_string(static_cast<int>(std::floor(value * 100.0f))) + "%");
}

void DownloadPopupController::init() {
    setProgress(0);
    if (auto* l = downloadingLabel.get()) l->setText("");
    if (auto* d = descriptionLabel.get()) {
        d->setText(gui::Localization::get("[[common_downloading_description]]"));
        // Hidden until startDownload knows the total size and shows it for long downloads only.
        d->gameObject()->setActive(false);
    }

    if (gameHintsTemplate) {
        engine::Transform* parent = gameHintsContainer ? gameHintsContainer->transform() : transform();
        if (engine::Transform* t = PoolHelper::QuickSpawn(kUI, gameHintsTemplate, parent)) {
            gameHintsTrans = engine::Ref<engine::Transform>(t);
            if (auto* hints = t->gameObject()->getComponent<UI_GameHints>()) hints->init(kTipsShown, true, std::nullopt);
        }
    }

    static const Element::Type kElements[] = {Element::Type::Fire, Element::Type::Thunder, Element::Type::Water,
                                              Element::Type::Wood};
    // Drawn once per init and put on all six faces, so the preview die shows a single element.
    Element element(kElements[engine::Random::range(0, 4)]);
    Dice::FaceElementDict faces;
    for (auto face : {Dice::FaceName::Front, Dice::FaceName::Back, Dice::FaceName::Up, Dice::FaceName::Down,
                      Dice::FaceName::Left, Dice::FaceName::Right})
        faces[face] = element;
    auto* container = previewDiceContainer.get();
    if (diceTemplate && container) {
        if (engine::Transform* t = PoolHelper::QuickSpawn(kUI, diceTemplate, container->transform())) {
            if (auto* die = t->gameObject()->getComponent<Dice>()) {
                previewDice = engine::Ref<Dice>(die);
                die->setDiceAppearance(faces, false, 1);
            }
            t->setLocalRotation(engine::math::identity());
            engine::Transform* c = container->transform();
            engine::Vector3 p = c->localPosition();
            // Puts x and y back to 0 and keeps the depth. The bobbing tween below starts from this
            // position, and an earlier use may have been stopped halfway through its movement.
            c->setLocalPosition({0, 0, p.z});
            // Tilts the backward direction by 40 degrees about the x axis, giving about (0, 0.64,
            // -0.77); that is not parallel to up, as lookRotation requires.
            engine::Vector3 tilted = engine::math::angleAxis(40, engine::math::right()) * engine::math::back();
            c->setRotation(lookRotation(tilted, engine::math::up()));
            c->rotate(90, 0, 0, engine::Space::Self);
            c->rotate(0, -135, 0, engine::Space::Self);
            // Each loop adds another -90 degrees in one second, a full turn in four; restarting
            // loops would snap back to the start each time. The die turns while its container
            // bobs, so the two tweens never write to the same transform. Both run without end and
            // have to be killed in onDespawned.
            tween::localRotate(t, {0, 0, -90}, 1, tween::RotateMode::FastBeyond360)
                ->setEase(tween::Ease::Linear)
                ->setLoops(-1, tween::LoopType::Incremental);
            tween::localMoveY(c, 40, 0.5f)->setEase(tween::Ease::OutSine)->setLoops(-1, tween::LoopType::Yoyo);
        }
    }

    if (QB_Setting::SHOW_DEBUG_LOG && debugConsoleTemplate) {
        engine::Transform* parent = gameHintsContainer && gameHintsContainer->transform()->parent()
                                        ? gameHintsContainer->transform()->parent()
                                        : transform();
        if (engine::Transform* t = PoolHelper::QuickSpawn(kUI, debugConsoleTemplate, parent)) {
            if (auto* console = t->gameObject()->getComponent<UI_DebugConsole>()) {
                debugConsole = engine::Ref<UI_DebugConsole>(console);
                if (auto* panel = t->gameObject()->getComponent<gui::UIPanel>()) {
                    WidgetHelper::setPanelDepth(panel, 20000);
                    panel->setSortingOrder(11);
                }
                UI_DebugConsole::regDebugConsole(console);
            }
        }
    }
}

void DownloadPopupController::showPopUp() {
    int uiLayer = engine::Layers::nameToLayer("UI");
    if (auto* camera = engine::Camera::findForLayer(uiLayer)) {
        uiCamera = engine::Ref<engine::Camera>(camera);
        // Must be read before the next line overwrites it, because closeComplete restores the
        // camera from this value.
        cachedUICameraOrthographic = camera->orthographic;
        camera->orthographic = true;
    }
    if (auto* c = debugConsole.get()) c->gameObject()->setActive(true);
}

void DownloadPopupController::showComplete() { startDownload(); }

void DownloadPopupController::closeComplete() {
    if (auto* camera = uiCamera.get()) camera->orthographic = cachedUICameraOrthographic;
}

void DownloadPopupController::startDownload() {
    int64_t total = 0;
    for (const auto& f : dlFiles) total += f.filesize;
    int64_t threshold = QB_Setting::defaultDownloadThreshold;
    if (auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>()) threshold = settings->downloadThreshold;
    // Strictly greater: with a threshold of 1000, a total of 1000 is still short and 1001 is long.
    // The threshold comes from the local settings if they are loaded, otherwise from the built-in
    // default.
    bool longDownload = total > threshold;
    if (auto* l = downloadingLabel.get())
        l->setText(gui::Localization::get(longDownload ? "[[common_downloading_page]]" : "[[common_downloading_loading]]"));
    if (auto* d = descriptionLabel.get()) d->gameObject()->setActive(longDownload);
    if (debugConsole) {
        std::string text = "Download : \n";
        for (size_t i = 0; i < dlFiles.size(); ++i) text += (i ? "\n" : "") + dlFiles[i].name;
        UI_DebugConsole::updateConsoleWithString(text);
    }
    // Cleared before the new run, since a true left from an earlier one would end the wait in
    // waitForCompletionAndClose at once.
    isCompleted = false;
    dc = std::make_shared<DownloadController>();
    dc->downloadFilesBatch(dlFiles, downloadControllerCallBack);
    // Started under a name so that onDespawned can stop it by that name.
    startRoutine("UpdateProgress", UpdateProgress(engine::Ref<DownloadPopupController>(this)));
}

engine::Routine DownloadPopupController::UpdateProgress(engine::Ref<DownloadPopupController> self) {
    auto* s = self.get();
    if (!s) co_return;
    // With no controller there is nothing to follow, yet completion is still reported after a
    // second, so whoever waits for the popup is not stuck.
    if (!s->dc) {
        co_await engine::WaitForSeconds(1.0f);
        if (auto* p = self.get()) p->isCompleted = true;
        co_return;
    }
    // A shared copy keeps the controller alive for this routine even after onDespawned has reset
    // dc.
    std::shared_ptr<DownloadController> dc = s->dc;
    // A missing popup or bar reads as full, which ends the filling loops; any lower value would
    // keep them going, because without a bar setProgress cannot raise it.
    auto value = [self] { return self && self->progressBar ? self->progressBar->value() : 1.0f; };
    for (;;) {
        // The bar follows the real progress by one hundredth per frame instead of jumping: from 0
        // to 0.5 takes about 50 frames.
        while (self && value() < dc->progressOfProcessingBundles()) {
            self->setProgress(value() + 0.01f);
            co_await engine::WaitForEndOfFrame{};
        }
        // This wait is needed even when the bar has caught up; without it the outer loop would run
        // without yielding and block the frame while the download is still going.
        co_await engine::WaitForEndOfFrame{};
        if (!self) co_return;
        if (dc->IsDone()) break;
    }
    while (self && value() < 1.0f) {
        float v = value() + 0.01f;
        // Ends on exactly 1 instead of relying on summed floats: from 0.985 the step gives 0.995,
        // so the bar goes straight to 1 and the label to 100%.
        if (v >= 0.99f) {
            if (auto* bar = self->progressBar.get()) bar->setValue(1);
            if (auto* l = self->label.get()) l->setText("100%");
        } else {
            self->setProgress(v);
        }
        co_await engine::WaitForEndOfFrame{};
    }
    // Leaves the full bar visible for a second before the popup is allowed to close.
    co_await engine::WaitForSeconds(1.0f);
    if (auto* p = self.get()) p->isCompleted = true;
}

void DownloadPopupController::onDespawned() {
    DebugHelper::Log("OnDespawned:" + name());
    // Stopped first, so the routine does not touch the bar while the popup is being taken apart.
    // Each reference is reset after its object goes back, because the pool may hand that object to
    // another user.
    stopRoutine("UpdateProgress");
    if (auto* t = gameHintsTrans.get()) PoolHelper::QuickDespawn(kUI, t);
    gameHintsTrans.reset();
    if (auto* die = previewDice.get()) {
        // The spin never ends by itself and would go on turning the die in the pool, so it is
        // killed before the die is returned.
        tween::Tweens::kill(die->transform());
        PoolHelper::QuickDespawn(kUI, die->transform());
    }
    previewDice.reset();
    // The container belongs to the popup and is not returned separately; only its bobbing has to
    // stop.
    if (auto* c = previewDiceContainer.get()) tween::Tweens::kill(c->transform());
    uiCamera.reset();
    if (auto* c = debugConsole.get()) PoolHelper::QuickDespawn(kUI, c->transform());
    debugConsole.reset();
    dc.reset();
    PopupBaseControllerV2::onDespawned();
}

void DownloadPopupController::registerTemplates() {
    // Built once at registration and captured by the builder, so each popup built from it uses the
    // same hints template.
    auto hints = UI_GameHints::buildTemplate(kTipAtlases);
    PopupGManager::registerPopupTemplate("DownloadPopup", [hints](engine::GameObject* root) {
        root->addComponent<gui::UIPanel>();
        auto* p = root->addComponent<DownloadPopupController>();
        auto* barGo = engine::GameObject::create("ProgressBar", root->transform());
        auto* bar = barGo->addComponent<gui::UIProgressBar>();
        bar->setValue(0);
        p->progressBar = engine::Ref<gui::UIProgressBar>(bar);
        auto label = [root](const char* name) {
            return engine::Ref<gui::UILabel>(engine::GameObject::create(name, root->transform())->addComponent<gui::UILabel>());
        };
        p->label = label("Percentage");
        p->downloadingLabel = label("Downloading");
        p->descriptionLabel = label("Description");
        p->gameHintsContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("GameHintsContainer", root->transform()));
        p->gameHintsTemplate = hints;
        p->previewDiceContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("PreviewDiceContainer", root->transform()));
        p->diceTemplate = BoardScene::diceTemplate();
    });
}

engine::Routine DownloadPopupController::waitForCompletionAndClose(engine::Ref<DownloadPopupController> popup,
                                                                   std::function<void()> returnToPool) {
    // The console is waited for first, so a finished download does not close the popup while
    // someone is still reading it. If the popup goes away, both waits end and nothing is closed.
    auto notDebugging = engine::WaitWhile([popup] { return popup && popup->isDebugging(); });
    co_await notDebugging;
    auto completed = engine::WaitUntil([popup] { return !popup || popup->isCompleted; });
    co_await completed;
    if (auto* p = popup.get()) {
        // Has to be set before ClosePopUp below, or the close could finish without anyone to
        // return the popup to the pool.
        p->onPopupDidClose = [popup, returnToPool] {
            // Posted instead of run in place: clearing onPopupDidClose destroys the function that
            // holds this lambda, which must not happen while it is still running. The posted task
            // carries its own copies of popup and returnToPool.
            engine::MainThread::post([popup, returnToPool] {
                if (auto* closed = popup.get()) closed->onPopupDidClose = nullptr;
                if (popup && returnToPool) returnToPool();
            });
        };
        PopupGManager::ClosePopUp(p, true);
    }
}
