/*
 * Reads and writes a packed asset container: a fixed header, a table of named entries, then the
 * payloads back to back. The writer encodes assets as they are added and lays out the file at the
 * end. Parsing checks the whole file before it hands out a bundle, and loadAsset decodes a payload
 * on first request and caches the object. encode and decode must agree field for field. Loaded
 * bundles are listed in a shared registry of weak pointers, which does not keep them alive.
 */
#include "platform/engine/AssetBundle.h"

#include <array>
#include <cstring>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Workers.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'Q', 'B', 'A', 'B'};
// Magic (4 bytes), version and reserved (2 each), then asset count, table size and table checksum
// (4 each): 4 + 4 + 12 = 20.
constexpr size_t kHeaderSize = 20;

// The mutex guards the list, and each function here that touches the list takes it first. Weak
// pointers let a bundle die with its last user.
struct LoadedRegistry {
    std::mutex m;
    std::vector<std::weak_ptr<AssetBundle>> bundles;
};
// Built on first use, so it does not depend on the order in which statics of different files are
// initialised.
LoadedRegistry& registry() {
    static LoadedRegistry r;
    return r;
}
// The variable exists for its side effect: initialising it registers the reset hook, and the comma
// expression supplies the bool.
[[maybe_unused]] const bool kBundleResetHooked = (Engine::addResetHook([] { AssetBundle::resetForTests(); }), true);

