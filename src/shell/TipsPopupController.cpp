/*
 * Runs the tips popup's viewer, which is borrowed from the UI pool and not owned by the popup. The
 * opener's settings are read once, when showPopUp() fills the viewer. Closing alone does not
 * return it: that happens on the next show, on reset() or when the popup is despawned.
 */
#include "shell/TipsPopupController.h"

#include "foundation/PoolHelper.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIPanel.h"
#include "shell/DownloadPopupController.h"
#include "shell/UI_GameHints.h"
#include "ui/PopupGManager.h"

namespace {
constexpr auto kTipsPool = PoolHelper::PoolType::UI;
}

void TipsPopupController::showPopUp() {
    despawnViewer();  // shown again without a close: one viewer only
    engine::Transform* parent = gameHintsContainer ? gameHintsContainer->transform() : transform();
    engine::Transform* t = PoolHelper::QuickSpawn(kTipsPool, gameHintsTemplate, parent);
    auto* hints = t ? t->gameObject()->getComponent<UI_GameHints>() : nullptr;
    if (!hints) {
        engine::Log::error("TipsPopupController: no tips viewer to show");
        // An object without the viewer component is handed back at once, as no field would
        // remember it.
        if (t) PoolHelper::QuickDespawn(kTipsPool, t);
        return;
    }
    gameHints = engine::Ref<UI_GameHints>(hints);
    hints->init(showTipsCount, isTipsRandom, showSpecifiedTipsIdList);
}

void TipsPopupController::despawnViewer() {
    // The viewer may already be gone; the reference is cleared in either case.
    if (auto* hints = gameHints.get()) PoolHelper::QuickDespawn(kTipsPool, hints->transform());
    gameHints.reset();
}

void TipsPopupController::reset() {
    despawnViewer();
    isTipsRandom = false;
    showSpecifiedTipsIdList.reset();
}

void TipsPopupController::onDespawned() {
    // The viewer is returned before the base class finishes the popup's own despawn.
    reset();
    PopupBaseControllerV2::onDespawned();
}

void TipsPopupController::buildTemplate(engine::GameObject* root, std::shared_ptr<engine::PoolTemplate> hints) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<TipsPopupController>();
    p->gameHintsTemplate = std::move(hints);
    p->gameHintsContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("GameHintsContainer", root->transform()));
}

void TipsPopupController::registerTemplate() {
    registerTemplate(DownloadPopupController::kTipAtlases);
}

void TipsPopupController::registerTemplate(int atlasCount) {
    auto hints = UI_GameHints::buildTemplate(atlasCount);
    // The captured template is shared by the popups built from this registration.
    PopupGManager::registerPopupTemplate("TipsPopup", [hints](engine::GameObject* root) { buildTemplate(root, hints); });
}
