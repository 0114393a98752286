#pragma once
// Turns an asset key ("#sfx_025", "#<hero>-atlasicon") into a loaded object: the asset
// table maps the key to a description (bundle "bid", optional "atlas"), the bundle is
// opened from the bundle folder (or, for the asynchronous path, downloaded first), the
// object is loaded, cached by name, and each open bundle counts its users.
//
// Failures are remembered until the next Initialize: an unknown key (warning "Asset Not
// Found With Name :" + key, once) and a bundle that could not be opened, downloaded or
// verified (m_BundleErrors) are answered with none at once.
//
// An on-demand download is verified against the bundle's file name (its content hash)
// before it is written; a failed transfer, an unsuccessful status, a body that does not
// match or does not open records the bundle error, so that every operation waiting for
// the bundle finishes with that error instead of waiting for ever.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/AssetBundleLoadOperation.h"
#include "foundation/Singleton.h"
#include "platform/engine/AssetBundle.h"
#include "platform/http/Client.h"

class AssetData;

class LoadedAssetBundle {
public:
    explicit LoadedAssetBundle(std::shared_ptr<engine::AssetBundle> bundle) : m_AssetBundle(std::move(bundle)) {}
    std::shared_ptr<engine::AssetBundle> m_AssetBundle;
    int m_ReferencedCount = 1;
};

namespace QuorvelBrevint {

class AssetBundleManager : public Singleton<AssetBundleManager> {
public:
    using Description = std::map<std::string, std::string>;

    // The suffix under which bundles store object templates (atlas objects among them).
    static constexpr const char* TemplateSuffix = ".prefab";
    static constexpr const char* CreateFromFileFailed = "CreateFromFile() Failed.";
    static constexpr const char* CreateFailed = "AssetBundle Create Failed";
    static constexpr const char* DownloadFailed = "AssetBundle Download Failed";

    // Rebuilds every table from the downloaded data: the bundle folder, the model store's
    // ABFileNames and the asset table. Runs on a worker while the main thread waits.
    void Initialize();

    // Synchronous load by asset key; findCache answers from the object cache.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& assetKey, bool findCache = true) {
        return std::dynamic_pointer_cast<T>(loadByKey(assetKey, findCache, kindOf<T>()));
    }
    // Synchronous load of a named object from a bundle.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& bundleName, const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(loadFromBundle(bundleName, assetName, kindOf<T>()));
    }
    template <typename T>
    std::shared_ptr<AssetBundleLoadAssetOperation> LoadAsync(const std::string& assetKey) {
        return loadAsyncByKey(assetKey, kindOf<T>());
    }
    template <typename T>
    std::shared_ptr<AssetBundleLoadAssetOperation> LoadAssetAsync(const std::string& bundleName,
                                                                  const std::string& assetName) {
        return loadAssetAsync(bundleName, assetName, kindOf<T>());
    }

    std::shared_ptr<engine::Asset> loadByKey(const std::string& assetKey, bool findCache,
                                             std::optional<engine::AssetKind> kind);
    std::shared_ptr<engine::Asset> loadFromBundle(const std::string& bundleName, const std::string& assetName,
                                                  std::optional<engine::AssetKind> kind);
    std::shared_ptr<AssetBundleLoadAssetOperation> loadAsyncByKey(const std::string& assetKey,
                                                                  std::optional<engine::AssetKind> kind);
    std::shared_ptr<AssetBundleLoadAssetOperation> loadAssetAsync(const std::string& bundleName,
                                                                  const std::string& assetName,
                                                                  std::optional<engine::AssetKind> kind);

    // Releases one reference to the bundle of the key's description.
    void Unload(const std::string& assetKey);
    void UnloadAssetBundle(const std::string& bundleName);
    // Opens (or counts) a bundle by name.
    std::shared_ptr<engine::AssetBundle> LoadAssetBundle(const std::string& bundleName);
    // None, with error set, when the bundle has an error recorded; none when not open.
    LoadedAssetBundle* GetLoadedAssetBundle(const std::string& bundleName, std::optional<std::string>& error);

    void AddCache(const std::string& assetName, std::shared_ptr<engine::Asset> object, bool replaceCache);
    void RemoveCache(const std::string& assetName);
    void ClearCache();
    template <typename T>
    void ClearCache() {
        for (auto it = m_cacheRef.begin(); it != m_cacheRef.end();)
            it = std::dynamic_pointer_cast<T>(it->second) ? m_cacheRef.erase(it) : std::next(it);
    }

    static std::string StringToHash(const std::string& bundleName);
    static std::string HashToString(const std::string& fileName);
    void RegisterAsset(const std::string& assetKey, const Description& description);

    // The description of a key, none when unmapped.
    const Description* findDescription(const std::string& assetKey) const;
    int referenceCount(const std::string& bundleName) const;
    bool hasAssetError(const std::string& name) const;
    std::optional<std::string> bundleError(const std::string& bundleName) const;
    size_t inProgressCount() const { return m_InProgressOperations.size(); }
    size_t cacheSize() const { return m_cacheRef.size(); }

    const std::string& SavingPath() const { return m_SavingPath; }
    void setSavingPath(const std::string& path);
    static const std::string& DownloadPath();
    static void setDownloadPath(const std::string& url);

    // The client used for on-demand downloads (the shared one when none is set) and how
    // the content server's certificate is checked (its CA file defaulting to the setting
    // DOWNLOAD_CA_FILE, as for DownloadController).
    std::shared_ptr<http::Client> client;
    http::CertificateCheck certificateCheck;

    void awake() override;
    void update() override;

private:
    template <typename T>
    static std::optional<engine::AssetKind> kindOf() {
        if constexpr (std::is_same_v<T, engine::Asset>)
            return std::nullopt;
        else
            return T{}.kind();
    }
    // The object name inside the bundle: the key, or the atlas template for sprites.
    static std::string assetNameFor(const std::string& assetKey, const Description& description);
    bool openBundleSync(const std::string& bundleName);
    void openBundleAsync(const std::string& bundleName);
    void onBundleDownloaded(const std::shared_ptr<http::Request>& request,
                            const std::shared_ptr<http::Response>& response);
    void recordBundleError(const std::string& bundleName, const std::string& error);
    void registerOpened(const std::string& bundleName, std::shared_ptr<engine::AssetBundle> bundle);
    std::shared_ptr<engine::Asset> cached(const std::string& assetName) const;
    bool isAssetError(const std::string& name) const;
    void clearTables();

    std::vector<std::shared_ptr<AssetData>> m_AssetData;
    std::map<std::string, Description> m_AssetMapping;
    std::map<std::string, LoadedAssetBundle> m_LoadedAssetBundles;
    std::vector<std::string> m_AssetErrors;
    std::map<std::string, std::string> m_BundleErrors;
    std::map<std::string, std::shared_ptr<engine::Asset>> m_cacheRef;
    std::vector<std::shared_ptr<AssetBundleLoadOperation>> m_InProgressOperations;
    std::map<std::string, std::vector<std::string>> m_Dependencies;
    std::string m_SavingPath;
};

}  // namespace QuorvelBrevint