// Little-endian writer.
class Out {
public:
    void u8(uint8_t v) { b_.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02
        // 01.
        for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t bits;
        // Copying the bytes keeps the exact bit pattern and avoids the undefined behaviour of
        // reading a float through an integer pointer.
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // The byte count goes first, so the text may contain zero bytes: "ab" becomes 02 00 00 00 61
    // 62.
    void str(const std::string& s) {
        u32(uint32_t(s.size()));
        b_.insert(b_.end(), s.begin(), s.end());
    }
    void bytes(const files::Bytes& b) { b_.insert(b_.end(), b.begin(), b.end()); }
    files::Bytes& data() { return b_; }

private:
    files::Bytes b_;
};

// Bounds-checked little-endian reader: a read past the end sets `failed` and gives 0.
class In {
public:
    In(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool failed = false;
    size_t remaining() const { return n_ - pos_; }
    // Failure sticks: after one short read all later reads give zero or empty, so callers can read
    // a run of fields and check once. Comparing with the remaining size, instead of adding to the
    // position, cannot overflow, and the position never passes the end.
    bool need(size_t k) {
        if (failed || k > remaining()) {
            failed = true;
            return false;
        }
        return true;
    }
    uint8_t u8() { return need(1) ? p_[pos_++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        uint16_t v = uint16_t(p_[pos_] | (p_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(p_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    std::string str() {
        // If the length itself cannot be read it comes back as 0, and the check below still
        // returns empty because the failure is remembered.
        uint32_t len = u32();
        if (!need(len)) return {};
        std::string s(reinterpret_cast<const char*>(p_ + pos_), len);
        pos_ += len;
        return s;
    }
    // Reads text whose length the caller already has, such as table names, which carry a 2-byte
    // length instead of the 4-byte one of str.
    std::string raw(size_t len) {
        if (!need(len)) return {};
        std::string s(reinterpret_cast<const char*>(p_ + pos_), len);
        pos_ += len;
        return s;
    }
    // A count of elements that each take at least minSize bytes; more than the rest of
    // the data can hold fails at once (no huge allocation from a damaged count).
    uint32_t count(size_t minSize) {
        // With 10 bytes left after the count and a minimum of 4, a count of 2 passes and 3 fails.
        // A failed count is returned as 0, so the caller's loop does not run.
        uint32_t c = u32();
        if (!failed && size_t(c) * minSize > remaining()) failed = true;
        return failed ? 0 : c;
    }

private:
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
};

// This is a numeric range check, so a new kind placed outside Text to Material is refused by parse
// until the range is widened.
bool validKind(uint8_t k) { return k >= uint8_t(AssetKind::Text) && k <= uint8_t(AssetKind::Material); }

// Writes the fields of one asset without its name, which belongs to the table. The order of the
// writes is the file format, so a change here needs the same change in decode. The casts rely on
// kind() matching the real type of the object.
files::Bytes encode(const Asset& asset) {
    Out o;
    switch (asset.kind()) {
        case AssetKind::Text: o.str(static_cast<const TextAsset&>(asset).text); break;
        case AssetKind::AudioClip: {
            auto& a = static_cast<const AudioClipAsset&>(asset);
            o.f32(a.length);
            o.i32(a.frequency);
            o.i32(a.channels);
            break;
        }
        case AssetKind::Texture: {
            auto& a = static_cast<const TextureAsset&>(asset);
            o.i32(a.width);
            o.i32(a.height);
            break;
        }
        case AssetKind::Atlas: {
            auto& a = static_cast<const AtlasAsset&>(asset);
            o.str(a.textureName);
            o.i32(a.textureWidth);
            o.i32(a.textureHeight);
            o.u32(uint32_t(a.sprites.size()));
            for (auto& s : a.sprites) {
                o.str(s.name);
                // Twelve integers per sprite, in the order decode reads them; its minimum sprite
                // size counts on this number too.
                for (int v : {s.x, s.y, s.width, s.height, s.borderLeft, s.borderRight, s.borderTop, s.borderBottom,
                              s.paddingLeft, s.paddingRight, s.paddingTop, s.paddingBottom})
                    o.i32(v);
            }
            break;
        }
        case AssetKind::Template: {
            auto& a = static_cast<const TemplateAsset&>(asset);
            o.str(a.factory);
            o.str(a.atlasName);
            break;
        }
        case AssetKind::ParticleEffect: {
            auto& a = static_cast<const ParticleEffectAsset&>(asset);
            o.str(a.factory);
            o.f32(a.duration);
            o.u8(a.looping ? 1 : 0);
            break;
        }
        case AssetKind::SkeletonData: {
            auto& a = static_cast<const SkeletonDataAsset&>(asset);
            o.f32(a.width);
            o.f32(a.height);
            o.u32(uint32_t(a.bones.size()));
            for (auto& b : a.bones) {
                o.str(b.name);
                o.i32(b.parent);
                for (float v : {b.x, b.y, b.rotation, b.scaleX, b.scaleY}) o.f32(v);
            }
            o.u32(uint32_t(a.skins.size()));
            for (auto& s : a.skins) o.str(s);
            o.u32(uint32_t(a.animations.size()));
            for (auto& an : a.animations) {
                o.str(an.name);
                o.f32(an.duration);
                o.u32(uint32_t(an.events.size()));
                for (auto& e : an.events) {
                    o.str(e.name);
                    o.f32(e.time);
                    o.i32(e.intValue);
                    o.f32(e.floatValue);
                    o.str(e.stringValue);
                }
            }
            break;
        }
        case AssetKind::Material: {
            auto& a = static_cast<const MaterialAsset&>(asset);
            o.str(a.shader);
            o.str(a.mainTexture);
            break;
        }
    }
    // data() returns a reference, so without the move the whole buffer would be copied.
    return std::move(o.data());
}

// Rebuilds an asset from its payload and gives null if the bytes do not fit the kind exactly.
// Fields are read without separate checks, because the reader remembers a failure until the end.
std::shared_ptr<Asset> decode(AssetKind kind, const std::string& name, const uint8_t* p, size_t n) {
    In in(p, n);
    std::shared_ptr<Asset> out;
    switch (kind) {
        case AssetKind::Text: {
            auto a = std::make_shared<TextAsset>();
            a->text = in.str();
            out = a;
            break;
        }
        case AssetKind::AudioClip: {
            auto a = std::make_shared<AudioClipAsset>();
            a->length = in.f32();
            a->frequency = in.i32();
            a->channels = in.i32();
            out = a;
            break;
        }
        case AssetKind::Texture: {
            auto a = std::make_shared<TextureAsset>();
            a->width = in.i32();
            a->height = in.i32();
            out = a;
            break;
        }
        case AssetKind::Atlas: {
            auto a = std::make_shared<AtlasAsset>();
            a->textureName = in.str();
            a->textureWidth = in.i32();
            a->textureHeight = in.i32();
            // The smallest sprite is an empty name (4 bytes) plus twelve integers, 52 in all. With
            // 100 bytes left a count of 2 needs 104 and fails, before any memory is reserved.
            uint32_t c = in.count(4 + 12 * 4);
            a->sprites.reserve(c);
            for (uint32_t i = 0; i < c && !in.failed; ++i) {
                AtlasSpriteRecord s;
                s.name = in.str();
                for (int* v : {&s.x, &s.y, &s.width, &s.height, &s.borderLeft, &s.borderRight, &s.borderTop,
                               &s.borderBottom, &s.paddingLeft, &s.paddingRight, &s.paddingTop, &s.paddingBottom})
                    *v = in.i32();
                a->sprites.push_back(std::move(s));
            }
            out = a;
            break;
        }
        case AssetKind::Template: {
            auto a = std::make_shared<TemplateAsset>();
            a->factory = in.str();
            a->atlasName = in.str();
            out = a;
            break;
        }
        case AssetKind::ParticleEffect: {
            auto a = std::make_shared<ParticleEffectAsset>();
            a->factory = in.str();
            a->duration = in.f32();
            a->looping = in.u8() != 0;
            out = a;
            break;
        }
        case AssetKind::SkeletonData: {
            auto a = std::make_shared<SkeletonDataAsset>();
            a->width = in.f32();
            a->height = in.f32();
            // The smallest bone takes 28 bytes: an empty name, the parent index and five floats.
            uint32_t bones = in.count(4 + 4 + 5 * 4);
            for (uint32_t i = 0; i < bones && !in.failed; ++i) {
                SkeletonBoneRecord b;
                b.name = in.str();
                b.parent = in.i32();
                for (float* v : {&b.x, &b.y, &b.rotation, &b.scaleX, &b.scaleY}) *v = in.f32();
                // Bone 2 may name -1, 0 or 1. Refusing its own index and later ones also rules out
                // cycles, so code that walks the bones in order meets a parent before its
                // children.
                if (b.parent < -1 || b.parent >= int32_t(i)) in.failed = true;  // parents come first
                a->bones.push_back(std::move(b));
            }
            uint32_t skins = in.count(4);
            for (uint32_t i = 0; i < skins && !in.failed; ++i) a->skins.push_back(in.str());
            uint32_t anims = in.count(4 + 4 + 4);
            for (uint32_t i = 0; i < anims && !in.failed; ++i) {
                SkeletonAnimationRecord an;
                an.name = in.str();
                an.duration = in.f32();
                // Five 4-byte fields make the smallest event 20 bytes, with both strings empty.
                uint32_t events = in.count(4 + 4 + 4 + 4 + 4);
                for (uint32_t k = 0; k < events && !in.failed; ++k) {
                    SkeletonEventRecord e;
                    e.name = in.str();
                    e.time = in.f32();
                    e.intValue = in.i32();
                    e.floatValue = in.f32();
                    e.stringValue = in.str();
                    an.events.push_back(std::move(e));
                }
                a->animations.push_back(std::move(an));
            }
            out = a;
            break;
        }
        case AssetKind::Material: {
            auto a = std::make_shared<MaterialAsset>();
            a->shader = in.str();
            a->mainTexture = in.str();
            out = a;
            break;
        }
    }
    // Leftover bytes are refused just like a short read, so adding a field to a kind makes
    // payloads written before that unreadable.
    if (in.failed || in.remaining() != 0) return nullptr;
    out->name = name;
    return out;
}

}  // namespace

// Computes the common CRC-32 (reflected polynomial, all ones at the start and in the final XOR).
// The table is built once, on the first call, and static initialisation makes that thread-safe.
// Empty input gives 0, and the text "123456789" gives 0xCBF43926.
uint32_t crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ---------------------------------------------------------------------------------------

std::shared_ptr<AssetBundle> AssetBundle::parse(files::Bytes data, const std::string& name, const std::string& path,
                                                std::string& error) {
    // Each refusal goes through here, which fills in the reason and returns null, so a partly read
    // bundle never reaches the caller.
    auto fail = [&](const std::string& why) -> std::shared_ptr<AssetBundle> {
        error = "Asset bundle '" + name + "' refused: " + why;
        return nullptr;
    };
    // This must come first: the magic comparison reads four bytes, and the subtraction of the
    // header size further down would wrap round for a shorter file.
    if (data.size() < kHeaderSize) return fail("the file is too short for a bundle header");
    if (std::memcmp(data.data(), kMagic, 4) != 0) return fail("not an asset bundle (bad magic)");
    // The reader covers the 16 bytes after the magic, and the five reads below use up exactly
    // that, so they need no failure check.
    In header(data.data() + 4, kHeaderSize - 4);
    uint16_t version = header.u16();
    uint16_t reserved = header.u16();
    uint32_t count = header.u32();
    uint32_t tableSize = header.u32();
    uint32_t tableCrc = header.u32();
    if (version != kVersion) return fail("unsupported version " + std::to_string(version));
    if (reserved != 0) return fail("damaged header");
    if (tableSize > data.size() - kHeaderSize) return fail("truncated asset table");
    const uint8_t* table = data.data() + kHeaderSize;
    // The table is verified before its entries are read, so a damaged table is reported as such
    // and not as some odd entry.
    if (crc32(table, tableSize) != tableCrc) return fail("asset table checksum mismatch");
    size_t payloadStart = kHeaderSize + size_t(tableSize);
    size_t payloadSize = data.size() - payloadStart;

    auto b = std::shared_ptr<AssetBundle>(new AssetBundle());
    In in(table, tableSize);
    // The table starts with its own count, which must equal the header's. An entry takes at least
    // 16 bytes: name length, one byte of name, kind, and three 4-byte numbers.
    uint32_t n = in.count(2 + 1 + 1 + 12);
    if (in.failed || n != count) return fail("asset count does not match the table");
    size_t packed = 0;  // payloads lie back to back in table order
    for (uint32_t i = 0; i < n; ++i) {
        Entry e;
        uint16_t len = in.u16();
        e.name = in.raw(len);
        uint8_t kind = in.u8();
        e.offset = in.u32();
        e.length = in.u32();
        e.crc = in.u32();
        if (in.failed) return fail("truncated asset table");
        if (e.name.empty()) return fail("an asset without a name");
        if (!validKind(kind)) return fail("asset '" + e.name + "' has an unknown kind " + std::to_string(kind));
        e.kind = AssetKind(kind);
        // The offset is checked first so that the subtraction cannot wrap. With a payload area of
        // 100 and an offset of 90, a length of 10 passes and 11 fails.
        if (size_t(e.offset) > payloadSize || size_t(e.length) > payloadSize - e.offset)
            return fail("asset '" + e.name + "' lies outside the file (truncated?)");
        // Gaps, overlaps and reordering are all refused: after payloads of 5 and 7 bytes, the
        // third must start at 12.
        if (e.offset != packed) return fail("asset '" + e.name + "' is not where the table says");
        packed += e.length;
        if (crc32(data.data() + payloadStart + e.offset, e.length) != e.crc)
            return fail("asset '" + e.name + "' checksum mismatch");
        if (b->index_.count(e.name)) return fail("asset name '" + e.name + "' appears twice");
        // The index holds the position in entries_, so it is taken before the push, and the name
        // is used before the entry is moved away.
        b->index_[e.name] = b->entries_.size();
        b->entries_.push_back(std::move(e));
    }
    if (in.remaining() != 0) return fail("unexpected bytes after the asset table");
    // The bounds check already stops entries that run past the end, so what this catches is extra
    // bytes after the last payload.
    if (packed != payloadSize) return fail("the payload area does not match the table (truncated or extended file)");
    b->name_ = name;
    b->path_ = path;
    // Moved only now, as the table pointer and the checksums read from this buffer until here. The
    // bundle keeps the whole file, and payloadStart_ turns an entry's offset into a position in
    // it.
    b->data_ = std::move(data);
    b->payloadStart_ = payloadStart;
    return b;
}

void AssetBundle::registerLoaded(const std::shared_ptr<AssetBundle>& b) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    r.bundles.push_back(b);
}

// Reads and parses on the calling thread. A failure is logged and also copied to error if that is
// not null; on success error is left as it was.
std::shared_ptr<AssetBundle> AssetBundle::loadFromFile(const std::string& path, std::string* error) {
    std::string why;
    auto data = files::readAllBytes(path, &why);
    std::shared_ptr<AssetBundle> b;
    if (data) b = parse(std::move(*data), files::fileName(path), path, why);
    if (!b) {
        Log::error(why);
        if (error) *error = why;
        return nullptr;
    }
    registerLoaded(b);
    return b;
}

// Works like loadFromFile from bytes already at hand; the bundle's path stays empty.
std::shared_ptr<AssetBundle> AssetBundle::loadFromMemory(files::Bytes data, const std::string& name,
                                                         std::string* error) {
    std::string why;
    auto b = parse(std::move(data), name, "", why);
    if (!b) {
        Log::error(why);
        if (error) *error = why;
        return nullptr;
    }
    registerLoaded(b);
    return b;
}

// Reading and parsing run in a worker job, and the result is published by a second job on the main
// thread. Both jobs share ownership of the request, so it outlives a caller that drops it.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::loadFromFileAsync(const std::string& path) {
    auto req = std::make_shared<AssetBundleCreateRequest>();
    Workers::post([req, path] {
        std::string why;
        auto data = files::readAllBytes(path, &why);
        // Progress moves in steps: 0.5 once the read has been tried, even if it failed, and 1 at
        // the end.
        req->progress_ = 0.5f;
        std::shared_ptr<AssetBundle> b;
        if (data) b = parse(std::move(*data), files::fileName(path), path, why);
        // The request is finished on the main thread, so frame code sees one change.
        MainThread::post([req, b, why] {
            if (b) {
                registerLoaded(b);
            } else {
                Log::error(why);
                req->error_ = why;
            }
            req->bundle_ = b;
            req->progress_ = 1.0f;
            // Set last, so main-thread code that sees the request done finds the bundle or the
            // error already in place.
            req->done_ = true;
        });
    });
    return req;
}

// Besides listing, this tidies the registry: bundles that have died or been unloaded are dropped
// from it here. The returned pointers are strong and keep their bundles alive.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::getAllLoadedAssetBundles() {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    std::vector<std::shared_ptr<AssetBundle>> out;
    std::vector<std::weak_ptr<AssetBundle>> keep;
    for (auto& w : r.bundles)
        if (auto b = w.lock(); b && !b->unloaded_) {
            out.push_back(b);
            keep.push_back(w);
        }
    r.bundles = std::move(keep);
    return out;
}

// Only forgets the bundles: one that is still held elsewhere keeps working but is no longer
// listed.
void AssetBundle::resetForTests() {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.m);
    r.bundles.clear();
}

std::vector<std::string> AssetBundle::allAssetNames() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.name);
    return out;
}

