/*
 * Answers how much room a folder's file system has, through a slot whose default calls statvfs. A
 * failed query gives no value, never zeros, so callers can tell it from a full disk.
 */
#include "platform/services/DiskInfo.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/services/ServiceSlot.h"

namespace services {

using DiskInfoSlot = ServiceSlot<DiskInfo, StatvfsDiskInfo>;

DiskInfo& DiskInfo::get() { return DiskInfoSlot::get(); }
void DiskInfo::install(std::shared_ptr<DiskInfo> info) { DiskInfoSlot::install(std::move(info)); }

std::optional<DiskSpace> StatvfsDiskInfo::space(const std::string& folder) {
    struct statvfs st {};
    if (statvfs(folder.c_str(), &st) != 0) {
        // Saved first, because building the message and logging may overwrite errno.
        int err = errno;
        engine::Log::warning("Disk information for " + folder + " is not available: " + std::strerror(err));
        return std::nullopt;
    }
    // Block counts are in fragment units; the block size stands in when that is zero. With 4096,
    // 1000 blocks give 4096000 bytes.
    uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    return DiskSpace{static_cast<uint64_t>(st.f_bavail) * unit, static_cast<uint64_t>(st.f_bfree) * unit,
                     static_cast<uint64_t>(st.f_blocks) * unit};
}

std::optional<DiskSpace> RecordingDiskInfo::space(const std::string& folder) {
    calls_.push_back(folder);
    auto it = spaces_.find(folder);
    if (it == spaces_.end()) return std::nullopt;
    return it->second;
}

}  // namespace services
