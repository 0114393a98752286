#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qbbench {

// A bench's own folder under the temporary folder, named by the process: two benches run at
// once (another checkout's, or a profile beside a timed run) must not build their content
// files in one folder. The folder goes when the process ends.
inline std::string processFolder(const std::string& name) {
    struct Kept {
        std::filesystem::path path;
        ~Kept() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    };
    static Kept kept[4];
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qb-bench-" + name + "-" + std::to_string(::getpid()));
    for (Kept& k : kept) {
        if (k.path == path) break;
        if (k.path.empty()) {
            k.path = path;
            break;
        }
    }
    return path.string();
}

}  // namespace qbbench
