#pragma once
// The save bytes of one shared object kept from one save to the next. A class that opts in
// (see HasKeptSave in MemberTable.h) holds one of these and tells whether the members its
// bytes were written from are still the same; while they are, a save writes the kept bytes
// with this save's ids spliced in instead of encoding the object again. Ids follow write
// order, so only the ids change between two saves of an unchanged object: each is kept as
// its offset from the object's own id, and the objects first written inside are registered
// with the save's id table as a fresh encode would register them.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace member_detail {

struct KeptSave {
    struct IdSlot {
        uint32_t at;      // offset of the id's integer in bytes
        uint8_t length;   // its length when it was kept
        int64_t offset;   // the id less the object's own id
    };
    struct Inner {
        const void* key;
        int64_t offset;
    };
    // An object that holds more shared objects than this is written in full every time
    // (room in place: keeping bytes for the many new cells of a save allocated for each).
    static constexpr size_t kMaxInner = 7;

    std::string bytes;  // as written, ids included
    std::array<IdSlot, kMaxInner + 1> ids;  // in the order written; the object's own last
    size_t idSlots = 0;
    // The shared objects first written inside the object, with their ids less its own.
    std::array<Inner, kMaxInner> inner;
    size_t innerCount = 0;
    int64_t idCount = 0;  // ids the object took, its own included
    bool valid = false;
    bool full = false;  // more inside than there is room for: not kept

    void clear() {
        idSlots = innerCount = 0;
        idCount = 0;
        valid = full = false;
    }
    void addId(IdSlot slot) {
        if (idSlots == ids.size()) full = true;
        else ids[idSlots++] = slot;
    }
};

// The length of a non-negative integer as the save writer writes it.
inline uint8_t packedIdLength(int64_t id) {
    const auto n = static_cast<uint64_t>(id);
    if (n < 128) return 1;
    if (n <= UINT8_MAX) return 2;
    if (n <= UINT16_MAX) return 3;
    if (n <= UINT32_MAX) return 5;
    return 9;
}

// The bytes of a non-negative integer as the save writer writes it (its smallest form).
inline uint8_t packedId(int64_t id, uint8_t (&out)[9]) {
    const auto n = static_cast<uint64_t>(id);
    const uint8_t len = packedIdLength(id);
    if (len == 1) {
        out[0] = static_cast<uint8_t>(n);
        return 1;
    }
    out[0] = len == 2 ? 0xCC : len == 3 ? 0xCD : len == 5 ? 0xCE : 0xCF;
    for (uint8_t i = 1; i < len; ++i) out[i] = static_cast<uint8_t>(n >> (8 * (len - 1 - i)));
    return len;
}

// Open on the identity scope while an object's bytes are being kept: the objects and
// references written inside it report here.
struct KeptRecorder {
    KeptSave* out;
    size_t start;  // the writer's offset where the object's bytes begin
    int64_t base;  // the object's own id
    bool refused = false;  // a reference inside: its id depends on what was written before

    // An object first written inside, whose id the writer has just written last.
    void object(const void* key, int64_t id, size_t endOffset) {
        const uint8_t len = packedIdLength(id);
        if (out->innerCount == out->inner.size()) {
            out->full = true;
            return;
        }
        out->inner[out->innerCount++] = {key, id - base};
        out->addId({static_cast<uint32_t>(endOffset - len - start), len, id - base});
    }
    void reference() { refused = true; }
};

}  // namespace member_detail
