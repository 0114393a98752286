#pragma once
// What the talent screen's four tabs show and play, beside the talent tables of the shop
// content: the result, arrow and border effects, the tabs' sounds, and the tabs', the hero
// picker's and the talent tips' texts.
#include <functional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace engine {
class AssetBundleWriter;
}

namespace qbserver {

void addTalentAssetMappingRows(std::vector<Value>& rows, int firstId);
void addTalentBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle);
void addTalentTexts(const std::string& category, bool fr, Value& t);

}  // namespace qbserver
