// Asset-bundle files: the container checks and every payload decoder.
//
// Input: byte 0 bit 0 set: the rest is a bundle whose table and payload checksums are
// made right here before it is opened, so the payload decoders behind them are reached;
// clear: the rest is the file as downloaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/engine/AssetBundle.h"

namespace {

uint32_t readU32(const qbfuzz::Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

void writeU32(qbfuzz::Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Rewrites the checksums the table and its entries carry, as far as the table can be walked.
void fixChecksums(qbfuzz::Bytes& b) {
    if (b.size() < 24) return;
    const size_t tableStart = 20;
    const uint64_t tableSize = readU32(b, 12);
    if (tableStart + tableSize > b.size()) return;
    const size_t tableEnd = tableStart + static_cast<size_t>(tableSize);
    const size_t payloadStart = tableEnd;
    size_t at = tableStart;
    if (at + 4 > tableEnd) return;
    uint32_t count = readU32(b, at);
    at += 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 2 > tableEnd) break;
        size_t nameLength = static_cast<size_t>(b[at]) | static_cast<size_t>(b[at + 1]) << 8;
        at += 2 + nameLength;
        if (at + 13 > tableEnd) break;
        at += 1;  // kind
        uint64_t offset = readU32(b, at);
        uint64_t length = readU32(b, at + 4);
        if (payloadStart + offset + length <= b.size())
            writeU32(b, at + 8, engine::crc32(b.data() + payloadStart + offset, static_cast<size_t>(length)));
        at += 12;
    }
    writeU32(b, 16, engine::crc32(b.data() + tableStart, static_cast<size_t>(tableSize)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qbfuzz::resetEngine();
    qbfuzz::Bytes file(data + 1, data + size);
    if (data[0] & 1) fixChecksums(file);
    std::string error;
    auto bundle = engine::AssetBundle::loadFromMemory(file, "fuzz", &error);
    if (!bundle) return 0;
    for (const auto& name : bundle->allAssetNames()) {
        engine::AssetKind kind;
        if (bundle->kindOf(name, kind)) {
            bundle->loadAsset(name, kind);
            bundle->loadAsset(name, kind);  // the second load gives the record already made
        }
    }
    bundle->loadAllAssets();
    bundle->unload(true);
    return 0;
}
