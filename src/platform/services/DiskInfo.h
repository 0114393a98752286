#pragma once
// Disk information: the available (to this process), free and total bytes of the file
// system holding a folder. The default asks the operating system (statvfs).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct DiskSpace {
    uint64_t availableBytes = 0;
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    bool operator==(const DiskSpace&) const = default;
};

class DiskInfo {
public:
    virtual ~DiskInfo() = default;
    // None (with a warning) when the folder cannot be examined.
    virtual std::optional<DiskSpace> space(const std::string& folder) = 0;

    static DiskInfo& get();
    // Installs the service in use; none puts the default back (so does an engine reset).
    static void install(std::shared_ptr<DiskInfo> info);
};

class StatvfsDiskInfo : public DiskInfo {
public:
    std::optional<DiskSpace> space(const std::string& folder) override;
};

// For tests: answers the scripted space of a folder (none for other folders) and records
// the folders asked about.
class RecordingDiskInfo : public DiskInfo {
public:
    void setSpace(const std::string& folder, DiskSpace space) { spaces_[folder] = space; }
    std::optional<DiskSpace> space(const std::string& folder) override;
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::map<std::string, DiskSpace> spaces_;
    std::vector<std::string> calls_;
};

}  // namespace services
