#pragma once
// The title menu. A stand-in until the title menu is built: it keeps its open info and
// the start-up controller's three content lists, reports its show done at once, logs that
// the start-up chain has reached it, and tells the listener of `onTitleMenuShown` (the
// client ends its run there). The real title menu replaces it behind the same names.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/Layer.h"

class StartupSceneController;

class MainMenuLayer : public Layer {
public:
    class MainMenuLayerInfo : public Layer::LayerInfo {
    public:
        engine::Ref<StartupSceneController> startupSceneController;
    };

    std::shared_ptr<MainMenuLayerInfo> layerInfo;
    engine::Ref<StartupSceneController> startupSceneController;
    std::string data_db_hash_list, text_zip_hash_list, asset_bundle_hash_list;

    // Told each time a title menu has shown; an engine reset clears it.
    static std::function<void(MainMenuLayer*)>& onTitleMenuShown();

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;

    // The screen template ("MainMenuLayer").
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
