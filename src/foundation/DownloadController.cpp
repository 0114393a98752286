/*
 * Fetches content files named by their hash, checks them and stores them in per-device folders.
 * downloadFilesBatch fills the waiting queue, and queueStep moves addresses from it into flight.
 * Each completion comes back through onRequestFinished, which installs the file or puts its
 * address back in the queue, then calls queueStep again. queueStep is also where a batch ends and
 * its callback is told, after the lists have been emptied. The static half works without a
 * controller and shares one set of folder paths, computed on first use.
 */
#include "foundation/DownloadController.h"

#include <algorithm>
#include <cmath>

#include "foundation/DebugHelper.h"
#include "foundation/HashHelper.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/http/Uri.h"
#include "platform/services/DiskInfo.h"

namespace {

struct Folders {
    bool ready = false;
    std::string deviceId, assetBundle, db, zip;
};

// The paths live until an engine reset, whose hook blanks them and clears ready, so the next read
// computes them again. The hooked flag keeps the hook from being registered more than once.
Folders& folders() {
    static Folders f;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Engine::addResetHook([] { folders() = Folders{}; });
    }
    return f;
}

const Folders& readyFolders() {
    if (!folders().ready) DownloadController::setupStaticParams();
    return folders();
}

// The folder name is a hash of the device id and the word, so each kind of file gets its own
// folder. Changing a word, or getting another device id, points to a different folder, and files
// stored earlier are no longer found.
std::string folderFor(const std::string& id, const char* word) {
    return engine::Device::persistentDataPath() + "/" + HashHelper::SHA1::getHashByString(id + word) + "/";
}

}  // namespace

const char* DownloadController::fileTypeName(FileType type) {
    switch (type) {
        case FileType::DBFile: return "DBFile";
        case FileType::Asset_Bundle: return "Asset_Bundle";
        case FileType::ZIP: return "ZIP";
    }
    return "Unknown";
}

void DownloadController::setupStaticParams() {
    // Uses folders() and not readyFolders(), which would call back into this function while ready
    // is still false.
    Folders& f = folders();
    f.deviceId = engine::Device::deviceUniqueIdentifier();
    f.assetBundle = folderFor(f.deviceId, "pelkarinassetbundle");
    f.db = folderFor(f.deviceId, "pelkarindb");
    f.zip = folderFor(f.deviceId, "pelkarinzip");
    f.ready = true;
}

const std::string& DownloadController::savingPath_assetBundle() { return readyFolders().assetBundle; }
const std::string& DownloadController::savingPath_db() { return readyFolders().db; }
const std::string& DownloadController::savingPath_zip() { return readyFolders().zip; }
const std::string& DownloadController::deviceId() { return readyFolders().deviceId; }

const std::string& DownloadController::savingPath(FileType type) {
    switch (type) {
        case FileType::Asset_Bundle: return savingPath_assetBundle();
        case FileType::ZIP: return savingPath_zip();
        // Database files leave the switch and share the last return with any value outside the
        // enum.
        case FileType::DBFile: break;
    }
    return savingPath_db();
}

