/*
 * Wraps std::filesystem and file streams so that failures come back as false, an empty optional or
 * an empty list, with a message where the caller passed an error string. Text and line reads are
 * built on the byte read, and text writes and copies on the byte write, so each rule for opening,
 * reading or replacing a file sits in one place. Whole files are held in memory on both paths. The
 * one piece of shared state is an atomic counter used in naming temporary files.
 */
#include "platform/engine/Files.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine::files {

namespace fs = std::filesystem;

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool directoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks for the end state because create_directories returns false when the directory was
    // already there, which counts as success here.
    return fs::is_directory(path, ec);
}

std::optional<Bytes> readAllBytes(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "Could not find file \"" + path + "\"";
        return std::nullopt;
    }
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "Could not read file \"" + path + "\"";
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> readAllText(const std::string& path, std::string* error) {
    auto bytes = readAllBytes(path, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::string>> readAllLines(const std::string& path) {
    auto text = readAllText(path);
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    std::istringstream in(*text);
    std::string line;
    // A final newline adds no empty last line: "a\r\nb\n" gives "a" and "b", and an empty file
    // gives an empty list, not nullopt.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool writeAllBytes(const std::string& path, const Bytes& data, std::string* error) {
    static std::atomic<unsigned> counter{0};
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The process id and counter keep concurrent writers of one target off each other's temporary
    // file, e.g. "a.txt.tmp42_0" then "a.txt.tmp42_1" in process 42.
    std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (error) *error = "Could not open \"" + tmp + "\" for writing";
            return false;
        }
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            if (error) *error = "Could not write \"" + tmp + "\"";
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    // The inner block has closed the stream by now, so the rename acts on a finished file.
    fs::rename(tmp, target, ec);
    if (ec) {
        if (error) *error = "Could not replace \"" + path + "\": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool writeAllText(const std::string& path, const std::string& text, std::string* error) {
    return writeAllBytes(path, Bytes(text.begin(), text.end()), error);
}

bool copyFile(const std::string& from, const std::string& to, bool overwrite) {
    // The source is fully read before the target is touched.
    auto data = readAllBytes(from);
    if (!data) return false;
    if (!overwrite && exists(to)) return false;
    return writeAllBytes(to, *data);
}

bool remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool removeAll(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    // A path that does not exist counts as success, unlike in remove, which returns false for it.
    return !ec;
}

bool rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

std::vector<Entry> listFiles(const std::string& directory) {
    std::vector<Entry> out;
    std::error_code ec;
    // Not recursive. increment sets ec afresh, so an entry that could not be examined does not end
    // the listing.
    for (auto it = fs::directory_iterator(directory, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        out.push_back({it->path().filename().string(), it->path().string(), it->file_size(ec)});
    }
    // Directory order is unspecified; this one is bytewise, so "10" comes before "9" and "B"
    // before "a".
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

std::string combine(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    // Only a's trailing slash is looked at: "/a" and "/b" give "/a//b".
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace engine::files
