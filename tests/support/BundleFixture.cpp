/*
 * Turns model records and cut-scene graphs into object templates, and carries a bundle from the
 * writer through a file into the bundle manager's cache. The two add functions register a factory
 * with the engine and give the writer only names, so the factories exist in this process and not
 * in the bundle file. Add the assets first and call openBundle last, since it caches what the file
 * holds at that moment.
 */
#include "BundleFixture.h"

#include "battle/cutscene/PCSTreeContainer.h"
#include "battle/cutscene/PCSTreeHelper.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/AssetBundleManager.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Templates.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"

namespace qbtest {

std::shared_ptr<engine::SkeletonDataAsset> modelRecord(const std::string& key, float width, float height, bool ground,
                                                       float groundY) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = key;
    // With ground set the root stays at 0 and a child bone carries groundY; otherwise the root
    // itself is raised. The later bones name index 0 as their parent, so the root must be pushed
    // first. A height of 200 puts Hitpoint at 100.
    a->bones.push_back({"root", -1, 0, ground ? 0.0f : groundY});
    if (ground) a->bones.push_back({"Ground", 0, 0, groundY});
    a->bones.push_back({"Hitpoint", 0, 0, height / 2});
    a->animations = {{"idle00", 1.0f, {}}, {"walk00", 0.5f, {}}};
    a->width = width;
    a->height = height;
    return a;
}

void addModelTemplate(engine::AssetBundleWriter& w, const std::shared_ptr<engine::SkeletonDataAsset>& record,
                      const std::string& normalTree, const std::string& skillTree) {
    const std::string key = record->name;
    skeleton::SkeletonDataPtr data = skeleton::SkeletonData::fromAsset(*record);
    // The factory captures copies because it can run long after this call has returned. The
    // skeleton data is converted once, here, and used for every object the factory builds.
    engine::Templates::registerTemplate(key, [data, key, normalTree, skillTree](engine::GameObject* root) {
        root->addComponent<skeleton::SkeletonAnimation>(data);
        auto* mr = root->addComponent<engine::MeshRenderer>();
        mr->setSharedMaterial(engine::Material::create(key + "_Material", SkeletonLoader::DefaultShaderName));
        auto* trees = root->addComponent<PCSTreeContainer>();
        trees->pcsTreeName = key;
        trees->loadTrees(normalTree, skillTree);
    });
    w.addTemplate(key, key);
}

void addSkillGraphHolder(engine::AssetBundleWriter& w, const std::string& key, const std::string& treeAsset) {
    // The factory has its own name, so key "pcs_enemy_skill_7" is built by
    // "pcs_enemy_skill_7_holder", while the bundle still lists the asset under the plain key.
    const std::string factory = key + "_holder";
    engine::Templates::registerTemplate(factory, [treeAsset](engine::GameObject* root) {
        root->addComponent<PCSTreeHelper>()->loadTree(treeAsset);
    });
    w.addTemplate(key, factory);
}

std::string openBundle(engine::AssetBundleWriter& w, const std::string& dir, const std::string& fileName) {
    engine::files::createDirectories(dir);
    const std::string path = engine::files::combine(dir, fileName);
    if (!w.writeToFile(path)) return "the bundle " + path + " could not be written";
    std::string error;
    auto bundle = engine::AssetBundle::loadFromFile(path, &error);
    if (!bundle) return "the bundle " + path + " did not open: " + error;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    // The first asset that fails ends the loop with its error; those handled before it stay
    // registered and cached.
    for (const auto& name : bundle->allAssetNames()) {
        engine::AssetKind kind;
        if (!bundle->kindOf(name, kind)) return "the bundle has no kind for " + name;
        auto asset = bundle->loadAsset(name, kind);
        if (!asset) return "the bundle's asset " + name + " did not load";
        bundles->RegisterAsset(name, {{"type", kind == engine::AssetKind::SkeletonData ? "spine" : "gfx"}});
        bundles->AddCache(name, asset, true);
    }
    return "";
}

}  // namespace qbtest
