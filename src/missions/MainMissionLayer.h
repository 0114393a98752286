#pragma once
// The mission selection screen: the islands (themes) of one mission kind on a horizontal
// strip with the kind switch, and the island view with the island's maps joined by routes.
// A tap on a map that passes the energy checks opens the choice of a friend's hero. The
// rules it follows are MissionRules'; the shared strip, islands, map nodes, routes, map
// tap, purchases and reply and popup dispatch are MissionLayerBase's.
#include <memory>

#include "battle/MissionThemeType.h"
#include "missions/MissionLayerBase.h"

class MainMissionLayer : public MissionLayerBase {
public:
    class MainMissionLayerInfo : public MissionScreenInfo {
    public:
        using MissionScreenInfo::MissionScreenInfo;
    };
    using MapDifficulty = MissionLayerBase::MapDifficulty;

    std::shared_ptr<MainMissionLayerInfo> layerInfo;

    // The screen's template: strip, islands, kind switch, theme camera, map panel.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

    void init(std::shared_ptr<LayerInfo> info) override;
    void LoadThemeNodesByMissionType(MissionThemeType type) override;
    void ReloadThemeNodes() override;

protected:
    // Normal, Weekly, Special and TimeLimit lists; None keeps the last one.
    std::optional<ThemeList> listForKind(MissionThemeType type) override;
};
