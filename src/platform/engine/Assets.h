#pragma once
// The plain data records that asset bundles and built-in resources hand out. They hold
// what the headless client needs of each asset kind; nothing here draws or plays.
// Loaded records are shared (std::shared_ptr) and stay alive for as long as anyone
// holds them, whether or not their bundle is still open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AssetKind : uint8_t {
    Text = 1,
    AudioClip = 2,
    Texture = 3,
    Atlas = 4,
    Template = 5,
    ParticleEffect = 6,
    SkeletonData = 7,
    Material = 8,
};
inline const char* assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text: return "Text";
        case AssetKind::AudioClip: return "AudioClip";
        case AssetKind::Texture: return "Texture";
        case AssetKind::Atlas: return "Atlas";
        case AssetKind::Template: return "Template";
        case AssetKind::ParticleEffect: return "ParticleEffect";
        case AssetKind::SkeletonData: return "SkeletonData";
        case AssetKind::Material: return "Material";
    }
    return "Unknown";
}

struct Asset {
    std::string name;
    // Set when its bundle was unloaded with unloadAllLoadedObjects: holders should let go.
    bool unloaded = false;
    virtual ~Asset() = default;
    virtual AssetKind kind() const = 0;
};

struct TextAsset final : Asset {
    std::string text;
    AssetKind kind() const override { return AssetKind::Text; }
};

struct AudioClipAsset final : Asset {
    float length = 0;  // seconds
    int frequency = 44100;
    int channels = 2;
    AssetKind kind() const override { return AssetKind::AudioClip; }
};

struct TextureAsset final : Asset {
    int width = 0;
    int height = 0;
    AssetKind kind() const override { return AssetKind::Texture; }
};

struct AtlasSpriteRecord {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
};

struct AtlasAsset final : Asset {
    std::string textureName;
    int textureWidth = 0;
    int textureHeight = 0;
    std::vector<AtlasSpriteRecord> sprites;
    const AtlasSpriteRecord* findSprite(const std::string& spriteName) const {
        for (auto& s : sprites)
            if (s.name == spriteName) return &s;
        return nullptr;
    }
    AssetKind kind() const override { return AssetKind::Atlas; }
};

// An object template: instancing builds it with the factory registered under
// `factory` (engine::Templates); the template's own name is the asset name.
struct TemplateAsset final : Asset {
    std::string factory;
    // An atlas the template carries (the atlas record of the same bundle), or none.
    std::string atlasName;
    std::shared_ptr<AtlasAsset> atlas;
    AssetKind kind() const override { return AssetKind::Template; }
};

struct ParticleEffectAsset final : Asset {
    std::string factory;  // optional registered template building the effect's objects
    float duration = 0;   // seconds
    bool looping = false;
    AssetKind kind() const override { return AssetKind::ParticleEffect; }
};

struct SkeletonBoneRecord {
    std::string name;
    int parent = -1;  // index into bones, -1 for the root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonEventRecord {
    std::string name;
    float time = 0;  // seconds from the animation's start
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct SkeletonAnimationRecord {
    std::string name;
    float duration = 0;  // seconds
    std::vector<SkeletonEventRecord> events;  // in time order
};

struct SkeletonDataAsset final : Asset {
    std::vector<SkeletonBoneRecord> bones;
    std::vector<std::string> skins;
    std::vector<SkeletonAnimationRecord> animations;
    float width = 0, height = 0;  // bounds of the setup pose
    const SkeletonAnimationRecord* findAnimation(const std::string& animationName) const {
        for (auto& a : animations)
            if (a.name == animationName) return &a;
        return nullptr;
    }
    AssetKind kind() const override { return AssetKind::SkeletonData; }
};

// A material as a bundle carries it: the shader it was made for (a renderer may swap it
// for one of its own by name) and its main texture's name.
struct MaterialAsset final : Asset {
    std::string shader;
    std::string mainTexture;
    AssetKind kind() const override { return AssetKind::Material; }
};

}  // namespace engine
