// Cut-scene graphs: the JSON text of a graph asset through the graph loader (the content
// form, the links, the node kinds and their settings) and the graph validator on a model
// with the standard bones, then one play of a graph that loads on a hero's view.
//
// Input: the graph text as a text asset of a content bundle holds it. The loader reads a
// text already in memory, whose size the bundle file bounds; the run bounds it with
// libFuzzer's -max_len. A refused text must say why; a graph the validator finds nothing
// wrong with must play to its end (at the instant pace, within a few hundred frames).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GraphPlay.h"
#include "battle/cutscene/PCSTreeLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbfuzz::resetEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto tree = PCSTreeLoader::parse(text, "fuzz_graph", &error);
    if (!tree) {
        if (error.empty()) qbfuzz::fail("a graph was refused without a reason");
        return 0;
    }
    const int findings = qbfuzz::graphFindings(qbfuzz::standardHeroModel(), tree.get());
    const bool finished = qbfuzz::playGraph(tree, 600);
    if (findings == 0 && !finished) qbfuzz::fail("a graph the validator accepts did not play to its end");
    return 0;
}
