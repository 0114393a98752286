#pragma once
// The download popup ("DownloadPopup"): runs a download list through the downloader once
// it has shown, and shows the progress with a bar and a percentage, three random game
// tips and a spinning die. The opener sets dlFiles and downloadControllerCallBack before
// showing it, then polls isCompleted (and isDebugging) before closing it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DownloadController.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class Camera;
}
namespace gui {
class UILabel;
class UIProgressBar;
}  // namespace gui
class Dice;
class UI_DebugConsole;
class UI_GameHints;

// A download callback that forwards to a component while it lives.
template <typename T>
class DownloadCallBackRef : public DownloadControllerCallBack {
public:
    explicit DownloadCallBackRef(engine::Ref<T> target) : target_(std::move(target)) {}
    void downloadSuccess() override {
        if (auto* t = target_.get()) t->downloadSuccess();
    }
    void downloadFail() override {
        if (auto* t = target_.get()) t->downloadFail();
    }

private:
    engine::Ref<T> target_;
};

class DownloadPopupController : public PopupBaseControllerV2 {
public:
    std::vector<DLFile> dlFiles;
    std::shared_ptr<DownloadControllerCallBack> downloadControllerCallBack;
    std::shared_ptr<DownloadController> dc;
    bool isCompleted = false;

    engine::Ref<gui::UIProgressBar> progressBar;
    engine::Ref<gui::UILabel> label;
    engine::Ref<gui::UILabel> downloadingLabel;
    engine::Ref<gui::UILabel> descriptionLabel;
    engine::Ref<engine::GameObject> gameHintsContainer;
    std::shared_ptr<engine::PoolTemplate> gameHintsTemplate;
    engine::Ref<engine::Transform> gameHintsTrans;
    engine::Ref<engine::GameObject> previewDiceContainer;
    std::shared_ptr<engine::PoolTemplate> diceTemplate;
    engine::Ref<Dice> previewDice;
    std::shared_ptr<engine::PoolTemplate> debugConsoleTemplate;  // optional
    engine::Ref<UI_DebugConsole> debugConsole;
    engine::Ref<engine::Camera> uiCamera;
    bool cachedUICameraOrthographic = false;

    // True while the debug console exists and is active.
    bool isDebugging() const;
    // Waits until the popup is no longer in its debug hold and has completed, then closes
    // it animated; once the close has finished (on the next frame, outside the popup's own
    // call) it clears the close delegate and runs returnToPool, in which the opener returns
    // the popup through its own reference (PopupGManager::DespawnPopup on its field), so
    // that no copy of that reference returns it a second time. Ends at once when the popup
    // is gone.
    static engine::Routine waitForCompletionAndClose(engine::Ref<DownloadPopupController> popup,
                                                     std::function<void()> returnToPool);
    UI_GameHints* gameHints() const;

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void showComplete() override;
    void closeComplete() override;
    void onBackBtnClick() override {}

    void startDownload();

    // The number of tips the popup shows.
    static constexpr int kTipsShown = 3;
    // Atlases on the tip page template (tips 1 to 15).
    static constexpr int kTipAtlases = 16;
    // Registers the popup template "DownloadPopup" with its tips and die templates.
    static void registerTemplates();

private:
    static engine::Routine UpdateProgress(engine::Ref<DownloadPopupController> self);
    void setProgress(float value);
};
