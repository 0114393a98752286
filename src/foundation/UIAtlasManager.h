#pragma once
// Finds, by sprite name, the atlas that holds a sprite: atlases are loaded through the
// asset-bundle manager on demand (a sprite name is an asset key mapped to an atlas) and
// cached with every sprite they hold. A sprite whose atlas cannot be found, or whose
// atlas lacks it, is remembered and not tried again until the caches are cleared.
#include <map>
#include <string>
#include <vector>

#include "foundation/PlainSingleton.h"
#include "platform/engine/Object.h"

namespace gui {
class UIAtlas;
class UISprite;
}  // namespace gui

namespace QuorvelBrevint {

class UIAtlasManager : public PlainSingleton<UIAtlasManager> {
public:
    // Sets the sprite's atlas and sprite name when the atlas is found; otherwise false and
    // the sprite is left untouched.
    bool SetSprite(const std::string& spriteName, gui::UISprite* sprite);
    gui::UIAtlas* LoadAtlas(const std::string& spriteName);
    gui::UIAtlas* FindAtlasBySpriteName(const std::string& spriteName) const;
    gui::UIAtlas* FindAtlasByAtlasName(const std::string& atlasName) const;
    // Adds the atlas unless its name is cached, and maps each of its sprites to it.
    void SaveAtlas(const std::string& atlasName, gui::UIAtlas* atlas);
    // RemoveAll, then loads the atlas of every listed sprite not yet mapped.
    void Preload(const std::vector<std::string>& spriteNameList);
    void RemoveAll();
    void RemoveAtlas(const std::string& atlasName, bool clearMemory);

    bool isErrorSprite(const std::string& spriteName) const;
    size_t atlasCount() const { return m_Atlases.size(); }

private:
    friend class PlainSingleton<UIAtlasManager>;
    UIAtlasManager() = default;

    std::map<std::string, engine::Ref<gui::UIAtlas>> m_Atlases;
    std::map<std::string, std::string> m_Sprites;
    std::vector<std::string> m_ErrorSprites;
    std::vector<std::string> m_ErrorAtlases;
};

}  // namespace QuorvelBrevint
