#pragma once
// The save bytes of one shared object kept from one save to the next. A class that opts in
// (see HasKeptSave in MemberTable.h) holds one of these and tells whether the members its
// bytes were written from are still the same; while they are, a save writes the kept bytes
// with this save's ids spliced in instead of encoding the object again. Ids follow write
// order, so only the ids change between two saves of an unchanged object: each is kept as
// its offset from the object's own id, and the objects first written inside are registered
// with the save's id table as a fresh encode would register them.
#include <cstdint>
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
    std::string bytes;  // as written, ids included
    std::vector<IdSlot> ids;  // in the order written
    // The shared objects first written inside the object, with their ids less its own.
    std::vector<std::pair<const void*, int64_t>> inner;
    int64_t idCount = 0;  // ids the object took, its own included
    bool valid = false;

    void clear() {
        bytes.clear();
        ids.clear();
        inner.clear();
        idCount = 0;
        valid = false;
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
        out->inner.emplace_back(key, id - base);
        out->ids.push_back({static_cast<uint32_t>(endOffset - len - start), len, id - base});
    }
    void reference() { refused = true; }
};

}  // namespace member_detail
