#pragma once
// What a new player's tutorial plays beside the fixture's tutorial bundle: the story
// character of map 35, the dialogs' speakers and emotion bubble, the tutorial team's and
// the lesson's models, and the effects, sounds, music and icon of its maps and battles.
#include <functional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace engine {
class AssetBundleWriter;
}

namespace qbserver {

// The bundle that holds all of it (a new player's reduced first download carries it).
extern const char* const kTutorialPlayBundle;

void addTutorialPlayAssetMappingRows(std::vector<Value>& rows, int firstId);
void addTutorialPlayBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle);

}  // namespace qbserver
