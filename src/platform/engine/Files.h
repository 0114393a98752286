#pragma once
// File helpers. Reads report a missing or unreadable file through their return value;
// writes go to a temporary file beside the target and are renamed over it, so a
// failed write never leaves a half-written target.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::files {

using Bytes = std::vector<uint8_t>;

bool exists(const std::string& path);        // a regular file
bool directoryExists(const std::string& path);
bool createDirectories(const std::string& path);
std::optional<Bytes> readAllBytes(const std::string& path, std::string* error = nullptr);
std::optional<std::string> readAllText(const std::string& path, std::string* error = nullptr);
std::optional<std::vector<std::string>> readAllLines(const std::string& path);
bool writeAllBytes(const std::string& path, const Bytes& data, std::string* error = nullptr);
bool writeAllText(const std::string& path, const std::string& text, std::string* error = nullptr);
bool copyFile(const std::string& from, const std::string& to, bool overwrite = true);
bool remove(const std::string& path);
bool removeAll(const std::string& path);
bool rename(const std::string& from, const std::string& to);

struct Entry {
    std::string name;  // file name only
    std::string path;  // full path
    uint64_t size = 0;
};
std::vector<Entry> listFiles(const std::string& directory);
std::string combine(const std::string& a, const std::string& b);
std::string fileName(const std::string& path);
// True when name is a plain file name: not empty, no separator, not "." or "..".
bool isPlainFileName(const std::string& name);

}  // namespace engine::files
