// The mission screens' kind switch: its four pictures, by the switch's art index.
#include <string>

#include "MissionSwitchContent.h"
#include "platform/engine/AssetBundle.h"

namespace qbserver {

namespace {

// A picture's place here sets the number it is mapped under, counted from 1: the special picture
// is "1", the locked special one "4". A name added in the middle shifts the later numbers.
const char* const kMissionSwitchPictures[] = {"mission_switch_special", "mission_switch_main",
                                              "mission_switch_timelimit_locked", "mission_switch_special_locked"};

}  // namespace

void addMissionSwitchAssetMappingRows(std::vector<Value>& rows, int firstId) {
    Value pictures = Value::object();
    int n = 0;
    for (const char* k : kMissionSwitchPictures) pictures[std::to_string(++n)] = Value{{"name", k}, {"bid", kMissionSwitchBundle}};
    rows.push_back(Value{{"asset_mapping_id", firstId}, {"category", "gfx"}, {"key", kMissionSwitchBundle},
                         {"asset_bundle_info", pictures.dump()}});
}

// Walks the same name array as the mapping rows, so a picture can't be mapped and yet be absent
// from the bundle.
void addMissionSwitchBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle) {
    engine::AssetBundleWriter w;
    for (const char* k : kMissionSwitchPictures) w.addTexture(k, 200, 120);
    addBundle(kMissionSwitchBundle, w);
}

}  // namespace qbserver
