#pragma once
// What every fuzz target shares: a quiet engine reset before each input, a private
// scratch folder for the files a reader takes its bytes from, and the seed writer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Map;
namespace qbtest {
class BattleBuilder;
}

namespace qbfuzz {

using Bytes = std::vector<uint8_t>;

// Fresh engine state (singletons, caches, settings), logs discarded (error lines counted), the persistent and
// cache folders inside this process's scratch folder, a fixed device id.
void resetEngine();
// The error and exception lines logged since the process started.
int loggedErrors();
// This process's scratch folder (created on first use, removed at exit), ending in "/".
const std::string& scratchDir();
// Writes bytes to a file, replacing it; false when it cannot be written.
bool writeFile(const std::string& path, const Bytes& bytes);

// The battle builder's content tables (heroes 1 to 3, enemies 2001 and 2002), written once
// per process into the scratch folder; each call points the content database at them again,
// since an engine reset forgets it.
qbtest::BattleBuilder& battleContent();

// Map 101 as the game start reads it from a "map_data" member's JSON text, against the
// battle content's enemies; null when the text is no JSON or the map refuses it.
std::shared_ptr<Map> readMap(const uint8_t* data, size_t size);

// The development server's target: its signing values and the account it keeps logged in
// (the seeds sign and log in with them).
inline constexpr const char* kServerSalt = "fuzz-salt";
inline constexpr int kServerTsDiff = 1000;
inline constexpr const char* kServerLoginName = "fuzzplayer";
inline constexpr const char* kServerPassword = "fuzz-password-1";

// Ends the process with a message when a property of a target does not hold.
[[noreturn]] void fail(const std::string& what);

inline Bytes bytesOf(const uint8_t* data, size_t size) { return Bytes(data, data + size); }
inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace qbfuzz
