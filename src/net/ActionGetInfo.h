#pragma once
// The general information request ("i" only). At start-up, in the download scene and in
// the title menu's restore it carries the content lists: from the reply it builds, on a
// worker while the main thread waits, the list of files to download (missing or damaged),
// the name tables of database files, text archives and bundles, and the size lists; it
// deletes content files that no list names any more and saves the lists and versions.
// After the sender's download, handleResponseAfterDownload installs the texts, prepares
// the bundle manager, applies the reply's player state and preloads the hero icons.
//
// Content file names come from the server: an entry whose "hash" is not 40 lower-case hex
// digits is refused (error set, entry skipped) and never joined to a folder.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/DownloadController.h"
#include "net/ActionBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class ActionGetInfo : public ActionBase {
public:
    static constexpr int32_t VERIFY_DB = 1;
    static constexpr int32_t VERIFY_TEXT = 2;
    static constexpr int32_t VERIFY_ASSETBUNDLE = 4;
    static constexpr int32_t VERIFY_ALL = 7;

    ActionGetInfo();

    std::vector<DLFile> dlFiles;
    int32_t verifyFlag = 0;
    engine::Ref<engine::Behaviour> layerToCall;
    std::function<void()> handleUserLoginDataTask;
    bool tutorialAssetsOnly = false;
    std::string error;
    std::string data_db_hash_json, text_zip_hash_json, asset_bundle_hash_json;

    const std::map<std::string, int64_t>& staticDataFileList() const { return staticDataFileList_; }
    const std::map<std::string, int64_t>& staticZipDataFileList() const { return staticZipDataFileList_; }
    const std::map<std::string, int64_t>& assetDataFileList() const { return assetDataFileList_; }

    // "i" = the JSON text of the block map.
    void setParams(const Value& requestParams);
    void send();
    void parseResponse(Value& reply) override;

    // Builds the lists from the reply (runs on a worker while the main thread waits).
    void handlingResponse(const Value& reply);
    // The login pass over the reply's "i".
    static void handleUserLoginData(Value& reply);
    // The steps after the download, run by the sender on its own component.
    engine::Routine handleResponseAfterDownload(bool handleUserLoginData);

    // The lists the reply did not carry, read from the device's stored copy instead
    // (their setting keys).
    const std::set<std::string>& listsFromDevice() const { return listsFromDevice_; }
    // After a failed download: a stored list names the address it was served from, which
    // may have moved since. Empties the stored version of each list this request read from
    // the device, so the next request asks the server for it again. False when every list
    // came from the server (nothing to ask again).
    bool forgetStoredLists();

private:
    static engine::Routine replyRoutine(std::shared_ptr<ActionGetInfo> self, std::shared_ptr<Value> reply);
    static engine::Routine afterDownloadRoutine(std::shared_ptr<ActionGetInfo> self, bool handleUserLoginData);
    void finishReply(Value& reply);

    // Reads the kind's list from the reply (saving it) or from the settings; none when
    // there is none or it has no entries.
    std::optional<Value> takeList(const Value& i, const std::string& replyKey, const std::string& settingKey,
                                  std::string& jsonField);
    // The kind's base address and entries, or none after the empty-list handling.
    bool openList(const Value& list, const std::string& settingKey, const std::vector<std::string>& versionKeys,
                  std::string& jsonField, const std::string& emptyMessage, const std::string& errorText,
                  std::string& url, const Value*& files);
    bool acceptHash(const std::string& hash, const std::string& kind);
    void handleDataDb(const Value& i);
    void handleTexts(const Value& i, const Value& ver);
    void handleBundles(const Value& i, const Value& ver);

    std::map<std::string, int64_t> staticDataFileList_;
    std::map<std::string, int64_t> staticZipDataFileList_;
    std::map<std::string, int64_t> assetDataFileList_;
    std::set<std::string> listsFromDevice_;
};
