#include "shell/BotBarController.h"

#include "shell/LobbySceneController.h"

const std::vector<std::string>& BotBarController::checkedFeatures() {
    static const std::vector<std::string> features = {"constellation", "hero_merge", "hero_talent", "locked_theme",
                                                      "special_mission"};
    return features;
}

void BotBarController::init(LobbySceneController* lobby) {
    ++inits;
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    if (!lobby) return;
    for (const auto& feature : checkedFeatures()) lobby->isFeatureUnlocked(feature);
}
