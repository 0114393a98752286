#pragma once
// Built-in resources: assets that ship with the client, found by a path without
// extension ("Localization", "Sounds/BGM0001").
//
// Lookup order for load(path):
//   1. assets registered in code (registerAsset, registerText, registerAudioClip);
//   2. files in the resources folder:
//        <path>.csv, <path>.txt, <path>.json, <path>.bytes   a text asset;
//        <path>.clip   an audio clip described by "key=value" lines: length (seconds,
//                      required), frequency, channels;
//        <path>.bundle an asset bundle whose first asset is the resource.
// The resources folder is the setting RESOURCES_PATH (environment QB_RESOURCES_PATH),
// else the folder "resources" beside the executable (a deployment), else the checkout's
// resources/ as recorded when the build was configured (a build folder anywhere, in the
// checkout or not), else "resources" in the working directory.
// Paths that leave the folder (absolute, "..", backslashes) are refused with an error.
// A loaded file is kept, so later loads give the same record.
#include <memory>
#include <string>

#include "platform/engine/Assets.h"

namespace engine {

class Resources {
public:
    // None (with a warning) when nothing is found under the path.
    static std::shared_ptr<Asset> load(const std::string& path);
    // None when the resource is of another kind.
    static std::shared_ptr<Asset> load(const std::string& path, AssetKind kind);
    template <typename T>
    static std::shared_ptr<T> load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(load(path, T{}.kind()));
    }

    static void registerAsset(const std::string& path, std::shared_ptr<Asset> asset);
    static void registerText(const std::string& path, const std::string& text);
    static void registerAudioClip(const std::string& path, float length);
    static bool unregister(const std::string& path);

    static std::string folder();
    // The lookup behind folder(), from its three inputs; empty inputs are skipped.
    static std::string locateFolder(const std::string& setting, const std::string& executableFolder,
                                    const std::string& checkoutFolder);
    // The checkout's resources/ recorded at configure time (empty when none was).
    static std::string checkoutFolder();
    static void setFolder(const std::string& folder);
    // Forgets what was registered and loaded (the folder setting stays unless reset).
    static void clearCache();
    static void resetForTests();
};

}  // namespace engine
