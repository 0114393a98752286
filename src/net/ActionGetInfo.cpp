/*
 * Compares the content lists for database files, text archives and asset bundles with the files on
 * the device, and collects in dlFiles what has to be fetched. Each list comes from the reply or
 * else from the saved settings. parseResponse has handlingResponse do this on a worker and passes
 * the reply to the base class a frame later. Once the download is done,
 * handleResponseAfterDownload loads texts, bundles, login data and hero icons in that order.
 * forgetStoredLists is the counterpart for a failed download: it clears the versions of lists that
 * came from the device.
 */
#include "net/ActionGetInfo.h"

#include <chrono>
#include <set>

#include "foundation/ABFileNames.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DBFileNames.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/TextFileNames.h"
#include "foundation/UIAtlasManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"
#include "platform/engine/Files.h"
#include "platform/engine/Workers.h"

namespace {

using FileType = DownloadController::FileType;
using Settings = UserDefaultGManager;
constexpr auto kUser = UserDefaultGManager::FileType::UserDefault;

// A folder that does not exist yet gives an empty set. Callers strike out the names they want to
// keep and pass the rest to deleteAll.
std::set<std::string> fileNamesIn(const std::string& folder) {
    std::set<std::string> names;
    if (!engine::files::directoryExists(folder)) return names;
    for (const auto& e : engine::files::listFiles(folder)) names.insert(e.name);
    return names;
}

// Folder and name are joined as plain text, so folder has to end with a separator, and a name that
// is not a plain file name is skipped.
void deleteAll(const std::string& folder, const std::set<std::string>& names, const std::string& message) {
    for (const auto& name : names) {
        if (!engine::files::isPlainFileName(name)) continue;
        DebugHelper::LogWarning(message + name);
        engine::files::remove(folder + name);
    }
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string storedText(const std::string& key) { return Settings::GetInstance()->Load<std::string>(key, kUser, ""); }

// Refuses duplicates instead of keeping the first or last: a second entry with the same key
// throws, which ends the list handling in handlingResponse.
template <typename M>
void addUnique(M& map, const std::string& key, const typename M::mapped_type& value) {
    if (!map.emplace(key, value).second)
        throw ArgumentException("An item with the same key has already been added. Key: " + key);
}

int64_t millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

ActionGetInfo::ActionGetInfo() {
    // The database manager opens its files in the content download's folder.
    DatabaseGManager::setSavingPathSource([] {
        // Set up at each call, since the path may be asked for before a reply has been handled.
        DownloadController::setupStaticParams();
        return DownloadController::savingPath_db();
    });
}

void ActionGetInfo::setParams(const Value& requestParams) {
    setActionParams(Value{{"i", JsonWriter::Serialize(requestParams)}});
}

void ActionGetInfo::send() {
    DebugHelper::Log("ActionGetInfo postRequest");
    _actionName = ActionName::ACTION_GETINFO;
    postRequest(true);
}

void ActionGetInfo::handleUserLoginData(Value& reply) {
    if (!reply.is_object() || !reply.contains("i")) {
        DebugHelper::LogError("ActionGetInfo: the reply has no login data");
        return;
    }
    ResponseParserHelper::handleLoginUserData(reply["i"]);
}

void ActionGetInfo::parseResponse(Value& reply) {
    // The work outlives this call, so it runs on a copy owned jointly by the routine and the login
    // task, not on the caller's reference.
    auto shared = std::make_shared<Value>(reply);
    // Login data is only put aside here; afterDownloadRoutine applies it once texts and bundles
    // are ready.
    handleUserLoginDataTask = [shared] { handleUserLoginData(*shared); };
    // Requires that the action is owned by a shared_ptr. The pointer keeps it alive until the
    // routine ends.
    auto self = std::static_pointer_cast<ActionGetInfo>(shared_from_this());
    if (auto* layer = layerToCall.get()) {
        layer->startRoutine(replyRoutine(self, shared));
    } else {
        DebugHelper::LogError("ActionGetInfo: no layer to run the reply on; handled in place");
        handlingResponse(*shared);
        finishReply(*shared);
    }
}

// Takes the action and the reply as shared pointers by value, so the coroutine frame holds them
// across the suspension.
engine::Routine ActionGetInfo::replyRoutine(std::shared_ptr<ActionGetInfo> self, std::shared_ptr<Value> reply) {
    engine::Workers::runOnWorkerAndWait([self, reply] { self->handlingResponse(*reply); });
    co_await engine::NextFrame{};
    self->finishReply(*reply);
}

void ActionGetInfo::finishReply(Value& reply) { ActionBase::parseResponse(reply); }

// --- the lists ---

std::optional<Value> ActionGetInfo::takeList(const Value& i, const std::string& replyKey, const std::string& settingKey,
                                             std::string& jsonField) {
    // An empty result tells the caller to leave this kind of content as it is. A list from the
    // reply is saved at once: after a reply with "dh", a later one without it reads the same list
    // back from "data_db_hash_list".
    Value list;
    if (i.contains(replyKey)) {
        DebugHelper::Log("Use data from server");
        list = i[replyKey];
        jsonField = JsonWriter::Serialize(list);
        Settings::GetInstance()->Save(jsonField, settingKey, kUser);
    } else {
        DebugHelper::Log("Use data from userDefault");
        std::string text = Settings::GetInstance()->Load<std::string>(settingKey, kUser, "{}");
        auto parsed = DataModelBase::parseJson(text);
        if (!parsed) {
            // Empty text is what openList saves for an unusable list, so it is not worth an error;
            // a list never saved loads as "{}" and ends as empty below.
            if (!text.empty()) DebugHelper::LogError("The saved list " + settingKey + " is no JSON; it is not used");
            return std::nullopt;
        }
        list = std::move(*parsed);
        // Remembers which lists came from the device; forgetStoredLists acts only on these.
        if (!list.is_null() && !list.empty()) listsFromDevice_.insert(settingKey);
    }
    if (list.is_null() || list.empty()) return std::nullopt;
    if (!list.is_object()) throw InvalidCastException("The content list " + replyKey + " is not an object.");
    return list;
}

// A list is usable only with both an address and at least one file. Otherwise the saved list and
// its versions are blanked and error is set, which keeps handlingResponse from saving versions. On
// success files points into list, so the caller has to keep that list alive while it reads the
// entries.
bool ActionGetInfo::openList(const Value& list, const std::string& settingKey, const std::vector<std::string>& versionKeys,
                             std::string& jsonField, const std::string& emptyMessage, const std::string& errorText,
                             std::string& url, const Value*& files) {
    url = DictReader::hasValue(list, "url") ? DictReader::text(list, "url") : "";
    files = list.contains("list") ? &list["list"] : nullptr;
    if (!url.empty() && files && files->is_array() && !files->empty()) return true;
    DebugHelper::Log(emptyMessage);
    auto* settings = Settings::GetInstance();
    for (const auto& key : versionKeys) settings->Save(std::string(), key, kUser);
    settings->Save(std::string(), settingKey, kUser);
    jsonField.clear();
    error = errorText;
    return false;
}

// The hash serves as the file's name on disk, hence the check. A rejected entry is skipped while
// the others go on, but error stays set, so no version is saved for this reply.
bool ActionGetInfo::acceptHash(const std::string& hash, const std::string& kind) {
    if (DownloadController::isContentHashName(hash)) return true;
    error = "Invalid file name in the " + kind;
    DebugHelper::LogError(error + ": the entry is skipped");
    return false;
}

void ActionGetInfo::handleDataDb(const Value& i) {
    DebugHelper::Log("static data db list");
    auto list = takeList(i, "dh", "data_db_hash_list", data_db_hash_json);
    if (!list) return;
    std::string url;
    const Value* files = nullptr;
    if (!openList(*list, "data_db_hash_list", {"data_ver"}, data_db_hash_json,
                  "Empty static data, remove record to update next time", "Empty static data list", url, files))
        return;
    const std::string& folder = DownloadController::savingPath_db();
    // Starts as all files in the folder; listed files that pass the check are struck out and the
    // rest is deleted. With a and b on disk and b and c listed, b is kept, c is queued and a is
    // deleted.
    auto present = fileNamesIn(folder);
    std::map<std::string, std::string> names;
    bool verify = (verifyFlag & VERIFY_DB) != 0;
    for (const auto& e : *files) {
        std::string tableName = DictReader::text(e, "table_name");
        std::string hash = DictReader::text(e, "hash");
        int64_t size = DictReader::toInt64(e, "size");
        if (!acceptHash(hash, "static data db list")) continue;
        addUnique(names, tableName, hash);
        addUnique(staticDataFileList_, hash, size);
        DLFile file(url, hash, size, tableName, FileType::DBFile);
        // The order matters: erase runs only for a file that passed the check. One that failed
        // stays in present, so it is deleted as well as queued.
        if (DownloadController::checkFilesExistsAndVerify(file, verify) && present.erase(hash)) continue;
        dlFiles.push_back(std::move(file));
    }
    // A tutorial list may name only part of the content, so files missing from it are not treated
    // as outdated.
    if (!tutorialAssetsOnly) deleteAll(folder, present, "Delete Db File : ");
    auto dbNames = std::make_shared<DBFileNames>();
    // names is moved from here on. InfoController and the database manager share the one resulting
    // object.
    dbNames->tableNameToHash = std::move(names);
    InfoController::GetInstance()->setInstanceInfo(dbNames);
    DatabaseGManager::GetInstance()->SetDBFileNames(dbNames);
}

void ActionGetInfo::handleTexts(const Value& i, const Value& ver) {
    DebugHelper::Log("static text list");
    auto list = takeList(i, "th", "text_zip_hash_list", text_zip_hash_json);
    if (!list) return;
    std::string url;
    const Value* files = nullptr;
    if (!openList(*list, "text_zip_hash_list", {"text_ver"}, text_zip_hash_json,
                  "Empty text data, remove record to update next time", "Empty text data list", url, files))
        return;
    std::string lang = Settings::GetInstance()->Load<std::string>("language", UserDefaultGManager::FileType::GlobalDefault, "");
    std::string storedVer = storedText("text_ver");
    // No stored version counts as outdated. Only then is the folder listed and cleaned; with a
    // matching version the loop just queues a file of the current language that fails its check.
    bool stale = storedVer.empty() || storedVer != DictReader::text(ver, "text");
    const std::string& folder = DownloadController::savingPath_zip();
    std::set<std::string> present;
    if (stale) present = fileNamesIn(folder);
    std::map<std::string, std::string> names;
    bool verify = (verifyFlag & VERIFY_TEXT) != 0;
    for (const auto& e : *files) {
        std::string language = DictReader::text(e, "language");
        std::string hash = DictReader::text(e, "hash");
        int64_t size = DictReader::toInt64(e, "size");
        if (!acceptHash(hash, "static text list")) continue;
        addUnique(names, language, hash);
        // Other languages are recorded in names but neither checked nor queued. As they are not
        // struck from present, a cleanup removes their archives.
        if (language != lang) continue;
        staticZipDataFileList_.emplace(hash, size);
        DLFile file(url, hash, size, language, FileType::ZIP);
        bool good = DownloadController::checkFilesExistsAndVerify(file, verify);
        if (stale) {
            if (good && present.erase(hash)) continue;
            dlFiles.push_back(std::move(file));
        } else if (!good) {
            dlFiles.push_back(std::move(file));
        }
    }
    if (stale && !tutorialAssetsOnly) deleteAll(folder, present, "Delete Text File : ");
    auto textNames = std::make_shared<TextFileNames>();
    textNames->textNameToHash = std::move(names);
    InfoController::GetInstance()->setInstanceInfo(textNames);
}

void ActionGetInfo::handleBundles(const Value& i, const Value& ver) {
    DebugHelper::Log("asset bundle list");
    auto list = takeList(i, "ah", "asset_bundle_hash_list", asset_bundle_hash_json);
    if (!list) return;
    std::string url;
    const Value* files = nullptr;
    if (!openList(*list, "asset_bundle_hash_list", {"asset_ver", "sound_ver"}, asset_bundle_hash_json,
                  "Empty bundle data, remove record to update next time", "Empty asset bundle list", url, files))
        return;
    std::string storedSoundVer = storedText("sound_ver");
    // Sounds have a version of their own, apart from the other bundles, and it decides whether
    // their old files are cleaned up.
    bool soundStale = storedSoundVer.empty() || storedSoundVer != DictReader::text(ver, "sound");
    QuorvelBrevint::AssetBundleManager::setDownloadPath(url);
    const std::string& folder = DownloadController::savingPath_assetBundle();
    auto present = fileNamesIn(folder);
    std::set<std::string> soundPresent;
    std::vector<DLFile> sounds;
    auto names = std::make_shared<std::map<std::string, std::string>>();
    bool verify = (verifyFlag & VERIFY_ASSETBUNDLE) != 0;
    // Portrait bundles are not queued by this test unless only tutorial assets are wanted. One
    // already on disk that passes its check is still kept.
    auto downloadable = [this](const DLFile& f) { return !contains(f.name, "portrait") || tutorialAssetsOnly; };
    for (const auto& e : *files) {
        std::string name = DictReader::text(e, "bid");
        std::string hash = DictReader::text(e, "hash");
        int64_t size = DictReader::toInt64(e, "size");
        if (!acceptHash(hash, "asset bundle list")) continue;
        addUnique(*names, name, hash);
        if (!contains(name, "portrait")) addUnique(assetDataFileList_, hash, size);
        DLFile file(url, hash, size, name, FileType::Asset_Bundle);
        // Either mark may stand anywhere in the name. Sounds are set aside and checked in the
        // second loop, after present has been sorted.
        if (!contains(name, "sfx_") && !contains(name, "bgm_")) {
            if (DownloadController::checkFilesExistsAndVerify(file, verify) && present.erase(hash)) continue;
            if (downloadable(file)) dlFiles.push_back(std::move(file));
        } else {
            // Moving the hash out of present spares listed sounds from the first deletion. Those
            // left in soundPresent go only when the sound version is outdated; sounds not listed
            // at all go with the other unlisted files.
            if (present.erase(hash)) soundPresent.insert(hash);
            sounds.push_back(std::move(file));
        }
    }
    for (auto& file : sounds) {
        bool good = DownloadController::checkFilesExistsAndVerify(file, verify);
        if (soundStale) {
            if (good && soundPresent.erase(file.filename)) continue;
            if (downloadable(file)) dlFiles.push_back(std::move(file));
        } else if (!good) {
            dlFiles.push_back(std::move(file));
        }
    }
    if (!tutorialAssetsOnly) deleteAll(folder, present, "Delete Asset File : ");
    if (soundStale && !tutorialAssetsOnly) deleteAll(folder, soundPresent, "Delete Sound File : ");
    auto abNames = std::make_shared<ABFileNames>();
    abNames->bundleNameToHash = names;
    InfoController::GetInstance()->setInstanceInfo(abNames);
}

// Reports failure through error and the log, not by throwing, as it may run on a worker. An empty
// error afterwards means that each list was usable or absent.
void ActionGetInfo::handlingResponse(const Value& reply) {
    error.clear();
    try {
        const Value& ver = DictReader::require(reply, "ver");
        const Value& i = DictReader::require(reply, "i");
        if (!i.is_object()) throw InvalidCastException("The reply's \"i\" is not an object.");
        if (DictReader::hasValue(reply, "ts")) DateTimeHelper::setLocalServerTimeDiff(DictReader::toInt64(reply, "ts"));
        // Has to come before the three handlers, which read the saving folders.
        DownloadController::setupStaticParams();
        handleDataDb(i);
        handleTexts(i, ver);
        handleBundles(i, ver);
        for (const auto& f : dlFiles)
            DebugHelper::LogWarning(StringFormat::format("Download File : {0}, hashName: {1}, size: {2}", f.name, f.filename,
                                                         f.filesize));
        // One unusable list or rejected entry holds back all four versions, including those of
        // lists that were fine. The versions are saved when the lists have been read, while the
        // files in dlFiles are still only queued.
        if (error.empty()) {
            auto* settings = Settings::GetInstance();
            settings->Save(DictReader::text(ver, "data"), "data_ver", kUser);
            settings->Save(DictReader::text(ver, "text"), "text_ver", kUser);
            // A list asked for the tutorial's part may hold only that part: the bundles count
            // as incomplete until a whole list has been downloaded, whenever the app stops.
            settings->Save(tutorialAssetsOnly ? std::string() : DictReader::text(ver, "asset"), "asset_ver", kUser);
            settings->Save(DictReader::text(ver, "sound"), "sound_ver", kUser);
        } else {
            DebugHelper::LogError(error);
        }
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("ActionGetInfo: the content lists could not be read: ") + e.what());
        error = e.what();
    }
}

// Blanks the version of each list that was read from the device and leaves the list itself saved.
// If only the text list came from there, "text_ver" is emptied, the other versions stay and the
// result is true; if none did, nothing changes and it is false.
bool ActionGetInfo::forgetStoredLists() {
    static const std::pair<const char*, const char*> kVersionOfList[] = {
        {"data_db_hash_list", "data_ver"}, {"text_zip_hash_list", "text_ver"}, {"asset_bundle_hash_list", "asset_ver"}};
    bool forgot = false;
    for (const auto& [list, version] : kVersionOfList) {
        if (!listsFromDevice_.count(list)) continue;
        Settings::GetInstance()->Save(std::string(), version, kUser);
        DebugHelper::LogWarning(std::string("The download from the stored ") + list + " failed; the next request asks for it again");
        forgot = true;
    }
    return forgot;
}

// --- after the download ---

engine::Routine ActionGetInfo::handleResponseAfterDownload(bool handleUserLoginData) {
    return afterDownloadRoutine(std::static_pointer_cast<ActionGetInfo>(shared_from_this()), handleUserLoginData);
}

// Static with a shared pointer by value, so the action stays alive across the frame breaks between
// the steps.
engine::Routine ActionGetInfo::afterDownloadRoutine(std::shared_ptr<ActionGetInfo> self, bool handleUserLoginData) {
    auto start = std::chrono::steady_clock::now();
    std::string language =
        Settings::GetInstance()->Load<std::string>("language", UserDefaultGManager::FileType::GlobalDefault, "");
    DebugHelper::Log("update Localization with language : " + language);
    // The shared optional carries the worker's result back here. If it comes back empty, the
    // current localization is left alone.
    auto texts = std::make_shared<std::optional<LocalizationHelper::DataDict>>();
    engine::Workers::runOnWorkerAndWait([texts, language] { *texts = LocalizationHelper::getDataDictByZipNameAsync(language); });
    if (*texts) LocalizationHelper::updateLocalizationByDataDict(**texts);
    DebugHelper::Log("Localization updated in " + std::to_string(millisSince(start)) + " ms");
    co_await engine::NextFrame{};

    start = std::chrono::steady_clock::now();
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    engine::Workers::runOnWorkerAndWait([bundles] { bundles->Initialize(); });
    DebugHelper::Log("Asset bundle manager initialized in " + std::to_string(millisSince(start)) + " ms");
    co_await engine::NextFrame{};

    // Runs only if the caller wants it and parseResponse has stored a task. The task is not
    // cleared, so a second run with the flag set applies the data again.
    if (handleUserLoginData && self->handleUserLoginDataTask) {
        start = std::chrono::steady_clock::now();
        auto task = self->handleUserLoginDataTask;
        engine::Workers::runOnWorkerAndWait(task);
        DebugHelper::Log("Login data applied in " + std::to_string(millisSince(start)) + " ms");
    }

    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // Without local settings there are no heroes to preload for, and the routine ends here.
    if (!settings) co_return;
    start = std::chrono::steady_clock::now();
    std::vector<std::string> icons;
    if (settings->heroDataList)
        for (const auto& hero : *settings->heroDataList)
            if (hero) icons.push_back("#" + hero->asset_key + "-atlasicon");
    QuorvelBrevint::UIAtlasManager::GetInstance()->Preload(icons);
    DebugHelper::Log("Hero icons preloaded in " + std::to_string(millisSince(start)) + " ms");
    co_await engine::NextFrame{};
}
