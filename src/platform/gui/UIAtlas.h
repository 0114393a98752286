#pragma once
// A texture atlas: one texture holding many named sprites. A component, so that a
// template can carry it (a loaded atlas template has one on its root). Its name is its
// object's name.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"

namespace gui {

struct UISpriteData {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    bool hasBorder() const { return (borderLeft | borderRight | borderTop | borderBottom) != 0; }
    bool hasPadding() const { return (paddingLeft | paddingRight | paddingTop | paddingBottom) != 0; }
};

class UIAtlas : public engine::Behaviour {
public:
    std::string atlasName() const { return gameObject() ? gameObject()->name() : std::string(); }

    const std::vector<UISpriteData>& spriteList() const { return sprites_; }
    void setSpriteList(std::vector<UISpriteData> sprites);
    void addSprite(const UISpriteData& sprite);  // replaces a sprite of the same name
    // None when the atlas has no sprite of that name.
    const UISpriteData* getSprite(const std::string& name) const;
    bool hasSprite(const std::string& name) const { return getSprite(name) != nullptr; }
    std::vector<std::string> getListOfSprites() const;
    // The names containing `match` (every name for an empty match).
    std::vector<std::string> getListOfSprites(const std::string& match) const;

    std::shared_ptr<engine::TextureAsset> texture() const { return texture_; }
    void setTexture(std::shared_ptr<engine::TextureAsset> t);
    std::string materialName;
    float pixelSize = 1;

    // Takes the sprites and the texture size from a loaded atlas record.
    void loadFrom(const engine::AtlasAsset& asset);
    // A new object named after the record, carrying an atlas loaded from it.
    static UIAtlas* create(const engine::AtlasAsset& asset, engine::Transform* parent = nullptr);
    // Instances a template loaded from a bundle: its registered factory builds the tree
    // (an object named after the template when the factory is not registered and the
    // template carries an atlas); a carried atlas is loaded into the root's UIAtlas
    // (added when missing). None, with a logged error, when nothing can be built.
    static engine::GameObject* instantiate(const engine::TemplateAsset& asset, engine::Transform* parent = nullptr);

private:
    std::vector<UISpriteData> sprites_;
    std::shared_ptr<engine::TextureAsset> texture_;
};

}  // namespace gui
