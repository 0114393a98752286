/*
 * Resolves asset keys to objects stored in bundle files and keeps track of which bundles are open.
 * Initialize has to run first, because it fills the name tables and the key mapping that lookups
 * search. A synchronous load passes through loadByKey, loadFromBundle and openBundleSync and ends
 * in the object cache; an asynchronous one passes through loadAsyncByKey, loadAssetAsync and
 * openBundleAsync and returns an operation that update drives frame by frame. Both paths count
 * bundle users in registerOpened and UnloadAssetBundle, and both consult the error tables, where a
 * recorded failure cuts later attempts short.
 */
#include "foundation/AssetBundleManager.h"

#include <algorithm>
#include <mutex>

#include "foundation/ABFileNames.h"
#include "foundation/AssetData.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "foundation/ObjectExtensions.h"
#include "net/InfoController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/http/Uri.h"

namespace QuorvelBrevint {

namespace {

// The bundle-name tables and the download address are shared by every instance.
struct SharedTables {
    // Taken where the tables are replaced or searched, since Initialize may run on a worker while
    // other threads look names up.
    std::mutex lock;
    // Bundle name to file name. Clearing swaps in a new empty map instead of calling clear(),
    // because after Initialize this points at the map owned by ABFileNames, which would otherwise
    // be emptied too. It must not become null: StringToHash dereferences it unchecked.
    std::shared_ptr<std::map<std::string, std::string>> bundleNameToHash =
        std::make_shared<std::map<std::string, std::string>>();
    // The reverse direction, needed when a download finishes and just the file name in its address
    // is known.
    std::map<std::string, std::string> hashToBundleName;
    std::string downloadPath;
};
// Creates the tables on first use and, in the same call, registers the hook that empties them on
// an engine reset. The static initialiser makes that registration happen once, however often
// shared() is called.
SharedTables& shared() {
    static SharedTables s;
    static const int resetHook = engine::Engine::addResetHook([] {
        std::lock_guard<std::mutex> l(s.lock);
        s.bundleNameToHash = std::make_shared<std::map<std::string, std::string>>();
        s.hashToBundleName.clear();
        s.downloadPath.clear();
    });
    (void)resetHook;
    return s;
}

// Strings are taken as they are, other JSON values go through ToString, so a description member
// 0.5 becomes the text "0.5".
std::string valueText(const Value& v) { return v.is_string() ? v.get<std::string>() : ObjectExtensions::ToString(v); }

// A cache entry may be null (a failed load was stored) or may point at an object that has since
// been unloaded; both count as absent.
bool alive(const std::shared_ptr<engine::Asset>& a) { return a && !a->unloaded; }

}  // namespace

void AssetBundleManager::awake() { clearTables(); }

// Forgets open bundles, cached objects, pending operations and recorded failures, so that a bundle
// or key that failed earlier gets another try. The client, the certificate settings, the saving
// path and the download address are kept.
void AssetBundleManager::clearTables() {
    m_AssetData.clear();
    m_AssetMapping.clear();
    {
        auto& s = shared();
        std::lock_guard<std::mutex> l(s.lock);
        s.bundleNameToHash = std::make_shared<std::map<std::string, std::string>>();
        s.hashToBundleName.clear();
    }
    m_LoadedAssetBundles.clear();
    m_Dependencies.clear();
    m_AssetErrors.clear();
    m_BundleErrors.clear();
    m_InProgressOperations.clear();
    m_cacheRef.clear();
}

// Clears first and then rebuilds in dependency order. An exception is logged and not passed on, so
// after a failure the manager stays usable with whatever was filled before the throw.
void AssetBundleManager::Initialize() {
    try {
        clearTables();
        setSavingPath(DownloadController::savingPath_assetBundle());
        size_t bundleCount = 0;
        // Without file names in the model store the bundle tables stay empty and the asset table
        // is still read.
        if (auto names = InfoController::GetInstance()->getInstanceInfo<ABFileNames>()) {
            auto& s = shared();
            std::lock_guard<std::mutex> l(s.lock);
            // The new map is stored in the model object as well, so both sides still share one map
            // when the list arrived without one.
            if (!names->bundleNameToHash) names->bundleNameToHash = std::make_shared<std::map<std::string, std::string>>();
            s.bundleNameToHash = names->bundleNameToHash;  // the same map, not a copy
            // Filled once here, so a name added to the shared map later is found by StringToHash
            // but not by HashToString until the next Initialize.
            for (auto& [bundle, file] : *s.bundleNameToHash) s.hashToBundleName[file] = bundle;
            bundleCount = s.bundleNameToHash->size();
        }
        DebugHelper::Log("Initialize Asset Bundle Manager...");
        DebugHelper::Log("Downloading URL : " + m_SavingPath);
        DebugHelper::Log("AssetBundle Files Count : " + std::to_string(bundleCount));

        auto rows = DatabaseGManager::GetInstance()->getDataFromDB<AssetData>(DatabaseGManager::QueryEnum::GetAssetList);
        // All rows are initialised before the first key is registered. If the second of two rows
        // throws, the keys of the first are not mapped either, and m_AssetData stays empty.
        for (auto& row : rows) row->init(true);  // a bad row stops the whole table, as the store's read does
        m_AssetData = rows;
        for (auto& row : rows) {
            if (!row->asset_bundle_info) continue;
            for (auto& [assetKey, node] : row->assetList) {
                // Flattens the node into text pairs, for example bid = "sfx" and volume = "0.5";
                // the loaders here read "bid" and "atlas".
                Description d;
                for (auto& [k, v] : node.items()) d[k] = valueText(v);
                RegisterAsset(assetKey, d);
            }
        }
    } catch (const std::exception& ex) {
        engine::Log::exception(std::string("AssetBundleManager.Initialize failed: ") + ex.what());
    }
}

// Ends a non-empty path with a slash, because file names are appended to it directly: "/data/ab"
// becomes "/data/ab/". An empty path stays empty and does not turn into the root folder.
void AssetBundleManager::setSavingPath(const std::string& path) {
    m_SavingPath = path;
    if (!m_SavingPath.empty() && m_SavingPath.back() != '/') m_SavingPath += '/';
}

const std::string& AssetBundleManager::DownloadPath() { return shared().downloadPath; }
void AssetBundleManager::setDownloadPath(const std::string& url) {
    auto& s = shared();
    std::lock_guard<std::mutex> l(s.lock);
    s.downloadPath = url;
}

// Gives the file name listed for a bundle. An unknown bundle gives an empty string, which callers
// have to test before building a path from it.
std::string AssetBundleManager::StringToHash(const std::string& bundleName) {
    auto& s = shared();
    std::lock_guard<std::mutex> l(s.lock);
    auto it = s.bundleNameToHash->find(bundleName);
    return it == s.bundleNameToHash->end() ? std::string() : it->second;
}

std::string AssetBundleManager::HashToString(const std::string& fileName) {
    auto& s = shared();
    std::lock_guard<std::mutex> l(s.lock);
    auto it = s.hashToBundleName.find(fileName);
    return it == s.hashToBundleName.end() ? std::string() : it->second;
}

// The first description of a key wins: emplace leaves an existing entry untouched.
void AssetBundleManager::RegisterAsset(const std::string& assetKey, const Description& description) {
    m_AssetMapping.emplace(assetKey, description);
}

// The pointer leads into the mapping itself and stays valid while other keys are added, but not
// past clearTables.
const AssetBundleManager::Description* AssetBundleManager::findDescription(const std::string& assetKey) const {
    auto it = m_AssetMapping.find(assetKey);
    return it == m_AssetMapping.end() ? nullptr : &it->second;
}

int AssetBundleManager::referenceCount(const std::string& bundleName) const {
    auto it = m_LoadedAssetBundles.find(bundleName);
    return it == m_LoadedAssetBundles.end() ? 0 : it->second.m_ReferencedCount;
}

// The list holds keys as well as object names, since a failure is recorded under whichever of the
// two was at hand.
bool AssetBundleManager::isAssetError(const std::string& name) const {
    return std::find(m_AssetErrors.begin(), m_AssetErrors.end(), name) != m_AssetErrors.end();
}
bool AssetBundleManager::hasAssetError(const std::string& name) const { return isAssetError(name); }

std::optional<std::string> AssetBundleManager::bundleError(const std::string& bundleName) const {
    auto it = m_BundleErrors.find(bundleName);
    if (it == m_BundleErrors.end()) return std::nullopt;
    return it->second;
}

// Sprites of one atlas share one stored object: with atlas = "hero_icons" each of their keys gives
// "hero_icons.prefab", and therefore one cache entry. Without an atlas the key itself is the
// object name.
std::string AssetBundleManager::assetNameFor(const std::string& assetKey, const Description& description) {
    auto atlas = description.find("atlas");
    if (atlas != description.end()) return atlas->second + TemplateSuffix;
    return assetKey;
}

// A dead entry is reported as a miss and left in place; AddCache overwrites it after the next
// load.
std::shared_ptr<engine::Asset> AssetBundleManager::cached(const std::string& assetName) const {
    auto it = m_cacheRef.find(assetName);
    if (it == m_cacheRef.end() || !alive(it->second)) return nullptr;
    return it->second;
}

// Tries the recorded failures, then the cache, then the bundle. With findCache false the cache is
// neither read nor preserved: the outcome of the load replaces the entry, even if it is null.
std::shared_ptr<engine::Asset> AssetBundleManager::loadByKey(const std::string& assetKey, bool findCache,
                                                             std::optional<engine::AssetKind> kind) {
    if (isAssetError(assetKey)) return nullptr;
    const Description* d = findDescription(assetKey);
    if (!d) {
        engine::Log::warning("Asset Not Found With Name :" + assetKey);
        m_AssetErrors.push_back(assetKey);
        return nullptr;
    }
    const std::string assetName = assetNameFor(assetKey, *d);
    if (findCache) {
        // A hit takes no bundle reference. An object of another kind ends the call with null and
        // does not fall through to the bundle, and no failure is recorded for it.
        if (auto hit = cached(assetName)) {
            if (kind && hit->kind() != *kind) return nullptr;
            return hit;
        }
    }
    auto bid = d->find("bid");
    if (bid != d->end()) {
        const std::string bundleName = bid->second;  // the description may be dropped meanwhile
        auto result = loadFromBundle(bundleName, assetName, kind);
        // A null result is stored as well, which does no harm to later calls because cached()
        // treats it as a miss.
        AddCache(assetName, result, !findCache);
        return result;
    }
    engine::Log::warning("Asset Not Found With Name :" + assetName);
    m_AssetErrors.push_back(assetName);
    return nullptr;
}

std::shared_ptr<engine::Asset> AssetBundleManager::loadFromBundle(const std::string& bundleName,
                                                                  const std::string& assetName,
                                                                  std::optional<engine::AssetKind> kind) {
    // The error checks come before openBundleSync because a successful open takes a reference that
    // has to be given back.
    if (isAssetError(assetName) || m_BundleErrors.count(bundleName) || !openBundleSync(bundleName)) return nullptr;
    std::shared_ptr<engine::Asset> object;
    auto it = m_LoadedAssetBundles.find(bundleName);
    if (it != m_LoadedAssetBundles.end()) {
        auto& bundle = it->second.m_AssetBundle;
        engine::AssetKind k;
        // Without a requested kind the bundle is asked which kind it stores under that name; if it
        // has no such name, the object stays null.
        if (kind)
            object = bundle->loadAsset(assetName, *kind);
        else if (bundle->kindOf(assetName, k))
            object = bundle->loadAsset(assetName, k);
    }
    // Gives back the reference just taken when assetName is a mapped key; an atlas
    // template's reference stays until its sprite key is released.
    Unload(assetName);
    return object;
}

// Takes one reference on success. An unlisted bundle or a missing file returns false without
// recording an error, so that an asynchronous load can still download the file later; a file that
// exists but does not open is recorded and not tried again.
bool AssetBundleManager::openBundleSync(const std::string& bundleName) {
    if (m_BundleErrors.count(bundleName)) return false;
    auto open = m_LoadedAssetBundles.find(bundleName);
    if (open != m_LoadedAssetBundles.end()) {
        ++open->second.m_ReferencedCount;
        return true;
    }
    const std::string fileName = StringToHash(bundleName);
    if (fileName.empty()) return false;
    // Checked before the name becomes part of a path.
    if (!DownloadController::isContentHashName(fileName)) {
        DebugHelper::LogError("Bundle file name of " + bundleName + " is not a content hash; not opened");
        recordBundleError(bundleName, CreateFromFileFailed);
        return false;
    }
    const std::string path = m_SavingPath + fileName;
    if (!engine::files::exists(path)) return false;
    std::string error;
    auto bundle = engine::AssetBundle::loadFromFile(path, &error);
    if (!bundle) {
        DebugHelper::LogError(error + " (AssetBundle.CreateFromFile Failed. Path = " + path + ")");
        DebugHelper::LogError("Failed to load assetbundle : " + bundleName);
        recordBundleError(bundleName, CreateFromFileFailed);
        return false;
    }
    registerOpened(bundleName, std::move(bundle));
    return true;
}

// A new entry starts with a count of 1, which is the reference of whoever opened it. Two keys of
// one absent bundle can start two downloads; the first to arrive gives count 1, the second raises
// it to 2, so each load has its own reference.
void AssetBundleManager::registerOpened(const std::string& bundleName, std::shared_ptr<engine::AssetBundle> bundle) {
    auto it = m_LoadedAssetBundles.find(bundleName);
    if (it != m_LoadedAssetBundles.end()) {
        // Registered meanwhile (two downloads of one bundle): one more user.
        ++it->second.m_ReferencedCount;
        // The entry keeps its first handle, so a second handle to the same bundle is closed here.
        if (bundle != it->second.m_AssetBundle) bundle->unload(false);
        return;
    }
    m_LoadedAssetBundles.emplace(bundleName, LoadedAssetBundle(std::move(bundle)));
}

void AssetBundleManager::recordBundleError(const std::string& bundleName, const std::string& error) {
    // The name is empty when a finished download is no longer in the reverse table; there is then
    // no bundle to blame. For a known bundle, emplace keeps the first error.
    if (bundleName.empty()) return;
    m_BundleErrors.emplace(bundleName, error);
}

// Returns null for an unknown key or one without "bid", and otherwise an operation to wait on.
// This path does not call AddCache.
std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::loadAsyncByKey(
    const std::string& assetKey, std::optional<engine::AssetKind> kind) {
    if (isAssetError(assetKey)) return nullptr;
    std::string assetName = assetKey;
    if (const Description* d = findDescription(assetKey)) {
        assetName = assetNameFor(assetKey, *d);
        if (auto hit = cached(assetName)) {
            DebugHelper::Log("Cached Reference Found: " + assetName);
            // Already finished, so it is not added to the operations that update drives.
            return std::make_shared<AssetBundleLoadAssetOperationSimulation>(hit);
        }
        auto bid = d->find("bid");
        if (bid != d->end()) return loadAssetAsync(std::string(bid->second), assetName, kind);
    }
    engine::Log::warning("Asset Not Found With Name :" + assetName);
    m_AssetErrors.push_back(assetName);
    return nullptr;
}

std::shared_ptr<AssetBundleLoadAssetOperation> AssetBundleManager::loadAssetAsync(
    const std::string& bundleName, const std::string& assetName, std::optional<engine::AssetKind> kind) {
    // Opens, counts or starts the download, or records an error. The operation is created in each
    // of these cases and learns the outcome in its Update. The reference taken stays until the
    // caller unloads the key or the bundle.
    openBundleAsync(bundleName);
    auto op = std::make_shared<AssetBundleLoadAssetOperationFull>(this, bundleName, assetName, kind);
    m_InProgressOperations.push_back(op);
    return op;
}

void AssetBundleManager::openBundleAsync(const std::string& bundleName) {
    if (m_BundleErrors.count(bundleName)) return;  // the operation finishes with the error
    auto open = m_LoadedAssetBundles.find(bundleName);
    if (open != m_LoadedAssetBundles.end()) {
        ++open->second.m_ReferencedCount;
        return;
    }
    const std::string fileName = StringToHash(bundleName);
    if (!DownloadController::isContentHashName(fileName)) {
        // An unknown bundle (or a listed name that is no content hash) can be neither
        // opened nor fetched: say so now rather than leave the caller waiting.
        DebugHelper::LogError("Failed to load assetbundle : " + bundleName + " (no valid file name listed)");
        recordBundleError(bundleName, CreateFromFileFailed);
        return;
    }
    const std::string path = m_SavingPath + fileName;
    if (engine::files::exists(path)) {
        DebugHelper::Log("Create Asset Bundle From : " + path);
        std::string error;
        auto bundle = engine::AssetBundle::loadFromFile(path, &error);
        if (!bundle) {
            DebugHelper::LogError(error + " (AssetBundle.CreateFromFile Failed. Path = " + path + ")");
            recordBundleError(bundleName, CreateFromFileFailed);
            return;
        }
        registerOpened(bundleName, std::move(bundle));
        return;
    }
    // The file name replaces the last segment of the download address: ".../bundles/list" gives
    // ".../bundles/" followed by the file name.
    const std::string address = http::uri::resolve(DownloadPath(), fileName);
    DebugHelper::Log("download url = " + address);
    auto c = client ? client : http::Client::shared();
    // The manager may be gone by the time the response arrives, so the callback holds a Ref and
    // does nothing when it gives null.
    engine::Ref<AssetBundleManager> self(this);
    auto request = c->createGet(address, [self](const std::shared_ptr<http::Request>& req,
                                                const std::shared_ptr<http::Response>& res) {
        if (auto* m = self.get()) m->onBundleDownloaded(req, res);
    });
    request->certificateCheck = DownloadController::contentCertificateCheck(certificateCheck);
    request->send();
}

// Each early exit records an error under the bundle name, since that is what ends the operations
// polling for it; a plain return would leave them pending.
void AssetBundleManager::onBundleDownloaded(const std::shared_ptr<http::Request>& request,
                                            const std::shared_ptr<http::Response>& response) {
    const std::string address = request->uri();
    const std::string fileName = request->lastSegment();
    const std::string bundleName = HashToString(fileName);
    const http::RequestState state = request->state();
    if (state != http::RequestState::Finished || !response) {
        DebugHelper::LogError("Failed to load assetbundle from HTTPRequest: " + address +
                              " with State: " + http::stateName(state));
        recordBundleError(bundleName, DownloadFailed);
        return;
    }
    if (!response->isSuccess()) {
        DebugHelper::LogError("Failed to load assetbundle from HTTPRequest: " + address + " with status " +
                              std::to_string(response->statusCode));
        recordBundleError(bundleName, DownloadFailed);
        return;
    }
    // The check precedes the write because openBundleAsync opens an existing file without
    // downloading it again; a mismatching body must not reach that folder.
    if (HashHelper::SHA1::getHashByBytes(response->data) != fileName) {
        DebugHelper::LogError("Failed to create assetbundle from HTTPRequest: " + address +
                              " (the body does not match its content hash)");
        recordBundleError(bundleName, CreateFailed);
        return;
    }
    if (!engine::files::directoryExists(m_SavingPath)) engine::files::createDirectories(m_SavingPath);
    const std::string path = m_SavingPath + fileName;
    engine::files::writeAllBytes(path, response->data);
    if (!engine::files::exists(path)) {
        DebugHelper::LogError("Failed to create file from HTTPRequest: " + address);
        recordBundleError(bundleName, CreateFailed);
        return;
    }
    std::string error;
    auto bundle = engine::AssetBundle::loadFromFile(path, &error);
    // An opened bundle without a known name could not be looked up or released later, so it is
    // closed again here.
    if (!bundle || bundleName.empty()) {
        DebugHelper::LogError("Failed to create assetbundle from HTTPRequest: " + address);
        recordBundleError(bundleName, CreateFailed);
        if (bundle) bundle->unload(false);
        return;
    }
    registerOpened(bundleName, std::move(bundle));
}

// Has three outcomes: an error, an open bundle, or null with error left untouched, which tells an
// operation to go on waiting. The pointer leads into the map and becomes invalid once the bundle's
// count reaches zero.
LoadedAssetBundle* AssetBundleManager::GetLoadedAssetBundle(const std::string& bundleName,
                                                           std::optional<std::string>& error) {
    auto e = m_BundleErrors.find(bundleName);
    if (e != m_BundleErrors.end()) {
        error = e->second;
        return nullptr;
    }
    auto it = m_LoadedAssetBundles.find(bundleName);
    if (it == m_LoadedAssetBundles.end()) return nullptr;
    return &it->second;
}

// Expects the asset key, not the object name: "#h1-atlasicon" leads to its bundle,
// "hero_icons.prefab" is not mapped and does nothing.
void AssetBundleManager::Unload(const std::string& assetKey) {
    if (isAssetError(assetKey)) return;
    const Description* d = findDescription(assetKey);
    if (!d) return;
    auto bid = d->find("bid");
    if (bid == d->end()) return;
    UnloadAssetBundle(bid->second);
}

// Closes the bundle with its last user: a count of 2 drops to 1 and it stays open, 1 drops to 0
// and the entry goes, so the next load reads the file again. Surplus calls find no entry and have
// no effect.
void AssetBundleManager::UnloadAssetBundle(const std::string& bundleName) {
    if (m_BundleErrors.count(bundleName)) return;
    auto it = m_LoadedAssetBundles.find(bundleName);
    if (it == m_LoadedAssetBundles.end()) return;
    if (--it->second.m_ReferencedCount <= 0) {
        it->second.m_AssetBundle->unload(false);  // loaded objects stay alive
        m_LoadedAssetBundles.erase(it);
    }
    // Bundles of this client have no dependencies (m_Dependencies stays empty).
}

// The caller receives a reference along with the handle and gives it back with UnloadAssetBundle.
std::shared_ptr<engine::AssetBundle> AssetBundleManager::LoadAssetBundle(const std::string& bundleName) {
    if (!openBundleSync(bundleName)) return nullptr;
    return m_LoadedAssetBundles.at(bundleName).m_AssetBundle;
}

// Without replaceCache a living entry is kept and the new object is dropped; a dead one is
// overwritten either way.
void AssetBundleManager::AddCache(const std::string& assetName, std::shared_ptr<engine::Asset> object,
                                  bool replaceCache) {
    auto it = m_cacheRef.find(assetName);
    if (it == m_cacheRef.end())
        m_cacheRef.emplace(assetName, std::move(object));
    else if (replaceCache || !alive(it->second))
        it->second = std::move(object);
}

// Takes the object name, which for an atlas sprite is the template's name and not the key.
void AssetBundleManager::RemoveCache(const std::string& assetName) { m_cacheRef.erase(assetName); }
void AssetBundleManager::ClearCache() { m_cacheRef.clear(); }

// Drives each pending operation once per call and drops those whose Update returns false. The
// index stays put after an erase because the next operation has moved into that slot; an index
// also survives the vector growing during Update, where an iterator would not.
void AssetBundleManager::update() {
    for (size_t i = 0; i < m_InProgressOperations.size();) {
        auto op = m_InProgressOperations[i];  // Update may add operations
        if (!op->Update())
            m_InProgressOperations.erase(m_InProgressOperations.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

}  // namespace QuorvelBrevint

// ---- load operations ----

AssetBundleLoadAssetOperationFull::AssetBundleLoadAssetOperationFull(QuorvelBrevint::AssetBundleManager* manager,
                                                                     std::string bundleName, std::string assetName,
                                                                     std::optional<engine::AssetKind> type)
    : m_AssetBundleName(std::move(bundleName)), m_AssetName(std::move(assetName)), m_Type(type), manager_(manager) {}

// Polls until the bundle is open or has an error, then starts the load from the bundle and returns
// false. From there on IsDone follows the request, so update no longer needs this object.
bool AssetBundleLoadAssetOperationFull::Update() {
    if (m_Request) return false;
    auto* manager = manager_.get();
    if (!manager) {
        m_DownloadingError = "AssetBundleManager destroyed";
        return false;
    }
    LoadedAssetBundle* bundle = manager->GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError);
    if (bundle) {
        engine::AssetKind kind;
        if (m_Type)
            kind = *m_Type;
        else if (!bundle->m_AssetBundle->kindOf(m_AssetName, kind))
            kind = engine::AssetKind::Template;  // not in the bundle: the load gives none
        m_Request = bundle->m_AssetBundle->loadAssetAsync(m_AssetName, kind);
        return false;
    }
    return !m_DownloadingError;  // an error ends the driving; IsDone reports it
}

bool AssetBundleLoadAssetOperationFull::IsDone() {
    if (m_Request) return m_Request->isDone();
    if (m_DownloadingError) {
        // IsDone is polled repeatedly, so the flag keeps the error to one log line.
        if (!loggedError_) {
            loggedError_ = true;
            DebugHelper::LogError(*m_DownloadingError);
        }
        return true;
    }
    return false;
}

// Null while the load is running and also after an error; IsDone tells the two apart.
std::shared_ptr<engine::Asset> AssetBundleLoadAssetOperationFull::GetAssetObject() {
    if (m_Request && m_Request->isDone()) return m_Request->asset();
    return nullptr;
}

AssetBundleLoadLevelOperation::AssetBundleLoadLevelOperation(QuorvelBrevint::AssetBundleManager* manager,
                                                             std::string bundleName, std::string levelName,
                                                             bool isAdditive)
    : m_AssetBundleName(std::move(bundleName)),
      m_LevelName(std::move(levelName)),
      m_IsAdditive(isAdditive),
      manager_(manager) {}

// Waits for the bundle like the asset operation does, but finishes as soon as it is open or has
// failed. Setting done_ keeps the error from being logged again.
bool AssetBundleLoadLevelOperation::Update() {
    if (done_) return false;
    auto* manager = manager_.get();
    if (!manager) {
        done_ = true;
        return false;
    }
    if (manager->GetLoadedAssetBundle(m_AssetBundleName, m_DownloadingError) || m_DownloadingError) {
        // Bundles hold no scenes in this client: the level load ends here.
        if (m_DownloadingError) DebugHelper::LogError(*m_DownloadingError);
        done_ = true;
        return false;
    }
    return true;
}
