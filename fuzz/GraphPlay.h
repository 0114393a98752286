#pragma once
// What the cut-scene and model targets share: the graph validator on a model, and one
// play of a graph on a hero's view without presentation waits.
#include <memory>
#include <string>

class PCSTree;
namespace skeleton {
class SkeletonData;
}

namespace qbfuzz {

// A hero model with the standard bones and the animations the content's graphs name, and
// its text in the model file's JSON form.
std::shared_ptr<const skeleton::SkeletonData> standardHeroModel();
const char* standardHeroModelText();

// The validator's findings (its error lines) on the graph against the model, the model's
// bone check included.
int graphFindings(const std::shared_ptr<const skeleton::SkeletonData>& model, const PCSTree* tree);

// Plays the graph on a hero's view: one damage record per damage group the start node
// reaches, each hitting two enemies, and one effect routine per effect-trigger id, at the
// instant pace for at most `frames` frames. Aborts when the play finishes twice or reports
// a target twice for one group; true when it finished.
bool playGraph(const std::shared_ptr<PCSTree>& tree, int frames);

}  // namespace qbfuzz
