/*
 * Keeps an atlas's sprite records and texture, and builds atlas objects from loaded records. Both
 * create() and instantiate() end in loadFrom(), which replaces the sprite list and the texture
 * through their setters, and each setter marks the panel layout as changed. Lookups by name scan
 * the list in order.
 */
#include "platform/gui/UIAtlas.h"

#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIPanel.h"

namespace gui {

void UIAtlas::setSpriteList(std::vector<UISpriteData> sprites) {
    sprites_ = std::move(sprites);
    UIPanel::markLayoutChanged();
}

void UIAtlas::addSprite(const UISpriteData& sprite) {
    for (auto& s : sprites_)
        if (s.name == sprite.name) {
            // Replaced in place, so the sprite keeps its position in the list and names added this
            // way stay unique.
            s = sprite;
            return;
        }
    sprites_.push_back(sprite);
}

// The pointer leads into the sprite vector, so it must not be kept across setSpriteList() or an
// addSprite() that grows the list.
const UISpriteData* UIAtlas::getSprite(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (auto& s : sprites_)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> UIAtlas::getListOfSprites() const { return getListOfSprites(""); }

std::vector<std::string> UIAtlas::getListOfSprites(const std::string& match) const {
    std::vector<std::string> out;
    for (auto& s : sprites_)
        if (match.empty() || s.name.find(match) != std::string::npos) out.push_back(s.name);
    return out;
}

void UIAtlas::setTexture(std::shared_ptr<engine::TextureAsset> t) {
    texture_ = std::move(t);
    UIPanel::markLayoutChanged();
}

void UIAtlas::loadFrom(const engine::AtlasAsset& asset) {
    std::vector<UISpriteData> list;
    for (auto& r : asset.sprites)
        list.push_back({r.name, r.x, r.y, r.width, r.height, r.borderLeft, r.borderRight, r.borderTop, r.borderBottom,
                        r.paddingLeft, r.paddingRight, r.paddingTop, r.paddingBottom});
    setSpriteList(std::move(list));
    // A fresh texture record that takes just the name and size from the atlas record.
    auto tex = std::make_shared<engine::TextureAsset>();
    tex->name = asset.textureName;
    tex->width = asset.textureWidth;
    tex->height = asset.textureHeight;
    setTexture(std::move(tex));
}

UIAtlas* UIAtlas::create(const engine::AtlasAsset& asset, engine::Transform* parent) {
    auto* go = engine::GameObject::create(asset.name, parent);
    auto* atlas = go->addComponent<UIAtlas>();
    atlas->loadFrom(asset);
    return atlas;
}

engine::GameObject* UIAtlas::instantiate(const engine::TemplateAsset& asset, engine::Transform* parent) {
    engine::GameObject* go = nullptr;
    // A registered factory takes precedence over the plain object; if it returns null there is no
    // fallback and the error below is logged.
    if (!asset.factory.empty() && engine::Templates::has(asset.factory)) {
        go = engine::Templates::instantiate(asset.factory, parent);
        if (go) go->setName(asset.name);
    } else if (asset.atlas) {
        go = engine::GameObject::create(asset.name, parent);
    }
    if (!go) {
        engine::Log::error("Template '" + asset.name + "' names no registered factory ('" + asset.factory + "')");
        return nullptr;
    }
    // Runs for both branches, so a factory-built root gets the carried atlas too.
    if (asset.atlas) go->getOrAddComponent<UIAtlas>()->loadFrom(*asset.atlas);
    return go;
}

}  // namespace gui