bool AssetBundle::contains(const std::string& assetName) const { return index_.count(assetName) > 0; }

// kind is written only when the name is found; otherwise it keeps the caller's value.
bool AssetBundle::kindOf(const std::string& assetName, AssetKind& kind) const {
    auto it = index_.find(assetName);
    if (it == index_.end()) return false;
    kind = entries_[it->second].kind;
    return true;
}

// Gives null without logging for an unknown name or a different kind, while use after unload and a
// payload that does not decode are logged. Repeated requests return the same cached object.
std::shared_ptr<Asset> AssetBundle::loadAsset(const std::string& assetName, AssetKind kind) {
    if (unloaded_) {
        Log::error("Asset bundle '" + name_ + "' is unloaded; cannot load '" + assetName + "'");
        return nullptr;
    }
    auto it = index_.find(assetName);
    if (it == index_.end()) return nullptr;
    const Entry& e = entries_[it->second];
    if (e.kind != kind) return nullptr;
    if (auto c = loaded_.find(assetName); c != loaded_.end()) return c->second;
    auto asset = decode(e.kind, e.name, data_.data() + payloadStart_ + e.offset, e.length);
    if (!asset) {
        Log::error("Asset bundle '" + name_ + "': asset '" + assetName + "' (" + assetKindName(kind) +
                   ") does not decode");
        return nullptr;
    }
    // The atlas comes through the same cache, so templates that name one atlas share it. An atlas
    // is not a template, so the recursion goes one level deep. A missing atlas only brings a
    // warning, and the template is still returned.
    if (auto* t = dynamic_cast<TemplateAsset*>(asset.get()); t && !t->atlasName.empty()) {
        t->atlas = std::dynamic_pointer_cast<AtlasAsset>(loadAsset(t->atlasName, AssetKind::Atlas));
        if (!t->atlas)
            Log::warning("Asset bundle '" + name_ + "': template '" + assetName + "' names a missing atlas '" +
                         t->atlasName + "'");
    }
    // Only successful loads are cached, so a payload that does not decode is tried and logged
    // again at the next request.
    loaded_[assetName] = asset;
    return asset;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::loadAssetAsync(const std::string& assetName, AssetKind kind) {
    auto req = std::make_shared<AssetBundleRequest>();
    // The weak pointer keeps a pending request from holding the bundle alive. If the bundle is
    // gone when the job runs, the request still ends as done, with no asset, so a caller that
    // waits on it is not stuck.
    std::weak_ptr<AssetBundle> self = weak_from_this();
    MainThread::post([req, self, assetName, kind] {
        if (auto b = self.lock())
            req->asset_ = b->loadAsset(assetName, kind);
        else
            Log::error("Asset bundle released before '" + assetName + "' was loaded");
        req->done_ = true;
    });
    return req;
}

// Assets that do not decode are left out, so the list may be shorter than allAssetNames. After
// unload it is empty, with one logged error per entry.
std::vector<std::shared_ptr<Asset>> AssetBundle::loadAllAssets() {
    std::vector<std::shared_ptr<Asset>> out;
    for (auto& e : entries_)
        if (auto a = loadAsset(e.name, e.kind)) out.push_back(a);
    return out;
}

// Drops the file bytes and the cache; a second call does nothing, even with a different argument.
// Passing true also marks the cached assets as unloaded, but holders keep the objects. Names and
// kinds stay available, since the entries and the index are not cleared.
void AssetBundle::unload(bool unloadAllLoadedObjects) {
    if (unloaded_) return;
    if (unloadAllLoadedObjects)
        for (auto& [n, a] : loaded_) a->unloaded = true;
    loaded_.clear();
    // Swapping with an empty vector releases the memory, whereas clear would keep the capacity.
    files::Bytes().swap(data_);
    unloaded_ = true;
}

// ---------------------------------------------------------------------------------------

bool AssetBundleWriter::add(const Asset& asset) { return addRaw(asset.name, asset.kind(), encode(asset)); }

// The name limit follows from the 2-byte length in the table. Duplicates are refused here because
// parse would reject the finished file. The payload is stored as given, without a check that it
// decodes as that kind.
bool AssetBundleWriter::addRaw(const std::string& name, AssetKind kind, files::Bytes payload) {
    if (name.empty() || name.size() > 0xFFFF) {
        Log::error("Asset bundle writer: an asset needs a name of 1 to 65535 bytes");
        return false;
    }
    for (auto& e : entries_)
        if (e.name == name) {
            Log::error("Asset bundle writer: duplicate asset name '" + name + "'");
            return false;
        }
    entries_.push_back({name, kind, std::move(payload)});
    return true;
}

// Like the other typed adders, this fills a temporary asset that add encodes straight away, so the
// writer keeps bytes and no reference to the object.
bool AssetBundleWriter::addText(const std::string& name, const std::string& text) {
    TextAsset a;
    a.name = name;
    a.text = text;
    return add(a);
}

bool AssetBundleWriter::addAudioClip(const std::string& name, float length, int frequency, int channels) {
    AudioClipAsset a;
    a.name = name;
    a.length = length;
    a.frequency = frequency;
    a.channels = channels;
    return add(a);
}

bool AssetBundleWriter::addTexture(const std::string& name, int width, int height) {
    TextureAsset a;
    a.name = name;
    a.width = width;
    a.height = height;
    return add(a);
}

bool AssetBundleWriter::addTemplate(const std::string& name, const std::string& factory, const std::string& atlasName) {
    TemplateAsset a;
    a.name = name;
    a.factory = factory;
    a.atlasName = atlasName;
    return add(a);
}

bool AssetBundleWriter::addParticleEffect(const std::string& name, float duration, bool looping,
                                          const std::string& factory) {
    ParticleEffectAsset a;
    a.name = name;
    a.duration = duration;
    a.looping = looping;
    a.factory = factory;
    return add(a);
}

// The table is built first because the header holds its size and checksum. Entries and payloads
// follow the order of adding, so the same calls give the same bytes.
files::Bytes AssetBundleWriter::toBytes() const {
    Out table;
    table.u32(uint32_t(entries_.size()));
    uint32_t offset = 0;
    for (auto& e : entries_) {
        table.u16(uint16_t(e.name.size()));
        for (char c : e.name) table.u8(uint8_t(c));
        table.u8(uint8_t(e.kind));
        table.u32(offset);
        table.u32(uint32_t(e.payload.size()));
        table.u32(crc32(e.payload.data(), e.payload.size()));
        // Offsets count from the start of the payload area, not of the file: payloads of 5 and 7
        // bytes get offsets 0 and 5.
        offset += uint32_t(e.payload.size());
    }
    Out file;
    for (char c : kMagic) file.u8(uint8_t(c));
    file.u16(AssetBundle::kVersion);
    // The reserved field must be 0, or parse refuses the file.
    file.u16(0);
    file.u32(uint32_t(entries_.size()));
    file.u32(uint32_t(table.data().size()));
    file.u32(crc32(table.data().data(), table.data().size()));
    file.bytes(table.data());
    for (auto& e : entries_) file.bytes(e.payload);
    return std::move(file.data());
}

// Builds the whole file in memory before writing. error may be null and is set only on failure.
bool AssetBundleWriter::writeToFile(const std::string& path, std::string* error) const {
    std::string why;
    if (files::writeAllBytes(path, toBytes(), &why)) return true;
    Log::error("Asset bundle writer: " + why);
    if (error) *error = why;
    return false;
}

}  // namespace engine
