#pragma once
// What the chip summon tab and its result screen show and play, beside the shop content:
// the heroes' icon textures, the result screen's cube effects and sounds, and the tab's
// texts.
#include <functional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace engine {
class AssetBundleWriter;
}

namespace qbserver {

void addChipAssetMappingRows(std::vector<Value>& rows, int firstId);
void addChipBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle);
void addChipTexts(const std::string& category, bool fr, Value& t);

}  // namespace qbserver
