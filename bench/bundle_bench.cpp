// Reading asset bundles with many assets: opening (every checksum verified), opening
// from a file, and decoding every asset.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

// n assets cycling through clips, textures, atlases of 40 sprites, effects and
// skeletons with a few animations.
files::Bytes makeBundle(int n) {
    // The remainder of i by 5 picks the kind, so 100 assets hold 20 of each, and the number in the
    // name keeps every name unique.
    AssetBundleWriter w;
    for (int i = 0; i < n; ++i) {
        std::string name = "asset_" + std::to_string(i);
        switch (i % 5) {
            case 0: w.addAudioClip(name, 1.5f); break;
            case 1: w.addTexture(name, 512, 512); break;
            case 2: {
                AtlasAsset a;
                a.name = name;
                a.textureName = name + "_tex";
                a.textureWidth = a.textureHeight = 1024;
                // Sprites start 16 apart and are 64 wide, so they overlap; the last starts at 39 *
                // 16 = 624 and ends at 688, inside the 1024 texture.
                for (int s = 0; s < 40; ++s) a.sprites.push_back({"Icon" + std::to_string(s), s * 16, 0, 64, 64});
                w.add(a);
                break;
            }
            case 3: w.addParticleEffect(name, 2.0f); break;
            case 4: {
                SkeletonDataAsset s;
                s.name = name;
                // Each bone names the index before its own, so the 20 bones form one chain; the
                // first gets -1, having none before it.
                for (int b = 0; b < 20; ++b) s.bones.push_back({"bone" + std::to_string(b), b - 1});
                for (int a = 0; a < 6; ++a)
                    s.animations.push_back({"anim" + std::to_string(a), 1.0f, {{"hit", 0.5f, 1, 0, ""}}});
                w.add(s);
                break;
            }
        }
    }
    return w.toBytes();
}

void BM_OpenFromMemory(benchmark::State& state) {
    // The bundle is built once, outside the loop, so writing it is not timed.
    files::Bytes bytes = makeBundle(int(state.range(0)));
    for (auto _ : state) {
        auto b = AssetBundle::loadFromMemory(bytes);
        benchmark::DoNotOptimize(b);
    }
    // Counts the whole bundle for each opening, which gives a throughput that can be compared
    // across the sizes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // Clears what AssetBundle keeps between calls, so the next bench or size starts afresh.
    AssetBundle::resetForTests();
}
BENCHMARK(BM_OpenFromMemory)->Arg(100)->Arg(1000)->Arg(10000);

void BM_OpenFromFile(benchmark::State& state) {
    files::Bytes bytes = makeBundle(int(state.range(0)));
    std::string path = (std::filesystem::temp_directory_path() / "qb_bundle_bench.qbab").string();
    // Written once before the loop; the iterations only read it, and it is removed after the last
    // one.
    files::writeAllBytes(path, bytes);
    for (auto _ : state) {
        auto b = AssetBundle::loadFromFile(path);
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    files::remove(path);
    AssetBundle::resetForTests();
}
BENCHMARK(BM_OpenFromFile)->Arg(1000)->Arg(10000);

void BM_OpenAndLoadAll(benchmark::State& state) {
    files::Bytes bytes = makeBundle(int(state.range(0)));
    for (auto _ : state) {
        auto b = AssetBundle::loadFromMemory(bytes);
        // The opening is timed along with the decoding; BM_OpenFromMemory at the same size shows
        // how much of the total it takes.
        auto all = b->loadAllAssets();
        benchmark::DoNotOptimize(all);
    }
    // One item is one asset: an iteration over 1000 assets counts 1000.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    AssetBundle::resetForTests();
}
BENCHMARK(BM_OpenAndLoadAll)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
