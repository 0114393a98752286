#pragma once
// The Android store's expansion files: whether the client runs on Android, the folder that
// holds the expansion files (none when there is no shared storage), and the paths of the
// main and patch files in a folder (none when absent).
//
// The headless default is not Android: no folder, no files.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

class ExpansionFiles {
public:
    virtual ~ExpansionFiles() = default;
    virtual bool isRunningOnAndroid() = 0;
    virtual std::optional<std::string> expansionFilePath() = 0;
    virtual std::optional<std::string> mainExpansionFilePath(const std::string& folder) = 0;
    virtual std::optional<std::string> patchExpansionFilePath(const std::string& folder) = 0;

    static ExpansionFiles& get();
    // Installs the service in use; none puts the headless default back (so does an engine reset).
    static void install(std::shared_ptr<ExpansionFiles> files);
};

class HeadlessExpansionFiles : public ExpansionFiles {
public:
    bool isRunningOnAndroid() override { return false; }
    std::optional<std::string> expansionFilePath() override { return std::nullopt; }
    std::optional<std::string> mainExpansionFilePath(const std::string&) override { return std::nullopt; }
    std::optional<std::string> patchExpansionFilePath(const std::string&) override { return std::nullopt; }
};

// For tests: a scripted Android device with an expansion folder and the main and patch
// file names present in it; records the calls ("android", "folder", "main <folder>",
// "patch <folder>"). Files are only found in the scripted folder.
class RecordingExpansionFiles : public ExpansionFiles {
public:
    void setAndroid(std::optional<std::string> folder, std::optional<std::string> mainFile,
                    std::optional<std::string> patchFile);
    bool isRunningOnAndroid() override;
    std::optional<std::string> expansionFilePath() override;
    std::optional<std::string> mainExpansionFilePath(const std::string& folder) override;
    std::optional<std::string> patchExpansionFilePath(const std::string& folder) override;
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::optional<std::string> inFolder(const std::string& folder, const std::optional<std::string>& file) const;
    bool android_ = false;
    std::optional<std::string> folder_, main_, patch_;
    std::vector<std::string> calls_;
};

}  // namespace services
