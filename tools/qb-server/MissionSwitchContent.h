#pragma once
// What the mission screens' kind switch shows: one picture for each set a tap switches to,
// in one bundle the full and the tutorial's reduced download both carry (the tour opens
// the mission screen).
#include <functional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace engine {
class AssetBundleWriter;
}

namespace qbserver {

inline constexpr const char* kMissionSwitchBundle = "mission_switch";

void addMissionSwitchAssetMappingRows(std::vector<Value>& rows, int firstId);
void addMissionSwitchBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle);

}  // namespace qbserver
