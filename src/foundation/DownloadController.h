#pragma once
// Content download: the three content folders (database files, asset bundles, text
// archives), whether a listed file is present and intact, and batches of files fetched
// two at a time with bounded retries.
//
// Every content file is named by the SHA-1 of its content (40 lower-case hex digits).
// Because those names come from the server, a name of any other form is refused with a
// logged error and never becomes a path. A downloaded body is installed only when its
// SHA-1 equals its name, written to a temporary file and renamed; a mismatch or a failed
// write counts as a failed attempt of that file. A body is never longer than the size the
// list names: a longer reply is cut off by the transfer, and counts as a failed attempt.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/Client.h"

class DownloadControllerCallBack {
public:
    virtual ~DownloadControllerCallBack() = default;
    virtual void downloadSuccess() = 0;
    virtual void downloadFail() = 0;
};

class DLFile;

class DownloadController {
public:
    enum class FileType { DBFile = 0, Asset_Bundle = 1, ZIP = 2 };
    static const char* fileTypeName(FileType type);

    static constexpr int errorRetryLimit = 2;
    static constexpr int downloadThreadLimit = 2;

    // Reads the device id and sets the three folders (each ends with "/").
    static void setupStaticParams();
    static const std::string& savingPath_assetBundle();
    static const std::string& savingPath_db();
    static const std::string& savingPath_zip();
    static const std::string& deviceId();
    static const std::string& savingPath(FileType type);

    // True for exactly 40 lower-case hex digits: the only names content files may have.
    static bool isContentHashName(const std::string& name);

    // The transfers go through the given client (the shared one when none is given).
    explicit DownloadController(std::shared_ptr<http::Client> client = nullptr);
    ~DownloadController();
    DownloadController(const DownloadController&) = delete;
    DownloadController& operator=(const DownloadController&) = delete;

    // How the content server's certificate is checked: normal verification, against the
    // CA file this check names, else the one of the setting DOWNLOAD_CA_FILE, else (empty)
    // the system's roots.
    http::CertificateCheck certificateCheck;
    // The check a content download uses: the given one, its CA file defaulting to the
    // setting. A setting that names no readable file is logged as an error.
    static http::CertificateCheck contentCertificateCheck(const http::CertificateCheck& given);

    static bool checkFilesExistsAndVerify(FileType fileType, const std::string& fileName, bool verify);
    static bool checkFilesExistsAndVerify(const DLFile& file, bool verify);
    static bool checkEnoughSpace(const std::vector<DLFile>& dlFiles, int64_t& freeSizeMB, int64_t& totalSizeMB);
    static bool checkFilesCompletion(FileType fileType, const std::map<std::string, int64_t>& fileList);

    void downloadFilesBatch(const std::vector<DLFile>& dlFiles, std::shared_ptr<DownloadControllerCallBack> callback);
    float progressOfProcessingBundles() const;
    bool IsDone() const;
    void stopAllDownloadingAssetBundles();
    void onprogress(const std::shared_ptr<http::Request>& request, int64_t downloaded, int64_t length);

    // Batch state, readable for the owner and tests.
    const std::vector<std::string>& allRequestList() const { return allRequest; }
    const std::deque<std::string>& waitingRequestList() const { return waitingRequest; }
    const std::vector<std::shared_ptr<http::Request>>& processingRequestList() const { return processingRequest; }
    const std::vector<std::string>& succeedRequestList() const { return succeedRequest; }
    const std::map<std::string, int>& failedRequestMap() const { return failedRequest; }

private:
    void queueStep();
    void onRequestFinished(const std::shared_ptr<http::Request>& request, const std::shared_ptr<http::Response>& response);
    void countFailure(const std::string& address);
    bool install(const std::string& address, const std::shared_ptr<http::Response>& response);

    std::shared_ptr<http::Client> client_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // lets late completions see the controller is gone
    bool refused_ = false;  // the batch lists a file whose name is not a content hash

    std::vector<std::string> allRequest;
    std::deque<std::string> waitingRequest;
    std::vector<std::shared_ptr<http::Request>> processingRequest;
    std::vector<std::string> succeedRequest;
    std::map<std::string, int> failedRequest;
    std::map<std::string, FileType> requestTypeDict;
    std::map<std::string, int64_t> requestSizeDict;  // the size the content list names
    std::shared_ptr<DownloadControllerCallBack> _callback;
};

// One file to fetch: filename (the content hash) resolved against the list's base url.
class DLFile {
public:
    std::string url;
    std::string filename;
    int64_t filesize = 0;
    std::string name;
    DownloadController::FileType type = DownloadController::FileType::DBFile;

    DLFile() = default;
    DLFile(std::string url, std::string filename, int64_t filesize, std::string name, DownloadController::FileType type)
        : url(std::move(url)), filename(std::move(filename)), filesize(filesize), name(std::move(name)), type(type) {}

    std::string getUrl() const;
};
