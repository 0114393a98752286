#pragma once
// Asset bundles: files of named assets in a container format of our own.
//
// File layout (all integers little-endian):
//   offset 0   magic        4 bytes  "QBAB"
//          4   version      u16      1
//          6   reserved     u16      0
//          8   asset count  u32
//         12   table size   u32      bytes of the table that follows the header
//         16   table CRC    u32      CRC-32 (IEEE) of the table bytes
//         20   table        asset count u32 again, then one entry per asset:
//                             name length u16, name (UTF-8, unique, not empty),
//                             kind u8 (AssetKind), payload offset u32 (from the
//                             start of the payload area), payload length u32,
//                             payload CRC-32 u32
//              payload area the payloads back to back in table order, right after the
//                           table, filling the rest of the file exactly
// Payloads (strings are u32 length + UTF-8 bytes; floats are IEEE-754 single
// precision; counts are u32):
//   Text            text
//   AudioClip       length f32 (seconds), frequency i32, channels i32
//   Texture         width i32, height i32
//   Atlas           texture name, texture width i32, texture height i32, sprite count,
//                   per sprite: name, x, y, width, height, border left, right, top,
//                   bottom, padding left, right, top, bottom (i32 each)
//   Template        factory name (engine::Templates), atlas name (an Atlas asset of the
//                   same bundle carried by the template, may be empty)
//   ParticleEffect  factory name (may be empty), duration f32, looping u8
//   SkeletonData    width f32, height f32; bone count, per bone: name, parent i32,
//                   x, y, rotation, scale x, scale y (f32); skin count, per skin: name;
//                   animation count, per animation: name, duration f32, event count,
//                   per event: name, time f32, int i32, float f32, string
//   Material        shader name, main texture name
//
// Opening checks the whole file (magic, version, table CRC, every payload where the
// table says and inside the file, every payload CRC, unique names) and refuses a
// damaged file with a logged error; nothing is read outside the file. Decoding a
// payload checks every length and count.
//
// Loading an asset decodes its record once; later loads give the same record. Records
// are shared: unload(false) closes the bundle and every record already loaded stays
// valid; unload(true) also marks the loaded records `unloaded`.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Files.h"

namespace engine {

class AssetBundle;

// A pending bundle open (loadFromFileAsync). Done at the start of a frame after the
// file was read on a worker; bundle() is none when opening failed.
class AssetBundleCreateRequest {
public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    std::shared_ptr<AssetBundle> bundle() const { return bundle_; }
    const std::string& error() const { return error_; }

private:
    friend class AssetBundle;
    std::atomic<float> progress_{0};
    bool done_ = false;
    std::shared_ptr<AssetBundle> bundle_;
    std::string error_;
};

// A pending asset load (loadAssetAsync). Done at the start of the next frame.
class AssetBundleRequest {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    std::shared_ptr<Asset> asset() const { return asset_; }
    template <typename T>
    std::shared_ptr<T> assetAs() const {
        return std::dynamic_pointer_cast<T>(asset_);
    }

private:
    friend class AssetBundle;
    bool done_ = false;
    std::shared_ptr<Asset> asset_;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    static constexpr uint16_t kVersion = 1;

    // None (with the reason in *error and logged as an error) for a missing, truncated
    // or corrupt file.
    static std::shared_ptr<AssetBundle> loadFromFile(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AssetBundle> loadFromMemory(files::Bytes data, const std::string& name = "memory",
                                                       std::string* error = nullptr);
    static std::shared_ptr<AssetBundleCreateRequest> loadFromFileAsync(const std::string& path);
    // Bundles opened and not yet unloaded.
    static std::vector<std::shared_ptr<AssetBundle>> getAllLoadedAssetBundles();
    static void resetForTests();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    bool isUnloaded() const { return unloaded_; }

    // Asset names in file order.
    std::vector<std::string> allAssetNames() const;
    bool contains(const std::string& assetName) const;
    // The kind stored under the name, if any.
    bool kindOf(const std::string& assetName, AssetKind& kind) const;

    // None when the name is missing or of another kind; none with a logged error when
    // the bundle was unloaded or the payload does not decode.
    std::shared_ptr<Asset> loadAsset(const std::string& assetName, AssetKind kind);
    template <typename T>
    std::shared_ptr<T> loadAsset(const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(loadAsset(assetName, T{}.kind()));
    }
    std::shared_ptr<AssetBundleRequest> loadAssetAsync(const std::string& assetName, AssetKind kind);
    // Every asset of the bundle, in file order (undecodable ones left out).
    std::vector<std::shared_ptr<Asset>> loadAllAssets();

    void unload(bool unloadAllLoadedObjects);

    struct Entry {
        std::string name;
        AssetKind kind;
        uint32_t offset;
        uint32_t length;
        uint32_t crc;
    };

private:
    AssetBundle() = default;
    static std::shared_ptr<AssetBundle> parse(files::Bytes data, const std::string& name, const std::string& path,
                                              std::string& error);
    static void registerLoaded(const std::shared_ptr<AssetBundle>& b);

    std::string name_;
    std::string path_;
    files::Bytes data_;
    size_t payloadStart_ = 0;
    std::vector<Entry> entries_;
    std::map<std::string, size_t> index_;
    std::map<std::string, std::shared_ptr<Asset>> loaded_;
    bool unloaded_ = false;
};

// Builds bundle files (tests and content tools).
class AssetBundleWriter {
public:
    // False (and a logged error) for an empty or duplicate name.
    bool add(const Asset& asset);
    bool addText(const std::string& name, const std::string& text);
    bool addAudioClip(const std::string& name, float length, int frequency = 44100, int channels = 2);
    bool addTexture(const std::string& name, int width, int height);
    bool addTemplate(const std::string& name, const std::string& factory, const std::string& atlasName = "");
    bool addParticleEffect(const std::string& name, float duration, bool looping = false,
                           const std::string& factory = "");
    // A payload written as given (tools that pack pre-encoded data, and tests of damaged
    // payloads).
    bool addRaw(const std::string& name, AssetKind kind, files::Bytes payload);
    size_t size() const { return entries_.size(); }

    files::Bytes toBytes() const;
    bool writeToFile(const std::string& path, std::string* error = nullptr) const;

private:
    struct Pending {
        std::string name;
        AssetKind kind;
        files::Bytes payload;
    };
    std::vector<Pending> entries_;
};

uint32_t crc32(const uint8_t* data, size_t size);

}  // namespace engine
