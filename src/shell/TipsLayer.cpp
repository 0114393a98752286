/*
 * Shows the lobby's tips screen with a viewer borrowed from the UI pool. The open info hands over
 * the lobby, Show() spawns the viewer under the container and fills it, and reset() returns it.
 * Both Show() and onDespawned() go through reset(), so the screen holds at most one viewer; Hide()
 * leaves it in place.
 */
#include "shell/TipsLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/gui/UIPanel.h"
#include "shell/LobbySceneController.h"
#include "shell/UI_GameHints.h"
#include "shell/UI_GameHintsDetailNode.h"
#include "ui/BackGroundGManager.h"

namespace {
// Spawning and despawning must name the same pool, so both use this constant.
constexpr auto kUI = PoolHelper::PoolType::UI;
}

TipsLayer::TipsLayerInfo::TipsLayerInfo(LobbySceneController* lobby) : lobbySceneController(lobby) {}

void TipsLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null for an empty info as well as for one of another kind; the fields then
    // keep their earlier values.
    auto tipsInfo = std::dynamic_pointer_cast<TipsLayerInfo>(info);
    if (!tipsInfo) {
        DebugHelper::LogError("TipsLayer: the open info is no TipsLayerInfo");
        return;
    }
    layerInfo = tipsInfo;
    lobbySceneController = tipsInfo->lobbySceneController;
}

void TipsLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    Layer::Show();
    DebugHelper::Log("child:" + name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (lobby) {
        // The button outlives this call, so it holds a Ref and looks the lobby up again on each
        // click.
        engine::Ref<LobbySceneController> ref(lobby);
        lobby->setTopBarBackBtnEnabled(true, [ref] {
            if (auto* l = ref.get()) l->onTopBarBackBtnClick();
        });
    }
    if (gameHintsTrans) reset();  // brought forward again: one viewer only
    engine::Transform* parent = gameHintsContainer ? gameHintsContainer->transform() : transform();
    engine::Transform* t = PoolHelper::QuickSpawn(kUI, gameHintsTemplate, parent);
    auto* hints = t ? t->gameObject()->getComponent<UI_GameHints>() : nullptr;
    if (!hints) {
        DebugHelper::LogError("TipsLayer: no tips viewer to show");
        // The spawned object has no viewer component; it goes back to the pool so that it does not
        // stay under the container.
        if (t) PoolHelper::QuickDespawn(kUI, t);
        return;
    }
    gameHintsTrans = engine::Ref<UI_GameHints>(hints);
    auto* page = hints->gameHintsDetailNode.get();
    int atlases = page ? static_cast<int>(page->tipAtlas.size()) : 0;
    // Atlas 0 has no tip, so the number of tips is one less than the number of atlases: 16 atlases
    // ask for 15 tips, in order.
    hints->init(atlases - 1, false, std::nullopt);
}

void TipsLayer::Hide() { Layer::Hide(); }

void TipsLayer::reset() {
    if (auto* hints = gameHintsTrans.get()) PoolHelper::QuickDespawn(kUI, hints->transform());
    gameHintsTrans.reset();
}

void TipsLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + name());
    reset();
}

std::shared_ptr<engine::PoolTemplate> TipsLayer::buildTemplate(int atlasCount) {
    auto hints = UI_GameHints::buildTemplate(atlasCount);
    // The lambda holds the shared viewer template, so it lives as long as the screen template
    // does.
    return engine::PoolTemplate::fromFactory("TipsLayer", [hints](engine::Transform* parent) {
        auto* go = engine::GameObject::create("TipsLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<TipsLayer>();
        layer->gameHintsTemplate = hints;
        layer->gameHintsContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("GameHintsContainer", go->transform()));
        return go;
    });
}
