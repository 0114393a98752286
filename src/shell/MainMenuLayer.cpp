#include "shell/MainMenuLayer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIPanel.h"
#include "shell/StartupSceneController.h"

std::function<void(MainMenuLayer*)>& MainMenuLayer::onTitleMenuShown() {
    static std::function<void(MainMenuLayer*)> hook;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Engine::addResetHook([] { onTitleMenuShown() = nullptr; });
    }
    return hook;
}

void MainMenuLayer::init(std::shared_ptr<LayerInfo> info) {
    layerInfo = std::dynamic_pointer_cast<MainMenuLayerInfo>(info);
    if (!layerInfo) {
        engine::Log::error("MainMenuLayer.init: the open info is not a MainMenuLayerInfo");
        return;
    }
    startupSceneController = layerInfo->startupSceneController;
    if (auto* c = startupSceneController.get()) {
        data_db_hash_list = c->data_db_hash_list;
        text_zip_hash_list = c->text_zip_hash_list;
        asset_bundle_hash_list = c->asset_bundle_hash_list;
    }
}

void MainMenuLayer::Show() {
    Layer::Show();
    engine::Log::log("MainMenuLayer: the title menu is shown (stand-in: the start-up chain ends here)");
    OnShowDone();
    if (auto& hook = onTitleMenuShown()) hook(this);
}

std::shared_ptr<engine::PoolTemplate> MainMenuLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("MainMenuLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("MainMenuLayer", parent);
        go->addComponent<gui::UIPanel>();
        go->addComponent<MainMenuLayer>();
        return go;
    });
}
