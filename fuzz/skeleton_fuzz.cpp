// Skeletal models: the model file in its JSON form through the model reader, then the
// skeleton checker on what reads: the standard bones, and each of the content's graphs
// against the model's animations and their events.
//
// Input: the model file's text. The reader takes a text already in memory, whose size the
// bundle file bounds; the run bounds it with libFuzzer's -max_len. A model that reads
// holds only bones whose parent comes before them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BattleFixture.h"
#include "FuzzSupport.h"
#include "GraphPlay.h"
#include "battle/cutscene/PCSTreeLoader.h"
#include "platform/skeleton/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbfuzz::resetEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto model = skeleton::SkeletonData::fromText(text);
    if (!model) return 0;
    for (size_t i = 0; i < model->bones.size(); ++i) {
        const auto& bone = model->bones[i];
        if (bone.index != static_cast<int>(i) || bone.parent < -1 || bone.parent >= static_cast<int>(i))
            qbfuzz::fail("bone " + std::to_string(i) + " of a model that read has parent " + std::to_string(bone.parent));
    }
    qbfuzz::graphFindings(model, nullptr);
    for (const auto& [name, graphText] : qbtest::BattleFixture::cutSceneTrees()) {
        auto tree = PCSTreeLoader::parse(graphText, name);
        if (!tree) qbfuzz::fail("the content's graph " + name + " does not load");
        qbfuzz::graphFindings(model, tree.get());
    }
    return 0;
}
