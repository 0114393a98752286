/*
 * Takes one reading of the disk space of three folders at start and keeps it in a map; each
 * debug-GUI pass draws from that map, so later changes in free space do not appear.
 */
#include "shell/StorageChecker.h"

#include <filesystem>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/services/DiskInfo.h"

std::vector<std::string> StorageChecker::folders() {
    std::error_code ec;
    std::string app = std::filesystem::current_path(ec).string();
    // The error_code form reports a failed lookup without throwing; "." then stands for the
    // working folder.
    return {engine::Device::temporaryCachePath(), engine::Device::persistentDataPath(), ec ? std::string(".") : app};
}

void StorageChecker::start() {
    for (const auto& folder : folders()) {
        auto space = services::DiskInfo::get().space(folder);
        if (!space) {
            engine::Log::warning("StorageChecker: no space information for " + folder);
            // The folder gets no map entry, so the overlay has no label for it.
            continue;
        }
        androidSizes[folder] = {static_cast<int64_t>(space->availableBytes), static_cast<int64_t>(space->freeBytes),
                                static_cast<int64_t>(space->totalBytes)};
    }
}

void StorageChecker::onGUI() {
    float y = 10;
    for (const auto& [folder, sizes] : androidSizes) {
        if (sizes.size() < 3) continue;
        std::string text = folder + "\nAvailable Space: " + std::to_string(sizes[0]) + "\nFree Space: " +
                           std::to_string(sizes[1]) + "\nTotal Space" + std::to_string(sizes[2]);
        engine::DebugGui::label(engine::Rect(10, y, 600, 80), text);
        // Labels are 80 high with a gap of 10, so they start at 10, 100 and 190.
        y += 90;
    }
}