// This check keeps server-supplied names from becoming paths: separators, dots and upper-case
// letters all fail it. The hash comparisons elsewhere are exact string matches, so the lower-case
// rule matters there too.
bool DownloadController::isContentHashName(const std::string& name) {
    return name.size() == 40 &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

http::CertificateCheck DownloadController::contentCertificateCheck(const http::CertificateCheck& given) {
    // Works on a copy: the caller's other settings are carried over, and only an empty CA file is
    // filled in.
    http::CertificateCheck check = given;
    if (!check.caFile.empty()) return check;
    check.caFile = engine::Settings::get("DOWNLOAD_CA_FILE", "");
    if (!check.caFile.empty() && !engine::files::exists(check.caFile)) {
        static std::string reported;  // said once per file, not once per download
        if (reported != check.caFile) {
            reported = check.caFile;
            DebugHelper::LogError("DOWNLOAD_CA_FILE names no readable file (" + check.caFile +
                                  "); content downloads will fail their certificate check");
        }
    }
    return check;
}

// A null client falls back to the shared one, so client_ is set from one of the two.
DownloadController::DownloadController(std::shared_ptr<http::Client> client)
    : client_(client ? std::move(client) : http::Client::shared()) {}

DownloadController::~DownloadController() {
    for (auto& r : processingRequest) r->abort();
}

bool DownloadController::checkFilesExistsAndVerify(FileType fileType, const std::string& fileName, bool verify) {
    if (!isContentHashName(fileName)) {
        DebugHelper::LogError("Refusing content file name that is not a content hash: \"" + fileName + "\"");
        return false;
    }
    std::string path = savingPath(fileType) + fileName;
    if (!engine::files::exists(path)) return false;
    // Without verify, presence alone counts, so a damaged file still passes. With verify the whole
    // file is hashed again, which costs a full read.
    if (!verify) return true;
    try {
        return HashHelper::SHA1::getHashByFilePath(path) == fileName;
    } catch (const std::exception& e) {
        DebugHelper::LogError("Could not read content file " + fileName + ": " + e.what());
        // A file that cannot be read is reported like one that is absent or damaged.
        return false;
    }
}

bool DownloadController::checkFilesExistsAndVerify(const DLFile& file, bool verify) {
    return checkFilesExistsAndVerify(file.type, file.filename, verify);
}

bool DownloadController::checkEnoughSpace(const std::vector<DLFile>& dlFiles, int64_t& freeSizeMB, int64_t& totalSizeMB) {
    constexpr uint64_t kMB = 1024 * 1024;
    uint64_t needed = 0;
    // Sizes of zero or below add nothing; a negative one cast to unsigned would otherwise become a
    // huge need.
    for (const auto& f : dlFiles)
        if (f.filesize > 0) needed += static_cast<uint64_t>(f.filesize);
    // The three download folders share the persistent-data folder's file system, which
    // exists before any of them is made.
    const std::string folder = engine::Device::persistentDataPath();
    auto space = services::DiskInfo::get().space(folder);
    // Unknown space does not block the download. Zero in both sizes together with a true result
    // therefore means "not known", not a full disk.
    if (!space) {
        freeSizeMB = 0;
        totalSizeMB = 0;
        engine::Log::warning("checkEnoughSpace: the free space of " + folder + " is unknown; going on with the download");
        return true;
    }
    // What this process may still write counts as free.
    freeSizeMB = static_cast<int64_t>(space->availableBytes / kMB);
    totalSizeMB = static_cast<int64_t>(space->totalBytes / kMB);
    // Compared in bytes, since the MB figures are rounded down: 1,572,864 free bytes are reported
    // as 1 MB, yet a need of 1,500,000 bytes still fits.
    bool enough = space->availableBytes >= needed;
    if (!enough)
        DebugHelper::Log("checkEnoughSpace: " + std::to_string(needed) + " bytes to download, " +
                         std::to_string(space->availableBytes) + " free");
    return enough;
}

// Compares names and sizes only and reads no content, so it is cheaper than verifying but cannot
// see a changed file of the same length. The loop goes on after the first mismatch so that each
// one is logged. Files in the folder that are not listed do not make it incomplete.
bool DownloadController::checkFilesCompletion(FileType fileType, const std::map<std::string, int64_t>& fileList) {
    const std::string& folder = savingPath(fileType);
    std::map<std::string, uint64_t> present;
    for (auto& e : engine::files::listFiles(folder)) present[e.name] = e.size;
    int64_t listedSize = 0;
    uint64_t foundSize = 0;
    const char* kind = fileTypeName(fileType);
    bool complete = true;
    for (auto& [name, size] : fileList) {
        listedSize += size;
        auto it = present.find(name);
        if (it == present.end()) {
            engine::Log::warning(std::string("Missing ") + kind + " file " + name);
            complete = false;
            continue;
        }
        foundSize += it->second;
        // A negative listed size never matches; testing it first keeps the unsigned cast
        // meaningful.
        if (size < 0 || it->second != static_cast<uint64_t>(size)) {
            engine::Log::warning(std::string("Size of ") + kind + " file " + name + " is " +
                                    std::to_string(it->second) + ", listed " + std::to_string(size));
            complete = false;
        }
    }
    DebugHelper::Log(std::string("Compare Count of ") + kind + ": " + std::to_string(fileList.size()) + " / " +
                     std::to_string(present.size()));
    // For the log only: the listed total is rounded down to hundreds, so 12,345 prints as 12300,
    // while the found total is exact.
    DebugHelper::Log(std::string("Compare Size of ") + kind + ": " + std::to_string(listedSize / 100 * 100) + " / " +
                     std::to_string(foundSize));
    return complete;
}

void DownloadController::downloadFilesBatch(const std::vector<DLFile>& dlFiles,
                                            std::shared_ptr<DownloadControllerCallBack> callback) {
    if (!allRequest.empty() && succeedRequest.size() != allRequest.size())
        DebugHelper::LogError("Don't start another batch before previous batch finished!!!");
    if (!callback) DebugHelper::LogError("callback cannot be null!");
    _callback = std::move(callback);
    for (auto& file : dlFiles) {
        std::string address = file.getUrl();
        DebugHelper::Log("download url = " + address);
        // Both names are tested because install takes the file name from the last segment of the
        // address, not from filename.
        if (!isContentHashName(file.filename) || !isContentHashName(http::uri::lastSegment(address))) {
            DebugHelper::LogError("Refusing to download \"" + file.name + "\": its file name is not a content hash: \"" +
                                  file.filename + "\"");
            // The loop carries on, but the flag makes queueStep fail the whole batch before it
            // sends any of these files.
            refused_ = true;
            continue;
        }
        // An address repeated in the list is queued once. Counting it twice in allRequest would
        // leave the total out of step with the files fetched.
        if (std::find(succeedRequest.begin(), succeedRequest.end(), address) != succeedRequest.end() ||
            std::find(waitingRequest.begin(), waitingRequest.end(), address) != waitingRequest.end())
            continue;
        requestTypeDict[address] = file.type;
        requestSizeDict[address] = file.filesize;
        waitingRequest.push_back(address);
        allRequest.push_back(address);
    }
    // Also needed when nothing was queued: an empty list reports success from inside this call,
    // before downloadFilesBatch returns.
    queueStep();
}

float DownloadController::progressOfProcessingBundles() const {
    // An ended (emptied) batch reads as complete rather than 0/0.
    if (allRequest.empty()) return 1.0f;
    // Counts files, not bytes: three of four finished gives 0.75, however large the last one is.
    return static_cast<float>(succeedRequest.size()) / static_cast<float>(allRequest.size());
}

// Also true before the first batch and after a batch has ended, when both lists are empty.
bool DownloadController::IsDone() const { return succeedRequest.size() == allRequest.size(); }

// Ends the batch without telling the callback; queueStep does that itself after calling this.
void DownloadController::stopAllDownloadingAssetBundles() {
    waitingRequest.clear();
    // The requests are taken out of the list before they are aborted, so a completion raised by
    // abort() is not found in processingRequest and is ignored. Otherwise it would count a failure
    // and queue the address again.
    auto inFlight = std::move(processingRequest);
    processingRequest.clear();
    for (auto& r : inFlight) r->abort();
    succeedRequest.clear();
    failedRequest.clear();
    allRequest.clear();
    requestTypeDict.clear();
    requestSizeDict.clear();
}

void DownloadController::onprogress(const std::shared_ptr<http::Request>&, int64_t, int64_t) {}

// Decides what the batch does next: fail, succeed, or start more transfers. It runs once when
// files are added and again after each completion. The lists are emptied before the callback is
// called, so the callback can start a new batch at once, and the local copy keeps the callback
// object alive if that replaces _callback.
void DownloadController::queueStep() {
    // Must come before the success test: a batch whose names were all refused has 0 of 0 files
    // done and would otherwise report success.
    if (refused_) {
        refused_ = false;
        stopAllDownloadingAssetBundles();
        if (auto cb = _callback) cb->downloadFail();
        return;
    }
    if (succeedRequest.size() == allRequest.size()) {
        stopAllDownloadingAssetBundles();
        if (auto cb = _callback) cb->downloadSuccess();
        return;
    }
    for (auto& [path, count] : failedRequest) {
        // Counts start at 0 on the first failure, so with a limit of 2 the batch ends when a count
        // reaches 3, on that file's fourth failed attempt. One such file fails the whole batch.
        if (count > errorRetryLimit) {
            // This clears the map being looped over, so the function has to return without
            // touching path or count again.
            stopAllDownloadingAssetBundles();
            if (auto cb = _callback) cb->downloadFail();
            return;
        }
    }
    while (static_cast<int>(processingRequest.size()) < downloadThreadLimit && !waitingRequest.empty()) {
        std::string address = waitingRequest.front();
        // The callbacks hold a weak reference to alive_, which expires with the controller, and
        // test it before using this. A strong one would never expire and would defeat the test.
        std::weak_ptr<int> alive = alive_;
        auto request = client_->createGet(address, [this, alive](const std::shared_ptr<http::Request>& r,
                                                                 const std::shared_ptr<http::Response>& resp) {
            if (alive.expired()) return;
            onRequestFinished(r, resp);
        });
        request->keepAlive = true;
        request->disableCache = true;
        request->certificateCheck = contentCertificateCheck(certificateCheck);
        // The list names each file's size, so a longer body is no file of the list.
        if (auto size = requestSizeDict.find(address); size != requestSizeDict.end() && size->second >= 0)
            request->maxBodyBytes = size->second;
        request->onProgress = [this, alive](const std::shared_ptr<http::Request>& r, int64_t done, int64_t length) {
            if (!alive.expired()) onprogress(r, done, length);
        };
        // The address leaves the queue and the request joins processingRequest before it is sent,
        // because onRequestFinished ignores a request it cannot find there.
        waitingRequest.pop_front();
        processingRequest.push_back(request);
        request->send();
    }
}

void DownloadController::countFailure(const std::string& address) {
    // Failures are counted by the path of the address, whereas the queue and the type and size
    // maps use the full address.
    std::string key = http::uri::path(address);
    auto it = failedRequest.find(key);
    if (it == failedRequest.end()) {
        failedRequest[key] = 0;
    } else {
        ++it->second;
    }
    // Goes to the front, so the file is tried again before those still waiting. allRequest is left
    // alone, as the address is already counted there.
    waitingRequest.push_front(address);
}

// Checks name, type and content in that order before anything touches the disk. A false result
// makes the caller count a failed attempt, so a corrupt body is fetched again.
bool DownloadController::install(const std::string& address, const std::shared_ptr<http::Response>& response) {
    std::string fileName = http::uri::lastSegment(address);
    auto type = requestTypeDict.find(address);
    if (!isContentHashName(fileName) || type == requestTypeDict.end()) {
        DebugHelper::LogError("Refusing downloaded file with a name that is not a content hash: \"" + fileName + "\"");
        return false;
    }
    std::string hash = HashHelper::SHA1::getHashByBytes(response->data);
    if (hash != fileName) {
        DebugHelper::LogError("Downloaded file " + fileName + " does not match its hash (got " + hash + "); not installed");
        return false;
    }
    const std::string& folder = savingPath(type->second);
    DebugHelper::Log("file downloaded in:" + folder);
    std::string error;
    if (!engine::files::createDirectories(folder) ||
        !engine::files::writeAllBytes(folder + fileName, response->data, &error)) {
        DebugHelper::LogError("Could not write downloaded file " + fileName + ": " + error);
        return false;
    }
    return true;
}

void DownloadController::onRequestFinished(const std::shared_ptr<http::Request>& request,
                                           const std::shared_ptr<http::Response>& response) {
    auto it = std::find(processingRequest.begin(), processingRequest.end(), request);
    // Returning here also skips queueStep, so a late completion cannot move a newer batch forward.
    if (it == processingRequest.end()) return;  // ended by a stop: not part of any batch now
    processingRequest.erase(it);
    const std::string& address = request->uri();
    // All three are needed: a request can finish with an error status, and the response may be
    // null.
    bool ok = request->state() == http::RequestState::Finished && response && response->isSuccess();
    if (!ok) {
        DebugHelper::LogWarning("Download of " + address + " failed: " + request->stateText() +
                                (response ? " status " + std::to_string(response->statusCode) : std::string()));
        countFailure(address);
    } else if (install(address, response)) {
        succeedRequest.push_back(address);
    } else {
        countFailure(address);
    }
    // Released only after install has read the response data, and before queueStep, which may send
    // further requests or run the callback.
    request->release();
    if (response) response->release();
    queueStep();
}

// The result identifies the file throughout a batch: it is the key of the type and size maps and
// the entry in the request lists.
std::string DLFile::getUrl() const { return http::uri::resolve(url, filename); }
