#pragma once
// What every fuzz target shares: a quiet engine reset before each input, a private
// scratch folder for the files a reader takes its bytes from, and the seed writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qbfuzz {

using Bytes = std::vector<uint8_t>;

// Fresh engine state (singletons, caches, settings), logs discarded, the persistent and
// cache folders inside this process's scratch folder, a fixed device id.
void resetEngine();
// This process's scratch folder (created on first use, removed at exit), ending in "/".
const std::string& scratchDir();
// Writes bytes to a file, replacing it; false when it cannot be written.
bool writeFile(const std::string& path, const Bytes& bytes);

inline Bytes bytesOf(const uint8_t* data, size_t size) { return Bytes(data, data + size); }
inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace qbfuzz
